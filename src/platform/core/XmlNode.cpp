// fw::XmlNode over pugixml. pugixml cannot hold a node outside the tree, so nodes that are made but not
// yet placed, and nodes taken out of the tree, wait in a hidden holding element at the end of the
// document; it is never counted, searched or written. Handles therefore never point at freed nodes.

#include "platform/core/XmlNode.h"

#include "platform/core/XmlDocState.h"

#include <atomic>

namespace fw {

namespace {

// A process-wide tally of the nodes that the child and sibling walks step onto, read by
// SiblingSteps. It is atomic because handles on any thread add to it.
std::atomic<uint64_t> gSiblingSteps{0};

// Relaxed order is enough here: the tally orders no other memory and only has to count every step.
void CountSteps(uint64_t n) { gSiblingSteps.fetch_add(n, std::memory_order_relaxed); }

// Gathers pugixml's output pieces into one string for ToString, since one print may call write
// many times.
struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

} // namespace

// The handle shares ownership of the document state, so the pugixml node it points at lives at
// least as long as the handle.
XmlNode::XmlNode(std::shared_ptr<DocState> doc, pugi::xml_node_struct* node) : doc_(std::move(doc)), node_(node) {}

XmlNode::~XmlNode() = default;

// Turns a raw pugixml node into a handle. A null node or the holding element gives nil, which
// keeps the holding element out of every walk. The document node maps to the document object
// itself, or to nil once that object is gone.
XmlNodeRef XmlNode::DocState::Wrap(const std::shared_ptr<DocState>& state, pugi::xml_node node) {
    if (!node || node == state->holding) return XmlNodeRef();
    if (node.type() == pugi::node_document) return state->Owner();
    return XmlNodeRef(std::make_shared<XmlNode>(state, node.internal_object()));
}

// The children that count: the holding element is hidden.
static bool Visible(const XmlNode::DocState& st, pugi::xml_node n) { return n && n != st.holding; }

// Any pugixml kind not listed here comes out as Other.
XmlNodeType XmlNode::Type() const {
    switch (pugi::xml_node(node_).type()) {
    case pugi::node_document: return XmlNodeType::Document;
    case pugi::node_element: return XmlNodeType::Element;
    case pugi::node_pcdata: return XmlNodeType::Text;
    case pugi::node_cdata: return XmlNodeType::CData;
    case pugi::node_comment: return XmlNodeType::Comment;
    case pugi::node_pi: return XmlNodeType::ProcessingInstruction;
    case pugi::node_declaration: return XmlNodeType::Declaration;
    default: return XmlNodeType::Other;
    }
}

std::string XmlNode::Name() const {
    pugi::xml_node n(node_);
    if (n.type() == pugi::node_pcdata) return std::string();
    return n.name();
}

std::string XmlNode::Value() const { return doc_->Text(pugi::xml_node(node_)); }

void XmlNode::setValue(const std::string& text) {
    pugi::xml_node n(node_);
    const pugi::xml_node_type t = n.type();
    // Elements, declarations and the document carry no single value; only these four kinds can be
    // set.
    if (t != pugi::node_pcdata && t != pugi::node_cdata && t != pugi::node_comment && t != pugi::node_pi)
        throw XmlException("This kind of node has no value");
    // SetText reports failure only as false, and that is taken to mean no memory was left.
    if (!doc_->SetText(n, text)) throw XmlException("Out of memory");
}

// Every child is stepped onto, the holding element included, but only visible ones are counted. A
// document with a declaration and a root costs 3 steps and returns 2.
int32_t XmlNode::ChildCount() const {
    int32_t count = 0;
    uint64_t steps = 0;
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling()) {
        ++steps;
        if (Visible(*doc_, c)) ++count;
    }
    CountSteps(steps);
    return count;
}

// For declaration, root and holding at the top, Child(1) returns the root after 2 steps, and
// Child(2) walks all 3 steps and returns nil.
XmlNodeRef XmlNode::Child(int32_t index) const {
    if (index < 0) return XmlNodeRef();
    int32_t i = 0;
    uint64_t steps = 0;
    for (pugi::xml_node c = pugi::xml_node(node_).first_child(); c; c = c.next_sibling()) {
        ++steps;
        if (!Visible(*doc_, c)) continue;
        if (i == index) {
            CountSteps(steps);
            return DocState::Wrap(doc_, c);
        }
        ++i;
    }
    CountSteps(steps);
    return XmlNodeRef();
}

XmlNodeRef XmlNode::FirstChild() const {
    CountSteps(1);
    // With no visible children the first child is the holding element, which Wrap turns into nil.
    return DocState::Wrap(doc_, pugi::xml_node(node_).first_child());
}

XmlNodeRef XmlNode::LastChild() const {
    CountSteps(1);
    pugi::xml_node c = pugi::xml_node(node_).last_child();
    // The holding element is last only among the document's children. Stepping back once gives the
    // real last child, or nil when nothing else is there.
    if (c == doc_->holding) c = c.previous_sibling();
    return DocState::Wrap(doc_, c);
}

// A node has siblings only while it is placed: under a parent other than the holding element, and at
// the top only while the document object lives (as Parent says).
static bool Placed(const XmlNode::DocState& st, pugi::xml_node n) {
    // A node made or removed waits under the holding element and so is not placed. A top-level
    // node counts as placed only while the document object exists.
    const pugi::xml_node p = n.parent();
    if (!p || p == st.holding) return false;
    return p.type() != pugi::node_document || st.owner != nullptr;
}

XmlNodeRef XmlNode::NextSibling() const {
    CountSteps(1);
    const pugi::xml_node n(node_);
    if (!Placed(*doc_, n)) return XmlNodeRef();
    // After the last visible top-level node comes the holding element, which Wrap turns into nil,
    // so a walk ends there.
    return DocState::Wrap(doc_, n.next_sibling());
}

XmlNodeRef XmlNode::PreviousSibling() const {
    CountSteps(1);
    const pugi::xml_node n(node_);
    if (!Placed(*doc_, n)) return XmlNodeRef();
    return DocState::Wrap(doc_, n.previous_sibling());
}

uint64_t XmlNode::SiblingSteps() { return gSiblingSteps.load(std::memory_order_relaxed); }

XmlNodeRef XmlNode::Parent() const {
    pugi::xml_node p = pugi::xml_node(node_).parent();
    // A node waiting in the holding element reports no parent. A top-level node gets the document
    // object through Wrap, or nil once that object is gone.
    if (p == doc_->holding) return XmlNodeRef();
    return DocState::Wrap(doc_, p);
}

XmlDocumentRef XmlNode::DocState::Owner() const {
    if (!owner) return XmlDocumentRef();
    // owner is a plain pointer; going through its weak self-reference gives nil instead of a
    // handle to a document whose last owner has let go.
    std::weak_ptr<XmlNode> weak = owner->weak_from_this();
    return XmlDocumentRef(std::static_pointer_cast<XmlDocument>(weak.lock()));
}

XmlDocumentRef XmlNode::OwnerDocument() const { return doc_->Owner(); }

XmlNodeRef XmlNode::AppendChild(const XmlNodeRef& child) {
    if (!child) throw NilObjectException("AppendChild: no node");
    // A node of another document lives in another pugixml tree and cannot be moved into this one.
    if (child->doc_ != doc_) throw XmlException("AppendChild: the node belongs to another document");
    pugi::xml_node self(node_);
    pugi::xml_node moved(child->node_);
    const pugi::xml_node_type selfType = self.type();
    if (selfType != pugi::node_element && selfType != pugi::node_document)
        throw XmlException("AppendChild: this node cannot have children");
    if (moved.type() == pugi::node_document) throw XmlException("AppendChild: a document cannot be a child");
    // The walk goes up from this node to the top; a node placed inside itself would be cut off
    // from the tree.
    for (pugi::xml_node a = self; a; a = a.parent())
        if (a == moved) throw XmlException("AppendChild: a node cannot go into itself or its descendant");
    pugi::xml_node placed;
    if (selfType == pugi::node_document) {
        if (moved.type() == pugi::node_pcdata || moved.type() == pugi::node_cdata)
            throw XmlException("AppendChild: text cannot stand outside the root element");
        if (moved.type() == pugi::node_element) {
            for (pugi::xml_node c = self.first_child(); c; c = c.next_sibling())
                if (c != doc_->holding && c != moved && c.type() == pugi::node_element)
                    throw XmlException("AppendChild: the document already has a root element");
        }
        // Keep the holding element last.
        placed = self.insert_move_before(moved, doc_->holding);
    } else {
        // A move takes the node from wherever it is, the holding element included, so one call
        // places both new and removed nodes.
        placed = self.append_move(moved);
    }
    if (!placed) throw XmlException("AppendChild: the node cannot be placed here");
    return child;
}

void XmlNode::RemoveChild(const XmlNodeRef& child) {
    if (!child) throw NilObjectException("RemoveChild: no node");
    pugi::xml_node c(child->node_);
    // The holding element is a child of the document node but must never be taken out.
    if (child->doc_ != doc_ || c.parent() != pugi::xml_node(node_) || c == doc_->holding)
        throw XmlException("RemoveChild: the node is not a child of this node");
    // Removal moves the node into the holding element and never frees it, so every handle to it or
    // its descendants stays valid.
    if (!doc_->holding.append_move(c)) throw XmlException("RemoveChild: the node cannot be removed");
}

std::string XmlNode::ToString() const {
    StringWriter w;
    doc_->Print(pugi::xml_node(node_), w);
    return w.out;
}

// Compares the underlying node pointers, so handles made separately for one node are the same; nil
// gives false.
bool XmlNode::IsSameNode(const XmlNodeRef& other) const { return other && other->node_ == node_; }

} // namespace fw
