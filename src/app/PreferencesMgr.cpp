#include "app/PreferencesMgr.h"

#include <utility>

#include "app/App.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "settings/XMLMgr.h"
#include "window/WindowMain.h"

namespace PreferencesMgr {

bool OpenMostRecentOnStartup = false;
bool QuitWhenCatalogerFinished = false;
bool QuitWhenCatalogerFinishedDragAndDropOnly = false;
std::vector<fw::FolderItemRef> RecentItems;

fw::Ref<CatalogerSettingsFileMgrObj> CurrentWindowCatalogerSettingsFileMgr;
fw::Ref<CatalogerSettingsMgrObj> CurrentWindowCatalogerSettingsMgr;

namespace {

// The application's reverse-DNS identifier: names the preferences file, and with "defaultsettings"
// appended the default-settings file.
const char* const kApplicationIdentifier = "org.quarlin.Quarlin";
const size_t kMaxRecentItems = 10;

fw::FolderItemRef mPreferencesFile;
fw::Ref<fw::XmlDocument> mPreferencesFileData;
fw::FolderItemRef mDefaultSettingsFile;

fw::FolderItemRef PreferencesFolderChild(const std::string& name) {
    return fw::FolderItem::FromPath(fw::SpecialFolder::Preferences()->AbsolutePath() + name);
}

// Puts both temporaries of the default-settings code back to nil on every way out.
struct TemporariesReset {
    ~TemporariesReset() {
        CurrentWindowCatalogerSettingsFileMgr = nullptr;
        CurrentWindowCatalogerSettingsMgr = nullptr;
    }
};

} // namespace

// ---- Recent items -------------------------------------------------------------------------------------

void AddRecentItem(const fw::FolderItemRef& file) {
    if (!file) return;
    RecentItems.push_back(file);
    if (RecentItems.size() > kMaxRecentItems) RecentItems.erase(RecentItems.begin());
}

void RemoveRecentItem(const fw::FolderItemRef& file) {
    // Paths are compared byte for byte: file names on Linux are case-sensitive, so "Job.xml" and
    // "job.xml" are two files and removing one must keep the other.
    const std::string path = file->AbsolutePath();
    for (size_t i = RecentItems.size(); i-- > 0;) {
        if (RecentItems[i]->AbsolutePath() == path) RecentItems.erase(RecentItems.begin() + i);
    }
}

std::vector<fw::FolderItemRef>& GetRecentItems() { return RecentItems; }

void ClearRecentItems() { RecentItems.clear(); }

fw::FolderItemRef GetMostRecentItem() {
    if (RecentItems.empty()) return nullptr;
    return RecentItems.back();
}

// ---- Global preferences file --------------------------------------------------------------------------

fw::FolderItemRef PreferencesFile() {
    if (!mPreferencesFile) mPreferencesFile = PreferencesFolderChild(kApplicationIdentifier);
    return mPreferencesFile;
}

fw::Ref<fw::XmlDocument> PreferencesFileData() {
    if (mPreferencesFileData) return mPreferencesFileData;
    fw::FolderItemRef file = PreferencesFile();
    file->Refresh(); // the file may have been written since the item was made
    if (!file->Exists()) return nullptr;

    fw::Ref<fw::TextInputStream> stream = file->OpenAsTextFile();
    auto document = fw::New<fw::XmlDocument>();
    if (stream) {
        try {
            std::string text = stream->ReadAll();
            stream->Close();
            document->LoadXml(text);
        } catch (const fw::XmlException&) {
            // Not a well-formed document: treated as no preferences file at all (the next read looks
            // again; the next save replaces it).
            return nullptr;
        } catch (const fw::IOException&) {
            return nullptr; // could not be read whole: treated the same way
        }
    }
    mPreferencesFileData = document;
    return mPreferencesFileData;
}

void setPreferencesFileData(const fw::Ref<fw::XmlDocument>& document) { mPreferencesFileData = document; }

void ReadGlobalPreferences() {
    fw::Ref<fw::XmlNode> root = XMLMgr::GetRoot("preferences", PreferencesFileData());
    if (!root) return;

    fw::Ref<fw::XmlNode> node = XMLMgr::GetFirstTagByName(root, "quit_when_cataloger_is_finished");
    if (!node) return;
    QuitWhenCatalogerFinished = XMLMgr::GetBooleanFromNode(node);

    node = XMLMgr::GetFirstTagByName(root, "on_drag_and_drop_only");
    if (!node) return;
    QuitWhenCatalogerFinishedDragAndDropOnly = XMLMgr::GetBooleanFromNode(node);

    node = XMLMgr::GetFirstTagByName(root, "open_most_recent");
    if (!node) return;
    OpenMostRecentOnStartup = XMLMgr::GetBooleanFromNode(node);

    ReadRecentItems(root);
}

void SaveGlobalPreferences() {
    auto document = fw::New<fw::XmlDocument>();
    setPreferencesFileData(document);
    fw::Ref<fw::XmlNode> root = XMLMgr::CreateRoot("preferences", document);

    const std::pair<const char*, bool> switches[] = {
        {"quit_when_cataloger_is_finished", QuitWhenCatalogerFinished},
        {"on_drag_and_drop_only", QuitWhenCatalogerFinishedDragAndDropOnly},
        {"open_most_recent", OpenMostRecentOnStartup},
    };
    for (const auto& [name, value] : switches) {
        fw::Ref<fw::XmlNode> node = XMLMgr::AddNode(root, name, document);
        if (!node) return; // nothing is written
        XMLMgr::SetValueToNode(node, value, document);
    }

    XMLMgr::AddNode(root, "recent_items", document);
    WriteRecentItems(root);
    WriteToFile(PreferencesFile(), document->ToString());
}

void ReadRecentItems(const fw::Ref<fw::XmlNode>& root) {
    // Every child counts as an entry, whatever its name; the first one that does not resolve ends the
    // list. No limit and no duplicate test apply while reading.
    for (const fw::Ref<fw::XmlNode>& child : XMLMgr::GetChildNodes(XMLMgr::GetFirstTagByName(root, "recent_items"))) {
        fw::FolderItemRef item = XMLMgr::GetFolderItemFromNode(child);
        if (!item) return;
        RecentItems.push_back(item);
    }
}

void WriteRecentItems(const fw::Ref<fw::XmlNode>& root) {
    fw::Ref<fw::XmlNode> list = XMLMgr::GetFirstTagByName(root, "recent_items");
    if (!list) return;
    XMLMgr::ClearNode(list);
    fw::Ref<fw::XmlDocument> document = list->OwnerDocument();
    for (const fw::FolderItemRef& item : RecentItems) {
        fw::Ref<fw::XmlNode> node = XMLMgr::AddNode(list, "recent_item", document);
        if (!node) return;
        XMLMgr::SetValueToNode(node, item, document);
    }
}

bool WriteToFile(const fw::FolderItemRef& file, const std::string& text) {
    if (!file) return false;
    // The stream writes to a temporary file beside the target and renames it over the target only when
    // every write succeeded, so a failed save leaves the previous file whole.
    fw::Ref<fw::TextOutputStream> stream = file->CreateTextFile();
    if (!stream) return false;
    stream->Write(text);
    return stream->Close();
}

// ---- Default settings ---------------------------------------------------------------------------------

fw::FolderItemRef DefaultSettingsFile() {
    if (!mDefaultSettingsFile)
        mDefaultSettingsFile = PreferencesFolderChild(std::string(kApplicationIdentifier) + "defaultsettings");
    return mDefaultSettingsFile;
}

fw::Ref<WindowMain> CurrentWindow() {
    App* app = App::Current();
    if (!app) return nullptr;
    return app->CurrentWindowMain();
}

void SaveDefaultSettings() {
    fw::Ref<WindowMain> window = CurrentWindow();
    if (!window) return;
    TemporariesReset reset;

    CurrentWindowCatalogerSettingsFileMgr = fw::New<CatalogerSettingsFileMgrObj>(window);
    CurrentWindowCatalogerSettingsMgr = fw::New<CatalogerSettingsMgrObj>(window);
    CurrentWindowCatalogerSettingsFileMgr->CatalogerSettingsFile = DefaultSettingsFile();
    // Copies the window's controls into the short-lived object; what stays is the window's modified mark.
    CurrentWindowCatalogerSettingsMgr->SetCatalogerSettingsFromInterface();
    // The document is made from the window's own settings object.
    CurrentWindowCatalogerSettingsFileMgr->CatalogerSettingsFileData = CurrentWindowCatalogerSettingsFileMgr->MakeData();
    WriteToFile(CurrentWindowCatalogerSettingsFileMgr->CatalogerSettingsFile,
                CurrentWindowCatalogerSettingsFileMgr->CatalogerSettingsFileData->ToString());
}

void ReadDefaultSettings() {
    fw::Ref<WindowMain> window = CurrentWindow();
    if (!window) return;
    TemporariesReset reset;

    CurrentWindowCatalogerSettingsFileMgr = fw::New<CatalogerSettingsFileMgrObj>(window);
    fw::FolderItemRef file = DefaultSettingsFile();
    CurrentWindowCatalogerSettingsFileMgr->CatalogerSettingsFile = file;
    file->Refresh();
    // A missing, unreadable or malformed file, or one that is no settings document, leaves the window as
    // it is.
    fw::Ref<fw::XmlDocument> document = CatalogerSettingsFileMgrObj::LoadSettingsDocument(file);
    if (!document) return;

    App::OpeningScope opening; // the window's control handlers stay silent while the values go in
    CurrentWindowCatalogerSettingsFileMgr->CatalogerSettingsFileData = document;
    CurrentWindowCatalogerSettingsFileMgr->ReadFile();
}

void Save() {
    SaveDefaultSettings();
    SaveGlobalPreferences();
}

void Read() {
    ReadDefaultSettings();
    ReadGlobalPreferences();
}

void ReleaseReferences() {
    mPreferencesFile = nullptr;
    mPreferencesFileData = nullptr;
    RecentItems.clear();
    CurrentWindowCatalogerSettingsFileMgr = nullptr;
    CurrentWindowCatalogerSettingsMgr = nullptr;
    mDefaultSettingsFile = nullptr;
}

} // namespace PreferencesMgr
