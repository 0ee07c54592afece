#pragma once
// WindowMain: the document window of one cataloger. It owns that cataloger's settings object
// (CatalogerSettingsMgrObj) and settings-file manager (CatalogerSettingsFileMgrObj), shows the settings as
// seventy named controls on the four pages of a tab panel with a toolbar, a status line and a progress
// wheel, and starts and cancels runs. The application object (App) makes one per cataloger; the settings
// object, the cataloging run and the catalog text window reach its controls by their names.
//
// Member order follows the class outline the rest of the program is written against: public (with some
// operations protected), the computed properties, construction, the control event handlers, the menu-item
// accessors, the window events, the menu handlers, the other operations and the control accessors;
// private, the stored fields and the building helpers.

#include <cstdint>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"
#include "platform/gui/Window.h"

namespace fw {
class CheckBox;
class GroupBox;
class MenuItem;
class PopupMenu;
class ProgressWheel;
class PushButton;
class RadioButton;
class Separator;
class StaticText;
class TabPanel;
class TextArea;
class TextField;
class ToolButton;
class UpDownArrows;
} // namespace fw

class CatalogerSettingsMgrObj;
class CatalogerSettingsFileMgrObj;
class Toolbar1;

class WindowMain : public fw::Window {
public:
    WindowMain();
    ~WindowMain() override;

    // ---- Computed properties -------------------------------------------------------------------------
    // The window's settings object, made on the first read with this window as its parent and kept for
    // the window's life; never nil.
    fw::Ref<CatalogerSettingsMgrObj> CatalogerSettingsMgr();
    void setCatalogerSettingsMgr(fw::Ref<CatalogerSettingsMgrObj> value); // defined; nothing calls it
    // The window's settings-file manager, made on the first read and kept; never nil.
    fw::Ref<CatalogerSettingsFileMgrObj> CatalogerSettingsFileMgr();
    void setCatalogerSettingsFileMgr(fw::Ref<CatalogerSettingsFileMgrObj> value);
    // Shared counter of cataloger windows: every read counts one more window and returns the new count.
    // Writing it has no effect.
    static int32_t TotalWindowCount();
    static void setTotalWindowCount(int32_t value); // defined; nothing calls it
    // The settings changed since the last save or load; setting it also sets or clears the modified mark.
    bool WindowNeedsSaving() const;
    void setWindowNeedsSaving(bool value);
    // The status log holds a run's log whose file could not be written, and nowhere else: while the window
    // is open, no run's end quits the application. A run sets it; the window's next run, or the user saving the
    // status log (Save Status Log), clears it.
    bool StatusLogNotWritten() const;
    void setStatusLogNotWritten(bool value);

    std::string ClassName() const override { return "WindowMain"; }

    // ---- Construction (run by fw::Window::Make, in this order) ----------------------------------------
    fw::WindowDesign Design() const override; // 640 by 500, fixed size, titled "Quarlin" until opened
    void Layout() override;
    void CreateControls() override;
    virtual void _CreateControls0();
    virtual void _CreateControls1();
    virtual void _CreateControls2();

    // ---- Control event handlers (bound while the controls are made) -----------------------------------
    virtual void FO_StartLocationGroup_Open();
    virtual void FO_StartLocationGroup_DropObject(fw::FolderItemRef item);
    virtual void FO_StartLocationSelect_Action();
    virtual void FO_SaveLocationGroup_DropObject(fw::FolderItemRef item);
    virtual void FO_SaveLocationGroup_Open();
    virtual void FO_SaveLocationSelect_Action();
    virtual void CO_01_FilesAndFolders_Action();
    virtual bool CO_01_FilesAndFolders_KeyDown(const std::string& key);
    virtual void CO_01_FilesOnly_Action();
    virtual bool CO_01_FilesOnly_KeyDown(const std::string& key);
    virtual void CO_01_FoldersOnly_Action();
    virtual bool CO_01_FoldersOnly_KeyDown(const std::string& key);
    virtual void CO_01_InvisibleFiles_Action();
    virtual bool CO_01_InvisibleFiles_KeyDown(const std::string& key);
    virtual void CO_01_PackageScan_Action();
    virtual bool CO_01_PackageScan_KeyDown(const std::string& key);
    virtual void CO_01_ResolveAliases_Action();
    virtual bool CO_01_ResolveAliases_KeyDown(const std::string& key);
    virtual void FO_01_Hierarchical_Action();
    virtual bool FO_01_Hierarchical_KeyDown(const std::string& key);
    virtual void FO_01_DateFormat_Open();
    virtual void FO_01_DateFormat_Change();
    virtual void FO_01_CustomDelimiter_CB_Action();
    virtual bool FO_01_CustomDelimiter_CB_KeyDown(const std::string& key);
    virtual bool FO_01_CustomDelimiter_EF_KeyDown(const std::string& key);
    virtual void FO_01_LineNumbers_Action();
    virtual bool FO_01_LineNumbers_KeyDown(const std::string& key);
    virtual void FO_01_SaveMetadata_Open();
    virtual void FO_01_SaveMetadata_Change();
    virtual void FO_01_Beep_Action();
    virtual bool FO_01_Beep_KeyDown(const std::string& key);
    virtual void FO_01_ViewCatalog_Action();
    virtual bool FO_01_ViewCatalog_KeyDown(const std::string& key);
    virtual void FO_01_SaveStatusLogInline_Action();
    virtual void FO_01_SaveStatusLog_Action();
    virtual void CO_DP_OwnerCheck_Action();
    virtual bool CO_DP_OwnerCheck_KeyDown(const std::string& key);
    virtual void CO_DP_PathCheck_Action();
    virtual bool CO_DP_PathCheck_KeyDown(const std::string& key);
    virtual void CO_DP_PermissionsCheck_Action();
    virtual bool CO_DP_PermissionsCheck_KeyDown(const std::string& key);
    virtual void CO_DP_ProductVersionCheck_Action();
    virtual bool CO_DP_ProductVersionCheck_KeyDown(const std::string& key);
    virtual void CO_DP_SizeCheck_Action();
    virtual bool CO_DP_SizeCheck_KeyDown(const std::string& key);
    virtual void CO_DP_StationeryCheck_Action();
    virtual bool CO_DP_StationeryCheck_KeyDown(const std::string& key);
    virtual void CO_DP_TypeCheck_Action();
    virtual bool CO_DP_TypeCheck_KeyDown(const std::string& key);
    virtual void CO_DP_TypeCodeCheck_Action();
    virtual bool CO_DP_TypeCodeCheck_KeyDown(const std::string& key);
    virtual void CO_DP_VisibleCheck_Action();
    virtual bool CO_DP_VisibleCheck_KeyDown(const std::string& key);
    virtual void CO_PropertiesAllButton_Action();
    virtual void CO_PropertiesDefaultButton_Action();
    virtual void CO_PropertiesNoneButton_Action();
    virtual void CO_DP_CreationDateCheck_Action();
    virtual bool CO_DP_CreationDateCheck_KeyDown(const std::string& key);
    virtual void CO_DP_ModificationDateCheck_Action();
    virtual bool CO_DP_ModificationDateCheck_KeyDown(const std::string& key);
    virtual void CO_DP_LockedCheck_Action();
    virtual bool CO_DP_LockedCheck_KeyDown(const std::string& key);
    virtual void CO_DP_DisplayedNameCheck_Action();
    virtual bool CO_DP_DisplayedNameCheck_KeyDown(const std::string& key);
    virtual void CO_DP_GroupCheck_Action();
    virtual bool CO_DP_GroupCheck_KeyDown(const std::string& key);
    virtual void CO_DP_CommentCheck_Action();
    virtual bool CO_DP_CommentCheck_KeyDown(const std::string& key);
    virtual void CO_DP_LabelCheck_Action();
    virtual bool CO_DP_LabelCheck_KeyDown(const std::string& key);
    virtual void CO_DP_FileVersionCheck_Action();
    virtual bool CO_DP_FileVersionCheck_KeyDown(const std::string& key);
    virtual void CO_DP_NameCheck_Action();
    virtual bool CO_DP_NameCheck_KeyDown(const std::string& key);
    virtual void CO_DP_CreatorCodeCheck_Action();
    virtual bool CO_DP_CreatorCodeCheck_KeyDown(const std::string& key);
    virtual void CO_DP_KindCheck_Action();
    virtual bool CO_DP_KindCheck_KeyDown(const std::string& key);
    virtual void CO_01_LevelsAll_Action();
    virtual bool CO_01_LevelsAll_KeyDown(const std::string& key);
    virtual void CO_01_LevelsBetween_Action();
    virtual bool CO_01_LevelsBetween_KeyDown(const std::string& key);
    virtual void CO_AR_LevelStart_Up();
    virtual void CO_AR_LevelStart_Down();
    virtual void CO_AR_LevelEnd_Up();
    virtual void CO_AR_LevelEnd_Down();
    virtual void CO_DP_LevelStart_TextChange();
    virtual bool CO_DP_LevelStart_KeyDown(const std::string& key);
    virtual bool CO_DP_LevelEnd_KeyDown(const std::string& key);
    virtual void CO_DP_LevelEnd_TextChange();
    virtual void FO_SaveCatalogInStartFolder_Action();
    virtual bool FO_SaveCatalogInStartFolder_KeyDown(const std::string& key);
    virtual void Toolbar11_Action(fw::Ref<fw::ToolButton> item);
    virtual void Toolbar11_Open();
    virtual bool Toolbar11_KeyDown(const std::string& key);

    // ---- Menu-item accessors: the item of that name anywhere in the shared menu bar (nil if absent) ----
    virtual fw::Ref<fw::MenuItem> MacMenuBarMenu() const;
    virtual fw::Ref<fw::MenuItem> MacMenuBarQuit() const;
    virtual fw::Ref<fw::MenuItem> HelpPreferences() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator4() const;
    virtual fw::Ref<fw::MenuItem> HelpAboutThisApp() const;
    virtual fw::Ref<fw::MenuItem> HelpMenu() const;
    virtual fw::Ref<fw::MenuItem> HelpHelp() const;
    virtual fw::Ref<fw::MenuItem> WindowMenu() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator3() const;
    virtual fw::Ref<fw::MenuItem> WindowBringAllToFront() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator2() const;
    virtual fw::Ref<fw::MenuItem> WindowMinimize() const;
    virtual fw::Ref<fw::MenuItem> CatalogMenu() const;
    virtual fw::Ref<fw::MenuItem> CatalogResetSettings() const;
    virtual fw::Ref<fw::MenuItem> UntitledItem() const;
    virtual fw::Ref<fw::MenuItem> CatalogCancel() const;
    virtual fw::Ref<fw::MenuItem> CatalogCatalogFolder() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator0() const;
    virtual fw::Ref<fw::MenuItem> CatalogSelectSaveFolder() const;
    virtual fw::Ref<fw::MenuItem> CatalogSelectStartFolder() const;
    virtual fw::Ref<fw::MenuItem> EditMenu() const;
    virtual fw::Ref<fw::MenuItem> EditSelectAll() const;
    virtual fw::Ref<fw::MenuItem> UntitledMenu0() const;
    virtual fw::Ref<fw::MenuItem> EditClear() const;
    virtual fw::Ref<fw::MenuItem> EditPaste() const;
    virtual fw::Ref<fw::MenuItem> EditCopy() const;
    virtual fw::Ref<fw::MenuItem> EditCut() const;
    virtual fw::Ref<fw::MenuItem> UntitledMenu1() const;
    virtual fw::Ref<fw::MenuItem> EditUndo() const;
    virtual fw::Ref<fw::MenuItem> FileMenu() const;
    virtual fw::Ref<fw::MenuItem> FileSaveStatusLog() const;
    virtual fw::Ref<fw::MenuItem> FileSaveCatalog() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator1() const;
    virtual fw::Ref<fw::MenuItem> FileRevertToSavedCatalogerSettings() const;
    virtual fw::Ref<fw::MenuItem> FileSaveCatalogerSettingsAs() const;
    virtual fw::Ref<fw::MenuItem> FileSaveCatalogerSettings() const;
    virtual fw::Ref<fw::MenuItem> WindowClose() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator() const;
    virtual fw::Ref<fw::MenuItem> FileOpenRecent() const;
    virtual fw::Ref<fw::MenuItem> OpenRecentClearMenu() const;
    virtual fw::Ref<fw::MenuItem> UntitledSeparator5() const;
    virtual fw::Ref<fw::MenuItem> FileOpenCataloger() const;
    virtual fw::Ref<fw::MenuItem> FileNewCataloger() const;

    // ---- Window events ----------------------------------------------------------------------------------
    void AddMenuHandlers() override;                     // binds the window's menu item names to its handlers
    void Event_Open() override;                          // starting texts, numbered title, clean modified state
    bool Event_CancelClose(bool appQuitting) override;   // True keeps the window open
    void Event_EnableMenuItems() override;               // Run, Cancel, Save Status Log, Revert
    bool Event_KeyDown(const std::string& key) override; // Escape cancels a running cataloger

    // ---- Menu handlers (True: the command is handled) ----------------------------------------------------
    virtual bool _CatalogCancel_Action();
    virtual bool _CatalogCatalogFolder_Action();
    virtual bool _CatalogResetSettings_Action();
    virtual bool _FileSaveStatusLog_Action();
    virtual bool _FileSelectFolder_Action(); // chooses the start folder; no menu item carries its name
    virtual bool _CatalogSelectSaveFolder_Action();
    virtual bool _CatalogSelectStartFolder_Action();
    virtual bool _FileSaveCatalogerSettings_Action();
    virtual bool _FileSaveCatalogerSettingsAs_Action();
    virtual bool _FileRevertToSavedCatalogerSettings_Action();

    // ---- Other operations -------------------------------------------------------------------------------
    virtual void CO_PropertiesSelectAll();     // checks all twenty property boxes
    virtual void CO_PropertiesSelectDefault(); // checks the default set, clears the others
    virtual void CO_PropertiesSelectNone();    // clears all twenty property boxes
protected:
    virtual void UpdateLevel();                                // shows the stored level range in the two level fields
    virtual bool CheckLegalCharacters(const std::string& key); // True: the key may not be typed there
    virtual void CheckLevels();                                // does nothing; defined, and nothing calls it
    virtual void FO_SaveCatalogInStartFolder_UpdateInterface();
    virtual void SetDefaultControls(); // starting texts of the level fields and location labels
    virtual void SetWindowModified(fw::Ref<fw::Window> w, bool modified);

public:
    virtual void SelectStartLocation(); // select-folder dialog for the start folder
    virtual void PostCataloger();       // shows the catalog file in a catalog text window
    virtual void RunCataloger();        // starts a cataloging run
    virtual void SaveStatusLog();       // saves the status log to a file the user names
    virtual void SelectSaveLocation();  // save dialog for the catalog's folder and file name
protected:
    virtual bool SwitchValue(fw::Ref<fw::CheckBox> control);    // keypad Enter toggles the box
    virtual bool SwitchValue(fw::Ref<fw::RadioButton> control); // keypad Enter toggles the button

public:
    // ---- Control accessors, in creation order --------------------------------------------------------
    fw::Ref<fw::TabPanel> TabPanel1() const;
    fw::Ref<fw::GroupBox> FO_StartLocationGroup() const;
    fw::Ref<fw::PushButton> FO_StartLocationSelect() const;
    fw::Ref<fw::StaticText> FO_StartLocationText() const;
    fw::Ref<fw::GroupBox> FO_SaveLocationGroup() const;
    fw::Ref<fw::PushButton> FO_SaveLocationSelect() const;
    fw::Ref<fw::StaticText> FO_SaveLocationText() const;
    fw::Ref<fw::TextArea> SL_StatusLogField() const;
    fw::Ref<fw::GroupBox> CO_FiltersGroup() const;
    fw::Ref<fw::RadioButton> CO_01_FilesAndFolders() const;
    fw::Ref<fw::RadioButton> CO_01_FilesOnly() const;
    fw::Ref<fw::RadioButton> CO_01_FoldersOnly() const;
    fw::Ref<fw::CheckBox> CO_01_InvisibleFiles() const;
    fw::Ref<fw::CheckBox> CO_01_PackageScan() const;
    fw::Ref<fw::CheckBox> CO_01_ResolveAliases() const;
    fw::Ref<fw::GroupBox> FO_FormatGroup() const;
    fw::Ref<fw::CheckBox> FO_01_Hierarchical() const;
    fw::Ref<fw::StaticText> FO_01_DateFormat_ST() const;
    fw::Ref<fw::PopupMenu> FO_01_DateFormat() const;
    fw::Ref<fw::CheckBox> FO_01_CustomDelimiter_CB() const;
    fw::Ref<fw::TextField> FO_01_CustomDelimiter_EF() const;
    fw::Ref<fw::CheckBox> FO_01_LineNumbers() const;
    fw::Ref<fw::StaticText> FO_01_SaveMetadata_ST() const;
    fw::Ref<fw::PopupMenu> FO_01_SaveMetadata() const;
    fw::Ref<fw::GroupBox> FO_FinishingGroup() const;
    fw::Ref<fw::CheckBox> FO_01_Beep() const;
    fw::Ref<fw::CheckBox> FO_01_ViewCatalog() const;
    fw::Ref<fw::CheckBox> FO_01_SaveStatusLogInline() const;
    fw::Ref<fw::CheckBox> FO_01_SaveStatusLog() const;
    fw::Ref<fw::GroupBox> CO_PropertiesGroup() const;
    fw::Ref<fw::CheckBox> CO_DP_OwnerCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_PathCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_PermissionsCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_ProductVersionCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_SizeCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_StationeryCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_TypeCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_TypeCodeCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_VisibleCheck() const;
    fw::Ref<fw::PushButton> CO_PropertiesAllButton() const;
    fw::Ref<fw::PushButton> CO_PropertiesDefaultButton() const;
    fw::Ref<fw::PushButton> CO_PropertiesNoneButton() const;
    fw::Ref<fw::CheckBox> CO_DP_CreationDateCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_ModificationDateCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_LockedCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_DisplayedNameCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_GroupCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_CommentCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_LabelCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_FileVersionCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_NameCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_CreatorCodeCheck() const;
    fw::Ref<fw::CheckBox> CO_DP_KindCheck() const;
    fw::Ref<fw::StaticText> CO_DP_NilValueLabel() const;
    fw::Ref<fw::TextField> CO_DP_NilValue() const;
    fw::Ref<fw::GroupBox> CO_LevelsGroup() const;
    fw::Ref<fw::RadioButton> CO_01_LevelsAll() const;
    fw::Ref<fw::RadioButton> CO_01_LevelsBetween() const;
    fw::Ref<fw::StaticText> CO_ST_LevelStart() const;
    fw::Ref<fw::UpDownArrows> CO_AR_LevelStart() const;
    fw::Ref<fw::StaticText> CO_ST_LevelEnd() const;
    fw::Ref<fw::UpDownArrows> CO_AR_LevelEnd() const;
    fw::Ref<fw::TextField> CO_DP_LevelStart() const;
    fw::Ref<fw::TextField> CO_DP_LevelEnd() const;
    fw::Ref<fw::StaticText> CO_DP_StopMax_ST() const;
    fw::Ref<fw::CheckBox> FO_SaveCatalogInStartFolder() const;
    fw::Ref<fw::StaticText> StatusBarText() const;
    fw::Ref<fw::ProgressWheel> ProgressWheel1() const;
    fw::Ref<Toolbar1> Toolbar11() const;
    fw::Ref<fw::Separator> Separator1() const;

private:
    // ---- Stored fields ------------------------------------------------------------------------------------
    // The toolbar's items, made by Toolbar11_Open; ToolSep ends up holding the second separator.
    fw::Ref<fw::ToolButton> ToolStopCat;
    fw::Ref<fw::ToolButton> ToolStartLoc;
    fw::Ref<fw::ToolButton> ToolSaveLoc;
    fw::Ref<fw::ToolButton> ToolStartCat;
    fw::Ref<fw::ToolButton> ToolSep;
    fw::Ref<fw::ToolButton> ToolReset;
    fw::Ref<fw::ToolButton> ToolSaveStatus;
    fw::Ref<fw::ToolButton> ToolHelp;
    fw::Ref<CatalogerSettingsMgrObj> mCatalogersettingsmgr;
    fw::Ref<CatalogerSettingsFileMgrObj> mCatalogersettingsfilemgr;
    static inline int32_t mTotalwindowcount = 0; // cataloger windows opened since the program started
    bool mWindowNeedsSaving = false;
    bool mStatusLogNotWritten = false;

    // Makes the controls of the creation order from `from` up to (not including) `to`, each given its
    // designed properties and then its event bindings.
    void CreateControlRange(int from, int to);
    // The menu item of that name anywhere in the shared menu bar; nil when there is none.
    fw::Ref<fw::MenuItem> MenuItemNamed(const std::string& name) const;
    // The plain Action handler of the option controls: copy the interface into the settings object.
    void CopyInterfaceToSettings();
};
