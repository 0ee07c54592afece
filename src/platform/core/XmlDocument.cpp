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

bool NeedsRewrite(pugi::xml_node n) {
    const pugi::xml_node_type t = n.type();
    if (t == pugi::node_pcdata || t == pugi::node_cdata || t == pugi::node_comment || t == pugi::node_pi)
        if (!IsXmlText(n.value())) return true;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (!IsXmlText(a.value())) return true;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (NeedsRewrite(c)) return true;
    return false;
}

void Rewrite(pugi::xml_node n) {
    const pugi::xml_node_type t = n.type();
    if ((t == pugi::node_pcdata || t == pugi::node_cdata) && !IsXmlText(n.value())) {
        pugi::xml_node parent = n.parent();
        const bool only = parent.type() == pugi::node_element && parent.first_child() == n && !n.next_sibling();
        if (only) {
            pugi::xml_attribute mark = parent.attribute(kEncodingMark);
            if (!mark) mark = parent.append_attribute(kEncodingMark);
            mark.set_value(kBase64);
            n.set_value(Base64::Encode(n.value()).c_str());
        } else {
            n.set_value(AsXmlText(n.value()).c_str());
        }
    } else if ((t == pugi::node_comment || t == pugi::node_pi) && !IsXmlText(n.value())) {
        n.set_value(AsXmlText(n.value()).c_str());
    }
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
        if (!IsXmlText(a.value())) a.set_value(AsXmlText(a.value()).c_str());
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) Rewrite(c);
}

std::shared_ptr<XmlNode::DocState> NewState() {
    auto st = std::make_shared<XmlNode::DocState>();
    st->MakeHolding();
    return st;
}

} // namespace

void XmlNode::DocState::Print(pugi::xml_node node, pugi::xml_writer& writer) {
    if (!NeedsRewrite(node)) {
        node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        return;
    }
    // Rewritten in a copy: the document itself keeps the text exactly as it was given.
    pugi::xml_document copy;
    const pugi::xml_node c = copy.append_copy(node);
    Rewrite(c);
    c.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
}

void XmlNode::DocState::DecodeMarkedTexts(pugi::xml_node node) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        pugi::xml_attribute mark = c.attribute(kEncodingMark);
        pugi::xml_node text = c.first_child();
        std::string bytes;
        if (mark && std::strcmp(mark.value(), kBase64) == 0 && text && !text.next_sibling() &&
            (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) &&
            Base64::Decode(text.value(), bytes) && bytes.find('\0') == std::string::npos) {
            text.set_value(bytes.c_str(), bytes.size());
            c.remove_attribute(mark);
        }
        DecodeMarkedTexts(c);
    }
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
    if (!n || !n.set_value(text.c_str(), std::strlen(text.c_str()))) throw XmlException("Out of memory");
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
    DocState::DecodeMarkedTexts(doc_->doc);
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
        DocState::Print(c, w);
    }
    return w.out;
}

XmlNodeRef XmlDocument::DocumentElement() const {
    for (pugi::xml_node c = doc_->doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != doc_->holding) return DocState::Wrap(doc_, c);
    return XmlNodeRef();
}

} // namespace fw
