/*
 * Builds the program's single shared menu bar, kept in a function-local static and made on first
 * request. The constructor fills it in six steps of fixed order. Each step appends one top-level
 * menu, finds it again by its name with Child, and appends that menu's entries to it, so each step
 * relies on the name it has just added. Entries are written as compact records and turned into
 * framework menu items by one template, which also picks the item class for the application-menu
 * entries. ReleaseInstance empties the static so that the next request builds a new bar.
 */
#include "window/MenuBar1.h"

#include <memory>

#include "platform/gui/MenuItem.h"

namespace {

// A function-local static is created on first use, so it does not depend on the order in which
// globals of different files are initialized.
fw::Ref<MenuBar1>& SharedInstance() {
    static fw::Ref<MenuBar1> instance;
    return instance;
}

// One entry of a menu: shortcut nullptr means the entry carries no shortcut at all (separators and the
// Open Recent submenu); "" is a command without one.
struct Entry {
    const char* name;
    const char* text;
    const char* shortcut;
    // Copied into AutoEnable; only Open Cataloger, Save Status Log, Run Cataloger and Cancel
    // Cataloger set it to false.
    bool autoEnable;
};

// Item defaults to the plain MenuItem; Untitled5 passes application-menu subclasses, which are
// still returned through a MenuItem reference.
template <class Item = fw::MenuItem>
fw::Ref<fw::MenuItem> MakeItem(const Entry& e) {
    fw::Ref<fw::MenuItem> item(std::make_shared<Item>());
    item->Name = e.name;
    item->AutoEnable = e.autoEnable;
    item->setText(e.text);
    if (e.shortcut != nullptr) item->setKeyboardShortcut(e.shortcut);
    return item;
}

} // namespace

// Each step appends to the bar, so running a step a second time would add a second menu with the
// same name.
MenuBar1::MenuBar1() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();
}

MenuBar1::~MenuBar1() = default;

fw::Ref<MenuBar1> MenuBar1::Instance() {
    fw::Ref<MenuBar1>& instance = SharedInstance();
    if (!instance) instance = fw::Ref<MenuBar1>(std::make_shared<MenuBar1>());
    return instance;
}

void MenuBar1::ReleaseInstance() {
    SharedInstance().reset();
}

void MenuBar1::Untitled0() {
    Append(MakeItem({"FileMenu", "&File", "", true}));
    // Looked up by the name just appended; every later entry of this menu is added to that child,
    // not to the bar.
    const fw::Ref<fw::MenuItem> menu = Child("FileMenu");
    menu->Append(MakeItem({"FileNewCataloger", "New Cataloger", "Cmd+N", true}));
    menu->Append(MakeItem({"FileOpenCataloger", "Open Cataloger...", "Cmd+O", false}));
    // With nullptr no shortcut is set on the submenu; its only fixed entries are the separator and
    // Clear Menu below.
    menu->Append(MakeItem({"FileOpenRecent", "Open Recent...", nullptr, true}));
    const fw::Ref<fw::MenuItem> recent = menu->Child("FileOpenRecent");
    recent->Append(MakeItem({"UntitledSeparator5", "-", nullptr, true}));
    recent->Append(MakeItem({"OpenRecentClearMenu", "Clear Menu", "", true}));
    menu->Append(MakeItem({"UntitledSeparator", "-", nullptr, true}));
    menu->Append(MakeItem({"WindowClose", "Close", "Cmd+W", true}));
    menu->Append(MakeItem({"FileSaveCatalogerSettings", "Save Cataloger Settings", "Cmd+S", true}));
    menu->Append(MakeItem({"FileSaveCatalogerSettingsAs", "Save Cataloger Settings As...", "Cmd+Shift+S", true}));
    menu->Append(MakeItem({"FileRevertToSavedCatalogerSettings", "Revert To Saved Cataloger Settings", "", true}));
    menu->Append(MakeItem({"UntitledSeparator1", "-", nullptr, true}));
    menu->Append(MakeItem({"FileSaveCatalog", "Save Catalog File", "Cmd+Option+S", true}));
    menu->Append(MakeItem({"FileSaveStatusLog", "Save Status Log", "Cmd+Control+S", false}));
}

void MenuBar1::Untitled1() {
    Append(MakeItem({"EditMenu", "&Edit", "", true}));
    const fw::Ref<fw::MenuItem> menu = Child("EditMenu");
    menu->Append(MakeItem({"EditUndo", "&Undo", "Cmd+Z", true}));
    menu->Append(MakeItem({"UntitledMenu1", "-", nullptr, true}));
    menu->Append(MakeItem({"EditCut", "Cu&t", "Cmd+X", true}));
    menu->Append(MakeItem({"EditCopy", "&Copy", "Cmd+C", true}));
    menu->Append(MakeItem({"EditPaste", "&Paste", "Cmd+V", true}));
    menu->Append(MakeItem({"EditClear", "Clear", "", true}));
    menu->Append(MakeItem({"UntitledMenu0", "-", nullptr, true}));
    menu->Append(MakeItem({"EditSelectAll", "Select &All", "Cmd+A", true}));
}

void MenuBar1::Untitled2() {
    Append(MakeItem({"CatalogMenu", "Catalog", "", true}));
    const fw::Ref<fw::MenuItem> menu = Child("CatalogMenu");
    menu->Append(MakeItem({"CatalogSelectStartFolder", "Select Start Folder...", "Cmd+Shift+O", true}));
    menu->Append(MakeItem({"CatalogSelectSaveFolder", "Select Save Folder...", "Cmd+Shift+Option+S", true}));
    menu->Append(MakeItem({"UntitledSeparator0", "-", nullptr, true}));
    menu->Append(MakeItem({"CatalogCatalogFolder", "Run Cataloger", "Cmd+R", false}));
    menu->Append(MakeItem({"CatalogCancel", "Cancel Cataloger", "Cmd+.", false}));
    menu->Append(MakeItem({"UntitledItem", "-", nullptr, true}));
    menu->Append(MakeItem({"CatalogResetSettings", "Reset Settings", "Cmd+Option+R", true}));
}

void MenuBar1::Untitled3() {
    Append(MakeItem({"WindowMenu", "Window", "", true}));
    const fw::Ref<fw::MenuItem> menu = Child("WindowMenu");
    menu->Append(MakeItem({"WindowMinimize", "Minimize", "Cmd+M", true}));
    menu->Append(MakeItem({"UntitledSeparator2", "-", nullptr, true}));
    menu->Append(MakeItem({"WindowBringAllToFront", "Bring All To Front", "", true}));
    menu->Append(MakeItem({"UntitledSeparator3", "-", nullptr, true}));
}

void MenuBar1::Untitled4() {
    Append(MakeItem({"HelpMenu", "Help", "", true}));
    const fw::Ref<fw::MenuItem> menu = Child("HelpMenu");
    menu->Append(MakeItem({"HelpHelp", "Help...", "Cmd+?", true}));
}

void MenuBar1::Untitled5() {
    // The application menu's entries. Their classes place them at the ends of the Help, Edit and File
    // menus on this platform; the placeholder itself is hidden at start-up.
    Append(MakeItem({"MacMenuBarMenu", "MacMenuBar", "", true}));
    const fw::Ref<fw::MenuItem> menu = Child("MacMenuBarMenu");
    menu->Append(MakeItem<fw::AppleMenuItem>({"HelpAboutThisApp", "About Quarlin", "", true}));
    // The separator is also an AppleMenuItem, so it moves with About instead of staying in this
    // hidden menu.
    menu->Append(MakeItem<fw::AppleMenuItem>({"UntitledSeparator4", "-", nullptr, true}));
    menu->Append(MakeItem<fw::PrefsMenuItem>({"HelpPreferences", "Preferences", "Cmd+,", true}));
    menu->Append(MakeItem<fw::QuitMenuItem>({"MacMenuBarQuit", "Quit", "Cmd+Q", true}));
}
