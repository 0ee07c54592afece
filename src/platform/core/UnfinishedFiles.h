#pragma once
// fw::UnfinishedFiles: the temporary files the process is writing right now (a replacement not yet renamed
// into place), kept in one process-wide list so that a way out of the process that runs no destructor can
// remove them first: the default handling of an unhandled exception ends the process with _Exit, and
// std::terminate (set up here, once, when the layer is loaded) aborts it. Each file is watched by the
// stream that writes it (fw::TextOutputStream owns its Entry); watching, removing and forgetting never
// allocate, so they work when memory has run out.

namespace fw {

class UnfinishedFiles {
public:
    // One temporary file under way. The path it is given must stay valid and unchanged while it is watched.
    class Entry {
    public:
        Entry() = default;
        ~Entry() { Forget(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        void Watch(const char* path);
        // Deletes the file and stops watching it; does nothing once RemoveAll has taken it (its name may
        // belong to another file by then).
        void Remove();
        // Stops watching: the file was renamed into place, or is gone.
        void Forget();

    private:
        friend class UnfinishedFiles;
        const char* path_ = nullptr;
        Entry* prev_ = nullptr;
        Entry* next_ = nullptr;
        bool watched_ = false; // guarded by the list's lock
    };

    // Deletes every watched file and stops watching them: the process is about to end without its
    // destructors. Returns how many were deleted.
    static int RemoveAll();
    static int Count(); // files watched now (tests)

private:
    static void Take(Entry& e); // out of the list; the lock is held
};

} // namespace fw
