#pragma once
// WindowMenuItemObj: an entry of the Window menu standing for one open cataloger window. The
// application makes these afresh at every menu update (one per cataloger window, after the menu's
// four fixed items) and drops them when it removes them; choosing one brings its window to the front.

#include "platform/core/Ref.h"
#include "platform/gui/MenuItem.h"

class WindowMain;

class WindowMenuItemObj : public fw::MenuItem {
public:
    WindowMenuItemObj() = default;
    // Same as a default-made item followed by Constructor(w).
    explicit WindowMenuItemObj(const fw::Ref<WindowMain>& w);

    // The cataloger window the entry stands for.
    fw::Ref<WindowMain> Window;

    // Window = w; the caption is w's title at this moment.
    virtual void Constructor(const fw::Ref<WindowMain>& w);
    // Brings the window to the front; always False.
    bool Event_Action() override;
    bool HasOwnAction() const override { return true; }
    std::string ClassName() const override { return "WindowMenuItemObj"; }
};
