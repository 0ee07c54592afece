#pragma once
// App: the program's one application object (one per process, made by main before the event loop).
// It receives the application events, is where cataloger windows come into being (a new cataloger
// from the default settings, a settings file opened, a folder or file opened with the application),
// holds the Opening flag that keeps the cataloger windows' control handlers silent while stored settings
// are put into controls, finds the front-most cataloger window, handles the application's menu commands
// and shows help.
//
// Reaching the application object:
//   App::Current()  the object, or nullptr before main has made it (and after it has gone);
//   TheApp()        the object as a reference; throws fw::NilObjectException when there is none.
// Program code uses TheApp(); code that may run without an application (short-lived helpers in tests)
// uses App::Current().
//
// Holding Opening: use App::OpeningScope, which sets Opening for its lifetime and puts back the value it
// found on every path out (also when an exception leaves the load).

#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"
#include "platform/gui/Application.h"

class WindowMain;
namespace fw {
class Window;
class MenuItem;
class TextOutputStream;
} // namespace fw

class App : public fw::Application {
public:
    App(int& argc, char** argv);
    ~App() override;

    // The application object, or nullptr when none exists.
    static App* Current();

    // ---- Properties ----
    // True while stored settings are being put into a cataloger window's controls: the controls' events
    // then neither copy the controls into the settings nor mark the window modified.
    bool Opening = false;
    std::string PageSettings; // declared only; nothing reads or writes it
    // The front-most cataloger window in the window list (other kinds of window skipped); nil when none.
    fw::Ref<WindowMain> CurrentWindowMain() const;
    void setCurrentWindowMain(const fw::Ref<WindowMain>&) {} // assigning does nothing; nothing calls it

    // Sets Opening while it lives and restores the value it found when it goes.
    class OpeningScope {
    public:
        OpeningScope();
        ~OpeningScope();
        OpeningScope(const OpeningScope&) = delete;
        OpeningScope& operator=(const OpeningScope&) = delete;

    private:
        bool previous_ = false;
    };

    // ---- Application events ----
    // (This platform delivers no Apple events, so there is no HandleAppleEvent handler: one would only
    // return False and leave each event to the framework. NewDocument, Activate, Deactivate and
    // CancelClose are not handled.)
    void Event_Open() override;
    void Event_OpenDocument(fw::FolderItemRef item) override;
    // The start-up has opened every folder and file it was given: a quit that a run's end asked for
    // meanwhile, and that waited for them, is carried out now when it is due.
    void Event_StartupDocumentsOpened() override;
    bool Event_UnhandledException(const fw::RuntimeException& e) override;
    void Event_EnableMenuItems() override;
    void Event_Close() override;

    // ---- Menu handlers (bound by name at start-up; True when the command is done) ----
    virtual bool _HelpHelp_Action();
    virtual bool _FileNewCataloger_Action();
    virtual bool _HelpAboutThisApp_Action();
    virtual bool _HelpPreferences_Action();
    virtual bool _WindowClose_Action();
    virtual bool _WindowMinimize_Action();
    virtual bool _WindowBringAllToFront_Action();
    virtual bool _FileOpenCataloger_Action();
    virtual bool _OpenRecentClearMenu_Action();

    // Binds the nine application menu item names to the handlers above, in their fixed order.
    void _ApplicationAddMenuHandlers();

    // ---- Cataloger windows ----
    // Opens a settings file in a new cataloger window; a nil or missing file does nothing. A file that is
    // not a settings document opens no window: a message says what it is.
    virtual void OpenCataloger(const fw::FolderItemRef& file);
    // Runs the help viewer on the help folder's start page.
    virtual void ShowHelp();

    // Centres w in a rectangle of the main screen's available size placed at the screen's origin.
    virtual void CenterWindow(const fw::Ref<fw::Window>& w);

protected:
    // A new cataloger window from the default settings (kept without a settings file).
    virtual void NewCataloger();
    virtual void CloseCurrentWindow();
    virtual void CenterWindowHorizontally(const fw::Ref<fw::Window>& w);
    virtual void CenterWindowVertically(const fw::Ref<fw::Window>& w);
    // The error report: the memory in use, the live objects' classes and the open cataloger windows'
    // titles, written into a new private file of that name in the application's state folder.
    virtual void DebugDumpObjects(const std::string& name);
    // One line per open cataloger window, its title, from the back-most to the front-most.
    virtual void DebugDumpCatalogers(const fw::Ref<fw::TextOutputStream>& stream);

private:
    // OpenCataloger's work; True when a window was opened on the file.
    bool OpenSettingsFile(const fw::FolderItemRef& file);

    static App* current_;
};

// The application object; throws fw::NilObjectException when none exists.
App& TheApp();

// The three menu items the application object changes at run time, looked up by name in the whole
// menu bar on every call (nil only if the menu bar lacks the name).
fw::Ref<fw::MenuItem> MacMenuBarMenu();
fw::Ref<fw::MenuItem> WindowMenu();
fw::Ref<fw::MenuItem> FileOpenRecent();
