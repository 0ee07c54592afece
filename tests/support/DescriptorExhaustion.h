#pragma once
// quarlin_test::DescriptorExhaustion: Take takes every descriptor the process may still open (copies of
// one descriptor of /dev/null) and holds them until Release or the object's end: the process is then out
// of descriptors, as one that has reached its open-file limit. For the tests of what the walk does when the
// system gives it no descriptor; what the walk's caches hold stays theirs, so that giving it back is the
// only way on. Nothing else in the test process may open a file meanwhile (turn reading ahead off).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quarlin_test {

class DescriptorExhaustion {
public:
    DescriptorExhaustion() = default;
    ~DescriptorExhaustion() { Release(); }
    DescriptorExhaustion(const DescriptorExhaustion&) = delete;
    DescriptorExhaustion& operator=(const DescriptorExhaustion&) = delete;

    // Takes every descriptor left; true when the process is out of them (the last copy failed with EMFILE).
    bool Take() {
        const int first = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (first < 0) return errno == EMFILE;
        held_.push_back(first);
        for (;;) {
            const int fd = fcntl(first, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) return errno == EMFILE;
            held_.push_back(fd);
        }
    }
    // Gives one of them back: the process may open exactly one descriptor more.
    void GiveOne() {
        if (held_.empty()) return;
        close(held_.back());
        held_.pop_back();
    }
    void Release() {
        for (const int fd : held_) close(fd);
        held_.clear();
    }
    bool Holding() const { return !held_.empty(); }

private:
    std::vector<int> held_;
};

} // namespace quarlin_test
