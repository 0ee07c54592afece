#pragma once
// Startup: the program's way from the process start to the event loop and back to the exit status.
// Before the loop it makes the two file type sets, the one application object with the shared menu bar,
// and binds the application's nine menu handlers; after the loop it releases the module-level references
// in a fixed order. main() only calls _Main. Tests call _Startup to get an application object made
// exactly as the program makes it.

#include <memory>

class App;

// Makes the file type sets "special/folder" and then "text/xml".
void _InitFileTypes();

// Makes the application object (which registers itself with the framework) and gives it the shared
// menu bar. The caller keeps the object until the process ends.
std::unique_ptr<App> _NewAppInstance(int& argc, char** argv);

// The start-up steps in order: file type sets, application object, the nine menu handlers.
std::unique_ptr<App> _Startup(int& argc, char** argv);

// Start-up, the event loop until the application quits, then the release of the module-level
// references. An exception that leaves start-up or the loop goes to the framework's handling of
// unhandled exceptions. Returns the exit status.
int _Main(int& argc, char** argv);

// The module-level references, released in their fixed order after the event loop.
void _ReleaseModuleReferences();
