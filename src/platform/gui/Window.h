#pragma once
// fw::Window: a window of the program. A subclass is made with Window::Make<W>(...), which builds it in
// these steps: Layout (installs the menu bar and applies the designed window properties),
// CreateControls (the subclass adds its controls with AddControl and binds their events),
// AddMenuHandlers, each control's Open event in creation order, then Event_Open; a window designed
// visible is then shown. The application keeps the list of open windows (front-most first).
//
// Windows are shared objects: whoever holds a Ref keeps the window usable after it was closed (its
// controls keep their values and still work; it is just no longer shown or listed).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Ref.h"
#include "platform/gui/Control.h"

class QWidget;
class QMainWindow;

namespace fw {

class MenuBar;
class MenuItem;

// The designed properties of a window, applied by Layout.
struct WindowDesign {
    int Width = 300, Height = 300;
    int MinWidth = 0, MinHeight = 0; // 0: no minimum
    int MaxWidth = 0, MaxHeight = 0; // 0: no maximum
    std::string Title = "Untitled";
    bool Visible = true;
    bool Resizeable = true;
    bool CloseButton = true;
    bool MinimizeButton = true; // both buttons off: a (non-modal) dialog to the window manager
    bool MaximizeButton = true;
    bool MenuBarVisible = true;
    int Placement = 0; // 0 default, 4 centred on the screen (others: default)
    int Frame = 0;     // 0 document window (others: the same on Linux)
};

class Window : public std::enable_shared_from_this<Window> {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes and builds a window of class W (see above). An exception from a build step leaves Make.
    template <class W, class... A>
    static Ref<W> Make(A&&... args) {
        static_assert(std::is_base_of_v<Window, W>, "Make builds windows");
        auto w = std::make_shared<W>(std::forward<A>(args)...);
        w->Build();
        return Ref<W>(w);
    }
    // The implicit instance of a window class: the front-most open window of class W, or a new one
    // made with Make<W>() and shown.
    template <class W>
    static Ref<W> Implicit() {
        if (auto found = FindOpen([](Window* w) { return dynamic_cast<W*>(w) != nullptr; }))
            return Ref<W>(std::dynamic_pointer_cast<W>(found));
        auto w = Make<W>();
        w->Show();
        return w;
    }

    // Build steps, in order.
    virtual void Layout(); // installs the application's menu bar, applies Design()
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}
    virtual WindowDesign Design() const { return WindowDesign(); }
    void ApplyDesign(const WindowDesign& design);

    // Window events.
    virtual void Event_Open() {}
    virtual bool Event_CancelClose(bool /*appQuitting*/) { return false; } // True keeps it open
    virtual void Event_Close() {}
    virtual bool Event_KeyDown(const std::string& /*key*/) { return false; } // True: key used up
    virtual void Event_EnableMenuItems() {}
    virtual void Event_Activate() {}

    // Title without any modified mark; the mark is SetModified's.
    std::string Title() const { return title_; }
    void setTitle(const std::string& title);
    bool Modified() const { return modified_; }
    void SetModified(bool value);

    // Frame position and content size.
    int Left() const;
    int Top() const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int v);
    void setTop(int v);

    // Shows the window and brings it to the front (and into the window list again after a Close).
    void Show();
    void Hide();
    // Asks Event_CancelClose(False); unless it refuses, raises Event_Close, hides the window and takes
    // it off the window list. The object stays usable. Returns False when the close was refused.
    bool Close();
    void Minimize();
    bool Minimized() const;
    bool Visible() const { return visible_; }
    void setVisible(bool value) { value ? Show() : Hide(); }
    bool IsClosed() const { return closed_; }
    void Refresh();

    Ref<fw::MenuBar> MenuBar() const { return menuBar_; }
    void setMenuBar(const Ref<fw::MenuBar>& bar);

    // Controls --------------------------------------------------------------------------------------
    // Makes a control of kind C under a unique name, at window coordinates, directly on the window
    // (container nil), on a page of a TabPanel container (page 1-based) or inside a GroupBox.
    template <class C>
    Ref<C> AddControl(const std::string& name, int left, int top, int width, int height,
                      const Ref<fw::Control>& container = nullptr, int page = 0) {
        static_assert(std::is_base_of_v<fw::Control, C>, "AddControl makes controls");
        auto c = std::make_shared<C>();
        AttachControl(c, name, left, top, width, height, container, page);
        return Ref<C>(c);
    }
    // The control of that name as kind C; throws NilObjectException when absent or of another kind.
    template <class C = fw::Control>
    Ref<C> Control(const std::string& name) const {
        auto c = std::dynamic_pointer_cast<C>(FindControl(name));
        if (!c) throw NilObjectException("no control named " + name);
        return Ref<C>(c);
    }
    bool HasControl(const std::string& name) const { return static_cast<bool>(FindControl(name)); }
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    Ref<fw::Control> ControlAt(int index) const; // creation order; throws OutOfBoundsException
    Ref<fw::Control> FocusControl() const;       // nil when no control has the focus

    // Menu handlers bound to item names; the front window's come before the application's.
    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const std::string& itemName) const;
    // Runs the handler bound to the name; False when there is none or it did not handle the command.
    bool HandleMenu(const std::string& itemName);

    virtual std::string ClassName() const { return "Window"; }

    // The layer's own use (and tests).
    QMainWindow* widget() const { return main_; }
    QWidget* contentWidget() const { return content_; }
    void Build();
    void RaiseKeyDown(const std::string& key, bool& consumed);
    void UserClose();   // the close box was clicked
    void CloseAgreed(); // closes without asking (the application's quit asked already)
    static std::shared_ptr<Window> FromWidget(const QWidget* w);

private:
    static std::shared_ptr<Window> FindOpen(const std::function<bool(Window*)>& test);
    std::shared_ptr<fw::Control> FindControl(const std::string& name) const;
    void AttachControl(const std::shared_ptr<fw::Control>& c, const std::string& name, int left, int top,
                       int width, int height, const Ref<fw::Control>& container, int page);
    void ApplyTabOrder();
    void UpdateNativeTitle();

    QMainWindow* main_ = nullptr;
    QWidget* content_ = nullptr;
    std::string title_;
    bool modified_ = false;
    bool visible_ = false;
    bool closed_ = false;
    bool built_ = false;
    bool design_Visible_ = true;
    int width_ = 300, height_ = 300;
    Ref<fw::MenuBar> menuBar_;
    std::vector<std::shared_ptr<fw::Control>> controls_;
    std::map<std::string, std::shared_ptr<fw::Control>> byName_;
    std::map<std::string, std::function<bool()>> menuHandlers_;
};

} // namespace fw
