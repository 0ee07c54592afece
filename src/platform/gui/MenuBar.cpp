/*
 * Implements the enabling pass and the carrying out of a chosen or shortcut-triggered item.
 * UpdateEnabling sets each item's state through AutoEnablePass, then lets the front window and the
 * application adjust it. HandleShortcut finds an item by its shortcut, runs the pass and chooses
 * the item through ChooseMenuItem. ChooseMenuItem tries, in this order, the item's own action, the
 * front window, the application, and then a standard edit command on the focused text widget.
 * ShownAndEnabled guards both paths, so a hidden or disabled item never fires.
 */
#include "platform/gui/MenuBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/gui/Application.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/MenuView.h"
#include "platform/gui/ReadOnlyTextView.h"
#include "platform/gui/Window.h"

namespace fw {

namespace {

bool IsStandardEdit(const std::string& name) {
    return name == "EditUndo" || name == "EditCut" || name == "EditCopy" || name == "EditPaste" ||
           name == "EditClear" || name == "EditSelectAll";
}

// Only these four widget kinds take standard edit commands; any other focus gives null, so Undo,
// Cut and the rest stay disabled and unhandled.
QWidget* FocusedTextWidget() {
    QWidget* f = QApplication::focusWidget();
    if (qobject_cast<QLineEdit*>(f) || qobject_cast<QPlainTextEdit*>(f) || qobject_cast<QTextEdit*>(f) ||
        qobject_cast<ReadOnlyTextView*>(f))
        return f;
    return nullptr;
}

// An item with no name can have no handler; the front window is asked before the application.
bool Handled(const std::string& name) {
    if (name.empty()) return false;
    auto* app = Application::Current();
    if (!app) return false;
    if (auto front = app->FrontWindow())
        if (front->HasMenuHandler(name)) return true;
    return app->HasMenuHandler(name);
}

void AutoEnablePass(const std::shared_ptr<MenuItem>& item) {
    for (int i = 0; i < item->Count(); ++i) {
        auto child = item->Item(i).shared();
        if (child->AutoEnable) {
            // Menus with children, items with their own action and unnamed items are always
            // enabled; e.g. EditCopy is enabled with no handler while a line edit has focus.
            const bool on = child->Count() > 0 || child->HasOwnAction() || child->Name.empty() ||
                            Handled(child->Name) || (IsStandardEdit(child->Name) && FocusedTextWidget());
            child->setEnabled(on);
        } else {
            // AutoEnable off means disabled here; an Event_EnableMenuItems handler run afterwards
            // may still enable it.
            child->setEnabled(false);
        }
        // Descends even below a disabled item, so every item in the tree gets a state.
        AutoEnablePass(child);
    }
}

bool ShownAndEnabled(const std::shared_ptr<MenuItem>& item) {
    if (!item->Visible() || !item->Enabled()) return false;
    // Application-menu entries stand in a hidden placeholder menu but show in other menus.
    if (item->ApplicationMenuRole() != 0) return true;
    // Climbs to the bar: a hidden or disabled ancestor menu blocks the item even when the item
    // itself is enabled.
    for (auto p = item->Parent().shared(); p && !std::dynamic_pointer_cast<MenuBar>(p); p = p->Parent().shared())
        if (!p->Visible() || !p->Enabled()) return false;
    return true;
}

// Depth-first in child order, so when two items share a shortcut the earlier one in the tree wins.
Ref<MenuItem> FindByShortcut(const std::shared_ptr<MenuItem>& item, int key, int mods) {
    for (int i = 0; i < item->Count(); ++i) {
        auto child = item->Item(i).shared();
        if (!child->KeyboardShortcut().empty() && gui::ShortcutMatches(child->KeyboardShortcut(), key, mods))
            return child;
        if (auto found = FindByShortcut(child, key, mods)) return found;
    }
    return nullptr;
}

} // namespace

MenuBar::MenuBar() { Name = "MenuBar"; }

void MenuBar::UpdateEnabling() {
    // The bar must be owned by a shared_ptr for shared_from_this.
    AutoEnablePass(std::static_pointer_cast<MenuItem>(shared_from_this()));
    auto* app = Application::Current();
    if (!app) return;
    // The window runs before the application, so the application's settings stand last.
    if (auto front = app->FrontWindow()) front->Event_EnableMenuItems();
    app->Event_EnableMenuItems();
}

namespace gui {

bool HandleShortcut(int qtKey, int qtModifiers) {
    auto* app = Application::Current();
    if (!app || !app->MenuBar()) return false;
    auto bar = app->MenuBar().shared();
    // Only keys that some item claims start an enabling pass.
    if (!FindByShortcut(bar, qtKey, qtModifiers)) return false;
    // The enabling handlers may change items or shortcuts, so the match is looked up again after
    // the pass.
    bar->UpdateEnabling();
    auto item = FindByShortcut(bar, qtKey, qtModifiers);
    if (!item || !ShownAndEnabled(item.shared())) return false;
    // The key counts as consumed once a shown, enabled item matched, whatever ChooseMenuItem
    // returns.
    ChooseMenuItem(item.shared());
    return true;
}

bool ChooseMenuItem(const std::shared_ptr<MenuItem>& item) {
    if (!item || !ShownAndEnabled(item)) return false;
    auto* app = Application::Current();
    // An item's own action takes precedence over every handler.
    if (item->Event_Action()) return true;
    if (app) {
        if (auto front = app->FrontWindow())
            if (front->HandleMenu(item->Name)) return true;
        if (app->HandleMenu(item->Name)) return true;
    }
    // Standard edit commands fall back to the focused text widget only when no handler took them.
    if (IsStandardEdit(item->Name)) {
        if (QWidget* w = FocusedTextWidget()) {
            if (auto* view = qobject_cast<ReadOnlyTextView*>(w)) {
                // Read-only text: only Copy and Select All do anything.
                if (item->Name == "EditCopy") view->copy();
                else if (item->Name == "EditSelectAll") view->selectAll();
                return true;
            }
            // For example, EditPaste calls the widget's paste slot; the last branch is reached
            // only by EditSelectAll, since IsStandardEdit let just these six names through.
            const char* slot = item->Name == "EditUndo"    ? "undo"
                               : item->Name == "EditCut"   ? "cut"
                               : item->Name == "EditCopy"  ? "copy"
                               : item->Name == "EditPaste" ? "paste"
                               : item->Name == "EditClear" ? "clear"
                                                           : "selectAll";
            // Clear has no common slot: QLineEdit::del removes the selection or the character
            // after the cursor, and the text edits remove only the selected text.
            if (item->Name == "EditClear") {
                if (auto* le = qobject_cast<QLineEdit*>(w)) le->del();
                else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) pe->textCursor().removeSelectedText();
                else if (auto* te = qobject_cast<QTextEdit*>(w)) te->textCursor().removeSelectedText();
            } else {
                QMetaObject::invokeMethod(w, slot);
            }
            return true;
        }
    }
    // False: nothing handled the item.
    return false;
}

} // namespace gui
} // namespace fw
