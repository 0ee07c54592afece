// LanguageMgr: localizable texts, each looked up anew so a changed translation table shows at once.

#include "settings/LanguageMgr.h"

#include "platform/core/LocalizedText.h"

namespace LanguageMgr {

std::string kLang_NoLocationSelected() {
    return fw::LocalizedText::Lookup("LanguageMgr.kLang_NoLocationSelected", "No location selected.");
}

} // namespace LanguageMgr
