#pragma once
// fw::Application: the application object and its event loop; the program's App derives from it and
// exactly one exists per process. It raises Event_Open once when the loop starts, then
// Event_OpenDocument for each command-line argument (made absolute, in order; an empty one is ignored),
// then Event_StartupDocumentsOpened; OpeningStartupDocuments is True from before the first of these to
// after the last Event_OpenDocument, also while a message about one of the documents waits;
// Quit asks every window and the application whether it may close, then raises Event_Close and ends the
// loop.
//
// The guard: every call from the layer into program code (events, handlers, thread bodies) goes
// through it, so an exception never unwinds through Qt. An exception that program code did not catch
// reaches Event_UnhandledException; when that returns False, the default handling shows a message
// naming the exception's class and ends the process with a non-zero status.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

class QApplication;

namespace fw {

class Window;
class MenuBar;

class Application {
public:
    // Makes the QApplication (or uses the one that already exists).
    Application(int& argc, char** argv);
    // Deletes the QApplication it made, and returns once Qt's pool threads have left the process.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current();

    // Runs the event loop until Quit; returns the exit status.
    int Run();

    virtual void Event_Open() {}
    virtual void Event_OpenDocument(FolderItemRef /*item*/) {}
    // Once, after Event_Open and the documents given at start-up have been opened.
    virtual void Event_StartupDocumentsOpened() {}
    // True while the start-up opens the documents it was given (Event_Open included).
    bool OpeningStartupDocuments() const { return openingStartupDocuments_; }
    virtual bool Event_CancelClose() { return false; } // True keeps the program running
    virtual void Event_Close() {}
    virtual void Event_EnableMenuItems() {}
    virtual bool Event_UnhandledException(const RuntimeException& /*error*/) { return false; }

    // Asks every window (front to back) Event_CancelClose(True) and the application Event_CancelClose;
    // when none refuses, closes the windows, raises Event_Close and ends the event loop. Returns False
    // when the quit was refused; a window that refused stops the asking, and the windows that agreed
    // before it are closed. Called from inside a cooperative thread, it only asks for the quit,
    // which the event loop then takes up once the thread gives way, and returns False.
    bool Quit();
    bool Quitting() const { return quitting_; }

    // The open windows, 0 the front-most.
    int WindowCount() const;
    Ref<fw::Window> Window(int index) const; // throws OutOfBoundsException

    Ref<fw::MenuBar> MenuBar() const { return menuBar_; }
    void setMenuBar(const Ref<fw::MenuBar>& bar);
    // Menu handlers bound to item names on the application.
    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const std::string& itemName) const;
    bool HandleMenu(const std::string& itemName);

    // Version numbers (from the build).
    int MajorVersion = 0;
    int MinorVersion = 0;
    int BugVersion = 0;
    int StageCode = 3; // 0 development, 1 alpha, 2 beta, 3 final
    int NonReleaseVersion = 0;
    std::string ShortVersion;
    std::string LongVersion;

    // The guard. Runs f; an exception leaving it goes to the program code that caused the call when
    // such code is waiting (it called into the layer), else to Event_UnhandledException. Returns
    // False when f threw.
    static bool Guarded(const std::function<void()>& f);
    // Hands an exception straight to the unhandled-exception handling.
    static void ReportUnhandled(std::exception_ptr error);
    // The default handling after Event_UnhandledException returned False: the message, then the end
    // of the process. Tests replace the end of the process (the status is passed to the hook).
    static void SetProcessEndHook(std::function<void(int status)> hook);
    static int UnhandledCount(); // exceptions that reached the handling so far (tests)

    // The window list (layer use).
    void RegisterWindow(const std::shared_ptr<fw::Window>& w); // at the front
    void UnregisterWindow(const fw::Window* w);
    void MoveToFront(const fw::Window* w);
    bool IsListed(const fw::Window* w) const;
    Ref<fw::Window> FrontWindow() const; // nil when none

    QApplication* qApplication() const { return qapp_; }
    // Shows the menu-only stand-in for the window-less menu bar while the event loop runs and no
    // window of the program is on screen; hides it otherwise.
    void UpdateMenuHost();
    bool MenuHostShown() const;

private:
    void Start();

    QApplication* qapp_ = nullptr;
    bool ownsQApp_ = false;
    bool quitting_ = false;
    bool openingStartupDocuments_ = false;
    std::vector<std::shared_ptr<fw::Window>> windows_;
    Ref<fw::MenuBar> menuBar_;
    std::map<std::string, std::function<bool()>> menuHandlers_;
    std::vector<std::string> arguments_;
    struct Private;
    std::unique_ptr<Private> d_;
};

// The guard's counterpart for layer entry points called by program code that make Qt raise events
// synchronously: an exception from such an event's handler is held while Qt unwinds and rethrown
// here, to the program code that made the call.
void CallIntoQt(const std::function<void()>& f);

} // namespace fw
