#include "platform/gui/ProgressWheel.h"

#include <QProgressBar>

namespace fw {

QWidget* ProgressWheel::CreateWidget(QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0); // busy indicator
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

} // namespace fw
