// The shared menu bar: every menu and item with its name, class, caption, shortcut and automatic
// enabling, where it stands, and that one instance serves everyone.

#include <QtTest>

#include <set>
#include <string>

#include "platform/gui/MenuItem.h"
#include "support/GuiTestMain.h"
#include "window/MenuBar1.h"

// Every slot gets the bar from MenuBar1::Instance, so all of them test one shared object, which
// cleanupTestCase lets go after the last slot has run.
class TestMenuBar : public QObject {
    Q_OBJECT

private slots:
    void cleanupTestCase() { MenuBar1::ReleaseInstance(); }

    // Two separate Instance calls must give the same object, compared by raw pointer below, and a
    // change made through one must be seen through the other.
    void sharedInstance() {
        const auto a = MenuBar1::Instance();
        const auto b = MenuBar1::Instance();
        QVERIFY(a);
        QCOMPARE(a.get(), b.get());
        // A change made through one holder shows through every other.
        a->FindItem("CatalogCancel")->setEnabled(false);
        QVERIFY(!b->FindItem("CatalogCancel")->Enabled());
        // CatalogCancel is set back to enabled because the items slot, which runs later, checks
        // that every item, this one included, is enabled.
        a->FindItem("CatalogCancel")->setEnabled(true);
    }

    void topLevelMenusInOrder() {
        const auto bar = MenuBar1::Instance();
        // The menus are checked by position, from 0 to 5, with MacMenuBarMenu last; the count is
        // checked first so that Item(i) stays inside the bar.
        const char* expected[] = {"FileMenu", "EditMenu", "CatalogMenu", "WindowMenu", "HelpMenu", "MacMenuBarMenu"};
        QCOMPARE(bar->Count(), 6);
        for (int i = 0; i < 6; ++i) QCOMPARE(bar->Item(i)->Name, std::string(expected[i]));
    }

    // Every item of the bar, in the order it stands in its menu.
    void items_data() {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("autoEnable");
        // Each row's tag is the item's name, which items() reads back through currentDataTag, so
        // the name has no column of its own. The index counts only within that parent; for
        // example, UntitledSeparator5 is item 0 of the FileOpenRecent submenu, not of FileMenu.
        auto row = [](const char* name, const char* parent, int index, const char* cls, const char* caption,
                      const char* shortcut, bool autoEnable) {
            QTest::newRow(name) << parent << index << cls << caption << shortcut << autoEnable;
        };
        const char* M = "MenuItem";
        row("FileMenu", "", 0, M, "&File", "", true);
        row("FileNewCataloger", "FileMenu", 0, M, "New Cataloger", "Cmd+N", true);
        // Only four items are built with automatic enabling off: Open Cataloger, Save Status Log,
        // Run Cataloger and Cancel Cataloger.
        row("FileOpenCataloger", "FileMenu", 1, M, "Open Cataloger...", "Cmd+O", false);
        row("FileOpenRecent", "FileMenu", 2, M, "Open Recent...", "", true);
        row("UntitledSeparator5", "FileOpenRecent", 0, M, "-", "", true);
        row("OpenRecentClearMenu", "FileOpenRecent", 1, M, "Clear Menu", "", true);
        row("UntitledSeparator", "FileMenu", 3, M, "-", "", true);
        row("WindowClose", "FileMenu", 4, M, "Close", "Cmd+W", true);
        row("FileSaveCatalogerSettings", "FileMenu", 5, M, "Save Cataloger Settings", "Cmd+S", true);
        row("FileSaveCatalogerSettingsAs", "FileMenu", 6, M, "Save Cataloger Settings As...", "Cmd+Shift+S", true);
        row("FileRevertToSavedCatalogerSettings", "FileMenu", 7, M, "Revert To Saved Cataloger Settings", "", true);
        row("UntitledSeparator1", "FileMenu", 8, M, "-", "", true);
        row("FileSaveCatalog", "FileMenu", 9, M, "Save Catalog File", "Cmd+Option+S", true);
        row("FileSaveStatusLog", "FileMenu", 10, M, "Save Status Log", "Cmd+Control+S", false);
        row("EditMenu", "", 1, M, "&Edit", "", true);
        row("EditUndo", "EditMenu", 0, M, "&Undo", "Cmd+Z", true);
        row("UntitledMenu1", "EditMenu", 1, M, "-", "", true);
        row("EditCut", "EditMenu", 2, M, "Cu&t", "Cmd+X", true);
        row("EditCopy", "EditMenu", 3, M, "&Copy", "Cmd+C", true);
        row("EditPaste", "EditMenu", 4, M, "&Paste", "Cmd+V", true);
        row("EditClear", "EditMenu", 5, M, "Clear", "", true);
        row("UntitledMenu0", "EditMenu", 6, M, "-", "", true);
        row("EditSelectAll", "EditMenu", 7, M, "Select &All", "Cmd+A", true);
        row("CatalogMenu", "", 2, M, "Catalog", "", true);
        row("CatalogSelectStartFolder", "CatalogMenu", 0, M, "Select Start Folder...", "Cmd+Shift+O", true);
        row("CatalogSelectSaveFolder", "CatalogMenu", 1, M, "Select Save Folder...", "Cmd+Shift+Option+S", true);
        row("UntitledSeparator0", "CatalogMenu", 2, M, "-", "", true);
        row("CatalogCatalogFolder", "CatalogMenu", 3, M, "Run Cataloger", "Cmd+R", false);
        row("CatalogCancel", "CatalogMenu", 4, M, "Cancel Cataloger", "Cmd+.", false);
        row("UntitledItem", "CatalogMenu", 5, M, "-", "", true);
        row("CatalogResetSettings", "CatalogMenu", 6, M, "Reset Settings", "Cmd+Option+R", true);
        row("WindowMenu", "", 3, M, "Window", "", true);
        row("WindowMinimize", "WindowMenu", 0, M, "Minimize", "Cmd+M", true);
        row("UntitledSeparator2", "WindowMenu", 1, M, "-", "", true);
        row("WindowBringAllToFront", "WindowMenu", 2, M, "Bring All To Front", "", true);
        row("UntitledSeparator3", "WindowMenu", 3, M, "-", "", true);
        row("HelpMenu", "", 4, M, "Help", "", true);
        row("HelpHelp", "HelpMenu", 0, M, "Help...", "Cmd+?", true);
        row("MacMenuBarMenu", "", 5, M, "MacMenuBar", "", true);
        // The last menu holds the only items whose class is not MenuItem: AppleMenuItem,
        // PrefsMenuItem and QuitMenuItem.
        row("HelpAboutThisApp", "MacMenuBarMenu", 0, "AppleMenuItem", "About Quarlin", "", true);
        row("UntitledSeparator4", "MacMenuBarMenu", 1, "AppleMenuItem", "-", "", true);
        row("HelpPreferences", "MacMenuBarMenu", 2, "PrefsMenuItem", "Preferences", "Cmd+,", true);
        row("MacMenuBarQuit", "MacMenuBarMenu", 3, "QuitMenuItem", "Quit", "Cmd+Q", true);
    }
    void items() {
        QFETCH(QString, parent);
        QFETCH(int, index);
        QFETCH(QString, cls);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, autoEnable);
        // The item is looked up by the row's tag, which is its name.
        const std::string name = QTest::currentDataTag();
        const auto bar = MenuBar1::Instance();
        const auto item = bar->FindItem(name);
        QVERIFY2(item, name.c_str());
        // An empty parent marks a top-level menu, so its container is the bar itself, used here as
        // a MenuItem. Any other parent is looked up by name.
        const auto container = parent.isEmpty() ? fw::Ref<fw::MenuItem>(bar) : bar->FindItem(parent.toStdString());
        QVERIFY(container);
        // The objects themselves are compared, not their names, so this checks that the item
        // stands at exactly this index of this container.
        QCOMPARE(container->Item(index).get(), item.get());
        QCOMPARE(QString::fromStdString(item->ClassName()), cls);
        QCOMPARE(QString::fromStdString(item->Text()), caption);
        QCOMPARE(QString::fromStdString(item->KeyboardShortcut()), shortcut);
        QCOMPARE(item->AutoEnable, autoEnable);
        // Nothing is built disabled, hidden or checked.
        QVERIFY(item->Enabled());
        QVERIFY(item->Visible());
        QVERIFY(!item->Checked());
    }

    void namesAndShortcutsAreDistinct() {
        const auto bar = MenuBar1::Instance();
        std::set<std::string> names;
        std::set<std::string> shortcuts;
        int items = 0;
        int withShortcut = 0;
        // The walk is a std::function because it calls itself for each item's children, so submenu
        // items such as those under FileOpenRecent are counted too.
        std::function<void(const fw::Ref<fw::MenuItem>&)> walk = [&](const fw::Ref<fw::MenuItem>& parent) {
            for (int i = 0; i < parent->Count(); ++i) {
                const auto item = parent->Item(i);
                ++items;
                QVERIFY(!item->Name.empty());
                names.insert(item->Name);
                if (!item->KeyboardShortcut().empty()) {
                    ++withShortcut;
                    shortcuts.insert(item->KeyboardShortcut());
                }
                walk(item);
            }
        };
        walk(bar);
        // The 43 items match the 43 rows of items_data, and 43 distinct names mean that no name is
        // used twice in the bar.
        QCOMPARE(items, 43);
        QCOMPARE(static_cast<int>(names.size()), 43);
        // The 21 items with a shortcut give 21 distinct shortcuts, so no two items share a key;
        // for example, Cmd+S and Cmd+Shift+S count as different shortcuts.
        QCOMPARE(withShortcut, 21);
        QCOMPARE(static_cast<int>(shortcuts.size()), 21);
    }
};

// The GUI test main runs this class with a QApplication as its application object.
QUARLIN_GUI_TEST_MAIN(TestMenuBar, QApplication)
#include "test_menubar.moc"
