#pragma once
// Small desktop services: the system beep (counted, so tests can see it) and opening a web address in
// the user's browser (recorded, and not opened while the dialog test hook is installed).

#include <string>

namespace fw {

void Beep();
int BeepCount();

bool ShowURL(const std::string& url);
std::string LastShownURL();

} // namespace fw
