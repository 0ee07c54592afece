// Quitting the application: every cataloger window with unsaved changes asks its save question first;
// Cancel keeps the program (and every window) running and saves nothing, while an agreed quit closes the
// windows and then saves the global preferences. Quitting cannot be undone, so one process per run.

#include <QtTest>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "app/Startup.h"
#include "platform/core/FolderItem.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "support/GuiTestMain.h"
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

    // Quit asks the windows front to back. When one is cancelled the quit stops there, and each window
    // that agreed before it is closed: Don't Save closes it and writes nothing, Save saves and closes.
    void quitStopsAtCancelKeepingEarlierAnswers_data() {
        QTest::addColumn<QList<int>>("answers"); // DialogTestHook buttons, in the order asked
        QTest::addColumn<bool>("frontModified");
        QTest::addColumn<bool>("frontClosed");
        QTest::addColumn<QByteArray>("frontFileAfter"); // the front window's settings file afterwards
        using H = fw::DialogTestHook;
        QTest::newRow("Don't Save, Cancel") << QList<int>{H::AlternateButton, H::CancelButton} << true << true
                                            << QByteArray("<unchanged>");
        QTest::newRow("Save, Cancel") << QList<int>{H::ActionButton, H::CancelButton} << true << true
                                      << QByteArray("<saved>");
        QTest::newRow("Cancel") << QList<int>{H::CancelButton} << true << false << QByteArray("<unchanged>");
        QTest::newRow("unchanged window, Cancel") << QList<int>{H::CancelButton} << false << true
                                                  << QByteArray("<unchanged>");
    }
    void quitStopsAtCancelKeepingEarlierAnswers() {
        QFETCH(QList<int>, answers);
        QFETCH(bool, frontModified);
        QFETCH(bool, frontClosed);
        QFETCH(QByteArray, frontFileAfter);
        QTemporaryDir dir;
        const QString file = dir.path() + "/Front.xml";
        const QByteArray original = "<Cataloger>kept as it was</Cataloger>";
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(original);
        }
        const auto back = fw::Window::Make<WindowMain>();
        back->setWindowNeedsSaving(true);
        const auto front = fw::Window::Make<WindowMain>(); // made last: asked first
        front->CatalogerSettingsFileMgr()->CatalogerSettingsFile = fw::FolderItem::FromPath(file.toStdString());
        front->setWindowNeedsSaving(frontModified);
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(front.get()));

        fw::DialogTestHook::ClearRecord();
        for (int a : answers) fw::DialogTestHook::AnswerButton(fw::DialogTestHook::Button(a));
        QVERIFY(!app_->Quit());
        QVERIFY(!app_->Quitting());
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), answers.size());
        QCOMPARE(fw::DialogTestHook::QueuedAnswers(), 0);
        QCOMPARE(front->IsClosed(), frontClosed);
        QCOMPARE(app_->IsListed(front.get()), !frontClosed);
        // The cancelled window stays open with its changes.
        QVERIFY(!back->IsClosed());
        QVERIFY(back->WindowNeedsSaving());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        if (frontFileAfter == "<unchanged>") QCOMPARE(after, original);
        else QVERIFY(after != original && after.contains("<Cataloger>"));

        for (const auto& w : {front, back}) {
            w->setWindowNeedsSaving(false);
            w->Close();
        }
        QCOMPARE(app_->WindowCount(), 0);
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
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1); // only the changed one asked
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

QUARLIN_GUI_TEST_MAIN(TestQuit, QApplication)
#include "test_quit.moc"
