#pragma once
// fw::MessageDialog: a modal question with a message, an explanation and up to three buttons, shown
// application-modal (ShowModal) or as a sheet of a window (ShowModalWithin: a window-modal dialog).
// The result is the button object that was pressed. Outside a cooperative thread the Show calls wait
// for the answer; inside one use the Async forms with co_await, which open the dialog and resume the
// thread when it is answered, so the event loop and the other windows go on meanwhile.
// With the DialogTestHook installed no dialog is shown and answers come from the hook. Under a platform
// with no screen (offscreen, minimal) every dialog writes its message and explanation to the standard
// error, since nobody can see it there; one with a single button (a message that only informs) is then
// answered with that button at once, while a question with several answers is shown and waits.
//
// fw::MsgBox: a message with an OK button (MsgBoxAsync inside a thread); where nobody can see it, it
// returns once its text is on the standard error.
//
// fw::EchoWhereUnseen: under a platform with no screen, writes a text nobody can see there (a message,
// and its explanation on a line of its own) to the standard error; elsewhere does nothing.

#include <string>

#include "platform/core/Ref.h"
#include "platform/gui/MessageDialogButton.h"
#include "platform/gui/Task.h"

namespace fw {

class Window;

class MessageDialog {
public:
    MessageDialog();

    // 0 note, 1 caution, 2 stop, 3 question (-1 none).
    int Icon = 0;
    std::string Title;
    std::string Message;
    std::string Explanation;
    Ref<MessageDialogButton> ActionButton;          // "OK", shown, default
    Ref<MessageDialogButton> AlternateActionButton; // hidden until made visible
    Ref<MessageDialogButton> CancelButton;          // "Cancel", hidden until made visible

    Ref<MessageDialogButton> ShowModal();
    // A sheet of the window; with a nil or closed window, the same as ShowModal.
    Ref<MessageDialogButton> ShowModalWithin(const Ref<fw::Window>& window);
    AsyncResult<Ref<MessageDialogButton>> ShowModalWithinAsync(const Ref<fw::Window>& window);

private:
    AsyncResult<Ref<MessageDialogButton>> Open(const Ref<fw::Window>& window, bool wait);
};

void MsgBox(const std::string& text);
AsyncResult<bool> MsgBoxAsync(const std::string& text);

// One write of `message` and `explanation`, each followed by a line end (no explanation: no line), to the
// standard error, flushed, when no window can be seen or answered (offscreen, minimal).
void EchoWhereUnseen(const std::string& message, const std::string& explanation = std::string());

} // namespace fw
