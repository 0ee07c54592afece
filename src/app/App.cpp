#include "app/App.h"

#include <memory>
#include <vector>

#include "app/HelpConfig.h"
#include "app/PreferencesMgr.h"
#include "app/RecentFileMenuItemObj.h"
#include "app/WindowAbout.h"
#include "app/WindowMenuItemObj.h"
#include "app/WindowPrefs.h"
#include "engine/CatalogerObj.h"
#include "platform/core/Date.h"
#include "platform/core/Runtime.h"
#include "platform/core/StateFolder.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/XmlDocument.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/Screen.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "settings/FileTypes1.h"
#include "window/MenuBar1.h"
#include "window/WindowMain.h"

App* App::current_ = nullptr;

App::App(int& argc, char** argv) : fw::Application(argc, argv) {
    current_ = this;
}

App::~App() {
    if (current_ == this) current_ = nullptr;
}

App* App::Current() {
    return current_;
}

App& TheApp() {
    App* app = App::Current();
    if (app == nullptr) throw fw::NilObjectException();
    return *app;
}

App::OpeningScope::OpeningScope() {
    if (App* app = App::Current()) {
        previous_ = app->Opening;
        app->Opening = true;
    }
}

App::OpeningScope::~OpeningScope() {
    if (App* app = App::Current()) app->Opening = previous_;
}

fw::Ref<fw::MenuItem> MacMenuBarMenu() {
    return MenuBar1::Instance()->FindItem("MacMenuBarMenu");
}

fw::Ref<fw::MenuItem> WindowMenu() {
    return MenuBar1::Instance()->FindItem("WindowMenu");
}

fw::Ref<fw::MenuItem> FileOpenRecent() {
    return MenuBar1::Instance()->FindItem("FileOpenRecent");
}

// ---- Cataloger windows ---------------------------------------------------------------------------------

fw::Ref<WindowMain> App::CurrentWindowMain() const {
    const int count = WindowCount();
    for (int i = 0; i < count; ++i) {
        fw::Ref<WindowMain> w = Window(i).As<WindowMain>();
        if (w) return w;
    }
    return nullptr;
}

void App::OpenCataloger(const fw::FolderItemRef& file) {
    OpenSettingsFile(file);
}

bool App::OpenSettingsFile(const fw::FolderItemRef& file) {
    if (!file || !file->Exists()) return false;
    // A file that is not a readable settings document gets no window (one made and never shown would
    // linger in the window list), and none is bound to it, so a later Save never overwrites a file that
    // was not a settings file. The user is told what it is instead of seeing nothing happen.
    CatalogerSettingsFileMgrObj::LoadProblem problem;
    std::string reason;
    const fw::Ref<fw::XmlDocument> document = CatalogerSettingsFileMgrObj::LoadSettingsDocument(file, &problem, &reason);
    if (!document) {
        CatalogerSettingsFileMgrObj::TellNotSettingsDocument(file, problem, CurrentWindowMain(), reason);
        return false;
    }
    OpeningScope opening;
    const fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    const auto fileMgr = w->CatalogerSettingsFileMgr();
    fileMgr->CatalogerSettingsFile = file;
    fileMgr->CatalogerSettingsFileData = document;
    fileMgr->ReadFile();
    w->setTitle(file->DisplayName());
    w->Show();
    w->setWindowNeedsSaving(false);
    return true;
}

void App::NewCataloger() {
    OpeningScope opening;
    const fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    const auto fileMgr = w->CatalogerSettingsFileMgr();
    // The defaults are only a starting point: the window is never bound to the default-settings file
    // (not even for a moment, so no failure can leave it bound), and its first Save asks for a file.
    const fw::Ref<fw::XmlDocument> document =
        CatalogerSettingsFileMgrObj::LoadSettingsDocument(PreferencesMgr::DefaultSettingsFile());
    if (document) {
        fileMgr->CatalogerSettingsFileData = document;
        fileMgr->ReadFile();
    }
    w->Show();
    w->setWindowNeedsSaving(false);
}

void App::ShowHelp() {
    const fw::Ref<fw::HelpEngine> engine = HelpConfig::HelpEngine;
    engine->Run(engine->HelpFolder->Child("GettingStarted.html"));
}

// ---- Application events --------------------------------------------------------------------------------

void App::Event_Open() {
    if (const fw::Ref<fw::MenuItem> placeholder = MacMenuBarMenu()) placeholder->setVisible(false);
    HelpConfig::HelpEngine = HelpConfig::MakeHelpEngine();
    PreferencesMgr::ReadGlobalPreferences();
    if (PreferencesMgr::OpenMostRecentOnStartup) {
        const fw::FolderItemRef newest = PreferencesMgr::GetMostRecentItem();
        if (newest) {
            OpenCataloger(newest);
            return;
        }
    }
    NewCataloger();
}

void App::Event_OpenDocument(fw::FolderItemRef item) {
    if (!item) return;
    if (!item->Directory()) {
        // Only a settings document makes a window; for anything else the user is told what it is.
        CatalogerSettingsFileMgrObj::LoadProblem problem;
        std::string reason;
        if (!CatalogerSettingsFileMgrObj::LoadSettingsDocument(item, &problem, &reason)) {
            CatalogerSettingsFileMgrObj::TellNotSettingsDocument(item, problem, CurrentWindowMain(), reason);
            return;
        }
    }
    const fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    if (item->Directory())
        w->CatalogerSettingsMgr()->DragAndDropFolder(item);
    else
        w->CatalogerSettingsMgr()->DragAndDropFile(item);
    w->Show();
}

void App::Event_StartupDocumentsOpened() { CatalogerObj::CarryOutDueQuit(); }

bool App::Event_UnhandledException(const fw::RuntimeException&) {
    const fw::Date now;
    DebugDumpObjects("Quarlin 3 Error Report " + now.SQLDateTime() + ".txt");
    // The exception stays unhandled: the layer's default handling follows.
    return false;
}

// ---- Error report --------------------------------------------------------------------------------------

void App::DebugDumpObjects(const std::string& name) {
    // The two figures come first, before anything of the report is made.
    const int64_t memory = fw::Runtime::MemoryUsed();
    const int32_t objects = fw::Runtime::ObjectCount();
    fw::Runtime::ObjectIterator iterator = fw::Runtime::IterateObjects();

    // Not the working folder, which may be anyone's: the user's own state folder, a private file that is
    // never written through a link planted at its name.
    const fw::FolderItemRef folder = fw::StateFolder::Application("quarlin");
    const fw::Ref<fw::TextOutputStream> stream = fw::StateFolder::CreatePrivateTextFile(folder, name);
    if (!stream) return;

    stream->WriteLine(std::to_string(memory) + " used in heap1");
    stream->WriteLine(std::to_string(objects) + " objects");
    while (iterator.MoveNext()) {
        const std::string className = iterator.CurrentClassName();
        if (!className.empty()) stream->WriteLine(className);
    }
    DebugDumpCatalogers(stream);
    stream->Close();
}

void App::DebugDumpCatalogers(const fw::Ref<fw::TextOutputStream>& stream) {
    for (int i = WindowCount() - 1; i >= 0; --i) {
        if (const fw::Ref<WindowMain> w = Window(i).As<WindowMain>()) stream->WriteLine(w->Title());
    }
}

void App::Event_EnableMenuItems() {
    const auto bar = MenuBar1::Instance();
    if (const auto fileMenu = bar->Child("FileMenu")) {
        if (const auto item = fileMenu->Child("FileNewCataloger")) item->setEnabled(true);
        if (const auto item = fileMenu->Child("FileOpenCataloger")) item->setEnabled(true);
    }

    // Window menu: the four fixed items, then the cataloger windows from the back-most to the front-most.
    if (const auto windowMenu = WindowMenu()) {
        for (int i = windowMenu->Count() - 1; i >= 4; --i) windowMenu->Remove(i);
        for (int i = WindowCount() - 1; i >= 0; --i) {
            if (const auto w = Window(i).As<WindowMain>())
                windowMenu->Append(fw::Ref<fw::MenuItem>(std::make_shared<WindowMenuItemObj>(w)));
        }
    }

    // Open Recent: one entry per recent file, oldest first, above the separator and "Clear Menu".
    if (const auto recentMenu = FileOpenRecent()) {
        const int count = recentMenu->Count();
        for (int i = 0; i < count - 2; ++i) recentMenu->Remove(0);
        const std::vector<fw::FolderItemRef>& recent = PreferencesMgr::GetRecentItems();
        if (recent.empty()) {
            recentMenu->setEnabled(false);
        } else {
            for (size_t i = 0; i < recent.size(); ++i)
                recentMenu->Insert(static_cast<int>(i),
                                   fw::Ref<fw::MenuItem>(std::make_shared<RecentFileMenuItemObj>(recent[i])));
        }
    }
}

void App::Event_Close() {
    PreferencesMgr::SaveGlobalPreferences();
}

// ---- Menu handlers -------------------------------------------------------------------------------------

bool App::_HelpHelp_Action() {
    ShowHelp();
    return true;
}

bool App::_FileNewCataloger_Action() {
    NewCataloger();
    return true;
}

bool App::_HelpAboutThisApp_Action() {
    WindowAbout::Instance()->Show();
    return false;
}

bool App::_HelpPreferences_Action() {
    WindowPrefs::Instance()->Show();
    return false;
}

bool App::_WindowClose_Action() {
    CloseCurrentWindow();
    return true;
}

bool App::_WindowMinimize_Action() {
    if (WindowCount() > 0) Window(0)->Minimize();
    return true;
}

bool App::_WindowBringAllToFront_Action() {
    // Taken before the first Show, which reorders the list: back-most first, so the order is kept.
    std::vector<fw::Ref<fw::Window>> windows;
    for (int i = WindowCount() - 1; i >= 0; --i) windows.push_back(Window(i));
    for (const auto& w : windows) w->Show();
    return true;
}

bool App::_FileOpenCataloger_Action() {
    const fw::FolderItemRef file = fw::GetOpenFolderItem(FileTypes1::All());
    if (!file) return false;
    // Only a file that opened as a settings document becomes a recent item: anything else would stay in
    // Open Recent as an entry that never opens.
    if (OpenSettingsFile(file)) PreferencesMgr::AddRecentItem(file);
    return true;
}

bool App::_OpenRecentClearMenu_Action() {
    PreferencesMgr::ClearRecentItems();
    return true;
}

void App::_ApplicationAddMenuHandlers() {
    AddMenuHandler("HelpHelp", [this] { return _HelpHelp_Action(); });
    AddMenuHandler("FileNewCataloger", [this] { return _FileNewCataloger_Action(); });
    AddMenuHandler("HelpAboutThisApp", [this] { return _HelpAboutThisApp_Action(); });
    AddMenuHandler("HelpPreferences", [this] { return _HelpPreferences_Action(); });
    AddMenuHandler("WindowClose", [this] { return _WindowClose_Action(); });
    AddMenuHandler("WindowMinimize", [this] { return _WindowMinimize_Action(); });
    AddMenuHandler("WindowBringAllToFront", [this] { return _WindowBringAllToFront_Action(); });
    AddMenuHandler("FileOpenCataloger", [this] { return _FileOpenCataloger_Action(); });
    AddMenuHandler("OpenRecentClearMenu", [this] { return _OpenRecentClearMenu_Action(); });
}

// ---- Window operations ---------------------------------------------------------------------------------

void App::CloseCurrentWindow() {
    if (WindowCount() > 0) Window(0)->Close();
}

void App::CenterWindowHorizontally(const fw::Ref<fw::Window>& w) {
    w->setLeft((fw::Screen(0).AvailableWidth() - w->Width()) / 2);
}

void App::CenterWindowVertically(const fw::Ref<fw::Window>& w) {
    w->setTop((fw::Screen(0).AvailableHeight() - w->Height()) / 2);
}

void App::CenterWindow(const fw::Ref<fw::Window>& w) {
    CenterWindowHorizontally(w);
    CenterWindowVertically(w);
}
