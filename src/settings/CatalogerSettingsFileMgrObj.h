#pragma once
// CatalogerSettingsFileMgrObj: the settings file of one cataloger window. It turns the window's settings
// object into the XML settings document (root "Cataloger", sections "FolderOptions", "CatalogerOptions",
// "FileOptions", "WindowOptions"), writes it to the window's settings file, and applies a loaded document
// back onto the settings object and the window's controls. It also offers Save As and Revert.
//
// Owned by its WindowMain (WindowMain::CatalogerSettingsFileMgr makes it on first use and keeps it); the
// default-settings code of PreferencesMgr makes short-lived ones bound to the front cataloger window.
// The manager keeps only a weak reference back to its window, so window and manager never keep each
// other alive. Event-loop thread only. The manager never reads a file from disk by itself: an opener
// loads the text into CatalogerSettingsFileData (LoadSettingsDocument does that safely) before ReadFile.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

namespace fw {
class XmlDocument;
class XmlNode;
} // namespace fw

class WindowMain;
class CatalogerSettingsMgrObj;

class CatalogerSettingsFileMgrObj {
public:
    // Binds the manager to its window and does nothing else.
    explicit CatalogerSettingsFileMgrObj(const fw::Ref<WindowMain>& window);
    virtual ~CatalogerSettingsFileMgrObj();

    CatalogerSettingsFileMgrObj(const CatalogerSettingsFileMgrObj&) = delete;
    CatalogerSettingsFileMgrObj& operator=(const CatalogerSettingsFileMgrObj&) = delete;

    // The settings file on disk; nil until the cataloger has been saved to or opened from a file.
    fw::FolderItemRef CatalogerSettingsFile;
    // The settings document last made by MakeData or loaded by an opener; nil at first.
    fw::Ref<fw::XmlDocument> CatalogerSettingsFileData;
    // Not stored in the settings file; nothing reads or sets it.
    bool PreferencesReadWrite = false;

    // Writes the settings file, asking for a file first (save dialog, proposed name = window title +
    // ".xml") when none is set. Returns True when the file was written; False when the user cancelled the
    // dialog (then nothing changed) or when the file could not be written. A failed save tells the user
    // in a sheet of the window (the file and the system's reason) and throws nothing: the old file is left
    // whole (the text goes to a temporary file that replaces it only after every write succeeded), and
    // the window keeps its file, its document, title, modified mark and the recent items as they were.
    // On success: window not modified, titled with the file's displayed name, file added to the recent
    // items.
    virtual bool SaveFile();
    // Builds a new settings document from the window's own settings object, stores it in
    // CatalogerSettingsFileData and returns it. Writes no file.
    virtual fw::Ref<fw::XmlDocument> MakeData();
    // Applies CatalogerSettingsFileData to the window's own settings object, then to the window's
    // controls (SetInterfaceFromCatalogerSettings). Does nothing when there is no document or the
    // document has no "Cataloger" root. Sets neither title, modified mark nor App.Opening.
    virtual void ReadFile();
    // Asks for a new file and saves there. A cancelled dialog keeps the window's file and document as
    // they were. Returns what SaveFile returned.
    virtual bool SaveFileAs();
    // Applies the document in memory again (not the file on disk) while App.Opening is held, then clears
    // the window's modified mark. Only when both file and document are set.
    virtual void Revert();

    // Why a file gave no settings document.
    enum class LoadProblem {
        None,
        Unreadable,  // missing, not a regular file (a folder, FIFO, socket, device), or not readable
        NotXml,      // not well-formed XML
        TooLarge,    // far too large for a settings file (not read whole)
        NotSettings, // XML without a "Cataloger" root element
    };
    // A settings document read from file: nil unless the file opens as text, parses as well-formed XML
    // and has a "Cataloger" root element. Never throws for a bad file; used by every opener so that a
    // window is bound only to a real settings document. `problem`, when given, receives the reason;
    // `systemReason` the system's words when a regular file could not be opened or read ("" otherwise).
    static fw::Ref<fw::XmlDocument> LoadSettingsDocument(const fw::FolderItemRef& file,
                                                         LoadProblem* problem = nullptr,
                                                         std::string* systemReason = nullptr);
    // Tells the user, in a sheet of `window` (or on its own without one), that `file` is not a settings
    // document and why (with the system's reason, when there is one).
    static void TellNotSettingsDocument(const fw::FolderItemRef& file, LoadProblem problem,
                                        const fw::Ref<WindowMain>& window, const std::string& systemReason = "");

private:
    // Section writers (named after the settings they get from the settings object).
    void GetFolderOptions(const fw::Ref<fw::XmlNode>& section);
    void GetCatalogerOptions(const fw::Ref<fw::XmlNode>& section);
    void GetFileOptions(const fw::Ref<fw::XmlNode>& section);
    void GetWindowOptions(const fw::Ref<fw::XmlNode>& section);
    // Section readers (named after the settings they set on the settings object).
    void SetFolderOptions(const fw::Ref<fw::XmlNode>& section);
    void SetCatalogerOptions(const fw::Ref<fw::XmlNode>& section);
    void SetFileOptions(const fw::Ref<fw::XmlNode>& section);
    void SetWindowOptions(const fw::Ref<fw::XmlNode>& section);

    // Value writers: append one element holding the value's text to parent.
    void GetBooleanValue(bool value, const fw::Ref<fw::XmlNode>& parent, const std::string& name);
    void GetIntegerValue(int32_t value, const fw::Ref<fw::XmlNode>& parent, const std::string& name);
    void GetStringValue(const std::string& value, const fw::Ref<fw::XmlNode>& parent, const std::string& name);
    void GetFolderItemValue(const fw::FolderItemRef& folder, const fw::Ref<fw::XmlNode>& parent,
                            const std::string& name); // a nil folder writes no element
    // Value readers: the first child named name; the kind's empty value when missing.
    bool SetBooleanValue(const fw::Ref<fw::XmlNode>& parent, const std::string& name);
    int32_t SetIntegerValue(const fw::Ref<fw::XmlNode>& parent, const std::string& name);
    std::string SetStringValue(const fw::Ref<fw::XmlNode>& parent, const std::string& name);
    fw::FolderItemRef SetFolderItemValue(const fw::Ref<fw::XmlNode>& parent, const std::string& name);

    std::string ConvertFolderItemToString(const fw::FolderItemRef& folder);
    fw::FolderItemRef ConvertStringToFolderItem(const std::string& text);

    // The owning window; throws fw::NilObjectException once it has gone.
    fw::Ref<WindowMain> ParentWindow() const;
    fw::Ref<CatalogerSettingsMgrObj> Settings() const;

    std::weak_ptr<WindowMain> mParentWindow;
};
