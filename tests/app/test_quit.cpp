// Quitting the application: every cataloger window with unsaved changes asks its save question first;
// Cancel keeps the program (and every window) running and saves nothing, while an agreed quit closes the
// windows and then saves the global preferences. Quitting cannot be undone, so one process per run.
// The quit that the quit-when-finished preference asks for at the end of a run waits for every other run
// under way, and does not happen while a window holds the only copy of what a run made.

#include <QtTest>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "app/Startup.h"
#include "engine/RunsUnderWay.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "support/AppTestSupport.h"
#include "support/EngineTestSupport.h"
#include "support/GuiTestMain.h"
#include "support/TestCopy.h"
#include "support/TestFiles.h"
#include "window/WindowMain.h"
#include "window/WindowViewText.h"

using enginetest::Tree;

namespace {

// Set in the copy of this test that starts the application with the documents it names, one a line.
constexpr char kStartupCopy[] = "QUARLIN_TEST_STARTUP_DOCUMENTS";

// The quit preference on, for the windows made for a document opened with the application only.
struct QuitWhenFinishedDragAndDropOnly {
    QuitWhenFinishedDragAndDropOnly() {
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = true;
        fw::Date::SetNowForTesting(enginetest::FixtureTime()); // the status log's name holds the date
    }
    ~QuitWhenFinishedDragAndDropOnly() {
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = false;
        fw::Date::ClearNowForTesting();
    }
};

// A cataloger window on start and save folders that records names and paths only; `dropped`: as a window
// made for a folder opened with the application (its run's end asks for the quit).
fw::Ref<WindowMain> CatalogerWindow(const std::string& start, const std::string& save, const std::string& name,
                                    bool dropped) {
    auto w = enginetest::MakeWindow(start, save, name);
    enginetest::NameAndPathOnly(*w->CatalogerSettingsMgr());
    w->CatalogerSettingsMgr()->DragAndDropStart = dropped;
    return w;
}

// Starts a run on the window, as Run Cataloger does; the test holds it to see it end.
std::shared_ptr<CatalogerObj> StartRun(const fw::Ref<WindowMain>& w) {
    auto run = std::make_shared<CatalogerObj>();
    run->Constructor(w);
    run->Run();
    return run;
}

// Starts a run on the window and asks it to stop: the stop question, which the test answers when it
// chooses, holds the run under way.
std::shared_ptr<CatalogerObj> StartRunAskedToStop(const fw::Ref<WindowMain>& w) {
    auto run = StartRun(w);
    w->CatalogerSettingsMgr()->CancelCataloger = true; // after the run's start, which clears it
    return run;
}

} // namespace

class TestQuit : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<App> app_;

    // In a copy of this test: the application made anew as the program makes it, started with `documents`
    // and run until it quits. While the one message of the start-up is up, the runs started before it go
    // on to their ends; nothing quits meanwhile, and every folder given is cataloged onto the Desktop.
    void StartWith(const QStringList& documents) {
        QVERIFY(quarlin_test::WriteQuitWhenFinishedPreferences(qEnvironmentVariable("HOME"), true));
        std::vector<QByteArray> arguments{"test_quit"};
        for (const QString& d : documents) arguments.push_back(d.toUtf8());
        static std::vector<char*> argv; // the application keeps what it is given
        argv.clear();
        for (QByteArray& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        static int argc;
        argc = static_cast<int>(arguments.size());
        _ReleaseModuleReferences();
        app_.reset();
        app_ = _Startup(argc, argv.data());

        fw::DialogTestHook::Install();
        int messages = 0;
        bool runsEnded = false;
        bool quitWhileUp = false;
        fw::DialogTestHook::WhenShown([&](const fw::DialogTestHook::Shown& shown) {
            if (shown.kind != fw::DialogTestHook::Kind::MessageDialog) return;
            ++messages;
            QDeadlineTimer patience(enginetest::kRunTimeoutMs);
            while (RunsUnderWay::Count() > 0 && !patience.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            runsEnded = RunsUnderWay::Count() == 0;
            enginetest::Settle(); // a quit asked by those ends would be taken up by now
            quitWhileUp = app_->Quitting();
        });
        // A quit that never comes ends the loop here, well within the test framework's own limit.
        bool gaveUp = false;
        QTimer::singleShot(quarlin_test::kRunEndPatienceMs, qApp, [&gaveUp] {
            gaveUp = true;
            QCoreApplication::exit(2);
        });
        const int status = app_->Run();
        fw::DialogTestHook::Install(); // takes the look above away with it
        QVERIFY2(!gaveUp, "the application did not quit after the runs of the folders it was given");
        QCOMPARE(status, 0);
        QCOMPARE(messages, 1);
        QVERIFY(runsEnded);
        QVERIFY2(!quitWhileUp, "the application quit while a message of its start-up was up");
        const QString desktop = qEnvironmentVariable("HOME") + "/Desktop/";
        for (const QString& d : documents) {
            const QFileInfo document(d);
            if (!document.isDir()) continue;
            const QStringList catalogs = QDir(desktop).entryList({document.fileName() + "_Catalog_*.txt"}, QDir::Files);
            QCOMPARE(catalogs.size(), 1);
            const std::string catalog = enginetest::ReadWhole((desktop + catalogs[0]).toStdString());
            const QStringList files = QDir(d).entryList(QDir::Files);
            QVERIFY(!files.isEmpty());
            for (const QString& f : files)
                QVERIFY2(catalog.find((d + "/" + f).toStdString()) != std::string::npos, qPrintable(f));
        }
    }

private slots:
    void initTestCase() {
        static int argc = 1;
        static char name[] = "test_quit";
        static char* argv[] = {name, nullptr};
        app_ = _Startup(argc, argv);
        fw::DialogTestHook::Install();
        fw::Thread::SetTimeSlice(0, 1); // every Yield gives way: a run started returns at its first step
    }
    // What a test leaves open (also one that failed midway) does not reach the next.
    void cleanup() { quarlin_test::CloseAllWindows(*app_); }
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

    // Window B's run ends and asks for the quit while window A's run is under way (held at its stop
    // question, its window open or closed meanwhile): the quit waits. It happens when A's run ends, at
    // once when A is stopped for good, and not at all when A's catalog went into the text window or its
    // status log file could not be written. A's own end asks for no quit (its window is one the user made).
    void aQuitWaitsForEveryRunUnderWay_data() {
        QTest::addColumn<QString>("aEnds");
        QTest::addColumn<bool>("closeA"); // A's window closed while its run goes on
        QTest::addColumn<bool>("quits");
        QTest::newRow("A finishes") << "finishes" << false << true;
        QTest::newRow("A's window closed, A finishes") << "finishes" << true << true;
        QTest::newRow("A stopped") << "stopped" << false << true;
        QTest::newRow("A's window closed, A stopped") << "stopped" << true << true;
        QTest::newRow("A's catalog in the text window") << "text window" << false << false;
        QTest::newRow("A's status log file not written") << "status log" << false << false;
        QTest::newRow("A's window closed, its status log file not written") << "status log" << true << false;
    }
    void aQuitWaitsForEveryRunUnderWay() {
        QFETCH(QString, aEnds);
        QFETCH(bool, closeA);
        QFETCH(bool, quits);
        fw::DialogTestHook::Install();
        const QuitWhenFinishedDragAndDropOnly preferences;
        Tree treeA; // empty: A's stop check comes at the end of its start folder, nothing recorded
        Tree treeB;
        treeB.File("b.txt", "b");
        Tree save;
        auto a = CatalogerWindow(treeA.Root(), aEnds == "text window" ? save.Path("missing") : save.Root(), "a.txt",
                                 false);
        auto b = CatalogerWindow(treeB.Root(), save.Root(), "b.txt", true);
        std::string aLog;
        if (aEnds == "status log") {
            a->CatalogerSettingsMgr()->FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
            aLog = save.Path(a->CatalogerSettingsMgr()->StatusLogFileName(fw::Date()));
            QVERIFY(QDir().mkpath(QString::fromStdString(aLog))); // a folder holds the log file's name
        }
        const auto front = fw::Window::Make<WindowMain>(); // made last: asked first
        front->setWindowNeedsSaving(true);

        auto runA = StartRunAskedToStop(a);
        QTRY_COMPARE_WITH_TIMEOUT(fw::DialogTestHook::Pending(), 1, enginetest::kRunTimeoutMs); // the stop question
        if (closeA) QVERIFY(a->Close());
        auto runB = StartRun(b);
        QVERIFY(fw::WaitForThread(runB, enginetest::kRunTimeoutMs));
        QVERIFY(runB->Finished());
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), 0); // A is under way
        QVERIFY(enginetest::ReadWhole(save.Path("b.txt")).find(treeB.Path("b.txt")) != std::string::npos);

        fw::DialogTestHook::AnswerButton(aEnds == "stopped" ? fw::DialogTestHook::ActionButton
                                                            : fw::DialogTestHook::CancelButton);
        QVERIFY(fw::WaitForThread(runA, enginetest::kRunTimeoutMs));
        QCOMPARE(runA->StoppedByUser(), aEnds == "stopped");
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), quits ? 1 : 0);
        QVERIFY(!app_->Quitting());
        QCOMPARE(enginetest::Exists(save.Path("a.txt")), aEnds == "finishes" || aEnds == "status log");
        QCOMPARE(WindowViewText::SharedIsOpen(), aEnds == "text window");
        if (aEnds == "status log")
            QVERIFY(enginetest::StatusLog(a).find(CatalogerObj::StatusLogNotSavedLine(aLog)) != std::string::npos);
        // Nothing is left waiting: no run under way, no quit held for a later run.
        QCOMPARE(RunsUnderWay::Count(), 0);
        QVERIFY(!RunsUnderWay::QuitAsked());
    }

    // A run that an exception ends is no longer under way. The unhandled-exception handling ends the
    // process (here its end is only recorded); a quit held meanwhile does not wait for that run: the next
    // run to end takes it up, though its own end asks for none.
    void aRunEndedByAnExceptionHoldsBackNoQuit() {
        fw::DialogTestHook::Install();
        const QuitWhenFinishedDragAndDropOnly preferences;
        int endStatus = -1;
        fw::Application::SetProcessEndHook([&endStatus](int status) { endStatus = status; });
        Tree empty;
        Tree tree;
        tree.File("b.txt", "b");
        Tree save;
        auto a = CatalogerWindow(empty.Root(), save.Root(), "a.txt", false);
        auto b = CatalogerWindow(tree.Root(), save.Root(), "b.txt", true);
        auto c = CatalogerWindow(tree.Root(), save.Root(), "c.txt", false);
        const auto front = fw::Window::Make<WindowMain>();
        front->setWindowNeedsSaving(true);

        auto runA = StartRunAskedToStop(a);
        QTRY_COMPARE_WITH_TIMEOUT(fw::DialogTestHook::Pending(), 1, enginetest::kRunTimeoutMs);
        QVERIFY(fw::WaitForThread(StartRun(b), enginetest::kRunTimeoutMs));
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), 0);
        a->CatalogerSettingsMgr()->FO_SaveLocation = nullptr; // the catalog's save throws
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::CancelButton);
        QVERIFY(fw::WaitForThread(runA, enginetest::kRunTimeoutMs));
        fw::Application::SetProcessEndHook(nullptr);
        QCOMPARE(endStatus, 1);
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), 0);

        QVERIFY(fw::WaitForThread(StartRun(c), enginetest::kRunTimeoutMs));
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), 1);
        QVERIFY(!app_->Quitting());
        a->CatalogerSettingsMgr()->CatalogerRunning = false; // the exception left A's window in its running state
    }

    // With the quit preference on, a run whose status log file could not be written (a folder holds its
    // name) does not quit: the cataloger window holds that log and nothing else does. Nor does another
    // window's run quit while that window holds it; once that window has started another run, or has been
    // closed, a run's end quits again.
    void aStatusLogNotWrittenKeepsTheApplication_data() {
        QTest::addColumn<QString>("then"); // what becomes of the window holding the log
        QTest::addColumn<bool>("inFront"); // the window holding the log brought to the front meanwhile
        QTest::addColumn<bool>("quits");   // at the end of the other window's next run
        QTest::newRow("the window runs again") << "runs again" << false << true;
        QTest::newRow("the window is closed") << "closed" << false << true;
        QTest::newRow("the window in front is closed") << "closed" << true << true;
        QTest::newRow("its status log is saved") << "log saved" << false << true;
        QTest::newRow("its status log is saved from the catalog view") << "log saved from view" << false << true;
        QTest::newRow("its status log cannot be saved either") << "log not saved" << false << false;
    }
    void aStatusLogNotWrittenKeepsTheApplication() {
        QFETCH(QString, then);
        QFETCH(bool, inFront);
        QFETCH(bool, quits);
        fw::DialogTestHook::Install();
        const QuitWhenFinishedDragAndDropOnly preferences;
        Tree tree;
        tree.File("a.txt", "a");
        Tree save;
        auto holder = CatalogerWindow(tree.Root(), save.Root(), "holder.txt", true);
        holder->CatalogerSettingsMgr()->FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        const std::string log = save.Path(holder->CatalogerSettingsMgr()->StatusLogFileName(fw::Date()));
        QVERIFY(QDir().mkpath(QString::fromStdString(log)));
        auto other = CatalogerWindow(tree.Root(), save.Root(), "other.txt", true);
        const auto front = fw::Window::Make<WindowMain>();
        front->setWindowNeedsSaving(true);

        QVERIFY(fw::WaitForThread(StartRun(holder), enginetest::kRunTimeoutMs));
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), 0);
        QVERIFY(enginetest::StatusLog(holder).find(CatalogerObj::StatusLogNotSavedLine(log)) != std::string::npos);
        QVERIFY(enginetest::Exists(save.Path("holder.txt")));
        QVERIFY(QFileInfo(QString::fromStdString(log)).isDir());
        if (inFront) {
            // The first window a quit asks. Without changes it would agree at once and be closed with its
            // log, and the quit would go on to the changed window, whose question shows the quit.
            holder->Show();
            QVERIFY(enginetest::Settle());
            QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(holder.get()));
            QVERIFY(!holder->WindowNeedsSaving());
        }

        QVERIFY(fw::WaitForThread(StartRun(other), enginetest::kRunTimeoutMs));
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), 0); // the holder's window still holds the log
        QVERIFY(!holder->IsClosed());

        if (then == "runs again") {
            QVERIFY(QDir(QString::fromStdString(log)).removeRecursively());
            holder->CatalogerSettingsMgr()->DragAndDropStart = false; // its own end asks for no quit
            QVERIFY(fw::WaitForThread(StartRun(holder), enginetest::kRunTimeoutMs));
            QVERIFY(QFileInfo(QString::fromStdString(log)).isFile());
            QVERIFY(enginetest::Settle());
            QCOMPARE(enginetest::QuitsAskedOf(front), 0);
        } else if (then == "closed") {
            QVERIFY(holder->Close());
        } else {
            // The user saves the log the run could not write: from the window (Save Status Log), or from a
            // view of the catalog (its Save Catalog File saves the cataloger window's log). A copy on disk
            // holds nothing back; a save that fails leaves the window holding the only one.
            const std::string copy = then == "log not saved" ? save.Path("gone/log.txt") : save.Path("log.txt");
            fw::DialogTestHook::AnswerPath(copy);
            if (then == "log saved from view") {
                auto view = fw::Window::Make<WindowViewText>();
                view->ParentWindow = holder;
                QVERIFY(view->_FileSaveCatalog_Action());
                view->Close();
            } else {
                holder->SaveStatusLog();
            }
            QCOMPARE(enginetest::Exists(copy), then != "log not saved");
            if (then != "log not saved") QCOMPARE(enginetest::ReadWhole(copy), enginetest::StatusLog(holder));
            QCOMPARE(holder->StatusLogNotWritten(), then == "log not saved");
        }
        QVERIFY(fw::WaitForThread(StartRun(other), enginetest::kRunTimeoutMs));
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), quits ? 1 : 0);
        QVERIFY(!app_->Quitting());
        if (then == "log not saved")
            QVERIFY(fw::DialogTestHook::Record().back().message.find("The status log could not be saved to ") == 0);
    }

    // The folders and files the application is started with, the quit preference on: a message about one of
    // them waits for its answer while the runs of the folders before it go on to their ends (the event loop
    // turns meanwhile, as it does while a user reads the message). Their end asks for the quit, which
    // waits until the last document has been opened: the folders after the message are cataloged too,
    // and the application ends once every run has, also when the message came last.
    void aMessageAtStartUpHoldsTheQuitBackUntilTheLastDocument_data() {
        QTest::addColumn<QString>("documents"); // below the test's folder, one a line
        QTest::newRow("a folder after the message") << "Small\nnotes.txt\nLarge";
        QTest::newRow("the message last") << "Small\nLarge\nnotes.txt";
    }
    void aMessageAtStartUpHoldsTheQuitBackUntilTheLastDocument() {
        QFETCH(QString, documents);
        if (qEnvironmentVariableIsSet(kStartupCopy)) {
            StartWith(qEnvironmentVariable(kStartupCopy).split('\n'));
            return;
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/Small"));
        QVERIFY(quarlin_test::Write(root + "/Small/one.txt", "one"));
        QVERIFY(QDir().mkpath(root + "/Large"));
        for (int i = 0; i < 50; ++i) QVERIFY(quarlin_test::Write(root + QStringLiteral("/Large/f%1").arg(i), ""));
        QVERIFY(quarlin_test::Write(root + "/notes.txt", "just some notes"));
        QStringList paths;
        for (const QString& name : documents.split('\n')) paths << root + "/" + name;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kStartupCopy, paths.join('\n'));
        QByteArray output;
        const QString function = QString("aMessageAtStartUpHoldsTheQuitBackUntilTheLastDocument:") + QTest::currentDataTag();
        QVERIFY2(quarlin_test::RunTestCopy(function, env, output), output.constData());
        QVERIFY2(output.contains("PASS   : TestQuit::aMessageAtStartUpHoldsTheQuitBackUntilTheLastDocument"),
                 output.constData());
    }

    // A quit asked by the end of one run waits for another run under way; when it falls due, the quit
    // preferences are asked again: switched off meanwhile (or, for a run of a window the user made, the
    // drag-and-drop-only switch turned on), they keep the application.
    void aWaitingQuitHappensOnlyIfThePreferencesStillAskForIt_data() {
        QTest::addColumn<bool>("askedByDocumentWindow"); // the run that asks is a dropped folder's
        QTest::addColumn<bool>("quitOnAfter");           // the preferences when the quit falls due
        QTest::addColumn<bool>("dragAndDropOnlyAfter");
        QTest::addColumn<bool>("quits");
        QTest::newRow("unchanged") << false << true << false << true;
        QTest::newRow("quit switched off") << false << false << false << false;
        QTest::newRow("a document's window, quit switched off") << true << false << true << false;
        QTest::newRow("drag and drop only switched on") << false << true << true << false;
        QTest::newRow("a document's window, drag and drop only switched on") << true << true << true << true;
    }
    void aWaitingQuitHappensOnlyIfThePreferencesStillAskForIt() {
        QFETCH(bool, askedByDocumentWindow);
        QFETCH(bool, quitOnAfter);
        QFETCH(bool, dragAndDropOnlyAfter);
        QFETCH(bool, quits);
        fw::DialogTestHook::Install();
        const QuitWhenFinishedDragAndDropOnly restored; // puts the switches back off whatever happens
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = false;
        Tree empty;
        Tree tree;
        tree.File("b.txt", "b");
        Tree save;
        auto a = CatalogerWindow(empty.Root(), save.Root(), "a.txt", false);
        auto b = CatalogerWindow(tree.Root(), save.Root(), "b.txt", askedByDocumentWindow);
        const auto front = fw::Window::Make<WindowMain>();
        front->setWindowNeedsSaving(true);

        auto runA = StartRunAskedToStop(a);
        QTRY_COMPARE_WITH_TIMEOUT(fw::DialogTestHook::Pending(), 1, enginetest::kRunTimeoutMs);
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        QVERIFY(fw::WaitForThread(StartRun(b), enginetest::kRunTimeoutMs));
        QVERIFY(RunsUnderWay::QuitAsked()); // held for A
        PreferencesMgr::QuitWhenCatalogerFinished = quitOnAfter;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = dragAndDropOnlyAfter;
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::CancelButton); // A goes on to its end
        QVERIFY(fw::WaitForThread(runA, enginetest::kRunTimeoutMs));
        QVERIFY(runA->Finished());
        QVERIFY(enginetest::Settle());
        QCOMPARE(enginetest::QuitsAskedOf(front), quits ? 1 : 0);
        QVERIFY(!RunsUnderWay::QuitAsked()); // a quit that did not happen is not held for a later run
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
