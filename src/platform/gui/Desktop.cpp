/*
 * Each beep is counted and each address remembered before the hook check, so a test sees them even
 * though nothing reaches the system while the dialog test hook is installed.
 */
#include "platform/gui/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "platform/gui/DialogTestHook.h"
#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace {
int g_beeps = 0;
std::string g_lastUrl;
} // namespace

void Beep() {
    ++g_beeps;
    if (!DialogTestHook::Installed()) QApplication::beep();
}

int BeepCount() { return g_beeps; }

bool ShowURL(const std::string& url) {
    g_lastUrl = url;
    if (DialogTestHook::Installed()) return true;
    return QDesktopServices::openUrl(QUrl(gui::Q(url)));
}

std::string LastShownURL() { return g_lastUrl; }

} // namespace fw
