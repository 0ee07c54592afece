// A shared library that holds none of the system functions the program looks up.
extern "C" int quarlin_test_empty_library_marker() { return 0; }
