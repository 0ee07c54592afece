// fw::XmlDocument over pugixml. Parsing keeps a lone whitespace text (a TAB delimiter) and leaves line
// endings alone, so a raw CR written by ToString reads back as CR; pugixml never reads a DTD or an
// external entity, and entity references it does not know stay plain text.

#include "XmlDocument.h"

#include "XmlDocState.h"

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

std::shared_ptr<XmlNode::DocState> NewState() {
    auto st = std::make_shared<XmlNode::DocState>();
    st->MakeHolding();
    return st;
}

} // namespace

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
        c.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return w.out;
}

XmlNodeRef XmlDocument::DocumentElement() const {
    for (pugi::xml_node c = doc_->doc.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && c != doc_->holding) return DocState::Wrap(doc_, c);
    return XmlNodeRef();
}

} // namespace fw
