#pragma once
// fw::XmlDocument: an XML document object model (a node whose children are the top-level nodes). Owned
// by the platform layer; settings, default settings and preferences documents are made with it.
//
// Text comes back exactly as it was put in: a text holding only a TAB survives, and a CR written raw
// reads back as CR. Any bytes do: a value text that XML cannot carry (not UTF-8, or a control character,
// NUL included, other than TAB, LF and CR) is written as Base64 in its element, marked encoding="base64",
// and decoded again on load, so what is written is always well-formed XML. Loading never reads a DTD or
// an external entity. A document of any depth that loads can be read, searched, written and freed: no
// walk over it recurses.

#include <string>

#include "platform/core/XmlNode.h"

namespace fw {

class XmlDocument : public XmlNode {
public:
    XmlDocument();                                // empty; make it with fw::New<XmlDocument>()
    explicit XmlDocument(const std::string& xml); // loaded with LoadXml
    ~XmlDocument() override;

    // A new element or text node of this document, not yet placed (see AppendChild). CreateElement raises
    // XmlException for a name that is not a valid XML name.
    XmlNodeRef CreateElement(const std::string& name);
    XmlNodeRef CreateTextNode(const std::string& text);

    // Replaces the content with the parsed text. Raises XmlException (with the parser's reason and byte
    // offset in Message) when the text is not well-formed; the document is then left empty.
    void LoadXml(const std::string& xml);

    // The whole document as XML text in one piece: an XML declaration, then the nodes with no
    // indentation and no line ending added.
    std::string ToString() const override;

    XmlNodeRef DocumentElement() const; // the root element; nil when there is none
};

} // namespace fw
