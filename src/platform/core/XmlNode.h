#pragma once
// fw::XmlNode: one node of an XML document (element, text, ...). Owned by the platform layer; used by
// the program's XML functions for settings and preferences files.
//
// A node object is a handle: it keeps its document alive, and two handles may stand for the same node
// (compare with IsSameNode). A node removed from its parent, or made by CreateElement/CreateTextNode and
// not yet placed, stays valid and can be appended again.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Ref.h"

namespace pugi {
struct xml_node_struct;
}

namespace fw {

class XmlNode;
class XmlDocument;
using XmlNodeRef = Ref<XmlNode>;
using XmlDocumentRef = Ref<XmlDocument>;

enum class XmlNodeType {
    Document,
    Element,
    Text,
    CData,
    Comment,
    ProcessingInstruction,
    Declaration,
    Other
};

class XmlNode : public std::enable_shared_from_this<XmlNode> {
public:
    virtual ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    XmlNodeType Type() const;
    std::string Name() const; // an element's name; "" for text
    // The text of a text, CDATA or comment node, any bytes (NUL included) as they were set or loaded;
    // "" for an element.
    std::string Value() const;
    void setValue(const std::string& text); // for a text node; raises XmlException on an element

    // ChildCount and Child walk the children from the first each time. To go through many children,
    // step from FirstChild with NextSibling: each step costs the same however many children there are.
    int32_t ChildCount() const;
    // The child at a 0-based index in document order; nil when there is no such child.
    XmlNodeRef Child(int32_t index) const;
    XmlNodeRef FirstChild() const;
    XmlNodeRef LastChild() const;
    XmlNodeRef NextSibling() const; // nil after the last child, and for a node not placed
    XmlNodeRef PreviousSibling() const;
    XmlNodeRef Parent() const; // nil for the document and for a node not placed
    XmlDocumentRef OwnerDocument() const;

    // Adds `child` (made by this node's document) as the last child and returns it; a child placed
    // elsewhere moves here. Raises NilObjectException for nil, XmlException for a node of another
    // document, for a node that cannot go there (e.g. a node into itself or into its own descendant, or a
    // second root element), and on a node that cannot have children.
    XmlNodeRef AppendChild(const XmlNodeRef& child);
    // Takes `child` out of this node; it stays usable. Raises XmlException when it is not a child here.
    void RemoveChild(const XmlNodeRef& child);

    // The node's XML text in one piece, no indentation, no line ending added.
    virtual std::string ToString() const;

    bool IsSameNode(const XmlNodeRef& other) const;

    // For tests: how many nodes ChildCount, Child, FirstChild, LastChild, NextSibling and
    // PreviousSibling have stepped onto since the program started (every document, every thread), so a
    // test can tell a walk over n children from one over n*n.
    static uint64_t SiblingSteps();

    // Internal: made by the document.
    struct DocState;
    XmlNode(std::shared_ptr<DocState> doc, pugi::xml_node_struct* node);

protected:
    std::shared_ptr<DocState> doc_;
    pugi::xml_node_struct* node_;
};

} // namespace fw
