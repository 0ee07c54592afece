#pragma once
// fw::TextOutputStream: writes a text file through one large buffer. Owned by the platform layer; the
// catalog, status log, settings, preferences and error report are written through it.
//
// A stream made by Create (or FolderItem::CreateTextFile) writes into a temporary file in the target's
// folder and renames it over the target only when Close finds that every write succeeded, so a failed
// or abandoned write never replaces a good file. A stream destroyed without Close discards its work, and
// the first failed write discards it at once, so no temporary file outlives a failure; while it is being
// written the temporary file is listed with fw::UnfinishedFiles, so that an end of the process that runs no
// destructor removes it too. When the path is
// a symbolic link, the link stays and the file it leads to is the one replaced (in that file's own
// folder); a dangling link's target is created. A write past the process's file-size limit fails like
// any other write: the layer ignores SIGXFSZ from start-up, so the limit never ends the process.
// A stream made by Append adds to the end of an existing file in place. Neither kind ever opens a FIFO, a
// socket or a device for writing: only a regular file is written, or a new one created.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/UnfinishedFiles.h"

namespace fw {

class TextOutputStream {
public:
    // A new text file that replaces `path` (or, for a symbolic link, the file it leads to) on a successful
    // Close; nil when it cannot be created: its folder is missing or not writable, or what is there is not
    // a regular file (a folder, a device, a FIFO or a socket is never replaced). A new file gets mode 0666
    // less the umask; a replaced file keeps its permission bits. With the process out of descriptors it
    // gives back what the walk's caches hold (fw::DescriptorShortage) and tries once more.
    static Ref<TextOutputStream> Create(const std::string& path);
    // Adds to the end of `path` (through a link to its target), creating it when missing; nil when it
    // cannot be opened or is not a regular file. What is not a regular file is refused without being
    // opened for writing (opening a FIFO or a device can already wake its other end); never waits on a FIFO.
    static Ref<TextOutputStream> Append(const std::string& path);
    // Writes a whole file atomically in one step; True when it was written and renamed into place.
    static bool WriteWholeFile(const std::string& path, const std::string& text);
    // Why the last Create or Append on this thread gave nil: the system's reason ("No such file or
    // directory", "File too large", ...), or "Not a regular file". Like errno, read it right away.
    static std::string LastError();

    // Tests: while on, each sync and each rename that puts a replacement file in place is noted, in the
    // order they happen and whatever thread closes the stream, as "sync PATH" or "rename PATH" (PATH the
    // file replaced). Turning it on empties the record.
    static void RecordPlacementForTesting(bool on);
    static std::vector<std::string> PlacementRecordForTesting();

    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    // Write after Close raises IOException. A failed write is remembered (Failed) and reported by Close.
    void Write(const std::string& text);
    void WriteLine(const std::string& text); // text followed by EndOfLine
    // Flushes, and for a created file syncs and renames it into place. True when everything written
    // reached the file. A second Close returns the first answer.
    bool Close();
    // Close with its slow part (the last write, the sync and the rename) on a thread of its own, for a
    // caller that must not wait for the disk: returns at once. WaitClosed waits up to `milliseconds` for
    // that part and says whether it is done; Close then gives its answer. Until then the stream is the
    // closing thread's: nothing else is asked of it.
    void StartClose();
    bool WaitClosed(int milliseconds);
    bool Failed() const { return failed_; }
    // Why the stream failed (a write, the sync, the close or the rename); "" while it has not (or when
    // there was no room left for the text).
    const std::string& ErrorText() const { return error_; }
    bool IsClosed() const { return closed_; }
    const std::string& Path() const { return path_; } // the file written (for a link: its target)

    struct Private; // construction goes through Create/Append
    TextOutputStream(Private);

private:
    // One attempt of Create; `error` is the system's error when it failed for want of a descriptor.
    static Ref<TextOutputStream> CreateOnce(const std::string& path, int& error);
    bool finishClose();
    void flush();
    void startWriteback();
    void fail(int error); // remembers the reason and discards the work at once

    std::string path_;                  // the target
    std::string tempPath_;              // the temporary file while writing a replacement; "" in append mode
    UnfinishedFiles::Entry unfinished_; // watches tempPath_ until it is renamed into place or deleted
    int fd_ = -1;
    bool failed_ = false;
    bool closed_ = false;
    bool result_ = false;
    std::string buffer_;
    std::string error_;
    std::thread closer_; // the closing thread of StartClose, joined by Close or the destructor
    std::mutex closeMutex_;
    std::condition_variable closeDone_;
    bool closing_ = false; // guarded by closeMutex_: the closing thread has not finished
};

} // namespace fw
