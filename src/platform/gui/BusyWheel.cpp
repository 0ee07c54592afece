#include "platform/gui/BusyWheel.h"

#include <QPainter>
#include <QPen>
#include <QTimerEvent>

#include <algorithm>

namespace fw {

namespace {

// The faintest spoke, as a share of the full colour: still seen, so the wheel keeps its shape.
constexpr qreal kFaintest = 0.15;

} // namespace

BusyWheel::BusyWheel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void BusyWheel::paintEvent(QPaintEvent*) {
    const qreal side = std::min(width(), height());
    if (side <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // The palette's text colour of the widget's state (the disabled colour when disabled), so that the
    // wheel reads on the window's background in any colour scheme.
    const QColor ink = palette().color(QPalette::WindowText);
    const qreal outer = side / 2.0 - 1.0;
    const qreal inner = outer * 0.45;
    QPen pen;
    pen.setWidthF(std::max(1.5, side / 9.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // Spokes fade with their distance behind the leading one; the wheel turns clockwise.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        QColor colour = ink;
        colour.setAlphaF(ink.alphaF() * (1.0 - (1.0 - kFaintest) * behind / (kSpokes - 1)));
        pen.setColor(colour);
        painter.setPen(pen);
        painter.save();
        painter.rotate(360.0 * i / kSpokes);
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}

void BusyWheel::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    phase_ = (phase_ + 1) % kSpokes;
    update();
}

void BusyWheel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start(kStepMilliseconds, this);
}

void BusyWheel::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

} // namespace fw
