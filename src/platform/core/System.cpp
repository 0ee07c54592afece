#include "platform/core/System.h"

#include <dlfcn.h>
#include <limits.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/FolderListing.h"
#include "platform/core/MemoryBlock.h"

namespace fw {

namespace {

// The Mac system frameworks whose functions the stand-in library provides.
const char* const kStandInFrameworks[] = {
    System::CarbonLibrary,
    "/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices",
    "/System/Library/Frameworks/CoreServices.framework/CoreServices",
    "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation",
};

struct Libraries {
    std::mutex lock;
    std::map<std::string, std::string> mapped; // library name -> file, set by MapLibrary
    std::map<std::string, void*> opened;       // file -> handle; null when it could not be opened
    std::string standIn;                       // where the stand-in library was found
    // Functions found so far, by library name and function name: the program looks one up at every call
    // it makes, and a library opened stays open, so an address found once stays right until MapLibrary
    // changes what the name stands for. Looked up without making a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using Functions = std::unordered_map<std::string, void*, NameHash, std::equal_to<>>;
    std::unordered_map<std::string, Functions, NameHash, std::equal_to<>> found;
};

Libraries& libraries() {
    static Libraries* instance = new Libraries; // never destroyed: handles stay valid until exit
    return *instance;
}

bool isStandInFramework(const std::string& name) {
    for (const char* framework : kStandInFrameworks) {
        if (name == framework) return true;
    }
    return false;
}

std::string executableFolder() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Where the stand-in library is: beside the executable, else in the folder above it (tests run from a
// folder below the application's), else in <prefix>/lib/quarlin for an installed <prefix>/bin/quarlin.
std::string standInPath() {
    const std::string folder = executableFolder();
    const std::string beside = joinPath(folder, System::StandInLibraryFileName);
    if (access(beside.c_str(), R_OK) == 0) return beside;
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos) {
        const std::string parent = folder.substr(0, slash == 0 ? 1 : slash);
        const std::string above = joinPath(parent, System::StandInLibraryFileName);
        if (access(above.c_str(), R_OK) == 0) return above;
        const std::string installed = joinPath(joinPath(parent, "lib/" FW_INSTALL_NAME), System::StandInLibraryFileName);
        if (access(installed.c_str(), R_OK) == 0) return installed;
    }
    return beside;
}

std::string resolveLocked(Libraries& libs, const std::string& libraryName) {
    const auto mapped = libs.mapped.find(libraryName);
    if (mapped != libs.mapped.end()) return mapped->second;
    if (isStandInFramework(libraryName)) {
        if (libs.standIn.empty()) libs.standIn = standInPath(); // the executable does not move
        return libs.standIn;
    }
    return libraryName;
}

// Whether dlopen failed for want of a descriptor: it says so only in its message (errno is not kept).
bool OpenFailedForWantOfDescriptors() {
    const char* message = dlerror();
    if (!message) return false;
    const std::string_view text(message);
    for (const int error : {EMFILE, ENFILE}) {
        const std::string reason = ": " + System::ErrorText(error);
        if (text.size() >= reason.size() && text.substr(text.size() - reason.size()) == reason) return true;
    }
    return false;
}

// The library, opened now if it is not yet; null when it cannot be (`outOfDescriptors` then says whether
// that was for want of a descriptor, which loading takes for a moment).
void* openLocked(Libraries& libs, const std::string& file, bool& outOfDescriptors) {
    outOfDescriptors = false;
    const auto known = libs.opened.find(file);
    if (known != libs.opened.end() && known->second) return known->second;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) outOfDescriptors = OpenFailedForWantOfDescriptors();
    libs.opened[file] = handle; // a failure is tried again at the next lookup
    return handle;
}

void* lookupOnce(std::string_view functionName, std::string_view libraryName, std::string* resolvedFile,
                 bool& outOfDescriptors) {
    outOfDescriptors = false;
    Libraries& libs = libraries();
    std::lock_guard<std::mutex> guard(libs.lock);
    if (!resolvedFile) {
        const auto library = libs.found.find(libraryName);
        if (library != libs.found.end()) {
            const auto known = library->second.find(functionName);
            if (known != library->second.end()) return known->second;
        }
    }
    const std::string file = resolveLocked(libs, std::string(libraryName));
    if (resolvedFile) *resolvedFile = file;
    void* handle = openLocked(libs, file, outOfDescriptors);
    if (!handle || functionName.empty()) return nullptr;
    const std::string name(functionName);
    void* address = dlsym(handle, name.c_str());
    if (address) libs.found[std::string(libraryName)][name] = address;
    return address;
}

void* lookup(std::string_view functionName, std::string_view libraryName, std::string* resolvedFile) {
    bool outOfDescriptors = false;
    void* address = lookupOnce(functionName, libraryName, resolvedFile, outOfDescriptors);
    if (!address && outOfDescriptors) {
        // The library could not be loaded for want of a descriptor: the walk's folder listings give back
        // theirs (outside the lock: a listing opened again may ask the stand-in for its own) and the
        // library is opened once more.
        FolderListing::GiveBackDescriptors();
        address = lookupOnce(functionName, libraryName, resolvedFile, outOfDescriptors);
    }
    return address;
}

} // namespace

void System::ReleaseStandInDescriptors() {
    void* release = nullptr;
    {
        Libraries& libs = libraries();
        std::lock_guard<std::mutex> guard(libs.lock);
        const std::string file = resolveLocked(libs, CarbonLibrary);
        const auto opened = libs.opened.find(file);
        // Not loaded: nothing is held, and loading it only to ask would cost more than it saves.
        if (opened == libs.opened.end() || !opened->second) return;
        release = dlsym(opened->second, "QuarlinStandInReleaseDescriptors");
    }
    if (release) reinterpret_cast<void (*)()>(release)();
}

std::string System::ErrorText(int error) {
    char buf[256];
    return ::strerror_r(error, buf, sizeof buf); // the GNU form: returns the text
}

unsigned System::UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

std::string System::EnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

namespace {
std::mutex g_clockLock;
std::function<double()> g_testClock;
} // namespace

void System::SetMicrosecondsForTesting(std::function<double()> clock) {
    std::lock_guard<std::mutex> guard(g_clockLock);
    g_testClock = std::move(clock);
}

double System::Microseconds() {
    {
        std::lock_guard<std::mutex> guard(g_clockLock);
        if (g_testClock) return g_testClock();
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) / 1000.0;
}

bool System::IsFunctionAvailable(std::string_view functionName, std::string_view libraryName) {
    return lookup(functionName, libraryName, nullptr) != nullptr;
}

void* System::FunctionAddress(std::string_view functionName, std::string_view libraryName) {
    if (void* known = lookup(functionName, libraryName, nullptr)) return known;
    std::string file;
    void* address = lookup(functionName, libraryName, &file);
    if (!address) {
        // The library as the program names it, and the file that stands in for it when that is another.
        std::string message = "Function \"" + std::string(functionName) + "\" not found in library \"" +
                              std::string(libraryName) + "\"";
        if (file != libraryName) message += " (" + file + ")";
        throw FunctionNotFoundException(message);
    }
    return address;
}

void System::MapLibrary(const std::string& libraryName, const std::string& path) {
    Libraries& libs = libraries();
    std::lock_guard<std::mutex> guard(libs.lock);
    if (path.empty()) {
        libs.mapped.erase(libraryName);
    } else {
        libs.mapped[libraryName] = path;
    }
    libs.found.clear();
}

std::string System::ResolvedLibraryPath(const std::string& libraryName) {
    Libraries& libs = libraries();
    std::lock_guard<std::mutex> guard(libs.lock);
    return resolveLocked(libs, libraryName);
}

// ---- Volumes and Mac identifiers, answered by the File Manager stand-in ----

namespace {

// Records of the File Manager, as the stand-in library lays them out.
constexpr int64_t kFSRefSize = 80;
constexpr int64_t kFSCatalogInfoSize = 144;
constexpr int64_t kCatalogVolumeOffset = 2;    // signed 16-bit volume reference number
constexpr int64_t kCatalogParentDirOffset = 4; // 32-bit directory ID of the parent folder
constexpr uint32_t kFSCatInfoVolume = 0x4;
constexpr uint32_t kFSCatInfoParentDirID = 0x8;
constexpr uint32_t kFSVolInfoNone = 0;
constexpr uint32_t kPathBufferSize = 4096 + 1;

using FSGetVolumeInfoProc = int16_t (*)(int16_t volume, uint32_t volumeIndex, int16_t* actualVolume,
                                        uint32_t whichInfo, void* info, void* volumeName, void* rootDirectory);
using FSRefMakePathProc = int16_t (*)(const void* ref, uint8_t* path, uint32_t maxPathSize);
using FSPathMakeRefWithOptionsProc = int32_t (*)(const uint8_t* path, uint32_t options, void* ref,
                                                 uint8_t* isDirectory);
constexpr uint32_t kFSPathMakeRefDoNotFollowLeafSymlink = 0x01; // an alias is the item itself
using FSGetCatalogInfoProc = int16_t (*)(const void* ref, uint32_t whichInfo, void* catalogInfo, void* outName,
                                         void* fsSpec, void* parentRef);

constexpr uint32_t kFSCatInfoNodeID = 0x10;
constexpr int64_t kCatalogNodeIDOffset = 8; // 32-bit directory ID of a folder

// The volume and the directory ID of the folder that holds an item. An item that does not exist is placed
// in its parent folder, as a file about to be made there. False when neither can be found.
bool placeOf(const Ref<FolderItem>& item, int32_t& volume, int32_t& parentDirID) {
    if (!item) return false;
    const auto makeRef =
        System::Function<FSPathMakeRefWithOptionsProc>("FSPathMakeRefWithOptions", System::CarbonLibrary);
    const auto getInfo = System::Function<FSGetCatalogInfoProc>("FSGetCatalogInfo", System::CarbonLibrary);
    MemoryBlock ref(kFSRefSize);
    MemoryBlock info(kFSCatalogInfoSize);
    const std::string path = item->ShellPath();
    if (makeRef(reinterpret_cast<const uint8_t*>(path.c_str()), kFSPathMakeRefDoNotFollowLeafSymlink, ref.Address(),
                nullptr) == 0) {
        if (getInfo(ref.Address(), kFSCatInfoVolume | kFSCatInfoParentDirID, info.Address(), nullptr, nullptr,
                    nullptr) != 0) {
            return false;
        }
        volume = info.Short(kCatalogVolumeOffset);
        parentDirID = info.Long(kCatalogParentDirOffset);
        return true;
    }
    const Ref<FolderItem> parent = item->Parent();
    if (!parent) return false;
    const std::string parentPath = parent->ShellPath();
    if (makeRef(reinterpret_cast<const uint8_t*>(parentPath.c_str()), 0, ref.Address(), nullptr) != 0 ||
        getInfo(ref.Address(), kFSCatInfoVolume | kFSCatInfoNodeID, info.Address(), nullptr, nullptr, nullptr) != 0) {
        return false;
    }
    volume = info.Short(kCatalogVolumeOffset);
    parentDirID = info.Long(kCatalogNodeIDOffset);
    return parentDirID != 0;
}

} // namespace

int32_t VolumeCount() {
    const auto getVolumeInfo = System::Function<FSGetVolumeInfoProc>("FSGetVolumeInfo", System::CarbonLibrary);
    int32_t count = 0;
    while (getVolumeInfo(0, static_cast<uint32_t>(count) + 1, nullptr, kFSVolInfoNone, nullptr, nullptr,
                         nullptr) == 0) {
        ++count;
    }
    return count;
}

Ref<FolderItem> Volume(int32_t index) {
    if (index < 0) return nullptr;
    const auto getVolumeInfo = System::Function<FSGetVolumeInfoProc>("FSGetVolumeInfo", System::CarbonLibrary);
    const auto makePath = System::Function<FSRefMakePathProc>("FSRefMakePath", System::CarbonLibrary);
    MemoryBlock root(kFSRefSize);
    if (getVolumeInfo(0, static_cast<uint32_t>(index) + 1, nullptr, kFSVolInfoNone, nullptr, nullptr,
                      root.Address()) != 0) {
        return nullptr;
    }
    MemoryBlock path(kPathBufferSize);
    if (makePath(root.Address(), path.Address(), static_cast<uint32_t>(path.Size())) != 0) return nullptr;
    return FolderItem::FromPath(path.CString(0));
}

int32_t MacVRefNum(const Ref<FolderItem>& item) {
    int32_t volume = 0, parentDirID = 0;
    return placeOf(item, volume, parentDirID) ? volume : 0;
}

int32_t MacDirID(const Ref<FolderItem>& item) {
    int32_t volume = 0, parentDirID = 0;
    return placeOf(item, volume, parentDirID) ? parentDirID : 0;
}

} // namespace fw
