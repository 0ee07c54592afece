#pragma once
// FileTypes1: the file type set "text/xml" (files whose names end in ".xml"), the filter of the dialog
// that opens a cataloger settings file.

#include <string>

#include "platform/core/FileType.h"

namespace FileTypes1 {

// The set's one type; nil until _Initialize, and again after the program's final clean-up.
extern fw::FileTypeRef pTextXml;

// Makes the type, keeps it in pTextXml and registers it with the framework.
void _Initialize();
// "text/xml;": the type list in the form the open dialog takes.
std::string All();

} // namespace FileTypes1
