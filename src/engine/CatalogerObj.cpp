#include "engine/CatalogerObj.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/PreferencesMgr.h"
#include "engine/LaunchServices.h"
#include "engine/MacOSException.h"
#include "engine/RunsUnderWay.h"
#include "platform/core/DescriptorShortage.h"
#include "platform/core/EndOfLine.h"
#include "platform/core/MimeTypeCache.h"
#include "platform/core/System.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "platform/gui/Application.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/ProgressWheel.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/Toolbar.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "window/Toolbar1.h"
#include "window/WindowMain.h"
#include "window/WindowViewText.h"

namespace {

constexpr const char* kEOL = fw::EndOfLine;

// The catalog goes to its file through a buffer of this size, written in one call when full.
constexpr size_t kCatalogBufferSize = 1024 * 1024;
// A catalog shown in a view window may be large; reading it back is refused only beyond this.
constexpr uint64_t kViewReadLimit = 1024ull * 1024 * 1024;
constexpr size_t kViewReadPiece = 16 * 1024; // read back between two chances to give way

void AppendNumber(std::string& out, uint64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendNumber(std::string& out, int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

std::string DecimalText(int64_t value) {
    std::string s;
    AppendNumber(s, value);
    return s;
}

// Whole seconds of the framework's microsecond clock; both readings of a run drop the fraction alike.
int32_t ClockSeconds() { return static_cast<int32_t>(fw::System::Microseconds() / 1000000.0); }

// Records one property of an item, keeping every list that has entries at exactly one entry per
// recorded item: a list whose switch was turned on during the run first gets empty entries for the
// items before, and a list whose switch was turned off gets an empty entry.
template <class Array, class Read>
void Record(Array& array, bool on, int32_t count, Read&& read) {
    if (on) {
        array.PadTo(count);
        read(array);
    } else if (array.Count() > 0) {
        array.AppendEmpty();
    }
}

} // namespace

const char* const CatalogerObj::kStopMessage = "Do you want to stop cataloging?";
const char* const CatalogerObj::kStopExplanationFirst =
    "All cataloging information collected will be handled as determined in these settings.";
const char* const CatalogerObj::kStopExplanationSecond =
    "The cataloger will begin cataloging at the Start Folder the next time the cataloger is run.";
const char* const CatalogerObj::kNotAFileName = "Not a plain file name";
const char* const CatalogerObj::kNoRoomForText = "Cannot allocate memory";
const char* const CatalogerObj::kFallbackMessage =
    "There was a problem saving the file. The catalog data will placed into a text window. Be sure to save "
    "the catalog data before closing the window.";

CatalogerObj::CatalogerObj(const fw::Ref<WindowMain>& window) { Constructor(window); }

// A run that goes while still under way (the application ended with it) holds back no quit any more, nor
// another run's catalog from the shared text window.
CatalogerObj::~CatalogerObj() {
    RunsUnderWay::Leave(this);
    WindowViewText::EndSharedTurn(this);
}

void CatalogerObj::Constructor(const fw::Ref<WindowMain>& window) {
    ParentWindow = window;
    CatalogerSettingsMgr = window->CatalogerSettingsMgr();
}

fw::Task CatalogerObj::Event_Run() {
    try {
        co_await CatalogerMaster();
    } catch (...) {
        // An exception ends the run: it is no longer under way. A quit that waits for the runs is not
        // carried out here: the exception goes on to the application's unhandled-exception handling,
        // whose message must stay up until it is answered, and which ends the process.
        RunsUnderWay::Leave(this);
        WindowViewText::EndSharedTurn(this);
        throw;
    }
}

int32_t CatalogerObj::GetCatalogUbound() const {
    int32_t u = -1;
    auto take = [&u](int32_t b) { u = b > u ? b : u; };
    take(CO_DP_NameArray.Ubound());
    take(CO_DP_PathArray.Ubound());
    take(CO_DP_SizeArray.Ubound());
    take(CO_DP_CreatorCodeArray.Ubound());
    take(CO_DP_TypeCodeArray.Ubound());
    take(CO_DP_TypeArray.Ubound());
    take(CO_DP_CreationDateArray.Ubound());
    take(CO_DP_ModificationDateArray.Ubound());
    take(CO_DP_LockedArray.Ubound());
    take(CO_DP_VisibleArray.Ubound());
    take(CO_DP_DisplayedNameArray.Ubound());
    take(CO_DP_OwnerArray.Ubound());
    take(CO_DP_GroupArray.Ubound());
    take(CO_DP_PermissionsArray.Ubound());
    take(CO_DP_CommentArray.Ubound());
    take(CO_DP_FileVersionArray.Ubound());
    take(CO_DP_KindArray.Ubound());
    take(CO_DP_LabelArray.Ubound());
    take(CO_DP_ProductVersionArray.Ubound());
    take(CO_DP_StationeryArray.Ubound());
    return u;
}

bool CatalogerObj::QuitWanted(bool quitWhenFinished, bool dragAndDropOnly, bool dragAndDropStart) {
    return quitWhenFinished && (dragAndDropStart || !dragAndDropOnly);
}

std::string CatalogerObj::FolderUnreadableLine(const std::string& path, const std::string& reason) {
    return "Folder could not be read: " + path + " (" + reason + ")";
}

std::string CatalogerObj::PackageTestFailedLine(const std::string& path, const std::string& reason) {
    return "Package test failed, folder not walked: " + path + " (" + reason + ")";
}

std::string CatalogerObj::FolderLoopLine(const std::string& path, const std::string& insidePath) {
    return "Folder not walked again: " + path + " (it leads back into " + insidePath + ")";
}

std::string CatalogerObj::StatusLogNotSavedLine(const std::string& path) {
    return "Status log file could not be written: " + path;
}

std::string CatalogerObj::CatalogNotWrittenLine(const std::string& path, const std::string& reason) {
    return "Catalog file could not be written: " + path + " (" + reason + ")";
}

void CatalogerObj::Report(const std::string& text) { CatalogerSettingsMgr->UpdateStatusField(text); }

void CatalogerObj::ReportProblem(const std::string& text) {
    Report(text);
    fw::EchoWhereUnseen(text);
}

void CatalogerObj::ShowProgress(const std::string& text) { CatalogerSettingsMgr->UpdateStatusText(text); }

// ---------------------------------------------------------------------------------------------------
// The run sequence

fw::Task CatalogerObj::CatalogerMaster() {
    const int32_t start = ClockSeconds();
    RunsUnderWay::Enter(this);
    // A walk recording file types asks for every file's: the patterns that let it answer most names from a
    // cache are read from now on, on their own thread. Nothing reads them for a run that does not record
    // the type (switched on during the run, the first question starts the read).
    if (CatalogerSettingsMgr->CO_DP_Type) fw::MimeTypeCache::StartReading();
    InitExternalComponents();
    Report("Cataloger started.");
    GetHeaderData();
    Report("Cataloging files.");
    co_await ListItems(CatalogerSettingsMgr->FO_StartLocation);
    ReleaseWalk();
    if (mStoppedByUser) {
        // Stopped: the walk has let go of every folder on its way back out; the thread stays suspended for
        // good, parked here, and its frame goes with the object. It is no longer under way: a quit that
        // waits for the runs does not wait for this one.
        LeaveRunsUnderWay();
        Suspend();
        co_await fw::Yield();
        co_return;
    }
    CatalogingCompleteUserUpdate();
    co_await SaveCatalog();
    CatalogerSettingsMgr->itemCount = itemCount;
    Report("Cataloger stopped.");
    const int32_t end = ClockSeconds();
    Report("Time to catalog: " + DecimalText(end - start) + " seconds");
    co_await SaveFinisher();
    SetInterfaceFromCatalogerSettings();
    QuitIfNecessary();
    LeaveRunsUnderWay();
}

void CatalogerObj::ReleaseWalk() {
    // The start folder's names are read afresh by the next run, and what the walk kept open for speed (the
    // start folder's descriptor, the package test's folders) goes back: a window at rest holds nothing open.
    // A stopped walk left the folders it was inside on the way out.
    mOpenFolders.clear();
    if (CatalogerSettingsMgr->FO_StartLocation) CatalogerSettingsMgr->FO_StartLocation->Refresh();
    fw::System::ReleaseStandInDescriptors();
}

void CatalogerObj::InitExternalComponents() {
    ParentWindow->ProgressWheel1()->setVisible(true);
    ParentWindow->SL_StatusLogField()->setText("");
    auto toolbar = ParentWindow->Control<fw::Toolbar>("Toolbar11");
    toolbar->Item(Toolbar1::kStartItemIndex)->setEnabled(false);
    toolbar->Item(Toolbar1::kStopItemIndex)->setEnabled(true);
    CatalogerSettingsMgr->CatalogerRunning = true;
    CatalogerSettingsMgr->CancelCataloger = false;
    ParentWindow->setStatusLogNotWritten(false); // the log that could not be written is gone with the text
}

void CatalogerObj::GetHeaderData() {
    HeaderData = "User: " + fw::System::EnvironmentVariable("HOME") + kEOL + "Timestamp: " + fw::Date().SQLDateTime() +
                 kEOL + "Root: " + CatalogerSettingsMgr->FO_StartLocation->AbsolutePath();
    Report(HeaderData);
}

void CatalogerObj::CatalogingCompleteUserUpdate() {
    Report("Cataloging complete.");
    Report(DecimalText(itemCount) + " files cataloged.");
    Report("Saving catalog.");
}

void CatalogerObj::SetInterfaceFromCatalogerSettings() {
    CatalogerSettingsMgr->CatalogerRunning = false;
    if (CatalogerSettingsMgr->FO_01_Beep) fw::Beep();
    ParentWindow->ProgressWheel1()->setVisible(false);
    auto toolbar = ParentWindow->Control<fw::Toolbar>("Toolbar11");
    toolbar->Item(Toolbar1::kStartItemIndex)->setEnabled(true);
    toolbar->Item(Toolbar1::kStopItemIndex)->setEnabled(false);
}

void CatalogerObj::QuitIfNecessary() {
    // A catalog that went into the text window, or a status log whose file could not be written, is there
    // and nowhere else: quitting would throw it away. The application stays, whatever the preferences
    // say, for the user to keep it; so it does when another run's end asked for the quit meanwhile.
    if (mCatalogInTextWindow || ParentWindow->StatusLogNotWritten()) {
        RunsUnderWay::DropQuit();
        return;
    }
    // The quit happens when the last run under way has ended (this one, or another still walking).
    if (QuitWanted(PreferencesMgr::QuitWhenCatalogerFinished, PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly,
                   CatalogerSettingsMgr->DragAndDropStart))
        RunsUnderWay::AskQuit(CatalogerSettingsMgr->DragAndDropStart);
}

void CatalogerObj::LeaveRunsUnderWay() {
    // The last run under way to end carries out the quit that waited for the runs.
    if (RunsUnderWay::Leave(this)) CarryOutDueQuit();
}

void CatalogerObj::CarryOutDueQuit() {
    fw::Application* app = fw::Application::Current();
    // The folders and files the application was started with are still being opened (a message about
    // one of them may be waiting for its answer): the runs of those after it have not started yet.
    if (app && app->OpeningStartupDocuments()) return;
    bool documentRun = false;
    if (!RunsUnderWay::TakeDueQuit(documentRun)) return;
    // The preferences as they stand now: switched off while the quit waited, they keep the application.
    if (!QuitWanted(PreferencesMgr::QuitWhenCatalogerFinished, PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly,
                    documentRun))
        return;
    // Nor does it happen while a window holds the only copy of what a run made.
    if (OnlyCopyOpen()) return;
    if (!app) throw fw::NilObjectException("no application to quit");
    app->Quit();
}

bool CatalogerObj::OnlyCopyOpen() {
    if (WindowViewText::SharedIsOpen()) return true;
    const fw::Application* app = fw::Application::Current();
    if (!app) return false;
    // The window list holds the open windows only: a closed window's status log is gone with it.
    for (int i = 0; i < app->WindowCount(); ++i)
        if (const fw::Ref<WindowMain> w = app->Window(i).As<WindowMain>(); w && w->StatusLogNotWritten()) return true;
    return false;
}

void CatalogerObj::ResetVariables() {
    HeaderData.clear();
    CO_DP_NameArray.Clear();
    CO_DP_PathArray.Clear();
    CO_DP_SizeArray.Clear();
    CO_DP_CreatorCodeArray.Clear();
    CO_DP_TypeCodeArray.Clear();
    CO_DP_TypeArray.Clear();
    CO_DP_CreationDateArray.Clear();
    CO_DP_ModificationDateArray.Clear();
    CO_DP_LockedArray.Clear();
    CO_DP_VisibleArray.Clear();
    CO_DP_DisplayedNameArray.Clear();
    CO_DP_OwnerArray.Clear();
    CO_DP_GroupArray.Clear();
    CO_DP_PermissionsArray.Clear();
    CO_DP_CommentArray.Clear();
    CO_DP_FileVersionArray.Clear();
    CO_DP_KindArray.Clear();
    CO_DP_LabelArray.Clear();
    CO_DP_ProductVersionArray.Clear();
    CO_DP_StationeryArray.Clear();
    ParentWindow->StatusBarText()->setText("Idle.");
}

// ---------------------------------------------------------------------------------------------------
// The walk

fw::Task CatalogerObj::ListItems(fw::FolderItemRef folder) {
    // Going down into a folder is a step like any item: a chain of nested folders is walked down
    // before any item's own yield comes round, and would otherwise hold the window for all of it.
    co_await fw::Yield();
    Level += 1;
    const FolderIdentity here{folder->DeviceId(), folder->Inode()};
    const bool entered = mOpenFolders.emplace(here, folder).second;

    const int32_t n = folder->Count();
    if (n == 0) {
        if (!folder->Directory()) {
            // A start location that is no folder (any longer) is said so, not taken as an empty folder.
            std::string reason = folder->LookupError();
            if (reason.empty()) reason = folder->Exists() ? "Not a directory" : "No such file or directory";
            ReportProblem(FolderUnreadableLine(folder->AbsolutePath(), reason));
        } else {
            const std::string error = folder->ReadError();
            if (!error.empty()) ReportProblem(FolderUnreadableLine(folder->AbsolutePath(), error));
        }
    }
    bool unreachableSaid = false; // a child could not be looked at for want of descriptors, and it was said
    for (int32_t i = 1; i <= n; ++i) {
        fw::FolderItemRef child = CatalogerSettingsMgr->CO_01_ResolveAliases ? folder->Item(i) : folder->TrueItem(i);
        if (child && child->Exists()) {
            const bool recordable = SortFolderFile(child) && SortInvisible(child);
            if (child->Directory()) {
                if (recordable && CatalogItem(child) && UboundCheckDue()) co_await UboundCheck();
                if (mStoppedByUser) co_return;
                if (SortPackage(child) && !LeadsBack(child, {child->DeviceId(), child->Inode()})) {
                    co_await ListItems(child);
                    if (mStoppedByUser) co_return;
                }
            } else if (recordable && CatalogItem(child)) {
                if (UboundCheckDue()) co_await UboundCheck();
                if (mStoppedByUser) co_return;
            }
        } else if (const std::string reason = child ? child->LookupError() : std::string(); !reason.empty()) {
            // The folder could not be opened again (or a link's target looked for) even after the walk gave
            // back what it keeps open: the folder is named once, and the walk goes on with the next entries.
            if (!unreachableSaid) ReportProblem(FolderUnreadableLine(folder->AbsolutePath(), reason));
            unreachableSaid = true;
        } else {
            ReportProblem("File NilObjectException: " + ListItemsDebugGetPreviousItemData());
        }
        co_await fw::Yield();
    }
    if (entered) mOpenFolders.erase(here);
    Level -= 1;
    if (UboundCheckDue()) co_await UboundCheck();
}

bool CatalogerObj::LeadsBack(const fw::FolderItemRef& folder, const FolderIdentity& id) {
    const auto inside = mOpenFolders.find(id);
    if (inside == mOpenFolders.end()) return false;
    ReportProblem(FolderLoopLine(folder->AbsolutePath(), inside->second->AbsolutePath()));
    return true;
}

bool CatalogerObj::SortFolderFile(const fw::FolderItemRef& item) {
    switch (CatalogerSettingsMgr->CO_01_FilesAndFolders) {
    case CatalogerSettingsMgrObj::kFilesAndFolders: return true;
    case CatalogerSettingsMgrObj::kFilesOnly: return !item->Directory();
    case CatalogerSettingsMgrObj::kFoldersOnly: return item->Directory();
    default: return false;
    }
}

bool CatalogerObj::SortInvisible(const fw::FolderItemRef& item) {
    if (CatalogerSettingsMgr->CO_01_Invisible) return true;
    // Visible looks at the name first (a leading ".") and reads the Finder flags only when it must.
    return item->Visible();
}

bool CatalogerObj::SortPackage(const fw::FolderItemRef& folder) {
    if (CatalogerSettingsMgr->CO_01_PackageScan) return true;
    for (bool again = false;; again = true) {
        try {
            return !LaunchServices::IsBundled(folder);
        } catch (const MacOSException& e) {
            const bool shortage = e.ErrorCode() == MacOSException::tmfoErr;
            if (shortage && !again) {
                // The process ran out of descriptors: the walk gives back what it keeps open for speed, and
                // the folder is tested once more.
                fw::DescriptorShortage::GiveBack();
                continue;
            }
            // The folder went away (or cannot be reached) between the listing and the test: it is not
            // walked, and the run goes on.
            ReportProblem(PackageTestFailedLine(folder->AbsolutePath(),
                                                shortage ? fw::DescriptorShortage::Reason()
                                                         : e.FunctionName() + " error " + DecimalText(e.ErrorCode())));
            return false;
        }
    }
}

bool CatalogerObj::CatalogItem(const fw::FolderItemRef& item) {
    CatalogerSettingsMgrObj& s = *CatalogerSettingsMgr;
    if (s.CO_01_LevelsBetween && (Level < s.LevelStart || Level > s.LevelEnd)) return false;
    if (s.FO_01_Hierarchical)
        AppendLevelArray();
    else if (LevelArray.Count() > 0)
        LevelArray.AppendEmpty();

    const int32_t n = itemCount;
    Record(CO_DP_NameArray, s.CO_DP_Name, n, [&](StringArray& a) { a.Append(item->NameView()); });
    Record(CO_DP_PathArray, s.CO_DP_Path, n, [&](PathArray& a) {
        mScratch.clear();
        item->AppendAbsolutePath(mScratch);
        a.Append(mScratch);
    });
    Record(CO_DP_SizeArray, s.CO_DP_Size, n, [&](PropertyArray<uint64_t>& a) { a.Append(item->Length()); });
    Record(CO_DP_CreatorCodeArray, s.CO_DP_CreatorCode, n, [&](StringArray& a) {
        const std::string code = item->MacCreator();
        a.Append(code.empty() ? std::string_view("****") : std::string_view(code));
    });
    Record(CO_DP_TypeCodeArray, s.CO_DP_TypeCode, n, [&](StringArray& a) {
        const std::string code = item->MacType();
        a.Append(code.empty() ? std::string_view("****") : std::string_view(code));
    });
    Record(CO_DP_TypeArray, s.CO_DP_Type, n, [&](StringArray& a) { a.Append(item->Type()); });
    Record(CO_DP_CreationDateArray, s.CO_DP_CreationDate, n, [&](PropertyArray<fw::Date>& a) {
        const auto d = item->CreationDate();
        if (d)
            a.Append(*d);
        else
            a.AppendEmpty();
    });
    Record(CO_DP_ModificationDateArray, s.CO_DP_ModificationDate, n, [&](PropertyArray<fw::Date>& a) {
        const auto d = item->ModificationDate();
        if (d)
            a.Append(*d);
        else
            a.AppendEmpty();
    });
    Record(CO_DP_LockedArray, s.CO_DP_Locked, n, [&](PropertyArray<bool>& a) { a.Append(item->Locked()); });
    Record(CO_DP_VisibleArray, s.CO_DP_Visible, n, [&](PropertyArray<bool>& a) { a.Append(item->Visible()); });
    Record(CO_DP_DisplayedNameArray, s.CO_DP_DisplayedName, n,
           [&](StringArray& a) { a.Append(item->DisplayName()); });
    Record(CO_DP_OwnerArray, s.CO_DP_Owner, n, [&](StringArray& a) { a.Append(item->Owner()); });
    Record(CO_DP_GroupArray, s.CO_DP_Group, n, [&](StringArray& a) { a.Append(item->Group()); });
    Record(CO_DP_PermissionsArray, s.CO_DP_Permissions, n,
           [&](PropertyArray<int32_t>& a) { a.Append(item->Permissions()); });

    itemCount += 1;
    return true;
}

void CatalogerObj::AppendLevelArray() {
    // The indentation text itself (two spaces per level) is made when the line is written.
    LevelArray.PadTo(itemCount);
    LevelArray.Append(Level);
}

fw::Task CatalogerObj::UboundCheck() {
    const int32_t count = itemCount;
    if (count % 100 != 0) co_return;
    ShowProgress(DecimalText(count) + " files cataloged.");
    if (!CatalogerSettingsMgr->CancelCataloger) co_return;

    auto dialog = fw::New<fw::MessageDialog>();
    dialog->Icon = 1;
    dialog->ActionButton->Caption = "Stop";
    dialog->CancelButton->Caption = "Continue";
    dialog->CancelButton->Visible = true;
    dialog->Message = kStopMessage;
    dialog->Explanation = std::string(kStopExplanationFirst) + kEOL + kEOL + kStopExplanationSecond;
    fw::Ref<fw::MessageDialogButton> answer = co_await dialog->ShowModalWithinAsync(ParentWindow);

    if (answer == dialog->ActionButton) {
        mStoppedByUser = true;
        Report("Cataloger stopped by user.");
        co_await SaveFinisher();
        SetInterfaceFromCatalogerSettings();
        // Every level of the walk returns at once, giving up its folders, and the run parks for good.
        co_return;
    }
    CatalogerSettingsMgr->CancelCataloger = false;
}

std::string CatalogerObj::ListItemsDebugGetPreviousItemData() {
    const CatalogerSettingsMgrObj& s = *CatalogerSettingsMgr;
    std::string out;
    auto text = [&out](const auto& a) {
        if (a.Count() > 0) a.AppendTo(out, a.Ubound());
        out += ", ";
    };
    auto date = [&out](const PropertyArray<fw::Date>& a) {
        if (a.Count() > 0 && !a.IsEmptyAt(a.Ubound())) a.At(a.Ubound()).AppendSQLDateTime(out);
        out += ", ";
    };
    auto flag = [&out](const PropertyArray<bool>& a) {
        if (a.Count() > 0 && !a.IsEmptyAt(a.Ubound())) out += a.At(a.Ubound()) ? "True" : "False";
        out += ", ";
    };
    if (s.CO_DP_Name) text(CO_DP_NameArray);
    if (s.CO_DP_Path) text(CO_DP_PathArray);
    if (s.CO_DP_Size) {
        if (CO_DP_SizeArray.Count() > 0 && !CO_DP_SizeArray.IsEmptyAt(CO_DP_SizeArray.Ubound()))
            AppendNumber(out, CO_DP_SizeArray.At(CO_DP_SizeArray.Ubound()));
        out += ", ";
    }
    if (s.CO_DP_CreatorCode) text(CO_DP_CreatorCodeArray);
    if (s.CO_DP_TypeCode) text(CO_DP_TypeCodeArray);
    if (s.CO_DP_Type) text(CO_DP_TypeArray);
    if (s.CO_DP_CreationDate) date(CO_DP_CreationDateArray);
    if (s.CO_DP_ModificationDate) date(CO_DP_ModificationDateArray);
    if (s.CO_DP_Locked) flag(CO_DP_LockedArray);
    if (s.CO_DP_Visible) flag(CO_DP_VisibleArray);
    if (s.CO_DP_DisplayedName) text(CO_DP_DisplayedNameArray);
    if (s.CO_DP_Owner) text(CO_DP_OwnerArray);
    if (s.CO_DP_Group) text(CO_DP_GroupArray);
    if (s.CO_DP_Permissions) {
        if (CO_DP_PermissionsArray.Count() > 0 && !CO_DP_PermissionsArray.IsEmptyAt(CO_DP_PermissionsArray.Ubound()))
            AppendNumber(out, static_cast<int64_t>(CO_DP_PermissionsArray.At(CO_DP_PermissionsArray.Ubound())));
        out += ", ";
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------
// The catalog file

std::string CatalogerObj::SaveColumnHeadLine() {
    std::string out;
    if (CatalogerSettingsMgr->FO_01_LineNumbers) out += "Key\t";
    auto col = [&out](int32_t count, const char* title) {
        if (count > 0) {
            out += title;
            out += '\t';
        }
    };
    col(CO_DP_NameArray.Count(), "Name");
    col(CO_DP_PathArray.Count(), "Path");
    col(CO_DP_SizeArray.Count(), "Size");
    col(CO_DP_CreationDateArray.Count(), "Creation Date");
    col(CO_DP_ModificationDateArray.Count(), "Modification Date");
    col(CO_DP_TypeArray.Count(), "Type");
    col(CO_DP_LockedArray.Count(), "(Un)Locked");
    col(CO_DP_VisibleArray.Count(), "(In)Visible");
    col(CO_DP_DisplayedNameArray.Count(), "Displayed Name");
    col(CO_DP_OwnerArray.Count(), "Owner");
    col(CO_DP_GroupArray.Count(), "Group");
    col(CO_DP_PermissionsArray.Count(), "Permissions");
    col(CO_DP_CommentArray.Count(), "Comment");
    col(CO_DP_CreatorCodeArray.Count(), "Creator Code");
    col(CO_DP_TypeCodeArray.Count(), "Type Code");
    col(CO_DP_KindArray.Count(), "Kind");
    col(CO_DP_LabelArray.Count(), "Label");
    col(CO_DP_StationeryArray.Count(), "Stationery");
    col(CO_DP_ProductVersionArray.Count(), "Product Version");
    col(CO_DP_FileVersionArray.Count(), "File Version");
    return out;
}

std::string CatalogerObj::SavePrepLine(int32_t i) {
    std::string out;
    AppendPrepLine(out, i);
    return out;
}

void CatalogerObj::AppendDateText(std::string& out, const PropertyArray<fw::Date>& dates, int32_t i,
                                  int32_t form) const {
    if (i >= dates.Count() || dates.IsEmptyAt(i)) return;
    const fw::Date d = dates.At(i);
    if (form == CatalogerSettingsMgrObj::kDateShort) {
        out += d.ShortDate();
        out += ' ';
        out += d.ShortTime();
    } else if (form == CatalogerSettingsMgrObj::kDateSQL) {
        d.AppendSQLDateTime(out);
    } else {
        out += d.LongDate();
        out += ' ';
        out += d.LongTime();
    }
}

void CatalogerObj::AppendPrepLine(std::string& out, int32_t i) {
    const CatalogerSettingsMgrObj& s = *CatalogerSettingsMgr;
    const std::string& delimiter = s.FO_01_Delimiter;
    if (s.FO_01_LineNumbers) {
        AppendNumber(out, static_cast<int64_t>(i) + 1);
        out += delimiter;
    }
    if (s.FO_01_Hierarchical && i < LevelArray.Count() && !LevelArray.IsEmptyAt(i))
        out.append(static_cast<size_t>(LevelArray.At(i) > 0 ? LevelArray.At(i) : 0) * 2, ' ');

    // A list that holds entries but fewer than the item's position gives an empty field: nothing is read
    // past the end of a list.
    auto text = [&](const auto& a) {
        if (a.Count() == 0) return;
        if (i < a.Count()) a.AppendTo(out, i);
        out += delimiter;
    };
    auto flag = [&](const PropertyArray<bool>& a, const char* on, const char* off) {
        if (a.Count() == 0) return;
        if (i < a.Count() && !a.IsEmptyAt(i)) out += a.At(i) ? on : off;
        out += delimiter;
    };
    auto date = [&](const PropertyArray<fw::Date>& a) {
        if (a.Count() == 0) return;
        AppendDateText(out, a, i, s.FO_01_DateFormat);
        out += delimiter;
    };

    text(CO_DP_NameArray);
    text(CO_DP_PathArray);
    if (CO_DP_SizeArray.Count() > 0) {
        if (i < CO_DP_SizeArray.Count() && !CO_DP_SizeArray.IsEmptyAt(i)) AppendNumber(out, CO_DP_SizeArray.At(i));
        out += delimiter;
    }
    date(CO_DP_CreationDateArray);
    date(CO_DP_ModificationDateArray);
    text(CO_DP_TypeArray);
    flag(CO_DP_LockedArray, "Locked", "Unlocked");
    flag(CO_DP_VisibleArray, "Visible", "Invisible");
    text(CO_DP_DisplayedNameArray);
    text(CO_DP_OwnerArray);
    text(CO_DP_GroupArray);
    if (CO_DP_PermissionsArray.Count() > 0) {
        if (i < CO_DP_PermissionsArray.Count() && !CO_DP_PermissionsArray.IsEmptyAt(i))
            AppendNumber(out, static_cast<int64_t>(CO_DP_PermissionsArray.At(i)));
        out += delimiter;
    }
    text(CO_DP_CommentArray);
    text(CO_DP_CreatorCodeArray);
    text(CO_DP_TypeCodeArray);
    text(CO_DP_KindArray);
    text(CO_DP_LabelArray);
    flag(CO_DP_StationeryArray, "Stationery", "Not Stationery");
    text(CO_DP_ProductVersionArray);
    text(CO_DP_FileVersionArray);
}

void CatalogerObj::MetadataText(std::string& out) const {
    out += HeaderData;
    out += kEOL;
    AppendNumber(out, static_cast<int64_t>(itemCount));
    out += " files and folders cataloged";
    out += kEOL;
}

void CatalogerObj::WriteMetadata() {
    std::string text;
    MetadataText(text);
    CatalogWriter->Write(text);
}

fw::Task CatalogerObj::SaveCatalog() {
    CatalogerSettingsMgrObj& s = *CatalogerSettingsMgr;
    // The target is the plain file of that name in the save folder. It is replaced only when the whole
    // new catalog has been written (the stream renames its temporary file over it on Close); a name that
    // is not a plain file name, or a folder of that name, gives no stream and the text-window fall-back.
    fw::FolderItemRef target = s.FO_SaveLocation->TrueChild(s.FO_SaveLocationName);
    fw::Ref<fw::TextOutputStream> stream;
    if (target) stream = target->CreateTextFile();
    if (!stream) {
        ReportProblem(CatalogNotWrittenLine(InSaveFolder(s.FO_SaveLocationName),
                                            target ? fw::TextOutputStream::LastError() : kNotAFileName));
        co_await SaveCatalogToTextWindow(true);
        co_return;
    }
    CatalogWriter = stream;
    if (s.FO_01_SaveMetadata == CatalogerSettingsMgrObj::kMetadataFirst) WriteMetadata();
    Report("Collecting catalog data for writing");

    std::string buffer;
    buffer.reserve(kCatalogBufferSize + 4096);
    buffer += SaveColumnHeadLine();
    buffer += kEOL;
    const int32_t count = itemCount;
    for (int32_t i = 0; i < count; ++i) {
        AppendPrepLine(buffer, i);
        buffer += kEOL;
        if (buffer.size() >= kCatalogBufferSize) {
            CatalogWriter->Write(buffer);
            buffer.clear();
        }
        co_await fw::Yield();
    }
    if (!buffer.empty()) CatalogWriter->Write(buffer);
    if (CatalogerSettingsMgr->FO_01_SaveMetadata == CatalogerSettingsMgrObj::kMetadataLast) WriteMetadata();

    if (CatalogWriter->Failed()) {
        // Nothing half-written replaces an older catalog: the stream is dropped unclosed.
        ReportCatalogNotWritten();
        CatalogWriter = nullptr;
        co_await SaveCatalogToTextWindow(false);
        co_return;
    }
    // With the status log going to the end of the catalog, the stream stays open until SaveFinisher has
    // written it, so that the file is replaced once, complete. Nothing yields in between.
    if (CatalogerSettingsMgr->FO_01_SaveStatusLog == CatalogerSettingsMgrObj::kStatusLogInCatalog) {
        mCatalogOpen = true;
        co_return;
    }
    co_await CloseCatalogWriter();
    if (!mCatalogClosed) {
        CatalogWriter = nullptr;
        co_await SaveCatalogToTextWindow(false);
    }
}

fw::Task CatalogerObj::CloseCatalogWriter() {
    co_await CloseStream(CatalogWriter, mCatalogClosed);
    if (!mCatalogClosed) ReportCatalogNotWritten();
}

std::string CatalogerObj::InSaveFolder(const std::string& name) const {
    // A save folder that is missing, or is a file, has no "/" at the end of its path.
    std::string path = CatalogerSettingsMgr->FO_SaveLocation->AbsolutePath();
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

void CatalogerObj::ReportCatalogNotWritten() {
    std::string reason = CatalogWriter->ErrorText();
    if (reason.empty()) reason = kNoRoomForText; // the stream had no room left to keep its reason
    ReportProblem(CatalogNotWrittenLine(CatalogWriter->Path(), reason));
}

fw::Task CatalogerObj::CloseStream(fw::Ref<fw::TextOutputStream> stream, bool& closed) {
    // A file takes a while to reach the disk (a large catalog, or any file behind a busy disk): the run
    // gives way at once and then waits for it in short turns, giving way after each, so the windows do
    // not stand still meanwhile.
    stream->StartClose();
    do {
        co_await fw::YieldNow();
    } while (!stream->WaitClosed(2));
    closed = stream->Close();
}

fw::Task CatalogerObj::SaveCatalogToTextWindow(bool reportCollecting) {
    mCatalogInTextWindow = true;
    // One catalog at a time goes into the shared window, each one whole: another run's that is going in
    // is let finish first. The turn ends once the status log that may follow the catalog is in too.
    co_await WindowViewText::SharedTurn(this);
    WindowViewText::Shared()->Show();
    {
        std::string text;
        MetadataText(text);
        WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->AppendText(text);
    }
    if (reportCollecting) Report("Collecting catalog data for writing");
    WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->AppendText(SaveColumnHeadLine() + kEOL);
    const int32_t count = itemCount;
    std::string line;
    for (int32_t i = 0; i < count; ++i) {
        line.clear();
        AppendPrepLine(line, i);
        line += kEOL;
        WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->AppendText(line);
        co_await fw::Yield();
    }
    co_await fw::MsgBoxAsync(kFallbackMessage);
}

// ---------------------------------------------------------------------------------------------------
// Status log and catalog view

fw::Task CatalogerObj::SaveFinisher() {
    const fw::Date now;
    CatalogerSettingsMgrObj& s = *CatalogerSettingsMgr;
    const int32_t mode = s.FO_01_SaveStatusLog;

    if (mode == CatalogerSettingsMgrObj::kStatusLogFile) {
        const std::string name = s.StatusLogFileName(now);
        fw::FolderItemRef file = s.FO_SaveLocation->TrueChild(name);
        fw::Ref<fw::TextOutputStream> stream;
        if (file) stream = file->CreateTextFile();
        bool written = false;
        if (stream) {
            stream->WriteLine(ParentWindow->SL_StatusLogField()->Text());
            co_await CloseStream(stream, written);
        }
        if (!written) {
            ReportProblem(StatusLogNotSavedLine(InSaveFolder(name)));
            ParentWindow->setStatusLogNotWritten(true);
        }
    } else if (mode == CatalogerSettingsMgrObj::kStatusLogInCatalog) {
        if (CatalogWriter && mCatalogOpen) {
            mCatalogOpen = false;
            CatalogWriter->WriteLine(ParentWindow->SL_StatusLogField()->Text());
            co_await CloseCatalogWriter();
            if (!mCatalogClosed) {
                // The catalog could not be put in place after all: it goes to the text window, followed by
                // the status log, as when its file cannot be created.
                CatalogWriter = nullptr;
                co_await SaveCatalogToTextWindow(false);
            }
        }
        if (!CatalogWriter) {
            co_await WindowViewText::SharedTurn(this); // held already after the catalog; a stopped run waits
            WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->AppendText(ParentWindow->SL_StatusLogField()->Text());
        }
    }
    if (CatalogWriter && mCatalogOpen) {
        // The status-log mode changed between the catalog and here; nothing else is to be added.
        mCatalogOpen = false;
        co_await CloseCatalogWriter();
        if (!mCatalogClosed) {
            CatalogWriter = nullptr;
            co_await SaveCatalogToTextWindow(false);
        }
    }
    // Everything of this run that goes into the shared text window is there.
    WindowViewText::EndSharedTurn(this);

    if (!s.FO_01_ViewCatalog) co_return;
    if (!s.FO_SaveLocation) {
        ParentWindow->Show();
        co_return;
    }
    fw::FolderItemRef file = s.FO_SaveLocation->TrueChild(s.FO_SaveLocationName);
    fw::Ref<fw::TextInputStream> input;
    if (file) input = file->OpenAsTextFile();
    if (!input) co_return;
    std::string text;
    try {
        // A piece at a time, giving way before each: a large catalog does not hold the windows still
        // while it is read back.
        text.reserve(static_cast<size_t>(std::min<uint64_t>(file->Length(), kViewReadLimit)));
        for (;;) {
            co_await fw::Yield();
            if (input->ReadInto(text, kViewReadPiece) == 0) break;
            if (text.size() > kViewReadLimit) co_return; // too large to show whole
        }
    } catch (const fw::IOException&) {
        co_return; // the catalog cannot be read back: no view, no message
    }
    auto view = fw::Window::Make<WindowViewText>();
    view->ParentWindow = ParentWindow;
    view->setTitle(s.FO_SaveLocation->Name() + ":" + s.FO_SaveLocationName);
    view->Control<fw::TextArea>("EditField1")->setText(std::move(text));
    view->Show();
    view->setTop(ParentWindow->Top() + 20);
    view->setLeft(ParentWindow->Left() + 20);
}
