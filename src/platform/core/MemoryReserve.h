#pragma once
// fw::MemoryReserve: memory set aside at start-up, so that running short of it is met on the program's own
// terms. A run that would take the last of the memory the process may have ends at its next pause with
// std::bad_alloc, the usual way of an exception, while the toolkit still has room to draw the windows and
// the message, and the error report still has room to be written: the reserve is given back then. Without
// it, the toolkit would be the first to find no memory, in the middle of drawing, and fail where nothing
// can catch it. Process-wide; the application keeps it and the cooperative thread checks it.

#include <cstddef>

namespace fw {

class MemoryReserve {
public:
    // Sets the reserve aside (once).
    static void Keep();
    // Gives the reserve back: the process is about to end.
    static void Release();
    // Whether the process could take some room more now: false when an address-space or data limit is
    // close. For helper threads, which give up their work then rather than meet the failure.
    static bool HasHeadroom();
    // Throws std::bad_alloc, after giving the reserve back, when the process could not take some room more.
    static void CheckHeadroom();
    // Tests: the room a check asks for from now on (0: as usual); more than any process can have makes
    // every check find the limit close.
    static void SetHeadroomForTesting(size_t bytes);
};

} // namespace fw
