#pragma once
// PreferencesMgr: the application-wide preferences module. It holds the three global switches, the list of
// recently used cataloger settings files (oldest first) and the global preferences file
// "<Preferences folder>/org.quarlin.Quarlin" that keeps both between launches; and the default-settings
// file "<Preferences folder>/org.quarlin.Quarlindefaultsettings" that every new cataloger starts from,
// written from and read into the front-most cataloger window.
//
// One set of functions and module properties per process (a namespace, no instances). Event-loop thread
// only. The files are written whole to a temporary file and renamed over the old one; a file that is not
// a well-formed document is treated as missing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

namespace fw {
class XmlDocument;
class XmlNode;
} // namespace fw

class WindowMain;
class CatalogerSettingsMgrObj;
class CatalogerSettingsFileMgrObj;

namespace PreferencesMgr {

// ---- Global switches (all False at program start) ----

// At start-up, reopen the newest recent item instead of making a new cataloger.
extern bool OpenMostRecentOnStartup;
// Quit the application when a cataloging run finishes.
extern bool QuitWhenCatalogerFinished;
// With QuitWhenCatalogerFinished: quit only after a run of a cataloger opened from a folder or file given
// to the application.
extern bool QuitWhenCatalogerFinishedDragAndDropOnly;

// ---- Recent items ----

// Recently opened or saved settings files, oldest first, newest last. Lives as long as the process.
extern std::vector<fw::FolderItemRef> RecentItems;

// Appends file; when the list then holds more than 10 entries, removes the oldest one. No duplicate test.
void AddRecentItem(const fw::FolderItemRef& file);
// Removes every entry whose absolute path equals file's, byte for byte (Linux file names are case-sensitive).
void RemoveRecentItem(const fw::FolderItemRef& file);
// The list object itself (not a copy).
std::vector<fw::FolderItemRef>& GetRecentItems();
// Empties the list.
void ClearRecentItems();
// The newest entry; nil for an empty list.
fw::FolderItemRef GetMostRecentItem();

// ---- Global preferences file ----

// "<Preferences folder>/org.quarlin.Quarlin", fixed on first read; need not exist.
fw::FolderItemRef PreferencesFile();
// The preferences document, loaded from PreferencesFile on the first read that finds the file and cached;
// nil while the file is missing or is not a well-formed document (the next read looks again).
fw::Ref<fw::XmlDocument> PreferencesFileData();
void setPreferencesFileData(const fw::Ref<fw::XmlDocument>& document);

// Reads, in this order, "quit_when_cataloger_is_finished", "on_drag_and_drop_only", "open_most_recent"
// and "recent_items" from the "preferences" root, stopping at the first missing element.
void ReadGlobalPreferences();
// Builds a fresh preferences document from memory, caches it and writes it to PreferencesFile.
void SaveGlobalPreferences();
// The recent-items halves of the reader and the writer, given the "preferences" root element.
void ReadRecentItems(const fw::Ref<fw::XmlNode>& root);
void WriteRecentItems(const fw::Ref<fw::XmlNode>& root);
// Writes text as the whole content of file (temporary file renamed over the old one). Returns False, and
// leaves any old file as it was, when the file cannot be written; reports nothing.
bool WriteToFile(const fw::FolderItemRef& file, const std::string& text);

// ---- Default settings ----

// "<Preferences folder>/org.quarlin.Quarlindefaultsettings", fixed on first read; need not exist.
fw::FolderItemRef DefaultSettingsFile();
// The front-most cataloger window (App's CurrentWindowMain); nil when none is open.
fw::Ref<WindowMain> CurrentWindow();
// Temporaries bound to the front cataloger window; set only while SaveDefaultSettings /
// ReadDefaultSettings run, nil otherwise.
extern fw::Ref<CatalogerSettingsFileMgrObj> CurrentWindowCatalogerSettingsFileMgr;
extern fw::Ref<CatalogerSettingsMgrObj> CurrentWindowCatalogerSettingsMgr;

// Writes the front cataloger window's settings as the default settings (marks that window modified).
// Nothing when no cataloger window is open.
void SaveDefaultSettings();
// Applies the default-settings file to the front cataloger window's own settings object and controls,
// holding App.Opening meanwhile; the window's title, settings file and modified mark stay. Nothing when
// no cataloger window is open or the file is missing or not a settings document.
void ReadDefaultSettings();
// SaveDefaultSettings, then SaveGlobalPreferences.
void Save();
// ReadDefaultSettings, then ReadGlobalPreferences.
void Read();

// Program end: drops every reference the module holds (caches, list, temporaries).
void ReleaseReferences();

} // namespace PreferencesMgr
