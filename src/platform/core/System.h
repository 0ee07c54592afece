#pragma once
// fw::System: the framework's system object (environment variables, the microsecond clock, system
// functions looked up by name in a shared library), and the mounted volumes with the Mac volume reference
// numbers and directory IDs of items. Owned by the platform layer.
//
// The program names a system library as the platform it was written for does (for example the Carbon
// framework's path); System maps such a name to the Linux stand-in library that provides those functions,
// found beside the running executable (its folder, then the folder above it). Any other name is opened as
// it is. A library is opened once and kept for the process; every lookup asks it for the function again.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Exceptions.h"
#include "platform/core/Ref.h"

namespace fw {

class FolderItem;

class System {
public:
    // The value of an environment variable; "" when it is not set.
    static std::string EnvironmentVariable(const std::string& name);

    // The system's text for an errno value ("Permission denied"), safe from any thread.
    static std::string ErrorText(int error);

    // The processors this process may run on (as taskset or a container's CPU set allows), at least 1.
    static unsigned UsableProcessors();

    // Microseconds of a monotonic clock (since an arbitrary start, such as the system's start-up).
    static double Microseconds();
    // Tests: Microseconds answers clock() from now on; an empty function returns to the real clock.
    static void SetMicrosecondsForTesting(std::function<double()> clock);

    // True when the library can be opened and holds a function of that name.
    static bool IsFunctionAvailable(std::string_view functionName, std::string_view libraryName);

    // The address of a function in a library. Throws FunctionNotFoundException, whose Message names the
    // function and the library's path as given (and the file that stands in for it, when another), when the
    // library cannot be opened or holds no such function. An address once found is kept (the library
    // stays open), so asking again at every call costs no more than a table look-up.
    static void* FunctionAddress(std::string_view functionName, std::string_view libraryName);

    // The same, typed: System::Function<int16_t (*)(int32_t)>("Name", library).
    template <class FunctionPointer>
    static FunctionPointer Function(std::string_view functionName, std::string_view libraryName) {
        return reinterpret_cast<FunctionPointer>(FunctionAddress(functionName, libraryName));
    }

    // Where the platform finds a library that the program names. The default maps the Mac system
    // frameworks (Carbon, ApplicationServices, CoreServices, CoreFoundation) to the stand-in library
    // StandInLibraryFileName. MapLibrary replaces the file for one name (an absolute path); an empty path
    // restores the default. For tests and for running from an unusual layout.
    static void MapLibrary(const std::string& libraryName, const std::string& path);
    static std::string ResolvedLibraryPath(const std::string& libraryName);

    // Has the stand-in library, where it is loaded, close the folders it keeps open between calls: for the
    // end of a walk, so that a process at rest holds no more descriptors than before it.
    static void ReleaseStandInDescriptors();

    // The library names of the Mac system functions, as the program names them.
    static constexpr const char* CarbonLibrary = "/System/Library/Frameworks/Carbon.framework/Carbon";
    static constexpr const char* StandInLibraryFileName = "libquarlin_macapi.so";
};

// Mounted volumes, by index from 0 to VolumeCount() - 1: the root folder of each mounted file system, the
// one holding "/" first. The list is read again at each VolumeCount call.
int32_t VolumeCount();
Ref<FolderItem> Volume(int32_t index); // nil outside 0 .. VolumeCount() - 1

// The Mac identifiers of an item, handed out by the stand-in library and stable for the process:
// MacVRefNum the reference number of the item's volume; MacDirID the directory ID of the folder that holds
// the item, 1 for a volume's root folder. An item that does not exist answers its parent folder's volume
// and directory ID; both are 0 for nil and when not even the parent folder exists.
int32_t MacVRefNum(const Ref<FolderItem>& item);
int32_t MacDirID(const Ref<FolderItem>& item);

} // namespace fw
