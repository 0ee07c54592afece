// fw::XmlDocument over pugixml. Parsing keeps a lone whitespace text (a TAB delimiter) and leaves line
// endings alone, so a raw CR written by ToString reads back as CR; pugixml never reads a DTD or an
// external entity, and entity references it does not know stay plain text.

#include "platform/core/XmlDocument.h"

#include "platform/core/XmlDocState.h"

#include "platform/core/Base64.h"

#include <cstdint>
#include <cstring>

namespace fw {

namespace {

constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

bool NameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80; }
bool NameChar(unsigned char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool ValidName(const std::string& name) {
    if (name.empty() || !NameStart(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!NameChar(c)) return false;
    return true;
}

const char kEncodingMark[] = "encoding";
const char kBase64[] = "base64";

// The length of the XML character (a UTF-8 sequence XML 1.0 allows) at s[i], or 0 when there is none.
size_t XmlCharAt(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') ? 1 : 0;
    size_t len;
    uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF) return 0; // overlong, or past Unicode
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;     // a surrogate
    if (cp == 0xFFFE || cp == 0xFFFF) return 0;     // not characters in XML
    return len;
}

bool IsXmlText(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = XmlCharAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The text with every byte that is no XML character replaced by U+FFFD.
std::string AsXmlText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = XmlCharAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

// Calls visit(a, b) for `top` and every node below it in document order, b being the node at the same
// place in `twin`, a tree of the same shape (a copy of top's, or top itself); stops when visit gives
// false, and then gives false too. A loop, not a recursion, so the depth of the tree does not matter;
// visit may change values and attributes but not which nodes there are.
template <typename Visit>
bool WalkInStep(pugi::xml_node top, pugi::xml_node twin, Visit visit) {
    pugi::xml_node a = top;
    pugi::xml_node b = twin;
    for (;;) {
        if (!visit(a, b)) return false;
        if (a.first_child()) {
            a = a.first_child();
            b = b.first_child();
            continue;
        }
        while (a != top && !a.next_sibling()) {
            a = a.parent();
            b = b.parent();
        }
        if (a == top) return true;
        a = a.next_sibling();
        b = b.next_sibling();
    }
}

template <typename Visit>
bool Walk(pugi::xml_node top, Visit visit) {
    return WalkInStep(top, top, [&visit](pugi::xml_node a, pugi::xml_node) { return visit(a); });
}

bool IsText(pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }
bool HasValue(pugi::xml_node n) { return IsText(n) || n.type() == pugi::node_comment || n.type() == pugi::node_pi; }

bool IsMarked(pugi::xml_node element) {
    const pugi::xml_attribute mark = element.attribute(kEncodingMark);
    return mark && std::strcmp(mark.value(), kBase64) == 0;
}

// A node that is its element's one child: only there can a text go as Base64 with the element marked.
bool OnlyChildOfElement(pugi::xml_node n) {
    const pugi::xml_node parent = n.parent();
    return parent.type() == pugi::node_element && parent.first_child() == n && !n.next_sibling();
}

// Whether the node or one below it would not read back as it is when written as it is.
bool NeedsRewrite(const XmlNode::DocState& st, pugi::xml_node top) {
    const bool plain = Walk(top, [&st](pugi::xml_node n) {
        if (IsText(n) && OnlyChildOfElement(n) && IsMarked(n.parent())) return false;
        if (HasValue(n) && !IsXmlText(st.Text(n))) return false;
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (!IsXmlText(a.value())) return false;
        return true;
    });
    return !plain;
}

// Makes `copy` (a copy of `original`'s tree, in a document of its own) writable as XML that reads back
// as `original`: see DocState::Print.
void Rewrite(const XmlNode::DocState& st, pugi::xml_node original, pugi::xml_node copy) {
    WalkInStep(original, copy, [&st](pugi::xml_node o, pugi::xml_node n) {
        if (HasValue(n)) {
            const std::string text = st.Text(o);
            if (IsText(n) && OnlyChildOfElement(n) && (!IsXmlText(text) || IsMarked(n.parent()))) {
                pugi::xml_node parent = n.parent();
                pugi::xml_attribute mark = parent.attribute(kEncodingMark);
                if (!mark) mark = parent.append_attribute(kEncodingMark);
                mark.set_value(kBase64);
                n.set_value(Base64::Encode(text).c_str());
            } else if (!IsXmlText(text)) {
                n.set_value(AsXmlText(text).c_str());
            }
        }
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            if (!IsXmlText(a.value())) a.set_value(AsXmlText(a.value()).c_str());
        return true;
    });
}

std::shared_ptr<XmlNode::DocState> NewState() {
    auto st = std::make_shared<XmlNode::DocState>();
    st->MakeHolding();
    return st;
}

} // namespace

std::string XmlNode::DocState::Text(pugi::xml_node node) const {
    if (!textsWithNul.empty()) {
        const auto it = textsWithNul.find(node.internal_object());
        if (it != textsWithNul.end()) return it->second;
    }
    return node.value();
}

bool XmlNode::DocState::SetText(pugi::xml_node node, const std::string& bytes) {
    const size_t nul = bytes.find('\0');
    if (!node.set_value(bytes.data(), nul == std::string::npos ? bytes.size() : nul)) return false;
    if (nul != std::string::npos) textsWithNul[node.internal_object()] = bytes;
    else if (!textsWithNul.empty()) textsWithNul.erase(node.internal_object());
    return true;
}

void XmlNode::DocState::Print(pugi::xml_node node, pugi::xml_writer& writer) const {
    if (!NeedsRewrite(*this, node)) {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        return;
    }
    // Rewritten in a copy: the document itself keeps the text exactly as it was given.
    pugi::xml_document copy;
    const pugi::xml_node c = copy.append_copy(node);
    if (!c) throw XmlException("Out of memory");
    Rewrite(*this, node, c);
    c.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

void XmlNode::DocState::DecodeMarkedTexts() {
    Walk(doc, [this](pugi::xml_node c) {
        if (c.type() != pugi::node_element) return true;
        const pugi::xml_attribute mark = c.attribute(kEncodingMark);
        const pugi::xml_node text = c.first_child();
        std::string bytes;
        if (mark && std::strcmp(mark.value(), kBase64) == 0 && text && !text.next_sibling() && IsText(text) &&
            Base64::Decode(text.value(), bytes) && SetText(text, bytes))
            c.remove_attribute(mark);
        return true;
    });
}

XmlDocument::XmlDocument() : XmlNode(NewState(), nullptr) {
    node_ = doc_->doc.internal_object();
    doc_->owner = this;
}

XmlDocument::XmlDocument(const std::string& xml) : XmlDocument() { LoadXml(xml); }

XmlDocument::~XmlDocument() { doc_->owner = nullptr; }

XmlNodeRef XmlDocument::CreateElement(const std::string& name) {
    if (!ValidName(name)) throw XmlException("Not a valid element name: \"" + name + "\"");
    pugi::xml_node n = doc_->holding.append_child(pugi::node_element);
    if (!n || !n.set_name(name.c_str())) throw XmlException("Out of memory");
    return DocState::Wrap(doc_, n);
}

XmlNodeRef XmlDocument::CreateTextNode(const std::string& text) {
    pugi::xml_node n = doc_->holding.append_child(pugi::node_pcdata);
    if (!n || !doc_->SetText(n, text)) throw XmlException("Out of memory");
    return DocState::Wrap(doc_, n);
}

void XmlDocument::LoadXml(const std::string& xml) {
    // A fresh tree replaces the old one; handles to old nodes keep the old tree alive and stay valid.
    std::shared_ptr<DocState> fresh = std::make_shared<DocState>();
    const pugi::xml_parse_result r = fresh->doc.load_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_auto);
    std::string problem;
    if (!r) {
        problem = r.description();
    } else {
        // pugixml accepts a few things that are not a well-formed document; refuse them here.
        int roots = 0;
        for (pugi::xml_node c = fresh->doc.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_element) ++roots;
            else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                const char* v = c.value();
                if (std::strspn(v, " \t\r\n") != std::strlen(v)) problem = "Text outside the root element";
            }
        }
        if (problem.empty() && roots != 1) problem = roots == 0 ? "No root element" : "More than one root element";
        // pugixml skips character data outside the root element; a document has none there.
        if (problem.empty()) {
            size_t begin = (xml.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
            const size_t first = xml.find_first_not_of(" \t\r\n", begin);
            const size_t lastTag = xml.rfind('>');
            if (first == std::string::npos || xml[first] != '<' ||
                xml.find_first_not_of(" \t\r\n", lastTag + 1) != std::string::npos)
                problem = "Text outside the root element";
        }
    }
    if (!problem.empty()) fresh = NewState();
    doc_->owner = nullptr;
    doc_ = fresh;
    node_ = doc_->doc.internal_object();
    doc_->owner = this;
    if (!problem.empty()) {
        XmlException e("XML is not well-formed: " + problem + " at offset " + std::to_string(r.offset));
        e.ErrorNumber = static_cast<int32_t>(r.status == pugi::status_ok ? pugi::status_no_document_element : r.status);
        throw e;
    }
    doc_->DecodeMarkedTexts();
    // Whitespace between top-level nodes is not content.
    for (pugi::xml_node c = doc_->doc.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_pcdata) doc_->doc.remove_child(c);
        c = next;
    }
    doc_->MakeHolding();
}

std::string XmlDocument::ToString() const {
    StringWriter w;
    bool hasDeclaration = false;
    for (pugi::xml_node c = doc_->doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_declaration) hasDeclaration = true;
    if (!hasDeclaration) w.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    for (pugi::xml_node c = doc_->doc.first_child(); c; c = c.next_sibling()) {
        if (c == doc_->holding) continue;
        doc_->Print(c, w);
    }
    return w.out;
}

XmlNodeRef XmlDocument::DocumentElement() const {
    for (pugi::xml_node c = doc_->doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != doc_->holding) return DocState::Wrap(doc_, c);
    return XmlNodeRef();
}

} // namespace fw
