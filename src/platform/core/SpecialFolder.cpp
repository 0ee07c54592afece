// fw::SpecialFolder: the XDG folders of the user and the folders beside the executable.

#include "platform/core/SpecialFolder.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextInputStream.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <vector>

namespace fw {

namespace {

// Guards the test override below, which ApplicationFolder reads from any thread.
std::mutex g_appLock;
std::string g_appFolderOverride;

// An unset variable and one set to "" both give an empty string, which every caller here treats as
// unset.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string HomePath() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    // With a fixed 16 KiB buffer, an entry too large for it makes getpwuid_r fail, which falls
    // through to "/".
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return "/";
}

// An XDG base folder: the variable's value when it is an absolute path, else home + fallback.
std::string XdgBase(const char* variable, const char* fallback) {
    const std::string v = Env(variable);
    // A relative value such as "conf" is ignored, giving $HOME/.config for XDG_CONFIG_HOME.
    if (!v.empty() && v[0] == '/') return v;
    return HomePath() + "/" + fallback;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a line XDG_DESKTOP_DIR="$HOME/Desktop" (only "$HOME/" or an
// absolute path are allowed there).
std::string DesktopFromUserDirs() {
    // Read as any document: a regular file only, so a FIFO of that name cannot hold up the start.
    const Ref<TextInputStream> file = TextInputStream::Open(XdgBase("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string text;
    try {
        // A file that cannot be opened or read leaves text empty, so no line matches and Desktop
        // falls back.
        if (file) text = file->ReadAll(1 << 20);
    } catch (const IOException&) {
        text.clear();
    }
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.compare(i, key.size(), key) != 0) continue;
        std::string value = line.substr(i + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (size_t k = 0; k < value.size(); ++k) {
            // A backslash keeps the character after it, whatever it is: "a\"b" becomes a"b; a lone
            // trailing backslash is kept as is.
            if (value[k] == '\\' && k + 1 < value.size()) ++k;
            unescaped += value[k];
        }
        // With HOME=/home/u, "$HOME/Work" gives /home/u/Work; any other value that is not absolute
        // is skipped, and the next matching line is tried.
        if (unescaped.compare(0, 5, "$HOME") == 0) return HomePath() + unescaped.substr(5);
        if (!unescaped.empty() && unescaped[0] == '/') return unescaped;
    }
    return std::string();
}

std::string ExecutablePath() {
    char buf[PATH_MAX + 1];
    // readlink does not add a terminator, so the string is built from the length n; on failure the
    // result is "".
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0) return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

std::string ParentOf(const std::string& path) {
    // Examples: "/usr/bin/quarlin" gives "/usr/bin", "/quarlin" gives "/", and "quarlin" gives
    // ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

} // namespace

FolderItemRef SpecialFolder::Desktop() {
    std::string desktop = DesktopFromUserDirs();
    if (desktop.empty()) desktop = HomePath() + "/Desktop";
    // This check also runs on the user-dirs entry, so an entry naming a missing folder ends at
    // $HOME, not at ~/Desktop.
    if (!IsFolder(desktop)) desktop = HomePath();
    return FolderItem::FromPath(desktop);
}

FolderItemRef SpecialFolder::Preferences() {
    const std::string path = XdgBase("XDG_CONFIG_HOME", ".config");
    // Only the last path level is created, with 0700 less the umask; the item is returned either
    // way.
    if (!IsFolder(path)) mkdir(path.c_str(), 0700);
    return FolderItem::FromPath(path);
}

FolderItemRef SpecialFolder::ApplicationState() { return FolderItem::FromPath(XdgBase("XDG_STATE_HOME", ".local/state")); }

FolderItemRef SpecialFolder::ExecutableFile() { return FolderItem::FromPath(ExecutablePath()); }

FolderItemRef SpecialFolder::ApplicationFolder() {
    {
        std::lock_guard<std::mutex> lock(g_appLock);
        // An empty override means none, and the executable decides.
        if (!g_appFolderOverride.empty()) return FolderItem::FromPath(g_appFolderOverride);
    }
    // "/opt/q/bin/quarlin" gives "/opt/q". An empty executable path gives "." from both calls.
    return FolderItem::FromPath(ParentOf(ParentOf(ExecutablePath())));
}

std::string SpecialFolder::RunTimeFolderPath(const std::string& applicationFolder, const std::string& name) {
    std::string base = applicationFolder;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string beside = (base == "/" ? "" : base) + "/" + name;
    if (IsFolder(beside)) return beside;
    // Installed: <prefix>/bin/quarlin with the shared files in <prefix>/share/<program>/.
    const std::string shared = (base == "/" ? "" : base) + "/share/" FW_INSTALL_NAME "/" + name;
    if (IsFolder(shared)) return shared;
    // When neither exists, the path beside the application folder is returned without a check.
    return beside;
}

FolderItemRef SpecialFolder::Resources() {
    return FolderItem::FromPath(RunTimeFolderPath(ApplicationFolder()->ShellPath(), "Resources"));
}

FolderItemRef SpecialFolder::Help() {
    return FolderItem::FromPath(RunTimeFolderPath(ApplicationFolder()->ShellPath(), "Help"));
}

void SpecialFolder::SetApplicationFolderForTesting(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_appLock);
    // Set under the same lock that ApplicationFolder reads it with.
    g_appFolderOverride = path;
}

} // namespace fw
