#pragma once
// fw::BusyWheel: the widget of a ProgressWheel control, a small wheel of spokes that turns while it is on
// screen, so that a long run reads as work going on. It draws in the palette's text colour over the
// window's background (light and dark schemes alike) and turns on a timer that runs only while the
// widget is shown: a hidden wheel costs nothing. Made and owned by its ProgressWheel's window, as every
// control's widget.

#include <QBasicTimer>
#include <QWidget>

namespace fw {

class BusyWheel : public QWidget {
public:
    static constexpr int kSpokes = 8;
    // How long the wheel stays on one phase: a whole turn takes kSpokes steps.
    static constexpr int kStepMilliseconds = 100;

    explicit BusyWheel(QWidget* parent);

    // The spoke drawn strongest, 0 to kSpokes - 1; the others fade behind it.
    int phase() const { return phase_; }
    // Whether the timer that turns the wheel runs.
    bool turning() const { return timer_.isActive(); }

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QBasicTimer timer_;
    int phase_ = 0;
};

} // namespace fw
