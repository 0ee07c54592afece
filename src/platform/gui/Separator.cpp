/*
 * Builds the Separator's widget: a sunken horizontal frame line that never takes focus.
 */
#include "platform/gui/Separator.h"

#include <QFrame>

namespace fw {

QWidget* Separator::CreateWidget(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFocusPolicy(Qt::NoFocus);
    return line;
}

} // namespace fw
