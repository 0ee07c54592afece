#pragma once
// fw::TextOutputStream: writes a text file through one large buffer. Owned by the platform layer; the
// catalog, status log, settings, preferences and error report are written through it.
//
// A stream made by Create (or FolderItem::CreateTextFile) writes into a temporary file in the target's
// folder and renames it over the target only when Close finds that every write succeeded, so a failed
// or abandoned write never replaces a good file. A stream destroyed without Close discards its work.
// A stream made by Append adds to the end of an existing file in place.

#include <cstdint>
#include <string>

#include "Ref.h"

namespace fw {

class TextOutputStream {
public:
    // A new text file that replaces `path` on a successful Close; nil when it cannot be created (also when
    // `path` is an existing folder or its folder is missing). A new file gets mode 0666 less the umask; a
    // replaced file keeps its permission bits.
    static Ref<TextOutputStream> Create(const std::string& path);
    // Adds to the end of `path`, creating it when missing; nil when it cannot be opened.
    static Ref<TextOutputStream> Append(const std::string& path);
    // Writes a whole file atomically in one step; True when it was written and renamed into place.
    static bool WriteWholeFile(const std::string& path, const std::string& text);

    ~TextOutputStream();
    TextOutputStream(const TextOutputStream&) = delete;
    TextOutputStream& operator=(const TextOutputStream&) = delete;

    // Write after Close raises IOException. A failed write is remembered (Failed) and reported by Close.
    void Write(const std::string& text);
    void WriteLine(const std::string& text);   // text followed by EndOfLine
    // Flushes, and for a created file syncs and renames it into place. True when everything written
    // reached the file. A second Close returns the first answer.
    bool Close();
    bool Failed() const { return failed_; }
    bool IsClosed() const { return closed_; }
    const std::string& Path() const { return path_; }

    struct Private;   // construction goes through Create/Append
    TextOutputStream(Private);

private:
    void flush();
    void startWriteback();

    std::string path_;      // the target
    std::string tempPath_;  // the temporary file while writing a replacement; "" in append mode
    int fd_ = -1;
    bool failed_ = false;
    bool closed_ = false;
    bool result_ = false;
    std::string buffer_;
};

} // namespace fw
