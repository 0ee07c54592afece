// fw::UnfinishedFiles: an intrusive list of the entries, under one lock held only for a few steps, so
// that nothing in it allocates or waits for long.

#include "platform/core/UnfinishedFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <mutex>

namespace fw {

namespace {

std::mutex g_lock;
UnfinishedFiles::Entry* g_first = nullptr;

// An exception that nothing can take (one leaving a thread's body, or a destructor) ends the process
// through std::terminate and abort, with no destructor run: the files under way go first, then the
// handler that was there before (the runtime's, which names the exception) ends the process as usual.
std::terminate_handler g_previousTerminate = nullptr;

[[noreturn]] void RemoveThenTerminate() {
    UnfinishedFiles::RemoveAll();
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

[[maybe_unused]] const bool kTerminateHandled = [] {
    g_previousTerminate = std::set_terminate(RemoveThenTerminate);
    return true;
}();

} // namespace

void UnfinishedFiles::Take(Entry& e) {
    if (e.prev_) e.prev_->next_ = e.next_;
    else g_first = e.next_;
    if (e.next_) e.next_->prev_ = e.prev_;
    e.prev_ = e.next_ = nullptr;
    e.watched_ = false;
}

void UnfinishedFiles::Entry::Watch(const char* path) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (watched_) return;
    path_ = path;
    prev_ = nullptr;
    next_ = g_first;
    if (g_first) g_first->prev_ = this;
    g_first = this;
    watched_ = true;
}

void UnfinishedFiles::Entry::Remove() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!watched_) return;
    ::unlink(path_);
    Take(*this);
}

void UnfinishedFiles::Entry::Forget() {
    std::lock_guard<std::mutex> guard(g_lock);
    if (watched_) Take(*this);
}

int UnfinishedFiles::RemoveAll() {
    std::lock_guard<std::mutex> guard(g_lock);
    int removed = 0;
    while (Entry* e = g_first) {
        if (::unlink(e->path_) == 0) ++removed;
        Take(*e);
    }
    return removed;
}

int UnfinishedFiles::Count() {
    std::lock_guard<std::mutex> guard(g_lock);
    int n = 0;
    for (const Entry* e = g_first; e; e = e->next_) ++n;
    return n;
}

} // namespace fw
