#include "Keyboard.h"

#include <Qt>

namespace fw {

namespace {
int g_key = 0;
bool g_active = false;
}  // namespace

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
        case 0x4C: return g_key == Qt::Key_Enter;   // keypad Enter
        case 0x30: return g_key == Qt::Key_Tab || g_key == Qt::Key_Backtab;
        case 0x24: return g_key == Qt::Key_Return;
        case 0x35: return g_key == Qt::Key_Escape;
        case 0x33: return g_key == Qt::Key_Backspace;
        case 0x75: return g_key == Qt::Key_Delete;
        case 0x7B: return g_key == Qt::Key_Left;
        case 0x7C: return g_key == Qt::Key_Right;
        case 0x7D: return g_key == Qt::Key_Down;
        case 0x7E: return g_key == Qt::Key_Up;
        case 0x31: return g_key == Qt::Key_Space;
        default: return false;
    }
}

bool UserCancelled() { return false; }

}  // namespace fw
