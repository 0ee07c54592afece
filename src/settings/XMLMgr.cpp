// XMLMgr: the shared XML value functions of the settings and preferences files.

#include "settings/XMLMgr.h"

#include "platform/core/Base64.h"
#include "platform/core/Exceptions.h"

namespace XMLMgr {

namespace {

// Only A to Z are folded; every other byte, including those of UTF-8 letters, must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first child of `node`, in document order, whose name equals `name`. The children are walked once,
// sibling to sibling, so a look-up costs at most one step per child however many there are.
fw::XmlNodeRef FirstChildNamed(const fw::XmlNode& node, const std::string& name) {
    // Stops at the first match, so a later element with the same name is never reached.
    for (fw::XmlNodeRef child = node.FirstChild(); child; child = child->NextSibling())
        if (TextEquals(child->Name(), name)) return child;
    return fw::XmlNodeRef();
}

// Every SetValueToNode overload ends here with one new text node per call, so writing a node twice
// leaves two text nodes, and GetTagContent reads only the first.
void AppendText(const fw::XmlNodeRef& node, const std::string& text, const fw::XmlDocumentRef& document) {
    if (!node || !document) return;
    node->AppendChild(document->CreateTextNode(text));
}

} // namespace

bool TextEquals(const std::string& a, const std::string& b) {
    // Unequal lengths end the comparison at once: "True " against "True" is false because of the
    // trailing space.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

fw::XmlNodeRef AddNode(const fw::XmlNodeRef& parent, const std::string& name, const fw::XmlDocumentRef& document) {
    if (!parent || !document) return fw::XmlNodeRef();
    return parent->AppendChild(document->CreateElement(name));
}

fw::XmlNodeRef GetRoot(const std::string& name, const fw::XmlDocumentRef& document) {
    if (!document) return fw::XmlNodeRef();
    return FirstChildNamed(*document, name);
}

// Only the first child counts, so text split over several child nodes yields only its first piece.
std::string GetTagContent(const fw::XmlNodeRef& node) {
    if (!node) return std::string();
    fw::XmlNodeRef first = node->FirstChild();
    if (!first) return std::string();
    return first->Value();
}

// std::to_string gives plain decimal with a leading minus, so -5 becomes "-5".
std::string IntegerToXML(int32_t value) { return std::to_string(value); }

void SetValueToNode(const fw::XmlNodeRef& node, bool value, const fw::XmlDocumentRef& document) {
    AppendText(node, value ? "True" : "False", document);
}

void SetValueToNode(const fw::XmlNodeRef& node, int32_t value, const fw::XmlDocumentRef& document) {
    AppendText(node, IntegerToXML(value), document);
}

void SetValueToNode(const fw::XmlNodeRef& node, const std::string& value, const fw::XmlDocumentRef& document) {
    AppendText(node, value, document);
}

void SetValueToNode(const fw::XmlNodeRef& node, const char* value, const fw::XmlDocumentRef& document) {
    AppendText(node, value ? std::string(value) : std::string(), document);
}

void SetValueToNode(const fw::XmlNodeRef& node, const fw::FolderItemRef& item, const fw::XmlDocumentRef& document) {
    // The nil checks come first, so a nil node or document returns quietly before
    // ConvertFolderItemToString can throw for a nil item.
    if (!node || !document) return;
    AppendText(node, ConvertFolderItemToString(item), document);
}

fw::XmlNodeRef GetFirstTagByName(const fw::XmlNodeRef& node, const std::string& name) {
    if (!node) return fw::XmlNodeRef();
    return FirstChildNamed(*node, name);
}

fw::XmlNodeRef CreateRoot(const std::string& name, const fw::XmlDocumentRef& document) {
    if (!document) return fw::XmlNodeRef();
    // Appended to the document node itself, not inside any root element it already has.
    return document->AppendChild(document->CreateElement(name));
}

std::string ConvertFolderItemToString(const fw::FolderItemRef& item) {
    if (!item) throw fw::NilObjectException("ConvertFolderItemToString: no item");
    return item->GetSaveInfo();
}

fw::FolderItemRef ConvertStringToFolderItem(const std::string& text) { return fw::FolderItem::ResolveSaveInfo(text); }

// An absent element gives nil; a present but empty one still passes its empty text to
// ResolveSaveInfo.
fw::FolderItemRef GetFolderItemFromNode(const fw::XmlNodeRef& node) {
    if (!node) return fw::FolderItemRef();
    return ConvertStringToFolderItem(GetTagContent(node));
}

std::vector<fw::XmlNodeRef> GetChildNodes(const fw::XmlNodeRef& node) {
    // A snapshot: children added or removed later do not change the returned vector.
    std::vector<fw::XmlNodeRef> children;
    if (!node) return children;
    for (fw::XmlNodeRef child = node->FirstChild(); child; child = child->NextSibling()) children.push_back(child);
    return children;
}

void ClearNode(const fw::XmlNodeRef& node) {
    // LastChild is asked for again after each removal, so the loop never follows a sibling chain
    // that the removal has changed.
    if (!node) return;
    while (fw::XmlNodeRef last = node->LastChild()) node->RemoveChild(last);
}

bool GetBooleanFromNode(const fw::XmlNodeRef& node) {
    if (!node) return false;
    // Any other text, such as "1", "yes" or an empty element, reads as false.
    return TextEquals(GetTagContent(node), "True");
}

} // namespace XMLMgr
