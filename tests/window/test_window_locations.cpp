// Start and save locations of the cataloger window (select-folder and save dialogs, folders dropped on
// the two location groups, the "Save Catalog in Start Folder" box) and saving the status log.

#include <QtTest>

#include <unistd.h>

#include <string>

#include "platform/gui/CheckBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/WindowTestSupport.h"

namespace {

using Hook = fw::DialogTestHook;

// Gives "<nil>" for a null reference, so one QCOMPARE can check both set and unset locations as
// strings. Folder items come back with a trailing slash, which is why the expected paths below add
// "/".
std::string PathOf(const fw::FolderItemRef& item) { return item ? item->AbsolutePath() : std::string("<nil>"); }

} // namespace

// Each test builds its own window with NewWindow, so no settings carry over from one test to the
// next. The dialog hook answers every file and folder dialog from the answer queued just before
// the call, and it records what was shown. The clock is fixed, so the date part of every proposed
// name is known in advance.
class TestWindowLocations : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Full paths of three real folders in the temporary directory, with no trailing slash. They
    // are created once and shared by all tests; no test removes them.
    std::string projects_, archive_, other_;

private slots:
    // Runs once before the first test. FinderItems is initialised before any folder item is made
    // from these paths.
    void initTestCase() {
        FinderItems::_Initialize();
        QVERIFY(dir_.isValid());
        projects_ = MakeFolder(dir_, "Projects");
        archive_ = MakeFolder(dir_, "Archive");
        other_ = MakeFolder(dir_, "Other");
    }
    void init() {
        // Runs before each test. Later counts, such as exactly one SaveFile dialog in
        // statusLogDefaultName, assume that each test starts with an empty dialog record.
        Hook::Install();
        // Fixes "now" for the whole test, so the names built from the start folder or the window
        // title always carry the same date suffix. cleanup clears it again.
        fw::Date::SetNowForTesting(NoonOn(2010, 3, 7));
    }
    void cleanup() { fw::Date::ClearNowForTesting(); }

    void startFolderFromTheSelectButton() {
        // The button route: the folder dialog is answered with the Projects folder. The start
        // location is stored and shown with a trailing slash, the save location stays unset, and
        // the window is marked as needing saving.
        auto w = NewWindow();
        Hook::AnswerPath(projects_);
        w->FO_StartLocationSelect()->Push();
        auto s = w->CatalogerSettingsMgr();
        QCOMPARE(PathOf(s->FO_StartLocation), projects_ + "/");
        QVERIFY(!s->FO_SaveLocation);
        QCOMPARE(w->FO_StartLocationText()->Text(), projects_ + "/");
        QVERIFY(w->FO_StartLocationText()->Enabled());
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(Hook::Count(Hook::Kind::SelectFolder), 1);
    }

    void startFolderFromTheMenuDoesNotMarkTheWindow() {
        // The menu command stores the same start location as the button, but unlike the button it
        // leaves the window unmarked.
        auto w = NewWindow();
        Hook::AnswerPath(projects_);
        QVERIFY(w->HandleMenu("CatalogSelectStartFolder"));
        QCOMPARE(PathOf(w->CatalogerSettingsMgr()->FO_StartLocation), projects_ + "/");
        QVERIFY(!w->WindowNeedsSaving());
    }

    void cancelledStartDialogChangesNothing() {
        // After a cancelled dialog, the start text keeps its placeholder and stays disabled.
        auto w = NewWindow();
        Hook::AnswerCancel();
        w->SelectStartLocation();
        QVERIFY(!w->CatalogerSettingsMgr()->FO_StartLocation);
        QCOMPARE(w->FO_StartLocationText()->Text(), std::string("No location selected."));
        QVERIFY(!w->FO_StartLocationText()->Enabled());
        QVERIFY(!w->WindowNeedsSaving());
    }

    void newStartFolderRenamesTheCatalog() {
        // A save location and a custom name are already set. Choosing a start folder replaces the
        // name with "<start folder name>_Catalog_<date>.txt" but keeps the save folder, e.g.
        // Archive/ stays while Mine.txt becomes Projects_Catalog_...txt.
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        s->FO_SaveLocation = fw::FolderItem::FromPath(archive_);
        s->FO_SaveLocationName = "Mine.txt";
        Hook::AnswerPath(projects_);
        w->SelectStartLocation();
        QCOMPARE(s->FO_SaveLocationName, std::string("Projects_Catalog_2010_3_7.txt"));
        QCOMPARE(w->FO_SaveLocationText()->Text(), archive_ + "/Projects_Catalog_2010_3_7.txt");
        QCOMPARE(PathOf(s->FO_SaveLocation), archive_ + "/");
    }

    void saveLocationFromTheDialog() {
        // The save dialog returns a full file path. It is split into the folder, stored with a
        // trailing slash, and the file name, and the shown text joins them again.
        auto w = NewWindow();
        const std::string title = w->Title();
        Hook::AnswerPath(archive_ + "/Projects_Catalog_2010_3_7.txt");
        w->FO_SaveLocationSelect()->Push();
        auto s = w->CatalogerSettingsMgr();
        QCOMPARE(PathOf(s->FO_SaveLocation), archive_ + "/");
        QCOMPARE(s->FO_SaveLocationName, std::string("Projects_Catalog_2010_3_7.txt"));
        QCOMPARE(w->FO_SaveLocationText()->Text(), archive_ + "/Projects_Catalog_2010_3_7.txt");
        QVERIFY(w->FO_SaveLocationText()->Enabled());
        QVERIFY(w->WindowNeedsSaving());
        // Without a start folder the proposed name is the title and the date.
        const auto& shown = Hook::Record().back();
        QCOMPARE(shown.kind, Hook::Kind::SaveFile);
        QCOMPARE(shown.proposedName, title + "_2010_3_7.txt");
        QCOMPARE(shown.fileTypes, std::string("application/text"));
        // Choosing a save location only records it. No catalog file is written yet.
        QVERIFY(!QFile::exists(QString::fromStdString(archive_ + "/Projects_Catalog_2010_3_7.txt")));
    }

    void saveLocationMarksTheWindowOnEveryPath() {
        // Unlike the start-folder menu command, the save-folder menu command marks the window.
        auto w = NewWindow();
        Hook::AnswerPath(archive_ + "/a.txt");
        QVERIFY(w->HandleMenu("CatalogSelectSaveFolder"));
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(w->CatalogerSettingsMgr()->FO_SaveLocationName, std::string("a.txt"));
    }

    void cancelledSaveDialogChangesNothing() {
        auto w = NewWindow();
        Hook::AnswerCancel();
        w->SelectSaveLocation();
        QVERIFY(!w->CatalogerSettingsMgr()->FO_SaveLocation);
        QVERIFY(!w->WindowNeedsSaving());
    }

    void saveInStartFolderBox() {
        // The box is toggled through setValue, which runs its handler like a user click, so the
        // settings and the mark follow it.
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        // Checked with no start folder: only the save group is disabled.
        w->FO_SaveCatalogInStartFolder()->setValue(true);
        QVERIFY(!w->FO_SaveLocationGroup()->Enabled());
        QVERIFY(!s->FO_SaveLocation);
        QVERIFY(s->FO_SaveCatalogInStartFolder); // the box's handler copies the interface
        QVERIFY(w->WindowNeedsSaving());
        // The next chosen start folder becomes the save location too.
        Hook::AnswerPath(projects_);
        w->FO_StartLocationSelect()->Push();
        // With the box checked, choosing a start folder also sets the save location to that folder
        // and derives the catalog name from it.
        QCOMPARE(PathOf(s->FO_SaveLocation), projects_ + "/");
        QCOMPARE(s->FO_SaveLocationName, std::string("Projects_Catalog_2010_3_7.txt"));
        QCOMPARE(w->FO_SaveLocationText()->Text(), projects_ + "/Projects_Catalog_2010_3_7.txt");
        // Unchecking enables the group and keeps the copied save location.
        w->FO_SaveCatalogInStartFolder()->setValue(false);
        QVERIFY(w->FO_SaveLocationGroup()->Enabled());
        QCOMPARE(PathOf(s->FO_SaveLocation), projects_ + "/");
        QVERIFY(!s->FO_SaveCatalogInStartFolder);
    }

    void checkingTheBoxWithAStartFolderCopiesIt() {
        // Both locations are set directly in the settings, bypassing the controls. Checking the
        // box then overwrites the save location with the start folder.
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        s->FO_StartLocation = fw::FolderItem::FromPath(projects_);
        s->FO_SaveLocation = fw::FolderItem::FromPath(archive_);
        w->FO_SaveCatalogInStartFolder()->setValue(true);
        QCOMPARE(PathOf(s->FO_SaveLocation), projects_ + "/");
        QCOMPARE(w->FO_SaveLocationText()->Text(), projects_ + "/Projects_Catalog_2010_3_7.txt");
        QVERIFY(!w->FO_SaveLocationGroup()->Enabled());
    }

    void folderDrops_data() {
        // onStartGroup picks the group that receives the drop, and saveInStart is the box state
        // before the drop. startSet and saveSet are the locations the drop is expected to set.
        // Rows on the save group never set the start location; a drop on the start group sets the
        // save location only when the box is checked.
        QTest::addColumn<bool>("onStartGroup");
        QTest::addColumn<bool>("saveInStart");
        QTest::addColumn<bool>("startSet");
        QTest::addColumn<bool>("saveSet");
        QTest::newRow("start group") << true << false << true << false;
        QTest::newRow("start group, save in start folder") << true << true << true << true;
        QTest::newRow("save group") << false << false << false << true;
        QTest::newRow("save group, save in start folder") << false << true << false << true;
    }

    void folderDrops() {
        QFETCH(bool, onStartGroup);
        QFETCH(bool, saveInStart);
        QFETCH(bool, startSet);
        QFETCH(bool, saveSet);
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        w->FO_SaveCatalogInStartFolder()->setValue(saveInStart);
        // Clears the mark left by toggling the box, so the final check proves that the drop itself
        // marked the window.
        w->setWindowNeedsSaving(false);
        auto group = onStartGroup ? w->FO_StartLocationGroup() : w->FO_SaveLocationGroup();
        const fw::FolderItemRef folder = fw::FolderItem::FromPath(projects_);
        // AcceptsItem is checked only on an enabled group. In the "save group, save in start
        // folder" row the group is disabled, yet the row still expects the drop to set the save
        // location.
        if (group->Enabled()) QVERIFY(group->AcceptsItem(folder));
        group->DropObject(folder);
        QCOMPARE(PathOf(s->FO_StartLocation), startSet ? projects_ + "/" : std::string("<nil>"));
        QCOMPARE(PathOf(s->FO_SaveLocation), saveSet ? projects_ + "/" : std::string("<nil>"));
        if (startSet) QCOMPARE(w->FO_StartLocationText()->Text(), projects_ + "/");
        if (saveSet) {
            // With a start folder, the catalog name comes from that folder's name. Without one, it
            // is the window title plus the date.
            const std::string name = startSet ? "Projects_Catalog_2010_3_7.txt" : w->Title() + "_2010_3_7.txt";
            QCOMPARE(s->FO_SaveLocationName, name);
            QCOMPARE(w->FO_SaveLocationText()->Text(), projects_ + "/" + name);
        }
        QVERIFY(w->WindowNeedsSaving());
    }

    // A start or save folder given as a link, whichever way it comes, is the folder the link leads to.
    void linkedLocationsAreTheirFolders_data() {
        // how selects the route, a dialog ("chooser") or a drop; start selects the start or the
        // save location.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("start");
        QTest::newRow("start folder chosen") << "chooser" << true;
        QTest::newRow("save folder chosen") << "chooser" << false;
        QTest::newRow("start folder dropped") << "drop" << true;
        QTest::newRow("save folder dropped") << "drop" << false;
    }
    void linkedLocationsAreTheirFolders() {
        QFETCH(QString, how);
        QFETCH(bool, start);
        const std::string link = dir_.path().toStdString() + "/to-projects";
        // Removes a link left by an earlier row; symlink fails when the path already exists.
        QFile::remove(QString::fromStdString(link));
        // The relative target "Projects" resolves against the link's own directory, so the link
        // leads to projects_. symlink returns 0 on success.
        QCOMPARE(symlink("Projects", link.c_str()), 0);
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        if (how == "chooser") {
            // For the save location, the dialog returns a file inside the linked folder, so the
            // folder part of the answer is the link.
            Hook::AnswerPath(start ? link : link + "/list.txt");
            if (start)
                w->SelectStartLocation();
            else
                w->SelectSaveLocation();
        } else {
            (start ? w->FO_StartLocationGroup() : w->FO_SaveLocationGroup())->DropObject(fw::FolderItem::FromPath(link));
        }
        // The stored path is the real folder's path, not the link's path.
        QCOMPARE(PathOf(start ? s->FO_StartLocation : s->FO_SaveLocation), projects_ + "/");
        if (start) {
            QCOMPARE(w->FO_StartLocationText()->Text(), projects_ + "/");
        } else {
            // The save text is always the resolved folder plus whatever name was stored, so the
            // name itself is not fixed here.
            QCOMPARE(w->FO_SaveLocationText()->Text(), projects_ + "/" + s->FO_SaveLocationName);
        }
        // Removes the link so that the next data row can create it again.
        QFile::remove(QString::fromStdString(link));
    }

    void dropsOfFilesAndMissingFoldersAreIgnored() {
        auto w = NewWindow();
        const std::string file = MakeFile(dir_, "plain.txt");
        // Both groups refuse a plain file.
        QVERIFY(!w->FO_StartLocationGroup()->AcceptsItem(fw::FolderItem::FromPath(file)));
        QVERIFY(!w->FO_SaveLocationGroup()->AcceptsItem(fw::FolderItem::FromPath(file)));
        // A missing folder and a null item are dropped directly, without asking AcceptsItem first.
        // Neither sets a location or marks the window.
        w->FO_StartLocationGroup()->DropObject(fw::FolderItem::FromPath(dir_.path().toStdString() + "/gone"));
        w->FO_SaveLocationGroup()->DropObject(nullptr);
        QVERIFY(!w->CatalogerSettingsMgr()->FO_StartLocation);
        QVERIFY(!w->CatalogerSettingsMgr()->FO_SaveLocation);
        QVERIFY(!w->WindowNeedsSaving());
    }

    void statusLogDefaultName_data() {
        // root picks "/" as the start folder. The proposed name then uses "Root" in place of a
        // folder name, and without a start folder there is no prefix at all.
        QTest::addColumn<bool>("withStart");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("root");
        QTest::newRow("with a start folder") << true << "Projects_StatusLog_2010_3_7.txt" << false;
        QTest::newRow("without a start folder") << false << "StatusLog_2010_3_7.txt" << false;
        QTest::newRow("the root folder") << true << "Root_StatusLog_2010_3_7.txt" << true;
    }

    void statusLogDefaultName() {
        QFETCH(bool, withStart);
        QFETCH(QString, proposed);
        QFETCH(bool, root);
        auto w = NewWindow();
        if (withStart) w->CatalogerSettingsMgr()->FO_StartLocation = fw::FolderItem::FromPath(root ? "/" : projects_);
        // Cancelling the status-log save shows the dialog once, stores no log location and shows
        // no message box.
        Hook::AnswerCancel();
        w->SaveStatusLog();
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), 1);
        QCOMPARE(QString::fromStdString(Hook::Record().back().proposedName), proposed);
        QCOMPARE(Hook::Record().back().fileTypes, std::string("application/text"));
        QVERIFY(!w->CatalogerSettingsMgr()->FO_StatusLogLocation);
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 0);
    }

    void statusLogIsWrittenExactly() {
        auto w = NewWindow();
        // Holds a UTF-8 no-break space and a bare CR. The file is compared byte for byte with this
        // text, so any re-encoding or line-ending change would fail the test.
        const std::string text = std::string("Cataloger started.\nname\twith\xC2\xA0nbsp\rand CR\n");
        w->SL_StatusLogField()->setText(text);
        const std::string target = dir_.path().toStdString() + "/log.txt";
        Hook::AnswerPath(target);
        QVERIFY(w->HandleMenu("FileSaveStatusLog"));
        QCOMPARE(ReadAll(target), QByteArray::fromStdString(text));
        // The log location is the full file path, with no trailing slash, unlike the folder
        // locations.
        QCOMPARE(PathOf(w->CatalogerSettingsMgr()->FO_StatusLogLocation), target);
        // A second save to the same name replaces the first file.
        w->SL_StatusLogField()->setText("second");
        Hook::AnswerPath(target);
        w->SaveStatusLog();
        QCOMPARE(ReadAll(target), QByteArray("second"));
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 0);
    }

    void failedStatusLogWriteIsTold() {
        auto w = NewWindow();
        w->SL_StatusLogField()->setText("log");
        // The parent folder does not exist, so the write fails. The user is told once and no file
        // appears.
        const std::string target = dir_.path().toStdString() + "/no such folder/log.txt";
        Hook::AnswerPath(target);
        w->SaveStatusLog();
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 1);
        QVERIFY(QString::fromStdString(Hook::Record().back().message).contains("could not be saved"));
        QVERIFY(!QFile::exists(QString::fromStdString(target)));
        // A folder of the chosen name is never replaced by the log.
        Hook::AnswerPath(other_);
        w->SaveStatusLog();
        // Choosing an existing folder as the log file also fails with a message, and the folder is
        // left as it was.
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 2);
        QVERIFY(QFileInfo(QString::fromStdString(other_)).isDir());
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowLocations, TestApp)
#include "test_window_locations.moc"
