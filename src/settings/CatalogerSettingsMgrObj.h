#pragma once
// CatalogerSettingsMgrObj: every setting of one cataloger, plus the little run state that its window and
// a running cataloging thread share (stop request, running flag, the run being started, item count).
//
// Owned by its cataloger window (WindowMain::CatalogerSettingsMgr makes it on first use and keeps it for
// the window's life); a run holds a second reference while it exists; the preferences code makes
// short-lived instances bound to the front-most cataloger window. The object copies settings to and
// from the window's option controls, which it finds by name, makes the default catalog file name, keeps
// the save-location text up to date and reports the run's status lines into the window.
//
// Stored properties are public data members. The back reference to the window is a computed property
// (ParentWindow / setParentWindow) held weakly, so that a window and its settings object never keep
// each other alive; reading it after the window has gone gives a nil reference (NilObjectException on use).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

class WindowMain;
class CatalogerObj;
namespace fw {
class Date;
}

class CatalogerSettingsMgrObj {
public:
    // Values of FO_01_SaveStatusLog, as the settings file stores them.
    static constexpr int32_t kStatusLogNotSaved = 0;
    static constexpr int32_t kStatusLogFile = 1;
    static constexpr int32_t kStatusLogInCatalog = 2;
    // Values of FO_01_DateFormat, as the settings file stores them.
    static constexpr int32_t kDateShort = 0;
    static constexpr int32_t kDateLong = 1;
    static constexpr int32_t kDateSQL = 2;
    // Values of FO_01_SaveMetadata, as the settings file stores them.
    static constexpr int32_t kMetadataFirst = 0;
    static constexpr int32_t kMetadataLast = 1;
    static constexpr int32_t kMetadataNone = 2;
    // Values of CO_01_FilesAndFolders, as the settings file stores them.
    static constexpr int32_t kFilesAndFolders = 0;
    static constexpr int32_t kFilesOnly = 1;
    static constexpr int32_t kFoldersOnly = 2;

    CatalogerSettingsMgrObj() = default;
    // Same as a default-made object followed by Constructor(window).
    explicit CatalogerSettingsMgrObj(const fw::Ref<WindowMain>& window);
    virtual ~CatalogerSettingsMgrObj();

    CatalogerSettingsMgrObj(const CatalogerSettingsMgrObj&) = delete;
    CatalogerSettingsMgrObj& operator=(const CatalogerSettingsMgrObj&) = delete;

    // ---- Properties, in declaration order -------------------------------------------------------

    // 1. The cataloger window the object belongs to (weak back reference; nil once the window is gone).
    fw::Ref<WindowMain> ParentWindow() const;
    void setParentWindow(const fw::Ref<WindowMain>& window);

    int32_t itemCount = 0;                                 // 2. items recorded by the last run
    bool CO_DP_Path = true;                                // 3. property switches: the default set is on
    bool CO_DP_CreationDate = false;                       // 4.
    bool CO_DP_DisplayedName = false;                      // 5.
    bool CO_DP_Group = false;                              // 6.
    bool CO_DP_Size = true;                                // 7.
    bool CO_DP_Locked = false;                             // 8.
    bool CO_DP_CreatorCode = true;                         // 9.
    bool CO_DP_TypeCode = true;                            // 10.
    bool CO_DP_ModificationDate = false;                   // 11.
    bool CO_DP_Name = true;                                // 12.
    bool CO_DP_Owner = false;                              // 13.
    bool CO_DP_Permissions = false;                        // 14.
    bool CO_DP_Type = false;                               // 15.
    bool CO_DP_Visible = false;                            // 16.
    bool CO_DP_Label = false;                              // 17. no effect on a run; not in the settings file
    bool CO_DP_Kind = false;                               // 18. no effect on a run
    bool CO_DP_Comment = false;                            // 19. no effect on a run
    bool CO_DP_Stationery = false;                         // 20. no effect on a run
    bool CO_DP_ProductVersion = false;                     // 21. no effect on a run
    bool CO_DP_Version = false;                            // 22. no control; only the settings file keeps it
    bool CO_01_Invisible = false;                          // 23. also record invisible items
    bool CO_DP_FileVersion = false;                        // 24. no effect on a run
    bool CancelCataloger = false;                          // 25. stop request for the running cataloger
    fw::FolderItemRef FO_SaveLocation;                     // 26. folder that receives the catalog
    fw::FolderItemRef FO_StartLocation;                    // 27. folder to catalog
    fw::FolderItemRef FO_StatusLogLocation;                // 28. status log file last chosen in a save dialog
    int32_t CO_01_FilesAndFolders = 0;                     // 29. 0 files and folders, 1 files only, 2 folders only
    bool CO_01_PackageScan = false;                        // 30. descend into packages
    bool CO_01_ResolveAliases = false;                     // 31. follow aliases
    bool FO_01_ViewCatalog = true;                         // 32. open the catalog in a text window at the end
    int32_t FO_01_SaveStatusLog = 0;                       // 33. 0 not saved, 1 a file, 2 appended to the catalog
    bool FO_01_LineNumbers = false;                        // 34.
    bool FO_01_Beep = false;                               // 35.
    bool CatalogerRunning = false;                         // 36. a run is in progress
    std::string CO_DP_NilValue;                            // 37. text of the hidden no-value field
    std::string FO_SaveLocationName;                       // 38. catalog file name inside FO_SaveLocation
    bool FO_01_Hierarchical = false;                       // 39.
    int32_t LevelStart = 0;                                // 40. first level recorded when CO_01_LevelsBetween
    int32_t LevelEnd = 255;                                // 41. last level recorded when CO_01_LevelsBetween
    bool CO_01_LevelsAll = true;                           // 42.
    bool CO_01_LevelsBetween = false;                      // 43.
    bool QuitWhenCatalogerFinished = false;                // 44. unused: the run reads the global preference
    bool DragAndDropStart = false;                         // 45. opened from a folder or file given to the app
    bool QuitWhenCatalogerFinishedDragAndDropOnly = false; // 46. unused, as 44
    int32_t FO_01_SaveMetadata = 0;                        // 47. 0 at the beginning, 1 at the end, 2 not written
    bool FO_SaveCatalogInStartFolder = false;              // 48.
    fw::FolderItemRef FO_SaveCatalogInStartFolderLocation; // 49. kept only by the settings file
    int32_t FO_01_DateFormat = 0;                          // 50. 0 short, 1 long, 2 SQL
    std::string FO_01_Delimiter;                           // 51. one TAB, set by Constructor
    bool FO_01_CustomDelimiterFlag = false;                // 52. kept only by the settings file
    fw::Ref<CatalogerObj> RunningCataloger;                // 53. the run being started (set only meanwhile)

    // ---- Operations, in slot order ----------------------------------------------------------------

    // ParentWindow = window; FO_01_Delimiter = one TAB. Nothing else changes.
    virtual void Constructor(const fw::Ref<WindowMain>& window);
    // Option controls into properties; does nothing while App's Opening is held, otherwise marks the
    // window as needing saving first.
    virtual void SetCatalogerSettingsFromInterface();
    // Appends text and the platform line ending to the status log and shows text in the status bar.
    virtual void UpdateStatusField(const std::string& text);
    // Shows text in the status bar only.
    virtual void UpdateStatusText(const std::string& text);
    // The Reset Settings command: no folders, "Idle.", empty status log, default property set.
    virtual void ResetEverything();
    // Properties into the option controls (callers hold App's Opening meanwhile).
    virtual void SetInterfaceFromCatalogerSettings();
    // A folder opened with the application: start folder, Desktop as save folder, run at once.
    virtual void DragAndDropFolder(const fw::FolderItemRef& folder);
    // A settings file opened with the application: bound to the window and applied when readable.
    virtual void DragAndDropFile(const fw::FolderItemRef& file);
    // Folders dropped on the window's start and save location groups.
    virtual void DragAndDropStartFolder(const fw::FolderItemRef& folder);
    virtual void DragAndDropSaveFolder(const fw::FolderItemRef& folder);
    // Start folder's name + "_Catalog_" + y_m_d + ".txt"; without one, the window title + "_" + y_m_d.
    virtual std::string CreateCatalogFileName();
    // A folder's name as the start of the file names made from it (catalog and status log): "Root" for
    // the root folder, whose name "/" cannot be part of a file name.
    static std::string FileNameOf(const fw::FolderItemRef& folder);
    // A start or save folder as given (chooser, drop, settings file): a link stands for the folder it
    // leads to, at that folder's canonical path; nil for a link that leads nowhere.
    static fw::FolderItemRef LocationOf(const fw::FolderItemRef& item);
    // year_month_day of a date, without leading zeros: the date part of every name made here.
    static std::string DateStamp(const fw::Date& d);
    // The status log's proposed file name: start folder's name + "_StatusLog_" + y_m_d + ".txt"; without
    // a start folder, "StatusLog_" + y_m_d + ".txt".
    std::string StatusLogFileName(const fw::Date& d) const;
    // Fresh catalog name and save-location text; needs FO_SaveLocation.
    virtual void UpdateSaveLocation();
    // Save-location text from the stored name; nothing without a save folder.
    virtual void SetInterfaceFromCatalogerSettingsSaveInformation();

private:
    std::weak_ptr<WindowMain> mParentWindow;
};
