#pragma once
// MenuBar1: the program's one menu bar, shared by the application object and every window, so that an
// item enabled, hidden or refilled in one place is so everywhere. It only builds its menus and their
// named items; what a command does is decided by the handler that the application object or the front
// window binds to the item's name. Made on the first call of MenuBar1::Instance() and kept until the
// program ends.
//
// Menus, in order: File, Edit, Catalog, Window, Help, and the placeholder "MacMenuBarMenu" that the
// application hides at start-up. This platform has no application menu: the placeholder's entries are
// of the menu layer's application-menu classes, which show "About Quarlin" (and its separator) at the
// end of the Help menu, "Preferences" at the end of the Edit menu and "Quit" at the end of the File
// menu, under their own names. Shortcuts are kept in the "Cmd+Shift+S" notation; the menu layer maps
// them to keys.

#include "platform/core/Ref.h"
#include "platform/gui/MenuBar.h"

class MenuBar1 : public fw::MenuBar {
public:
    // Builds every menu: Untitled0 to Untitled5 in that order.
    MenuBar1();
    ~MenuBar1() override;

    // The shared instance: made and built on the first call, the same object on every later call.
    static fw::Ref<MenuBar1> Instance();
    // Drops the shared instance at the program's end (the next Instance() would build a new one).
    static void ReleaseInstance();

    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Catalog
    void Untitled3(); // Window
    void Untitled4(); // Help
    void Untitled5(); // application-menu placeholder
};
