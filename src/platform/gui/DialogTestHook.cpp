/*
 * Holds the one hook state in a function-local static and manages its queue of answers, its record
 * of shown dialogs and its dialogs still waiting for an answer. Each Answer call queues its answer
 * and then serves the waiting dialogs in order, so an answer given while a dialog inside a thread
 * waits reaches that dialog at once.
 */
#include "platform/gui/DialogTestHook.h"

#include <deque>
#include <functional>
#include <utility>

#include "platform/gui/DialogHookPrivate.h"

namespace fw {

namespace gui {

HookState& Hook() {
    static HookState state;
    return state;
}

// Pairs the oldest waiting dialog with the oldest answer until either queue runs out; the waiter
// is moved out and popped before it runs, so it can show another dialog or queue answers without
// breaking the loop.
void HookServe() {
    auto& h = Hook();
    while (!h.waiting.empty() && !h.answers.empty()) {
        auto waiter = std::move(h.waiting.front());
        h.waiting.pop_front();
        HookAnswer a = h.answers.front();
        h.answers.pop_front();
        waiter(a);
    }
}

void HookRecord(const DialogTestHook::Shown& shown) {
    auto& h = Hook();
    h.record.push_back(shown);
    if (h.whenShown) h.whenShown(shown);
}

} // namespace gui

void DialogTestHook::Install() {
    auto& h = gui::Hook();
    h.installed = true;
    h.answers.clear();
    h.record.clear();
    h.waiting.clear();
    h.whenShown = nullptr;
}

// Unlike Install, this keeps the record and the WhenShown callback, so a test can still read what
// was shown after uninstalling.
void DialogTestHook::Uninstall() {
    auto& h = gui::Hook();
    h.installed = false;
    h.answers.clear();
    h.waiting.clear();
}

bool DialogTestHook::Installed() { return gui::Hook().installed; }

void DialogTestHook::AnswerButton(Button which) {
    gui::Hook().answers.push_back({gui::HookAnswer::Type::Button, static_cast<int>(which), {}});
    gui::HookServe();
}

void DialogTestHook::AnswerPath(const std::string& path) {
    gui::Hook().answers.push_back({gui::HookAnswer::Type::Path, 0, path});
    gui::HookServe();
}

void DialogTestHook::AnswerCancel() {
    gui::Hook().answers.push_back({gui::HookAnswer::Type::Cancel, 0, {}});
    gui::HookServe();
}

int DialogTestHook::QueuedAnswers() { return static_cast<int>(gui::Hook().answers.size()); }

const std::vector<DialogTestHook::Shown>& DialogTestHook::Record() { return gui::Hook().record; }

int DialogTestHook::Count(Kind kind) {
    int n = 0;
    for (const auto& s : gui::Hook().record)
        if (s.kind == kind) ++n;
    return n;
}

void DialogTestHook::ClearRecord() { gui::Hook().record.clear(); }

void DialogTestHook::WhenShown(std::function<void(const Shown&)> look) { gui::Hook().whenShown = std::move(look); }

int DialogTestHook::Pending() { return static_cast<int>(gui::Hook().waiting.size()); }

} // namespace fw
