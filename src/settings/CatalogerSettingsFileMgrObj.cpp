/*
 * Saves a window's cataloger settings to an XML document rooted at "Cataloger", with four
 * sections, and reads them back. MakeData builds a fresh document from the window's settings
 * object through the Get*Value writers, which copy settings into XML. ReadFile walks the sections
 * through the Set*Value readers, which copy XML back into settings, and then refreshes the
 * interface. The object keeps the bound file and its last saved or loaded document
 * (CatalogerSettingsFile and CatalogerSettingsFileData). SaveFile and SaveFileAs put both back
 * when a save fails or is cancelled, so Revert re-reads what was last saved or loaded.
 */
#include "settings/CatalogerSettingsFileMgrObj.h"

#include <limits>

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "platform/core/Exceptions.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/MessageDialog.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "settings/XMLMgr.h"
#include "window/WindowMain.h"

namespace {

// Written by MakeData. LoadSettingsDocument and ReadFile refuse any document whose root element
// has another name.
const char* const kRootName = "Cataloger";

// The value of an integer element: the decimal number at the start of its text (after blanks), kept
// within Int32; 0 when the text does not start with a number. The program itself writes plain decimals.
int32_t IntegerFromText(const std::string& text) {
    // Skips space, tab, CR and LF; empty or all-blank text gives 0.
    size_t pos = text.find_first_not_of(" \t\r\n");
    if (pos == std::string::npos) return 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    bool negative = false;
    // Takes a single sign only: "+-5" leaves '-' at the front, no digit is read, and the result is
    // 0.
    if (*first == '+' || *first == '-') {
        negative = *first == '-';
        ++first;
    }
    int64_t value = 0;
    bool any = false;
    for (; first != last && *first >= '0' && *first <= '9'; ++first) {
        any = true;
        // Growth stops once value passes 2147483648 (INT32_MAX + 1), so the int64 cannot overflow
        // however many digits follow. The extra 1 lets "-2147483648" reach INT32_MIN exactly.
        if (value <= int64_t(std::numeric_limits<int32_t>::max()) + 1) value = value * 10 + (*first - '0');
    }
    if (!any) return 0;
    if (negative) value = -value;
    // Out-of-range text clamps: "3000000000" gives 2147483647 and "-9999999999" gives INT32_MIN.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

} // namespace

// Keeps only a handle that is locked on use, so this object does not keep the window alive by
// itself.
CatalogerSettingsFileMgrObj::CatalogerSettingsFileMgrObj(const fw::Ref<WindowMain>& window)
    : mParentWindow(window.shared()) {}

CatalogerSettingsFileMgrObj::~CatalogerSettingsFileMgrObj() = default;

// Locks the handle anew on each call instead of caching a strong reference.
fw::Ref<WindowMain> CatalogerSettingsFileMgrObj::ParentWindow() const {
    return fw::Ref<WindowMain>(mParentWindow.lock());
}

// Every section reader and writer reaches the settings through here, so they always act on the
// window's current settings object.
fw::Ref<CatalogerSettingsMgrObj> CatalogerSettingsFileMgrObj::Settings() const {
    return ParentWindow()->CatalogerSettingsMgr();
}

// ---- Public operations --------------------------------------------------------------------------------

bool CatalogerSettingsFileMgrObj::SaveFile() {
    fw::Ref<WindowMain> window = ParentWindow();
    // The binding and document as they were before this save, put back if the write fails.
    const fw::FolderItemRef previousFile = CatalogerSettingsFile;
    const fw::Ref<fw::XmlDocument> previousData = CatalogerSettingsFileData;
    if (!CatalogerSettingsFile) {
        // The title is proposed as it is, also when it already ends in ".xml".
        fw::FolderItemRef chosen = fw::GetSaveFolderItem("", window->Title() + ".xml");
        // A cancelled dialog returns before anything has changed.
        if (!chosen) return false;
        CatalogerSettingsFile = chosen;
    }

    // MakeData replaces CatalogerSettingsFileData itself, so from here on the earlier document
    // survives only in previousData.
    CatalogerSettingsFileData = MakeData();

    // The text goes to a temporary file beside the settings file and replaces it only when every write
    // succeeded, so a failed save never leaves a half-written settings file behind.
    std::string reason;
    fw::Ref<fw::TextOutputStream> stream = CatalogerSettingsFile->CreateTextFile();
    // With no stream to ask, the reason comes from the class-wide last error.
    if (!stream) {
        reason = fw::TextOutputStream::LastError();
    } else {
        stream->Write(CatalogerSettingsFileData->ToString());
        // A failed close supplies the stream's own error text; a failed write shows up through
        // Failed() below.
        if (!stream->Close()) reason = stream->ErrorText();
    }
    // A missing stream, or any failed write or close, counts as failure. An empty reason is shown
    // as "Unknown error".
    if (stream.IsNil() || stream->Failed()) {
        // Nothing was saved, and nothing of it may look saved: the window keeps the file and the document
        // it had (Revert still means the settings last saved or loaded), its title and its modified mark.
        // The user is told, and every other window's work goes on; a full disk or a vanished folder is
        // no reason to end the program.
        const fw::FolderItemRef failedFile = CatalogerSettingsFile;
        // failedFile was taken before the binding is restored, so the message names the file the
        // user chose rather than the earlier one.
        CatalogerSettingsFile = previousFile;
        CatalogerSettingsFileData = previousData;
        fw::MessageDialog d;
        d.Icon = 2;
        d.Message = "The settings file \"" + failedFile->DisplayName() + "\" could not be saved.";
        d.Explanation = failedFile->ShellPath() + ": " + (reason.empty() ? std::string("Unknown error") : reason) +
                        ". The settings stay in the window, unsaved.";
        d.ShowModalWithin(window);
        return false;
    }

    // These run only after a full success: the modified mark is cleared, the title becomes the
    // file's name and the file joins the recent items.
    window->setWindowNeedsSaving(false);
    window->setTitle(CatalogerSettingsFile->DisplayName());
    PreferencesMgr::AddRecentItem(CatalogerSettingsFile);
    return true;
}

bool CatalogerSettingsFileMgrObj::SaveFileAs() {
    // A cancelled dialog must not cost the window its file: the old binding comes back.
    fw::FolderItemRef previousFile = CatalogerSettingsFile;
    fw::Ref<fw::XmlDocument> previousData = CatalogerSettingsFileData;
    // With no bound file, SaveFile opens the save dialog. If the write then fails, SaveFile
    // restores these empty values, so the restore below is what brings back the original binding,
    // after a cancel and after a failure alike.
    CatalogerSettingsFile = nullptr;
    CatalogerSettingsFileData = nullptr;
    bool saved = SaveFile();
    if (!saved) {
        CatalogerSettingsFile = previousFile;
        CatalogerSettingsFileData = previousData;
    }
    return saved;
}

// Sets the member first, because every value writer adds its nodes through
// CatalogerSettingsFileData. The sections always go in the order FolderOptions, CatalogerOptions,
// FileOptions, WindowOptions.
fw::Ref<fw::XmlDocument> CatalogerSettingsFileMgrObj::MakeData() {
    CatalogerSettingsFileData = fw::New<fw::XmlDocument>();
    fw::Ref<fw::XmlNode> root = XMLMgr::CreateRoot(kRootName, CatalogerSettingsFileData);
    GetFolderOptions(XMLMgr::AddNode(root, "FolderOptions", CatalogerSettingsFileData));
    GetCatalogerOptions(XMLMgr::AddNode(root, "CatalogerOptions", CatalogerSettingsFileData));
    GetFileOptions(XMLMgr::AddNode(root, "FileOptions", CatalogerSettingsFileData));
    GetWindowOptions(XMLMgr::AddNode(root, "WindowOptions", CatalogerSettingsFileData));
    return CatalogerSettingsFileData;
}

void CatalogerSettingsFileMgrObj::ReadFile() {
    // With no document, or a document without the "Cataloger" root, the settings and the interface
    // stay untouched.
    if (!CatalogerSettingsFileData) return;
    fw::Ref<fw::XmlNode> root = XMLMgr::GetRoot(kRootName, CatalogerSettingsFileData);
    if (!root) return;

    // A missing section is skipped and its settings keep their values. A present section
    // overwrites every field it covers, even those whose elements are absent.
    if (auto section = XMLMgr::GetFirstTagByName(root, "FolderOptions")) SetFolderOptions(section);
    if (auto section = XMLMgr::GetFirstTagByName(root, "CatalogerOptions")) SetCatalogerOptions(section);
    if (auto section = XMLMgr::GetFirstTagByName(root, "FileOptions")) SetFileOptions(section);
    if (auto section = XMLMgr::GetFirstTagByName(root, "WindowOptions")) SetWindowOptions(section);

    // The interface is refreshed once, after all four sections have been read.
    Settings()->SetInterfaceFromCatalogerSettings();
}

void CatalogerSettingsFileMgrObj::Revert() {
    // Re-reads the document kept in memory, the one last saved or loaded, not the file on disk; it
    // needs both a bound file and that document.
    if (!CatalogerSettingsFile || !CatalogerSettingsFileData) return;
    {
        App::OpeningScope opening; // restored on every way out, also by an exception
        ReadFile();
    }
    // Cleared after the scope ends, so the window ends up unmodified whatever ReadFile changed.
    ParentWindow()->setWindowNeedsSaving(false);
}

fw::Ref<fw::XmlDocument> CatalogerSettingsFileMgrObj::LoadSettingsDocument(const fw::FolderItemRef& file,
                                                                           LoadProblem* problem,
                                                                           std::string* systemReason) {
    // A null out-parameter is bound to a local, so the body can write both results
    // unconditionally.
    LoadProblem ignoredProblem;
    LoadProblem& why = problem ? *problem : ignoredProblem;
    std::string ignoredReason;
    std::string& reason = systemReason ? *systemReason : ignoredReason;
    // The problem advances as each stage passes: Unreadable, then NotXml once the text is read,
    // NotSettings once it parses, and None once the root matches. A failure returns with the stage
    // it reached.
    why = LoadProblem::Unreadable;
    reason.clear();
    if (!file) return nullptr;
    // Only a regular file opens (a FIFO, socket, device or folder is treated as missing, at once); a
    // regular file that would not open (no permission), and a name under which nothing exists, are
    // named with the system's reason.
    fw::Ref<fw::TextInputStream> stream = file->OpenAsTextFile();
    if (!stream) {
        const std::string openError = fw::TextInputStream::LastError();
        // A FIFO, folder or similar existing non-regular item leaves the reason empty, so the
        // dialog says only that it cannot be read as a file.
        if (file->IsRegularFile() || !file->Exists()) reason = openError;
        return nullptr;
    }
    auto document = fw::New<fw::XmlDocument>();
    try {
        std::string text = stream->ReadAll();
        stream->Close();
        // Set only after ReadAll returns, so an exception from the read keeps Unreadable, or
        // becomes TooLarge below.
        why = LoadProblem::NotXml;
        document->LoadXml(text);
    } catch (const fw::XmlException&) {
        return nullptr; // not well-formed: treated as no settings document at all
    } catch (const fw::IOException& e) {
        // A read that failed leaves a file that cannot be read; one far too large for a settings file
        // (no system error) is no settings document, and is not read to its end to find out.
        if (e.ErrorNumber != 0) reason = e.Message;
        else why = LoadProblem::TooLarge;
        return nullptr;
    }
    why = LoadProblem::NotSettings;
    // Well-formed XML whose root element is not "Cataloger" ends here as NotSettings.
    if (!XMLMgr::GetRoot(kRootName, document)) return nullptr;
    why = LoadProblem::None;
    return document;
}

void CatalogerSettingsFileMgrObj::TellNotSettingsDocument(const fw::FolderItemRef& file, LoadProblem problem,
                                                          const fw::Ref<WindowMain>& window,
                                                          const std::string& systemReason) {
    fw::MessageDialog d;
    d.Icon = 2;
    // A nil file gives empty quotes in place of a name.
    d.Message = "\"" + (file ? file->DisplayName() : std::string()) + "\" is not a settings document.";
    switch (problem) {
    case LoadProblem::Unreadable:
        // Without a system reason, a general sentence takes its place.
        d.Explanation = systemReason.empty() ? "It cannot be read as a file." : "It cannot be read: " + systemReason + ".";
        break;
    case LoadProblem::NotXml: d.Explanation = "It is not well-formed XML."; break;
    case LoadProblem::TooLarge: d.Explanation = "It is too large to be a settings file."; break;
    // Covers NotSettings and also None.
    default: d.Explanation = "It is an XML document, but holds no cataloger settings."; break;
    }
    d.ShowModalWithin(window);
}

// ---- Section writers ----------------------------------------------------------------------------------

void CatalogerSettingsFileMgrObj::GetFolderOptions(const fw::Ref<fw::XmlNode>& section) {
    auto s = Settings();
    // Each write here goes from the settings into XML. GetFolderItemValue writes nothing for a nil
    // location, and the reader then gives nil back.
    GetFolderItemValue(s->FO_StartLocation, section, "StartLocation");
    // The save location and its name are written only when a save location is set; otherwise
    // reading back yields nil and an empty string for them.
    if (s->FO_SaveLocation) {
        GetFolderItemValue(s->FO_SaveLocation, section, "SaveLocation");
        GetStringValue(s->FO_SaveLocationName, section, "SaveLocationName");
    }
    GetBooleanValue(s->FO_SaveCatalogInStartFolder, section, "SaveCatalogInStartFolder");
    GetFolderItemValue(s->FO_SaveCatalogInStartFolderLocation, section, "SaveCatalogInStartFolderLocation");
}

void CatalogerSettingsFileMgrObj::GetCatalogerOptions(const fw::Ref<fw::XmlNode>& section) {
    auto s = Settings();
    GetBooleanValue(s->CO_DP_Comment, section, "Comment");
    GetBooleanValue(s->CO_DP_CreationDate, section, "CreationDate");
    GetBooleanValue(s->CO_DP_CreatorCode, section, "CreatorCode");
    GetBooleanValue(s->CO_DP_DisplayedName, section, "DisplayedName");
    GetBooleanValue(s->CO_DP_FileVersion, section, "FileVersion");
    GetBooleanValue(s->CO_DP_Group, section, "Group");
    GetBooleanValue(s->CO_DP_Kind, section, "Kind");
    GetBooleanValue(s->CO_DP_Locked, section, "Locked");
    GetBooleanValue(s->CO_DP_ModificationDate, section, "ModificationDate");
    GetBooleanValue(s->CO_DP_Name, section, "Name");
    GetBooleanValue(s->CO_DP_Owner, section, "Owner");
    GetBooleanValue(s->CO_DP_Path, section, "Path");
    GetBooleanValue(s->CO_DP_Permissions, section, "Permissions");
    GetBooleanValue(s->CO_DP_ProductVersion, section, "ProductVersion");
    GetBooleanValue(s->CO_DP_Size, section, "Size");
    GetBooleanValue(s->CO_DP_Stationery, section, "Stationery");
    GetBooleanValue(s->CO_DP_Type, section, "Type");
    GetBooleanValue(s->CO_DP_TypeCode, section, "TypeCode");
    GetBooleanValue(s->CO_DP_Version, section, "Version");
    GetBooleanValue(s->CO_DP_Visible, section, "Visible");
    GetIntegerValue(s->CO_01_FilesAndFolders, section, "FilesAndFolders");
    // The element name differs from the field's name; SetCatalogerOptions reads the same
    // "InvisibleFiles" and must stay in step with it.
    GetBooleanValue(s->CO_01_Invisible, section, "InvisibleFiles");
    GetBooleanValue(s->CO_01_PackageScan, section, "PackageScan");
    GetBooleanValue(s->CO_01_ResolveAliases, section, "ResolveAliases");
    GetBooleanValue(s->CO_01_LevelsAll, section, "LevelsAll");
    GetBooleanValue(s->CO_01_LevelsBetween, section, "LevelsBetween");
    GetIntegerValue(s->LevelStart, section, "LevelStart");
    GetIntegerValue(s->LevelEnd, section, "LevelEnd");
}

void CatalogerSettingsFileMgrObj::GetFileOptions(const fw::Ref<fw::XmlNode>& section) {
    auto s = Settings();
    GetBooleanValue(s->FO_01_Beep, section, "Beep");
    GetBooleanValue(s->FO_01_CustomDelimiterFlag, section, "CustomDelimiterFlag");
    // Integers are written as decimals; reading them back gives 0 when the element is missing and
    // clamps to Int32.
    GetIntegerValue(s->FO_01_DateFormat, section, "DateFormat");
    GetStringValue(s->FO_01_Delimiter, section, "Delimiter");
    GetBooleanValue(s->FO_01_Hierarchical, section, "Hierarchical");
    GetBooleanValue(s->FO_01_LineNumbers, section, "LineNumbers");
    GetIntegerValue(s->FO_01_SaveMetadata, section, "SaveMetadata");
    GetIntegerValue(s->FO_01_SaveStatusLog, section, "SaveStatusLog");
    GetBooleanValue(s->FO_01_ViewCatalog, section, "ViewCatalog");
}

void CatalogerSettingsFileMgrObj::GetWindowOptions(const fw::Ref<fw::XmlNode>&) {
    // The section is written empty; it is kept for the format's sake.
}

// ---- Section readers ----------------------------------------------------------------------------------

void CatalogerSettingsFileMgrObj::SetFolderOptions(const fw::Ref<fw::XmlNode>& section) {
    auto s = Settings();
    // Every field is assigned whether or not its element exists: a missing element resets it to
    // nil, "", false or 0, rather than keeping the old value.
    s->FO_StartLocation = SetFolderItemValue(section, "StartLocation");
    s->FO_SaveLocation = SetFolderItemValue(section, "SaveLocation");
    s->FO_SaveLocationName = SetStringValue(section, "SaveLocationName");
    s->FO_SaveCatalogInStartFolder = SetBooleanValue(section, "SaveCatalogInStartFolder");
    s->FO_SaveCatalogInStartFolderLocation = SetFolderItemValue(section, "SaveCatalogInStartFolderLocation");
}

void CatalogerSettingsFileMgrObj::SetCatalogerOptions(const fw::Ref<fw::XmlNode>& section) {
    auto s = Settings();
    s->CO_DP_Comment = SetBooleanValue(section, "Comment");
    s->CO_DP_CreationDate = SetBooleanValue(section, "CreationDate");
    s->CO_DP_CreatorCode = SetBooleanValue(section, "CreatorCode");
    s->CO_DP_DisplayedName = SetBooleanValue(section, "DisplayedName");
    s->CO_DP_FileVersion = SetBooleanValue(section, "FileVersion");
    s->CO_DP_Group = SetBooleanValue(section, "Group");
    s->CO_DP_Kind = SetBooleanValue(section, "Kind");
    s->CO_DP_Locked = SetBooleanValue(section, "Locked");
    s->CO_DP_ModificationDate = SetBooleanValue(section, "ModificationDate");
    s->CO_DP_Name = SetBooleanValue(section, "Name");
    s->CO_DP_Owner = SetBooleanValue(section, "Owner");
    s->CO_DP_Path = SetBooleanValue(section, "Path");
    s->CO_DP_Permissions = SetBooleanValue(section, "Permissions");
    s->CO_DP_ProductVersion = SetBooleanValue(section, "ProductVersion");
    s->CO_DP_Size = SetBooleanValue(section, "Size");
    s->CO_DP_Stationery = SetBooleanValue(section, "Stationery");
    s->CO_DP_Type = SetBooleanValue(section, "Type");
    s->CO_DP_TypeCode = SetBooleanValue(section, "TypeCode");
    s->CO_DP_Version = SetBooleanValue(section, "Version");
    s->CO_DP_Visible = SetBooleanValue(section, "Visible");
    // Integer text is read leniently: " 12abc" gives 12 and "abc" gives 0.
    s->CO_01_FilesAndFolders = SetIntegerValue(section, "FilesAndFolders");
    s->CO_01_Invisible = SetBooleanValue(section, "InvisibleFiles");
    s->CO_01_PackageScan = SetBooleanValue(section, "PackageScan");
    s->CO_01_ResolveAliases = SetBooleanValue(section, "ResolveAliases");
    s->CO_01_LevelsAll = SetBooleanValue(section, "LevelsAll");
    s->CO_01_LevelsBetween = SetBooleanValue(section, "LevelsBetween");
    s->LevelStart = SetIntegerValue(section, "LevelStart");
    s->LevelEnd = SetIntegerValue(section, "LevelEnd");
}

void CatalogerSettingsFileMgrObj::SetFileOptions(const fw::Ref<fw::XmlNode>& section) {
    auto s = Settings();
    s->FO_01_Beep = SetBooleanValue(section, "Beep");
    s->FO_01_CustomDelimiterFlag = SetBooleanValue(section, "CustomDelimiterFlag");
    s->FO_01_DateFormat = SetIntegerValue(section, "DateFormat");
    s->FO_01_Delimiter = SetStringValue(section, "Delimiter");
    s->FO_01_Hierarchical = SetBooleanValue(section, "Hierarchical");
    s->FO_01_LineNumbers = SetBooleanValue(section, "LineNumbers");
    s->FO_01_SaveMetadata = SetIntegerValue(section, "SaveMetadata");
    s->FO_01_SaveStatusLog = SetIntegerValue(section, "SaveStatusLog");
    s->FO_01_ViewCatalog = SetBooleanValue(section, "ViewCatalog");
}

void CatalogerSettingsFileMgrObj::SetWindowOptions(const fw::Ref<fw::XmlNode>&) {
    // Whatever the section holds is ignored.
}

// ---- Value writers and readers ------------------------------------------------------------------------

void CatalogerSettingsFileMgrObj::GetBooleanValue(bool value, const fw::Ref<fw::XmlNode>& parent,
                                                  const std::string& name) {
    // Each value writer appends a new element under parent in CatalogerSettingsFileData, so it is
    // valid only while MakeData's document is current. Writing the same name twice gives two
    // elements, of which the readers take the first.
    XMLMgr::SetValueToNode(XMLMgr::AddNode(parent, name, CatalogerSettingsFileData), value,
                           CatalogerSettingsFileData);
}

void CatalogerSettingsFileMgrObj::GetIntegerValue(int32_t value, const fw::Ref<fw::XmlNode>& parent,
                                                  const std::string& name) {
    XMLMgr::SetValueToNode(XMLMgr::AddNode(parent, name, CatalogerSettingsFileData), value,
                           CatalogerSettingsFileData);
}

void CatalogerSettingsFileMgrObj::GetStringValue(const std::string& value, const fw::Ref<fw::XmlNode>& parent,
                                                 const std::string& name) {
    XMLMgr::SetValueToNode(XMLMgr::AddNode(parent, name, CatalogerSettingsFileData), value,
                           CatalogerSettingsFileData);
}

void CatalogerSettingsFileMgrObj::GetFolderItemValue(const fw::FolderItemRef& folder,
                                                     const fw::Ref<fw::XmlNode>& parent,
                                                     const std::string& name) {
    // A nil folder writes no element at all.
    if (!folder) return;
    GetStringValue(ConvertFolderItemToString(folder), parent, name);
}

bool CatalogerSettingsFileMgrObj::SetBooleanValue(const fw::Ref<fw::XmlNode>& parent, const std::string& name) {
    // True exactly when the element's text is "True" (letter case aside); False when it is missing.
    return XMLMgr::GetBooleanFromNode(XMLMgr::GetFirstTagByName(parent, name));
}

int32_t CatalogerSettingsFileMgrObj::SetIntegerValue(const fw::Ref<fw::XmlNode>& parent, const std::string& name) {
    fw::Ref<fw::XmlNode> node = XMLMgr::GetFirstTagByName(parent, name);
    // A missing element gives 0; a present one is parsed by IntegerFromText.
    if (!node) return 0;
    return IntegerFromText(XMLMgr::GetTagContent(node));
}

std::string CatalogerSettingsFileMgrObj::SetStringValue(const fw::Ref<fw::XmlNode>& parent,
                                                        const std::string& name) {
    fw::Ref<fw::XmlNode> node = XMLMgr::GetFirstTagByName(parent, name);
    // A missing element gives the empty string.
    if (!node) return std::string();
    return XMLMgr::GetTagContent(node);
}

fw::FolderItemRef CatalogerSettingsFileMgrObj::SetFolderItemValue(const fw::Ref<fw::XmlNode>& parent,
                                                                  const std::string& name) {
    fw::Ref<fw::XmlNode> node = XMLMgr::GetFirstTagByName(parent, name);
    if (!node) return nullptr;
    // A record of a folder that has gone since the file was saved leads to nothing: the setting stays
    // unset (the window then shows no location) rather than naming a folder that is not there.
    // A link stands for the folder it leads to (nil when it leads nowhere).
    fw::FolderItemRef item = CatalogerSettingsMgrObj::LocationOf(ConvertStringToFolderItem(XMLMgr::GetTagContent(node)));
    // Existence is checked after LocationOf has followed any link, so it is the target that must
    // exist.
    if (item && !item->Exists()) return nullptr;
    return item;
}

// Forwards to XMLMgr, so the text form of a folder item is XMLMgr's, and the reader below must use
// the matching conversion.
std::string CatalogerSettingsFileMgrObj::ConvertFolderItemToString(const fw::FolderItemRef& folder) {
    return XMLMgr::ConvertFolderItemToString(folder);
}

fw::FolderItemRef CatalogerSettingsFileMgrObj::ConvertStringToFolderItem(const std::string& text) {
    return XMLMgr::ConvertStringToFolderItem(text);
}
