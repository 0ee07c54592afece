/*
 * Ties a Canvas to a private widget. Each screen paint asks Render, under the guard, for a fresh
 * picture and draws it at the widget's top-left. Mouse presses go to MouseDown and releases to
 * MouseUp, the release only after a press whose handler answered True.
 */
#include "platform/gui/Canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/gui/Graphics.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Picture.h"

namespace fw {

namespace {

// The canvas's widget: paints what Render gives and passes mouse presses and releases on.
class CanvasWidget : public QWidget {
public:
    CanvasWidget(QWidget* parent, Canvas* owner) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        Ref<Picture> picture;
        // Render runs under gui::Dispatch, so an exception from Paint goes to the guard instead of
        // unwinding through Qt; a null picture paints nothing.
        gui::Dispatch([&] { picture = owner_->Render(); });
        if (!picture) return;
        QPainter painter(this);
        painter.drawImage(0, 0, picture->Composite());
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        bool wanted = false;
        if (owner_->MouseDown) gui::Dispatch([&] { wanted = owner_->MouseDown(p.x(), p.y()); });
        // Tracking is set only when MouseDown ran and answered True; with no MouseDown set, the
        // release that follows is ignored.
        tracking_ = wanted;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        if (tracking_ && owner_->MouseUp) gui::Dispatch([&] { owner_->MouseUp(p.x(), p.y()); });
        tracking_ = false;
        e->accept();
    }

private:
    Canvas* owner_;
    bool tracking_ = false;
};

} // namespace

QWidget* Canvas::CreateWidget(QWidget* parent) {
    return new CanvasWidget(parent, this);
}

Ref<Picture> Canvas::Render() {
    // A width or height of zero or less becomes 1, so the picture always has at least one pixel.
    const int w = Width() > 0 ? Width() : 1;
    const int h = Height() > 0 ? Height() : 1;
    auto picture = std::make_shared<Picture>(w, h);
    // Before the widget exists the background is white; after that it is the widget palette's
    // window colour.
    const QColor background = widget_ ? widget_->palette().color(QPalette::Window) : QColor(Qt::white);
    picture->image().fill(background);
    picture->Touch();
    // Paint draws over the fill; with no Paint set the canvas shows only the background.
    if (Paint) Paint(picture->Graphics());
    return Ref<Picture>(picture);
}

void Canvas::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Paint = nullptr;
    MouseDown = nullptr;
    MouseUp = nullptr;
}

} // namespace fw
