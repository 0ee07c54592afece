#pragma once
// fw::TextInputStream: reads a text file, as a whole (ReadAll) or line by line. Owned by the platform
// layer; used to read every file the program reads as a document: settings, preferences and
// default-settings files, help pages and pictures, and a finished catalog for viewing.

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"

namespace fw {

class TextInputStream {
public:
    // Files larger than this are refused by ReadAll unless a larger limit is given.
    static constexpr uint64_t kDefaultReadLimit = 64ull * 1024 * 1024;

    // The file for reading; nil when it cannot be opened or is not a regular file (a folder, a FIFO, a
    // socket or a device is treated as missing, without waiting).
    static Ref<TextInputStream> Open(const std::string& path);
    // Why the last Open on this thread gave nil: the system's reason ("Permission denied", "No such file
    // or directory" ...), or "Not a regular file". Like errno, read it right away.
    static std::string LastError();

    ~TextInputStream();
    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    // Everything from the current position to the end, as raw bytes. Raises IOException when the text
    // would exceed `limit` bytes, when reading fails (its Message is then the system's reason and its
    // ErrorNumber the system's error number), or when the stream is closed.
    std::string ReadAll(uint64_t limit = kDefaultReadLimit);
    // Appends up to `count` bytes from the current position to `text` and returns how many; 0 at the
    // end. Raises IOException when reading fails or the stream is closed. Reading a large file this way,
    // a piece at a time, lets the caller give way between the pieces. A failed read raises as ReadAll's.
    size_t ReadInto(std::string& text, size_t count);
    // The next line without its line ending ("\n", also "\r\n"); "" at the end (see EndOfFile).
    std::string ReadLine();
    bool EndOfFile() const; // (the usual name EOF is a C macro)
    void Close();

    struct Private; // construction goes through Open
    TextInputStream(Private);

private:
    bool fill();

    int fd_ = -1;
    bool eof_ = false;
    std::string buffer_;
    size_t pos_ = 0;
};

} // namespace fw
