#pragma once
// fw::DialogTestHook: answers every dialog of the layer in tests, so that no headless test ever
// blocks. While installed, no dialog window is shown: each dialog is recorded (what kind, its texts)
// and takes the next queued answer. A dialog shown with a synchronous call and no queued answer is
// cancelled at once; one awaited inside a thread stays open until the test queues an answer.
// MsgBox takes no answer (it only records).

#include <functional>
#include <string>
#include <vector>

namespace fw {

class DialogTestHook {
public:
    enum class Kind {
        MsgBox,
        MessageDialog,
        SelectFolder,
        SaveFile,
        OpenFile
    };
    // Buttons of a MessageDialog.
    enum Button {
        ActionButton = 0,
        AlternateButton = 1,
        CancelButton = 2
    };

    struct Shown {
        Kind kind;
        std::string message; // MsgBox text, dialog message, or the folder chooser's prompt
        std::string explanation;
        std::string proposedName;         // save dialog
        std::string fileTypes;            // save and open dialogs
        std::string windowTitle;          // the window a sheet belongs to ("" when none)
        std::vector<std::string> buttons; // captions of the shown buttons: action, alternate, cancel
        int icon = 0;
        bool async = false;
    };

    static void Install(); // also clears queue and record
    static void Uninstall();
    static bool Installed();

    // Queue answers: a button of a message dialog, a path for a file or folder chooser, a cancel.
    static void AnswerButton(Button which);
    static void AnswerPath(const std::string& path);
    static void AnswerCancel();
    static int QueuedAnswers();

    static const std::vector<Shown>& Record();
    static int Count(Kind kind);
    static void ClearRecord();
    // Called with each dialog as it is recorded, before it is answered and before the code that showed it
    // goes on: what a test needs to see at that moment. Install takes it away.
    static void WhenShown(std::function<void(const Shown&)> look);
    // Dialogs shown inside a thread that still wait for an answer.
    static int Pending();
};

} // namespace fw
