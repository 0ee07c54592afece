#pragma once
// Catching what the process itself writes to its standard error (file descriptor 2) for a while: for
// tests of what a run from a shell says there.

#include <QTemporaryFile>

#include <unistd.h>

#include <cstdio>
#include <string>

namespace quarlin_test {

// Sends what the process writes to its standard error into a temporary file while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        if (!file_.open()) return;
        std::fflush(stderr);
        saved_ = ::dup(2);
        if (saved_ >= 0 && ::dup2(file_.handle(), 2) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~StandardErrorCapture() { Restore(); }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;
    bool Active() const { return saved_ >= 0; }
    // Puts the standard error back and gives what was written meanwhile.
    std::string Take() {
        Restore();
        file_.seek(0);
        return file_.readAll().toStdString();
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace quarlin_test
