#pragma once
// Shared helpers of the settings-file tests: cataloger windows made as the application makes them (with
// App.Opening held, so the settings object keeps its starting values), a printable dump of every setting
// a settings file touches, the global files' places, and small file and text helpers.

#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/FolderItem.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "settings/XMLMgr.h"
#include "window/WindowMain.h"

namespace settings_test {

using Dump = std::map<std::string, std::string>;

inline std::string B(bool v) { return v ? "True" : "False"; }
inline std::string F(const fw::FolderItemRef& item) { return item ? item->AbsolutePath() : "nil"; }

// Every property that the settings file writes or reads, plus the ones it must leave alone.
inline Dump DumpSettings(const CatalogerSettingsMgrObj& s) {
    return {
        {"FO_StartLocation", F(s.FO_StartLocation)},
        {"FO_SaveLocation", F(s.FO_SaveLocation)},
        {"FO_SaveLocationName", s.FO_SaveLocationName},
        {"FO_SaveCatalogInStartFolder", B(s.FO_SaveCatalogInStartFolder)},
        {"FO_SaveCatalogInStartFolderLocation", F(s.FO_SaveCatalogInStartFolderLocation)},
        {"CO_DP_Comment", B(s.CO_DP_Comment)},
        {"CO_DP_CreationDate", B(s.CO_DP_CreationDate)},
        {"CO_DP_CreatorCode", B(s.CO_DP_CreatorCode)},
        {"CO_DP_DisplayedName", B(s.CO_DP_DisplayedName)},
        {"CO_DP_FileVersion", B(s.CO_DP_FileVersion)},
        {"CO_DP_Group", B(s.CO_DP_Group)},
        {"CO_DP_Kind", B(s.CO_DP_Kind)},
        {"CO_DP_Locked", B(s.CO_DP_Locked)},
        {"CO_DP_ModificationDate", B(s.CO_DP_ModificationDate)},
        {"CO_DP_Name", B(s.CO_DP_Name)},
        {"CO_DP_Owner", B(s.CO_DP_Owner)},
        {"CO_DP_Path", B(s.CO_DP_Path)},
        {"CO_DP_Permissions", B(s.CO_DP_Permissions)},
        {"CO_DP_ProductVersion", B(s.CO_DP_ProductVersion)},
        {"CO_DP_Size", B(s.CO_DP_Size)},
        {"CO_DP_Stationery", B(s.CO_DP_Stationery)},
        {"CO_DP_Type", B(s.CO_DP_Type)},
        {"CO_DP_TypeCode", B(s.CO_DP_TypeCode)},
        {"CO_DP_Version", B(s.CO_DP_Version)},
        {"CO_DP_Visible", B(s.CO_DP_Visible)},
        {"CO_01_FilesAndFolders", std::to_string(s.CO_01_FilesAndFolders)},
        {"CO_01_Invisible", B(s.CO_01_Invisible)},
        {"CO_01_PackageScan", B(s.CO_01_PackageScan)},
        {"CO_01_ResolveAliases", B(s.CO_01_ResolveAliases)},
        {"CO_01_LevelsAll", B(s.CO_01_LevelsAll)},
        {"CO_01_LevelsBetween", B(s.CO_01_LevelsBetween)},
        {"LevelStart", std::to_string(s.LevelStart)},
        {"LevelEnd", std::to_string(s.LevelEnd)},
        {"FO_01_Beep", B(s.FO_01_Beep)},
        {"FO_01_CustomDelimiterFlag", B(s.FO_01_CustomDelimiterFlag)},
        {"FO_01_DateFormat", std::to_string(s.FO_01_DateFormat)},
        {"FO_01_Delimiter", s.FO_01_Delimiter},
        {"FO_01_Hierarchical", B(s.FO_01_Hierarchical)},
        {"FO_01_LineNumbers", B(s.FO_01_LineNumbers)},
        {"FO_01_SaveMetadata", std::to_string(s.FO_01_SaveMetadata)},
        {"FO_01_SaveStatusLog", std::to_string(s.FO_01_SaveStatusLog)},
        {"FO_01_ViewCatalog", B(s.FO_01_ViewCatalog)},
        // Not stored in the file: reading must leave these alone.
        {"CO_DP_Label", B(s.CO_DP_Label)},
        {"CO_DP_NilValue", s.CO_DP_NilValue},
        {"FO_StatusLogLocation", F(s.FO_StatusLogLocation)},
        {"itemCount", std::to_string(s.itemCount)},
        {"DragAndDropStart", B(s.DragAndDropStart)},
    };
}

// The keys whose values differ, "key: actual 'a', expected 'e'" each; empty when the dumps agree.
inline std::string DiffDumps(const Dump& actual, const Dump& expected) {
    std::string out;
    for (const auto& [key, value] : expected) {
        auto it = actual.find(key);
        std::string got = it == actual.end() ? "<absent>" : it->second;
        if (got != value) out += key + ": actual '" + got + "', expected '" + value + "'; ";
    }
    return out;
}

// Every Boolean on (but one), numbers away from their starting values, texts and folders set: a state in which a
// property that a read assigns and one it leaves alone look different.
inline void SetSentinel(CatalogerSettingsMgrObj& s, const fw::FolderItemRef& a, const fw::FolderItemRef& b,
                        const fw::FolderItemRef& c) {
    s.FO_StartLocation = a;
    s.FO_SaveLocation = b;
    s.FO_SaveLocationName = "sentinel.txt";
    // Off: applied to the window, the box on would make the start folder the save folder as well (the
    // box's own handler does that), and the save folder would no longer be the sentinel's.
    s.FO_SaveCatalogInStartFolder = false;
    s.FO_SaveCatalogInStartFolderLocation = c;
    s.CO_DP_Comment = s.CO_DP_CreationDate = s.CO_DP_CreatorCode = s.CO_DP_DisplayedName = true;
    s.CO_DP_FileVersion = s.CO_DP_Group = s.CO_DP_Kind = s.CO_DP_Locked = s.CO_DP_ModificationDate = true;
    s.CO_DP_Name = s.CO_DP_Owner = s.CO_DP_Path = s.CO_DP_Permissions = s.CO_DP_ProductVersion = true;
    s.CO_DP_Size = s.CO_DP_Stationery = s.CO_DP_Type = s.CO_DP_TypeCode = s.CO_DP_Version = true;
    s.CO_DP_Visible = true;
    s.CO_01_FilesAndFolders = 2;
    s.CO_01_Invisible = s.CO_01_PackageScan = s.CO_01_ResolveAliases = true;
    s.CO_01_LevelsAll = s.CO_01_LevelsBetween = true;
    s.LevelStart = 7;
    s.LevelEnd = 77;
    s.FO_01_Beep = s.FO_01_CustomDelimiterFlag = s.FO_01_Hierarchical = s.FO_01_LineNumbers = true;
    s.FO_01_ViewCatalog = true;
    s.FO_01_DateFormat = 2;
    s.FO_01_Delimiter = ";";
    s.FO_01_SaveMetadata = 2;
    s.FO_01_SaveStatusLog = 1;
    s.CO_DP_Label = true;
    s.CO_DP_NilValue = "none";
    s.FO_StatusLogLocation = a;
    s.itemCount = 42;
    s.DragAndDropStart = true;
}

// The names of a section's properties (dump keys) with the value a missing element gives.
inline Dump MissingValues(const std::string& section) {
    if (section == "FolderOptions")
        return {{"FO_StartLocation", "nil"},
                {"FO_SaveLocation", "nil"},
                {"FO_SaveLocationName", ""},
                {"FO_SaveCatalogInStartFolder", "False"},
                {"FO_SaveCatalogInStartFolderLocation", "nil"}};
    if (section == "CatalogerOptions") {
        Dump d;
        for (const char* p : {"Comment", "CreationDate", "CreatorCode", "DisplayedName", "FileVersion", "Group",
                              "Kind", "Locked", "ModificationDate", "Name", "Owner", "Path", "Permissions",
                              "ProductVersion", "Size", "Stationery", "Type", "TypeCode", "Version", "Visible"})
            d[std::string("CO_DP_") + p] = "False";
        d["CO_01_FilesAndFolders"] = "0";
        d["CO_01_Invisible"] = d["CO_01_PackageScan"] = d["CO_01_ResolveAliases"] = "False";
        d["CO_01_LevelsAll"] = d["CO_01_LevelsBetween"] = "False";
        d["LevelStart"] = d["LevelEnd"] = "0";
        return d;
    }
    if (section == "FileOptions")
        return {{"FO_01_Beep", "False"},
                {"FO_01_CustomDelimiterFlag", "False"},
                {"FO_01_DateFormat", "0"},
                {"FO_01_Delimiter", ""},
                {"FO_01_Hierarchical", "False"},
                {"FO_01_LineNumbers", "False"},
                {"FO_01_SaveMetadata", "0"},
                {"FO_01_SaveStatusLog", "0"},
                {"FO_01_ViewCatalog", "False"}};
    return {};
}

// "name=text" for each child of an element, in document order.
inline std::vector<std::string> ChildSummary(const fw::XmlNodeRef& node) {
    std::vector<std::string> out;
    for (const auto& child : XMLMgr::GetChildNodes(node)) out.push_back(child->Name() + "=" + XMLMgr::GetTagContent(child));
    return out;
}

inline std::vector<std::string> ChildNames(const fw::XmlNodeRef& node) {
    std::vector<std::string> out;
    for (const auto& child : XMLMgr::GetChildNodes(node)) out.push_back(child->Name());
    return out;
}

inline void WriteText(const QString& path, const std::string& text) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(text.data(), qint64(text.size()));
}

inline std::string ReadText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
}

// `depth` elements, each inside the one before: "<a><a>...</a></a>".
inline std::string Nested(int depth) {
    std::string out;
    out.reserve(size_t(depth) * 7);
    for (int i = 0; i < depth; ++i) out += "<a>";
    for (int i = 0; i < depth; ++i) out += "</a>";
    return out;
}

// `count` empty elements side by side: "<x/><x/>...".
inline std::string Many(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += "<x/>";
    return out;
}

// Every occurrence of key in text replaced by value.
inline std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key, pos + value.size()))
        text.replace(pos, key.size(), value);
    return text;
}

// The test's fresh config folder, and in it the global preferences file and the default settings file.
inline QString ConfigDir() { return QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")); }
inline QString PreferencesPath() { return ConfigDir() + "/org.quarlin.Quarlin"; }
inline QString DefaultsPath() { return ConfigDir() + "/org.quarlin.Quarlindefaultsettings"; }

inline fw::FolderItemRef Item(const QString& path) { return fw::FolderItem::FromPath(path.toStdString()); }

// A cataloger window made while App.Opening is held, as the application makes its windows: the control
// events of its construction copy nothing, so its settings object holds the starting values.
inline fw::Ref<WindowMain> NewCatalogerWindow() {
    App::OpeningScope opening;
    return fw::Window::Make<WindowMain>();
}

// Closes a test window without its save-changes question.
inline void CloseQuietly(const fw::Ref<WindowMain>& w) {
    if (!w) return;
    w->setWindowNeedsSaving(false);
    w->Close();
}

// The cataloger windows one test makes (each with NewCatalogerWindow), closed quietly at its end.
class TestWindows {
public:
    fw::Ref<WindowMain> Make() {
        windows_.push_back(NewCatalogerWindow());
        return windows_.back();
    }
    void CloseAll() {
        for (auto& w : windows_) CloseQuietly(w);
        windows_.clear();
    }

private:
    std::vector<fw::Ref<WindowMain>> windows_;
};

} // namespace settings_test

#define QCOMPARE_DUMPS(actual, expected)                                                    \
    do {                                                                                    \
        const std::string quarlinDumpDiff = settings_test::DiffDumps((actual), (expected)); \
        QVERIFY2(quarlinDumpDiff.empty(), quarlinDumpDiff.c_str());                         \
    } while (0)
