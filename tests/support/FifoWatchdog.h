#pragma once
// FifoWatchdog: guards a test step that must not wait on a FIFO. While it lives, a helper thread waits;
// if the step is still going after a generous while, it is taken to be stuck in an open() or read() of the
// FIFOs given, and the helper opens their other ends (and closes them again), which lets it go on. Fired()
// then tells the test that the step waited. The guard never asserts on speed: a step that does not wait
// finishes long before the helper acts.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Patience.h"

namespace quarlin_test {

class FifoWatchdog {
public:
    explicit FifoWatchdog(std::vector<std::string> fifos,
                          std::chrono::milliseconds patience = std::chrono::milliseconds(kPatienceMs))
        : fifos_(std::move(fifos)) {
        helper_ = std::thread([this, patience] {
            std::unique_lock<std::mutex> lock(mutex_);
            const auto until = std::chrono::steady_clock::now() + patience;
            while (!done_) {
                if (wake_.wait_until(lock, until) == std::cv_status::timeout && !done_) {
                    fired_ = true;
                    // Release whoever waits: a reader gets a writer that closes at once (end of file), a
                    // writer gets a reader. Repeated until the step is over.
                    lock.unlock();
                    for (const std::string& f : fifos_) {
                        const int w = ::open(f.c_str(), O_WRONLY | O_NONBLOCK);
                        const int r = ::open(f.c_str(), O_RDONLY | O_NONBLOCK);
                        if (w >= 0) ::close(w);
                        if (r >= 0) ::close(r);
                    }
                    std::this_thread::sleep_for(kReleasePause);
                    lock.lock();
                }
            }
        });
    }
    ~FifoWatchdog() { Stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch; true when the helper had to release a waiting step.
    bool Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (helper_.joinable()) helper_.join();
        return fired_;
    }
    bool Fired() { return Stop(); }

private:
    // Between two rounds of releasing the waiting steps.
    static constexpr std::chrono::milliseconds kReleasePause{50};

    std::vector<std::string> fifos_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool fired_ = false;
    std::thread helper_;
};

} // namespace quarlin_test
