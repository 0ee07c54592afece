#pragma once
// The dialog test hook's state, shared by the dialogs of the layer. Layer internal.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/DialogTestHook.h"

namespace fw {
namespace gui {

struct HookAnswer {
    enum class Type {
        Button,
        Path,
        Cancel
    };
    Type type = Type::Cancel;
    int button = 0;
    std::string path;
};

struct HookState {
    bool installed = false;
    std::deque<HookAnswer> answers;
    std::vector<DialogTestHook::Shown> record;
    std::deque<std::function<void(const HookAnswer&)>> waiting; // async dialogs without an answer yet
    std::function<void(const DialogTestHook::Shown&)> whenShown;
};

HookState& Hook();
// Hands queued answers to waiting dialogs.
void HookServe();
// Records a dialog as shown, and lets the test look at it (DialogTestHook::WhenShown).
void HookRecord(const DialogTestHook::Shown& shown);

} // namespace gui
} // namespace fw
