/*
 * Turns the MenuItem model into Qt menus and reads shortcut notation. Each MenuView registers in a
 * static set. Model changes call ScheduleMenuRefresh, which folds them into one deferred
 * RefreshMenusNow that rebuilds every live view's QMenuBar when its top-level signature changed.
 * Menus are filled by FillMenu and filled again each time they open, a top menu after the enabling
 * pass. Items with an application-menu role are moved to the ends of the File, Edit and Help
 * menus. A triggered action is deferred and run through Dispatch and ChooseMenuItem.
 */
#include "platform/gui/MenuView.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <set>

#include "platform/gui/Application.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuItem.h"

namespace fw {
namespace gui {

namespace {

std::set<MenuView*>& Views() {
    static std::set<MenuView*> views;
    return views;
}

// True while a refresh timer is pending, so many changes in one turn cause one rebuild.
bool g_refreshPending = false;

struct Modifier {
    const char* name;
    int flag;
};
// Cmd is Ctrl, Option is Alt, Control is Meta on Linux.
// clang-format off
const Modifier kModifiers[] = {
    {"Cmd", Qt::ControlModifier},   {"Command", Qt::ControlModifier}, {"Ctrl", Qt::ControlModifier},
    {"Shift", Qt::ShiftModifier},   {"Option", Qt::AltModifier},      {"Alt", Qt::AltModifier},
    {"Control", Qt::MetaModifier},  {"Meta", Qt::MetaModifier},
};
// clang-format on

bool IsSymbolKey(int key) {
    // True for keys up to 0xff that are neither letters nor digits, such as "?" or "/"; named keys
    // above 0xff are not symbols.
    return !((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) || key > 0xff);
}

std::shared_ptr<MenuItem> TopMenu(const std::shared_ptr<MenuBar>& bar, const char* name, int position) {
    // A menu named as expected wins; otherwise the position counts only visible menus that have
    // items. E.g. with Apps (empty), B and C shown, 0 gives B, 1 gives C and -1 gives C, and 2
    // gives nil.
    if (auto m = bar->Child(name)) return m.shared();
    // Without the usual names: File first, Edit second, Help last of the shown menus.
    std::vector<std::shared_ptr<MenuItem>> shown;
    for (int i = 0; i < bar->Count(); ++i) {
        auto m = bar->Item(i).shared();
        if (m->Visible() && m->Count() > 0) shown.push_back(m);
    }
    if (shown.empty()) return nullptr;
    if (position < 0) return shown.back();
    return position < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(position)] : nullptr;
}

// Collects from the whole subtree in depth-first order, hidden menus included; FillMenu skips
// hidden entries itself.
void CollectRole(const std::shared_ptr<MenuItem>& item, int role, std::vector<std::shared_ptr<MenuItem>>& out) {
    for (int i = 0; i < item->Count(); ++i) {
        auto c = item->Item(i).shared();
        if (c->ApplicationMenuRole() == role) out.push_back(c);
        CollectRole(c, role, out);
    }
}

// What Qt is given to show an item's text: an "&" of a text that is data is doubled to stay literal.
QString ShownText(const MenuItem& item) {
    QString text = Q(item.Text());
    // E.g. the data text "Tom & Jerry" becomes "Tom && Jerry", so Qt shows one "&" and marks no
    // access key.
    if (!item.AccessKeyMarks) text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

void AddEntry(QMenu* menu, const std::shared_ptr<MenuItem>& child, const std::shared_ptr<MenuBar>& bar) {
    if (child->IsSeparator()) {
        menu->addSeparator();
        return;
    }
    if (child->Count() > 0) {
        QMenu* sub = menu->addMenu(ShownText(*child));
        sub->setEnabled(child->Enabled());
        // Weak pointers keep a removed item or bar from being held alive by the menu.
        std::weak_ptr<MenuItem> weak = child;
        std::weak_ptr<MenuBar> weakBar = bar;
        FillMenu(sub, child, bar);
        // The connection uses sub as its context, so it ends when the submenu is deleted.
        QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, weak, weakBar] {
            auto item = weak.lock();
            auto b = weakBar.lock();
            if (item && b) FillMenu(sub, item, b);
        });
        return;
    }
    QString text = ShownText(*child);
    // The shortcut is only shown, after a tab, in native notation; the QAction is given no key
    // sequence here.
    if (!child->KeyboardShortcut().empty()) text += QLatin1Char('\t') + ShortcutDisplay(child->KeyboardShortcut());
    QAction* a = menu->addAction(text);
    a->setObjectName(Q(child->Name));
    a->setEnabled(child->Enabled());
    // Only a checked item is made checkable; the rest show no check mark.
    if (child->Checked()) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    std::weak_ptr<MenuItem> weak = child;
    QObject::connect(a, &QAction::triggered, qApp, [weak] {
        // Chosen after the menu has closed: the handler may rebuild the very menu it came from.
        QTimer::singleShot(0, qApp, [weak] {
            // An item deleted before the timer fires is skipped; Dispatch runs the choice under
            // the guard.
            if (auto item = weak.lock()) Dispatch([&] { ChooseMenuItem(item); });
        });
    });
}

} // namespace

// Strips leading modifier names, each followed by "+" or "-". E.g. "Cmd+Shift+s" leaves "s": the
// modifiers are Ctrl and Shift and the key is 'S'. "Cmd+-" stops at the single "-" and keeps it as
// the key. "Cmd+" leaves nothing and fails.
bool ParseShortcut(const std::string& text, int& modifiers, int& key) {
    modifiers = 0;
    key = 0;
    std::string rest = text;
    bool again = true;
    while (again && rest.size() > 1) {
        again = false;
        for (const auto& m : kModifiers) {
            const std::string n = m.name;
            if (rest.size() > n.size() && rest.compare(0, n.size(), n) == 0 &&
                (rest[n.size()] == '+' || rest[n.size()] == '-')) {
                modifiers |= m.flag;
                rest.erase(0, n.size() + 1);
                again = true;
                break;
            }
        }
    }
    if (rest.empty()) return false;
    if (rest.size() == 1) {
        unsigned char c = static_cast<unsigned char>(rest[0]);
        // Letters are uppercased because Qt's letter keys use the uppercase codes.
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        key = c;
        return true;
    }
    // Longer names such as "F5" or "Delete" go to Qt's portable notation; an unknown name gives an
    // empty sequence and fails.
    QKeySequence seq = QKeySequence::fromString(Q(rest), QKeySequence::PortableText);
    if (seq.isEmpty()) return false;
    // Only the key of the first combination is kept.
    key = seq[0].key();
    return true;
}

QString ShortcutDisplay(const std::string& text) {
    int mods = 0, key = 0;
    // An unparseable shortcut displays as empty text.
    if (!ParseShortcut(text, mods, key)) return QString();
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(mods), Qt::Key(key))).toString(QKeySequence::NativeText);
}

bool ShortcutMatches(const std::string& text, int qtKey, int qtModifiers) {
    int mods = 0, key = 0;
    if (!ParseShortcut(text, mods, key)) return false;
    int k = qtKey;
    // A lowercase key code is uppercased to compare with the parsed key.
    if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
    if (k != key) return false;
    // Modifier bits other than these four, such as the keypad flag, are ignored.
    const int pressed = qtModifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
    const int strict = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Ctrl, Alt and Meta must match exactly.
    if ((pressed & strict) != (mods & strict)) return false;
    // A symbol such as "?" may need Shift on the keyboard: Shift then only counts when asked for.
    if (IsSymbolKey(key)) return !(mods & Qt::ShiftModifier) || (pressed & Qt::ShiftModifier);
    // For other keys Shift must match exactly: "Cmd+S" does not match Ctrl+Shift+S.
    return (pressed & Qt::ShiftModifier) == (mods & Qt::ShiftModifier);
}

void FillMenu(QMenu* menu, const std::shared_ptr<MenuItem>& item, const std::shared_ptr<MenuBar>& bar) {
    // clear() removes actions, but the submenus made by addMenu remain as children; they are
    // deleted later, so one in use in the current event is not destroyed under Qt.
    for (QMenu* old : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    menu->clear();
    for (int i = 0; i < item->Count(); ++i) {
        auto child = item->Item(i).shared();
        // Role items are left out here and placed by the loop below.
        if (!child->Visible() || child->ApplicationMenuRole() != 0) continue;
        AddEntry(menu, child, bar);
    }
    // The application menu's entries: Quit ends the File menu, Preferences the Edit menu, About the
    // Help menu.
    const std::pair<const char*, int> places[] = {{"FileMenu", 0}, {"EditMenu", 1}, {"HelpMenu", -1}};
    for (int role = 1; role <= 3; ++role) {
        // Quit (3) goes to the File menu, Preferences (2) to Edit and About (1) to Help, found by
        // name or else by position among the shown menus.
        const auto& place = role == 3 ? places[0] : role == 2 ? places[1]
                                                              : places[2];
        if (TopMenu(bar, place.first, place.second) != item) continue;
        std::vector<std::shared_ptr<MenuItem>> entries;
        CollectRole(bar, role, entries);
        bool first = true;
        for (const auto& e : entries) {
            if (!e->Visible()) continue;
            // One separator sets the group apart, added only when the menu already has entries.
            if (first && !menu->isEmpty()) menu->addSeparator();
            first = false;
            // A role item that is a separator adds nothing; the separator above serves for the
            // group.
            if (!e->IsSeparator()) AddEntry(menu, e, bar);
        }
    }
}

MenuView::MenuView(QMenuBar* bar) : bar_(bar) { Views().insert(this); }
MenuView::~MenuView() { Views().erase(this); }

// The signature covers each top menu's text, visibility, enabling and serial; e.g. a visible,
// enabled "File" with serial 3 adds "Fileve3|". Deeper changes do not alter it and show when a
// menu is next opened.
void MenuView::Rebuild(bool force) {
    if (!bar_) return;
    auto* app = Application::Current();
    std::shared_ptr<MenuBar> model = app && app->MenuBar() ? app->MenuBar().shared() : nullptr;
    QString sig;
    if (model) {
        for (int i = 0; i < model->Count(); ++i) {
            auto m = model->Item(i);
            sig += Q(m->Text()) + (m->Visible() ? "v" : "h") + (m->Enabled() ? "e" : "d") +
                   QString::number(m->Serial()) + QLatin1Char('|');
        }
    }
    // Skips the rebuild unless forced, changed or the bar has no menus yet.
    if (!force && sig == signature_ && !bar_->actions().isEmpty()) return;
    signature_ = sig;
    bar_->clear();
    if (!model) return;
    for (int i = 0; i < model->Count(); ++i) {
        auto top = model->Item(i).shared();
        if (!top->Visible()) continue;
        QMenu* menu = bar_->addMenu(ShownText(*top));
        menu->setObjectName(Q(top->Name));
        menu->setEnabled(top->Enabled());
        FillMenu(menu, top, model);
        std::weak_ptr<MenuItem> weak = top;
        std::weak_ptr<MenuBar> weakBar = model;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, weak, weakBar] {
            auto item = weak.lock();
            auto b = weakBar.lock();
            if (!item || !b) return;
            // The enabling pass runs under the guard before the refill, so the opened menu shows
            // the current states.
            Dispatch([&] { b->UpdateEnabling(); });
            FillMenu(menu, item, b);
        });
    }
}

void ScheduleMenuRefresh() {
    // With no Qt application yet, nothing is scheduled.
    if (g_refreshPending || !QCoreApplication::instance()) return;
    g_refreshPending = true;
    QTimer::singleShot(0, qApp, [] { RefreshMenusNow(); });
}

void RefreshMenusNow() {
    g_refreshPending = false;
    // Never rebuild under an open menu; try again once it has closed.
    if (QApplication::activePopupWidget()) {
        // The flag stays set while retrying, so further changes add no timers.
        g_refreshPending = true;
        QTimer::singleShot(50, qApp, [] { RefreshMenusNow(); });
        return;
    }
    // Loops over a copy and checks each view is still registered, since a rebuild may destroy
    // views.
    auto views = Views();
    for (MenuView* v : views)
        if (Views().count(v)) v->Rebuild();
}

} // namespace gui
} // namespace fw
