#pragma once
// WindowPrefs: the Preferences window. It shows the three global switches as check boxes and offers two
// buttons that save the front-most cataloger window's settings as the default settings or apply the
// default settings back to it. Every change is stored and saved at once; there is no OK or Cancel.
// At most one is open: WindowPrefs::Instance() gives the open one or builds a new one. The window list
// of the application keeps it; nothing else holds it.

#include <string>

#include "platform/core/Ref.h"
#include "platform/gui/Window.h"

namespace fw {
class CheckBox;
}

class WindowPrefs : public fw::Window {
public:
    WindowPrefs();
    ~WindowPrefs() override;

    // The open Preferences window, or a new one built and shown.
    static fw::Ref<WindowPrefs> Instance();

    // True while Event_Open puts the stored switches into the check boxes; the boxes' handlers then do
    // nothing.
    bool Opening = false;

    fw::WindowDesign Design() const override;
    void CreateControls() override;
    void Event_Open() override;

    virtual void PrefsSaveSettings_Action();
    virtual void PrefsRestoreDefault_Action();
    virtual void PrefsQuitWhenCatalogerFinished_Open();
    virtual void PrefsQuitWhenCatalogerFinished_Action();
    virtual void PrefsQuitWhenCatalogerFinishedDragAndDropOnly_Action();
    virtual void OpenMostRecentFlag_Action();

    std::string ClassName() const override { return "WindowPrefs"; }

private:
    fw::Ref<fw::CheckBox> Box(const std::string& name) const;
};
