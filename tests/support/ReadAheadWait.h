#pragma once
// Waiting for the threads that read ahead below the walk to end, which they do after a moment with
// nothing to do: for tests that check nothing is left behind, or that must not share a thread's state
// with a worker started earlier; and turning reading ahead off for a while.

#include <QElapsedTimer>
#include <QTest>

#include "platform/core/WalkTesting.h"
#include "support/Patience.h"

namespace quarlin_test {

// True once no read-ahead thread is left; false when some are still running after timeoutMs.
inline bool ReadAheadThreadsEnd(int timeoutMs = kPatienceMs) {
    QElapsedTimer clock;
    clock.start();
    while (fw::WalkTesting::ReadAheadThreads() > 0) {
        if (clock.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// Nothing is read ahead while it lives, and the process's own choice comes back after: for a test that
// changes a folder between the walk's listing and its look at an entry, which a worker could otherwise
// have looked at first.
struct WithoutReadAhead {
    WithoutReadAhead() { fw::WalkTesting::SetReadAhead(false); }
    ~WithoutReadAhead() { fw::WalkTesting::SetReadAhead(std::nullopt); }
    WithoutReadAhead(const WithoutReadAhead&) = delete;
    WithoutReadAhead& operator=(const WithoutReadAhead&) = delete;
};

} // namespace quarlin_test
