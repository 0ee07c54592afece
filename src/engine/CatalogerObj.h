#pragma once
// CatalogerObj: one cataloging run of one cataloger window. A cooperative thread (fw::Thread) made by
// WindowMain.RunCataloger for each run and never reused: it puts the window into its running state,
// walks the start folder depth-first recording the chosen properties of every chosen item into its
// per-item lists, writes the catalog file (or shows the catalog in the shared text window when the file
// cannot be written), saves the status log, opens the catalog view, puts the window back and, last,
// quits the application when the global preferences ask for it: once no other run is under way
// (RunsUnderWay), and never while a window holds the only copy of what a run made (a catalog in the
// shared text window, a status log whose file could not be written).
//
// It reads the window's CatalogerSettingsMgrObj live (never a copy) and writes the window's controls
// directly; it holds the window and the settings object by shared reference for as long as it lives.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/PathArray.h"
#include "engine/PropertyArray.h"
#include "engine/StringArray.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"
#include "platform/gui/Task.h"
#include "platform/gui/Thread.h"

class WindowMain;
class CatalogerSettingsMgrObj;
namespace fw {
class TextOutputStream;
}

class CatalogerObj : public fw::Thread {
public:
    CatalogerObj() = default;
    // Same as a default-made object followed by Constructor(window).
    explicit CatalogerObj(const fw::Ref<WindowMain>& window);
    ~CatalogerObj() override;

    // --- Fields, in the order the run's description gives them ---
    std::string HeaderData;                      // "User: ...", "Timestamp: ...", "Root: ..." (no line end after Root)
    fw::Ref<fw::TextOutputStream> CatalogWriter; // set exactly when the catalog went into its file
    int32_t itemCount = 0;                       // items recorded so far
    int32_t Level = 0;                           // folder depth of the children being handled
    PropertyArray<int32_t> LevelArray;           // per recorded item: its level (the writer indents two spaces per level)
    int32_t LevelEnd = 0;                        // kept for its name; the level range comes from the settings
    fw::Ref<WindowMain> ParentWindow;
    fw::Ref<CatalogerSettingsMgrObj> CatalogerSettingsMgr;

    // The twenty per-property lists, one entry per recorded item for each list that has entries.
    StringArray CO_DP_NameArray;
    PathArray CO_DP_PathArray;
    PropertyArray<uint64_t> CO_DP_SizeArray; // 64-bit: nothing wraps at 2 GiB
    StringArray CO_DP_CreatorCodeArray{StringArray::Values::Repeating};
    StringArray CO_DP_TypeCodeArray{StringArray::Values::Repeating};
    StringArray CO_DP_TypeArray{StringArray::Values::Repeating};
    PropertyArray<fw::Date> CO_DP_CreationDateArray; // empty entry: the file system keeps no birth time
    PropertyArray<fw::Date> CO_DP_ModificationDateArray;
    PropertyArray<bool> CO_DP_LockedArray;
    PropertyArray<bool> CO_DP_VisibleArray;
    StringArray CO_DP_DisplayedNameArray;
    StringArray CO_DP_OwnerArray{StringArray::Values::Repeating};
    StringArray CO_DP_GroupArray{StringArray::Values::Repeating};
    PropertyArray<int32_t> CO_DP_PermissionsArray;
    StringArray CO_DP_CommentArray; // the six lists below are never filled by a run
    StringArray CO_DP_FileVersionArray;
    StringArray CO_DP_KindArray;
    StringArray CO_DP_LabelArray;
    StringArray CO_DP_ProductVersionArray;
    PropertyArray<bool> CO_DP_StationeryArray;

    // --- Public operations ---
    fw::Task Event_Run() override; // runs CatalogerMaster
    virtual void Constructor(const fw::Ref<WindowMain>& window);
    virtual int32_t GetCatalogUbound() const; // largest upper bound among the twenty lists; -1 when all are empty

    // The quit decision of the end of a run: quit when the quit preference is on and either the cataloger
    // came from a document given to the application or the drag-and-drop-only preference is off.
    static bool QuitWanted(bool quitWhenFinished, bool dragAndDropOnly, bool dragAndDropStart);

    // Carries out the quit held for the runs under way once it is due: no run is under way and the
    // application is not opening the documents it was started with. It then happens only if the quit
    // preferences still ask for it and no window holds the only copy of what a run made.
    static void CarryOutDueQuit();

    // True once the user chose Stop in the stop sheet: the run is then suspended for good.
    bool StoppedByUser() const { return mStoppedByUser; }

    // Status lines of the conditions that must not end a run (an unreadable folder or a start location
    // that is no folder, a package test on a folder that has gone, a link back into a folder the walk is
    // inside, a link to a folder this run has walked already).
    static std::string FolderUnreadableLine(const std::string& path, const std::string& reason);
    static std::string PackageTestFailedLine(const std::string& path, const std::string& reason);
    static std::string FolderLoopLine(const std::string& path, const std::string& insidePath);
    static std::string StatusLogNotSavedLine(const std::string& path);
    // The catalog file could not be written (created, written whole, or put in place), and why: the
    // system's reason, or kNotAFileName for a catalog name that is not a plain file name.
    static std::string CatalogNotWrittenLine(const std::string& path, const std::string& reason);

    // The texts the run shows, as constants so that callers and tests use the very same words.
    static const char* const kStopMessage;
    static const char* const kStopExplanationFirst;
    static const char* const kStopExplanationSecond;
    static const char* const kFallbackMessage;
    static const char* const kNotAFileName;
    static const char* const kNoRoomForText;

protected:
    // --- The run's own operations ---
    virtual fw::Task CatalogerMaster();
    // Records one item (level range, indentation, the enabled properties, count). Returns True when an
    // item was recorded, after which the caller runs UboundCheck.
    virtual bool CatalogItem(const fw::FolderItemRef& item);
    virtual fw::Task SaveCatalog();
    fw::Task CloseCatalogWriter(); // closes CatalogWriter, giving way meanwhile; the answer in mCatalogClosed
    // Closes a stream, giving way while it reaches the disk; `closed` gets Close's answer.
    fw::Task CloseStream(fw::Ref<fw::TextOutputStream> stream, bool& closed);
    virtual void ResetVariables();
    // Shows the progress and asks the stop question when one was requested. It acts only while the
    // count is a multiple of 100, so the walk awaits it only then (UboundCheckDue): a check that would
    // do nothing then costs no coroutine frame per recorded item.
    virtual fw::Task UboundCheck();
    bool UboundCheckDue() const { return itemCount % 100 == 0; }
    virtual fw::Task ListItems(fw::FolderItemRef folder);
    virtual bool SortFolderFile(const fw::FolderItemRef& item);
    virtual bool SortInvisible(const fw::FolderItemRef& item);
    virtual bool SortPackage(const fw::FolderItemRef& folder);
    // The item line of position i as text. The writers append the same text with AppendPrepLine, into
    // one buffer; nothing calls this one.
    virtual std::string SavePrepLine(int32_t i);
    virtual std::string SaveColumnHeadLine();
    virtual fw::Task SaveFinisher();
    virtual void AppendLevelArray();
    virtual void InitExternalComponents();
    virtual void GetHeaderData();
    virtual void CatalogingCompleteUserUpdate();
    virtual void SetInterfaceFromCatalogerSettings();
    // Asks for the quit that the preferences want, or drops one that waits when this run's end must keep
    // the application.
    virtual void QuitIfNecessary();
    virtual void WriteMetadata();
    virtual std::string ListItemsDebugGetPreviousItemData();

    // Appends the item line of position i to out (what SavePrepLine returns), without line ending.
    void AppendPrepLine(std::string& out, int32_t i);
    // The catalog in the shared catalog text window, with the fall-back message at the end.
    fw::Task SaveCatalogToTextWindow(bool reportCollecting);
    // The path of a file of that name in the save folder, as the status lines name it.
    std::string InSaveFolder(const std::string& name) const;
    // Reports the line naming the catalog file that CatalogWriter could not write, with its reason.
    void ReportCatalogNotWritten();
    // Reports a status line / shows a status bar text through the settings object.
    void Report(const std::string& text);
    // Reports a status line naming something the run could not read, walk, test or write. Where nobody
    // sees the window (a run from a shell) the line also goes to the standard error, once.
    void ReportProblem(const std::string& text);
    void ShowProgress(const std::string& text);

private:
    void MetadataText(std::string& out) const;
    void AppendDateText(std::string& out, const PropertyArray<fw::Date>& dates, int32_t i, int32_t form) const;

    // A folder's identity: the same folder wherever the walk meets it, whatever path leads there.
    struct FolderIdentity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const FolderIdentity&) const = default;
    };
    struct FolderIdentityHash {
        size_t operator()(const FolderIdentity& id) const {
            return std::hash<uint64_t>()(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
        }
    };
    // Whether a folder leads back into one the walk is inside (itself or an ancestor, reached again through
    // a link): such a folder is not walked, and gets its status line. A folder reached again by another way
    // is walked again there, as often as it is reached.
    bool LeadsBack(const fw::FolderItemRef& folder, const FolderIdentity& id);
    // After the walk, finished or stopped: gives back what it kept open.
    void ReleaseWalk();
    // The run has ended (finished, or stopped for good): it is no longer under way, and, as the last one,
    // carries out the quit that waited for the runs.
    void LeaveRunsUnderWay();
    // Whether an open window holds the only copy of something a run made: the shared text window a
    // catalog, or a cataloger window a status log whose file could not be written.
    static bool OnlyCopyOpen();

    // The folders the walk is inside, by identity, taken once when entered (an item made from a path
    // would otherwise be asked again at every look).
    std::unordered_map<FolderIdentity, fw::FolderItemRef, FolderIdentityHash> mOpenFolders;
    std::string mScratch; // reused while an item is recorded, so that a path costs no string of its own
    bool mStoppedByUser = false;
    bool mCatalogClosed = false;       // what the last CloseCatalogWriter found: the catalog is in place
    bool mCatalogOpen = false;         // the catalog is written but its stream not yet closed (status log to add)
    bool mCatalogInTextWindow = false; // the catalog went into the shared text window: the run does not quit
};
