// WindowMain: the cataloger window's life cycle, its locations, status log file, menu commands, option
// handlers and presets, level range controls and toolbar. Construction and the control table are in
// WindowMainControls.cpp.

#include "window/WindowMain.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/CatalogerObj.h"
#include "platform/core/Date.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/Val.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/MessageDialogButton.h"
#include "platform/gui/Picture.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/ToolButton.h"
#include "platform/gui/UpDownArrows.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "settings/FinderItems.h"
#include "settings/LanguageMgr.h"
#include "window/MenuBar1.h"
#include "window/Toolbar1.h"
#include "window/ToolbarPictures.h"
#include "window/WindowViewText.h"

namespace {

// The single escape character; Event_KeyDown and Toolbar11_KeyDown compare the whole key string to
// it, so only a one-character key string equal to it counts as Escape.
const char kEscape[] = "\x1b";
// Text colours in 0xRRGGBB form for the two level fields: red when the typed value passes its
// bound, black otherwise.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlack = 0x000000;

// The window as a shared reference (windows are always made by fw::Window::Make, so one exists).
fw::Ref<WindowMain> SelfOf(WindowMain* w) {
    // Relies on the window being owned by a shared pointer; the cast is unchecked, so it also
    // relies on w being a WindowMain, which holds for every caller here since each passes this.
    return fw::Ref<WindowMain>(std::static_pointer_cast<WindowMain>(w->shared_from_this()));
}

// Reports false when there is no current App, so the popup Change handlers then copy the interface
// into the settings as on any later change.
bool AppOpening() {
    const App* app = App::Current();
    return app != nullptr && app->Opening;
}

// The twenty property boxes in the order the presets set them, and whether each is in the default set.
struct PropertyBox {
    // Control name looked up through Control<fw::CheckBox>; it must match a control of the window.
    const char* name;
    // Whether the Default preset turns this box on; the All and None presets ignore it.
    bool inDefault;
};
// clang-format off
const PropertyBox kPropertyBoxes[] = {
    {"CO_DP_CommentCheck", false},         {"CO_DP_CreationDateCheck", false},
    {"CO_DP_CreatorCodeCheck", true},      {"CO_DP_DisplayedNameCheck", false},
    {"CO_DP_FileVersionCheck", false},     {"CO_DP_GroupCheck", false},
    {"CO_DP_KindCheck", false},            {"CO_DP_LabelCheck", false},
    {"CO_DP_LockedCheck", false},          {"CO_DP_ModificationDateCheck", false},
    {"CO_DP_NameCheck", true},             {"CO_DP_OwnerCheck", false},
    {"CO_DP_PathCheck", true},             {"CO_DP_PermissionsCheck", false},
    {"CO_DP_ProductVersionCheck", false},  {"CO_DP_SizeCheck", true},
    {"CO_DP_StationeryCheck", false},      {"CO_DP_TypeCheck", false},
    {"CO_DP_TypeCodeCheck", true},         {"CO_DP_VisibleCheck", false},
};
// clang-format on

const char kNeedBothLocations[] = "Please make sure that both a start location and a save location have been selected.";

} // namespace

WindowMain::WindowMain() = default;

WindowMain::~WindowMain() = default;

// ---- Computed properties -----------------------------------------------------------------------------------

fw::Ref<CatalogerSettingsMgrObj> WindowMain::CatalogerSettingsMgr() {
    // Made on first read with this window passed to its Constructor, then the same object is
    // returned until setCatalogerSettingsMgr replaces it; storing null makes the next read build a
    // fresh one.
    if (!mCatalogersettingsmgr) {
        auto made = fw::New<CatalogerSettingsMgrObj>();
        made->Constructor(SelfOf(this));
        mCatalogersettingsmgr = made;
    }
    return mCatalogersettingsmgr;
}

void WindowMain::setCatalogerSettingsMgr(fw::Ref<CatalogerSettingsMgrObj> value) {
    mCatalogersettingsmgr = std::move(value);
}

fw::Ref<CatalogerSettingsFileMgrObj> WindowMain::CatalogerSettingsFileMgr() {
    // Same lazy rule as CatalogerSettingsMgr, except that the window goes to the constructor
    // itself rather than to a separate Constructor call.
    if (!mCatalogersettingsfilemgr) mCatalogersettingsfilemgr = fw::New<CatalogerSettingsFileMgrObj>(SelfOf(this));
    return mCatalogersettingsfilemgr;
}

void WindowMain::setCatalogerSettingsFileMgr(fw::Ref<CatalogerSettingsFileMgrObj> value) {
    mCatalogersettingsfilemgr = std::move(value);
}

// Each read adds one and returns the new value, so every call numbers another window; Event_Open
// reads it exactly once per window for that reason.
int32_t WindowMain::TotalWindowCount() {
    mTotalwindowcount = mTotalwindowcount + 1;
    return mTotalwindowcount;
}

// The value is ignored, so the count can only move through the getter.
void WindowMain::setTotalWindowCount(int32_t) {}

bool WindowMain::WindowNeedsSaving() const { return mWindowNeedsSaving; }

// Keeps the stored flag and the window's own modified mark in step; set it through here rather
// than on the field so both change together.
void WindowMain::setWindowNeedsSaving(bool value) {
    mWindowNeedsSaving = value;
    SetWindowModified(SelfOf(this), value);
}

bool WindowMain::StatusLogNotWritten() const { return mStatusLogNotWritten; }

void WindowMain::setStatusLogNotWritten(bool value) { mStatusLogNotWritten = value; }

// A one-way copy from the controls into the settings manager; the option handlers end with it so
// the settings follow every change the user makes.
void WindowMain::CopyInterfaceToSettings() { CatalogerSettingsMgr()->SetCatalogerSettingsFromInterface(); }

// ---- Window events -----------------------------------------------------------------------------------------

void WindowMain::Event_Open() {
    // Fills the level fields and location texts before the window is titled and marked clean, so
    // those defaults do not count as unsaved changes.
    SetDefaultControls();
    const int32_t n = TotalWindowCount();
    // With n = 1 the title is "Untitled"; with n = 3 it is "Untitled 3".
    setTitle(n <= 1 ? std::string("Untitled") : "Untitled " + std::to_string(n));
    setWindowNeedsSaving(false);
}

// Returns true to keep the window open: unchanged windows close at once, Save closes only when
// SaveFile reports success, Don't Save closes, and Cancel keeps it open.
bool WindowMain::Event_CancelClose(bool /*appQuitting*/) {
    if (!WindowNeedsSaving()) return false;
    fw::MessageDialog d;
    d.Icon = 1;
    d.ActionButton->Caption = "Save";
    d.CancelButton->Visible = true;
    d.CancelButton->Cancel = true;
    d.AlternateActionButton->Visible = true;
    d.AlternateActionButton->Caption = "Don't Save";
    d.Message = "Do you want to save the changes you made in the document " + Title() + "?";
    d.Explanation = "Your changes will be lost of you don't save them.";
    fw::Ref<fw::MessageDialogButton> pressed = d.ShowModalWithin(SelfOf(this));
    if (pressed == d.ActionButton) {
        // A save the user cancelled (or that wrote nothing) keeps the window open with its changes.
        const bool saved = CatalogerSettingsFileMgr()->SaveFile();
        return !saved;
    }
    // Don't Save closes the window without writing anything.
    if (pressed == d.AlternateActionButton) return false;
    // Cancel, or any other way out of the dialog, keeps the window open.
    return true;
}

// Escape only requests a stop while a run is going on; returning true consumes the key, false
// leaves it to the default handling.
bool WindowMain::Event_KeyDown(const std::string& key) {
    auto settings = CatalogerSettingsMgr();
    if (!settings->CatalogerRunning) return false;
    // The flag only asks for a stop; ending the run is left to whatever reads CancelCataloger.
    if (key == kEscape) {
        settings->CancelCataloger = true;
        return true;
    }
    return false;
}

// Binds each menu item name to its handler; each handler returns true to mark the command as
// handled.
void WindowMain::AddMenuHandlers() {
    AddMenuHandler("CatalogCancel", [this] { return _CatalogCancel_Action(); });
    AddMenuHandler("CatalogCatalogFolder", [this] { return _CatalogCatalogFolder_Action(); });
    AddMenuHandler("CatalogResetSettings", [this] { return _CatalogResetSettings_Action(); });
    AddMenuHandler("FileSaveStatusLog", [this] { return _FileSaveStatusLog_Action(); });
    AddMenuHandler("CatalogSelectSaveFolder", [this] { return _CatalogSelectSaveFolder_Action(); });
    AddMenuHandler("CatalogSelectStartFolder", [this] { return _CatalogSelectStartFolder_Action(); });
    AddMenuHandler("FileSaveCatalogerSettings", [this] { return _FileSaveCatalogerSettings_Action(); });
    AddMenuHandler("FileSaveCatalogerSettingsAs", [this] { return _FileSaveCatalogerSettingsAs_Action(); });
    AddMenuHandler("FileRevertToSavedCatalogerSettings",
                   [this] { return _FileRevertToSavedCatalogerSettings_Action(); });
}

// Recomputes the menu enablement from the current settings each time menus are shown, so no stored
// state has to be kept in step.
void WindowMain::Event_EnableMenuItems() {
    auto settings = CatalogerSettingsMgr();
    auto fileMgr = CatalogerSettingsFileMgr();
    // Running needs both locations; either one alone leaves the Catalog items disabled.
    const bool bothLocations = settings->FO_StartLocation && settings->FO_SaveLocation;
    auto bar = MenuBar1::Instance();
    // Yields a null item when the menu or the item is absent, so the guarded setEnabled calls
    // below skip it instead of dereferencing null.
    auto item = [&bar](const char* menu, const char* name) -> fw::Ref<fw::MenuItem> {
        auto m = bar->Child(menu);
        return m ? m->Child(name) : fw::Ref<fw::MenuItem>();
    };
    // Catalog Folder is offered only when a run could start; Cancel only while one is running.
    if (auto run = item("CatalogMenu", "CatalogCatalogFolder"))
        run->setEnabled(bothLocations && !settings->CatalogerRunning);
    if (auto cancel = item("CatalogMenu", "CatalogCancel"))
        cancel->setEnabled(bothLocations && settings->CatalogerRunning);
    // Saving the status log needs some text in the log field.
    if (auto saveLog = item("FileMenu", "FileSaveStatusLog"))
        saveLog->setEnabled(!SL_StatusLogField()->Text().empty());
    if (auto revert = item("FileMenu", "FileRevertToSavedCatalogerSettings"))
        revert->setEnabled(fileMgr->CatalogerSettingsFile && fileMgr->CatalogerSettingsFileData &&
                           WindowNeedsSaving());
}

// ---- Menu handlers -----------------------------------------------------------------------------------------

bool WindowMain::_CatalogCancel_Action() {
    // Only requests a stop; the run in progress decides when to honour it.
    CatalogerSettingsMgr()->CancelCataloger = true;
    return true;
}

bool WindowMain::_CatalogCatalogFolder_Action() {
    // RunCataloger itself ignores the command while a run is going on and warns when a location is
    // missing.
    RunCataloger();
    return true;
}

bool WindowMain::_CatalogResetSettings_Action() {
    CatalogerSettingsMgr()->ResetEverything();
    return true;
}

bool WindowMain::_FileSaveStatusLog_Action() {
    SaveStatusLog();
    return true;
}

bool WindowMain::_FileSelectFolder_Action() {
    SelectStartLocation();
    return true;
}

bool WindowMain::_CatalogSelectSaveFolder_Action() {
    SelectSaveLocation();
    return true;
}

bool WindowMain::_CatalogSelectStartFolder_Action() {
    SelectStartLocation();
    return true;
}

bool WindowMain::_FileSaveCatalogerSettings_Action() {
    // The result of SaveFile is not used here; only Event_CancelClose acts on it.
    CatalogerSettingsFileMgr()->SaveFile();
    return true;
}

bool WindowMain::_FileSaveCatalogerSettingsAs_Action() {
    CatalogerSettingsFileMgr()->SaveFileAs();
    return true;
}

bool WindowMain::_FileRevertToSavedCatalogerSettings_Action() {
    CatalogerSettingsFileMgr()->Revert();
    return true;
}

// ---- Other operations --------------------------------------------------------------------------------------

void WindowMain::CO_PropertiesSelectAll() {
    // Sets every box in the table, then copies the interface into the settings once rather than
    // once per box.
    for (const PropertyBox& box : kPropertyBoxes) Control<fw::CheckBox>(box.name)->setValue(true);
    CopyInterfaceToSettings();
}

void WindowMain::CO_PropertiesSelectDefault() {
    // Each box takes its inDefault value from the table; with the table as it stands, five boxes
    // end up checked.
    for (const PropertyBox& box : kPropertyBoxes) Control<fw::CheckBox>(box.name)->setValue(box.inDefault);
    CO_DP_TypeCodeCheck()->setValue(true);
    CO_DP_CreatorCodeCheck()->setValue(true);
    CopyInterfaceToSettings();
}

void WindowMain::CO_PropertiesSelectNone() {
    for (const PropertyBox& box : kPropertyBoxes) Control<fw::CheckBox>(box.name)->setValue(false);
    CopyInterfaceToSettings();
}

// Writes the stored level values back into the two fields and redraws, so the fields show the
// values after any clamping by the arrow handlers.
void WindowMain::UpdateLevel() {
    auto settings = CatalogerSettingsMgr();
    CO_DP_LevelStart()->setText(std::to_string(settings->LevelStart));
    CO_DP_LevelEnd()->setText(std::to_string(settings->LevelEnd));
    Refresh();
}

// Returns true for a key that is not allowed, which the level KeyDown handlers pass on as
// "consumed"; for example "5" gives false and is typed, "a" gives true and is blocked, and any key
// string longer than one character is blocked too.
bool WindowMain::CheckLegalCharacters(const std::string& key) {
    // Digits and the editing keys: backspace, 14, 15, delete, tab and 11.
    static const std::string legal = std::string("1234567890") + '\x08' + '\x0e' + '\x0f' + '\x7f' + '\x09' + '\x0b';
    const bool found = key.size() == 1 && legal.find(key[0]) != std::string::npos;
    return !found;
}

void WindowMain::CheckLevels() {}

// Checking the box makes the save location follow the start location when there is one and locks
// the save group; unchecking only unlocks the group and leaves the save location as it was.
void WindowMain::FO_SaveCatalogInStartFolder_UpdateInterface() {
    auto settings = CatalogerSettingsMgr();
    if (FO_SaveCatalogInStartFolder()->Value()) {
        if (settings->FO_StartLocation) {
            settings->FO_SaveLocation = settings->FO_StartLocation;
            settings->UpdateSaveLocation();
        }
        FO_SaveLocationGroup()->setEnabled(false);
    } else {
        FO_SaveLocationGroup()->setEnabled(true);
    }
}

// Sets only the control texts; the stored level values and locations in the settings manager are
// not touched here.
void WindowMain::SetDefaultControls() {
    CO_DP_LevelStart()->setText(std::to_string(0));
    CO_DP_LevelEnd()->setText(std::to_string(255));
    FO_StartLocationText()->setText(LanguageMgr::kLang_NoLocationSelected());
    FO_SaveLocationText()->setText(LanguageMgr::kLang_NoLocationSelected());
}

// Works on whatever window it is given, not only this one.
void WindowMain::SetWindowModified(fw::Ref<fw::Window> w, bool modified) { w->SetModified(modified); }

void WindowMain::SelectStartLocation() {
    // A cancelled dialog, or a choice LocationOf does not accept, gives null; the window is then
    // brought back to the front and nothing changes.
    fw::FolderItemRef folder = CatalogerSettingsMgrObj::LocationOf(fw::SelectFolder());
    if (!folder) {
        Show();
        return;
    }
    auto settings = CatalogerSettingsMgr();
    settings->FO_StartLocation = folder;
    // With "save in start folder" checked the save location follows the new start location too.
    if (FO_SaveCatalogInStartFolder()->Value()) settings->FO_SaveLocation = folder;
    FO_StartLocationText()->setText(folder->AbsolutePath());
    FO_StartLocationText()->setEnabled(true);
    // Refreshes the save information only when there is a save location to refresh.
    if (settings->FO_SaveLocation) settings->UpdateSaveLocation();
}

// Shows the catalog just written in a new text window; each missing step (no save location, no
// file by the saved name, file not openable) quietly ends the call.
void WindowMain::PostCataloger() {
    auto settings = CatalogerSettingsMgr();
    if (!settings->FO_SaveLocation) return;
    fw::FolderItemRef file = settings->FO_SaveLocation->Child(settings->FO_SaveLocationName);
    if (!file) return;
    auto in = file->OpenAsTextFile();
    if (!in) return;
    auto view = fw::Window::Make<WindowViewText>();
    view->ParentWindow = SelfOf(this);
    // The whole catalog file is read into the viewer's EditField1 in one go.
    view->Control<fw::TextArea>("EditField1")->setText(in->ReadAll());
    view->Show();
}

void WindowMain::RunCataloger() {
    auto settings = CatalogerSettingsMgr();
    // One run per window at a time: a second start while a run goes on is ignored, whatever path asks.
    if (settings->CatalogerRunning) return;
    // The cataloger is built before the locations are checked, so one is made even when the run is
    // then refused.
    auto run = fw::New<CatalogerObj>();
    run->Constructor(SelfOf(this));
    if (settings->FO_StartLocation && settings->FO_SaveLocation) {
        // The run is held in the settings manager only while Run executes, so other code can reach
        // the running cataloger through it; it is cleared once Run returns.
        settings->RunningCataloger = run;
        settings->RunningCataloger->Run();
        settings->RunningCataloger = nullptr;
    } else {
        // Run with either location missing: the user is told and nothing runs.
        fw::MsgBox(kNeedBothLocations);
    }
}

void WindowMain::SaveStatusLog() {
    const fw::Date d;
    auto settings = CatalogerSettingsMgr();
    // The suggested file name is derived from d by the settings manager.
    const std::string name = settings->StatusLogFileName(d);
    // The chosen item is stored even when null, so cancelling the dialog also clears the
    // previously stored log location.
    settings->FO_StatusLogLocation = fw::GetSaveFolderItem("application/text", name);
    if (!settings->FO_StatusLogLocation) return;
    const std::string text = SL_StatusLogField()->Text();
    // The file replaces an old one only when every byte was written; a failure is told, never hidden.
    auto out = settings->FO_StatusLogLocation->CreateTextFile();
    bool written = false;
    if (out) {
        out->Write(text);
        // Success is taken from Close, so a write that fails while flushing counts as not written.
        written = out->Close();
    }
    if (!written) {
        fw::MsgBox("The status log could not be saved to " + settings->FO_StatusLogLocation->AbsolutePath() + ".");
        return;
    }
    // A copy is on disk now: the window no longer holds the only one.
    setStatusLogNotWritten(false);
}

// The suggested name comes from the settings; the chosen file's parent becomes the save folder and
// its name the catalog's name.
void WindowMain::SelectSaveLocation() {
    auto settings = CatalogerSettingsMgr();
    const std::string name = settings->CreateCatalogFileName();
    fw::FolderItemRef f = fw::GetSaveFolderItem("application/text", name);
    if (!f) return;
    const fw::FolderItemRef folder = CatalogerSettingsMgrObj::LocationOf(f->Parent());
    // A parent that LocationOf does not accept leaves the settings unchanged.
    if (!folder) return;
    settings->FO_SaveLocation = folder;
    settings->FO_SaveLocationName = f->Name();
    settings->SetInterfaceFromCatalogerSettingsSaveInformation();
    // The save location is part of the saved settings, so picking one marks the window as changed.
    setWindowNeedsSaving(true);
}

// Toggles the box only when keypad Enter is held at the time of the key event and then consumes
// the key; any other key returns false and gets the default handling.
bool WindowMain::SwitchValue(fw::Ref<fw::CheckBox> control) {
    if (!fw::Keyboard::AsyncKeyDown(fw::Keyboard::kKeypadEnter)) return false;
    control->setValue(!control->Value());
    return true;
}

// Same rule for a radio button; here Enter can also turn the button off.
bool WindowMain::SwitchValue(fw::Ref<fw::RadioButton> control) {
    if (!fw::Keyboard::AsyncKeyDown(fw::Keyboard::kKeypadEnter)) return false;
    control->setValue(!control->Value());
    return true;
}

// ---- Locations ---------------------------------------------------------------------------------------------

void WindowMain::FO_StartLocationGroup_Open() { FO_StartLocationGroup()->AcceptFileDrop(FinderItems::All()); }

// Drops that are null or no longer exist are ignored; the settings manager takes the rest.
void WindowMain::FO_StartLocationGroup_DropObject(fw::FolderItemRef item) {
    if (item && item->Exists()) CatalogerSettingsMgr()->DragAndDropStartFolder(item);
}

// Copies the interface into the settings after choosing, so the new location goes with the other
// options.
void WindowMain::FO_StartLocationSelect_Action() {
    SelectStartLocation();
    CopyInterfaceToSettings();
}

void WindowMain::FO_SaveLocationGroup_DropObject(fw::FolderItemRef item) {
    if (item && item->Exists()) CatalogerSettingsMgr()->DragAndDropSaveFolder(item);
}

void WindowMain::FO_SaveLocationGroup_Open() { FO_SaveLocationGroup()->AcceptFileDrop(FinderItems::All()); }

void WindowMain::FO_SaveLocationSelect_Action() { SelectSaveLocation(); }

// Updates the locations and the save group first, then copies, so the copy sees the updated
// interface.
void WindowMain::FO_SaveCatalogInStartFolder_Action() {
    FO_SaveCatalogInStartFolder_UpdateInterface();
    CopyInterfaceToSettings();
}

bool WindowMain::FO_SaveCatalogInStartFolder_KeyDown(const std::string&) {
    return SwitchValue(FO_SaveCatalogInStartFolder());
}

// ---- Filter, format and finishing options -------------------------------------------------------------------

void WindowMain::CO_01_FilesAndFolders_Action() { CopyInterfaceToSettings(); }
// Each option pairs an Action handler that copies the whole interface into the settings with a
// KeyDown handler that toggles it on keypad Enter through SwitchValue.
bool WindowMain::CO_01_FilesAndFolders_KeyDown(const std::string&) { return SwitchValue(CO_01_FilesAndFolders()); }
void WindowMain::CO_01_FilesOnly_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_01_FilesOnly_KeyDown(const std::string&) { return SwitchValue(CO_01_FilesOnly()); }
void WindowMain::CO_01_FoldersOnly_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_01_FoldersOnly_KeyDown(const std::string&) { return SwitchValue(CO_01_FoldersOnly()); }
void WindowMain::CO_01_InvisibleFiles_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_01_InvisibleFiles_KeyDown(const std::string&) { return SwitchValue(CO_01_InvisibleFiles()); }
void WindowMain::CO_01_PackageScan_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_01_PackageScan_KeyDown(const std::string&) { return SwitchValue(CO_01_PackageScan()); }
void WindowMain::CO_01_ResolveAliases_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_01_ResolveAliases_KeyDown(const std::string&) { return SwitchValue(CO_01_ResolveAliases()); }
void WindowMain::FO_01_Hierarchical_Action() { CopyInterfaceToSettings(); }
bool WindowMain::FO_01_Hierarchical_KeyDown(const std::string&) { return SwitchValue(FO_01_Hierarchical()); }

// Each row shows the current date in one of the three formats, so the user sees an example of
// each; the first row is selected.
void WindowMain::FO_01_DateFormat_Open() {
    const fw::Date d;
    auto popup = FO_01_DateFormat();
    popup->AddRow("Short: " + d.ShortDate() + " " + d.ShortTime());
    popup->AddRow("Long: " + d.LongDate() + " " + d.LongTime());
    popup->AddRow("SQL: " + d.SQLDateTime());
    popup->setListIndex(0);
}

void WindowMain::FO_01_DateFormat_Change() {
    // Changes made while the application is still opening do not overwrite the settings; later
    // changes are copied.
    if (!AppOpening()) CopyInterfaceToSettings();
}

void WindowMain::FO_01_CustomDelimiter_CB_Action() {
    // The delimiter field can be edited only while its box is checked.
    FO_01_CustomDelimiter_EF()->setEnabled(FO_01_CustomDelimiter_CB()->Value());
    CopyInterfaceToSettings();
}

bool WindowMain::FO_01_CustomDelimiter_CB_KeyDown(const std::string&) {
    return SwitchValue(FO_01_CustomDelimiter_CB());
}

// Tab moves the focus to the date format popup and consumes the key; every other key copies the
// interface into the settings and is passed on to the field.
bool WindowMain::FO_01_CustomDelimiter_EF_KeyDown(const std::string&) {
    if (fw::Keyboard::AsyncKeyDown(fw::Keyboard::kTab)) {
        FO_01_DateFormat()->SetFocus();
        return true;
    }
    CopyInterfaceToSettings();
    return false;
}

void WindowMain::FO_01_LineNumbers_Action() { CopyInterfaceToSettings(); }
bool WindowMain::FO_01_LineNumbers_KeyDown(const std::string&) { return SwitchValue(FO_01_LineNumbers()); }

// The three choices are added in a fixed order and the first is selected.
void WindowMain::FO_01_SaveMetadata_Open() {
    auto popup = FO_01_SaveMetadata();
    popup->AddRow("At Beginning");
    popup->AddRow("At End");
    popup->AddRow("Do Not Record");
    popup->setListIndex(0);
}

void WindowMain::FO_01_SaveMetadata_Change() {
    if (!AppOpening()) CopyInterfaceToSettings();
}

void WindowMain::FO_01_Beep_Action() { CopyInterfaceToSettings(); }
bool WindowMain::FO_01_Beep_KeyDown(const std::string&) { return SwitchValue(FO_01_Beep()); }
void WindowMain::FO_01_ViewCatalog_Action() { CopyInterfaceToSettings(); }
bool WindowMain::FO_01_ViewCatalog_KeyDown(const std::string&) { return SwitchValue(FO_01_ViewCatalog()); }
void WindowMain::FO_01_SaveStatusLogInline_Action() { CopyInterfaceToSettings(); }

// Turning the status log off also unchecks and locks its inline option, so the settings never hold
// an inline log without a log.
void WindowMain::FO_01_SaveStatusLog_Action() {
    if (FO_01_SaveStatusLog()->Value()) {
        FO_01_SaveStatusLogInline()->setEnabled(true);
    } else {
        FO_01_SaveStatusLogInline()->setEnabled(false);
        FO_01_SaveStatusLogInline()->setValue(false);
    }
    CopyInterfaceToSettings();
}

// ---- Property boxes and presets ----------------------------------------------------------------------------

void WindowMain::CO_DP_OwnerCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_OwnerCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_OwnerCheck()); }
void WindowMain::CO_DP_PathCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_PathCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_PathCheck()); }
void WindowMain::CO_DP_PermissionsCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_PermissionsCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_PermissionsCheck()); }
void WindowMain::CO_DP_ProductVersionCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_ProductVersionCheck_KeyDown(const std::string&) {
    return SwitchValue(CO_DP_ProductVersionCheck());
}
void WindowMain::CO_DP_SizeCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_SizeCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_SizeCheck()); }
void WindowMain::CO_DP_StationeryCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_StationeryCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_StationeryCheck()); }
void WindowMain::CO_DP_TypeCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_TypeCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_TypeCheck()); }
void WindowMain::CO_DP_TypeCodeCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_TypeCodeCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_TypeCodeCheck()); }
void WindowMain::CO_DP_VisibleCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_VisibleCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_VisibleCheck()); }
// The three preset buttons each apply one preset, and each preset copies the interface into the
// settings itself.
void WindowMain::CO_PropertiesAllButton_Action() { CO_PropertiesSelectAll(); }
void WindowMain::CO_PropertiesDefaultButton_Action() { CO_PropertiesSelectDefault(); }
void WindowMain::CO_PropertiesNoneButton_Action() { CO_PropertiesSelectNone(); }
void WindowMain::CO_DP_CreationDateCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_CreationDateCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_CreationDateCheck()); }
void WindowMain::CO_DP_ModificationDateCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_ModificationDateCheck_KeyDown(const std::string&) {
    return SwitchValue(CO_DP_ModificationDateCheck());
}
void WindowMain::CO_DP_LockedCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_LockedCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_LockedCheck()); }
void WindowMain::CO_DP_DisplayedNameCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_DisplayedNameCheck_KeyDown(const std::string&) {
    return SwitchValue(CO_DP_DisplayedNameCheck());
}
void WindowMain::CO_DP_GroupCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_GroupCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_GroupCheck()); }
void WindowMain::CO_DP_CommentCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_CommentCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_CommentCheck()); }
void WindowMain::CO_DP_LabelCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_LabelCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_LabelCheck()); }
void WindowMain::CO_DP_FileVersionCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_FileVersionCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_FileVersionCheck()); }
void WindowMain::CO_DP_NameCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_NameCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_NameCheck()); }
void WindowMain::CO_DP_CreatorCodeCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_CreatorCodeCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_CreatorCodeCheck()); }
void WindowMain::CO_DP_KindCheck_Action() { CopyInterfaceToSettings(); }
bool WindowMain::CO_DP_KindCheck_KeyDown(const std::string&) { return SwitchValue(CO_DP_KindCheck()); }

// ---- Level range -------------------------------------------------------------------------------------------

namespace {
// The six controls that follow the Between choice, in the order they are switched.
const char* const kLevelRangeControls[] = {"CO_ST_LevelStart", "CO_DP_LevelStart", "CO_AR_LevelStart",
                                           "CO_ST_LevelEnd", "CO_DP_LevelEnd", "CO_AR_LevelEnd"};
} // namespace

// Both radio handlers read the Between button, so the six range controls follow it whichever
// button was clicked.
void WindowMain::CO_01_LevelsAll_Action() {
    const bool between = CO_01_LevelsBetween()->Value();
    for (const char* name : kLevelRangeControls) Control<fw::Control>(name)->setEnabled(between);
    CopyInterfaceToSettings();
}

bool WindowMain::CO_01_LevelsAll_KeyDown(const std::string&) { return SwitchValue(CO_01_LevelsAll()); }

void WindowMain::CO_01_LevelsBetween_Action() {
    const bool between = CO_01_LevelsBetween()->Value();
    for (const char* name : kLevelRangeControls) Control<fw::Control>(name)->setEnabled(between);
    CopyInterfaceToSettings();
}

bool WindowMain::CO_01_LevelsBetween_KeyDown(const std::string&) { return SwitchValue(CO_01_LevelsBetween()); }

// The arrows step the stored values, each clamped only against the bound in its own direction.
// Stepping saturates at the Int32 ends so that a stored extreme value cannot overflow.
void WindowMain::CO_AR_LevelStart_Up() {
    auto s = CatalogerSettingsMgr();
    // Example: start 5 with end 5 steps to 6 and is clamped back to 5; start never passes end.
    if (s->LevelStart < std::numeric_limits<int32_t>::max()) s->LevelStart = s->LevelStart + 1;
    if (s->LevelStart > s->LevelEnd) s->LevelStart = s->LevelEnd;
    UpdateLevel();
}

void WindowMain::CO_AR_LevelStart_Down() {
    auto s = CatalogerSettingsMgr();
    if (s->LevelStart > std::numeric_limits<int32_t>::min()) s->LevelStart = s->LevelStart - 1;
    // Example: start 0 steps to -1 and is set back to 0; there is no upper check on the way down.
    if (s->LevelStart < 0) s->LevelStart = 0;
    UpdateLevel();
}

void WindowMain::CO_AR_LevelEnd_Up() {
    auto s = CatalogerSettingsMgr();
    if (s->LevelEnd < std::numeric_limits<int32_t>::max()) s->LevelEnd = s->LevelEnd + 1;
    // Example: end 255 steps to 256 and is set back to 255, the same limit the end field colours
    // red.
    if (s->LevelEnd > 255) s->LevelEnd = 255;
    UpdateLevel();
}

void WindowMain::CO_AR_LevelEnd_Down() {
    auto s = CatalogerSettingsMgr();
    if (s->LevelEnd > std::numeric_limits<int32_t>::min()) s->LevelEnd = s->LevelEnd - 1;
    // Example: end 3 with start 3 steps to 2 and is set back to 3; end never drops below start.
    if (s->LevelEnd < s->LevelStart) s->LevelEnd = s->LevelStart;
    UpdateLevel();
}

void WindowMain::CO_DP_LevelStart_TextChange() {
    auto field = CO_DP_LevelStart();
    // Compares the typed text with the stored end value, not with the text in the end field.
    const bool outOfRange = fw::Val(field->Text()) > static_cast<double>(CatalogerSettingsMgr()->LevelEnd);
    field->setTextColor(outOfRange ? kRed : kBlack);
}

// Blocked keys are consumed; for an allowed key the stored start is read from the field's current
// text.
bool WindowMain::CO_DP_LevelStart_KeyDown(const std::string& key) {
    if (CheckLegalCharacters(key)) return true;
    CatalogerSettingsMgr()->LevelStart = fw::ValInt32(CO_DP_LevelStart()->Text());
    return false;
}

bool WindowMain::CO_DP_LevelEnd_KeyDown(const std::string& key) {
    if (CheckLegalCharacters(key)) return true;
    // Same rule as the start field, for the stored end value.
    CatalogerSettingsMgr()->LevelEnd = fw::ValInt32(CO_DP_LevelEnd()->Text());
    return false;
}

void WindowMain::CO_DP_LevelEnd_TextChange() {
    auto field = CO_DP_LevelEnd();
    // Red marks only values above 255; there is no lower bound check here.
    field->setTextColor(fw::Val(field->Text()) > 255.0 ? kRed : kBlack);
}

// ---- Toolbar -----------------------------------------------------------------------------------------------

void WindowMain::Toolbar11_Open() {
    // Builds the items in display order: two location buttons, a separator, three run buttons, a
    // separator, Save Status, a flexible space and Help.
    auto bar = Toolbar11();
    // Creates each push button into its member slot so later code can reach it by field as well as
    // by name.
    auto pushButton = [&bar](fw::Ref<fw::ToolButton>& slot, const char* name, const char* caption, bool enabled,
                             const fw::Ref<fw::Picture>& icon) {
        slot = fw::New<fw::ToolButton>();
        slot->setCaption(caption);
        slot->setEnabled(enabled);
        slot->setIcon(icon);
        slot->setName(name);
        slot->setStyle(fw::ToolButton::StylePushButton);
        bar->Append(slot);
    };
    // Each call replaces ToolSep, so after both calls it holds the second separator.
    auto separator = [this, &bar] {
        ToolSep = fw::New<fw::ToolButton>();
        ToolSep->setEnabled(true);
        ToolSep->setStyle(fw::ToolButton::StyleSeparator);
        bar->Append(ToolSep);
    };

    pushButton(ToolStartLoc, "ToolStartLoc", "Start Location", true, Icon_FolderStartMac_32x32());
    pushButton(ToolSaveLoc, "ToolSaveLoc", "Save Location", true, Icon_FolderSaveMac_32x32());
    separator();
    pushButton(ToolStartCat, "ToolStartCat", "Start", true, Icon_StartCatalogerMac_32x32());
    // Stop begins disabled because no run is going on when the toolbar opens.
    pushButton(ToolStopCat, "ToolStopCat", "Stop", false, Icon_StopCatalogerMac_32x32());
    pushButton(ToolReset, "ToolReset", "Reset", true, Icon_ResetCatalogerMac_32x32());
    separator();
    pushButton(ToolSaveStatus, "ToolSaveStatus", "Save Status", true, Icon_SaveStatusMac_32x32());

    // The flexible space sits between Save Status and Help.
    auto space = fw::New<fw::ToolButton>();
    space->setEnabled(true);
    space->setStyle(fw::ToolButton::StyleFlexibleSpace);
    bar->Append(space);

    // The Help icon gets its transparency from a mask picture drawn into its mask. A missing icon file
    // leaves the item without an icon rather than failing the whole window.
    ToolHelp = fw::New<fw::ToolButton>();
    ToolHelp->setCaption("Help");
    ToolHelp->setEnabled(true);
    fw::Ref<fw::Picture> helpIcon = Icon_HelpMac_32x32();
    ToolHelp->setIcon(helpIcon);
    if (helpIcon) {
        fw::Ref<fw::Picture> maskPicture = Icon_HelpMac_32x32_MASK();
        // The icon pictures are shared by every window's toolbar, so each opening window draws the
        // mask into the same Help picture again.
        if (maskPicture) helpIcon->Mask(true)->Graphics()->DrawPicture(maskPicture, 0, 0);
    }
    ToolHelp->setName("ToolHelp");
    ToolHelp->setStyle(fw::ToolButton::StylePushButton);
    bar->Append(ToolHelp);
}

void WindowMain::Toolbar11_Action(fw::Ref<fw::ToolButton> item) {
    // Items are told apart by name; a null item or an unknown name does nothing.
    if (!item) return;
    const std::string name = item->Name();
    if (name == "ToolStartLoc") {
        SelectStartLocation();
        CopyInterfaceToSettings();
    } else if (name == "ToolSaveLoc") {
        SelectSaveLocation();
        CopyInterfaceToSettings();
    } else if (name == "ToolStartCat") {
        RunCataloger();
    } else if (name == "ToolStopCat") {
        CatalogerSettingsMgr()->CancelCataloger = true;
    } else if (name == "ToolReset") {
        // The toolbar's Reset reverts to the saved settings file, whereas the Reset menu command
        // calls ResetEverything.
        CatalogerSettingsFileMgr()->Revert();
    } else if (name == "ToolSaveStatus") {
        SaveStatusLog();
    } else if (name == "ToolHelp") {
        TheApp().ShowHelp();
    }
}

bool WindowMain::Toolbar11_KeyDown(const std::string& key) {
    // Sets the cancel flag whether or not a run is going on, and returns true for every key, so
    // the toolbar consumes all keys.
    if (fw::UserCancelled() || key == kEscape) CatalogerSettingsMgr()->CancelCataloger = true;
    return true;
}
