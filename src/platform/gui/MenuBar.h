#pragma once
// fw::MenuBar: the menu bar, a MenuItem whose children are the top-level menus. The program makes one
// and gives it to the application and to every window, so every window shows the same items. On Linux
// each window shows it in its own Qt menu bar, rebuilt from these items; with no window of the
// program open a small menu-only window stands in for the Mac's window-less menu bar.

#include "platform/gui/MenuItem.h"

namespace fw {

class MenuBar : public MenuItem {
public:
    MenuBar();
    std::string ClassName() const override { return "MenuBar"; }

    // The enabling pass: auto-enabled items become enabled when something handles them (their own
    // action, a handler of the front window or the application, a menu title, a standard edit
    // command in a focused text control) and disabled otherwise; items with AutoEnable off become
    // disabled; then the front window's and the application's Event_EnableMenuItems run.
    void UpdateEnabling();
};

} // namespace fw
