// fw::TextOutputStream: buffered writing with atomic replacement. The temporary file lives in the target's
// folder (so the final rename never crosses file systems) and is synced before the rename, so a crash
// leaves either the old file or the complete new one.

#include "TextOutputStream.h"

#include "EndOfLine.h"
#include "Exceptions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fw {

namespace {

constexpr size_t kBufferSize = 1 << 20;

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

} // namespace

struct TextOutputStream::Private {
    std::string path;
    std::string tempPath;
    int fd;
};

TextOutputStream::TextOutputStream(Private p) : path_(std::move(p.path)), tempPath_(std::move(p.tempPath)), fd_(p.fd) {
    buffer_.reserve(kBufferSize);
}

Ref<TextOutputStream> TextOutputStream::Create(const std::string& path) {
    if (path.empty() || path.back() == '/') return nullptr;
    struct stat st {};
    mode_t mode = 0666 & ~CurrentUmask();
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return nullptr;  // a folder of that name is never replaced
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
    }
    const size_t slash = path.rfind('/');
    const std::string folder = (slash == std::string::npos) ? std::string() : path.substr(0, slash + 1);
    const std::string name = (slash == std::string::npos) ? path : path.substr(slash + 1);
    std::string temp = folder + "." + name.substr(0, 200) + ".tmp-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (fchmod(fd, mode) != 0) {
        // The file works with mkostemp's private mode too; a failed chmod is not worth losing the write.
    }
    return Ref<TextOutputStream>(std::make_shared<TextOutputStream>(Private{path, temp, fd}));
}

Ref<TextOutputStream> TextOutputStream::Append(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return Ref<TextOutputStream>(std::make_shared<TextOutputStream>(Private{path, std::string(), fd}));
}

bool TextOutputStream::WriteWholeFile(const std::string& path, const std::string& text) {
    Ref<TextOutputStream> s = Create(path);
    if (!s) return false;
    s->Write(text);
    return s->Close();
}

TextOutputStream::~TextOutputStream() {
    if (!closed_ && fd_ >= 0) {
        // Abandoned without Close: the old file stays as it was.
        ::close(fd_);
        if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    }
}

void TextOutputStream::flush() {
    if (buffer_.empty()) return;
    if (!failed_ && !WriteAll(fd_, buffer_.data(), buffer_.size())) failed_ = true;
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
        if (text.size() >= kBufferSize) {
            if (!failed_ && !WriteAll(fd_, text.data(), text.size())) failed_ = true;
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
    if (closed_) return result_;
    closed_ = true;
    flush();
    bool ok = !failed_;
    if (!tempPath_.empty()) {
        if (ok && ::fsync(fd_) != 0) ok = false;
        if (::close(fd_) != 0) ok = false;
        fd_ = -1;
        if (ok && ::rename(tempPath_.c_str(), path_.c_str()) != 0) ok = false;
        if (!ok) ::unlink(tempPath_.c_str());
    } else {
        if (::close(fd_) != 0) ok = false;
        fd_ = -1;
    }
    failed_ = !ok;
    result_ = ok;
    return ok;
}

} // namespace fw
