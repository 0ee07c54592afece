/*
 * Reads a help folder's table of contents and index from XML into plain structs. Load reads a
 * whole file through TextInputStream and parses it with pugixml. Each loader checks the root
 * element's name, ignoring case, and walks its children: topics go into a tree and index entries
 * into a flat list. PagesInOrder flattens the tree into pointers into topics_, which stay valid
 * only until the next LoadTableOfContents clears it.
 */
#include "platform/help/HelpContents.h"

#include <pugixml.hpp>

#include "platform/core/Exceptions.h"
#include "platform/core/TextInputStream.h"

#include <strings.h>

#include <cstring>
#include <functional>

namespace fw {

namespace {

// Opening, reading and parsing failures all give False; the document is usable only after True.
bool Load(pugi::xml_document& doc, const std::string& path) {
    // Read as a document: a regular file only, never waiting on a FIFO.
    const Ref<TextInputStream> in = TextInputStream::Open(path);
    if (!in) return false;
    std::string text;
    try {
        text = in->ReadAll();
    } catch (const IOException&) {
        return false;
    }
    return static_cast<bool>(doc.load_buffer(text.data(), text.size(), pugi::parse_default));
}

bool IsNamed(const pugi::xml_node& n, const char* name) {
    return n.type() == pugi::node_element && strcasecmp(n.name(), name) == 0;
}

void ReadTopics(const pugi::xml_node& parent, std::vector<HelpTopic>& out) {
    for (const pugi::xml_node& n : parent.children()) {
        const bool chapter = IsNamed(n, "chapter");
        // Text, comments and unknown elements are skipped. A missing attribute reads as "", so a
        // chapter without a page gets Page "".
        if (!chapter && !IsNamed(n, "page")) continue;
        HelpTopic t;
        t.Chapter = chapter;
        t.Title = n.attribute("title").as_string();
        t.Page = n.attribute("page").as_string();
        t.Keywords = n.attribute("keywords").as_string();
        t.Description = n.attribute("description").as_string();
        // Only chapters are walked into, so anything inside a page element is ignored.
        if (chapter) ReadTopics(n, t.Children);
        out.push_back(std::move(t));
    }
}

} // namespace

bool HelpContents::LoadTableOfContents(const std::string& path) {
    topics_.clear();
    pugi::xml_document doc;
    if (!Load(doc, path)) return false;
    const pugi::xml_node root = doc.document_element();
    if (!IsNamed(root, "contents")) return false;
    ReadTopics(root, topics_);
    return true;
}

bool HelpContents::LoadIndex(const std::string& path) {
    index_.clear();
    pugi::xml_document doc;
    if (!Load(doc, path)) return false;
    const pugi::xml_node root = doc.document_element();
    if (!IsNamed(root, "index")) return false;
    for (const pugi::xml_node& n : root.children()) {
        if (!IsNamed(n, "entry")) continue;
        HelpIndexEntry e{n.attribute("term").as_string(), n.attribute("page").as_string()};
        // Entries lacking a term or a page are dropped without failing the load.
        if (!e.Term.empty() && !e.Page.empty()) index_.push_back(std::move(e));
    }
    return true;
}

std::vector<const HelpTopic*> HelpContents::PagesInOrder() const {
    std::vector<const HelpTopic*> out;
    // std::function lets the lambda call itself. The walk is depth-first, each chapter before its
    // children.
    std::function<void(const std::vector<HelpTopic>&)> walk = [&](const std::vector<HelpTopic>& topics) {
        for (const HelpTopic& t : topics) {
            if (!t.Page.empty()) out.push_back(&t);
            walk(t.Children);
        }
    };
    walk(topics_);
    return out;
}

} // namespace fw
