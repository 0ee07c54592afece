/*
 * Implements the base of every control. Attach makes the control's widget under its container or
 * its window's content widget and tags it with a pointer back to the control. SetBounds and
 * ContentResized keep bounds relative to the window and turn them into widget geometry. FitText
 * shrinks the text font until TextFits accepts it. Event filters carry drops and font changes back
 * to the control through weak pointers, and the Raise methods call the program's handlers. The gui
 * helpers map widgets to controls, apply text colours, measure button captions and translate keys.
 */
#include "platform/gui/Control.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>
#include <QWidget>

#include "platform/core/FileType.h"
#include "platform/gui/Application.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Window.h"

namespace fw {

namespace {

// Takes drag and drop events of a control's widget for the control.
class DropFilter : public QObject {
public:
    DropFilter(std::weak_ptr<Control> control, QObject* parent) : QObject(parent), control_(std::move(control)) {}

    // Only drag-enter, drag-move and drop are taken; every other event passes on, and so do these
    // once the control is gone.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop) return false;
        auto c = control_.lock();
        if (!c) return false;
        auto* de = static_cast<QDropEvent*>(e);
        FolderItemRef item = FirstItem(de->mimeData());
        bool ok = false;
        // AcceptsItem runs under the guard. A refused item's event is ignored but still consumed,
        // so the widget's own drop handling never sees it.
        gui::Dispatch([&] { ok = item && c->AcceptsItem(item); });
        if (!ok) {
            de->ignore();
            return true;
        }
        de->acceptProposedAction();
        // Enter and move only accept the proposed action; the drop alone raises DropObject.
        if (e->type() == QEvent::Drop) gui::Dispatch([&] { c->RaiseDropObject(item); });
        return true;
    }

private:
    static FolderItemRef FirstItem(const QMimeData* data) {
        // Only the first URL is looked at, and only when it is a local file; anything else gives a
        // null item.
        if (!data || !data->hasUrls() || data->urls().isEmpty()) return nullptr;
        const QUrl url = data->urls().first();
        if (!url.isLocalFile()) return nullptr;
        const QByteArray path = QFile::encodeName(url.toLocalFile());
        // A dropped link stands for what it leads to, as a desktop hands over the target of an alias; one
        // that leads nowhere is passed as the link itself.
        FolderItemRef item = FolderItem::FromPath(std::string(path.constData(), static_cast<size_t>(path.size())));
        if (item->IsAlias()) {
            if (FolderItemRef target = item->Resolved()) item = target;
        }
        return item;
    }
    std::weak_ptr<Control> control_;
};

// Fits a control's text again when the font it inherits or the style changes.
class FontWatch : public QObject {
public:
    FontWatch(std::function<void()> refit, QObject* parent) : QObject(parent), refit_(std::move(refit)) {}

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) refit_();
        return false;
    }

private:
    std::function<void()> refit_;
};

// The smallest size a text is made to fit with, in points.
constexpr qreal kSmallestPointSize = 7.0;

} // namespace

namespace gui {

Control* ControlOf(QWidget* w) {
    while (w) {
        // Walks up from w to the first widget tagged with a control pointer and stops at the
        // top-level window, so a widget inside a control's widget maps to that control.
        void* p = w->property(kControlProperty).value<void*>();
        if (p) return static_cast<Control*>(p);
        if (w->isWindow()) break;
        w = w->parentWidget();
    }
    return nullptr;
}

void ApplyTextColour(QWidget* w, QPalette::ColorRole role, uint32_t rgb) {
    if (!w) return;
    QPalette pal; // sets nothing: every colour comes from the parent and the application
    // A colour of 0 in the low 24 bits sets nothing and keeps the inherited text colour. Only the
    // active and inactive groups are set, so the disabled colour stays inherited.
    if ((rgb & 0xffffff) != 0) {
        const QColor c = QColor::fromRgb(rgb & 0xffffff);
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    }
    w->setPalette(pal);
}

bool ButtonCaptionFits(const QWidget* button, const QString& caption, const QFont& font, bool checkBox) {
    const QFontMetrics fm(font);
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.fontMetrics = fm;
    opt.text = caption;
    QStyle* style = button->style();
    // Measures the caption, then asks the style what size a check box or radio button with that
    // text needs. It fits when that width and the font's line height are within the widget's size.
    const QSize text = style->itemTextRect(fm, QRect(), Qt::TextShowMnemonic, false, caption).size();
    const QSize need = style->sizeFromContents(checkBox ? QStyle::CT_CheckBox : QStyle::CT_RadioButton, &opt, text, button);
    return need.width() <= button->width() && fm.height() <= button->height();
}

bool IsModifierKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}

// Editing and movement keys each map to one fixed control character; any other key gives its text,
// converted by S.
std::string KeyString(int qtKey, const QString& text) {
    switch (qtKey) {
    case Qt::Key_Enter: return std::string(1, '\x03');
    case Qt::Key_Return: return std::string(1, '\x0d');
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return std::string(1, '\x09');
    case Qt::Key_Backspace: return std::string(1, '\x08');
    case Qt::Key_Delete: return std::string(1, '\x7f');
    case Qt::Key_Escape: return std::string(1, '\x1b');
    case Qt::Key_Left: return std::string(1, '\x1c');
    case Qt::Key_Right: return std::string(1, '\x1d');
    case Qt::Key_Up: return std::string(1, '\x1e');
    case Qt::Key_Down: return std::string(1, '\x1f');
    case Qt::Key_Home: return std::string(1, '\x01');
    case Qt::Key_End: return std::string(1, '\x04');
    case Qt::Key_PageUp: return std::string(1, '\x0b');
    case Qt::Key_PageDown: return std::string(1, '\x0c');
    default: break;
    }
    return S(text);
}

} // namespace gui

Control::Control() = default;

Control::~Control() {
    // A widget that still has a parent is owned by Qt and deleted with that parent. Only an
    // orphaned widget is deleted here, and only while the application object still exists.
    if (orphan_ && widget_ && QCoreApplication::instance()) delete widget_;
}

void Control::Orphan() {
    if (!widget_ || orphan_) return;
    orphan_ = true;
    // Clearing the control property stops ControlOf from finding this control through the widget.
    // Removing the parent takes the widget out of the window until the destructor deletes it.
    widget_->setProperty(gui::kControlProperty, QVariant());
    widget_->hide();
    widget_->setParent(nullptr);
}

Ref<fw::Window> Control::Window() const { return Ref<fw::Window>(window_.lock()); }
Ref<Control> Control::Parent() const { return Ref<Control>(parent_.lock()); }

void Control::Attach(const std::shared_ptr<fw::Window>& window, const std::string& name,
                     const std::shared_ptr<Control>& container, int page) {
    window_ = window;
    name_ = name;
    parent_ = container;
    page_ = page;
    // Nested controls go under the container's widget for the given page; top-level ones go under
    // the window's content widget.
    QWidget* parentWidget = container ? container->ChildParent(page) : window->contentWidget();
    widget_ = CreateWidget(parentWidget);
    widget_->setObjectName(gui::Q(name));
    widget_->setProperty(gui::kControlProperty, QVariant::fromValue<void*>(this));
    // The visible and enabled states set before attaching are applied to the new widget here.
    widget_->setVisible(visible_);
    widget_->setEnabled(enabled_);
    if (QWidget* t = TextWidget()) {
        // The weak pointer keeps the filter from holding the control alive; a refit after the
        // control is gone does nothing.
        std::weak_ptr<Control> weak = weak_from_this();
        t->installEventFilter(new FontWatch(
            [weak] {
                if (auto c = weak.lock()) c->FitText();
            },
            t));
    }
}

bool Control::TextFits(const QFont&) const { return true; }

QFont Control::DesignedFont() const {
    // The designed font comes from the nearest container, else from the window's content widget,
    // else from the application font.
    if (auto p = parent_.lock()) return p->DesignedFont();
    if (auto w = window_.lock())
        if (QWidget* content = w->contentWidget()) return content->font();
    return QApplication::font();
}

void Control::FitText() {
    QWidget* target = TextWidget();
    // fitting_ stops re-entry, because setFont below raises a FontChange that FontWatch turns into
    // another FitText call. A widget with no size, or an orphan, is not fitted.
    if (!target || !widget_ || fitting_ || orphan_ || widget_->width() <= 0 || widget_->height() <= 0) return;
    fitting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{fitting_};
    const QFont designed = DesignedFont();
    QFont chosen = designed;
    if (!TextFits(designed)) {
        // Half a point at a time; a font given in pixels steps by pixels.
        const bool points = designed.pointSizeF() > 0;
        const qreal size = points ? designed.pointSizeF() : designed.pixelSize();
        const qreal step = points ? 0.5 : 1.0;
        const qreal floor = points ? kSmallestPointSize : kSmallestPointSize * 96.0 / 72.0;
        QFont f = designed;
        // Steps down from the designed size: for 13 points it tries 12.5, 12 and so on down to 7.
        // When nothing fits, the smallest size tried is kept. In pixels the floor is 7 × 96 / 72,
        // about 9.3, so a 14-pixel font tries 13 down to 10.
        for (qreal s = size - step; s >= floor - 0.01; s -= step) {
            if (points) f.setPointSizeF(s);
            else f.setPixelSize(static_cast<int>(s));
            chosen = f;
            if (TextFits(f)) break;
        }
    }
    // The font is set only when the widget has no font of its own or a different one, so an
    // unchanged fit raises no new FontChange.
    if (!target->testAttribute(Qt::WA_SetFont) || target->font() != chosen) target->setFont(chosen);
    TextFitted(chosen);
}

QWidget* Control::ChildParent(int) const { return widget_; }

void Control::ChildOrigin(int, int& x, int& y) const {
    x = left_;
    y = top_;
}

void Control::ApplyGeometry() {
    if (!widget_) return;
    int ox = 0, oy = 0;
    if (auto p = parent_.lock()) p->ChildOrigin(page_, ox, oy);
    // Bounds are kept relative to the window and the container's origin is subtracted. With the
    // default ChildOrigin, a child at (25, 40) in a container at (20, 30) sits at (5, 10) in the
    // container's widget. Negative sizes become 0.
    widget_->setGeometry(left_ - ox, top_ - oy, std::max(0, width_), std::max(0, height_));
    FitText();
}

void Control::CallQt(const std::function<void()>& f) { CallIntoQt(f); }

void Control::setEnabled(bool value) {
    enabled_ = value;
    if (widget_) CallQt([&] { widget_->setEnabled(value); });
}

void Control::setVisible(bool value) {
    visible_ = value;
    if (widget_ && !orphan_) CallQt([&] { widget_->setVisible(value); });
}

void Control::setLeft(int v) { SetBounds(v, top_, width_, height_); }
void Control::setTop(int v) { SetBounds(left_, v, width_, height_); }

void Control::SetBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    // Records the margins to the window's right and bottom edges for ContentResized; with no
    // window they keep their old values.
    if (auto w = window_.lock()) {
        rightMargin_ = w->Width() - (left + width);
        bottomMargin_ = w->Height() - (top + height);
    }
    CallQt([&] { ApplyGeometry(); });
}

void Control::SetLocks(bool left, bool top, bool right, bool bottom) {
    lockLeft_ = left;
    lockTop_ = top;
    lockRight_ = right;
    lockBottom_ = bottom;
    if (auto w = window_.lock()) {
        rightMargin_ = w->Width() - (left_ + width_);
        bottomMargin_ = w->Height() - (top_ + height_);
    }
}

void Control::ContentResized(int width, int height) {
    // A control locked on neither the right nor the bottom never moves or grows.
    if (!lockRight_ && !lockBottom_) return;
    int l = left_, t = top_, w = width_, h = height_;
    // Take a window of width 400 and a control at left 10 with width 100, which gives a right
    // margin of 290. At width 500, a control locked left and right grows to width 200, while one
    // locked only on the right moves to left 110.
    if (lockRight_) {
        if (lockLeft_) w = width - rightMargin_ - l;
        else l = width - rightMargin_ - w;
    }
    if (lockBottom_) {
        if (lockTop_) h = height - bottomMargin_ - t;
        else t = height - bottomMargin_ - h;
    }
    left_ = l;
    top_ = t;
    // Sizes that would go negative are clamped to 0; positions are not clamped.
    width_ = std::max(0, w);
    height_ = std::max(0, h);
    ApplyGeometry();
}

void Control::setHelpTag(const std::string& text) {
    helpTag_ = text;
    if (widget_) widget_->setToolTip(gui::Q(text));
}

// Only recorded; the widget's tab order is not changed here.
void Control::setTabIndex(int index) { tabIndex_ = index; }

void Control::setTabStop(bool value) {
    // A widget that takes no focus is left as it is. A tab stop takes focus by tab and by click;
    // any other widget only by click.
    if (widget_ && widget_->focusPolicy() != Qt::NoFocus)
        widget_->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void Control::SetFocus() {
    if (widget_ && !orphan_) CallQt([&] { widget_->setFocus(Qt::OtherFocusReason); });
}

bool Control::HasFocus() const { return widget_ && widget_->hasFocus(); }

void Control::AcceptFileDrop(const std::string& fileTypes) {
    // Types add up over calls; before the widget exists, only the types are recorded.
    acceptedTypes_ += fileTypes;
    if (!widget_) return;
    widget_->setAcceptDrops(true);
    // The property marks the widget, so a second call installs no second filter.
    if (!widget_->property("fwDropFilter").toBool()) {
        widget_->setProperty("fwDropFilter", true);
        widget_->installEventFilter(new DropFilter(weak_from_this(), widget_));
    }
}

bool Control::AcceptsItem(const FolderItemRef& item) const {
    // False for a null item, when no types were given, or when the item does not exist.
    if (!item || acceptedTypes_.empty() || !item->Exists()) return false;
    return FileType::ListAccepts(acceptedTypes_, *item);
}

void Control::ReleaseHandlers() {
    Open = nullptr;
    KeyDown = nullptr;
    DropObject = nullptr;
}

void Control::RaiseOpen() {
    if (!Open) return;
    // keep holds the control alive and handler holds a copy of the function, so a handler that
    // closes the window or clears its own event still runs to its end.
    auto keep = shared_from_this();
    auto handler = Open;
    handler();
}

bool Control::RaiseKeyDown(const std::string& key) {
    if (!KeyDown) return false;
    auto keep = shared_from_this();
    auto handler = KeyDown;
    return handler(key);
}

void Control::RaiseDropObject(const FolderItemRef& item) {
    if (!DropObject) return;
    auto keep = shared_from_this();
    auto handler = DropObject;
    handler(item);
}

} // namespace fw
