#include "window/WindowViewText.h"

#include <deque>
#include <utility>

#include "platform/gui/Application.h"
#include "platform/gui/TextArea.h"
#include "window/MenuBar1.h"
#include "window/WindowMain.h"

WindowViewText::WindowViewText() = default;
WindowViewText::~WindowViewText() = default;

namespace {

fw::Ref<WindowViewText> OpenSharedWindow(fw::Application& app) {
    for (int i = 0; i < app.WindowCount(); ++i) {
        fw::Ref<WindowViewText> w = app.Window(i).As<WindowViewText>();
        if (w && w->IsShared() && !w->IsClosed()) return w;
    }
    return nullptr;
}

// Whose turn it is to write into the shared window, and who waits for it, first asked first.
struct SharedTurns {
    const void* holder = nullptr;
    std::deque<std::pair<const void*, fw::AsyncResult<bool>>> waiting;
};

SharedTurns& Turns() {
    static SharedTurns turns;
    return turns;
}

} // namespace

fw::AsyncResult<bool> WindowViewText::SharedTurn(const void* writer) {
    SharedTurns& turns = Turns();
    fw::AsyncResult<bool> turn;
    if (turns.holder == nullptr || turns.holder == writer) {
        turns.holder = writer;
        turn.Set(true);
        return turn;
    }
    for (const auto& [waiter, result] : turns.waiting)
        if (waiter == writer) return result;
    turns.waiting.emplace_back(writer, turn);
    return turn;
}

void WindowViewText::EndSharedTurn(const void* writer) {
    SharedTurns& turns = Turns();
    if (writer == nullptr) return;
    if (turns.holder != writer) {
        std::erase_if(turns.waiting, [writer](const auto& w) { return w.first == writer; });
        return;
    }
    turns.holder = nullptr;
    if (turns.waiting.empty()) return;
    auto [next, result] = std::move(turns.waiting.front());
    turns.waiting.pop_front();
    turns.holder = next;
    result.Set(true); // the next writer goes on from the event loop
}

const void* WindowViewText::SharedTurnHolder() { return Turns().holder; }

fw::Ref<WindowViewText> WindowViewText::Shared() {
    fw::Application* app = fw::Application::Current();
    if (!app) throw fw::NilObjectException("no application");
    if (fw::Ref<WindowViewText> open = OpenSharedWindow(*app)) return open;
    fw::Ref<WindowViewText> w = fw::Window::Make<WindowViewText>();
    w->mShared = true;
    w->Show();
    return w;
}

bool WindowViewText::SharedIsOpen() {
    fw::Application* app = fw::Application::Current();
    return app && OpenSharedWindow(*app);
}

fw::WindowDesign WindowViewText::Design() const {
    fw::WindowDesign d;
    d.Title = "Catalog";
    d.Width = 480;
    d.Height = 360;
    d.MinWidth = 480;
    d.MinHeight = 360;
    d.MaxWidth = 32000;
    d.MaxHeight = 32000;
    d.Resizeable = true;
    d.CloseButton = true;
    d.MinimizeButton = true;
    d.MaximizeButton = true;
    d.Visible = true;
    d.MenuBarVisible = true;
    d.Frame = 0;
    d.Placement = 4;
    return d;
}

void WindowViewText::Layout() {
    // The one shared menu bar, as every window of the program shows it; Save Catalog File is on it.
    setMenuBar(MenuBar1::Instance());
    ApplyDesign(Design());
}

void WindowViewText::CreateControls() { _CreateControls0(); }

void WindowViewText::_CreateControls0() {
    auto area = AddControl<fw::TextArea>("EditField1", 0, 0, 480, 360);
    area->SetLocks(true, true, true, true); // it fills the window and grows with it
    area->setReadOnly(true);
    area->setScrollBars(3);
    area->setAcceptTabs(false);
}

void WindowViewText::AddMenuHandlers() {
    AddMenuHandler("FileSaveCatalog", [this] { return _FileSaveCatalog_Action(); });
}

bool WindowViewText::_FileSaveCatalog_Action() {
    if (!ParentWindow) return false;
    // The parent window's own Save Status Log: the same dialog, the same file and the same message when it
    // cannot be written, and a saved log no longer held by that window alone.
    ParentWindow->SaveStatusLog();
    return true;
}
