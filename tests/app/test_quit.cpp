// Quitting the application: every cataloger window with unsaved changes asks its save question first;
// Cancel keeps the program (and every window) running and saves nothing, while an agreed quit closes the
// windows and then saves the global preferences. Quitting cannot be undone, so one process per run.

#include <QtTest>

#include <memory>
#include <string>

#include "TestMain.h"
#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "app/Startup.h"
#include "platform/core/FolderItem.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Window.h"
#include "window/WindowMain.h"

class TestQuit : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<App> app_;

private slots:
    void initTestCase() {
        static int argc = 1;
        static char name[] = "test_quit";
        static char* argv[] = {name, nullptr};
        app_ = _Startup(argc, argv);
        fw::DialogTestHook::Install();
    }
    void cleanupTestCase() {
        fw::DialogTestHook::Uninstall();
        _ReleaseModuleReferences();
        app_.reset();
    }

    void quitAsksModifiedWindowsThenSavesPreferences() {
        PreferencesMgr::PreferencesFile()->Delete();
        QVERIFY(!PreferencesMgr::PreferencesFile()->Exists());
        const auto clean = fw::Window::Make<WindowMain>();
        const auto changed = fw::Window::Make<WindowMain>();
        changed->setWindowNeedsSaving(true);
        PreferencesMgr::QuitWhenCatalogerFinished = true;

        // Cancel in the save question: nothing closes, the preferences are not saved.
        fw::DialogTestHook::ClearRecord();
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::CancelButton);
        QVERIFY(!app_->Quit());
        QVERIFY(!app_->Quitting());
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1);
        QCOMPARE(fw::DialogTestHook::Record().back().message,
                 "Do you want to save the changes you made in the document " + changed->Title() + "?");
        QCOMPARE(app_->WindowCount(), 2);
        QVERIFY(!clean->IsClosed());
        QVERIFY(!changed->IsClosed());
        QVERIFY(!PreferencesMgr::PreferencesFile()->Exists());

        // Save, then cancelling the save dialog: the quit stops there too, and the changes stay.
        fw::DialogTestHook::ClearRecord();
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton);
        fw::DialogTestHook::AnswerCancel();
        QVERIFY(!app_->Quit());
        QVERIFY(!app_->Quitting());
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::SaveFile), 1);
        QCOMPARE(app_->WindowCount(), 2);
        QVERIFY(changed->WindowNeedsSaving());
        QVERIFY(!PreferencesMgr::PreferencesFile()->Exists());

        // Don't Save: every window closes, then the preferences are written as they stand in memory.
        fw::DialogTestHook::ClearRecord();
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::AlternateButton);
        QVERIFY(app_->Quit());
        QVERIFY(app_->Quitting());
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1);   // only the changed one asked
        QCOMPARE(app_->WindowCount(), 0);
        QVERIFY(clean->IsClosed());
        QVERIFY(changed->IsClosed());
        QVERIFY(PreferencesMgr::PreferencesFile()->Exists());
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::setPreferencesFileData(nullptr);
        PreferencesMgr::ReadGlobalPreferences();
        QVERIFY(PreferencesMgr::QuitWhenCatalogerFinished);
    }
};

QUARLIN_GUI_TEST_MAIN(TestQuit)
#include "test_quit.moc"
