#pragma once
// The pugixml document shared by an fw::XmlDocument and every node handle made from it (internal to
// the platform layer).
//
// Every walk over a tree here is a loop, never a recursion, so a document of any depth that pugixml
// loads (its parser, printer, copier and destructor loop too) can be searched, written and freed.
// Nothing ever destroys a single node (pugixml's remove_child recurses through the subtree): nodes
// taken out of the tree wait in the holding element until the whole document goes.

#include <memory>
#include <string>
#include <unordered_map>

#include <pugixml.hpp>

#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"

namespace fw {

struct XmlNode::DocState {
    pugi::xml_document doc;
    pugi::xml_node holding;       // hidden element for nodes not in the tree
    XmlDocument* owner = nullptr; // the document object while it lives (cleared by its destructor)
    // The whole text of every node whose text holds a NUL byte: pugixml's strings end at the first NUL,
    // so the node itself keeps only the bytes before it. Nodes are never freed before the document, so
    // an entry never outlives its node.
    std::unordered_map<const pugi::xml_node_struct*, std::string> textsWithNul;

    XmlDocumentRef Owner() const;

    // The handle for a node; nil for none and for the holding element.
    static XmlNodeRef Wrap(const std::shared_ptr<DocState>& state, pugi::xml_node node);
    // Re-creates the holding element as the document's last child (after a load).
    void MakeHolding() { holding = doc.append_child("quarlin-holding"); }

    // A node's text (value), every byte of it, NUL bytes included.
    std::string Text(pugi::xml_node node) const;
    // Sets a node's text to any bytes; false when pugixml is out of memory.
    bool SetText(pugi::xml_node node, const std::string& bytes);

    // Writes a node as XML 1.0 that every conforming parser accepts. A text that XML cannot carry (bytes
    // that are not UTF-8, control characters other than TAB, LF and CR, NUL, U+FFFE, U+FFFF) is written
    // as the Base64 of its bytes, its element marked encoding="base64", when the text is its element's
    // only child; so is any text of an element that already carries that mark, which the reader would
    // otherwise decode. Elsewhere such characters are written as U+FFFD.
    void Print(pugi::xml_node node, pugi::xml_writer& writer) const;
    // The reverse, after a load: a text marked that way gets its bytes back and loses the mark.
    void DecodeMarkedTexts();
};

} // namespace fw
