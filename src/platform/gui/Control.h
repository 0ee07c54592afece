#pragma once
// fw::Control: the base of every control a window holds (check boxes, text fields, the toolbar ...).
// A control is made by its window (Window::AddControl), which owns it for the window's life; it lives
// directly on the window, on a page of a TabPanel or inside a GroupBox. Coordinates are always those of
// the window's content area, also for a control inside a container. Its events are std::function
// members that the window binds after it has applied the designed values, so designed values raise
// nothing; a value that code sets later raises the same event as a user change.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

class QFont;
class QWidget;

namespace fw {

class Window;

class Control : public std::enable_shared_from_this<Control> {
public:
    Control();
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The name the window knows the control by; also the Qt widget's objectName.
    std::string Name() const { return name_; }
    // The window that made the control (nil once that window object is gone).
    Ref<fw::Window> Window() const;
    // The container: nil for a control directly on the window.
    Ref<Control> Parent() const;
    // The page of the TabPanel container the control lies on (1-based), 0 when not on a page.
    int PanelIndex() const { return page_; }

    // The control's own flags; Visible is not whether the window is on screen.
    bool Enabled() const { return enabled_; }
    void setEnabled(bool value);
    bool Visible() const { return visible_; }
    void setVisible(bool value);

    // Window coordinates of the content area.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setLeft(int v);
    void setTop(int v);
    void SetBounds(int left, int top, int width, int height);
    // Which edges of the window the control keeps its distance to when the window is resized (a
    // control locked left and right grows with the window). Left and top by default.
    bool LockLeft() const { return lockLeft_; }
    bool LockTop() const { return lockTop_; }
    bool LockRight() const { return lockRight_; }
    bool LockBottom() const { return lockBottom_; }
    void SetLocks(bool left, bool top, bool right, bool bottom);

    std::string HelpTag() const { return helpTag_; }
    void setHelpTag(const std::string& text);
    // Position in the window's keyboard focus order (applied once all controls are made); -1 none.
    int TabIndex() const { return tabIndex_; }
    void setTabIndex(int index);
    void setTabStop(bool value);

    void SetFocus();
    bool HasFocus() const;

    // Accept dropped files and folders of the types a list names ("special/folder;"), looked up in
    // the FileType registry. A drop raises DropObject with the first dropped item only.
    void AcceptFileDrop(const std::string& fileTypes);
    std::string AcceptedFileTypes() const { return acceptedTypes_; }

    // Events.
    std::function<void()> Open;                          // once, after every control of the window exists
    std::function<bool(const std::string& key)> KeyDown; // before the control; True consumes the key
    std::function<void(FolderItemRef item)> DropObject;  // an accepted item was dropped

    // Drops every bound event handler (the window does so when it is destroyed, since its handlers
    // belong to it): a control that outlives its window raises nothing.
    virtual void ReleaseHandlers();

    // The run-time class name ("CheckBox", "PushButton" ...).
    virtual std::string ClassName() const = 0;

    // The layer's own use (and tests): the Qt widget of the control.
    QWidget* widget() const { return widget_; }

    // Layer internals ------------------------------------------------------------------------------
    // Called by the window: makes the widget inside the given parent widget.
    void Attach(const std::shared_ptr<fw::Window>& window, const std::string& name,
                const std::shared_ptr<Control>& container, int page);
    // The widget that children of this control are placed in (a page for a TabPanel), and the window
    // coordinates of that widget's origin.
    virtual QWidget* ChildParent(int page) const;
    virtual void ChildOrigin(int page, int& x, int& y) const;
    // Offers a dropped item (layer use; tests call it to simulate a drop). True when accepted.
    bool AcceptsItem(const FolderItemRef& item) const;
    void RaiseOpen();
    bool RaiseKeyDown(const std::string& key);
    void RaiseDropObject(const FolderItemRef& item);

protected:
    // Subclasses make their widget here (parent is the container's widget).
    virtual QWidget* CreateWidget(QWidget* parent) = 0;

    // Text that fits. Designs assume the framework's system font at its size; a wider or larger font
    // (this platform's, or one the user chose) would cut captions off at the designed sizes. A kind that
    // shows text says whether its text fits the control at a font; FitText gives the widget the largest
    // size, from the designed font's down to a small floor, at which it does (the floor when none does),
    // so the design stays and only the font adapts. The layer calls it whenever the text, the size or
    // the inherited font changes.
    virtual bool TextFits(const QFont& font) const;
    // The font the design means: the container's (the window's for a control on the window).
    virtual QFont DesignedFont() const;
    // The widget whose font shows the text (the widget itself unless a kind says otherwise).
    virtual QWidget* TextWidget() const { return widget_; }
    // After FitText chose a font.
    virtual void TextFitted(const QFont& /*font*/) {}
    void FitText();
    // Applies the stored geometry to the widget (relative to the container's origin).
    void ApplyGeometry();
    // Runs a Qt call on behalf of program code: events it raises go to their handlers, and an
    // exception from a handler comes back out of this call to the program code that caused it.
    void CallQt(const std::function<void()>& f);

    QWidget* widget_ = nullptr;

private:
    bool orphan_ = false;  // the window is gone: the control owns its (hidden) widget
    bool fitting_ = false; // FitText is setting the font
    std::string name_;
    std::weak_ptr<fw::Window> window_;
    std::weak_ptr<Control> parent_;
    int page_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string helpTag_;
    int tabIndex_ = -1;
    std::string acceptedTypes_;
    bool lockLeft_ = true, lockTop_ = true, lockRight_ = false, lockBottom_ = false;
    int rightMargin_ = 0, bottomMargin_ = 0; // distances kept by the right and bottom locks

public:
    // Layer internals: the window's content area changed size.
    void ContentResized(int width, int height);
    // The window is being destroyed while something else still holds this control: the control
    // keeps its widget (hidden, outside any window) so that it stays safe to use.
    void Orphan();
};

} // namespace fw
