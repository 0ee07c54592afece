/*
 * Binds a fw::Window to a QMainWindow whose central widget holds the controls. The Qt subclasses
 * report keys, the close box, activation and content resizes back to their owner through raw
 * pointers, which the destructor detaches before the widgets are deleted later. Build registers
 * the window with the application, runs layout, control creation, menu handlers and tab order, and
 * raises each control's open event and then the window's. Closing runs Close, then
 * Event_CancelClose, then CloseAgreed, which raises Event_Close, hides the window and unregisters
 * it. The close box enters the same path one event-loop turn later.
 */
#include "platform/gui/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuView.h"
#include "platform/gui/Toolbar.h"

namespace fw {

namespace {

// The Qt window of a fw::Window: reports keys no control took, the close box and activation.
class WindowWidget : public QMainWindow {
public:
    explicit WindowWidget(fw::Window* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    bool closingByCode = false;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // Escape was offered to the window when the key was routed, before any widget saw it.
        if (!owner_ || gui::IsModifierKey(e->key()) || e->key() == Qt::Key_Escape) return QMainWindow::keyPressEvent(e);
        bool consumed = false;
        fw::Window* owner = owner_;
        gui::Dispatch([&] { owner->RaiseKeyDown(gui::KeyString(e->key(), e->text()), consumed); });
        if (consumed) e->accept();
        else QMainWindow::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // A close by code, or one arriving after the owner detached, is accepted at once. Only the
        // close box goes through the program's CancelClose.
        if (closingByCode || !owner_) {
            e->accept();
            return;
        }
        // The close box: ask the program after Qt has finished with this event.
        e->ignore();
        // If the window is destroyed before the timer fires, the lock fails and nothing happens.
        std::weak_ptr<fw::Window> weak = owner_->weak_from_this();
        QTimer::singleShot(0, qApp, [weak] {
            if (auto w = weak.lock()) gui::Dispatch([&] { w->UserClose(); });
        });
    }
    void changeEvent(QEvent* e) override {
        QMainWindow::changeEvent(e);
        // ActivationChange comes both on gaining and on losing activation; isActiveWindow limits
        // this to gaining. The application moves the window to the front of its list before
        // Activate runs.
        if (e->type() == QEvent::ActivationChange && owner_ && isActiveWindow()) {
            fw::Window* owner = owner_;
            if (auto* app = Application::Current()) app->MoveToFront(owner);
            gui::Dispatch([&] { owner->Event_Activate(); });
        }
    }

private:
    fw::Window* owner_;
};

// Keeps the controls locked to the right and bottom edges in step with the content area.
class ContentWidget : public QWidget {
public:
    ContentWidget(fw::Window* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
    void Detach() { owner_ = nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (!owner_) return;
        for (int i = 0; i < owner_->ControlCount(); ++i) owner_->ControlAt(i)->ContentResized(width(), height());
    }

private:
    fw::Window* owner_;
};

} // namespace

namespace {
// Menu views sit outside the Window object, keyed by its address; the constructor adds an entry
// and the destructor erases it.
std::map<const fw::Window*, std::unique_ptr<gui::MenuView>>& MenuViews() {
    static std::map<const fw::Window*, std::unique_ptr<gui::MenuView>> views;
    return views;
}
} // namespace

Window::Window() {
    Runtime::Track(this); // the run-time statistics list every window under its own class
    auto* w = new WindowWidget(this);
    main_ = w;
    // Closing must not delete the QMainWindow: its life follows the fw::Window, whose destructor
    // deletes it later.
    main_->setAttribute(Qt::WA_DeleteOnClose, false);
    // FromWidget reads this pointer back from any widget's top-level window.
    main_->setProperty(gui::kWindowProperty, QVariant::fromValue<void*>(this));
    content_ = new ContentWidget(this, main_);
    content_->setObjectName(QStringLiteral("content"));
    main_->setCentralWidget(content_);
    // The content starts fixed at the default size until ApplyDesign sets the designed limits.
    content_->setFixedSize(width_, height_);
    MenuViews()[this] = std::make_unique<gui::MenuView>(main_->menuBar());
}

Window::~Window() {
    Runtime::Untrack(this);
    MenuViews().erase(this);
    if (auto* app = Application::Current()) app->UnregisterWindow(this);
    // Detaching first keeps events that arrive during teardown from reaching a half-destroyed
    // window.
    if (main_) {
        static_cast<WindowWidget*>(main_)->Detach();
        static_cast<ContentWidget*>(content_)->Detach();
        main_->setProperty(gui::kWindowProperty, QVariant());
        for (auto& c : controls_) {
            c->ReleaseHandlers(); // they are this window's methods
            if (c->widget()) c->widget()->setProperty(gui::kControlProperty, QVariant());
        }
        // Controls that something else still holds keep their widgets; the rest go with the window.
        for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
            if (it->use_count() > 2) (*it)->Orphan();
    }
    // Clearing both lists drops this window's two references to each control; orphaned controls
    // live on through their other owners.
    controls_.clear();
    byName_.clear();
    if (main_ && QCoreApplication::instance()) {
        static_cast<WindowWidget*>(main_)->closingByCode = true;
        main_->hide();
        // deleteLater deletes the widget once control returns to the event loop, not inside the
        // current call stack.
        main_->deleteLater();
    }
    main_ = nullptr;
}

std::shared_ptr<Window> Window::FromWidget(const QWidget* w) {
    if (!w) return nullptr;
    const QWidget* top = w->window();
    // A widget whose top level has no window pointer gives null, as does one whose window's
    // destructor has already cleared the pointer.
    void* p = top->property(gui::kWindowProperty).value<void*>();
    if (!p) return nullptr;
    return static_cast<Window*>(p)->shared_from_this();
}

std::shared_ptr<Window> Window::FindOpen(const std::function<bool(Window*)>& test) {
    auto* app = Application::Current();
    if (!app) return nullptr;
    for (int i = 0; i < app->WindowCount(); ++i) {
        // Windows are tested in the application's order, and the first match wins.
        auto w = app->Window(i).shared();
        if (test(w.get())) return w;
    }
    return nullptr;
}

void Window::Build() {
    // Holds the window alive through the build, since creating controls or raising events may drop
    // other references.
    auto keep = shared_from_this();
    gui::EnsureApplicationIcon();
    CallIntoQt([&] {
        if (auto* app = Application::Current()) app->RegisterWindow(keep);
        // On failure the window is unregistered and marked closed before the exception goes on, so
        // no half-built window stays listed.
        try {
            Layout();
            CreateControls();
            AddMenuHandlers();
            ApplyTabOrder();
            // The index loop rereads the size and the copy holds the control, so an Open handler
            // that adds controls or reallocates the vector does no harm.
            for (size_t i = 0; i < controls_.size(); ++i) {
                auto c = controls_[i];
                c->RaiseOpen();
            }
            built_ = true;
            Event_Open();
        } catch (...) {
            if (auto* app = Application::Current()) app->UnregisterWindow(this);
            closed_ = true;
            throw;
        }
    });
    // Shown only after Build has finished, and only if the design asked for it.
    if (design_Visible_) Show();
}

void Window::Layout() {
    if (auto* app = Application::Current())
        if (app->MenuBar()) setMenuBar(app->MenuBar());
    ApplyDesign(Design());
}

void Window::ApplyDesign(const WindowDesign& d) {
    width_ = d.Width;
    height_ = d.Height;
    // The window is fixed when it is not resizeable, or when min, max and size are all equal and
    // positive. For example, Min 400x300, Max 400x300 and size 400x300 make it fixed, while all
    // zeros do not.
    const bool fixed = !d.Resizeable || (d.MinWidth == d.MaxWidth && d.MinHeight == d.MaxHeight && d.MinWidth == d.Width &&
                                         d.MinHeight == d.Height && d.MinWidth > 0);
    if (fixed) {
        content_->setFixedSize(d.Width, d.Height);
    } else {
        // A limit of zero or less means none: the minimum becomes 0 and the maximum
        // QWIDGETSIZE_MAX.
        content_->setMinimumSize(d.MinWidth > 0 ? d.MinWidth : 0, d.MinHeight > 0 ? d.MinHeight : 0);
        content_->setMaximumSize(d.MaxWidth > 0 ? d.MaxWidth : QWIDGETSIZE_MAX, d.MaxHeight > 0 ? d.MaxHeight : QWIDGETSIZE_MAX);
        content_->resize(d.Width, d.Height);
    }
    // Window managers read a normal window's button hints loosely (some offer minimising to every normal
    // window whatever the hints say); a dialog's window type tells them that the window is none to
    // minimise or maximise. A window designed without both buttons (preferences, about) is therefore
    // shown as a dialog. It stays non-modal like any other window.
    const Qt::WindowType type = d.MinimizeButton || d.MaximizeButton ? Qt::Window : Qt::Dialog;
    Qt::WindowFlags flags = type | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint;
    if (d.CloseButton) flags |= Qt::WindowCloseButtonHint;
    if (d.MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    // A maximise button is offered only to a resizeable window.
    if (d.MaximizeButton && d.Resizeable) flags |= Qt::WindowMaximizeButtonHint;
    main_->setWindowFlags(flags);
    main_->menuBar()->setVisible(d.MenuBarVisible);
    // A fixed window tells the window manager so: its frame (menu bar and toolbar included) keeps the
    // size the content needs, as both its minimum and its maximum.
    main_->layout()->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetDefaultConstraint);
    if (!fixed) main_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    main_->adjustSize();
    // The frame grows to at least the designed size in each dimension: a size hint of 420x330 with
    // a design of 400x300 stays 420x330.
    if (!fixed) main_->resize(main_->sizeHint().expandedTo(QSize(d.Width, d.Height)));
    // Placement 4 centres the window on the primary screen's available area. For example, an
    // 800x600 window in an available area of 1920x1040 at (0,0) moves to (560, 220).
    if (d.Placement == 4) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            main_->move(a.x() + (a.width() - main_->width()) / 2, a.y() + (a.height() - main_->height()) / 2);
        }
    }
    setTitle(d.Title);
    // Kept for Build, which shows the window only after everything is created.
    design_Visible_ = d.Visible;
}

void Window::setTitle(const std::string& title) {
    title_ = title;
    UpdateNativeTitle();
}

void Window::UpdateNativeTitle() {
    // "[*]" is where Qt shows the modified mark; a literal "[*]" in the title is doubled to stay text.
    QString t = gui::Q(title_);
    t.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    // An empty native title would be replaced by the application's name: a space shows no title.
    if (t.isEmpty()) t = QStringLiteral(" ");
    // Appending "[*]" puts the modified mark at the end of the title, so "Notes" becomes
    // "Notes[*]"; setWindowModified then shows or hides the mark.
    main_->setWindowTitle(t + QLatin1String("[*]"));
    main_->setWindowModified(modified_);
    gui::ScheduleMenuRefresh();
}

void Window::SetModified(bool value) {
    modified_ = value;
    main_->setWindowModified(value);
}

int Window::Left() const { return main_->geometry().x(); }
int Window::Top() const { return main_->geometry().y(); }

void Window::setLeft(int v) {
    QRect g = main_->geometry();
    // Left reads the geometry, while move places the frame, so the frame moves by the difference.
    // With pos 100, geometry x 104 and v 200, it moves to 196 and the geometry x becomes 200.
    main_->move(main_->pos() + QPoint(v - g.x(), 0));
}

void Window::setTop(int v) {
    QRect g = main_->geometry();
    main_->move(main_->pos() + QPoint(0, v - g.y()));
}

void Window::Show() {
    auto keep = shared_from_this();
    closed_ = false;
    visible_ = true;
    auto* app = Application::Current();
    if (app) app->RegisterWindow(keep);
    CallIntoQt([&] {
        // A minimised window is restored first so that show brings it back.
        if (main_->isMinimized()) main_->showNormal();
        main_->show();
        // Raising is skipped on the offscreen platform.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) main_->raise();
        main_->activateWindow();
    });
    if (app) app->RegisterWindow(keep); // activation may have reordered: this one is in front
    gui::ScheduleMenuRefresh();
}

void Window::Hide() {
    visible_ = false;
    CallIntoQt([&] {
        // While hiding, closingByCode makes any close event that arrives be accepted without
        // asking the program.
        static_cast<WindowWidget*>(main_)->closingByCode = true;
        main_->hide();
        static_cast<WindowWidget*>(main_)->closingByCode = false;
    });
    if (auto* app = Application::Current()) app->UpdateMenuHost();
}

bool Window::Close() {
    if (closed_) return true;
    auto keep = shared_from_this();
    // If CancelClose answers true, the window stays open and Close returns false.
    if (Event_CancelClose(false)) return false;
    CloseAgreed();
    return true;
}

void Window::CloseAgreed() {
    if (closed_) return;
    auto keep = shared_from_this();
    // closed_ is set before Event_Close, so a Close called from inside the handler returns at once
    // instead of closing twice.
    closed_ = true;
    Event_Close();
    Hide();
    if (auto* app = Application::Current()) app->UnregisterWindow(this);
}

// The close box goes through Close, so the program can still cancel.
void Window::UserClose() { Close(); }

void Window::Minimize() {
    CallIntoQt([&] { main_->showMinimized(); });
}

bool Window::Minimized() const { return main_->isMinimized(); }

void Window::Refresh() { main_->update(); }

void Window::setMenuBar(const Ref<fw::MenuBar>& bar) {
    menuBar_ = bar;
    auto* app = Application::Current();
    // The first menu bar set on any window becomes the application's bar when the application has
    // none.
    if (app && bar && !app->MenuBar()) app->setMenuBar(bar);
    auto it = MenuViews().find(this);
    if (it != MenuViews().end()) it->second->Rebuild(true);
}

std::shared_ptr<fw::Control> Window::FindControl(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

Ref<fw::Control> Window::ControlAt(int index) const {
    if (index < 0 || index >= ControlCount()) throw OutOfBoundsException("control index out of range");
    return Ref<fw::Control>(controls_[static_cast<size_t>(index)]);
}

Ref<fw::Control> Window::FocusControl() const {
    QWidget* f = QApplication::focusWidget();
    // If the focus is in another window, or on a widget that belongs to no control, the result is
    // null.
    if (!f || f->window() != main_) return nullptr;
    fw::Control* c = gui::ControlOf(f);
    if (!c) return nullptr;
    return Ref<fw::Control>(c->shared_from_this());
}

void Window::AttachControl(const std::shared_ptr<fw::Control>& c, const std::string& name, int left, int top,
                           int width, int height, const Ref<fw::Control>& container, int page) {
    // Names are unique within a window, and a container must belong to this same window.
    if (name.empty()) throw RuntimeException("a control needs a name");
    if (byName_.count(name)) throw RuntimeException("a control named " + name + " exists already");
    if (container && container->Window().get() != this)
        throw RuntimeException("the container of " + name + " belongs to another window");
    CallIntoQt([&] {
        c->Attach(shared_from_this(), name, container.shared(), page);
        // A toolbar's Qt bar goes into the main window's top toolbar area rather than the content,
        // and the frame is resized to fit it before the bounds are applied.
        if (auto* tb = dynamic_cast<fw::Toolbar*>(c.get())) {
            main_->addToolBar(Qt::TopToolBarArea, tb->toolBar());
            main_->adjustSize();
        }
        c->SetBounds(left, top, width, height);
    });
    // The control is listed only after the Qt attach has succeeded, so a control whose attach
    // throws is not kept.
    controls_.push_back(c);
    byName_[name] = c;
}

void Window::ApplyTabOrder() {
    std::vector<fw::Control*> ordered;
    for (auto& c : controls_)
        if (c->TabIndex() >= 0 && c->widget() && c->widget()->focusPolicy() != Qt::NoFocus) ordered.push_back(c.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](fw::Control* a, fw::Control* b) { return a->TabIndex() < b->TabIndex(); });
    for (size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1]->widget(), ordered[i]->widget());
}

void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_[itemName] = std::move(handler);
}

bool Window::HasMenuHandler(const std::string& itemName) const {
    auto it = menuHandlers_.find(itemName);
    // A stored empty function counts as no handler.
    return it != menuHandlers_.end() && it->second;
}

bool Window::HandleMenu(const std::string& itemName) {
    auto it = menuHandlers_.find(itemName);
    if (it == menuHandlers_.end() || !it->second) return false;
    auto keep = shared_from_this();
    // The copied handler and the held window survive if the handler re-registers itself or drops
    // the window.
    auto handler = it->second;
    return handler();
}

void Window::RaiseKeyDown(const std::string& key, bool& consumed) {
    auto keep = shared_from_this();
    // WindowWidget uses this answer to decide whether Qt also handles the key.
    consumed = Event_KeyDown(key);
}

} // namespace fw
