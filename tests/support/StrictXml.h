#pragma once
// StrictXmlError: reads a whole document with Qt's stream reader, a conforming XML 1.0 parser that
// rejects what other programs reject (bytes that are not UTF-8 under a UTF-8 declaration, character
// references to control characters, characters XML does not allow). "" when the text is well-formed.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <string>

namespace quarlin_test {

inline QString StrictXmlError(const std::string& text) {
    QXmlStreamReader reader(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    int elements = 0;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) ++elements;
    }
    if (reader.hasError()) return reader.errorString() + " at offset " + QString::number(reader.characterOffset());
    if (elements == 0) return QStringLiteral("no element");
    return QString();
}

} // namespace quarlin_test
