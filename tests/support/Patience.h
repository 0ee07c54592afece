#pragma once
// How long a test waits for something that is bound to happen: a run or a thread to end, a program to
// start or finish, a window or the event loop to take something up, work in the background to be done.
// Every wait returns as soon as what it waits for has happened; the bound only stops a test that hangs,
// so it is generous on purpose: how busy the machine is never decides a verdict. ctest's own limit on a
// whole test executable (cmake/QuarlinTest.cmake) is longer still.

namespace quarlin_test {

constexpr int kPatienceMs = 5 * 60 * 1000;

// How long a test waits for the end that a whole run leads to: the quit a finished run asks for, a
// program started on a folder that is to end on its own once it has cataloged it. Such an end never
// comes when the quit is lost on the way, and QtTest's watchdog aborts the whole test executable, by
// default five minutes after a test function began, without saying what it waited for (Qt 6.4's watchdog
// often misses the end of a function followed at once by the next, and then counts from an earlier one;
// ctest sets it far longer, cmake/QuarlinTest.cmake, but a test executable run by hand has the default).
// This bound is well inside that, so that the wait fails with a message of its own. It stays generous: those runs
// end within seconds, even under the sanitizers on a machine busy with other builds. Wait for it with
// QTest::qWaitFor, not a QTRY_ macro: a QTRY that runs out goes on waiting twice as long again, to report
// a late success.
constexpr int kRunEndPatienceMs = 2 * 60 * 1000;

} // namespace quarlin_test
