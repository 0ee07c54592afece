#pragma once
// XMLMgr: stateless functions over the framework's XML document model, shared by the cataloger
// settings file and the global preferences file. Values are elements holding one text node: Booleans
// as "True"/"False", integers as decimal text, folder items as the Base64 text of their save-information
// record. Element names and "True" are compared ignoring ASCII letter case when read; they are always
// written exactly as the callers spell them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"

namespace XMLMgr {

// A new element `name` appended as the parent's last child; nil when parent or document is nil.
fw::XmlNodeRef AddNode(const fw::XmlNodeRef& parent, const std::string& name, const fw::XmlDocumentRef& document);
// The document's first top-level child named `name`; nil when the document is nil or none matches.
fw::XmlNodeRef GetRoot(const std::string& name, const fw::XmlDocumentRef& document);
// The Value of the node's first child; "" when the node is nil or has no child.
std::string GetTagContent(const fw::XmlNodeRef& node);
std::string IntegerToXML(int32_t value);

// Each appends one text node to `node`; nothing when node or document is nil.
void SetValueToNode(const fw::XmlNodeRef& node, bool value, const fw::XmlDocumentRef& document);
void SetValueToNode(const fw::XmlNodeRef& node, int32_t value, const fw::XmlDocumentRef& document);
void SetValueToNode(const fw::XmlNodeRef& node, const std::string& value, const fw::XmlDocumentRef& document);
void SetValueToNode(const fw::XmlNodeRef& node, const char* value, const fw::XmlDocumentRef& document);
// Raises fw::NilObjectException for a nil item (when node and document are set).
void SetValueToNode(const fw::XmlNodeRef& node, const fw::FolderItemRef& item, const fw::XmlDocumentRef& document);

// The node's first child named `name`; nil when the node is nil or none matches.
fw::XmlNodeRef GetFirstTagByName(const fw::XmlNodeRef& node, const std::string& name);
// A new element appended to the document itself (its root element when the document was empty); nil when
// the document is nil.
fw::XmlNodeRef CreateRoot(const std::string& name, const fw::XmlDocumentRef& document);

// Base64 without line breaks of the item's save-information record; fw::NilObjectException for nil.
std::string ConvertFolderItemToString(const fw::FolderItemRef& item);
// The record decoded and resolved; nil when it resolves to nothing. Never throws.
fw::FolderItemRef ConvertStringToFolderItem(const std::string& text);
fw::FolderItemRef GetFolderItemFromNode(const fw::XmlNodeRef& node);

// Every child of the node in document order; empty for nil.
std::vector<fw::XmlNodeRef> GetChildNodes(const fw::XmlNodeRef& node);
// Removes every child, the last first; nothing for nil.
void ClearNode(const fw::XmlNodeRef& node);
// True exactly when the node's text is "True" (letter case ignored); False for nil.
bool GetBooleanFromNode(const fw::XmlNodeRef& node);

// The text comparison used for element names and for "True": equal ignoring ASCII letter case.
bool TextEquals(const std::string& a, const std::string& b);

} // namespace XMLMgr
