// fw::TextOutputStream: buffered writing with atomic replacement. The temporary file lives in the target's
// folder (so the final rename never crosses file systems) and is synced before the rename, so a crash
// leaves either the old file or the complete new one.

#include "platform/core/TextOutputStream.h"

#include "platform/core/DescriptorShortage.h"
#include "platform/core/EndOfLine.h"
#include "platform/core/Exceptions.h"
#include "platform/core/System.h"
#include "platform/core/ThreadStart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace fw {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// The most links followed to find the file a path leads to (the system's own limit).
constexpr int kMaxLinkHops = 40;
const char kNotRegular[] = "Not a regular file";

// A write past the file-size limit (ulimit -f) raises SIGXFSZ, whose default action ends the process
// and leaves the temporary file behind. Ignored, the write fails with EFBIG like any other failed write
// and the caller takes its usual way out. Set once, when the layer is loaded, before anything is written.
[[maybe_unused]] const bool kFileSizeSignalIgnored = [] {
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}();

thread_local std::string t_lastError;

// The test record of syncs and renames (RecordPlacementForTesting); looked at once per step, off otherwise.
std::atomic<bool> g_recordPlacement{false};
std::mutex g_placementLock;
std::vector<std::string> g_placementRecord;

void NotePlacement(const char* step, const std::string& path) {
    if (!g_recordPlacement.load(std::memory_order_relaxed)) return;
    std::lock_guard<std::mutex> guard(g_placementLock);
    g_placementRecord.push_back(std::string(step) + " " + path);
}

// The two steps that put a replacement in place: its data on the disk first, then its name.
int SyncReplacement(int fd, const std::string& target) {
    const int result = ::fsync(fd);
    if (result == 0) NotePlacement("sync", target);
    return result;
}
int RenameReplacement(const std::string& temp, const std::string& target) {
    const int result = ::rename(temp.c_str(), target.c_str());
    if (result == 0) NotePlacement("rename", target);
    return result;
}

// Records why a Create or Append gave nil; returns nil for the caller's convenience.
std::nullptr_t Refuse(const std::string& why) {
    t_lastError = why;
    return nullptr;
}

// The process's umask, read without changing it (Linux reports it in /proc/self/status).
mode_t CurrentUmask() {
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            if (std::strncmp(line, "Umask:", 6) == 0) {
                std::fclose(f);
                return static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8) & 0777);
            }
        }
        std::fclose(f);
    }
    return 022;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The file a path leads to: the path itself, or for a symbolic link (and a link to a link) the path of
// its final target, relative targets taken from the link's own folder. The target need not exist (a
// dangling link names the file to create). `st` is filled and `exists` set when it does. False, with
// errno set, when a link cannot be read or the chain is too long.
bool FinalTarget(const std::string& path, std::string& target, struct stat& st, bool& exists) {
    target = path;
    for (int hops = 0;; ++hops) {
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            exists = true;
            return true;
        }
        if (hops == kMaxLinkHops) {
            errno = ELOOP;
            return false;
        }
        std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
        for (;;) {
            const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
            if (n < 0) return false;
            if (static_cast<size_t>(n) < text.size()) {
                text.resize(static_cast<size_t>(n));
                break;
            }
            text.resize(text.size() * 2); // the link changed and grew meanwhile
        }
        if (text.empty()) {
            errno = ENOENT;
            return false;
        }
        if (text[0] == '/') {
            target = text;
        } else {
            const size_t slash = target.rfind('/');
            target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + text;
        }
    }
}

} // namespace

struct TextOutputStream::Private {
    std::string path;
    std::string tempPath;
    int fd;
};

TextOutputStream::TextOutputStream(Private p) : path_(std::move(p.path)), tempPath_(std::move(p.tempPath)), fd_(p.fd) {
    buffer_.reserve(kBufferSize);
    if (!tempPath_.empty()) unfinished_.Watch(tempPath_.c_str());
}

Ref<TextOutputStream> TextOutputStream::Create(const std::string& path) {
    // Short of descriptors, what the walk's caches hold open for speed goes back first, and the file is
    // tried once more: a catalog or status log is not lost to descriptors a finished walk kept.
    int error = 0;
    Ref<TextOutputStream> stream = CreateOnce(path, error);
    if (stream || !DescriptorShortage::Is(error)) return stream;
    DescriptorShortage::GiveBack();
    return CreateOnce(path, error);
}

Ref<TextOutputStream> TextOutputStream::CreateOnce(const std::string& path, int& error) {
    error = 0;
    if (path.empty() || path.back() == '/') return Refuse(System::ErrorText(EISDIR));
    std::string target;
    struct stat st {};
    bool exists = false;
    if (!FinalTarget(path, target, st, exists)) return Refuse(System::ErrorText(errno));
    mode_t mode = 0666 & ~CurrentUmask();
    if (exists) {
        // A folder of that name is never replaced, and neither is a device, a FIFO or a socket: renaming
        // over one would destroy it (a link to /dev/null must not cost the system its /dev/null).
        if (S_ISDIR(st.st_mode)) return Refuse(System::ErrorText(EISDIR));
        if (!S_ISREG(st.st_mode)) return Refuse(kNotRegular);
        mode = st.st_mode & 07777;
    }
    const size_t slash = target.rfind('/');
    const std::string folder = (slash == std::string::npos) ? std::string() : target.substr(0, slash + 1);
    const std::string name = (slash == std::string::npos) ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return Refuse(System::ErrorText(EISDIR));
    std::string temp = folder + "." + name.substr(0, 200) + ".tmp-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return Refuse(System::ErrorText(error));
    }
    if (fchmod(fd, mode) != 0) {
        // The file works with mkostemp's private mode too; a failed chmod is not worth losing the write.
    }
    try {
        return Ref<TextOutputStream>(std::make_shared<TextOutputStream>(Private{target, temp, fd}));
    } catch (...) {
        // No room for the stream or its buffer: the file just made goes again, and the failure goes on.
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
}

Ref<TextOutputStream> TextOutputStream::Append(const std::string& path) {
    // What the path leads to is looked at before anything is opened: a FIFO with a reader, or a device,
    // would take the open itself as a writer arriving. A missing file is created below.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode))
        return Refuse(S_ISDIR(before.st_mode) ? System::ErrorText(EISDIR) : std::string(kNotRegular));
    // Not blocking, and looked at again once open: something else may have taken the name meanwhile, and
    // opening a FIFO for writing would otherwise wait for a reader forever.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return Refuse(System::ErrorText(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse(S_ISDIR(st.st_mode) ? System::ErrorText(EISDIR) : std::string(kNotRegular));
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return Ref<TextOutputStream>(std::make_shared<TextOutputStream>(Private{path, std::string(), fd}));
}

std::string TextOutputStream::LastError() { return t_lastError; }

void TextOutputStream::RecordPlacementForTesting(bool on) {
    std::lock_guard<std::mutex> guard(g_placementLock);
    g_placementRecord.clear();
    g_recordPlacement.store(on);
}

std::vector<std::string> TextOutputStream::PlacementRecordForTesting() {
    std::lock_guard<std::mutex> guard(g_placementLock);
    return g_placementRecord;
}

bool TextOutputStream::WriteWholeFile(const std::string& path, const std::string& text) {
    Ref<TextOutputStream> s = Create(path);
    if (!s) return false;
    s->Write(text);
    return s->Close();
}

TextOutputStream::~TextOutputStream() {
    if (closer_.joinable()) closer_.join();
    if (!closed_ && fd_ >= 0) {
        // Abandoned without Close: the old file stays as it was.
        ::close(fd_);
        unfinished_.Remove();
    }
}

void TextOutputStream::fail(int error) {
    if (failed_) return;
    failed_ = true;
    // Nothing more can come of this stream: the temporary file goes now, not when the stream object
    // goes, so none is left on disk while the caller takes its fall-back.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    unfinished_.Remove();
    buffer_.clear();
    buffer_.shrink_to_fit();
    // Last, and never thrown out of here: with no room left for the reason's text the failure stands
    // without it (on the closing thread an exception would end the process).
    try {
        error_ = System::ErrorText(error);
    } catch (const std::bad_alloc&) {
        error_.clear();
    }
}

void TextOutputStream::flush() {
    if (buffer_.empty()) return;
    if (!failed_ && !WriteAll(fd_, buffer_.data(), buffer_.size())) fail(errno);
    buffer_.clear();
    startWriteback();
}

void TextOutputStream::startWriteback() {
    // A file that replaces another is synced before the rename; starting its writeback as it grows
    // leaves that final sync little to wait for, so closing a large catalog does not stall the
    // event loop. Only a hint: a failure here changes nothing.
    if (!failed_ && !tempPath_.empty()) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TextOutputStream::Write(const std::string& text) {
    if (closed_) throw IOException("Write to a closed text stream: " + path_);
    if (failed_) return;
    if (buffer_.size() + text.size() > kBufferSize) {
        flush();
        if (failed_) return;
        if (text.size() >= kBufferSize) {
            if (!WriteAll(fd_, text.data(), text.size())) fail(errno);
            startWriteback();
            return;
        }
    }
    buffer_ += text;
}

void TextOutputStream::WriteLine(const std::string& text) {
    Write(text);
    Write(EndOfLine);
}

bool TextOutputStream::Close() {
    if (closer_.joinable()) closer_.join();
    if (closed_) return result_;
    closed_ = true;
    return finishClose();
}

void TextOutputStream::StartClose() {
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    closer_ = ThreadStart::Try([this] {
        finishClose();
        std::lock_guard<std::mutex> lock(closeMutex_);
        closing_ = false;
        closeDone_.notify_all();
    });
    if (!closer_.joinable()) {
        finishClose(); // no thread to be had: closed here and now
        closing_ = false;
    }
}

bool TextOutputStream::WaitClosed(int milliseconds) {
    std::unique_lock<std::mutex> lock(closeMutex_);
    return closeDone_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return !closing_; });
}

bool TextOutputStream::finishClose() {
    flush();
    if (!failed_) {
        if (!tempPath_.empty()) {
            if (SyncReplacement(fd_, path_) != 0) fail(errno);
            if (!failed_) {
                const int fd = fd_;
                fd_ = -1;
                if (::close(fd) != 0) fail(errno);
            }
            if (!failed_) {
                if (RenameReplacement(tempPath_, path_) == 0) unfinished_.Forget();
                else fail(errno);
            }
        } else {
            const int fd = fd_;
            fd_ = -1;
            if (::close(fd) != 0) fail(errno);
        }
    }
    result_ = !failed_;
    return result_;
}

} // namespace fw
