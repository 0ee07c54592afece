#pragma once
// fw::Task: the coroutine type of the cooperative thread (see Thread.h). A Task starts when it is
// awaited (`co_await ListItems(child)`) and hands control back to its awaiter when it finishes; its
// exception is rethrown in the awaiter. Every resumption goes through one driver loop, so a chain of
// awaited tasks thousands deep never grows the machine stack.
//
// fw::Yield(): `co_await fw::Yield()` returns at once unless the running thread's time slice (about
// 10 ms) is used up; then the thread resumes after the event loop has run. A cheap counter decides
// when to look at the clock, so a Yield that does not yield costs a few instructions; the counter
// shrinks when the steps between two Yields are slow, so a slice ends close to its time.
// fw::YieldNow(): gives way whatever is left of the slice, for a thread that has just waited
// (for another thread, say) and must let the event loop run before it waits again.
//
// fw::AsyncResult<T>: the awaitable answer of something that finishes later (a dialog shown inside a
// run with open(), a timer): `T v = co_await result;`.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/MemoryReserve.h"

namespace fw {

class Thread;

namespace detail {

// The driver: runs handles one after the other on the current stack level.
void Schedule(std::coroutine_handle<> h) noexcept; // the next handle for the driver
void Drive(std::coroutine_handle<> h);
// Yield bookkeeping.
extern int yieldCountdown; // GUI thread only
extern Thread* currentThread;
bool YieldCheck() noexcept;                     // looks at the clock; True: the slice is used up
void SuspendCurrent(std::coroutine_handle<> h); // parks the running thread at h and posts its resume
void WaitCurrent(std::coroutine_handle<> h);    // parks the running thread at h until Wake
std::weak_ptr<Thread> CurrentThreadRef();
void Wake(const std::weak_ptr<Thread>& thread, std::coroutine_handle<> h);

} // namespace detail

class Task {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Task get_return_object() noexcept {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().continuation) detail::Schedule(h.promise().continuation);
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    std::exception_ptr Error() const { return h_ ? h_.promise().error : nullptr; }

    // Awaiting a task runs it to its end (its suspensions included) before the awaiter goes on.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept {
        h_.promise().continuation = awaiting;
        detail::Schedule(h_);
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    Handle h_;
};

// After giving way, a thread looks whether memory is running out (fw::MemoryReserve): a run short of it
// ends there with std::bad_alloc rather than leave the toolkit without room to draw.
struct GivingWay {
    void await_suspend(std::coroutine_handle<> h) {
        gaveWay = true;
        detail::SuspendCurrent(h);
    }
    void await_resume() const {
        if (gaveWay) MemoryReserve::CheckHeadroom();
    }
    bool gaveWay = false;
};

struct YieldAwaiter : GivingWay {
    bool await_ready() const noexcept {
        if (!detail::currentThread) return true;
        if (--detail::yieldCountdown > 0) return true;
        return !detail::YieldCheck();
    }
};

inline YieldAwaiter Yield() noexcept { return {}; }

struct YieldNowAwaiter : GivingWay {
    bool await_ready() const noexcept { return !detail::currentThread; }
};

inline YieldNowAwaiter YieldNow() noexcept { return {}; }

// The answer of something that finishes later. Copies share one state.
template <class T>
class AsyncResult {
public:
    AsyncResult() : s_(std::make_shared<State>()) {}

    // Delivers the answer; a thread waiting for it resumes from the event loop.
    void Set(T value) {
        if (s_->value) return;
        s_->value = std::move(value);
        if (s_->waiting) {
            auto h = std::exchange(s_->waiting, {});
            detail::Wake(s_->thread, h);
        }
    }
    const T& Value() const { return *s_->value; }

    bool await_ready() const noexcept { return s_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> h) {
        s_->waiting = h;
        s_->thread = detail::CurrentThreadRef();
        detail::WaitCurrent(h);
    }
    T await_resume() { return *s_->value; }

private:
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> waiting;
        std::weak_ptr<Thread> thread;
    };
    std::shared_ptr<State> s_;
};

} // namespace fw
