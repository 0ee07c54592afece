#pragma once
// fw::ThreadStart: starts the layer's own helper threads (reading ahead below the walk, closing a written
// file, indexing MIME patterns). A thread the system cannot give now (out of memory or of threads) is no
// error: the caller gets an empty thread and does the work itself. Tests can refuse every start to see that.

#include <atomic>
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
        if (refused_.load(std::memory_order_relaxed)) return std::thread();
        try {
            return std::thread(std::forward<F>(f));
        } catch (const std::system_error&) {
            return std::thread();
        } catch (const std::bad_alloc&) { // not even room for the error's text
            return std::thread();
        }
    }
    // Tests: every start fails from now on, as when the system has no thread to give (false: as usual).
    static void RefuseForTesting(bool refuse) { refused_.store(refuse); }

private:
    static inline std::atomic<bool> refused_{false};
};

} // namespace fw
