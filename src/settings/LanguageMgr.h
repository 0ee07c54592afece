#pragma once
// LanguageMgr: the program's localizable texts, each looked up anew in the framework's localized-text
// table on every call, with its default text when no translation exists.

#include <string>

namespace LanguageMgr {

// Shown where no start or save folder has been chosen.
std::string kLang_NoLocationSelected();

} // namespace LanguageMgr
