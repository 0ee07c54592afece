/*
 * Copies one cataloger window's controls into the settings object's fields and back, handles
 * folders and files dropped on the window, builds catalog and status-log file names, and writes
 * status text. The controls and fields are paired by name, partly through the BoxRow tables, and
 * both copy directions visit them in the same order. SetCatalogerSettingsFromInterface does
 * nothing while App.Opening is held, so a change made during loading neither copies settings nor
 * marks the window as needing saving. A dropped settings file goes to the window's
 * CatalogerSettingsFileMgrObj, which applies it through SetInterfaceFromCatalogerSettings.
 */
#include "settings/CatalogerSettingsMgrObj.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/App.h"
#include "platform/core/Date.h"
#include "platform/core/EndOfLine.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/Val.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/LanguageMgr.h"
#include "window/WindowMain.h"

namespace {

using Mgr = CatalogerSettingsMgrObj;

// A check box and the Boolean setting it stands for; both copies visit them in this order.
struct BoxRow {
    // Name under which the window's Control<CheckBox> lookup finds the box.
    const char* control;
    // Pointer to member, so one loop can read or write any of the Boolean fields through
    // this->*property.
    bool Mgr::*property;
};

// The filter boxes and the twenty property boxes (a property is its box's name without "Check").
const BoxRow kFilterAndPropertyBoxes[] = {
    {"CO_01_InvisibleFiles", &Mgr::CO_01_Invisible},
    {"CO_01_PackageScan", &Mgr::CO_01_PackageScan},
    {"CO_01_ResolveAliases", &Mgr::CO_01_ResolveAliases},
    {"CO_DP_CommentCheck", &Mgr::CO_DP_Comment},
    {"CO_DP_CreationDateCheck", &Mgr::CO_DP_CreationDate},
    {"CO_DP_CreatorCodeCheck", &Mgr::CO_DP_CreatorCode},
    {"CO_DP_DisplayedNameCheck", &Mgr::CO_DP_DisplayedName},
    {"CO_DP_FileVersionCheck", &Mgr::CO_DP_FileVersion},
    {"CO_DP_GroupCheck", &Mgr::CO_DP_Group},
    {"CO_DP_KindCheck", &Mgr::CO_DP_Kind},
    {"CO_DP_LabelCheck", &Mgr::CO_DP_Label},
    {"CO_DP_LockedCheck", &Mgr::CO_DP_Locked},
    {"CO_DP_ModificationDateCheck", &Mgr::CO_DP_ModificationDate},
    {"CO_DP_NameCheck", &Mgr::CO_DP_Name},
    {"CO_DP_OwnerCheck", &Mgr::CO_DP_Owner},
    {"CO_DP_PathCheck", &Mgr::CO_DP_Path},
    {"CO_DP_PermissionsCheck", &Mgr::CO_DP_Permissions},
    {"CO_DP_ProductVersionCheck", &Mgr::CO_DP_ProductVersion},
    {"CO_DP_SizeCheck", &Mgr::CO_DP_Size},
    {"CO_DP_StationeryCheck", &Mgr::CO_DP_Stationery},
    {"CO_DP_TypeCheck", &Mgr::CO_DP_Type},
    {"CO_DP_TypeCodeCheck", &Mgr::CO_DP_TypeCode},
    {"CO_DP_VisibleCheck", &Mgr::CO_DP_Visible},
};

// The format boxes that come after the level range.
const BoxRow kFormatBoxes[] = {
    {"FO_01_LineNumbers", &Mgr::FO_01_LineNumbers},
    {"FO_01_Hierarchical", &Mgr::FO_01_Hierarchical},
};

// The finishing boxes, visited last.
const BoxRow kFinishingBoxes[] = {
    {"FO_SaveCatalogInStartFolder", &Mgr::FO_SaveCatalogInStartFolder},
    {"FO_01_ViewCatalog", &Mgr::FO_01_ViewCatalog},
    {"FO_01_Beep", &Mgr::FO_01_Beep},
};

// Default delimiter. A delimiter equal to it is shown as the custom-delimiter box switched off.
const char kTab[] = "\t";

// False when there is no current App, so copying from the controls is not blocked then.
bool AppOpening() {
    const App* app = App::Current();
    return app != nullptr && app->Opening;
}

// Selects a pop-up row from a stored index. An index the menu has no row for (a hand-edited or newer
// settings file) leaves the menu as it is instead of failing half-way through applying the settings;
// the setting keeps its value until the next copy from the controls.
void ShowRow(const fw::Ref<fw::PopupMenu>& menu, int32_t index) {
    // Accepts -1 and 0 to ListCount()-1. With three rows, index 2 is selected and index 3 is
    // ignored.
    if (index >= -1 && index < menu->ListCount()) menu->setListIndex(index);
}

} // namespace

// Binds the window and sets the delimiter to a tab; every other field keeps its in-class value.
CatalogerSettingsMgrObj::CatalogerSettingsMgrObj(const fw::Ref<WindowMain>& window) {
    CatalogerSettingsMgrObj::Constructor(window);
}

CatalogerSettingsMgrObj::~CatalogerSettingsMgrObj() = default;

// Locks the weak reference on each call; once the window has gone, the Ref is built from an empty
// pointer.
fw::Ref<WindowMain> CatalogerSettingsMgrObj::ParentWindow() const {
    return fw::Ref<WindowMain>(mParentWindow.lock());
}

void CatalogerSettingsMgrObj::setParentWindow(const fw::Ref<WindowMain>& window) {
    // Keeps only a weak reference, so the settings object never keeps its window alive.
    mParentWindow = window.shared();
}

void CatalogerSettingsMgrObj::Constructor(const fw::Ref<WindowMain>& window) {
    setParentWindow(window);
    FO_01_Delimiter = kTab;
}

// Pulls every setting from the window's controls into the fields, overwriting what was there. It
// marks the window as needing saving before it reads anything.
void CatalogerSettingsMgrObj::SetCatalogerSettingsFromInterface() {
    if (AppOpening()) return;
    const fw::Ref<WindowMain> w = ParentWindow();
    w->setWindowNeedsSaving(true);

    // Item filter: with no button on, "Files and Folders" is switched on; the last button found on wins.
    const auto all = w->Control<fw::RadioButton>("CO_01_FilesAndFolders");
    const auto filesOnly = w->Control<fw::RadioButton>("CO_01_FilesOnly");
    const auto foldersOnly = w->Control<fw::RadioButton>("CO_01_FoldersOnly");
    // This step also changes the control, so the window shows the repaired choice.
    if (!all->Value() && !filesOnly->Value() && !foldersOnly->Value()) all->setValue(true);
    // The checks run in order, so a later button overwrites an earlier one. If "Files and Folders"
    // and "Folders Only" are both on, kFoldersOnly is stored.
    if (all->Value()) CO_01_FilesAndFolders = kFilesAndFolders;
    if (filesOnly->Value()) CO_01_FilesAndFolders = kFilesOnly;
    if (foldersOnly->Value()) CO_01_FilesAndFolders = kFoldersOnly;

    for (const BoxRow& row : kFilterAndPropertyBoxes)
        this->*row.property = w->Control<fw::CheckBox>(row.control)->Value();
    CO_DP_NilValue = w->Control<fw::TextField>("CO_DP_NilValue")->Text();
    CO_01_LevelsAll = w->Control<fw::RadioButton>("CO_01_LevelsAll")->Value();
    CO_01_LevelsBetween = w->Control<fw::RadioButton>("CO_01_LevelsBetween")->Value();
    // Both ends of the level range are stored whichever level radio button is on.
    LevelStart = fw::ValInt32(w->Control<fw::TextField>("CO_DP_LevelStart")->Text());
    LevelEnd = fw::ValInt32(w->Control<fw::TextField>("CO_DP_LevelEnd")->Text());
    for (const BoxRow& row : kFormatBoxes)
        this->*row.property = w->Control<fw::CheckBox>(row.control)->Value();
    FO_01_SaveMetadata = w->Control<fw::PopupMenu>("FO_01_SaveMetadata")->ListIndex();
    FO_01_DateFormat = w->Control<fw::PopupMenu>("FO_01_DateFormat")->ListIndex();

    // The custom text is used only while its box is checked. With the box off and "," in the
    // field, a tab is stored.
    if (w->Control<fw::CheckBox>("FO_01_CustomDelimiter_CB")->Value())
        FO_01_Delimiter = w->Control<fw::TextField>("FO_01_CustomDelimiter_EF")->Text();
    else
        FO_01_Delimiter = kTab;

    // Status log pair; the inline box alone (which its handler prevents) leaves the setting as it was.
    const bool saveLog = w->Control<fw::CheckBox>("FO_01_SaveStatusLog")->Value();
    const bool inlineLog = w->Control<fw::CheckBox>("FO_01_SaveStatusLogInline")->Value();
    // Maps the box pair to a state: neither box gives not saved, the log box alone gives file, and
    // both boxes give in catalog.
    if (!saveLog && !inlineLog) FO_01_SaveStatusLog = kStatusLogNotSaved;
    else if (saveLog && !inlineLog) FO_01_SaveStatusLog = kStatusLogFile;
    else if (saveLog && inlineLog) FO_01_SaveStatusLog = kStatusLogInCatalog;

    for (const BoxRow& row : kFinishingBoxes)
        this->*row.property = w->Control<fw::CheckBox>(row.control)->Value();
}

// Adds the line to the status log and also shows it as the current status-bar text.
void CatalogerSettingsMgrObj::UpdateStatusField(const std::string& text) {
    const fw::Ref<WindowMain> w = ParentWindow();
    // Appending keeps each status line constant in cost however long the log has grown.
    w->Control<fw::TextArea>("SL_StatusLogField")->AppendText(text + fw::EndOfLine);
    w->Control<fw::StaticText>("StatusBarText")->setText(text);
}

// Changes the status bar only; the log is left untouched.
void CatalogerSettingsMgrObj::UpdateStatusText(const std::string& text) {
    ParentWindow()->Control<fw::StaticText>("StatusBarText")->setText(text);
}

// Clears both locations and the status log, and puts the location labels, the nil-value text and
// the properties back to their defaults.
void CatalogerSettingsMgrObj::ResetEverything() {
    const fw::Ref<WindowMain> w = ParentWindow();
    FO_StartLocation = nullptr;
    FO_SaveLocation = nullptr;
    w->Control<fw::StaticText>("StatusBarText")->setText("Idle.");
    const auto startText = w->Control<fw::StaticText>("FO_StartLocationText");
    startText->setText("No location selected.");
    startText->setEnabled(false);
    const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");
    saveText->setText("No location selected.");
    saveText->setEnabled(false);
    w->Control<fw::CheckBox>("FO_SaveCatalogInStartFolder")->setValue(false);
    w->Control<fw::TextArea>("SL_StatusLogField")->setText("");
    w->Control<fw::TextField>("CO_DP_NilValue")->setText("-");
    w->CO_PropertiesSelectDefault();
    // Must run last, so the fields take the reset control values. It also marks the window as
    // needing saving, unless App.Opening is held.
    SetCatalogerSettingsFromInterface();
}

// Reverse of SetCatalogerSettingsFromInterface: pushes the fields onto the controls, using the
// same tables in the same order.
void CatalogerSettingsMgrObj::SetInterfaceFromCatalogerSettings() {
    const fw::Ref<WindowMain> w = ParentWindow();

    const auto startText = w->Control<fw::StaticText>("FO_StartLocationText");
    if (FO_StartLocation) {
        startText->setText(FO_StartLocation->AbsolutePath());
        startText->setEnabled(true);
    } else {
        startText->setText(LanguageMgr::kLang_NoLocationSelected());
        startText->setEnabled(false);
    }
    if (FO_SaveLocation) {
        // Shows the save folder's path with the catalog name appended.
        SetInterfaceFromCatalogerSettingsSaveInformation();
    } else {
        const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");
        saveText->setText(LanguageMgr::kLang_NoLocationSelected());
        saveText->setEnabled(false);
    }

    // Item filter: each button is given its value; unknown values show "Files and Folders".
    w->Control<fw::RadioButton>("CO_01_FilesAndFolders")
        ->setValue(CO_01_FilesAndFolders != kFilesOnly && CO_01_FilesAndFolders != kFoldersOnly);
    w->Control<fw::RadioButton>("CO_01_FilesOnly")->setValue(CO_01_FilesAndFolders == kFilesOnly);
    w->Control<fw::RadioButton>("CO_01_FoldersOnly")->setValue(CO_01_FilesAndFolders == kFoldersOnly);

    for (const BoxRow& row : kFilterAndPropertyBoxes)
        w->Control<fw::CheckBox>(row.control)->setValue(this->*row.property);
    w->Control<fw::TextField>("CO_DP_NilValue")->setText(CO_DP_NilValue);
    w->Control<fw::RadioButton>("CO_01_LevelsAll")->setValue(CO_01_LevelsAll);
    w->Control<fw::RadioButton>("CO_01_LevelsBetween")->setValue(CO_01_LevelsBetween);
    w->Control<fw::TextField>("CO_DP_LevelStart")->setText(std::to_string(LevelStart));
    w->Control<fw::TextField>("CO_DP_LevelEnd")->setText(std::to_string(LevelEnd));
    for (const BoxRow& row : kFormatBoxes)
        w->Control<fw::CheckBox>(row.control)->setValue(this->*row.property);
    ShowRow(w->Control<fw::PopupMenu>("FO_01_SaveMetadata"), FO_01_SaveMetadata);
    ShowRow(w->Control<fw::PopupMenu>("FO_01_DateFormat"), FO_01_DateFormat);

    // With a tab, the custom text field keeps whatever text it already had.
    if (FO_01_Delimiter == kTab) {
        w->Control<fw::CheckBox>("FO_01_CustomDelimiter_CB")->setValue(false);
    } else {
        w->Control<fw::CheckBox>("FO_01_CustomDelimiter_CB")->setValue(true);
        w->Control<fw::TextField>("FO_01_CustomDelimiter_EF")->setText(FO_01_Delimiter);
    }

    const auto saveLog = w->Control<fw::CheckBox>("FO_01_SaveStatusLog");
    const auto inlineLog = w->Control<fw::CheckBox>("FO_01_SaveStatusLogInline");
    // Any other stored value leaves both boxes as they were.
    if (FO_01_SaveStatusLog == kStatusLogNotSaved) {
        saveLog->setValue(false);
        inlineLog->setValue(false);
    } else if (FO_01_SaveStatusLog == kStatusLogFile) {
        saveLog->setValue(true);
        inlineLog->setValue(false);
    } else if (FO_01_SaveStatusLog == kStatusLogInCatalog) {
        saveLog->setValue(true);
        inlineLog->setValue(true);
    }

    for (const BoxRow& row : kFinishingBoxes)
        w->Control<fw::CheckBox>(row.control)->setValue(this->*row.property);
}

// Catalogs a dropped folder at once: the start location is set from it (an alias is resolved), and
// the catalog and status log go to the Desktop.
void CatalogerSettingsMgrObj::DragAndDropFolder(const fw::FolderItemRef& folder) {
    DragAndDropStart = true;
    FO_StartLocation = LocationOf(folder);
    FO_SaveLocation = fw::SpecialFolder::Desktop();
    // Runs after FO_StartLocation is set, because the catalog name is built from the start
    // folder's name.
    FO_SaveLocationName = CreateCatalogFileName();
    FO_StatusLogLocation = fw::SpecialFolder::Desktop();
    ParentWindow()->RunCataloger();
}

void CatalogerSettingsMgrObj::DragAndDropFile(const fw::FolderItemRef& file) {
    DragAndDropStart = true;
    const fw::Ref<WindowMain> w = ParentWindow();
    {
        // App.Opening is held for this block, so any SetCatalogerSettingsFromInterface call made
        // inside it returns at once.
        App::OpeningScope opening;
        // Only a readable settings document binds the window to the file, so that a later Save never
        // overwrites a file that was not one.
        const fw::Ref<fw::XmlDocument> document = CatalogerSettingsFileMgrObj::LoadSettingsDocument(file);
        if (document) {
            const auto fileMgr = w->CatalogerSettingsFileMgr();
            fileMgr->CatalogerSettingsFile = file;
            fileMgr->CatalogerSettingsFileData = document;
            // The file and document are set before ReadFile, because ReadFile applies
            // CatalogerSettingsFileData.
            fileMgr->ReadFile();
            w->setTitle(file->DisplayName());
        }
    }
    // Runs after the scope ends and whether or not the file loaded; a file that is not a settings
    // document leaves the title and settings unchanged.
    w->setWindowNeedsSaving(false);
}

// Sets the start folder from a drop, then refreshes the labels and copies the controls back into
// the settings.
void CatalogerSettingsMgrObj::DragAndDropStartFolder(const fw::FolderItemRef& dropped) {
    const fw::FolderItemRef folder = LocationOf(dropped);
    if (!folder) return; // a link that leads nowhere
    const fw::Ref<WindowMain> w = ParentWindow();
    FO_StartLocation = folder;
    // When the catalog is to be saved in the start folder, the save location follows the start
    // folder.
    if (FO_SaveCatalogInStartFolder) {
        FO_SaveLocation = folder;
        UpdateSaveLocation();
    }
    const auto startText = w->Control<fw::StaticText>("FO_StartLocationText");
    startText->setText(folder->AbsolutePath());
    startText->setEnabled(true);
    // Renames the catalog, because its name comes from the new start folder.
    if (FO_SaveLocation) UpdateSaveLocation();
    SetCatalogerSettingsFromInterface();
}

// Sets the save folder from a drop and renames the catalog for it; the start folder is not
// changed.
void CatalogerSettingsMgrObj::DragAndDropSaveFolder(const fw::FolderItemRef& dropped) {
    const fw::FolderItemRef folder = LocationOf(dropped);
    if (!folder) return; // a link that leads nowhere
    const fw::Ref<WindowMain> w = ParentWindow();
    FO_SaveLocation = folder;
    FO_SaveLocationName = CreateCatalogFileName();
    const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");
    saveText->setEnabled(true);
    saveText->setText(FO_SaveLocation->AbsolutePath() + FO_SaveLocationName);
    SetCatalogerSettingsFromInterface();
}

// No zero padding: month 3 and day 7 end in "_3_7", not "_03_07".
std::string CatalogerSettingsMgrObj::DateStamp(const fw::Date& d) {
    return std::to_string(d.Year()) + "_" + std::to_string(d.Month()) + "_" + std::to_string(d.Day());
}

// With a start folder named Docs, gives "Docs_StatusLog_" + stamp + ".txt"; without a start
// folder, gives "StatusLog_" + stamp + ".txt".
std::string CatalogerSettingsMgrObj::StatusLogFileName(const fw::Date& d) const {
    const std::string stamp = DateStamp(d) + ".txt";
    return FO_StartLocation ? FileNameOf(FO_StartLocation) + "_StatusLog_" + stamp : "StatusLog_" + stamp;
}

// Uses today's date. Without a start folder, the window title takes the folder name's place and
// "_Catalog" is left out.
std::string CatalogerSettingsMgrObj::CreateCatalogFileName() {
    const fw::Date today;
    const std::string date = DateStamp(today) + ".txt";
    if (FO_StartLocation) return FileNameOf(FO_StartLocation) + "_Catalog_" + date;
    return ParentWindow()->Title() + "_" + date;
}

std::string CatalogerSettingsMgrObj::FileNameOf(const fw::FolderItemRef& folder) {
    const std::string name = folder->Name();
    // The root folder's name "/" would not make a usable file-name part, so "Root" is used in its
    // place.
    return name == "/" ? std::string("Root") : name;
}

// Nil and non-alias items pass through as they are; an alias gives its resolved target, which the
// callers check for nil.
fw::FolderItemRef CatalogerSettingsMgrObj::LocationOf(const fw::FolderItemRef& item) {
    if (!item || !item->IsAlias()) return item;
    return item->Resolved();
}

// Requires FO_SaveLocation to be set, because its path is read without a check.
void CatalogerSettingsMgrObj::UpdateSaveLocation() {
    FO_SaveLocationName = CreateCatalogFileName();
    const auto saveText = ParentWindow()->Control<fw::StaticText>("FO_SaveLocationText");
    saveText->setEnabled(true);
    saveText->setText(FO_SaveLocation->AbsolutePath() + FO_SaveLocationName);
}

void CatalogerSettingsMgrObj::SetInterfaceFromCatalogerSettingsSaveInformation() {
    // Without a save location, the label is left as it was.
    if (!FO_SaveLocation) return;
    const auto saveText = ParentWindow()->Control<fw::StaticText>("FO_SaveLocationText");
    saveText->setText(FO_SaveLocation->AbsolutePath() + FO_SaveLocationName);
    saveText->setEnabled(true);
}
