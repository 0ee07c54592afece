// Saving a cataloger's settings file: Save (asking for a file the first time), Save As (also cancelled),
// a file that cannot be written (told in the window's sheet, the window kept open, bound and modified,
// the program going on), writing through symbolic links, well-formed XML whatever the names, the recent
// items, and Revert to the document last saved or loaded.

#include "support/GuiTestMain.h"
#include "support/StrictXml.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "app/PreferencesMgr.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/TextOutputStream.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"
#include "support/SettingsFixture.h"

using namespace settings_test;
using Hook = fw::DialogTestHook;

namespace {

// True when a new file can be made in folder (root can write into a folder without write permission).
bool CanCreateIn(const QString& folder) {
    const std::string probe = (folder + "/.probe").toStdString();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Sets or clears the immutable attribute of a folder (chattr +i): no entry can then be made in it, not
// even by root. False where the file system or the process's privileges do not allow it.
bool SetImmutable(const QString& folder, bool on) {
    const int fd = ::open(folder.toStdString().c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

QStringList TempFiles(const QString& folder) {
    return QDir(folder).entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// Error reports written so far (the program writes one when an exception reaches the event loop).
QStringList ErrorReports() {
    const QString folder = QString::fromStdString(fw::SpecialFolder::ApplicationState()->ShellPath()) + "/quarlin";
    return QDir(folder).entryList({"*Error Report*"}, QDir::Files);
}

} // namespace

class TestSettingsFileSave : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    TestWindows windows_;

    fw::Ref<WindowMain> Window() { return windows_.Make(); }
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }
    static std::string LastRecentPath() {
        auto item = PreferencesMgr::GetMostRecentItem();
        return item ? item->AbsolutePath() : "nil";
    }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }
    void init() {
        Hook::Install();
        PreferencesMgr::ClearRecentItems();
    }
    void cleanup() {
        Hook::Uninstall();
        windows_.CloseAll();
    }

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
        QCOMPARE(ReadText(Path("Job.xml")), mgr->CatalogerSettingsFileData->ToString());
        QCOMPARE(w->Title(), std::string("Job.xml"));
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(!w->Modified());
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 1);
        QCOMPARE(LastRecentPath(), Path("Job.xml").toStdString());
    }

    void titleEndingInXmlIsProposedWithAnotherXml() {
        auto w = Window();
        w->setTitle("Job.xml");
        Hook::AnswerCancel();
        QVERIFY(!w->CatalogerSettingsFileMgr()->SaveFile());
        QCOMPARE(Hook::Record().back().proposedName, std::string("Job.xml.xml"));
    }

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
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 2);
    }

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
        auto levelEnd = XMLMgr::GetFirstTagByName(XMLMgr::GetFirstTagByName(doc->DocumentElement(), "CatalogerOptions"), "LevelEnd");
        QCOMPARE(XMLMgr::GetTagContent(levelEnd), std::string("12"));
        // Saving twice adds the file twice: the recent items keep no duplicate test.
        QVERIFY(mgr->SaveFile());
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 2);
    }

    // The file reaches the disk before it takes its name, so that a crash leaves the older file or the
    // whole new one.
    void savedFileIsSyncedBeforeItIsRenamed() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        WriteText(Path("synced.xml"), "an older text");
        mgr->CatalogerSettingsFile = Item(Path("synced.xml"));
        fw::TextOutputStream::RecordPlacementForTesting(true);
        const bool saved = mgr->SaveFile();
        const std::vector<std::string> steps = fw::TextOutputStream::PlacementRecordForTesting();
        fw::TextOutputStream::RecordPlacementForTesting(false);
        QVERIFY(saved);
        const std::string path = Path("synced.xml").toStdString();
        QCOMPARE(steps, (std::vector<std::string>{"sync " + path, "rename " + path}));
        QCOMPARE(ReadText(Path("synced.xml")), mgr->CatalogerSettingsFileData->ToString());
    }

    void titleIsTheFilesDisplayedName() {
        auto w = Window();
        const std::string raw = dir_.path().toStdString() + "/caf\xE9.xml"; // not valid UTF-8
        Hook::AnswerPath(raw);
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());
        QCOMPARE(w->Title(), std::string("caf\xEF\xBF\xBD.xml"));
        QVERIFY(fw::FolderItem::FromPath(raw)->Exists());
        QVERIFY(fw::FolderItem::FromPath(raw)->Delete()); // a name the temporary folder's clean-up cannot spell
    }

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
        QCOMPARE(Hook::Record().back().proposedName, std::string("first.xml.xml"));
        QCOMPARE(mgr->CatalogerSettingsFile->AbsolutePath(), Path("second.xml").toStdString());
        QCOMPARE(ReadText(Path("second.xml")), mgr->CatalogerSettingsFileData->ToString());
        QCOMPARE(ReadText(Path("first.xml")), firstText); // the old file is left alone
        QCOMPARE(w->Title(), std::string("second.xml"));
        QVERIFY(!w->WindowNeedsSaving());
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 2);
        QCOMPARE(PreferencesMgr::GetRecentItems()[0]->AbsolutePath(), Path("first.xml").toStdString());
        QCOMPARE(LastRecentPath(), Path("second.xml").toStdString());
    }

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
        QVERIFY(mgr->CatalogerSettingsFileData == savedDoc);
        QCOMPARE(w->Title(), std::string("keep.xml"));
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(ReadText(Path("keep.xml")), savedText);
        QCOMPARE(int(PreferencesMgr::GetRecentItems().size()), 1);

        // Still bound: Revert works and the next Save writes the same file without asking.
        mgr->Revert();
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 100);
        w->CatalogerSettingsMgr()->LevelEnd = 6;
        QVERIFY(mgr->SaveFile());
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 1);
        QVERIFY(ReadText(Path("keep.xml")).find("<LevelEnd>6</LevelEnd>") != std::string::npos);
    }

    // A settings file that cannot be saved: the user is told in the window's sheet which file and why,
    // the window stays open, bound to its file and modified (with its last saved document, so Revert still
    // means the last saved settings), nothing is half-written, and nothing ends the program.
    void failedSaveKeepsTheWindowOpenBoundAndModified_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason"); // the system's text the message gives
        // clang-format off
        QTest::newRow("folder gone") << "folder gone" << QString(strerror(ENOENT));
        QTest::newRow("folder replaced by a file") << "parent is a file" << QString(strerror(ENOTDIR));
        QTest::newRow("read-only folder") << "read-only folder" << QString();
        QTest::newRow("disk full (file-size limit)") << "file-size limit" << QString(strerror(EFBIG));
        QTest::newRow("a folder of that name") << "folder in the way" << QString(strerror(EISDIR));
        // clang-format on
    }
    void failedSaveKeepsTheWindowOpenBoundAndModified() {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        const QString folder = Path("fail-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/Job.xml";
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(file);
        w->CatalogerSettingsMgr()->LevelEnd = 100;
        QVERIFY(mgr->SaveFile());
        const fw::Ref<fw::XmlDocument> savedDoc = mgr->CatalogerSettingsFileData;
        const std::string savedText = ReadText(file);
        const size_t recentBefore = PreferencesMgr::GetRecentItems().size();
        const QStringList reportsBefore = ErrorReports();
        w->CatalogerSettingsMgr()->LevelEnd = 7;
        w->setWindowNeedsSaving(true);

        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        bool immutable = false;
        // Whatever happens below, the limit, the attribute and the mode are put back.
        struct Restore {
            const rlimit& limit;
            const bool& immutableSet;
            QString folder;
            ~Restore() {
                setrlimit(RLIMIT_FSIZE, &limit);
                if (immutableSet) SetImmutable(folder, false);
                chmod(folder.toStdString().c_str(), 0755);
            }
        } restore{saved, immutable, folder};
        if (failure == "folder gone") {
            QVERIFY(QDir(folder).removeRecursively());
        } else if (failure == "parent is a file") {
            QVERIFY(QDir(folder).removeRecursively());
            WriteText(folder, "a file where the folder was");
        } else if (failure == "read-only folder") {
            QCOMPARE(chmod(folder.toStdString().c_str(), 0555), 0);
            if (CanCreateIn(folder)) immutable = SetImmutable(folder, true); // root ignores the mode
            if (CanCreateIn(folder)) {
                SetImmutable(folder, false);
                QSKIP("This process can write into any folder here (root without the immutable attribute).");
            }
        } else if (failure == "file-size limit") {
            struct rlimit small = saved;
            small.rlim_cur = 256; // far less than a settings file
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        } else {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkpath(file));
        }

        Hook::ClearRecord();
        bool handled = false;
        try {
            handled = w->HandleMenu("FileSaveCatalogerSettings"); // as the File menu's Save does
        } catch (...) {
            QFAIL("the failed save raised an exception");
        }
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(handled);
        QVERIFY(!w->IsClosed());
        QVERIFY(w->WindowNeedsSaving());
        QVERIFY(w->Modified());
        QCOMPARE(w->Title(), std::string("Job.xml"));
        QCOMPARE(mgr->CatalogerSettingsFile->ShellPath(), file.toStdString());
        QVERIFY(mgr->CatalogerSettingsFileData == savedDoc);
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 7);
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), recentBefore);
        // One message, a sheet of this window, naming the file and the reason.
        QCOMPARE(Hook::Count(Hook::Kind::MessageDialog), 1);
        const Hook::Shown shown = Hook::Record().back();
        QCOMPARE(shown.windowTitle, std::string("Job.xml"));
        QVERIFY2(shown.message.find("Job.xml") != std::string::npos, shown.message.c_str());
        QVERIFY2(shown.explanation.find(file.toStdString() + ": ") == 0, shown.explanation.c_str());
        if (!reason.isEmpty())
            QVERIFY2(shown.explanation.find(reason.toStdString()) != std::string::npos, shown.explanation.c_str());
        // Nothing half-written, nothing left behind, and no error report: the program goes on.
        if (failure == "read-only folder" || failure == "file-size limit") QCOMPARE(ReadText(file), savedText);
        if (QFileInfo(folder).isDir()) QCOMPARE(TempFiles(folder), QStringList());
        QCOMPARE(ErrorReports(), reportsBefore);
        QVERIFY(!TheApp().Quitting());

        // Revert still brings back what was last saved.
        mgr->Revert();
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 100);
    }

    // The close question's "Save" that fails keeps the window open with its changes.
    void closeQuestionSaveThatFailsKeepsTheWindowOpen() {
        const QString folder = Path("closing");
        QVERIFY(QDir().mkpath(folder));
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(folder + "/Closing.xml");
        QVERIFY(mgr->SaveFile());
        w->CatalogerSettingsMgr()->LevelEnd = 3;
        w->setWindowNeedsSaving(true);
        QVERIFY(QDir(folder).removeRecursively());

        Hook::ClearRecord();
        Hook::AnswerButton(Hook::ActionButton); // "Save"
        QVERIFY(!w->Close());
        QVERIFY(!w->IsClosed());
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(Hook::Count(Hook::Kind::MessageDialog), 2);
        QCOMPARE(Hook::Record()[0].buttons, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
        QVERIFY(Hook::Record()[1].message.find("Closing.xml") != std::string::npos);
        QCOMPARE(Hook::Record()[1].windowTitle, std::string("Closing.xml"));

        // Saved elsewhere with Save As, the window can then close.
        Hook::AnswerPath(Path("Closing-elsewhere.xml").toStdString());
        QVERIFY(mgr->SaveFileAs());
        QVERIFY(w->Close());
    }

    // A failed Save As keeps the window's own file.
    void failedSaveAsKeepsTheWindowsFile() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("kept-by-failed-save-as.xml"));
        QVERIFY(mgr->SaveFile());
        const auto savedDoc = mgr->CatalogerSettingsFileData;
        w->setWindowNeedsSaving(true);
        Hook::ClearRecord();
        Hook::AnswerPath(Path("no/such/folder/other.xml").toStdString());
        QVERIFY(!mgr->SaveFileAs());
        QCOMPARE(mgr->CatalogerSettingsFile->AbsolutePath(), Path("kept-by-failed-save-as.xml").toStdString());
        QVERIFY(mgr->CatalogerSettingsFileData == savedDoc);
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(Hook::Count(Hook::Kind::MessageDialog), 1);
        QVERIFY(Hook::Record().back().message.find("other.xml") != std::string::npos);
    }

    // A settings file kept as a symbolic link (dotfiles in a repository) stays a link: its target is
    // what the save replaces, in the target's own folder; a dangling link's target is created.
    void saveThroughALinkKeepsTheLink_data() {
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QString>("target"); // relative to the case folder
        // clang-format off
        QTest::newRow("link into another folder") << "../repo/job.xml" << "repo/job.xml";
        QTest::newRow("dangling link") << "../repo/new.xml" << "repo/new.xml";
        // clang-format on
    }
    void saveThroughALinkKeepsTheLink() {
        QFETCH(QString, linkText);
        QFETCH(QString, target);
        const QString base = Path("link-" + QString(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(base + "/config"));
        QVERIFY(QDir().mkpath(base + "/repo"));
        WriteText(base + "/repo/job.xml", "<Cataloger/>");
        const QString link = base + "/config/job.xml";
        QVERIFY(QFile::link(linkText, link));
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(link);
        w->CatalogerSettingsMgr()->LevelEnd = 42;
        QVERIFY(mgr->SaveFile());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFile::symLinkTarget(link), QFileInfo(base + "/" + target).absoluteFilePath());
        QCOMPARE(ReadText(base + "/" + target), mgr->CatalogerSettingsFileData->ToString());
        QCOMPARE(w->Title(), std::string("job.xml"));
        QCOMPARE(TempFiles(base + "/config"), QStringList());
        QCOMPARE(TempFiles(base + "/repo"), QStringList());
    }

    // Whatever the names in them, settings files are well-formed XML that a strict parser reads, and they
    // read back to the same settings. A start folder whose name is not UTF-8 (here the Latin-1 byte of
    // "café"), saving the catalog in the start folder, and a custom delimiter that is a control character.
    void anyNameIsWrittenAsWellFormedXmlAndReadsBack() {
        const std::string folderPath = dir_.path().toStdString() + "/caf\xE9";
        QCOMPARE(mkdir(folderPath.c_str(), 0755), 0);
        auto w = Window();
        auto s = w->CatalogerSettingsMgr();
        const fw::FolderItemRef start = fw::FolderItem::FromPath(folderPath);
        s->FO_StartLocation = start;
        s->FO_SaveCatalogInStartFolder = true;
        s->FO_SaveLocation = start;
        s->FO_SaveLocationName = s->CreateCatalogFileName();
        s->FO_SaveCatalogInStartFolderLocation = start;
        s->FO_01_CustomDelimiterFlag = true;
        s->FO_01_Delimiter = "\x1F";
        QVERIFY(s->FO_SaveLocationName.compare(0, 13, "caf\xE9_Catalog_") == 0);
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("names.xml"));
        QVERIFY(mgr->SaveFile());

        const std::string text = ReadText(Path("names.xml"));
        QCOMPARE(quarlin_test::StrictXmlError(text), QString());
        auto other = Window();
        auto otherMgr = other->CatalogerSettingsFileMgr();
        otherMgr->CatalogerSettingsFileData = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(Path("names.xml")));
        QVERIFY(otherMgr->CatalogerSettingsFileData);
        {
            App::OpeningScope opening;
            otherMgr->ReadFile();
        }
        QCOMPARE_DUMPS(DumpSettings(*other->CatalogerSettingsMgr()), DumpSettings(*s));
        QCOMPARE(other->CatalogerSettingsMgr()->FO_SaveLocationName, s->FO_SaveLocationName);
        QVERIFY(fw::FolderItem::FromPath(folderPath)->Delete()); // a name the clean-up cannot spell
    }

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
        WriteText(Path("revert.xml"), "<Cataloger><CatalogerOptions><LevelEnd>200</LevelEnd></CatalogerOptions></Cataloger>");

        mgr->Revert();
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 100);
        QCOMPARE(w->CatalogerSettingsMgr()->CO_DP_Owner, true);
        QCOMPARE(w->CO_DP_OwnerCheck()->Value(), true); // the controls follow
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(!w->Modified());
        QCOMPARE(TheApp().Opening, false);
        QCOMPARE(w->Title(), std::string("revert.xml"));
    }

    void revertNeedsBothFileAndDocument() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        w->CatalogerSettingsMgr()->LevelEnd = 5;
        w->setWindowNeedsSaving(true);

        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<Cataloger><CatalogerOptions/></Cataloger>");
        mgr->Revert(); // no file
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 5);
        QVERIFY(w->WindowNeedsSaving());

        mgr->CatalogerSettingsFileData = nullptr;
        mgr->CatalogerSettingsFile = Item(Path("x.xml"));
        mgr->Revert(); // no document
        QCOMPARE(w->CatalogerSettingsMgr()->LevelEnd, 5);
        QVERIFY(w->WindowNeedsSaving());
    }

    void revertPutsOpeningBackWhenApplyingFails() {
        struct FailingManager : CatalogerSettingsFileMgrObj {
            using CatalogerSettingsFileMgrObj::CatalogerSettingsFileMgrObj;
            void ReadFile() override {
                QVERIFY(TheApp().Opening); // held while the document is applied
                throw fw::NilObjectException("applying failed");
            }
        };
        auto w = Window();
        FailingManager mgr(w);
        mgr.CatalogerSettingsFile = Item(Path("fail.xml"));
        mgr.CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<Cataloger/>");
        w->setWindowNeedsSaving(true);
        QCOMPARE(TheApp().Opening, false);
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, mgr.Revert());
        QCOMPARE(TheApp().Opening, false);
        QVERIFY(w->WindowNeedsSaving()); // not reverted
    }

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

QUARLIN_GUI_TEST_MAIN(TestSettingsFileSave, App)
#include "test_settingsfile_save.moc"
