// The global preferences file and the recent-items list: where the file lives, what a save writes, the
// reader's order (it stops at the first missing element), the ten-item limit, paths compared byte for
// byte, and files that are missing, malformed, not writable, no regular file, or a symbolic link.

#include "support/FifoWatchdog.h"
#include "support/GuiTestMain.h"
#include "support/SettingsFixture.h"
#include "support/StrictXml.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "platform/core/FolderItem.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"
#include "settings/XMLMgr.h"

namespace {

// The string form the preferences file stores for an item; tests build file texts and expected
// summaries from it so they never depend on its format.
std::string Record(const fw::FolderItemRef& item) { return XMLMgr::ConvertFolderItemToString(item); }

// The module as at program start.
void ResetModule() {
    // After this the cached document reads as nil and the recent list is empty, as the first-start
    // test checks; the three switches are reset by hand.
    PreferencesMgr::ReleaseReferences();
    PreferencesMgr::QuitWhenCatalogerFinished = false;
    PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = false;
    PreferencesMgr::OpenMostRecentOnStartup = false;
}

// Absolute paths in list order; paths are compared because a read makes new item objects, so
// references would never match.
std::vector<std::string> Paths(const std::vector<fw::FolderItemRef>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->AbsolutePath());
    return out;
}

} // namespace

using namespace settings_test;

// Every test starts from init, which resets the module and removes the preferences file, so no
// test sees another's save. QFile::remove cannot remove a folder, so tests that leave a folder at
// the preferences path remove it themselves.
class TestPreferences : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The three recent-item files, made once and shared by all tests; each holds "<Cataloger/>".
    fw::FolderItemRef r1_, r2_, r3_;

    // Writes the file (overwriting any earlier content under that name) before making the item, so
    // the item refers to a file that exists.
    fw::FolderItemRef MakeFile(const QString& name) {
        WriteText(dir_.path() + "/" + name, "<Cataloger/>");
        return fw::FolderItem::FromPath((dir_.path() + "/" + name).toStdString());
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        r1_ = MakeFile("one.xml");
        r2_ = MakeFile("two.xml");
        r3_ = MakeFile("three.xml");
    }

    // Runs before each test: module state as at program start and no preferences file on disk.
    void init() {
        ResetModule();
        QFile::remove(PreferencesPath());
    }

    void filesLiveInThePreferencesFolder() {
        // PreferencesPath and ConfigDir come from the settings fixture; the module must agree with
        // them.
        QCOMPARE(QString::fromStdString(PreferencesMgr::PreferencesFile()->AbsolutePath()), PreferencesPath());
        QCOMPARE(QString::fromStdString(PreferencesMgr::DefaultSettingsFile()->AbsolutePath()),
                 ConfigDir() + "/org.quarlin.Quarlindefaultsettings");
        // The same item is handed out for the life of the process.
        QVERIFY(PreferencesMgr::PreferencesFile() == PreferencesMgr::PreferencesFile());
        QVERIFY(PreferencesMgr::DefaultSettingsFile() == PreferencesMgr::DefaultSettingsFile());
    }

    // With no file, nothing is cached and a read leaves every default; the save then writes the
    // four elements in a fixed order.
    void firstStartWithoutFileThenSave() {
        QVERIFY(!QFile::exists(PreferencesPath()));
        QVERIFY(PreferencesMgr::PreferencesFileData().IsNil());
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, false);
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly, false);
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, false);
        QVERIFY(PreferencesMgr::GetRecentItems().empty());

        PreferencesMgr::SaveGlobalPreferences();
        QVERIFY(QFile::exists(PreferencesPath()));
        const std::string text = ReadText(PreferencesPath());
        // Written in one piece: no line ending added after the document.
        QVERIFY(!text.empty() && text.back() == '>');
        // An empty string means the text passed the strict XML check.
        QCOMPARE(quarlin_test::StrictXmlError(text), QString());
        auto doc = fw::New<fw::XmlDocument>(text);
        fw::XmlNodeRef root = doc->DocumentElement();
        QCOMPARE(root->Name(), std::string("preferences"));
        const std::vector<std::string> expected = {"quit_when_cataloger_is_finished=False",
                                                   "on_drag_and_drop_only=False", "open_most_recent=False",
                                                   "recent_items="};
        // ChildSummary gives "name=text" for each child; recent_items shows empty text even when
        // it holds entries.
        QCOMPARE(ChildSummary(root), expected);
        // No recent items means recent_items has no children at all.
        QCOMPARE(XMLMgr::GetFirstTagByName(root, "recent_items")->ChildCount(), 0);
    }

    // AddRecentItem keeps duplicates: adding r2, r1, r2 leaves three entries, written oldest first
    // in the order added.
    void saveWritesSwitchesAndItemsInOrder() {
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = false;
        PreferencesMgr::OpenMostRecentOnStartup = true;
        PreferencesMgr::AddRecentItem(r2_);
        PreferencesMgr::AddRecentItem(r1_);
        PreferencesMgr::AddRecentItem(r2_);
        PreferencesMgr::SaveGlobalPreferences();

        auto doc = fw::New<fw::XmlDocument>(ReadText(PreferencesPath()));
        fw::XmlNodeRef root = doc->DocumentElement();
        const std::vector<std::string> expected = {
            "quit_when_cataloger_is_finished=True", "on_drag_and_drop_only=False", "open_most_recent=True",
            "recent_items="};
        QCOMPARE(ChildSummary(root), expected);
        const std::vector<std::string> items = {"recent_item=" + Record(r2_), "recent_item=" + Record(r1_),
                                                "recent_item=" + Record(r2_)};
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "recent_items")), items);
        // The saved document is also the cached one.
        QCOMPARE(PreferencesMgr::PreferencesFileData()->ToString(), ReadText(PreferencesPath()));
    }

    void roundTripThroughTheFile() {
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = true;
        PreferencesMgr::OpenMostRecentOnStartup = true;
        // A name that is not valid UTF-8 and holds a line break travels as raw bytes.
        fw::FolderItemRef odd = fw::FolderItem::FromPath(dir_.path().toStdString() + "/odd\xE9\nname.xml");
        {
            auto out = odd->CreateTextFile();
            QVERIFY(!out.IsNil());
            out->Write("<Cataloger/>");
            QVERIFY(out->Close());
        }
        PreferencesMgr::AddRecentItem(r1_);
        PreferencesMgr::AddRecentItem(odd);
        PreferencesMgr::AddRecentItem(r3_);
        PreferencesMgr::AddRecentItem(r2_);
        // Taken before the save, to compare with what the next launch reads.
        const auto savedPaths = Paths(PreferencesMgr::GetRecentItems());
        PreferencesMgr::SaveGlobalPreferences();

        ResetModule(); // a new launch
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, true);
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly, true);
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, true);
        QCOMPARE(Paths(PreferencesMgr::GetRecentItems()), savedPaths);
        // The most recent item is the last one added, r2_.
        QCOMPARE(PreferencesMgr::GetMostRecentItem()->AbsolutePath(), r2_->AbsolutePath());
        // Entry 1 is the odd name; Exists shows its raw-byte path still leads to the real file.
        QVERIFY(PreferencesMgr::GetRecentItems()[1]->Exists());
        QVERIFY(odd->Delete()); // a name the temporary folder's clean-up cannot spell
    }

    // Each row gives the file text and the values expected after one read: the three switches and
    // the number of recent items.
    void readerOrder_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("dragAndDropOnly");
        QTest::addColumn<bool>("openMostRecent");
        QTest::addColumn<int>("recentCount");

        // Before each read: quit False, drag-and-drop-only True, open-most-recent True, list empty; so a
        // switch that is read as False and one that is left alone can be told apart.
        const char* items = "<recent_items><recent_item>%R1%</recent_item><recent_item>%R2%</recent_item></recent_items>";
        // Adds one data row; the %R1% and %R2% placeholders are replaced in readerOrder.
        auto row = [&](const char* name, const std::string& body, bool q, bool d, bool o, int n) {
            QTest::newRow(name) << QString::fromStdString(body) << q << d << o << n;
        };
        // clang-format off
        row("complete", std::string("<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
            "<on_drag_and_drop_only>False</on_drag_and_drop_only><open_most_recent>False</open_most_recent>") + items + "</preferences>",
            true, false, false, 2);
        // quit is read as True, then reading stops, so the other two keep their preset True and
        // the list stays empty.
        row("no on_drag_and_drop_only: stops after the first switch",
            std::string("<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
            "<open_most_recent>False</open_most_recent>") + items + "</preferences>",
            true, true, true, 0);
        // quit keeps its preset False, so only the other two switches, still True, show that
        // nothing was read.
        row("no quit switch: nothing is read",
            std::string("<preferences><on_drag_and_drop_only>False</on_drag_and_drop_only>"
            "<open_most_recent>False</open_most_recent>") + items + "</preferences>",
            false, true, true, 0);
        // The recent items are present in the file but not read, and open_most_recent keeps its
        // preset True.
        row("no open_most_recent: items not read",
            std::string("<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
            "<on_drag_and_drop_only>False</on_drag_and_drop_only>") + items + "</preferences>",
            true, false, true, 0);
        // clang-format on
        row("no recent_items", "<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
                               "<on_drag_and_drop_only>False</on_drag_and_drop_only>"
                               "<open_most_recent>False</open_most_recent></preferences>",
            true, false, false, 0);
        // Elements are found by name, not position, so reversed order gives the same result as the
        // complete row.
        row("order in the file does not matter",
            std::string("<preferences>") + items + "<open_most_recent>False</open_most_recent>"
                                                   "<on_drag_and_drop_only>True</on_drag_and_drop_only>"
                                                   "<quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
                                                   "</preferences>",
            true, true, false, 2);
        // Both element names and the value True are matched regardless of letter case.
        row("names and True in other letter case",
            "<PREFERENCES><Quit_When_Cataloger_Is_Finished>TRUE</Quit_When_Cataloger_Is_Finished>"
            "<ON_DRAG_AND_DROP_ONLY>true</ON_DRAG_AND_DROP_ONLY><Open_Most_Recent>tRuE</Open_Most_Recent>"
            "<Recent_Items><Recent_Item>%R1%</Recent_Item></Recent_Items></PREFERENCES>",
            true, true, true, 1);
        // Only True in some letter case counts: "yes", "1" and " True" with a leading space all
        // read as False.
        row("other texts are False", "<preferences><quit_when_cataloger_is_finished>yes</quit_when_cataloger_is_finished>"
                                     "<on_drag_and_drop_only> True</on_drag_and_drop_only>"
                                     "<open_most_recent>1</open_most_recent></preferences>",
            false, false, false, 0);
        // An empty element is present and reads as False, so reading goes on past it.
        row("empty switch elements are False", "<preferences><quit_when_cataloger_is_finished/>"
                                               "<on_drag_and_drop_only></on_drag_and_drop_only><open_most_recent/></preferences>",
            false, false, false, 0);
        // Only the first of two elements with the same name is used.
        row("first of two equal names counts", "<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
                                               "<quit_when_cataloger_is_finished>False</quit_when_cataloger_is_finished>"
                                               "<on_drag_and_drop_only>False</on_drag_and_drop_only>"
                                               "<open_most_recent>False</open_most_recent></preferences>",
            true, false, false, 0);
        // Reading the list stops at the first entry that does not resolve, so R2 after it is never
        // read.
        row("an entry that does not resolve ends the list",
            "<preferences><quit_when_cataloger_is_finished>False</quit_when_cataloger_is_finished>"
            "<on_drag_and_drop_only>False</on_drag_and_drop_only><open_most_recent>False</open_most_recent>"
            "<recent_items><recent_item>%R1%</recent_item><recent_item>not a record</recent_item>"
            "<recent_item>%R2%</recent_item></recent_items></preferences>",
            false, false, false, 1);
        // Every child of recent_items is taken as an entry, whatever its name.
        row("an entry of any name counts",
            "<preferences><quit_when_cataloger_is_finished>False</quit_when_cataloger_is_finished>"
            "<on_drag_and_drop_only>False</on_drag_and_drop_only><open_most_recent>False</open_most_recent>"
            "<recent_items><something>%R1%</something><recent_item>%R2%</recent_item></recent_items></preferences>",
            false, false, false, 2);
        // A root other than preferences is read like a missing file: every preset stays.
        row("another root element", "<Cataloger><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished></Cataloger>",
            false, true, true, 0);
        // A document that fails to parse, an empty file and binary bytes all leave every preset,
        // as a missing file does.
        row("not well-formed", "<preferences><quit_when_cataloger_is_finished>True</preferences>", false, true, true, 0);
        row("empty file", "", false, true, true, 0);
        row("not XML at all", "\x01\x02 binary junk", false, true, true, 0);
    }

    void readerOrder() {
        QFETCH(QString, xml);
        QFETCH(bool, quit);
        QFETCH(bool, dragAndDropOnly);
        QFETCH(bool, openMostRecent);
        QFETCH(int, recentCount);

        // Fills in the real records; the text is written to the preferences path after init
        // removed the old file.
        std::string text = Replace(Replace(xml.toStdString(), "%R1%", Record(r1_)), "%R2%", Record(r2_));
        WriteText(PreferencesPath(), text);
        // The presets the data rows are written against; quit False and the other two True tell
        // read values from untouched ones.
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = true;
        PreferencesMgr::OpenMostRecentOnStartup = true;

        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, quit);
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly, dragAndDropOnly);
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, openMostRecent);
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), recentCount);
        // The entries keep their order in the file: R1 first, then R2.
        if (recentCount >= 1) QCOMPARE(PreferencesMgr::GetRecentItems()[0]->AbsolutePath(), r1_->AbsolutePath());
        if (recentCount >= 2) QCOMPARE(PreferencesMgr::GetRecentItems()[1]->AbsolutePath(), r2_->AbsolutePath());
    }

    // A preferences file with a very deep or very wide part is read (a file that cannot be read would
    // stop every start of the program); each look-up steps over the children once.
    void deepOrWideFilesAreRead_data() {
        QTest::addColumn<QByteArray>("before"); // before the switches
        QTest::addColumn<QByteArray>("after");  // after the recent items
        QTest::addColumn<QByteArray>("inList"); // after the entries, inside recent_items
        QTest::addColumn<int>("entries");       // how many times the entries are repeated
        // Nested and Many come from the settings fixture; the row names say what each row builds.
        const QByteArray deep = QByteArray::fromStdString(Nested(100000));
        const QByteArray wide = QByteArray::fromStdString(Many(20000));
        QTest::newRow("100,000 levels after the known entries") << QByteArray() << deep << QByteArray() << 1;
        QTest::newRow("100,000 levels before the known entries") << deep << QByteArray() << QByteArray() << 1;
        QTest::newRow("100,000 levels ending the recent items") << QByteArray() << QByteArray() << deep << 1;
        QTest::newRow("20,000 elements before the switches") << wide << QByteArray() << QByteArray() << 1;
        // 10,000 repetitions of two entries give 20,000 recent items; the read keeps them all,
        // unlike the ten-item limit that AddRecentItem enforces.
        QTest::newRow("20,000 recent items") << QByteArray() << QByteArray() << QByteArray() << 10000;
    }
    void deepOrWideFilesAreRead() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, inList);
        QFETCH(int, entries);
        std::string items;
        for (int i = 0; i < entries; ++i)
            items += "<recent_item>" + Record(r1_) + "</recent_item><recent_item>" + Record(r2_) + "</recent_item>";
        // The known elements sit between the row's extra parts; every row expects the same switch
        // values.
        WriteText(PreferencesPath(), "<preferences>" + before.toStdString() +
                                         "<quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
                                         "<on_drag_and_drop_only>False</on_drag_and_drop_only>"
                                         "<open_most_recent>True</open_most_recent><recent_items>" +
                                         items + inList.toStdString() + "</recent_items>" + after.toStdString() +
                                         "</preferences>");
        // Preset True, so reading the file's False is visible.
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = true;
        // SiblingSteps is a process-wide counter; the difference is the steps this one read took.
        const uint64_t stepsBefore = fw::XmlNode::SiblingSteps();
        PreferencesMgr::ReadGlobalPreferences();
        const uint64_t steps = fw::XmlNode::SiblingSteps() - stepsBefore;
        // The bound is 20 × (20,000 + 100) = 402,000 steps, so a look-up that rescanned siblings
        // once per entry would exceed it.
        QVERIFY2(steps <= 20 * (20000 + 100), std::to_string(steps).c_str());
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, true);
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly, false);
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, true);
        const std::vector<fw::FolderItemRef>& recent = PreferencesMgr::GetRecentItems();
        // Two items for each repetition: 2 for most rows, 20,000 for the last.
        QCOMPARE(int(recent.size()), 2 * entries);
        QCOMPARE(recent.front()->AbsolutePath(), r1_->AbsolutePath());
        QCOMPARE(recent.back()->AbsolutePath(), r2_->AbsolutePath());
    }

    // The "@@@" entry does not resolve, so the read ends the list there and the third entry, R1
    // again, is lost.
    void unresolvableEntryIsDroppedAtTheNextSave() {
        WriteText(PreferencesPath(),
                  Replace("<preferences><quit_when_cataloger_is_finished>False</quit_when_cataloger_is_finished>"
                          "<on_drag_and_drop_only>False</on_drag_and_drop_only><open_most_recent>True</open_most_recent>"
                          "<recent_items><recent_item>%R1%</recent_item><recent_item>@@@</recent_item>"
                          "<recent_item>%R1%</recent_item></recent_items></preferences>",
                          "%R1%", Record(r1_)));
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 1);
        // The save writes the list from memory, so the dropped entries vanish from the file.
        PreferencesMgr::SaveGlobalPreferences();
        auto doc = fw::New<fw::XmlDocument>(ReadText(PreferencesPath()));
        const std::vector<std::string> items = {"recent_item=" + Record(r1_)};
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(doc->DocumentElement(), "recent_items")), items);
    }

    void deletedFileStaysInTheList() {
        // A record of a file that has gone still resolves (to an item that does not exist), so the Open
        // Recent menu can offer to remove it.
        fw::FolderItemRef gone = MakeFile("gone.xml");
        PreferencesMgr::AddRecentItem(gone);
        PreferencesMgr::AddRecentItem(r1_);
        PreferencesMgr::SaveGlobalPreferences();
        // Removed only after the save, so the record of an existing file is what gets stored.
        QVERIFY(QFile::remove(dir_.path() + "/gone.xml"));

        ResetModule();
        PreferencesMgr::ReadGlobalPreferences();
        // Both entries come back, the missing one first.
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 2);
        QCOMPARE(PreferencesMgr::GetRecentItems()[0]->AbsolutePath(), gone->AbsolutePath());
        QVERIFY(!PreferencesMgr::GetRecentItems()[0]->Exists());
        QVERIFY(PreferencesMgr::GetRecentItems()[1]->Exists());
    }

    // After the save the cached document still holds r1; r2 is then added in memory only.
    void readingAgainAppendsAfterTheListInMemory() {
        PreferencesMgr::AddRecentItem(r1_);
        PreferencesMgr::SaveGlobalPreferences();
        PreferencesMgr::AddRecentItem(r2_);
        // The read appends the cached document's entries after the list in memory: r1, r2, then r1
        // again.
        PreferencesMgr::ReadGlobalPreferences(); // the cached document, not the disk
        const std::vector<std::string> expected = {r1_->AbsolutePath(), r2_->AbsolutePath(), r1_->AbsolutePath()};
        QCOMPARE(Paths(PreferencesMgr::GetRecentItems()), expected);
    }

    // The element is cut off, so the text does not parse.
    void malformedFileIsTreatedAsMissing() {
        WriteText(PreferencesPath(), "<preferences><open_most_recent>True</open_most_recent");
        PreferencesMgr::OpenMostRecentOnStartup = false;
        QVERIFY(PreferencesMgr::PreferencesFileData().IsNil());
        // The read leaves the preset False.
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, false);

        // Nothing bad was cached: a good file written later is found by the next read.
        WriteText(PreferencesPath(), "<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished></preferences>");
        // This file holds only the first switch; reading stops after it, but quit is read as True.
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, true);
    }

    // An unparsable file is overwritten by a whole new document at the next save, which a fresh
    // read then accepts.
    void malformedFileIsReplacedBySave() {
        WriteText(PreferencesPath(), "not xml");
        PreferencesMgr::ReadGlobalPreferences();
        PreferencesMgr::OpenMostRecentOnStartup = true;
        PreferencesMgr::SaveGlobalPreferences();
        ResetModule();
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, true);
    }

    void fileThatCannotBeReadAsTextIsEmpty() {
        // A folder in the file's place: it exists but gives no text. An empty document is cached, so
        // nothing is read, and a save cannot replace the folder.
        QVERIFY(QDir().mkpath(PreferencesPath()));
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::ReadGlobalPreferences();
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, true);
        PreferencesMgr::SaveGlobalPreferences();
        // The save left the folder in place.
        QVERIFY(QFileInfo(PreferencesPath()).isDir());
        // Removed here because init's QFile::remove would not remove a folder.
        QVERIFY(QDir().rmdir(PreferencesPath()));
    }

    // Twelve files are made; the first ten fill the list exactly.
    void recentItemsKeepTheNewestTen() {
        std::vector<fw::FolderItemRef> files;
        for (int i = 0; i < 12; ++i) files.push_back(MakeFile(QString("limit%1.xml").arg(i)));
        for (int i = 0; i < 10; ++i) PreferencesMgr::AddRecentItem(files[i]);
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 10);
        QCOMPARE(PreferencesMgr::GetRecentItems().front()->AbsolutePath(), files[0]->AbsolutePath());

        // After files[0..9], adding files[10] drops files[0], so the front becomes files[1].
        PreferencesMgr::AddRecentItem(files[10]); // the eleventh drops the oldest
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 10);
        QCOMPARE(PreferencesMgr::GetRecentItems().front()->AbsolutePath(), files[1]->AbsolutePath());
        QCOMPARE(PreferencesMgr::GetMostRecentItem()->AbsolutePath(), files[10]->AbsolutePath());

        // The duplicate is appended and files[1] drops out: entries 8 and 9 are both files[10],
        // and the front is files[2].
        PreferencesMgr::AddRecentItem(files[10]); // no duplicate test
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 10);
        QCOMPARE(PreferencesMgr::GetRecentItems()[8]->AbsolutePath(), files[10]->AbsolutePath());
        QCOMPARE(PreferencesMgr::GetRecentItems()[9]->AbsolutePath(), files[10]->AbsolutePath());
        QCOMPARE(PreferencesMgr::GetRecentItems().front()->AbsolutePath(), files[2]->AbsolutePath());
    }

    // A new item with r1's path removes both r1 entries: r1, r2, r1, r3 becomes r2, r3.
    void removeTakesEveryEntryOfThePath() {
        PreferencesMgr::AddRecentItem(r1_);
        PreferencesMgr::AddRecentItem(r2_);
        PreferencesMgr::AddRecentItem(r1_);
        PreferencesMgr::AddRecentItem(r3_);
        PreferencesMgr::RemoveRecentItem(fw::FolderItem::FromPath(r1_->AbsolutePath()));
        const std::vector<std::string> expected = {r2_->AbsolutePath(), r3_->AbsolutePath()};
        QCOMPARE(Paths(PreferencesMgr::GetRecentItems()), expected);
    }

    // File names are case-sensitive: "Job.xml" and "job.xml" are two files, and removing one keeps the other.
    void removeComparesPathsByteForByte() {
        const auto upper = MakeFile("Job.xml");
        const auto lower = MakeFile("job.xml");
        PreferencesMgr::AddRecentItem(upper);
        PreferencesMgr::AddRecentItem(lower);
        PreferencesMgr::AddRecentItem(upper);
        // JOB.xml differs from both files by case only, so nothing is removed and three entries
        // remain.
        PreferencesMgr::RemoveRecentItem(fw::FolderItem::FromPath((dir_.path() + "/JOB.xml").toStdString()));
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(3));
        // Both Job.xml entries go; only job.xml is left.
        PreferencesMgr::RemoveRecentItem(upper);
        QCOMPARE(Paths(PreferencesMgr::GetRecentItems()), std::vector<std::string>{lower->AbsolutePath()});
    }

    // A preferences file that is no regular file is read as missing, at once, and never replaced.
    void preferencesFileThatIsNoRegularFileIsMissing_data() {
        QTest::addColumn<QString>("kind");
        // Four kinds of entry at the preferences path, none of them a regular file.
        for (const char* kind : {"FIFO", "socket", "folder", "link to /dev/zero"}) QTest::newRow(kind) << QString(kind);
    }
    void preferencesFileThatIsNoRegularFileIsMissing() {
        QFETCH(QString, kind);
        const std::string path = PreferencesPath().toStdString();
        // The default fits the link row: lstat reports the link itself, not /dev/zero.
        mode_t type = S_IFLNK;
        if (kind == "FIFO") {
            QCOMPARE(mkfifo(path.c_str(), 0644), 0);
            type = S_IFIFO;
        } else if (kind == "socket") {
            // Binding a Unix socket creates its file at the path; the path plus its terminating
            // zero must fit in sun_path.
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            QVERIFY(fd >= 0 && path.size() < sizeof addr.sun_path);
            // Copies the terminating zero as well.
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
            QCOMPARE(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            type = S_IFSOCK;
        } else if (kind == "folder") {
            QCOMPARE(mkdir(path.c_str(), 0755), 0);
            type = S_IFDIR;
        } else {
            QCOMPARE(symlink("/dev/zero", path.c_str()), 0);
        }
        // Values in memory that the read must leave alone, as a missing file would.
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::AddRecentItem(r1_);
        {
            // Fired reports whether the read or the save waited on the path, as opening a FIFO
            // with no other end would.
            quarlin_test::FifoWatchdog watchdog({path});
            PreferencesMgr::ReadGlobalPreferences();
            PreferencesMgr::SaveGlobalPreferences();
            QVERIFY2(!watchdog.Fired(), "the preferences file was waited on");
        }
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, true);
        QCOMPARE(Paths(PreferencesMgr::GetRecentItems()), std::vector<std::string>{r1_->AbsolutePath()});
        // The same kind of entry is still at the path, so the save never replaced it, and
        // /dev/zero is still a character device.
        struct stat st {};
        QCOMPARE(lstat(path.c_str(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, type);
        QVERIFY(lstat("/dev/zero", &st) == 0 && S_ISCHR(st.st_mode));
        // Each kind is removed here, since init's removal would not handle a folder.
        if (kind == "folder") QVERIFY(QDir().rmdir(PreferencesPath()));
        else QVERIFY(QFile::remove(PreferencesPath()));
    }

    // A preferences file kept as a link (dotfiles in a repository) stays a link; the save replaces its
    // target, and a dangling link's target is created.
    void saveThroughALinkKeepsTheLink() {
        QVERIFY(QDir().mkpath(dir_.path() + "/dotfiles"));
        const QString target = dir_.path() + "/dotfiles/quarlin-preferences";
        // The target does not exist yet; the first save must create it through the link.
        QVERIFY(QFile::link(target, PreferencesPath())); // dangling at first
        PreferencesMgr::OpenMostRecentOnStartup = true;
        PreferencesMgr::SaveGlobalPreferences();
        QVERIFY(QFileInfo(PreferencesPath()).isSymLink());
        QVERIFY(ReadText(target).find("<open_most_recent>True</open_most_recent>") != std::string::npos);
        PreferencesMgr::OpenMostRecentOnStartup = false;
        PreferencesMgr::SaveGlobalPreferences();
        QVERIFY(QFileInfo(PreferencesPath()).isSymLink());
        // The second save leaves the link pointing at the same target.
        QCOMPARE(QFile::symLinkTarget(PreferencesPath()), target);
        QVERIFY(ReadText(target).find("<open_most_recent>False</open_most_recent>") != std::string::npos);
        // No file matching *.tmp-* is left in either the config folder or the target's folder
        // after the two saves.
        QCOMPARE(QDir(ConfigDir()).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(dir_.path() + "/dotfiles").entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden), QStringList());
        // Removes only the link; the target stays in dir_.
        QVERIFY(QFile::remove(PreferencesPath()));
    }

    void clearThenSaveWritesAnEmptyList() {
        PreferencesMgr::AddRecentItem(r1_);
        // A reference taken before the clear.
        auto& list = PreferencesMgr::GetRecentItems();
        PreferencesMgr::ClearRecentItems();
        // Clearing empties the same vector, so a reference held elsewhere sees the empty list.
        QVERIFY(&list == &PreferencesMgr::GetRecentItems()); // the same list object
        QVERIFY(list.empty());
        // With the list empty there is no most recent item.
        QVERIFY(PreferencesMgr::GetMostRecentItem().IsNil());
        PreferencesMgr::SaveGlobalPreferences();
        auto doc = fw::New<fw::XmlDocument>(ReadText(PreferencesPath()));
        QCOMPARE(XMLMgr::GetFirstTagByName(doc->DocumentElement(), "recent_items")->ChildCount(), 0);
    }

    void writeToFileFailsQuietly() {
        // None of the parent folders exist; the write returns false and creates none of them.
        const QString missing = dir_.path() + "/no/such/folder/file";
        QVERIFY(!PreferencesMgr::WriteToFile(fw::FolderItem::FromPath(missing.toStdString()), "text"));
        QVERIFY(!QFile::exists(missing));
        // A folder in the way is never replaced.
        QVERIFY(QDir().mkpath(dir_.path() + "/afolder"));
        // A folder at the target path makes the write fail and stays a folder.
        QVERIFY(!PreferencesMgr::WriteToFile(fw::FolderItem::FromPath((dir_.path() + "/afolder").toStdString()), "text"));
        QVERIFY(QFileInfo(dir_.path() + "/afolder").isDir());
        // A good write replaces the whole content, adding nothing.
        const QString good = dir_.path() + "/written.txt";
        WriteText(good, "old content that is longer");
        // The new text is shorter than the old, and the file ends up exactly this text, with
        // nothing added.
        QVERIFY(PreferencesMgr::WriteToFile(fw::FolderItem::FromPath(good.toStdString()), "new\tTEXT"));
        QCOMPARE(ReadText(good), std::string("new\tTEXT"));
    }
};

// A GUI test main that runs the class under App as its application object.
QUARLIN_GUI_TEST_MAIN(TestPreferences, App)
#include "test_preferences.moc"
