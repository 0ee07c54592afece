/*
 * Supplies a BusyWheel as the widget of a ProgressWheel control.
 */
#include "platform/gui/ProgressWheel.h"

#include "platform/gui/BusyWheel.h"

namespace fw {

QWidget* ProgressWheel::CreateWidget(QWidget* parent) { return new BusyWheel(parent); }

} // namespace fw
