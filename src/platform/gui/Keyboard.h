#pragma once
// fw::Keyboard: the key state the program asks for while it handles a key. AsyncKeyDown answers for
// the key event being handled (by Mac virtual key code: 0x4C keypad Enter, 0x30 Tab, 0x24 Return,
// 0x35 Escape, 0x33 Delete/Backspace, 0x75 forward delete, 0x7B-0x7E the arrows left, right, down, up).
// Keys reach the program Mac style: Enter Chr(3), Return Chr(13), Tab Chr(9), Backspace Chr(8),
// Delete Chr(127), Escape Chr(27), arrows Chr(28)-Chr(31) left, right, up, down; other keys as their
// text.

#include <string>

namespace fw {

class Keyboard {
public:
    // Mac virtual key codes that AsyncKeyDown answers for.
    static constexpr int kReturn = 0x24;
    static constexpr int kTab = 0x30;
    static constexpr int kSpace = 0x31;
    static constexpr int kDelete = 0x33; // Delete/Backspace
    static constexpr int kEscape = 0x35;
    static constexpr int kKeypadEnter = 0x4C;
    static constexpr int kForwardDelete = 0x75;
    static constexpr int kLeftArrow = 0x7B;
    static constexpr int kRightArrow = 0x7C;
    static constexpr int kDownArrow = 0x7D;
    static constexpr int kUpArrow = 0x7E;

    static bool AsyncKeyDown(int macKeyCode);

    // Layer internals: the key event being handled (its Qt key); Clear after it.
    static void SetCurrent(int qtKey);
    static void ClearCurrent();
};

// The user's cancel request (Command-period on the Mac): always False on Linux.
bool UserCancelled();

} // namespace fw
