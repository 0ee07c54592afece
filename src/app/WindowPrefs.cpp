/*
 * Shows the three global switches of PreferencesMgr as check boxes, with buttons to save or
 * restore the default settings. Event_Open copies the switches into the boxes while Opening is
 * true, and each box's Action handler returns at once during that time, so filling the boxes
 * neither writes the switches back nor saves. Outside opening, every box change writes its switch
 * and then calls PreferencesMgr::Save, which also rewrites the default-settings file from the
 * front cataloger window when one is open.
 */
#include "app/WindowPrefs.h"

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/StaticText.h"

namespace {

// Puts a flag back to False on every way out of the scope that set it.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

WindowPrefs::WindowPrefs() = default;
WindowPrefs::~WindowPrefs() = default;

fw::Ref<WindowPrefs> WindowPrefs::Instance() {
    return fw::Window::Implicit<WindowPrefs>();
}

fw::WindowDesign WindowPrefs::Design() const {
    fw::WindowDesign d;
    d.Title = "Preferences";
    d.Width = d.MinWidth = d.MaxWidth = 400;
    d.Height = d.MinHeight = d.MaxHeight = 200;
    d.Resizeable = false;
    d.CloseButton = true;
    d.MinimizeButton = false;
    d.MaximizeButton = false;
    d.Frame = 0;
    d.Placement = 0;
    d.Visible = true;
    d.MenuBarVisible = true;
    return d;
}

void WindowPrefs::CreateControls() {
    // Creation order is also the tab order.
    const auto save = AddControl<fw::PushButton>("PrefsSaveSettings", 20, 14, 80, 20);
    save->setCaption("Save");
    save->setTabIndex(0);
    save->Action = [this] { PrefsSaveSettings_Action(); };

    const auto saveLabel = AddControl<fw::StaticText>("PrefsSaveSettingsLabel", 112, 14, 268, 20);
    saveLabel->setText("Save front window's settings as default");
    saveLabel->setTabIndex(1);

    const auto restore = AddControl<fw::PushButton>("PrefsRestoreDefault", 20, 46, 80, 20);
    restore->setCaption("Restore");
    restore->setTabIndex(2);
    restore->Action = [this] { PrefsRestoreDefault_Action(); };

    const auto restoreLabel = AddControl<fw::StaticText>("StaticText2", 112, 46, 268, 20);
    restoreLabel->setText("Restore default settings");
    restoreLabel->setTabIndex(3);

    const auto quit = AddControl<fw::CheckBox>("PrefsQuitWhenCatalogerFinished", 20, 138, 360, 20);
    quit->setCaption("Quit when cataloger is finished");
    quit->setTabIndex(4);
    quit->Open = [this] { PrefsQuitWhenCatalogerFinished_Open(); };
    quit->Action = [this] { PrefsQuitWhenCatalogerFinished_Action(); };

    const auto dropOnly = AddControl<fw::CheckBox>("PrefsQuitWhenCatalogerFinishedDragAndDropOnly", 40, 160, 320, 20);
    dropOnly->setCaption("on drag and drop only");
    dropOnly->setTabIndex(5);
    dropOnly->Action = [this] { PrefsQuitWhenCatalogerFinishedDragAndDropOnly_Action(); };

    // Placed above the quit boxes on screen, but last in tab order.
    const auto mostRecent = AddControl<fw::CheckBox>("OpenMostRecentFlag", 20, 110, 360, 20);
    mostRecent->setCaption("Open most recent project on startup");
    mostRecent->setTabIndex(6);
    mostRecent->Action = [this] { OpenMostRecentFlag_Action(); };
}

void WindowPrefs::Event_Open() {
    {
        FlagScope opening(Opening);
        TheApp().CenterWindow(fw::Ref<fw::Window>(shared_from_this()));
        Box("OpenMostRecentFlag")->setValue(PreferencesMgr::OpenMostRecentOnStartup);
        Box("PrefsQuitWhenCatalogerFinished")->setValue(PreferencesMgr::QuitWhenCatalogerFinished);
        Box("PrefsQuitWhenCatalogerFinishedDragAndDropOnly")
            ->setValue(PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly);
    }
    // The drag-and-drop-only box is usable exactly while the quit switch is on, also right after opening.
    Box("PrefsQuitWhenCatalogerFinishedDragAndDropOnly")
        ->setEnabled(Box("PrefsQuitWhenCatalogerFinished")->Value());
}

// Save writes the default-settings file from the front cataloger window (nothing when none is
// open), then the global preferences file with the current switches and recent items.
void WindowPrefs::PrefsSaveSettings_Action() {
    PreferencesMgr::Save();
}

// Read applies the default-settings file to the front cataloger window, then reads the switches
// and recent items from the global preferences document.
void WindowPrefs::PrefsRestoreDefault_Action() {
    PreferencesMgr::Read();
}

// Gives the dependent box its enabled state from the quit box when the quit box opens; Event_Open
// sets it again after filling the values.
void WindowPrefs::PrefsQuitWhenCatalogerFinished_Open() {
    Box("PrefsQuitWhenCatalogerFinishedDragAndDropOnly")
        ->setEnabled(Box("PrefsQuitWhenCatalogerFinished")->Value());
}

void WindowPrefs::PrefsQuitWhenCatalogerFinished_Action() {
    if (Opening) return;
    const bool on = Box("PrefsQuitWhenCatalogerFinished")->Value();
    PreferencesMgr::QuitWhenCatalogerFinished = on;
    const auto dropOnly = Box("PrefsQuitWhenCatalogerFinishedDragAndDropOnly");
    dropOnly->setEnabled(on);
    // Turning the quit switch off also clears the dependent box, so it does not stay checked while
    // disabled; this handler itself writes only QuitWhenCatalogerFinished.
    if (!on) dropOnly->setValue(false);
    PreferencesMgr::Save();
}

void WindowPrefs::PrefsQuitWhenCatalogerFinishedDragAndDropOnly_Action() {
    if (Opening) return;
    PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly =
        Box("PrefsQuitWhenCatalogerFinishedDragAndDropOnly")->Value();
    PreferencesMgr::Save();
}

void WindowPrefs::OpenMostRecentFlag_Action() {
    if (Opening) return;
    PreferencesMgr::OpenMostRecentOnStartup = Box("OpenMostRecentFlag")->Value();
    PreferencesMgr::Save();
}

// Looks up a check box by the control name given in CreateControls; the names passed here must
// match those exactly.
fw::Ref<fw::CheckBox> WindowPrefs::Box(const std::string& name) const {
    return Control<fw::CheckBox>(name);
}
