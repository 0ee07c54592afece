// The cooperative thread: runs on the GUI thread, yields only when its slice is used up (and close to its
// end when the steps are slow), gives way at once when asked, awaits nested tasks without growing the
// stack, awaits dialogs without a nested event loop, takes turns with other threads, keeps itself alive
// while running, hands its exceptions to the application, and ends with an allocation failure when it
// comes back from giving way to find memory short.

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QtTest>

#include <chrono>
#include <thread>

#include "platform/core/MemoryReserve.h"
#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

class HandlerApp : public Application {
public:
    using Application::Application;
    std::vector<std::string> errors;
    bool Event_UnhandledException(const RuntimeException& e) override {
        errors.push_back(e.ClassName() + ":" + e.Message);
        return true;
    }
};

HandlerApp* App() { return static_cast<HandlerApp*>(Application::Current()); }

// Appends its name to a shared log n times, yielding after each.
class Stepper : public Thread {
public:
    Stepper(std::vector<std::string>* log, std::string name, int n) : log_(log), name_(std::move(name)), n_(n) {}
    Task Event_Run() override {
        for (int i = 0; i < n_; ++i) {
            log_->push_back(name_);
            co_await Yield();
        }
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
    int n_;
};

// Walks a chain of nested tasks `depth` deep, yielding at every level.
class Deep : public Thread {
public:
    explicit Deep(int depth) : depth_(depth) {}
    int reached = 0;
    long visited = 0;
    Task Walk(int level) {
        ++visited;
        if (level > reached) reached = level;
        co_await Yield();
        if (level < depth_) co_await Walk(level + 1);
    }
    Task Event_Run() override { co_await Walk(1); }

private:
    int depth_;
};

class Thrower : public Thread {
public:
    bool afterThrow = false;
    Task Inner() {
        co_await Yield();
        throw OutOfBoundsException("index 7");
    }
    Task Event_Run() override {
        co_await Inner();
        afterThrow = true;
    }
};

class CatchesNested : public Thread {
public:
    std::string caught;
    Task Inner() {
        co_await Yield();
        throw NilObjectException("nil");
    }
    Task Event_Run() override {
        try {
            co_await Inner();
        } catch (const RuntimeException& e) {
            caught = e.ClassName();
        }
    }
};

class SmallWindow : public Window {
public:
    int clicks = 0;
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Run";
        return d;
    }
    void CreateControls() override {
        auto c = AddControl<CheckBox>("Box", 10, 10, 100, 20);
        c->Action = [this] { ++clicks; };
    }
};

class Asker : public Thread {
public:
    explicit Asker(Ref<Window> w) : window_(std::move(w)) {}
    std::string answer = "none";
    bool asked = false;
    Task Event_Run() override {
        MessageDialog d;
        d.Message = "Stop or continue?";
        d.ActionButton->Caption = "Stop";
        d.CancelButton->Caption = "Continue";
        d.CancelButton->Visible = true;
        asked = true;
        auto pressed = co_await d.ShowModalWithinAsync(window_);
        answer = pressed == d.ActionButton ? "Stop" : pressed == d.CancelButton ? "Continue"
                                                                                : "other";
    }

private:
    Ref<Window> window_;
};

// A window that refuses to close and notes whether it was asked from inside a thread.
class RefusingWindow : public Window {
public:
    int asked = 0;
    bool askedInsideThread = false;
    bool Event_CancelClose(bool) override {
        ++asked;
        askedInsideThread = Thread::Current() != nullptr;
        return true;
    }
};

// Asks the application to quit from inside its body.
class Quitter : public Thread {
public:
    bool quitResult = true;
    Task Event_Run() override {
        quitResult = Application::Current()->Quit();
        co_return;
    }
};

class Suspender : public Thread {
public:
    int steps = 0;
    bool* destroyed = nullptr;
    ~Suspender() override {
        if (destroyed) *destroyed = true;
    }
    Task Event_Run() override {
        for (;;) {
            ++steps;
            if (steps == 3) {
                Suspend();
            }
            co_await Yield();
        }
    }
};

// Takes `n` steps of at least `stepMs` each, yielding after each; counts the steps taken inside Run.
class SlowStepper : public Thread {
public:
    SlowStepper(int n, int stepMs) : n_(n), stepMs_(stepMs) {}
    int steps = 0;
    Task Event_Run() override {
        for (int i = 0; i < n_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stepMs_));
            ++steps;
            co_await Yield();
        }
    }

private:
    int n_;
    int stepMs_;
};

// Logs a step, gives way at once, and logs another.
class NowYielder : public Thread {
public:
    explicit NowYielder(std::vector<std::string>* log) : log_(log) {}
    Task Event_Run() override {
        log_->push_back("before");
        co_await YieldNow();
        log_->push_back("after");
    }

private:
    std::vector<std::string>* log_;
};

// Logs a step, yields (at once, or as Yield does), and logs another.
class OneYield : public Thread {
public:
    OneYield(std::vector<std::string>* log, bool now) : log_(log), now_(now) {}
    Task Event_Run() override {
        log_->push_back("before");
        if (now_) co_await YieldNow();
        else co_await Yield();
        log_->push_back("after");
    }

private:
    std::vector<std::string>* log_;
    bool now_;
};

} // namespace

class TestGuiThread : public QObject {
    Q_OBJECT

private slots:
    void init() {
        Thread::SetTimeSlice(0, 1); // every Yield gives way, so turns are visible
        App()->errors.clear();
        DialogTestHook::Install();
    }
    void cleanup() { Thread::SetTimeSlice(10000, 64); }

    void runsUntilFirstSuspensionThenFinishes() {
        std::vector<std::string> log;
        auto t = std::make_shared<Stepper>(&log, "a", 3);
        t->Run();
        QCOMPARE(log, std::vector<std::string>{"a"}); // Run returned at the first yield
        QVERIFY(t->Running());
        QVERIFY(WaitForThread(t));
        QVERIFY(t->Finished());
        QCOMPARE(log.size(), size_t(3));
    }

    void yieldDoesNotYieldWithinTheSlice() {
        Thread::SetTimeSlice(60 * 1000 * 1000, 64); // a minute: nothing yields
        std::vector<std::string> log;
        auto t = std::make_shared<Stepper>(&log, "a", 1000);
        t->Run();
        QVERIFY(t->Finished()); // all of it ran inside Run
        QCOMPARE(log.size(), size_t(1000));
    }

    void slowStepsEndTheSliceCloseToItsTime() {
        // Steps of 2 ms and a slice of 10 ms: the clock is looked at often enough that the slice ends
        // after a handful of steps, not after the 64 Yields that pass between looks when steps are quick.
        Thread::SetTimeSlice(10000, 64);
        auto t = std::make_shared<SlowStepper>(200, 2);
        t->Run();
        QVERIFY(t->Running());
        QVERIFY2(t->steps >= 1 && t->steps <= 12, std::to_string(t->steps).c_str());
        Thread::SetTimeSlice(0, 1);
        QVERIFY(WaitForThread(t));
        QCOMPARE(t->steps, 200);
    }

    void yieldNowGivesWayWithinTheSlice() {
        Thread::SetTimeSlice(60 * 1000 * 1000, 64); // a minute: Yield would not give way
        std::vector<std::string> log;
        auto t = std::make_shared<NowYielder>(&log);
        t->Run();
        QCOMPARE(log, std::vector<std::string>{"before"});
        QVERIFY(t->Running());
        QMetaObject::invokeMethod(
            qApp, [&log] { log.push_back("loop"); }, Qt::QueuedConnection);
        QVERIFY(WaitForThread(t));
        const std::vector<std::string> expected = {"before", "after", "loop"};
        QCOMPARE(log, expected); // the resumption was posted first: the loop ran it, then the rest
    }

    void yieldNowOutsideAThreadGoesOn() {
        bool done = false;
        auto body = [&done]() -> Task {
            co_await YieldNow();
            done = true;
        };
        Task task = body();
        detail::Drive(task.handle());
        QVERIFY(done);
    }

    void twoThreadsTakeTurns() {
        std::vector<std::string> log;
        auto a = std::make_shared<Stepper>(&log, "a", 3);
        auto b = std::make_shared<Stepper>(&log, "b", 3);
        a->Run();
        b->Run();
        QVERIFY(WaitForThread(a));
        QVERIFY(WaitForThread(b));
        const std::vector<std::string> expected = {"a", "b", "a", "b", "a", "b"};
        QCOMPARE(log, expected);
    }

    void keepsItselfAliveAfterTheOwnerDropsIt() {
        std::vector<std::string> log;
        std::weak_ptr<Thread> weak;
        {
            auto t = std::make_shared<Stepper>(&log, "x", 5);
            weak = t;
            t->Run();
        }
        QVERIFY(!weak.expired());
        QTRY_COMPARE_WITH_TIMEOUT(log.size(), size_t(5), quarlin_test::kPatienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(weak.expired(), quarlin_test::kPatienceMs); // let go once finished
    }

    void unfinishedThreadsAreReleasedWhenTheLoopEnds() {
        // A run that would go on for a long time, dropped by its maker, still going when the
        // application's loop ends: releasing it destroys the object and its parked frames.
        std::vector<std::string> log;
        std::weak_ptr<Thread> weak;
        {
            auto t = std::make_shared<Stepper>(&log, "long", 1000000);
            weak = t;
            t->Run();
        }
        QTRY_VERIFY_WITH_TIMEOUT(log.size() > 2, quarlin_test::kPatienceMs);
        QVERIFY(!weak.expired());
        Thread::ReleaseAll();
        QVERIFY(weak.expired());
        const size_t steps = log.size();
        QTest::qWait(20); // a resumption already posted finds nothing to resume
        QCOMPARE(log.size(), steps);
    }

    void quitAskedInsideAThreadIsTakenUpByTheEventLoop() {
        // The windows' close questions may open dialogs: they must never be asked inside a run.
        auto w = Window::Make<RefusingWindow>();
        w->Show();
        auto t = std::make_shared<Quitter>();
        t->Run();
        QVERIFY(t->Finished());
        QVERIFY(!t->quitResult);
        QCOMPARE(w->asked, 0);
        QTRY_COMPARE_WITH_TIMEOUT(w->asked, 1, quarlin_test::kPatienceMs);
        QVERIFY(!w->askedInsideThread);
        QVERIFY(!App()->Quitting()); // the window refused
        w->Close();
    }

    void deepNestingDoesNotGrowTheStack() {
        auto t = std::make_shared<Deep>(100000);
        t->Run();
        QVERIFY(WaitForThread(t, quarlin_test::kPatienceMs));
        QCOMPARE(t->reached, 100000);
        QCOMPARE(t->visited, 100000L);
    }

    void exceptionReachesTheHandler() {
        auto t = std::make_shared<Thrower>();
        t->Run();
        QVERIFY(WaitForThread(t));
        QVERIFY(!t->afterThrow);
        QCOMPARE(App()->errors, std::vector<std::string>{"OutOfBoundsException:index 7"});
    }

    void nestedExceptionCanBeCaught() {
        auto t = std::make_shared<CatchesNested>();
        t->Run();
        QVERIFY(WaitForThread(t));
        QCOMPARE(t->caught, std::string("NilObjectException"));
        QVERIFY(App()->errors.empty());
    }

    // Memory short when the thread comes back from giving way (an address-space limit close): the run ends
    // there with an allocation failure, which reaches the application's handler, before the toolkit finds
    // no room to draw. A Yield inside its slice gives no way and costs no look.
    void memoryShortAfterGivingWayEndsTheRun_data() {
        QTest::addColumn<bool>("now");        // YieldNow, else Yield
        QTest::addColumn<int>("sliceMicros"); // the time slice
        QTest::addColumn<bool>("ends");
        QTest::newRow("YieldNow") << true << 60 * 1000 * 1000 << true;
        QTest::newRow("Yield at the end of its slice") << false << 0 << true;
        QTest::newRow("Yield inside its slice") << false << 60 * 1000 * 1000 << false;
    }
    void memoryShortAfterGivingWayEndsTheRun() {
        QFETCH(bool, now);
        QFETCH(int, sliceMicros);
        QFETCH(bool, ends);
        Thread::SetTimeSlice(sliceMicros, 1);
        std::vector<std::string> log;
        auto t = std::make_shared<OneYield>(&log, now);
        MemoryReserve::SetHeadroomForTesting(size_t(1) << 62); // more than any process can have
        t->Run();
        const bool waited = WaitForThread(t);
        MemoryReserve::SetHeadroomForTesting(0);
        MemoryReserve::Keep(); // a failed check gave the reserve back
        QVERIFY(waited);
        if (ends) {
            QCOMPARE(log, std::vector<std::string>{"before"});
            QCOMPARE(App()->errors.size(), size_t(1));
            QVERIFY2(App()->errors[0].find("bad_alloc") != std::string::npos, App()->errors[0].c_str());
        } else {
            QCOMPARE(log, (std::vector<std::string>{"before", "after"}));
            QVERIFY(App()->errors.empty());
        }
    }

    void awaitsADialogWhileTheWindowStaysResponsive() {
        auto w = Window::Make<SmallWindow>();
        auto t = std::make_shared<Asker>(w);
        t->Run();
        QVERIFY(t->asked);
        QCOMPARE(DialogTestHook::Pending(), 1); // the sheet is open
        QCOMPARE(t->State(), Thread::States::Waiting);
        // Meanwhile the event loop runs and the window's controls work.
        QTest::qWait(20);
        w->Control<CheckBox>("Box")->setValue(true);
        QCOMPARE(w->clicks, 1);
        QCOMPARE(t->answer, std::string("none"));
        const auto& shown = DialogTestHook::Record().back();
        QCOMPARE(shown.windowTitle, std::string("Run"));
        QCOMPARE(shown.buttons, (std::vector<std::string>{"Stop", "Continue"}));
        QVERIFY(shown.async);
        DialogTestHook::AnswerButton(DialogTestHook::CancelButton);
        QCOMPARE(t->answer, std::string("none")); // resumes from the event loop, not inside the answer
        QVERIFY(WaitForThread(t));
        QCOMPARE(t->answer, std::string("Continue"));
        w->Close();
    }

    void realSheetAnsweredByTheUser() {
        // Without the hook: a window-modal dialog opened with open(); the thread resumes on its answer.
        DialogTestHook::Uninstall();
        auto w = Window::Make<SmallWindow>();
        auto t = std::make_shared<Asker>(w);
        t->Run();
        QMessageBox* box = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((box = w->widget()->findChild<QMessageBox*>()) != nullptr, quarlin_test::kPatienceMs);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QString("Stop or continue?"));
        QAbstractButton* cont = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Continue") cont = b;
        QVERIFY(cont);
        QCOMPARE(t->State(), Thread::States::Waiting);
        cont->click();
        QVERIFY(WaitForThread(t));
        QCOMPARE(t->answer, std::string("Continue"));
        DialogTestHook::Install();
        w->Close();
    }

    void answerQueuedBeforehandIsTakenAtOnce() {
        auto w = Window::Make<SmallWindow>();
        DialogTestHook::AnswerButton(DialogTestHook::ActionButton);
        auto t = std::make_shared<Asker>(w);
        t->Run();
        QVERIFY(t->Finished());
        QCOMPARE(t->answer, std::string("Stop"));
        w->Close();
    }

    void suspendedThreadIsNotResumedAndGoesWithItsObject() {
        bool destroyed = false;
        auto t = std::make_shared<Suspender>();
        t->destroyed = &destroyed;
        t->Run();
        QVERIFY(WaitForThread(t));
        QVERIFY(t->Suspended());
        QCOMPARE(t->steps, 3);
        QTest::qWait(30);
        QCOMPARE(t->steps, 3);
        std::weak_ptr<Thread> weak = t;
        t.reset();
        QVERIFY(weak.expired());
        QVERIFY(destroyed);
    }

    void destroyedWhileWaitingForADialog() {
        auto w = Window::Make<SmallWindow>();
        auto t = std::make_shared<Asker>(w);
        t->Run();
        t->Suspend();
        std::weak_ptr<Thread> weak = t;
        t.reset();
        QVERIFY(weak.expired());
        // The answer arrives for a thread that is gone: nothing happens.
        DialogTestHook::AnswerButton(DialogTestHook::ActionButton);
        QTest::qWait(10);
        w->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiThread, HandlerApp)
#include "test_gui_thread.moc"
