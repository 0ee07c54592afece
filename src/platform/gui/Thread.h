#pragma once
// fw::Thread: the cooperative thread. It runs on the GUI thread as a C++20 coroutine (Event_Run),
// shares the event loop, gives way at `co_await fw::Yield()` and while it awaits a dialog, and takes no
// lock. Run starts it and returns at its first real suspension. While running, the thread keeps
// itself alive, so its maker may drop its reference right after Run (make it with fw::New or
// std::make_shared). An exception leaving the body goes to the application's unhandled-exception
// handling. Suspend means the thread is not resumed again after its next suspension point
// (`Suspend(); co_await fw::Yield();` parks it at once); its frame goes with the object.

#include <memory>

#include "platform/gui/Task.h"

namespace fw {

class Thread : public std::enable_shared_from_this<Thread> {
public:
    enum class States {
        NotRunning,
        Running,
        Waiting,
        Suspended,
        Finished
    };

    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The body.
    virtual Task Event_Run() = 0;

    void Run(); // does nothing while the thread runs
    void Suspend();
    bool Running() const { return state_ == States::Running || state_ == States::Waiting; }
    bool Finished() const { return state_ == States::Finished; }
    bool Suspended() const { return state_ == States::Suspended || suspendRequested_; }
    States State() const { return state_; }

    // The thread whose code runs now; nil outside every thread.
    static Thread* Current();

    // Time slice in microseconds after which Yield gives way (10000 by default), and how many Yield
    // calls pass at most between two looks at the clock (64 by default; fewer when the steps between
    // them are slow). Tests set (0, 1): every Yield yields.
    static void SetTimeSlice(int microseconds, int checkEvery);

    // Drops the hold that every unfinished thread keeps on itself, so that threads still running or
    // waiting when the event loop ends are destroyed with their frames instead of outliving the
    // application. The application calls it when its loop has ended.
    static void ReleaseAll();

    // Layer internals.
    void ResumeAt(std::coroutine_handle<> h); // runs the thread from h now
    void Park(std::coroutine_handle<> h, bool postResume);

private:
    Task body_;
    States state_ = States::NotRunning;
    bool suspendRequested_ = false;
    std::coroutine_handle<> parked_;
    std::shared_ptr<Thread> keepAlive_;
};

// Tests: runs the event loop until the thread has finished or is suspended, or timeoutMs passed.
// True when it finished or was suspended. The default bound only stops a test that hangs: a run on a
// busy machine takes its time.
bool WaitForThread(const std::shared_ptr<Thread>& thread, int timeoutMs = 5 * 60 * 1000);

} // namespace fw
