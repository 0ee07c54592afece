#pragma once
// fw::ThreadStart: starts the layer's own helper threads (reading ahead below the walk, closing a written
// file, indexing MIME patterns). A thread the system cannot give now (out of memory or of threads) is no
// error: the caller gets an empty thread and does the work itself. Tests can refuse every start either way,
// at the place where the system would, to see that.

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace fw {

class ThreadStart {
public:
    // A thread running f, or an empty (not joinable) one when none can be started.
    template <class F>
    static std::thread Try(F&& f) {
        try {
            RefuseIfAskedTo();
            return std::thread(std::forward<F>(f));
        } catch (const std::system_error&) {
            return std::thread();
        } catch (const std::bad_alloc&) { // not even room for the error's text
            return std::thread();
        }
    }

    // How a start fails, for tests: as it does when the system has no thread to give, or no memory.
    enum class Refusal {
        None, // as usual
        NoThread,
        NoMemory
    };
    // Tests: every start fails that way from now on (None: as usual).
    static void RefuseForTesting(Refusal refusal) { refusal_.store(refusal); }

private:
    // Throws what starting a thread throws when the system refuses it, as the tests asked.
    static void RefuseIfAskedTo() {
        switch (refusal_.load(std::memory_order_relaxed)) {
        case Refusal::None: return;
        case Refusal::NoThread: throw std::system_error(EAGAIN, std::generic_category(), "no thread for testing");
        case Refusal::NoMemory: throw std::bad_alloc();
        }
    }
    static inline std::atomic<Refusal> refusal_{Refusal::None};
};

} // namespace fw
