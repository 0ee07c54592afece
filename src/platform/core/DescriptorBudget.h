#pragma once
// fw::DescriptorBudget: how many descriptors the walk's caches may keep open, shared out from the process's
// open-file limit as it is now. The caches are the folder listings (with the folders read ahead below the
// walk) and the stand-in library's folders for the package test; together they stay well below the limit,
// so that the toolkit (a thread of its own costs it a descriptor or two), the catalog and the status log
// always find one. Used by the executable and by the stand-in library, which shares nothing else with it.

namespace fw {

class DescriptorBudget {
public:
    // Raises the soft open-file limit to the hard limit, as programs that keep many folders open do;
    // called at start-up. False when the limit could not be read or changed. The programs the process
    // starts get the soft limit it was started with, as programs that use select() need: every child made
    // by fork() (the toolkit's opener of an address is one, so are the D-Bus library's helpers) has it
    // back before it runs anything, while the process's own limit stays raised.
    static bool RaiseSoftLimit();
    // Descriptors that folder listings may hold (read-ahead included): half of the room left.
    static int ForListings();
    // Descriptors that the package test's stand-in may hold: a quarter of the room left.
    static int ForPackageTest();
};

} // namespace fw
