#pragma once
// How long a test waits for something that is bound to happen: a run or a thread to end, a program to
// start or finish, a window or the event loop to take something up, work in the background to be done.
// Every wait returns as soon as what it waits for has happened; the bound only stops a test that hangs,
// so it is generous on purpose: how busy the machine is never decides a verdict. ctest's own limit on a
// whole test executable (cmake/QuarlinTest.cmake) is longer still.

namespace quarlin_test {

constexpr int kPatienceMs = 5 * 60 * 1000;

} // namespace quarlin_test
