/*
 * Keeps the menu model: a tree of items that own their children and point weakly back to their
 * parent, each item numbered from a process-wide counter. Setters ignore unchanged values and
 * otherwise call NotifyChanged, which schedules one coalesced refresh of the Qt menus. Click runs
 * the enabling pass of the bar at the tree's root before choosing the item.
 */
#include "platform/gui/MenuItem.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/MenuBar.h"

namespace fw {

namespace {
// Never reset, so serials are distinct within a process; the menu view's rebuild check relies on
// them to tell a replaced top menu from an old one with the same text.
uint64_t g_serial = 0;
}

MenuItem::MenuItem() : serial_(++g_serial) {}
MenuItem::MenuItem(const std::string& text) : text_(text), serial_(++g_serial) {}
MenuItem::~MenuItem() = default;

void MenuItem::NotifyChanged() { gui::ScheduleMenuRefresh(); }

void MenuItem::setText(const std::string& text) {
    if (text_ == text) return;
    text_ = text;
    NotifyChanged();
}

void MenuItem::setKeyboardShortcut(const std::string& shortcut) {
    if (shortcut_ == shortcut) return;
    shortcut_ = shortcut;
    NotifyChanged();
}

void MenuItem::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Only a menu title, a child of a parentless root, refreshes at once: disabling "File" does,
    // while disabling an item inside it waits until that menu is refilled on opening.
    if (!parent_.expired() && parent_.lock()->Parent() == nullptr) NotifyChanged(); // a menu title
}

void MenuItem::setVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    NotifyChanged();
}

Ref<MenuItem> MenuItem::Item(int index) const {
    if (index < 0 || index >= Count()) throw OutOfBoundsException("menu item index out of range");
    return children_[static_cast<size_t>(index)];
}

void MenuItem::Append(const Ref<MenuItem>& item) { Insert(Count(), item); }

void MenuItem::Insert(int index, const Ref<MenuItem>& item) {
    if (!item) throw NilObjectException("nil menu item");
    if (index < 0 || index > Count()) throw OutOfBoundsException("menu item index out of range");
    // An item already in a menu is taken out first, so an item has one parent at a time.
    if (auto old = item->parent_.lock()) old->Remove(item);
    // The parent link is weak, so parent and child never own each other.
    item->parent_ = weak_from_this();
    children_.insert(children_.begin() + index, item);
    NotifyChanged();
}

void MenuItem::Remove(int index) {
    if (index < 0 || index >= Count()) throw OutOfBoundsException("menu item index out of range");
    // The link is cleared before the erase so the removed item stops reporting a parent.
    children_[static_cast<size_t>(index)]->parent_.reset();
    children_.erase(children_.begin() + index);
    NotifyChanged();
}

void MenuItem::Remove(const Ref<MenuItem>& item) {
    auto it = std::find(children_.begin(), children_.end(), item);
    // An item that is not a direct child is ignored without error.
    if (it == children_.end()) return;
    Remove(static_cast<int>(it - children_.begin()));
}

Ref<MenuItem> MenuItem::Child(const std::string& name) const {
    for (const auto& c : children_)
        if (c->Name == name) return c;
    return nullptr;
}

Ref<MenuItem> MenuItem::FindItem(const std::string& name) const {
    // Checks this item before its children, depth first; const_pointer_cast undoes the const that
    // shared_from_this gives in a const method.
    if (Name == name) return Ref<MenuItem>(std::const_pointer_cast<MenuItem>(shared_from_this()));
    for (const auto& c : children_)
        if (auto found = c->FindItem(name)) return found;
    return nullptr;
}

Ref<MenuItem> MenuItem::Parent() const { return Ref<MenuItem>(parent_.lock()); }

bool MenuItem::Click() {
    auto self = shared_from_this();
    // The bar this item belongs to runs the enabling pass first, so a stale state never fires.
    std::shared_ptr<MenuItem> root = self;
    while (auto p = root->parent_.lock()) root = p;
    // An item whose root is not a MenuBar skips the pass; ChooseMenuItem still checks its current
    // state.
    if (auto bar = std::dynamic_pointer_cast<MenuBar>(root)) bar->UpdateEnabling();
    return gui::ChooseMenuItem(self);
}

bool QuitMenuItem::Event_Action() {
    // Always true, even with no application, so no handler is asked about Quit.
    if (auto* app = Application::Current()) app->Quit();
    return true;
}

} // namespace fw
