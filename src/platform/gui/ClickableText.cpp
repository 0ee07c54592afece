/*
 * Adds mouse handling to a StyledText's widget. An event filter installed on the widget takes its
 * presses and releases and hands them to RaiseMouseDown and RaiseMouseUp, which call the handlers
 * under the guard. A press whose handler answers True arms the next release. Pure blue text maps
 * to the palette's link role.
 */
#include "platform/gui/ClickableText.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPalette>
#include <QWidget>

#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace {

// Passes the label's mouse presses and releases to its control.
class MouseFilter : public QObject {
public:
    MouseFilter(QObject* parent, ClickableText* owner) : QObject(parent), owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (event->type() == QEvent::MouseButtonPress)
                owner_->RaiseMouseDown(p.x(), p.y());
            else
                owner_->RaiseMouseUp(p.x(), p.y());
            // Returning true consumes the event, so the label itself never handles presses or
            // releases.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    ClickableText* owner_;
};

} // namespace

QWidget* ClickableText::CreateWidget(QWidget* parent) {
    QWidget* w = StyledText::CreateWidget(parent);
    w->setCursor(Qt::PointingHandCursor);
    // The filter is a child of the widget, so it is deleted along with the widget.
    w->installEventFilter(new MouseFilter(w, this));
    return w;
}

int ClickableText::ColourRole(uint32_t rgb) const {
    return rgb == 0x0000FF ? static_cast<int>(QPalette::Link) : StyledText::ColourRole(rgb);
}

bool ClickableText::RaiseMouseDown(int x, int y) {
    bool wanted = false;
    if (MouseDown) gui::Dispatch([&] { wanted = MouseDown(x, y); });
    tracking_ = wanted;
    return wanted;
}

void ClickableText::RaiseMouseUp(int x, int y) {
    const bool wanted = tracking_;
    // Tracking is cleared before MouseUp runs, so a release without an accepted press, or a second
    // release, raises nothing.
    tracking_ = false;
    if (wanted && MouseUp) gui::Dispatch([&] { MouseUp(x, y); });
}

void ClickableText::ReleaseHandlers() {
    StyledText::ReleaseHandlers();
    MouseDown = nullptr;
    MouseUp = nullptr;
}

} // namespace fw
