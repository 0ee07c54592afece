// Saving a cataloger's settings file: Save (asking for a file the first time), Save As (also cancelled),
// a file that cannot be written, the recent items, and Revert to the document last saved or loaded.

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SettingsFixture.h"
#include "app/PreferencesMgr.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"

using namespace settings_test;
using Hook = fw::DialogTestHook;

// Windows come from Window so that cleanup closes each of them. The dialog hook records every file
// dialog and answers with a queued path or a cancel. Hook and recent items are reset before each
// test, so counts cover only that test's saves.
class TestSettingsFileSave : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // These hold the test's windows until cleanup closes and drops them.
    std::vector<fw::Ref<WindowMain>> windows_;

    fw::Ref<WindowMain> Window() {
        windows_.push_back(NewCatalogerWindow());
        return windows_.back();
    }
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }
    // An empty recent list gives the text nil, so a failed comparison prints a readable value
    // instead of touching a nil item.
    static std::string LastRecentPath() {
        auto item = PreferencesMgr::GetMostRecentItem();
        return item ? item->AbsolutePath() : "nil";
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    // Resetting here is why Hook::Count and GetRecentItems().size() can be compared with small
    // exact numbers in each test.
    void init() {
        Hook::Install();
        PreferencesMgr::ClearRecentItems();
    }
    // Closing and releasing this test's windows means the next test starts with none of them.
    void cleanup() {
        Hook::Uninstall();
        for (auto& w : windows_) CloseQuietly(w);
        windows_.clear();
    }

    // With no file bound, SaveFile asks for one with title plus .xml proposed and no type filter.
    // It writes the document it builds, takes the file's name as title, clears needs-saving and
    // Modified, and adds the file as the only recent item.
    void firstSaveAsksForAFileNamedAfterTheTitle() {
        auto w = Window();
        w->setTitle("Job");
        w->setWindowNeedsSaving(true);
        auto mgr = w->CatalogerSettingsFileMgr();
        Hook::AnswerPath(Path("Job.xml").toStdString());
        QVERIFY(mgr->SaveFile());

        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 1);
        QCOMPARE(Hook::Record().back().proposedName, std::string("Job.xml"));
        QCOMPARE(Hook::Record().back().fileTypes, std::string(""));
        QCOMPARE(mgr->CatalogerSettingsFile->AbsolutePath(), Path("Job.xml").toStdString());
        // The file holds exactly the document kept in CatalogerSettingsFileData, so that document
        // is what a later Revert applies.
        QCOMPARE(ReadText(Path("Job.xml")), mgr->CatalogerSettingsFileData->ToString());
        QCOMPARE(w->Title(), std::string("Job.xml"));
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(!w->Modified());
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 1);
        QCOMPARE(LastRecentPath(), Path("Job.xml").toStdString());
    }

    // .xml is appended even when the title already ends in it.
    void titleEndingInXmlIsProposedWithAnotherXml() {
        auto w = Window();
        w->setTitle("Job.xml");
        Hook::AnswerCancel();
        QVERIFY(!w->CatalogerSettingsFileMgr()->SaveFile());
        QCOMPARE(Hook::Record().back().proposedName, std::string("Job.xml.xml"));
    }

    // A cancel with no file bound leaves both the file and the document nil, so no half-made state
    // survives.
    void cancelledSaveChangesNothing() {
        auto w = Window();
        w->setTitle("Kept");
        w->setWindowNeedsSaving(true);
        auto mgr = w->CatalogerSettingsFileMgr();
        Hook::AnswerCancel();
        QVERIFY(!mgr->SaveFile());
        QVERIFY(mgr->CatalogerSettingsFile.IsNil());
        QVERIFY(mgr->CatalogerSettingsFileData.IsNil());
        QCOMPARE(w->Title(), std::string("Kept"));
        QVERIFY(w->WindowNeedsSaving());
        QVERIFY(PreferencesMgr::GetRecentItems().empty());
        // The next save asks again.
        Hook::AnswerCancel();
        QVERIFY(!mgr->SaveFile());
        // Both saves asked, because the cancelled first one bound nothing.
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 2);
    }

    // A bound file is written without any dialog. The old, longer text is replaced whole: the file
    // equals the document exactly, not just as a prefix.
    void saveWithAFileOverwritesWithoutAsking() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        WriteText(Path("bound.xml"), "an older and much longer text that must go entirely");
        mgr->CatalogerSettingsFile = Item(Path("bound.xml"));
        w->CatalogerSettingsMgr()->LevelEnd = 12;
        QVERIFY(mgr->SaveFile());
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 0);
        QCOMPARE(ReadText(Path("bound.xml")), mgr->CatalogerSettingsFileData->ToString());
        auto doc = fw::New<fw::XmlDocument>(ReadText(Path("bound.xml")));
        // LevelEnd sits under CatalogerOptions, which shows that the setting changed just before
        // SaveFile is the one written.
        auto levelEnd = XMLMgr::GetFirstTagByName(XMLMgr::GetFirstTagByName(doc->DocumentElement(), "CatalogerOptions"), "LevelEnd");
        QCOMPARE(XMLMgr::GetTagContent(levelEnd), std::string("12"));
        // Saving twice adds the file twice: the recent items keep no duplicate test.
        QVERIFY(mgr->SaveFile());
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 2);
    }

    // The title shows the invalid byte as U+FFFD, whose UTF-8 form is EF BF BD, while the file on
    // disk keeps the raw byte in its name.
    void titleIsTheFilesDisplayedName() {
        auto w = Window();
        const std::string raw = dir_.path().toStdString() + "/caf\xE9.xml";  // not valid UTF-8
        Hook::AnswerPath(raw);
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());
        QCOMPARE(w->Title(), std::string("caf\xEF\xBF\xBD.xml"));
        QVERIFY(fw::FolderItem::FromPath(raw)->Exists());
        QVERIFY(fw::FolderItem::FromPath(raw)->Delete());  // a name the temporary folder's clean-up cannot spell
    }

    // Save As always asks, writes the new file, rebinds the window to it, and leaves the old
    // file's bytes alone. The recent list grows oldest first.
    void saveAsWritesToTheNewFile() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("first.xml"));
        QVERIFY(mgr->SaveFile());
        const std::string firstText = ReadText(Path("first.xml"));

        w->CatalogerSettingsMgr()->FO_01_Beep = true;
        w->setWindowNeedsSaving(true);
        Hook::AnswerPath(Path("second.xml").toStdString());
        QVERIFY(mgr->SaveFileAs());
        // The proposal comes from the current title, which the first save set to first.xml, so
        // another .xml is added.
        QCOMPARE(Hook::Record().back().proposedName, std::string("first.xml.xml"));
        QCOMPARE(mgr->CatalogerSettingsFile->AbsolutePath(), Path("second.xml").toStdString());
        QCOMPARE(ReadText(Path("second.xml")), mgr->CatalogerSettingsFileData->ToString());
        QCOMPARE(ReadText(Path("first.xml")), firstText);  // the old file is left alone
        QCOMPARE(w->Title(), std::string("second.xml"));
        QVERIFY(!w->WindowNeedsSaving());
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 2);
        // The first save's file stays at index 0, and the newest file comes last.
        QCOMPARE(PreferencesMgr::GetRecentItems()[0]->AbsolutePath(), Path("first.xml").toStdString());
        QCOMPARE(LastRecentPath(), Path("second.xml").toStdString());
    }

    // A cancelled Save As keeps the bound file, the same document object, the title, the
    // needs-saving flag, the text on disk and the recent count.
    void cancelledSaveAsKeepsTheWindowsFile() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("keep.xml"));
        w->CatalogerSettingsMgr()->LevelEnd = 100;
        QVERIFY(mgr->SaveFile());
        const std::string savedText = ReadText(Path("keep.xml"));
        fw::Ref<fw::XmlDocument> savedDoc = mgr->CatalogerSettingsFileData;

        w->CatalogerSettingsMgr()->LevelEnd = 5;
        w->setWindowNeedsSaving(true);
        Hook::AnswerCancel();
        QVERIFY(!mgr->SaveFileAs());
        QCOMPARE(mgr->CatalogerSettingsFile->AbsolutePath(), Path("keep.xml").toStdString());
        // == compares references: the window keeps the very document object from the save, not a
        // rebuilt one.
        QVERIFY(mgr->CatalogerSettingsFileData == savedDoc);
        QCOMPARE(w->Title(), std::string("keep.xml"));
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(ReadText(Path("keep.xml")), savedText);
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 1);

        // Still bound: Revert works and the next Save writes the same file without asking.
        mgr->Revert();
        // Revert applies the saved document's 100, not the 5 set after the save.
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 100);
        w->CatalogerSettingsMgr()->LevelEnd = 6;
        QVERIFY(mgr->SaveFile());
        // There is still one dialog over the whole test: only the cancelled Save As asked.
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 1);
        QVERIFY(ReadText(Path("keep.xml")).find("<LevelEnd>6</LevelEnd>") != std::string::npos);
    }

    // A file inside a missing folder makes SaveFile throw NilObjectException. The new document
    // already exists by then, but the title, the flag and the recent items are unchanged.
    void fileThatCannotBeWrittenRaisesAndKeepsTheWindowAsItWas() {
        auto w = Window();
        w->setTitle("Before");
        w->setWindowNeedsSaving(true);
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("no/such/folder/x.xml"));
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, mgr->SaveFile());
        QCOMPARE(w->Title(), std::string("Before"));
        QVERIFY(w->WindowNeedsSaving());
        QVERIFY(PreferencesMgr::GetRecentItems().empty());
        QVERIFY(!mgr->CatalogerSettingsFileData.IsNil());  // the new document was made

        // A folder in the file's place is never replaced or deleted.
        QVERIFY(QDir().mkpath(Path("folder.xml")));
        // A folder at the target path makes SaveFile throw the same exception.
        mgr->CatalogerSettingsFile = Item(Path("folder.xml"));
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, mgr->SaveFile());
        QVERIFY(QFileInfo(Path("folder.xml")).isDir());
    }

    // Revert applies the document held in memory since the last save, not the file's current
    // content. The 200 on disk is ignored, 100 comes back, the check box follows, both flags
    // clear, Opening ends false and the title stays the file's name.
    void revertAppliesTheDocumentInMemory() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("revert.xml"));
        w->CatalogerSettingsMgr()->LevelEnd = 100;
        w->CatalogerSettingsMgr()->CO_DP_Owner = true;
        QVERIFY(mgr->SaveFile());

        // Changed in the window, and changed on disk by someone else.
        w->CatalogerSettingsMgr()->LevelEnd = 5;
        w->CatalogerSettingsMgr()->CO_DP_Owner = false;
        w->setWindowNeedsSaving(true);
        // Another writer's text with a different value, so re-reading the file would show up as
        // 200.
        WriteText(Path("revert.xml"), "<Cataloger><CatalogerOptions><LevelEnd>200</LevelEnd></CatalogerOptions></Cataloger>");

        mgr->Revert();
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 100);
        QCOMPARE(w->CatalogerSettingsMgr()->CO_DP_Owner, true);
        QCOMPARE(w->CO_DP_OwnerCheck()->Value(), true);  // the controls follow
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(!w->Modified());
        QCOMPARE(TheApp().Opening, false);
        QCOMPARE(w->Title(), std::string("revert.xml"));
    }

    // Revert acts only when both a file and a document are held; either one alone leaves the
    // setting and the flag as they were.
    void revertNeedsBothFileAndDocument() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        w->CatalogerSettingsMgr()->LevelEnd = 5;
        w->setWindowNeedsSaving(true);

        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<Cataloger><CatalogerOptions/></Cataloger>");
        mgr->Revert();  // no file
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 5);
        QVERIFY(w->WindowNeedsSaving());

        mgr->CatalogerSettingsFileData = nullptr;
        mgr->CatalogerSettingsFile = Item(Path("x.xml"));
        mgr->Revert();  // no document
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 5);
        QVERIFY(w->WindowNeedsSaving());
    }

    void revertPutsOpeningBackWhenApplyingFails() {
        struct FailingManager : CatalogerSettingsFileMgrObj {
            using CatalogerSettingsFileMgrObj::CatalogerSettingsFileMgrObj;
            // Revert applies its document through ReadFile; this override checks that Opening is
            // set during the call and then fails.
            void ReadFile() override {
                QVERIFY(TheApp().Opening);  // held while the document is applied
                throw fw::NilObjectException("applying failed");
            }
        };
        auto w = Window();
        // Made on the stack for the window, apart from the manager the window itself holds.
        FailingManager mgr(w);
        mgr.CatalogerSettingsFile = Item(Path("fail.xml"));
        mgr.CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<Cataloger/>");
        w->setWindowNeedsSaving(true);
        QCOMPARE(TheApp().Opening, false);
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, mgr.Revert());
        // Opening is put back to false even though ReadFile threw, and needs-saving below shows
        // the revert never completed.
        QCOMPARE(TheApp().Opening, false);
        QVERIFY(w->WindowNeedsSaving());  // not reverted
    }

    // A document whose root is preferences, not Cataloger, is reverted without error but changes
    // no setting, and leaves Opening false.
    void revertOfAForeignDocumentChangesNoSetting() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        w->CatalogerSettingsMgr()->LevelEnd = 5;
        w->setWindowNeedsSaving(true);
        mgr->CatalogerSettingsFile = Item(Path("foreign.xml"));
        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<preferences><LevelEnd>1</LevelEnd></preferences>");
        mgr->Revert();
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 5);
        QCOMPARE(TheApp().Opening, false);
    }
};

// App is named as the application class the tests run under; TheApp().Opening is read from it.
QUARLIN_TEST_MAIN_IMPL(TestSettingsFileSave, App)
#include "test_settingsfile_save.moc"
