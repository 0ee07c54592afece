// fw::TextInputStream: reads a file as raw bytes, whole or by lines.

#include "platform/core/TextInputStream.h"

#include "platform/core/Exceptions.h"
#include "platform/core/System.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace fw {

namespace {

thread_local std::string t_lastError;

// Records why an Open gave nil; returns nil for the caller's convenience.
std::nullptr_t Refuse(const std::string& why) {
    t_lastError = why;
    return nullptr;
}

// A read that failed, with the system's reason.
IOException ReadFailure(int error) {
    IOException e(System::ErrorText(error));
    e.ErrorNumber = error;
    return e;
}

constexpr char kNotRegular[] = "Not a regular file";

} // namespace

struct TextInputStream::Private {
    int fd;
};

TextInputStream::TextInputStream(Private p) : fd_(p.fd) {}

Ref<TextInputStream> TextInputStream::Open(const std::string& path) {
    // Only a regular file is a document. A FIFO would block the open (and then the read) until a writer
    // came, a device may never end or act on being opened, a socket cannot be opened: all of them are
    // refused before anything is opened, and the open itself never waits.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return Refuse(System::ErrorText(errno));
    if (!S_ISREG(st.st_mode)) return Refuse(kNotRegular);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return Refuse(System::ErrorText(errno));
    // The name may have been swapped for something else between the look and the open.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse(kNotRegular);
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return Ref<TextInputStream>(std::make_shared<TextInputStream>(Private{fd}));
}

std::string TextInputStream::LastError() { return t_lastError; }

TextInputStream::~TextInputStream() { Close(); }

void TextInputStream::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TextInputStream::fill() {
    if (fd_ < 0 || eof_) return false;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ReadFailure(errno);
        }
        if (n == 0) {
            eof_ = true;
            return false;
        }
        if (pos_ > 0) {
            buffer_.erase(0, pos_);
            pos_ = 0;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }
}

std::string TextInputStream::ReadAll(uint64_t limit) {
    if (fd_ < 0) throw IOException("Read from a closed text stream");
    std::string out = buffer_.substr(pos_);
    buffer_.clear();
    pos_ = 0;
    if (out.size() > limit) throw IOException("File too large to read whole");
    while (fill()) {
        if (out.size() + buffer_.size() > limit) throw IOException("File too large to read whole");
        out += buffer_;
        buffer_.clear();
    }
    return out;
}

size_t TextInputStream::ReadInto(std::string& text, size_t count) {
    if (fd_ < 0) throw IOException("Read from a closed text stream");
    if (pos_ < buffer_.size()) {
        const size_t n = std::min(count, buffer_.size() - pos_);
        text.append(buffer_, pos_, n);
        pos_ += n;
        if (pos_ == buffer_.size()) {
            buffer_.clear();
            pos_ = 0;
        }
        return n;
    }
    if (eof_ || count == 0) return 0;
    // Straight into the room the caller's text has (reserved for the whole file, say); once it is full,
    // through the stream's own buffer, so that finding the end costs the text no growth.
    const size_t room = text.capacity() - text.size();
    if (room == 0) return fill() ? ReadInto(text, count) : 0;
    count = std::min(count, room);
    const size_t old = text.size();
    text.resize(old + count);
    size_t got = 0;
    while (got < count) {
        const ssize_t n = ::read(fd_, text.data() + old + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            text.resize(old);
            throw ReadFailure(errno);
        }
        if (n == 0) {
            eof_ = true;
            break;
        }
        got += static_cast<size_t>(n);
    }
    text.resize(old + got);
    return got;
}

std::string TextInputStream::ReadLine() {
    if (fd_ < 0) throw IOException("Read from a closed text stream");
    for (;;) {
        const size_t nl = buffer_.find('\n', pos_);
        if (nl != std::string::npos) {
            size_t end = nl;
            if (end > pos_ && buffer_[end - 1] == '\r') --end;
            std::string line = buffer_.substr(pos_, end - pos_);
            pos_ = nl + 1;
            return line;
        }
        if (!fill()) {
            std::string line = buffer_.substr(pos_);
            buffer_.clear();
            pos_ = 0;
            return line;
        }
    }
}

bool TextInputStream::EndOfFile() const {
    if (fd_ < 0) return true;
    if (pos_ < buffer_.size()) return false;
    if (eof_) return true;
    // Look ahead without consuming: the stream is at its end when nothing more can be read.
    auto* self = const_cast<TextInputStream*>(this);
    return !self->fill();
}

} // namespace fw
