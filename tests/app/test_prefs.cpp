// The Preferences window: it shows the global switches as they stand, stores and saves each change at
// once (the quit switch taking the drag-and-drop-only switch with it), and its buttons save or restore
// the default settings of the front cataloger window.

#include <QMainWindow>
#include <QtTest>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "app/Startup.h"
#include "app/WindowPrefs.h"
#include "platform/core/TextOutputStream.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/AppTestSupport.h"
#include "support/GuiTestMain.h"
#include "window/MenuBar1.h"
#include "window/WindowMain.h"

// Qt Test calls init before and cleanup after every test slot, so each test begins with neither
// the preferences file nor the default settings file on disk, all three switches off, and no
// windows left from the test before.
class TestPrefs : public QObject {
    Q_OBJECT

private:
    // Built once by _Startup in initTestCase and reset only at the very end of cleanupTestCase,
    // after the windows are closed and the module references released.
    std::unique_ptr<App> app_;

    void CloseAll() { quarlin_test::CloseAllWindows(*app_); }
    // Writes the three global switches in memory only, without saving; tests use it to stage what
    // the window should show, or to overwrite memory before ReadBack.
    static void SetSwitches(bool mostRecent, bool quit, bool dropOnly) {
        PreferencesMgr::OpenMostRecentOnStartup = mostRecent;
        PreferencesMgr::QuitWhenCatalogerFinished = quit;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = dropOnly;
    }
    // What the preferences file holds, read back into the switches.
    static void ReadBack() {
        // Clearing the switches first means any switch found true afterwards can only have come
        // from the preferences file, not from what the test left in memory.
        SetSwitches(false, false, false);
        PreferencesMgr::setPreferencesFileData(nullptr);
        PreferencesMgr::ReadGlobalPreferences();
    }
    // Shorthand for fetching one of the window's check boxes by its control name.
    static fw::Ref<fw::CheckBox> Box(const fw::Ref<WindowPrefs>& w, const char* name) {
        return w->Control<fw::CheckBox>(name);
    }

private slots:
    void initTestCase() {
        // Static so that argc and argv stay valid after initTestCase returns, for as long as the
        // app built from them.
        static int argc = 1;
        static char name[] = "test_prefs";
        static char* argv[] = {name, nullptr};
        app_ = _Startup(argc, argv);
        // Installed once for the whole run and removed in cleanupTestCase.
        fw::DialogTestHook::Install();
    }
    void init() {
        // Deleting both files lets each test's Exists checks reflect only what that test itself
        // wrote.
        PreferencesMgr::PreferencesFile()->Delete();
        PreferencesMgr::DefaultSettingsFile()->Delete();
        PreferencesMgr::setPreferencesFileData(nullptr);
        SetSwitches(false, false, false);
    }
    void cleanup() { CloseAll(); }
    void cleanupTestCase() {
        // Windows are closed before the dialog hook is removed and before the app is released.
        CloseAll();
        fw::DialogTestHook::Uninstall();
        _ReleaseModuleReferences();
        app_.reset();
    }

    void windowDesign() {
        const auto w = WindowPrefs::Instance();
        const fw::WindowDesign d = w->Design();
        QCOMPARE(d.Title, std::string("Preferences"));
        QCOMPARE(w->Title(), std::string("Preferences"));
        // Fixed 400 by 200, close button only.
        QCOMPARE(w->Width(), 400);
        QCOMPARE(w->Height(), 200);
        QCOMPARE(d.MinWidth, 400);
        QCOMPARE(d.MaxWidth, 400);
        QCOMPARE(d.MinHeight, 200);
        QCOMPARE(d.MaxHeight, 200);
        QVERIFY(!d.Resizeable);
        QVERIFY(d.CloseButton);
        QVERIFY(!d.MinimizeButton);
        QVERIFY(!d.MaximizeButton);
        QCOMPARE(d.Frame, 0);
        QVERIFY(w->Visible());
        // A dialog to the window manager, so that it offers no minimising or maximising; still non-modal.
        QCOMPARE(w->widget()->windowType(), Qt::Dialog);
        QVERIFY(!(w->widget()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(w->widget()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(w->widget()->windowModality(), Qt::NonModal);
        // The window uses the shared MenuBar1 instance rather than a menu bar of its own.
        QCOMPARE(w->MenuBar().get(), static_cast<fw::MenuBar*>(MenuBar1::Instance().get()));
        // Exactly the seven controls, in creation (and tab) order: no other button or action.
        const char* order[] = {"PrefsSaveSettings", "PrefsSaveSettingsLabel", "PrefsRestoreDefault", "StaticText2",
                               "PrefsQuitWhenCatalogerFinished", "PrefsQuitWhenCatalogerFinishedDragAndDropOnly",
                               "OpenMostRecentFlag"};
        // Checking the count as well as the names rules out any extra control; the tab index of
        // each control equals its position in the list.
        QCOMPARE(w->ControlCount(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(w->ControlAt(i)->Name(), std::string(order[i]));
            QCOMPARE(w->ControlAt(i)->TabIndex(), i);
        }
        // Neither push button is the default or the cancel button.
        for (const char* button : {"PrefsSaveSettings", "PrefsRestoreDefault"}) {
            QVERIFY(!w->Control<fw::PushButton>(button)->Default());
            QVERIFY(!w->Control<fw::PushButton>(button)->Cancel());
        }
    }

    // Each row gives a control's name, its kind, its caption and its frame as left, top, width and
    // height; for example, the drag-and-drop-only box sits at left 40, 20 to the right of the quit
    // box at 20, and 22 below it (138 to 160).
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("frame");
        // clang-format off
        QTest::newRow("save") << "PrefsSaveSettings" << "PushButton" << "Save" << QRect(20, 14, 80, 20);
        QTest::newRow("save label") << "PrefsSaveSettingsLabel" << "StaticText"
                                    << "Save front window's settings as default" << QRect(112, 14, 268, 20);
        QTest::newRow("restore") << "PrefsRestoreDefault" << "PushButton" << "Restore" << QRect(20, 46, 80, 20);
        QTest::newRow("restore label") << "StaticText2" << "StaticText" << "Restore default settings"
                                       << QRect(112, 46, 268, 20);
        QTest::newRow("quit") << "PrefsQuitWhenCatalogerFinished" << "CheckBox" << "Quit when cataloger is finished"
                              << QRect(20, 138, 360, 20);
        QTest::newRow("drop only") << "PrefsQuitWhenCatalogerFinishedDragAndDropOnly" << "CheckBox"
                                   << "on drag and drop only" << QRect(40, 160, 320, 20);
        QTest::newRow("most recent") << "OpenMostRecentFlag" << "CheckBox" << "Open most recent project on startup"
                                     << QRect(20, 110, 360, 20);
        // clang-format on
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QRect, frame);
        const auto w = WindowPrefs::Instance();
        const std::string n = name.toStdString();
        std::string text;
        // Push buttons and check boxes expose their text through Caption, and static text through
        // Text; the frame is then read through the generic Control accessor.
        if (kind == "PushButton") text = w->Control<fw::PushButton>(n)->Caption();
        else if (kind == "CheckBox") text = w->Control<fw::CheckBox>(n)->Caption();
        else text = w->Control<fw::StaticText>(n)->Text();
        QCOMPARE(QString::fromStdString(text), caption);
        const auto c = w->Control(n);
        QCOMPARE(QRect(c->Left(), c->Top(), c->Width(), c->Height()), frame);
        QVERIFY(c->Visible());
        // Every control is locked to the left and top edges.
        QVERIFY(c->LockLeft());
        QVERIFY(c->LockTop());
    }

    void opensShowingSwitchesAndSavesNothing_data() {
        QTest::addColumn<bool>("mostRecent");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("dropOnly");
        // clang-format off
        QTest::newRow("all off") << false << false << false;
        QTest::newRow("all on") << true << true << true;
        QTest::newRow("quit only") << false << true << false;
        // Drag and drop only is on while quit is off, showing that the box displays the stored
        // value even while it is disabled.
        QTest::newRow("drop only without quit") << true << false << true;
        // clang-format on
    }
    void opensShowingSwitchesAndSavesNothing() {
        QFETCH(bool, mostRecent);
        QFETCH(bool, quit);
        QFETCH(bool, dropOnly);
        SetSwitches(mostRecent, quit, dropOnly);
        // The Preferences window opens even though HandleMenu returns false.
        QVERIFY(!app_->HandleMenu("HelpPreferences")); // shown; the command reports itself not done
        // Window(0) is the front window, as oneWindowAtATime also relies on.
        const auto w = app_->Window(0).As<WindowPrefs>();
        QVERIFY(w);
        QCOMPARE(w->Title(), std::string("Preferences"));
        QVERIFY(!w->Opening);
        QCOMPARE(Box(w, "OpenMostRecentFlag")->Value(), mostRecent);
        QCOMPARE(Box(w, "PrefsQuitWhenCatalogerFinished")->Value(), quit);
        QCOMPARE(Box(w, "PrefsQuitWhenCatalogerFinishedDragAndDropOnly")->Value(), dropOnly);
        // The drag-and-drop-only box is enabled exactly when the quit switch is on.
        QCOMPARE(Box(w, "PrefsQuitWhenCatalogerFinishedDragAndDropOnly")->Enabled(), quit);
        // Nothing stored or saved by opening.
        QCOMPARE(PreferencesMgr::OpenMostRecentOnStartup, mostRecent);
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinished, quit);
        QCOMPARE(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly, dropOnly);
        QVERIFY(!PreferencesMgr::PreferencesFile()->Exists());
    }

    void oneWindowAtATime() {
        const auto first = WindowPrefs::Instance();
        // Moving the window 7 pixels lets the later Left check show that the menu command neither
        // recreated nor repositioned it.
        first->setLeft(first->Left() + 7);
        const int left = first->Left();
        const auto cataloger = fw::Window::Make<WindowMain>();
        // The newly made cataloger window is now in front of the Preferences window.
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(cataloger.get()));
        // The command brings the existing Preferences window back to the front instead of making a
        // second one.
        app_->HandleMenu("HelpPreferences");
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(first.get()));
        QCOMPARE(first->Left(), left);
        int prefsWindows = 0;
        for (int i = 0; i < app_->WindowCount(); ++i)
            if (app_->Window(i).As<WindowPrefs>()) ++prefsWindows;
        QCOMPARE(prefsWindows, 1);
    }

    void openMostRecentIsSavedAtOnce() {
        const auto cataloger = fw::Window::Make<WindowMain>();
        // The cataloger starts unmodified, so the later Modified check shows that the switch
        // change itself marked it.
        QVERIFY(!cataloger->Modified());
        const auto w = WindowPrefs::Instance();
        Box(w, "OpenMostRecentFlag")->setValue(true);
        QVERIFY(PreferencesMgr::OpenMostRecentOnStartup);
        QVERIFY(PreferencesMgr::PreferencesFile()->Exists());
        // The default settings are rewritten from the front cataloger window, which is marked modified.
        QVERIFY(PreferencesMgr::DefaultSettingsFile()->Exists());
        QVERIFY(cataloger->Modified());
        // ReadBack clears memory first, so OpenMostRecentOnStartup can only be true again if the
        // change reached the file.
        ReadBack();
        QVERIFY(PreferencesMgr::OpenMostRecentOnStartup);
    }

    void quitOffTakesDropOnlyWithIt() {
        // Quit and drag and drop only start on, so the dependent box begins enabled.
        SetSwitches(false, true, true);
        const auto w = WindowPrefs::Instance();
        const auto quit = Box(w, "PrefsQuitWhenCatalogerFinished");
        const auto dropOnly = Box(w, "PrefsQuitWhenCatalogerFinishedDragAndDropOnly");
        QVERIFY(dropOnly->Enabled());
        quit->setValue(false);
        QVERIFY(!dropOnly->Value());
        QVERIFY(!dropOnly->Enabled());
        QVERIFY(!PreferencesMgr::QuitWhenCatalogerFinished);
        QVERIFY(!PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly);
        // Memory is set to all true before reading back, so only the saved file can turn the two
        // quit switches off.
        SetSwitches(true, true, true);
        ReadBack();
        QVERIFY(!PreferencesMgr::QuitWhenCatalogerFinished);
        QVERIFY(!PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly);
        // Turning it on again enables the box, which keeps its value.
        quit->setValue(true);
        QVERIFY(dropOnly->Enabled());
        // The value cleared when quit went off is not restored when quit comes back on.
        QVERIFY(!dropOnly->Value());
        dropOnly->setValue(true);
        QVERIFY(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly);
        ReadBack();
        QVERIFY(PreferencesMgr::QuitWhenCatalogerFinished);
        QVERIFY(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly);
    }

    void saveWithoutCatalogerWritesOnlyPreferences() {
        const auto w = WindowPrefs::Instance();
        // With no cataloger window open, Save writes the preferences file but no default settings.
        w->Control<fw::PushButton>("PrefsSaveSettings")->Push();
        QVERIFY(PreferencesMgr::PreferencesFile()->Exists());
        QVERIFY(!PreferencesMgr::DefaultSettingsFile()->Exists());
    }

    // The preferences file and the default settings each reach the disk before they take their names,
    // so that a crash leaves the older file or the whole new one.
    void eachFileIsSyncedBeforeItIsRenamed() {
        // A cataloger window is needed so that Save writes the default settings as well as the
        // preferences.
        const auto cataloger = fw::Window::Make<WindowMain>();
        const auto w = WindowPrefs::Instance();
        // Recording is on only around the Push, so no other write ends up in the record.
        fw::TextOutputStream::RecordPlacementForTesting(true);
        w->Control<fw::PushButton>("PrefsSaveSettings")->Push();
        const std::vector<std::string> steps = fw::TextOutputStream::PlacementRecordForTesting();
        fw::TextOutputStream::RecordPlacementForTesting(false);
        const std::string preferences = PreferencesMgr::PreferencesFile()->AbsolutePath();
        const std::string defaults = PreferencesMgr::DefaultSettingsFile()->AbsolutePath();
        // Two files, each synced and then renamed, give four steps.
        QCOMPARE(steps.size(), size_t(4));
        // The order of the two files is not fixed, so the first file is taken from steps[0]; if it
        // is "sync " plus the preferences path, the expected list is sync preferences, rename
        // preferences, sync defaults, rename defaults.
        const bool preferencesFirst = steps[0] == "sync " + preferences;
        const std::string first = preferencesFirst ? preferences : defaults;
        const std::string second = preferencesFirst ? defaults : preferences;
        // Each file must be synced and renamed before the other file's sync begins.
        QCOMPARE(steps, (std::vector<std::string>{"sync " + first, "rename " + first, "sync " + second, "rename " + second}));
        QVERIFY(PreferencesMgr::PreferencesFile()->Exists());
        QVERIFY(PreferencesMgr::DefaultSettingsFile()->Exists());
    }

    void saveAndRestoreDefaults() {
        const auto cataloger = fw::Window::Make<WindowMain>();
        // The owner check box is saved as on, then turned off, so that restoring can be seen
        // bringing it back.
        cataloger->Control<fw::CheckBox>("CO_DP_OwnerCheck")->setValue(true);
        const auto w = WindowPrefs::Instance();
        w->Control<fw::PushButton>("PrefsSaveSettings")->Push();
        QVERIFY(PreferencesMgr::DefaultSettingsFile()->Exists());
        cataloger->Control<fw::CheckBox>("CO_DP_OwnerCheck")->setValue(false);
        // Clearing the box also clears CO_DP_Owner in the cataloger's settings manager.
        QVERIFY(!cataloger->CatalogerSettingsMgr()->CO_DP_Owner);
        w->Control<fw::PushButton>("PrefsRestoreDefault")->Push();
        // Restore sets both the settings manager value and the check box back to the saved
        // default.
        QVERIFY(cataloger->CatalogerSettingsMgr()->CO_DP_Owner);
        QVERIFY(cataloger->Control<fw::CheckBox>("CO_DP_OwnerCheck")->Value());
        // Restoring the defaults does not leave the app in its Opening state.
        QVERIFY(!app_->Opening);
    }
};

QUARLIN_GUI_TEST_MAIN(TestPrefs, QApplication)
#include "test_prefs.moc"
