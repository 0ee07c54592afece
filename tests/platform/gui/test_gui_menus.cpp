// Menus: one shared bar of named items shown in every window; handlers by item name on the front window
// first, then the application; the enabling pass before a menu opens and before a shortcut is matched,
// so a stale item never fires; shortcut notation; where the application-menu entries show on Linux.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "platform/gui/Application.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuView.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

// Counts enabling passes and appends "app" to order on each one. enablingPassOrder reads this
// order to see that the window's pass comes first.
class MenuApp : public Application {
public:
    using Application::Application;
    int enablePasses = 0;
    std::vector<std::string> order; // who enabled, in order
    void Event_EnableMenuItems() override {
        ++enablePasses;
        order.push_back("app");
        // Sets "FileSaveStatusLog" from appEnablesStatusLog on every pass. This makes the
        // application's handler the only thing that can enable that AutoEnable-off item.
        if (auto bar = MenuBar()) bar->FindItem("FileSaveStatusLog")->setEnabled(appEnablesStatusLog);
    }
    bool appEnablesStatusLog = false;
};

// The cast holds because the test main builds a MenuApp as the application.
MenuApp* App() { return static_cast<MenuApp*>(Application::Current()); }

// Makes a named item. AutoEnable defaults to true, so the enabling pass turns the item on once
// something handles it. An empty shortcut matches no key.
Ref<MenuItem> Item(const std::string& name, const std::string& text, const std::string& shortcut = "",
                   bool autoEnable = true) {
    auto item = New<MenuItem>(text);
    item->Name = name;
    item->AutoEnable = autoEnable;
    item->setKeyboardShortcut(shortcut);
    return item;
}

// Builds a fresh bar with File, Edit, Catalog and Help, then a "MacMenuBarMenu" placeholder
// holding About, Preferences and Quit. "FileSaveStatusLog", "CatalogCatalogFolder" and
// "CatalogCancel" have AutoEnable off, so only an Event_EnableMenuItems can enable them.
Ref<MenuBar> MakeBar() {
    auto bar = New<MenuBar>();
    auto file = Item("FileMenu", "&File");
    bar->Append(file);
    file->Append(Item("FileNewCataloger", "New Cataloger", "Cmd+N"));
    file->Append(Item("UntitledSeparator", "-"));
    file->Append(Item("FileSaveCatalogerSettings", "Save Cataloger Settings", "Cmd+S"));
    file->Append(Item("FileSaveCatalogerSettingsAs", "Save Cataloger Settings As...", "Cmd+Shift+S"));
    file->Append(Item("FileSaveStatusLog", "Save Status Log", "Cmd+Control+S", false));
    auto edit = Item("EditMenu", "&Edit");
    bar->Append(edit);
    edit->Append(Item("EditCopy", "&Copy", "Cmd+C"));
    auto catalog = Item("CatalogMenu", "Catalog");
    bar->Append(catalog);
    catalog->Append(Item("CatalogCatalogFolder", "Run Cataloger", "Cmd+R", false));
    catalog->Append(Item("CatalogCancel", "Cancel Cataloger", "Cmd+.", false));
    catalog->Append(Item("CatalogSelectSaveFolder", "Select Save Folder...", "Cmd+Shift+Option+S"));
    auto help = Item("HelpMenu", "Help");
    bar->Append(help);
    help->Append(Item("HelpHelp", "Help...", "Cmd+?"));
    // On Linux the placeholder's entries show elsewhere: Quit ends File, Preferences ends Edit,
    // About ends Help (everyWindowShowsTheSameMenus).
    auto placeholder = Item("MacMenuBarMenu", "MacMenuBar");
    bar->Append(placeholder);
    auto about = New<AppleMenuItem>("About Quarlin");
    about->Name = "HelpAboutThisApp";
    placeholder->Append(about);
    auto prefs = New<PrefsMenuItem>("Preferences");
    prefs->Name = "HelpPreferences";
    prefs->setKeyboardShortcut("Cmd+,");
    placeholder->Append(prefs);
    auto quit = New<QuitMenuItem>("Quit");
    quit->Name = "MacMenuBarQuit";
    quit->setKeyboardShortcut("Cmd+Q");
    placeholder->Append(quit);
    return bar;
}

// Handles Run and Cancel, and its own enabling pass makes exactly one of them available: Run while
// not running, Cancel while running.
class MenuWindow : public Window {
public:
    bool running = false;
    std::vector<std::string> ran;
    bool declineSave = false;

    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Menus";
        return d;
    }
    void CreateControls() override { AddControl<TextField>("Field", 10, 10, 100, 22); }
    void AddMenuHandlers() override {
        AddMenuHandler("CatalogCatalogFolder", [this] {
            ran.push_back("run");
            return true;
        });
        AddMenuHandler("CatalogCancel", [this] {
            ran.push_back("cancel");
            return true;
        });
        // Returning False when declineSave is set leaves the command to the application's handler.
        AddMenuHandler("FileSaveCatalogerSettings", [this] {
            ran.push_back("window save");
            return !declineSave;
        });
    }
    // Appends "window" before enabling. In enablingPassOrder this entry comes ahead of the
    // application's "app".
    void Event_EnableMenuItems() override {
        App()->order.push_back("window");
        auto bar = MenuBar();
        bar->Child("CatalogMenu")->Child("CatalogCatalogFolder")->setEnabled(!running);
        bar->Child("CatalogMenu")->Child("CatalogCancel")->setEnabled(running);
    }
};

// Sends the key to the field, so a shortcut goes through the same routing as a typed key.
void Press(const Ref<Window>& w, Qt::Key key, Qt::KeyboardModifiers mods) {
    QWidget* target = w->Control("Field")->widget();
    QTest::keyClick(target, key, mods);
}

// Collects the top-level titles a Qt menu bar shows, in order.
QStringList Titles(QMenuBar* bar) {
    QStringList t;
    for (QAction* a : bar->actions()) t << a->text();
    return t;
}

} // namespace

class TestGuiMenus : public QObject {
    Q_OBJECT

private slots:
    // Each test gets a new bar, so items added or enabled in one test do not carry into the next.
    // The counters are reset with it.
    void init() {
        App()->setMenuBar(MakeBar());
        App()->order.clear();
        App()->enablePasses = 0;
    }

    // The rows map Cmd to Ctrl, Option to Alt and Control to Meta. Modifiers must match exactly,
    // so Cmd+S rejects Ctrl+Shift+S. "Cmd+?" matches with Shift, dash notation works like plus,
    // and an empty text matches nothing.
    void shortcutNotation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<bool>("matches");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier;
        QTest::newRow("Cmd+N") << "Cmd+N" << int(Qt::Key_N) << ctrl << true;
        QTest::newRow("Cmd+N needs Ctrl") << "Cmd+N" << int(Qt::Key_N) << 0 << false;
        QTest::newRow("Cmd+S not Cmd+Shift+S") << "Cmd+S" << int(Qt::Key_S) << (ctrl | shift) << false;
        QTest::newRow("Cmd+Shift+S") << "Cmd+Shift+S" << int(Qt::Key_S) << (ctrl | shift) << true;
        QTest::newRow("Cmd+Option+S") << "Cmd+Option+S" << int(Qt::Key_S) << (ctrl | alt) << true;
        QTest::newRow("Cmd+Control+S") << "Cmd+Control+S" << int(Qt::Key_S) << (ctrl | meta) << true;
        QTest::newRow("Cmd+Shift+Option+S") << "Cmd+Shift+Option+S" << int(Qt::Key_S) << (ctrl | shift | alt) << true;
        QTest::newRow("Option is not Control") << "Cmd+Option+S" << int(Qt::Key_S) << (ctrl | meta) << false;
        QTest::newRow("Cmd+. period") << "Cmd+." << int(Qt::Key_Period) << ctrl << true;
        QTest::newRow("Cmd+? with Shift") << "Cmd+?" << int(Qt::Key_Question) << (ctrl | shift) << true;
        QTest::newRow("Cmd+, comma") << "Cmd+," << int(Qt::Key_Comma) << ctrl << true;
        QTest::newRow("dash notation") << "Cmd-Shift-O" << int(Qt::Key_O) << (ctrl | shift) << true;
        QTest::newRow("empty") << "" << int(Qt::Key_N) << ctrl << false;
    }

    void shortcutNotation() {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(bool, matches);
        QCOMPARE(gui::ShortcutMatches(text.toStdString(), key, mods), matches);
    }

    // Each display text must equal Qt's native text for the mapped modifiers.
    void shortcutDisplayUsesLinuxModifiers() {
        QCOMPARE(gui::ShortcutDisplay("Cmd+Shift+S"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText));
        QCOMPARE(gui::ShortcutDisplay("Cmd+Option+S"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S).toString(QKeySequence::NativeText));
        QCOMPARE(gui::ShortcutDisplay("Cmd+Control+S"), QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S).toString(QKeySequence::NativeText));
    }

    // Traced: the first Ctrl+R finds Run enabled and appends "run". Setting running to true
    // changes nothing until the next enabling pass. The second Ctrl+R is matched only after that
    // pass, so Run is disabled and ran keeps one entry. Ctrl+. finds Cancel now enabled.
    void disabledItemsShortcutDoesNothing() {
        auto w = Window::Make<MenuWindow>();
        w->Show();
        Press(w, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(w->ran, std::vector<std::string>{"run"});
        // The item was enabled by the last pass; the state changes; the next key must see the new state.
        w->running = true;
        Press(w, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(w->ran.size(), size_t(1));
        Press(w, Qt::Key_Period, Qt::ControlModifier);
        QCOMPARE(w->ran.back(), std::string("cancel"));
        // The key of a disabled item is left to the control.
        QVERIFY(w->Control<TextField>("Field")->Text().empty());
        w->Close();
    }

    // One pass runs the front window's Event_EnableMenuItems and then the application's.
    void enablingPassOrder() {
        auto w = Window::Make<MenuWindow>();
        w->Show();
        App()->order.clear();
        App()->MenuBar()->UpdateEnabling();
        const std::vector<std::string> order = {"window", "app"};
        QCOMPARE(App()->order, order);
        auto bar = App()->MenuBar();
        // Auto-enabled: the handled ones and the titles; not the ones nothing handles.
        QVERIFY(bar->FindItem("FileMenu")->Enabled());
        QVERIFY(bar->FindItem("FileSaveCatalogerSettings")->Enabled());    // the window handles it
        QVERIFY(!bar->FindItem("FileSaveCatalogerSettingsAs")->Enabled()); // nobody does
        // Quit is enabled without any handler.
        QVERIFY(bar->FindItem("MacMenuBarQuit")->Enabled());               // its own action
        // AutoEnable off: only what the handlers enable.
        QVERIFY(!bar->FindItem("FileSaveStatusLog")->Enabled());
        App()->appEnablesStatusLog = true;
        bar->UpdateEnabling();
        QVERIFY(bar->FindItem("FileSaveStatusLog")->Enabled());
        App()->appEnablesStatusLog = false;
        w->Close();
    }

    // The application handler captures the local appSaves by reference. It is cleared with nullptr
    // before the test ends, so no later test calls into a dead local.
    void frontWindowHandlerFirst() {
        int appSaves = 0;
        App()->AddMenuHandler("FileSaveCatalogerSettings", [&] {
            ++appSaves;
            return true;
        });
        auto back = Window::Make<MenuWindow>();
        auto front = Window::Make<MenuWindow>();
        front->Show();
        // front was made and shown last, so it is window 0.
        QCOMPARE(App()->Window(0).get(), front.get());
        QVERIFY(App()->MenuBar()->FindItem("FileSaveCatalogerSettings")->Click());
        QCOMPARE(front->ran, std::vector<std::string>{"window save"});
        QVERIFY(back->ran.empty());
        QCOMPARE(appSaves, 0);
        // A window handler that returns False leaves the command to the application.
        front->declineSave = true;
        QVERIFY(App()->MenuBar()->FindItem("FileSaveCatalogerSettings")->Click());
        QCOMPARE(appSaves, 1);
        App()->AddMenuHandler("FileSaveCatalogerSettings", nullptr);
        back->Close();
        front->Close();
    }

    // A run-time item with its own Event_Action needs no named handler. Click returns what
    // Event_Action returns, here True, and count goes to 1.
    void runTimeItemHandlesItsOwnAction() {
        struct Counting : MenuItem {
            using MenuItem::MenuItem;
            int* count = nullptr;
            bool Event_Action() override {
                ++*count;
                return true;
            }
        };
        int count = 0;
        auto item = New<Counting>("Untitled 2");
        item->count = &count;
        App()->MenuBar()->Child("HelpMenu")->Append(item);
        QVERIFY(item->Click());
        QCOMPARE(count, 1);
        item->setEnabled(false);
        // After removal the item has no parent.
        App()->MenuBar()->Child("HelpMenu")->Remove(Ref<MenuItem>(item));
        QVERIFY(!item->Parent());
    }

    // Both windows and the application share one bar object. Hiding the placeholder drops its
    // title from every window's Qt bar.
    void everyWindowShowsTheSameMenus() {
        auto a = Window::Make<MenuWindow>();
        auto b = Window::Make<MenuWindow>();
        QCOMPARE(a->MenuBar().get(), b->MenuBar().get());
        QCOMPARE(a->MenuBar().get(), App()->MenuBar().get());
        App()->MenuBar()->FindItem("MacMenuBarMenu")->setVisible(false);
        const QStringList titles = {"&File", "&Edit", "Catalog", "Help"};
        // The Qt bars may update after the change, so the titles are polled up to the patience
        // limit.
        QTRY_COMPARE_WITH_TIMEOUT(Titles(a->widget()->menuBar()), titles, quarlin_test::kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(Titles(b->widget()->menuBar()), titles, quarlin_test::kPatienceMs);
        // The application-menu entries: Quit ends File, Preferences ends Edit, About ends Help.
        auto lastText = [](QMenuBar* bar, int menu) {
            // Emitting aboutToShow fills the menu before its last entry is read.
            QMenu* m = bar->actions().at(menu)->menu();
            emit m->aboutToShow();
            return m->actions().last()->text();
        };
        QVERIFY(lastText(a->widget()->menuBar(), 0).startsWith("Quit"));
        QVERIFY(lastText(a->widget()->menuBar(), 1).startsWith("Preferences"));
        QVERIFY(lastText(a->widget()->menuBar(), 3).startsWith("About Quarlin"));
        // Shortcuts show with Linux modifiers.
        QMenu* file = a->widget()->menuBar()->actions().at(0)->menu();
        // The Save As entry's text ends with its shortcut in Linux notation.
        bool found = false;
        for (QAction* act : file->actions())
            if (act->text().startsWith("Save Cataloger Settings As..."))
                found = act->text().endsWith(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText));
        QVERIFY(found);
        a->Close();
        b->Close();
    }

    // A text that is data shows every "&" as it is; a designed caption's "&" marks its access key.
    void menuTextsShowAmpersands_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accessKeyMarks");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("accessKey");
        QTest::newRow("R&D.xml") << "R&D.xml" << false << "R&D.xml" << false;
        QTest::newRow("a&&b") << "a&&b" << false << "a&&b" << false;
        QTest::newRow("&x") << "&x" << false << "&x" << false;
        QTest::newRow("designed &Copy") << "&Copy" << true << "Copy" << true;
        QTest::newRow("designed R&&D") << "R&&D" << true << "R&D" << false;
    }
    // The test items have empty names, so their actions are the unnamed, non-separator ones in the
    // Help menu. Both are removed afterwards.
    void menuTextsShowAmpersands() {
        QFETCH(QString, text);
        QFETCH(bool, accessKeyMarks);
        QFETCH(QString, shown);
        QFETCH(bool, accessKey);
        auto w = Window::Make<MenuWindow>();
        w->Show();
        // As an entry of a menu and as a submenu of it.
        auto entry = Item("", text.toStdString());
        entry->AccessKeyMarks = accessKeyMarks;
        auto sub = Item("", text.toStdString());
        sub->AccessKeyMarks = accessKeyMarks;
        sub->Append(Item("SubEntry", "Entry"));
        auto help = App()->MenuBar()->Child("HelpMenu");
        help->Append(entry);
        help->Append(sub);
        QMenu* menu = w->widget()->menuBar()->findChild<QMenu*>("HelpMenu");
        QVERIFY(menu);
        // Emitting aboutToShow builds the Help menu's actions from the bar.
        emit menu->aboutToShow();
        const QList<QAction*> actions = menu->actions();
        QAction* entryAction = nullptr;
        QAction* subAction = nullptr;
        for (QAction* a : actions) {
            if (a->menu()) subAction = a;
            else if (a->objectName().isEmpty() && !a->isSeparator()) entryAction = a;
        }
        QVERIFY(entryAction && subAction);
        for (QAction* a : {entryAction, subAction}) {
            // What the menu shows (Qt drops the access-key marks) and whether a letter is underlined.
            QCOMPARE(a->iconText(), shown);
            QCOMPARE(!QKeySequence::mnemonic(a->text()).isEmpty(), accessKey);
        }
        // Only the Qt action is changed for display; the item keeps its text.
        QCOMPARE(entry->Text(), text.toStdString()); // the item's own text is as given
        help->Remove(entry);
        help->Remove(sub);
        w->Close();
    }

    // The Catalog menu is index 2 in MakeBar's order.
    void choosingFromTheQtMenuRunsTheHandler() {
        auto w = Window::Make<MenuWindow>();
        w->Show();
        // The window's Qt bar may fill after it is shown, so the test waits for its first actions.
        QTRY_VERIFY_WITH_TIMEOUT(!w->widget()->menuBar()->actions().isEmpty(), quarlin_test::kPatienceMs);
        QMenu* catalog = w->widget()->menuBar()->actions().at(2)->menu();
        emit catalog->aboutToShow(); // runs the enabling pass and fills the menu
        QAction* run = catalog->findChild<QAction*>("CatalogCatalogFolder");
        QVERIFY(run);
        QVERIFY(run->isEnabled());
        run->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(w->ran, std::vector<std::string>{"run"}, quarlin_test::kPatienceMs);
        w->running = true;
        // The enabling pass runs again on the next show and refills the menu. The action is looked
        // up anew rather than through the old pointer.
        emit catalog->aboutToShow();
        run = catalog->findChild<QAction*>("CatalogCatalogFolder");
        QVERIFY(run && !run->isEnabled());
        w->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiMenus, MenuApp)
#include "test_gui_menus.moc"
