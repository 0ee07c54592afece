#pragma once
// Small file helpers shared by the tests that lay out files for the code under test.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <fstream>
#include <string>

namespace quarlin_test {

// Writes content to path, replacing what was there; false when it was not written whole.
inline bool Write(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(content) == content.size();
}

// The preferences file of a fresh home (home/.config) with "Quit when cataloger is finished" set, so that
// the program run on a folder ends on its own; the other switches off but the drag-and-drop-only one.
inline bool WriteQuitWhenFinishedPreferences(const QString& home, bool dragAndDropOnly) {
    return Write(home + "/.config/org.quarlin.Quarlin",
                 QByteArray("<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
                            "<on_drag_and_drop_only>") +
                     (dragAndDropOnly ? "True" : "False") +
                     "</on_drag_and_drop_only>"
                     "<open_most_recent>False</open_most_recent><recent_items></recent_items></preferences>");
}

// Writes content to path byte for byte, replacing what was there (the test's later reads show a failure).
inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// The 32 bytes of a Finder-info attribute: type and creator codes (four bytes each) and the Finder flags.
inline std::string FinderInfoBytes(const char type[5], const char creator[5], uint16_t flags) {
    std::string info(32, '\0');
    info.replace(0, 4, type, 4);
    info.replace(4, 4, creator, 4);
    info[8] = static_cast<char>(flags >> 8);
    info[9] = static_cast<char>(flags & 0xFF);
    return info;
}

} // namespace quarlin_test
