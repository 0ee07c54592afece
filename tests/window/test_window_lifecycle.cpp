// The cataloger window's life cycle: the modified mark, the close question and its three answers, Escape
// during a run, starting a run (the message when a folder is missing, never a second run at once, a
// window closed during its run), the window's menu commands and its menu enabling.

#include <QtTest>

#include <string>

#include "engine/CatalogerObj.h"
#include "platform/core/XmlDocument.h"
#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/ProgressWheel.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/Thread.h"
#include "platform/gui/ToolButton.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/WindowTestSupport.h"
#include "window/MenuBar1.h"
#include "window/Toolbar1.h"
#include "window/WindowViewText.h"

namespace {

using Hook = fw::DialogTestHook;

// The message expected when the start or save location is missing. runNeedsBothFolders compares
// the shown message with it word for word.
const char kNeedBoth[] = "Please make sure that both a start location and a save location have been selected.";

// Looks up a menu by name under MenuBar1::Instance(), then an item by name inside that menu. The
// enabling tests read these items after calling Event_EnableMenuItems.
fw::Ref<fw::MenuItem> Item(const char* menu, const char* name) {
    return MenuBar1::Instance()->Child(menu)->Child(name);
}

// How long a test waits for a window's run to end.
constexpr int kRunTimeoutMs = quarlin_test::kPatienceMs;

// Pumps the event loop until the window's run has ended (or the time is up).
bool WaitUntilIdle(const fw::Ref<WindowMain>& w, int timeoutMs = kRunTimeoutMs) {
    // Pumps events in slices of at most 20 ms for as long as CatalogerRunning is set and the time
    // has not run out. It returns true only if the run ended in time.
    QElapsedTimer t;
    t.start();
    while (w->CatalogerSettingsMgr()->CatalogerRunning && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !w->CatalogerSettingsMgr()->CatalogerRunning;
}

} // namespace

class TestWindowLifecycle : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    // Every test creates its folders and files inside this temporary directory, so it must be
    // valid.
    void initTestCase() {
        FinderItems::_Initialize();
        QVERIFY(dir_.isValid());
    }
    // Installs the dialog hook before every test function; its answers and its record of shown
    // dialogs are read through Hook below.
    void init() { Hook::Install(); }
    // Puts the thread time slice back to 10000, 64 after every test, undoing the SetTimeSlice(0,
    // 1) that two of the run tests set.
    void cleanup() { fw::Thread::SetTimeSlice(10000, 64); }

    // The window's modified mark follows setWindowNeedsSaving when it is turned on and when it is
    // turned off.
    void modifiedMarkFollowsWindowNeedsSaving() {
        auto w = NewWindow();
        QVERIFY(!w->Modified());
        w->setWindowNeedsSaving(true);
        QVERIFY(w->Modified());
        QVERIFY(w->WindowNeedsSaving());
        w->setWindowNeedsSaving(false);
        QVERIFY(!w->Modified());
    }

    // With nothing changed, Close succeeds and no message dialog is recorded.
    void unmodifiedWindowClosesWithoutAQuestion() {
        auto w = NewWindow();
        QVERIFY(w->Close());
        QVERIFY(w->IsClosed());
        QCOMPARE(Hook::Count(Hook::Kind::MessageDialog), 0);
    }

    // The queued Cancel answer keeps the window open, so Close returns false. The last record
    // entry is the close question, and its texts are checked.
    void closeQuestionTexts() {
        auto w = NewWindow();
        w->setTitle("Photos.xml");
        w->setWindowNeedsSaving(true);
        Hook::AnswerButton(Hook::CancelButton);
        QVERIFY(!w->Close());
        QCOMPARE(Hook::Count(Hook::Kind::MessageDialog), 1);
        const auto& shown = Hook::Record().back();
        QCOMPARE(shown.message, std::string("Do you want to save the changes you made in the document Photos.xml?"));
        QCOMPARE(shown.explanation, std::string("Your changes will be lost of you don't save them."));
        QCOMPARE(shown.icon, 1);
        // The question has three buttons; only the first two captions are checked here.
        QCOMPARE(shown.buttons.size(), size_t(3));
        QCOMPARE(shown.buttons[0], std::string("Save"));
        QCOMPARE(shown.buttons[1], std::string("Don't Save"));
        QCOMPARE(shown.windowTitle, std::string("Photos.xml"));
    }

    // savePath "-" queues no answer for a save dialog, "" cancels the save dialog, and
    // "settings.xml" answers with the file named by the row.
    void closeAnswers_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("savePath"); // "" cancels the save dialog, "-" asks none
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("stillModified");
        QTest::addColumn<bool>("fileWritten");
        // clang-format off
        QTest::newRow("Cancel keeps the window") << int(Hook::CancelButton) << "-" << false << true << false;
        QTest::newRow("Don't Save closes, writes nothing") << int(Hook::AlternateButton) << "-" << true << true
                                                           << false;
        // Save is pressed but the file dialog is cancelled: Close returns false, the window stays
        // modified and no file is written.
        QTest::newRow("Save with a cancelled dialog keeps the window") << int(Hook::ActionButton) << "" << false
                                                                        << true << false;
        // Saving writes the file, clears the modified flag and lets the window close.
        QTest::newRow("Save writes and closes") << int(Hook::ActionButton) << "settings.xml" << true << false << true;
        // clang-format on
    }

    void closeAnswers() {
        QFETCH(int, button);
        QFETCH(QString, savePath);
        QFETCH(bool, closed);
        QFETCH(bool, stillModified);
        QFETCH(bool, fileWritten);
        auto w = NewWindow();
        w->FO_01_Beep()->setValue(true); // a user change
        QVERIFY(w->WindowNeedsSaving());
        // The file is named after the data tag, so each row writes its own file in the shared
        // directory and one row's file cannot pass another row's exists check.
        const QString target = dir_.path() + "/" + QTest::currentDataTag() + ".xml";
        Hook::AnswerButton(Hook::Button(button));
        // The button answer is queued first and any save-dialog answer after it, matching the
        // order in which the question and then the file dialog appear.
        if (savePath == "") Hook::AnswerCancel();
        if (savePath == "settings.xml") Hook::AnswerPath(target.toStdString());
        QCOMPARE(w->Close(), closed);
        QCOMPARE(w->IsClosed(), closed);
        QCOMPARE(w->WindowNeedsSaving(), stillModified);
        QCOMPARE(QFile::exists(target), fileWritten);
        if (fileWritten) QVERIFY(ReadAll(target.toStdString()).contains("Cataloger"));
        // No queued answer is left over, so exactly the dialogs the row expects were shown.
        QCOMPARE(Hook::QueuedAnswers(), 0);
        QVERIFY(w->FO_01_Beep()->Value()); // the object stays usable either way
    }

    // A window bound to its settings file saves there without asking for a file, and then closes.
    void saveAnswerWritesTheBoundFile() {
        // The first SaveFile takes its path from the hook and binds the window to bound.xml.
        // Later, the Save answer to the close question writes to that file without opening a file
        // dialog.
        auto w = NewWindow();
        const std::string target = dir_.path().toStdString() + "/bound.xml";
        Hook::AnswerPath(target);
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());
        const QByteArray before = ReadAll(target);
        w->FO_01_Hierarchical()->setValue(true);
        QVERIFY(w->WindowNeedsSaving());
        const int saveDialogs = Hook::Count(Hook::Kind::SaveFile);
        Hook::AnswerButton(Hook::ActionButton);
        QVERIFY(w->Close());
        QCOMPARE(Hook::Count(Hook::Kind::SaveFile), saveDialogs); // no file dialog this time
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(ReadAll(target) != before); // the change reached the file
    }

    // Event_KeyDown returns true and sets CancelCataloger only for Escape ("\x1b") while
    // CatalogerRunning is set. Escape while idle and any other key during a run do neither.
    void escapeCancelsOnlyDuringARun() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        QVERIFY(!w->Event_KeyDown("\x1b"));
        QVERIFY(!s->CancelCataloger);
        s->CatalogerRunning = true;
        QVERIFY(!w->Event_KeyDown("a"));
        QVERIFY(!s->CancelCataloger);
        QVERIFY(w->Event_KeyDown("\x1b"));
        QVERIFY(s->CancelCataloger);
        // The same through a key typed in the window (the status log has no key handler of its own).
        s->CancelCataloger = false;
        QTest::keyClick(w->SL_StatusLogField()->widget(), Qt::Key_Escape);
        QVERIFY(s->CancelCataloger);
        s->CatalogerRunning = false;
    }

    void runNeedsBothFolders_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("save");
        // clang-format off
        QTest::newRow("neither") << false << false;
        QTest::newRow("start only") << true << false;
        QTest::newRow("save only") << false << true;
        // clang-format on
    }

    // Each row leaves at least one of the two folders unset. The Catalog command shows kNeedBoth
    // once in a MsgBox and starts no run, so the status log keeps "earlier".
    void runNeedsBothFolders() {
        QFETCH(bool, start);
        QFETCH(bool, save);
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        const std::string folder = MakeFolder(dir_, "some");
        if (start) s->FO_StartLocation = fw::FolderItem::FromPath(folder);
        if (save) s->FO_SaveLocation = fw::FolderItem::FromPath(folder);
        w->SL_StatusLogField()->setText("earlier");
        QVERIFY(w->HandleMenu("CatalogCatalogFolder"));
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 1);
        QCOMPARE(Hook::Record().back().message, std::string(kNeedBoth));
        QVERIFY(!s->CatalogerRunning);
        QVERIFY(!s->RunningCataloger);
        QCOMPARE(w->SL_StatusLogField()->Text(), std::string("earlier")); // no run touched the window
    }

    // While CatalogerRunning is set, RunCataloger does nothing. There is no message about missing
    // folders, CancelCataloger stays true (a started run clears it, as runStartsAndEnds shows) and
    // the log keeps its text.
    void aRunningWindowStartsNoSecondRun() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        s->CatalogerRunning = true; // as a run in progress leaves it
        s->CancelCataloger = true;
        w->SL_StatusLogField()->setText("log of the run");
        w->RunCataloger(); // without folders: not even the message while a run goes on
        s->FO_StartLocation = fw::FolderItem::FromPath(MakeFolder(dir_, "start2"));
        s->FO_SaveLocation = fw::FolderItem::FromPath(MakeFolder(dir_, "save2"));
        w->RunCataloger();
        QCoreApplication::processEvents();
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 0);
        QVERIFY(s->CancelCataloger); // a new run would have cleared the request
        QCOMPARE(w->SL_StatusLogField()->Text(), std::string("log of the run"));
        s->CatalogerRunning = false;
    }

    // Viewing the catalog is turned off so the run ends without opening a view window.
    // CancelCataloger is set before the run, yet the run clears it, finishes and lists a.txt in
    // the catalog.
    void runStartsAndEnds() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        const std::string start = MakeFolder(dir_, "tree");
        MakeFile(dir_, "tree/a.txt");
        const std::string save = MakeFolder(dir_, "out");
        s->FO_StartLocation = fw::FolderItem::FromPath(start);
        s->FO_SaveLocation = fw::FolderItem::FromPath(save);
        s->FO_SaveLocationName = "catalog.txt";
        w->FO_01_ViewCatalog()->setValue(false);
        s->CancelCataloger = true; // a stop asked for while no run went on (Escape in the toolbar)
        w->RunCataloger();
        QVERIFY(!s->RunningCataloger); // the window keeps no reference to its run
        QVERIFY(WaitUntilIdle(w));
        QVERIFY(QString::fromStdString(w->SL_StatusLogField()->Text()).contains("Cataloger started."));
        // The stale request was cleared when the run started: it recorded the file and finished normally.
        QVERIFY(!s->CancelCataloger);
        QVERIFY(ReadAll(save + "/catalog.txt").contains("a.txt"));
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 0);
    }

    // The run finds Start and Stop by their toolbar positions; the menus follow the run state.
    void runStateShowsInToolbarAndMenus() {
        // Uses the same time slice as the close test, with 50 files, so the run is still going
        // when the checks just after RunCataloger read the toolbar and the menus.
        fw::Thread::SetTimeSlice(0, 1);
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        const std::string start = MakeFolder(dir_, "state");
        for (int i = 0; i < 50; ++i) MakeFile(dir_, QString("state/f%1").arg(i));
        s->FO_StartLocation = fw::FolderItem::FromPath(start);
        s->FO_SaveLocation = fw::FolderItem::FromPath(MakeFolder(dir_, "stateout"));
        s->FO_SaveLocationName = "state.txt";
        w->FO_01_ViewCatalog()->setValue(false);
        w->RunCataloger();
        QVERIFY(s->CatalogerRunning);
        QVERIFY(!w->Toolbar11()->Item(Toolbar1::kStartItemIndex)->Enabled());
        QVERIFY(w->Toolbar11()->Item(Toolbar1::kStopItemIndex)->Enabled());
        QVERIFY(w->ProgressWheel1()->Visible());
        // Called by hand so the menu items show the current run state before they are read.
        w->Event_EnableMenuItems();
        QVERIFY(!Item("CatalogMenu", "CatalogCatalogFolder")->Enabled());
        QVERIFY(Item("CatalogMenu", "CatalogCancel")->Enabled());
        QVERIFY(WaitUntilIdle(w));
        QVERIFY(w->Toolbar11()->Item(Toolbar1::kStartItemIndex)->Enabled());
        QVERIFY(!w->Toolbar11()->Item(Toolbar1::kStopItemIndex)->Enabled());
        QVERIFY(!w->ProgressWheel1()->Visible());
        w->Event_EnableMenuItems();
        QVERIFY(Item("CatalogMenu", "CatalogCatalogFolder")->Enabled());
        QVERIFY(!Item("CatalogMenu", "CatalogCancel")->Enabled());
    }

    // A window closed while its run goes on stays alive until the run has ended.
    void closingDuringARunKeepsTheWindowUntilTheRunEnds() {
        fw::Thread::SetTimeSlice(0, 1); // every yield gives way, so the run is still going below
        // Watches the window without keeping it alive; the block below drops the test's own
        // reference when it ends.
        std::weak_ptr<WindowMain> watched;
        const std::string save = MakeFolder(dir_, "out2");
        {
            auto w = NewWindow();
            watched = std::static_pointer_cast<WindowMain>(w.shared());
            auto s = w->CatalogerSettingsMgr();
            const std::string start = MakeFolder(dir_, "big");
            for (int i = 0; i < 300; ++i) MakeFile(dir_, QString("big/f%1").arg(i));
            s->FO_StartLocation = fw::FolderItem::FromPath(start);
            s->FO_SaveLocation = fw::FolderItem::FromPath(save);
            s->FO_SaveLocationName = "big.txt";
            w->FO_01_ViewCatalog()->setValue(false);
            w->setWindowNeedsSaving(false);
            w->RunCataloger();
            QVERIFY(s->CatalogerRunning);
            // Close succeeds during the run without asking anything, because the needs-saving flag
            // was cleared before the run started.
            QVERIFY(w->Close());
        }
        QVERIFY(!watched.expired()); // the run holds the closed window
        QElapsedTimer t;
        t.start();
        while (!watched.expired() && t.elapsed() < kRunTimeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QVERIFY(watched.expired()); // and lets it go once it has ended
        // The run finished writing its catalog even though its window had been closed.
        QVERIFY(QFile::exists(QString::fromStdString(save + "/big.txt")));
    }

    // With no save folder set, PostCataloger opens nothing. With a folder and a file name, it
    // opens a WindowViewText at index 0 whose parent is this window and whose text area holds the
    // file's contents exactly.
    void postCatalogerShowsTheCatalogFile() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        w->PostCataloger(); // no save folder: nothing to show
        const std::string folder = MakeFolder(dir_, "posted");
        MakeFile(dir_, "posted/list.txt", "Name\ta\n");
        s->FO_SaveLocation = fw::FolderItem::FromPath(folder);
        s->FO_SaveLocationName = "list.txt";
        w->PostCataloger();
        auto view = fw::Application::Current()->Window(0).As<WindowViewText>();
        QVERIFY(view);
        QCOMPARE(view->ParentWindow.get(), w.get());
        QCOMPARE(view->Control<fw::TextArea>("EditField1")->Text(), std::string("Name\ta\n"));
        view->Close();
    }

    // CatalogCancel sets CancelCataloger even with no run going on. CatalogResetSettings clears
    // the start location, unchecks Owner and sets the status bar to "Idle.".
    void cancelAndResetCommands() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        QVERIFY(w->HandleMenu("CatalogCancel"));
        QVERIFY(s->CancelCataloger); // set whether or not a run goes on
        s->FO_StartLocation = fw::FolderItem::FromPath(MakeFolder(dir_, "r"));
        w->CO_DP_OwnerCheck()->setValue(true);
        w->StatusBarText()->setText("busy");
        QVERIFY(w->HandleMenu("CatalogResetSettings"));
        QVERIFY(!s->FO_StartLocation);
        QVERIFY(!w->CO_DP_OwnerCheck()->Value());
        QCOMPARE(w->StatusBarText()->Text(), std::string("Idle."));
    }

    // Save asks for a path through the hook, writes the file, clears the modified flag and titles
    // the window with the file name. Revert reads the saved value true back in, and Save As writes
    // a second file and takes its name as the title.
    void saveAndRevertCommands() {
        auto w = NewWindow();
        const std::string target = dir_.path().toStdString() + "/saved.xml";
        w->FO_01_LineNumbers()->setValue(true);
        Hook::AnswerPath(target);
        QVERIFY(w->HandleMenu("FileSaveCatalogerSettings"));
        QVERIFY(QFile::exists(QString::fromStdString(target)));
        QVERIFY(!w->WindowNeedsSaving());
        QCOMPARE(w->Title(), std::string("saved.xml"));
        w->FO_01_LineNumbers()->setValue(false);
        QVERIFY(w->WindowNeedsSaving());
        QVERIFY(w->HandleMenu("FileRevertToSavedCatalogerSettings"));
        QVERIFY(w->FO_01_LineNumbers()->Value());
        QVERIFY(!w->WindowNeedsSaving());
        const std::string other = dir_.path().toStdString() + "/other.xml";
        Hook::AnswerPath(other);
        QVERIFY(w->HandleMenu("FileSaveCatalogerSettingsAs"));
        QVERIFY(QFile::exists(QString::fromStdString(other)));
        QCOMPARE(w->Title(), std::string("other.xml"));
    }

    // The window handles exactly these nine menu commands; the four commands checked below are not
    // handled by the window.
    void windowBindsItsNineCommands() {
        auto w = NewWindow();
        for (const char* name : {"CatalogCancel", "CatalogCatalogFolder", "CatalogResetSettings", "FileSaveStatusLog",
                                 "CatalogSelectSaveFolder", "CatalogSelectStartFolder", "FileSaveCatalogerSettings",
                                 "FileSaveCatalogerSettingsAs", "FileRevertToSavedCatalogerSettings"})
            QVERIFY2(w->HasMenuHandler(name), name);
        for (const char* name : {"FileNewCataloger", "WindowClose", "HelpHelp", "FileSaveCatalog"})
            QVERIFY2(!w->HasMenuHandler(name), name);
    }

    // In the rows below, Run is on only with both folders and no run going on. Cancel is off while
    // running with a single folder and an empty log. Save Status Log is on once the log holds
    // text. Revert is on only when there is a file, a document and a change.
    void menuEnabling_data() {
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("log");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("data");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("enabled"); // Run, Cancel, Save Status Log, Revert
        // clang-format off
        QTest::newRow("new window") << false << false << false << "" << false << false << false << "0000";
        QTest::newRow("start only") << true << false << false << "" << false << false << false << "0000";
        QTest::newRow("save only, running") << false << true << true << "" << false << false << false << "0000";
        QTest::newRow("both folders") << true << true << false << "" << false << false << false << "1000";
        // Both folders while running, with log text "x", give 0110: Run off, Cancel and Save
        // Status Log on, Revert off.
        QTest::newRow("both folders, running") << true << true << true << "x" << false << false << false << "0110";
        QTest::newRow("status log text") << false << false << false << "line\n" << false << false << false << "0010";
        QTest::newRow("saved, unchanged") << false << false << false << "" << true << true << false << "0000";
        QTest::newRow("saved, changed") << false << false << false << "" << true << true << true << "0001";
        QTest::newRow("never saved, changed") << false << false << false << "" << false << false << true << "0000";
        QTest::newRow("file without document") << false << false << false << "" << true << false << true << "0000";
        QTest::newRow("document without file") << false << false << false << "" << false << true << true << "0000";
        // clang-format on
    }

    void menuEnabling() {
        QFETCH(bool, start);
        QFETCH(bool, save);
        QFETCH(bool, running);
        QFETCH(QString, log);
        QFETCH(bool, file);
        QFETCH(bool, data);
        QFETCH(bool, modified);
        QFETCH(QString, enabled);
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        auto fm = w->CatalogerSettingsFileMgr();
        const std::string folder = MakeFolder(dir_, "menu");
        if (start) s->FO_StartLocation = fw::FolderItem::FromPath(folder);
        if (save) s->FO_SaveLocation = fw::FolderItem::FromPath(folder);
        s->CatalogerRunning = running;
        w->SL_StatusLogField()->setText(log.toStdString());
        if (file) fm->CatalogerSettingsFile = fw::FolderItem::FromPath(folder + "/s.xml");
        if (data) fm->CatalogerSettingsFileData = fw::New<fw::XmlDocument>();
        w->setWindowNeedsSaving(modified);
        // Lists the items in the same order as the characters of the enabled string.
        const char* const items[][2] = {{"CatalogMenu", "CatalogCatalogFolder"},
                                        {"CatalogMenu", "CatalogCancel"},
                                        {"FileMenu", "FileSaveStatusLog"},
                                        {"FileMenu", "FileRevertToSavedCatalogerSettings"}};
        // Start from the opposite of every expectation, so each item shows the handler's own setting.
        for (int i = 0; i < 4; ++i) Item(items[i][0], items[i][1])->setEnabled(enabled[i] != '1');
        w->Event_EnableMenuItems();
        QString got;
        for (const auto& it : items) got += Item(it[0], it[1])->Enabled() ? '1' : '0';
        QCOMPARE(got, enabled);
        // Clears the running flag that the row set by hand, so the window is not left marked as
        // running.
        s->CatalogerRunning = false;
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowLifecycle, TestApp)
#include "test_window_lifecycle.moc"
