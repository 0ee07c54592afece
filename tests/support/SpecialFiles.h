#pragma once
// Files that are no regular files, for the tests that make sure nothing is written into one: a reader
// attached to a FIFO that collects whatever arrives, a watch that tells whether a FIFO or a device was
// opened for writing at all, and a null device made in a test's own folder.

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace quarlin_test {

// A reader attached to a FIFO for as long as it lives: the FIFO is open for reading once the constructor
// returns, and a thread reads whatever arrives, so a writer would find a reader there and never fill the
// pipe. Received ends the reading and gives every byte that arrived.
class FifoReader {
public:
    explicit FifoReader(const std::string& fifo) : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ >= 0) thread_ = std::thread([this] { Read(); });
    }
    ~FifoReader() { Received(); }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool Attached() const { return fd_ >= 0; }
    std::string Received() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) {
            ReadWhatIsThere();
            ::close(fd_);
            fd_ = -1;
        }
        return received_;
    }

private:
    void Read() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) ReadWhatIsThere();
        }
    }
    void ReadWhatIsThere() {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd_, buf, sizeof buf)) > 0) received_.append(buf, static_cast<size_t>(n));
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::string received_; // the reading thread's until it has ended
    std::thread thread_;
};

// Tells whether the file at a path (a FIFO, a device) was opened for writing, or written, since the watch
// began: the system reports each such file closed after writing, whoever opened it.
class WriteOpenWatch {
public:
    explicit WriteOpenWatch(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE | IN_MODIFY) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~WriteOpenWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    WriteOpenWatch(const WriteOpenWatch&) = delete;
    WriteOpenWatch& operator=(const WriteOpenWatch&) = delete;

    bool Active() const { return fd_ >= 0; }
    bool OpenedForWriting() {
        alignas(inotify_event) char buf[4096];
        ssize_t n;
        while (fd_ >= 0 && (n = ::read(fd_, buf, sizeof buf)) > 0) {
            for (char* at = buf; at < buf + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(at);
                if (e->mask & (IN_CLOSE_WRITE | IN_MODIFY)) written_ = true;
                at += sizeof(inotify_event) + e->len;
            }
        }
        return written_;
    }

private:
    int fd_;
    bool written_ = false;
};

// A character device that acts as /dev/null, made at path; False when the test may not make one.
inline bool MakeNullDevice(const std::string& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

} // namespace quarlin_test
