// FileTypes1: the XML file type set.

#include "settings/FileTypes1.h"

namespace FileTypes1 {

fw::FileTypeRef pTextXml;

void _Initialize() {
    pTextXml = fw::New<fw::FileType>();
    pTextXml->Name = "text/xml";
    pTextXml->Extensions = ".xml";
    pTextXml->MacType = "";
    pTextXml->MacCreator = "";
    fw::FileType::Register(pTextXml);
}

std::string All() { return "text/xml;"; }

} // namespace FileTypes1
