#pragma once
// fw::MenuItem: one named entry of the shared menu bar: a menu title, a command, a separator (Text
// "-") or a submenu (an item with children). Handlers are bound to item names on the application and
// on windows; an item made at run time (a subclass) may handle its own Action by overriding
// Event_Action. Changes show at once in every window, since all windows show the same items.
//
// Shortcut notation: "Cmd+N", "Cmd+Shift+S", "Cmd+Option+S", "Cmd+Control+S" ("-" also separates).
// On Linux Cmd is Ctrl, Option is Alt and Control is Meta.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace fw {

class MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    MenuItem();
    explicit MenuItem(const std::string& text);
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    std::string Name;       // the key of handlers and look-ups
    bool AutoEnable = true; // enabled by the menu machinery when something handles it
    // True (designed items): an "&" in Text marks the next letter as the item's access key and "&&"
    // shows one "&". False, for a text that is data (a window's title, a file's name): every "&" shows.
    bool AccessKeyMarks = true;

    std::string Text() const { return text_; }
    void setText(const std::string& text);
    bool IsSeparator() const { return text_ == "-"; }
    std::string KeyboardShortcut() const { return shortcut_; }
    void setKeyboardShortcut(const std::string& shortcut);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool Visible() const { return visible_; }
    void setVisible(bool value);
    bool Checked() const { return checked_; }

    // Children (0-based).
    int Count() const { return static_cast<int>(children_.size()); }
    Ref<MenuItem> Item(int index) const; // throws OutOfBoundsException
    void Append(const Ref<MenuItem>& item);
    void Insert(int index, const Ref<MenuItem>& item); // index 0..Count()
    void Remove(int index);                            // throws OutOfBoundsException
    void Remove(const Ref<MenuItem>& item);
    // A direct child by name; nil when none.
    Ref<MenuItem> Child(const std::string& name) const;
    // This item or any item below it by name (depth first); nil when none.
    Ref<MenuItem> FindItem(const std::string& name) const;
    Ref<MenuItem> Parent() const;

    // The item's own action (run-time items override it); True when it handled the command.
    virtual bool Event_Action() { return false; }
    // Whether the item has an action of its own (the enabling pass enables such items).
    virtual bool HasOwnAction() const { return false; }
    // Where the item shows on Linux: 0 in its own menu; 1 the application menu's About entries (end of
    // the Help menu), 2 Preferences (end of the Edit menu), 3 Quit (end of the File menu).
    virtual int ApplicationMenuRole() const { return 0; }

    virtual std::string ClassName() const { return "MenuItem"; }

    // Chooses the item as the user would: runs the enabling pass, then, when the item is enabled and
    // shown, its action and its handlers. True when something handled it.
    bool Click();

    // Layer internals.
    static void NotifyChanged(); // a structural or visible change: menus are refreshed later
    uint64_t Serial() const { return serial_; }

private:
    friend class MenuBar;
    std::string text_;
    std::string shortcut_;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    std::vector<Ref<MenuItem>> children_;
    std::weak_ptr<MenuItem> parent_;
    uint64_t serial_;
};

// The application menu's entries (About and the separator below it), placed at the end of the Help menu.
class AppleMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    int ApplicationMenuRole() const override { return 1; }
    std::string ClassName() const override { return "AppleMenuItem"; }
};

// The application menu's Preferences entry, placed at the end of the Edit menu.
class PrefsMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    int ApplicationMenuRole() const override { return 2; }
    std::string ClassName() const override { return "PrefsMenuItem"; }
};

// The Quit entry, placed at the end of the File menu; its own action quits the application.
class QuitMenuItem : public MenuItem {
public:
    using MenuItem::MenuItem;
    int ApplicationMenuRole() const override { return 3; }
    bool Event_Action() override;
    bool HasOwnAction() const override { return true; }
    std::string ClassName() const override { return "QuitMenuItem"; }
};

} // namespace fw
