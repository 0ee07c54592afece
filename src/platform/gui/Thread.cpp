#include "platform/gui/Thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace detail {

int yieldCountdown = 64;
Thread* currentThread = nullptr;

namespace {
std::coroutine_handle<> g_next;
int g_sliceMicros = 10000;
int g_checkEvery = 64;
std::chrono::steady_clock::time_point g_sliceEnd;
// When the clock was last looked at, how many Yields were let pass before that look, and how many to
// let pass at the start of the next slice (what the last look found right).
std::chrono::steady_clock::time_point g_lastLook;
int g_lastCountdown = 64;
constexpr int kFirstLook = 8;
int g_startCountdown = 64;
std::unordered_set<Thread*>& LiveThreads() {
    static std::unordered_set<Thread*> live;
    return live;
}
} // namespace

void Schedule(std::coroutine_handle<> h) noexcept { g_next = h; }

void Drive(std::coroutine_handle<> h) {
    // One resumption after the other on this stack level: an awaited task and the awaiter it hands
    // back to never nest, however deep the chain.
    auto saved = std::exchange(g_next, {});
    while (h) {
        g_next = {};
        h.resume();
        h = std::exchange(g_next, {});
    }
    g_next = saved;
}

bool YieldCheck() noexcept {
    yieldCountdown = g_checkEvery;
    if (!currentThread) return false;
    if (currentThread->Suspended()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= g_sliceEnd) return true;
    // The next look comes after as many Yields as, at the pace of the last ones, fill an eighth of the
    // slice (or what is left of it): when the steps between Yields grow slow (a folder that takes long
    // to read, a busy machine), the slice still ends close to its time instead of dozens of slow steps
    // later.
    using std::chrono::nanoseconds;
    const int64_t spent = std::chrono::duration_cast<nanoseconds>(now - g_lastLook).count();
    const int64_t left = std::chrono::duration_cast<nanoseconds>(g_sliceEnd - now).count();
    const int64_t budget = std::min<int64_t>(left, int64_t{g_sliceMicros} * 1000 / 8);
    const int64_t pace = spent > 0 ? budget * g_lastCountdown / spent : g_checkEvery;
    yieldCountdown = static_cast<int>(std::clamp<int64_t>(pace, 1, g_checkEvery));
    g_lastLook = now;
    g_lastCountdown = yieldCountdown;
    g_startCountdown = yieldCountdown;
    return false;
}

void SuspendCurrent(std::coroutine_handle<> h) {
    if (currentThread) currentThread->Park(h, true);
}

void WaitCurrent(std::coroutine_handle<> h) {
    if (currentThread) currentThread->Park(h, false);
}

std::weak_ptr<Thread> CurrentThreadRef() {
    return currentThread ? currentThread->weak_from_this() : std::weak_ptr<Thread>();
}

void Wake(const std::weak_ptr<Thread>& thread, std::coroutine_handle<> h) {
    // Resume from the event loop, never from inside whatever delivered the answer.
    QTimer::singleShot(0, qApp, [thread, h] {
        if (auto t = thread.lock()) t->ResumeAt(h);
    });
}

void StartSlice() {
    g_lastLook = std::chrono::steady_clock::now();
    g_sliceEnd = g_lastLook + std::chrono::microseconds(g_sliceMicros);
    // The first look of a slice comes early whatever the last slice found: its steps may be slower now.
    yieldCountdown = std::min(g_startCountdown, kFirstLook);
    g_lastCountdown = yieldCountdown;
}

void SetSlice(int micros, int every) {
    g_sliceMicros = micros;
    g_checkEvery = every < 1 ? 1 : every;
    g_startCountdown = g_checkEvery;
}

} // namespace detail

Thread::Thread() {
    detail::LiveThreads().insert(this);
    Runtime::Track(this); // the run-time statistics list every thread under its own class
}
Thread::~Thread() {
    Runtime::Untrack(this);
    detail::LiveThreads().erase(this); // body_ then destroys the parked frames
}

void Thread::ReleaseAll() {
    // Take every hold first and let them go together: destroying one thread may release another.
    std::vector<std::shared_ptr<Thread>> held;
    for (Thread* t : detail::LiveThreads())
        if (t->keepAlive_) held.push_back(std::move(t->keepAlive_));
    held.clear();
}

Thread* Thread::Current() { return detail::currentThread; }

void Thread::SetTimeSlice(int microseconds, int checkEvery) { detail::SetSlice(microseconds, checkEvery); }

void Thread::Run() {
    if (Running()) return;
    try {
        keepAlive_ = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        keepAlive_.reset(); // not owned by a shared pointer: its owner keeps it
    }
    suspendRequested_ = false;
    body_ = Event_Run();
    state_ = States::Running;
    if (!body_.Valid()) {
        state_ = States::Finished;
        keepAlive_.reset();
        return;
    }
    ResumeAt(body_.handle());
}

void Thread::Suspend() {
    suspendRequested_ = true;
    if (detail::currentThread == this) detail::yieldCountdown = 0;
    if (parked_ && state_ != States::Finished) {
        // Parked already: it stays where it is.
        state_ = States::Suspended;
        auto keep = std::move(keepAlive_);
    }
}

void Thread::Park(std::coroutine_handle<> h, bool postResume) {
    parked_ = h;
    if (suspendRequested_) {
        state_ = States::Suspended;
        return;
    }
    state_ = postResume ? States::Running : States::Waiting;
    if (postResume) {
        std::weak_ptr<Thread> weak = weak_from_this();
        Thread* raw = this;
        const bool shared = !weak.expired();
        QTimer::singleShot(0, qApp, [weak, raw, shared, h] {
            if (shared) {
                if (auto t = weak.lock()) t->ResumeAt(h);
            } else {
                raw->ResumeAt(h);
            }
        });
    }
}

void Thread::ResumeAt(std::coroutine_handle<> h) {
    if (state_ == States::Finished || (state_ == States::Suspended) || !h || h != (parked_ ? parked_ : h)) return;
    auto keep = keepAlive_;
    parked_ = {};
    state_ = States::Running;
    Thread* outer = detail::currentThread;
    const int savedDepth = gui::programCallDepth;
    auto savedError = std::exchange(gui::pendingError, nullptr);
    gui::programCallDepth = 0; // the thread's code is a context of its own
    detail::currentThread = this;
    detail::StartSlice();
    detail::Drive(h);
    detail::currentThread = outer;
    gui::programCallDepth = savedDepth;
    gui::pendingError = savedError;
    if (body_.Done()) {
        state_ = States::Finished;
        auto error = body_.Error();
        auto release = std::move(keepAlive_);
        if (error) Application::ReportUnhandled(error);
        return; // `release` may hold the last reference: nothing of this object is used after
    }
    if (suspendRequested_ && state_ != States::Waiting) state_ = States::Suspended;
    if (state_ == States::Suspended) {
        auto release = std::move(keepAlive_);
        return;
    }
}

bool WaitForThread(const std::shared_ptr<Thread>& thread, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (thread && !thread->Finished() && !thread->Suspended()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
    }
    return true;
}

} // namespace fw
