// The cataloger window's toolbar: its ten items by position with captions, styles and enabling, what each
// item does when pressed, and the toolbar's key handling.

#include <QAction>
#include <QtTest>

#include <string>

#include "platform/core/SpecialFolder.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Picture.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/ToolButton.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/WindowTestSupport.h"
#include "window/Toolbar1.h"
#include "window/ToolbarPictures.h"

namespace {

using Hook = fw::DialogTestHook;

// Presses the toolbar item at a position as the user would.
void Press(const fw::Ref<WindowMain>& w, int index) {
    // QVERIFY returns only from this helper, so a missing action records a failure while the
    // calling test keeps running; otherwise the item is pressed through its QAction, the same path
    // a click takes.
    auto item = w->Toolbar11()->Item(index);
    QVERIFY(item->action() != nullptr);
    item->action()->trigger();
}

} // namespace

// The slots share three temporary folders: dir_ receives the paths the dialog hook answers with,
// and the two application folders let one test see the toolbar before its pictures exist and the
// rest see it after.
class TestWindowToolbar : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Never gets a Resources folder, so no picture can be found while it is the application
    // folder.
    QTemporaryDir appWithoutPictures_;
    // Gets a Resources folder holding a copy of every .png from the source resources.
    QTemporaryDir appWithPictures_;

private slots:
    void initTestCase() {
        FinderItems::_Initialize();
        QVERIFY(dir_.isValid());
        // Two application folders: one without a Resources folder, one with the program's pictures.
        QVERIFY(appWithoutPictures_.isValid() && appWithPictures_.isValid());
        // QUARLIN_SOURCE_RESOURCES is a build-time path; copying from it keeps the tests from
        // depending on an installed copy of the program.
        const QDir source(QUARLIN_SOURCE_RESOURCES);
        QVERIFY(QDir().mkpath(appWithPictures_.path() + "/Resources"));
        for (const QString& name : source.entryList({"*.png"}, QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), appWithPictures_.path() + "/Resources/" + name));
        // The suite starts with the empty application folder, which the first test below relies
        // on.
        fw::SpecialFolder::SetApplicationFolderForTesting(appWithoutPictures_.path().toStdString());
    }
    void cleanupTestCase() { fw::SpecialFolder::SetApplicationFolderForTesting(""); }
    // Runs before every test function; the dialog counts, down to the zero expected in
    // itemsWithoutANameDoNothing, rely on this fresh install.
    void init() { Hook::Install(); }

    // Runs before any picture was loaded: a window still gets all ten items, without icons.
    void missingPicturesLeaveItemsWithoutIcons() {
        auto w = NewWindow();
        QCOMPARE(w->Toolbar11()->Count(), 10);
        for (int i = 0; i < 10; ++i) QVERIFY(!w->Toolbar11()->Item(i)->Icon());
        QCOMPARE(w->Toolbar11()->Item(9)->Name(), std::string("ToolHelp"));
        // QtTest runs slots in declaration order, so iconsComeFromTheSharedPictures, declared
        // later, finds the pictures; moving this test after it, or dropping this line, would leave
        // that test without icons.
        fw::SpecialFolder::SetApplicationFolderForTesting(appWithPictures_.path().toStdString());
    }

    // One row per position: named buttons have style 0, the two separators style 1 and the space
    // style 6, and those three have empty names and captions.
    void items_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("enabled");
        // clang-format off
        QTest::newRow("Start Location") << 0 << "ToolStartLoc" << "Start Location" << 0 << true;
        QTest::newRow("Save Location") << 1 << "ToolSaveLoc" << "Save Location" << 0 << true;
        QTest::newRow("first separator") << 2 << "" << "" << 1 << true;
        QTest::newRow("Start") << 3 << "ToolStartCat" << "Start" << 0 << true;
        // Stop is the only item that starts disabled; stopSetsTheStopRequest enables it before
        // pressing.
        QTest::newRow("Stop") << 4 << "ToolStopCat" << "Stop" << 0 << false;
        QTest::newRow("Reset") << 5 << "ToolReset" << "Reset" << 0 << true;
        QTest::newRow("second separator") << 6 << "" << "" << 1 << true;
        QTest::newRow("Save Status") << 7 << "ToolSaveStatus" << "Save Status" << 0 << true;
        QTest::newRow("space") << 8 << "" << "" << 6 << true;
        QTest::newRow("Help") << 9 << "ToolHelp" << "Help" << 0 << true;
        // clang-format on
    }

    // Runs once per row of items_data; for the Stop row it fetches index 4 and expects the name
    // ToolStopCat with enabled false.
    void items() {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, style);
        QFETCH(bool, enabled);
        auto w = NewWindow();
        QCOMPARE(w->Toolbar11()->Count(), 10);
        auto item = w->Toolbar11()->Item(index);
        QCOMPARE(QString::fromStdString(item->Name()), name);
        QCOMPARE(QString::fromStdString(item->Caption()), caption);
        QCOMPARE(item->Style(), style);
        QCOMPARE(item->Enabled(), enabled);
        // Separators and the space never carry a picture.
        if (style != 0) QVERIFY(!item->Icon());
    }

    void iconsComeFromTheSharedPictures() {
        auto a = NewWindow();
        auto b = NewWindow();
        // Pairs a position with the accessor for its picture; positions 2, 6 and 8 are absent
        // because they hold no icon.
        struct Slot {
            int index;
            fw::Ref<fw::Picture> (*accessor)();
        };
        const Slot pictureSlots[] = {{0, Icon_FolderStartMac_32x32},
                                     {1, Icon_FolderSaveMac_32x32},
                                     {3, Icon_StartCatalogerMac_32x32},
                                     {4, Icon_StopCatalogerMac_32x32},
                                     {5, Icon_ResetCatalogerMac_32x32},
                                     {7, Icon_SaveStatusMac_32x32},
                                     {9, Icon_HelpMac_32x32}};
        for (const Slot& s : pictureSlots) {
            // Each item shows its accessor's picture, one object shared by every window.
            QVERIFY(a->Toolbar11()->Item(s.index)->Icon());
            // Comparing raw pointers, for both windows, proves the item holds the very object the
            // accessor returns, not just an equal picture.
            QCOMPARE(a->Toolbar11()->Item(s.index)->Icon().get(), s.accessor().get());
            QCOMPARE(b->Toolbar11()->Item(s.index)->Icon().get(), s.accessor().get());
        }
        // The Help icon carries the mask picture drawn into its mask.
        QVERIFY(Icon_HelpMac_32x32()->HasMask());
    }

    void stopSetsTheStopRequest() {
        auto w = NewWindow();
        // The item starts disabled, so it is enabled first; Press uses 4, which matches
        // kStopItemIndex only as long as Stop stays at position 4.
        w->Toolbar11()->Item(Toolbar1::kStopItemIndex)->setEnabled(true); // as during a run
        Press(w, 4);
        QVERIFY(w->CatalogerSettingsMgr()->CancelCataloger);
        // Requesting a stop changes no setting, so the window is not marked as needing saving.
        QVERIFY(!w->WindowNeedsSaving());
    }

    void startWithoutFoldersShowsTheMessage() {
        auto w = NewWindow();
        // Only the start location is set and the save location stays empty, so Start stops at the
        // message and no run begins.
        w->CatalogerSettingsMgr()->FO_StartLocation = fw::FolderItem::FromPath(dir_.path().toStdString());
        Press(w, 3);
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 1);
        QCOMPARE(Hook::Record().back().message,
                 std::string("Please make sure that both a start location and a save location have been selected."));
        QVERIFY(!w->CatalogerSettingsMgr()->CatalogerRunning);
    }

    void startLocationCancelledStillMarksTheWindow() {
        auto w = NewWindow();
        // The hook cancels the next folder dialog; even then the press marks the window as needing
        // saving.
        Hook::AnswerCancel();
        Press(w, 0);
        QCOMPARE(Hook::Count(Hook::Kind::SelectFolder), 1);
        QVERIFY(!w->CatalogerSettingsMgr()->FO_StartLocation);
        QVERIFY(w->WindowNeedsSaving());
    }

    void startAndSaveLocationItems() {
        auto w = NewWindow();
        Hook::AnswerPath(dir_.path().toStdString());
        Press(w, 0);
        // The chosen folder is stored with a trailing slash, for example "/tmp/x" comes back as
        // "/tmp/x/".
        QCOMPARE(w->CatalogerSettingsMgr()->FO_StartLocation->AbsolutePath(), dir_.path().toStdString() + "/");
        // Save Location is answered with a full file path, but only its last part, "cat.txt", is
        // kept.
        Hook::AnswerPath(dir_.path().toStdString() + "/cat.txt");
        Press(w, 1);
        QCOMPARE(w->CatalogerSettingsMgr()->FO_SaveLocationName, std::string("cat.txt"));
        QVERIFY(w->WindowNeedsSaving());
    }

    void resetWithoutASettingsFileDoesNothing() {
        auto w = NewWindow();
        // With no settings file saved yet, Reset leaves the changed check box and the needs-saving
        // mark as they are.
        w->FO_01_Beep()->setValue(true);
        Press(w, 5);
        QVERIFY(w->FO_01_Beep()->Value());
        QVERIFY(w->WindowNeedsSaving());
    }

    void resetRevertsToTheSavedSettings() {
        auto w = NewWindow();
        w->FO_01_Beep()->setValue(true);
        // The hook's path answers SaveFile's dialog; Beep is saved as true, turned off, and Reset
        // must bring it back and clear the mark.
        Hook::AnswerPath(dir_.path().toStdString() + "/reset.xml");
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());
        w->FO_01_Beep()->setValue(false);
        QVERIFY(w->WindowNeedsSaving());
        Press(w, 5);
        QVERIFY(w->FO_01_Beep()->Value());
        QVERIFY(!w->WindowNeedsSaving());
    }

    void saveStatusAsksForAFile() {
        auto w = NewWindow();
        const std::string target = dir_.path().toStdString() + "/status.txt";
        w->SL_StatusLogField()->setText("one line\n");
        Hook::AnswerPath(target);
        Press(w, 7);
        // The file holds exactly the log text, with nothing added.
        QCOMPARE(ReadAll(target), QByteArray("one line\n"));
    }

    void helpShowsHelp() {
        auto w = NewWindow();
        // Comparing against the count before the press keeps the test independent of other help
        // requests made on the shared application object.
        const int before = TheTestApp().helpShown;
        Press(w, 9);
        QCOMPARE(TheTestApp().helpShown, before + 1);
    }

    void itemsWithoutANameDoNothing() {
        auto w = NewWindow();
        // The toolbar's Action handler is called directly with each unnamed item rather than
        // through Press; none of them may open a dialog, mark the window or request a stop.
        for (int index : {2, 6, 8}) w->Toolbar11()->Action(w->Toolbar11()->Item(index));
        QCOMPARE(int(Hook::Record().size()), 0);
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(!w->CatalogerSettingsMgr()->CancelCataloger);
    }

    // Only Escape, character 27, requests a stop; a letter and Return do not, yet every key is
    // reported as handled.
    void toolbarConsumesEveryKey_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("cancels");
        // clang-format off
        QTest::newRow("escape") << QString(QChar(27)) << true;
        QTest::newRow("letter") << "a" << false;
        QTest::newRow("return") << QString(QChar(13)) << false;
        // clang-format on
    }

    void toolbarConsumesEveryKey() {
        QFETCH(QString, key);
        QFETCH(bool, cancels);
        auto w = NewWindow();
        // Nothing is running, so the test also shows that Escape sets the stop request even
        // outside a run.
        QVERIFY(!w->CatalogerSettingsMgr()->CatalogerRunning);
        QVERIFY(w->Toolbar11()->KeyDown(key.toStdString()));
        QCOMPARE(w->CatalogerSettingsMgr()->CancelCataloger, cancels);
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowToolbar, TestApp)
#include "test_window_toolbar.moc"
