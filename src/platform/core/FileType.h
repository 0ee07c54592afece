#pragma once
// fw::FileType: a named file type (name, file name extensions, Mac type and creator codes), and the
// registry through which a text such as "special/folder;" or "text/xml;" names the types that a drop
// target or an open dialog accepts. Owned by the platform layer; the program's file type sets make and
// register their types at start-up.

#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

namespace fw {

class FileType;
using FileTypeRef = Ref<FileType>;

class FileType {
public:
    std::string Name;       // e.g. "text/xml"
    std::string Extensions; // e.g. ".xml"; several separated by ";"; "" for none
    std::string MacType;    // e.g. "fold"
    std::string MacCreator; // e.g. "MACS"

    // The extensions one by one, each with its leading dot (".xml").
    std::vector<std::string> ExtensionList() const;
    // True when the item is of this type: Mac type "fold" means any folder; otherwise a file (not a
    // folder) whose name ends, ignoring ASCII case, in one of the extensions, or, for a type without
    // extensions, whose MIME type name equals Name.
    bool Matches(const FolderItem& item) const;
    bool IsFolderType() const { return MacType == "fold"; }

    // The registry, by name (a later registration of a name replaces the earlier one).
    static void Register(const FileTypeRef& type);
    static void Unregister(const std::string& name);
    static FileTypeRef Lookup(const std::string& name);
    // The names of a type list: "a;b;" gives {"a", "b"} (blanks around names and empty names dropped).
    static std::vector<std::string> ParseList(const std::string& list);
    // The registered types a list names; names not registered are left out.
    static std::vector<FileTypeRef> TypesOf(const std::string& list);
    // True when the item is of one of the listed types. A listed name that is not registered matches an
    // item whose MIME type name equals it.
    static bool ListAccepts(const std::string& list, const FolderItem& item);
    // True when the list names a folder type (for a drop target or a chooser of folders).
    static bool ListAcceptsFolders(const std::string& list);
    // File-name patterns for an open dialog's filter ("*.xml"); empty when the list names no extension.
    static std::vector<std::string> ListPatterns(const std::string& list);
};

} // namespace fw
