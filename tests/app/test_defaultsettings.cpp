// The default-settings file: written from the front cataloger window's settings (as well-formed XML,
// also through a symbolic link), applied to the front window's own settings object and controls, and a
// file that is missing, not a settings document, or no regular file at all.

#include "support/FifoWatchdog.h"
#include "support/GuiTestMain.h"
#include "support/StrictXml.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/PreferencesMgr.h"
#include "platform/gui/CheckBox.h"
#include "support/SettingsFixture.h"

using namespace settings_test;

// Each slot is a Qt test; the fixture's init and cleanup run around every one, so no window or
// file carries over from one slot to the next.
class TestDefaultSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Holds the windows the tests create, so cleanup can close all of them and then check that no
    // current-window settings managers are left.
    TestWindows windows_;

    // The tests rely on the newest shown window being PreferencesMgr::CurrentWindow(), which is
    // the window that saving and restoring act on.
    fw::Ref<WindowMain> Window() {
        const auto w = windows_.Make();
        w->Show();
        return w;
    }
    // Builds a path inside the temporary directory, which is removed when the test object is
    // destroyed.
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

private slots:
    // The start and save folders must exist on disk, because the settings store them as folder
    // items built from real paths.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir().mkpath(Path("start")));
        QVERIFY(QDir().mkpath(Path("save")));
    }
    // Each test starts with no defaults file, no preferences file and no recent items; the empty
    // recent list is checked after a save.
    void init() {
        QFile::remove(DefaultsPath());
        QFile::remove(PreferencesPath());
        PreferencesMgr::ClearRecentItems();
    }
    // Once every window is closed, the static current-window managers must be nil and no
    // OpeningScope may still be active.
    void cleanup() {
        windows_.CloseAll();
        QVERIFY(PreferencesMgr::CurrentWindowCatalogerSettingsFileMgr.IsNil());
        QVERIFY(PreferencesMgr::CurrentWindowCatalogerSettingsMgr.IsNil());
        QCOMPARE(TheApp().Opening, false);
    }

    // With no window at the front there are no cataloger settings to write, so only the
    // preferences file appears.
    void withoutCatalogerWindowOnlyThePreferencesAreSaved() {
        QVERIFY(PreferencesMgr::CurrentWindow().IsNil());
        PreferencesMgr::Save();
        QVERIFY(!QFile::exists(DefaultsPath()));
        QVERIFY(QFile::exists(PreferencesPath()));
        PreferencesMgr::Read(); // nothing to apply, nothing raised
    }

    void saveWritesTheFrontWindowsSettings() {
        auto w = Window();
        QVERIFY(PreferencesMgr::CurrentWindow() == w);
        auto s = w->CatalogerSettingsMgr();
        s->FO_StartLocation = Item(Path("start"));
        s->FO_SaveLocation = Item(Path("save"));
        s->FO_SaveLocationName = "Cat.txt";
        s->LevelEnd = 9;
        s->FO_01_Delimiter = "\t";
        // The mark is cleared after the fields are set, so the modified state checked below can
        // only come from SaveDefaultSettings.
        w->setWindowNeedsSaving(false);
        const std::string title = w->Title();

        PreferencesMgr::SaveDefaultSettings();
        QVERIFY(QFile::exists(DefaultsPath()));
        const std::string text = ReadText(DefaultsPath());
        auto doc = fw::New<fw::XmlDocument>(text);
        fw::XmlNodeRef root = doc->DocumentElement();
        QCOMPARE(root->Name(), std::string("Cataloger"));
        // The FolderOptions children are compared in this order, one "name=content" entry per
        // child, with folder items in XMLMgr's string form.
        const std::vector<std::string> folders = {
            "StartLocation=" + XMLMgr::ConvertFolderItemToString(s->FO_StartLocation),
            "SaveLocation=" + XMLMgr::ConvertFolderItemToString(s->FO_SaveLocation), "SaveLocationName=Cat.txt",
            "SaveCatalogInStartFolder=False"};
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "FolderOptions")), folders);
        QCOMPARE(XMLMgr::GetTagContent(XMLMgr::GetFirstTagByName(XMLMgr::GetFirstTagByName(root, "CatalogerOptions"), "LevelEnd")),
                 std::string("9"));

        // The window is marked modified, keeps its title and has no settings file; the defaults file is
        // not a recent item.
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(w->Title(), title);
        QVERIFY(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QVERIFY(PreferencesMgr::GetRecentItems().empty());
    }

    void restoreIntoAnotherWindowGivesItTheSettings() {
        auto first = Window();
        auto s = first->CatalogerSettingsMgr();
        // Filling the source window with sentinel values makes any field that does not travel
        // through the file show up in the dump comparison.
        SetSentinel(*s, Item(Path("start")), Item(Path("save")), Item(Path("save")));
        s->CO_DP_Owner = true;
        PreferencesMgr::SaveDefaultSettings();

        auto second = Window();
        QVERIFY(PreferencesMgr::CurrentWindow() == second);
        second->setTitle("Second");
        second->setWindowNeedsSaving(false);
        // Second's own value for this field is expected to survive the restore, because it is one
        // of the kept fields listed below.
        second->CatalogerSettingsMgr()->CO_DP_NilValue = "mine";
        const Dump before = DumpSettings(*second->CatalogerSettingsMgr());

        PreferencesMgr::ReadDefaultSettings();
        Dump expected = DumpSettings(*s);
        // These five fields keep the second window's values, and every other field must equal the
        // first window's, which were written to the file.
        for (const char* kept : {"CO_DP_Label", "CO_DP_NilValue", "FO_StatusLogLocation", "itemCount", "DragAndDropStart"})
            expected[kept] = before.at(kept);
        QCOMPARE_DUMPS(DumpSettings(*second->CatalogerSettingsMgr()), expected);
        // The check box must show the restored value, which means the restore refreshed the
        // controls as well as the settings object.
        QCOMPARE(second->CO_DP_OwnerCheck()->Value(), true); // the controls show them
        // Title, settings file and modified mark stay.
        QCOMPARE(second->Title(), std::string("Second"));
        QVERIFY(!second->WindowNeedsSaving());
        QVERIFY(second->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QVERIFY(second->CatalogerSettingsFileMgr()->CatalogerSettingsFileData.IsNil());
        // The first window was not touched.
        QCOMPARE_DUMPS(DumpSettings(*first->CatalogerSettingsMgr()), DumpSettings(*s));
    }

    // A window that was already modified before the restore stays modified after it.
    void restoreKeepsAModifiedMark() {
        auto first = Window();
        first->CatalogerSettingsMgr()->LevelEnd = 33;
        PreferencesMgr::SaveDefaultSettings();

        auto second = Window();
        second->setWindowNeedsSaving(true);
        second->CatalogerSettingsMgr()->LevelEnd = 1;
        PreferencesMgr::ReadDefaultSettings();
        QCOMPARE(second->CatalogerSettingsMgr()->LevelEnd, 33);
        QVERIFY(second->WindowNeedsSaving());
        QVERIFY(second->Modified());
    }

    void restoreWithoutUsableFileLeavesTheWindow_data() {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file; "<folder>": a folder in its place
        QTest::newRow("no file") << QByteArray("<none>");
        QTest::newRow("a folder") << QByteArray("<folder>");
        QTest::newRow("not well-formed") << QByteArray("<Cataloger><FileOptions><Beep>True</Beep></Cataloger>");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("another root") << QByteArray("<preferences><FileOptions><Beep>True</Beep></FileOptions></preferences>");
        QTest::newRow("a FIFO") << QByteArray("<fifo>");
        QTest::newRow("a link to /dev/zero") << QByteArray("<zero>");
    }
    void restoreWithoutUsableFileLeavesTheWindow() {
        QFETCH(QByteArray, content);
        if (content == "<folder>")
            QVERIFY(QDir().mkpath(DefaultsPath()));
        else if (content == "<fifo>")
            QCOMPARE(mkfifo(DefaultsPath().toStdString().c_str(), 0644), 0);
        else if (content == "<zero>")
            QVERIFY(QFile::link("/dev/zero", DefaultsPath()));
        else if (content != "<none>")
            WriteText(DefaultsPath(), content.toStdString());

        auto w = Window();
        {
            // Inside the opening scope the box is set without changing the settings, so box and
            // settings disagree; a control refresh during the restore would reset the box and fail
            // the check below.
            App::OpeningScope opening; // the box differs from the settings: a refresh would show
            w->CO_DP_OwnerCheck()->setValue(true);
        }
        w->setWindowNeedsSaving(false);
        const Dump before = DumpSettings(*w->CatalogerSettingsMgr());
        {
            // The watchdog watches the defaults path, and Fired() reports that the restore waited
            // on it, as it would when a FIFO with no writer is opened for reading.
            quarlin_test::FifoWatchdog watchdog({DefaultsPath().toStdString()});
            PreferencesMgr::ReadDefaultSettings();
            QVERIFY2(!watchdog.Fired(), "the default-settings file was waited on");
        }
        QCOMPARE_DUMPS(DumpSettings(*w->CatalogerSettingsMgr()), before);
        QCOMPARE(w->CO_DP_OwnerCheck()->Value(), true);
        QVERIFY(!w->WindowNeedsSaving());
        // init removes entries with QFile::remove, which does not delete a directory, so each row
        // removes its own special entry here.
        if (content == "<folder>") QVERIFY(QDir().rmdir(DefaultsPath()));
        if (content == "<fifo>" || content == "<zero>") QVERIFY(QFile::remove(DefaultsPath()));
    }

    // Saved from a window whose start folder's name is not UTF-8 (saving the catalog in it), the file is
    // well-formed XML that a strict parser reads, and restoring it gives the same names back.
    void defaultsWithAnyNameAreWellFormedAndReadBack() {
        const std::string folderPath = dir_.path().toStdString() + "/caf\xE9";
        QCOMPARE(mkdir(folderPath.c_str(), 0755), 0);
        auto w = Window();
        auto s = w->CatalogerSettingsMgr();
        const fw::FolderItemRef start = fw::FolderItem::FromPath(folderPath);
        s->FO_StartLocation = start;
        s->FO_SaveCatalogInStartFolder = true;
        s->FO_SaveLocation = start;
        // The file name is taken from the settings after the start folder has been set, so it may
        // carry that folder's name into the XML.
        s->FO_SaveLocationName = s->CreateCatalogFileName();
        PreferencesMgr::SaveDefaultSettings();
        // An empty error string means the strict parser accepted the file.
        QCOMPARE(quarlin_test::StrictXmlError(ReadText(DefaultsPath())), QString());

        auto other = Window();
        PreferencesMgr::ReadDefaultSettings();
        QCOMPARE(other->CatalogerSettingsMgr()->FO_SaveLocationName, s->FO_SaveLocationName);
        QCOMPARE(F(other->CatalogerSettingsMgr()->FO_StartLocation), F(start));
        // The folder is deleted here because its name is outside the temporary directory's usual
        // cleanup path only by encoding, and later tests should not see it.
        QVERIFY(fw::FolderItem::FromPath(folderPath)->Delete());
    }

    // The default-settings file kept as a link stays a link; its target gets the settings.
    void defaultsThroughALinkKeepTheLink() {
        QVERIFY(QDir().mkpath(Path("dotfiles")));
        // The link points at a file that does not exist yet, so the first save has to create the
        // target through the link.
        QVERIFY(QFile::link(Path("dotfiles/defaults.xml"), DefaultsPath())); // dangling at first
        auto w = Window();
        w->CatalogerSettingsMgr()->LevelStart = 4;
        PreferencesMgr::SaveDefaultSettings();
        w->CatalogerSettingsMgr()->LevelStart = 5;
        // Saving twice checks that rewriting an existing target keeps the link, and that the
        // target ends up with the later value, 5.
        PreferencesMgr::SaveDefaultSettings();
        QVERIFY(QFileInfo(DefaultsPath()).isSymLink());
        QVERIFY(ReadText(Path("dotfiles/defaults.xml")).find("<LevelStart>5</LevelStart>") != std::string::npos);
        // Exactly one file in the target folder shows that no temporary or backup file was left
        // beside it.
        QCOMPARE(QDir(Path("dotfiles")).entryList(QDir::Files | QDir::Hidden), QStringList{"defaults.xml"});
        QVERIFY(QFile::remove(DefaultsPath()));
    }

    // Save writes both the defaults file and the preferences file, and Read restores both of them
    // into the front window and the static preferences.
    void saveThenReadRunsBothHalves() {
        auto w = Window();
        PreferencesMgr::OpenMostRecentOnStartup = true;
        w->CatalogerSettingsMgr()->LevelStart = 3;
        PreferencesMgr::Save();
        QVERIFY(QFile::exists(DefaultsPath()));
        QVERIFY(ReadText(PreferencesPath()).find("<open_most_recent>True</open_most_recent>") != std::string::npos);

        w->CatalogerSettingsMgr()->LevelStart = 8;
        PreferencesMgr::OpenMostRecentOnStartup = false;
        PreferencesMgr::Read();
        QCOMPARE(w->CatalogerSettingsMgr()->LevelStart, 3);
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, true);
        // The static value is reset so that later tests are not affected by it.
        PreferencesMgr::OpenMostRecentOnStartup = false;
    }
};

// Builds the test's main function, which runs TestDefaultSettings with App as the application
// class.
QUARLIN_GUI_TEST_MAIN(TestDefaultSettings, App)
#include "test_defaultsettings.moc"
