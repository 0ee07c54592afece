/*
 * Keeps the Qt key of the key event being handled, set by SetCurrent and reset by ClearCurrent.
 * AsyncKeyDown compares a Mac virtual key code against that one key, and answers false outside a
 * handled event.
 */
#include "platform/gui/Keyboard.h"

#include <Qt>

namespace fw {

namespace {
int g_key = 0;
bool g_active = false;
} // namespace

void Keyboard::SetCurrent(int qtKey) {
    g_key = qtKey;
    g_active = true;
}

void Keyboard::ClearCurrent() {
    g_key = 0;
    g_active = false;
}

bool Keyboard::AsyncKeyDown(int macKeyCode) {
    if (!g_active) return false;
    switch (macKeyCode) {
    case kKeypadEnter: return g_key == Qt::Key_Enter;
    // Shift+Tab arrives from Qt as Backtab, so both count as Tab.
    case kTab: return g_key == Qt::Key_Tab || g_key == Qt::Key_Backtab;
    case kReturn: return g_key == Qt::Key_Return;
    case kEscape: return g_key == Qt::Key_Escape;
    case kDelete: return g_key == Qt::Key_Backspace;
    case kForwardDelete: return g_key == Qt::Key_Delete;
    case kLeftArrow: return g_key == Qt::Key_Left;
    case kRightArrow: return g_key == Qt::Key_Right;
    case kDownArrow: return g_key == Qt::Key_Down;
    case kUpArrow: return g_key == Qt::Key_Up;
    case kSpace: return g_key == Qt::Key_Space;
    // Any code not listed, letters included, is never reported down.
    default: return false;
    }
}

bool UserCancelled() { return false; }

} // namespace fw
