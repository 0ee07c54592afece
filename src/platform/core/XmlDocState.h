#pragma once
// The pugixml document shared by an fw::XmlDocument and every node handle made from it (internal to
// the platform layer).

#include <memory>

#include <pugixml.hpp>

#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"

namespace fw {

struct XmlNode::DocState {
    pugi::xml_document doc;
    pugi::xml_node holding;       // hidden element for nodes not in the tree
    XmlDocument* owner = nullptr; // the document object while it lives (cleared by its destructor)

    XmlDocumentRef Owner() const;

    // The handle for a node; nil for none and for the holding element.
    static XmlNodeRef Wrap(const std::shared_ptr<DocState>& state, pugi::xml_node node);
    // Re-creates the holding element as the document's last child (after a load).
    void MakeHolding() { holding = doc.append_child("quarlin-holding"); }

    // Writes a node as XML 1.0 that every conforming parser accepts. A text that XML cannot carry (bytes
    // that are not UTF-8, control characters other than TAB, LF and CR, U+FFFE, U+FFFF) is written as
    // the Base64 of its bytes, its element marked encoding="base64", when the text is its element's only
    // child; elsewhere such characters are written as U+FFFD.
    static void Print(pugi::xml_node node, pugi::xml_writer& writer);
    // The reverse, after a load: a text marked that way gets its bytes back and loses the mark.
    static void DecodeMarkedTexts(pugi::xml_node node);
};

} // namespace fw
