#pragma once
// WindowViewText: the catalog text window, one read-only text area (EditField1) that fills it. The
// cataloging run makes a new one per finished run to show the catalog it wrote (with the run's cataloger
// window as ParentWindow), and writes into one shared instance without parent (Shared()) when the
// catalog file cannot be written, one run at a time (SharedTurn). Its one command, Save Catalog File,
// saves the parent cataloger window's status log (the window's own Save Status Log). Owned by the
// framework's window list; the run only makes and fills it.

#include <string>

#include "platform/core/Ref.h"
#include "platform/gui/Task.h"
#include "platform/gui/Window.h"

class WindowMain;

class WindowViewText : public fw::Window {
public:
    WindowViewText();
    ~WindowViewText() override;

    // The cataloger window the text came from; empty for the shared window.
    fw::Ref<WindowMain> ParentWindow;

    // The shared catalog text window: the open one, or a new one made and shown. It is a window of its
    // own: a catalog view made with new is never taken for it.
    static fw::Ref<WindowViewText> Shared();
    // Whether the shared window is open: it holds a catalog that could not be written, and nowhere else.
    static bool SharedIsOpen();
    bool IsShared() const { return mShared; }

    // The shared window takes one catalog at a time, so that what the user copies out of it is one
    // catalog, never the lines of two mixed. A writer (a run) awaits its turn before its first line goes
    // in and ends it after its last; one that asks while another has the turn waits, in the order asked.
    // Asking again while holding the turn gives it at once. EndSharedTurn hands the turn to the next
    // writer; a writer that ends it while still waiting leaves the queue.
    static fw::AsyncResult<bool> SharedTurn(const void* writer);
    static void EndSharedTurn(const void* writer);
    // The writer that has the turn; nullptr when none.
    static const void* SharedTurnHolder();

    fw::WindowDesign Design() const override; // "Catalog", 480 x 360 and no smaller, resizable
    void Layout() override;
    void CreateControls() override;
    void AddMenuHandlers() override;

    // Saves the parent cataloger window's status log through a save dialog; False (nothing done) for a
    // window without parent.
    virtual bool _FileSaveCatalog_Action();

protected:
    virtual void _CreateControls0();

private:
    bool mShared = false;
};
