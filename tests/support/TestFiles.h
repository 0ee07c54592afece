#pragma once
// Small file helpers shared by the tests that lay out files for the code under test.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fstream>
#include <string>

namespace quarlin_test {

// Writes content to path, replacing what was there; false when it was not written whole.
inline bool Write(const QString& path, const QByteArray& content) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(content) == content.size();
}

// Writes content to path byte for byte, replacing what was there (the test's later reads show a failure).
inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace quarlin_test
