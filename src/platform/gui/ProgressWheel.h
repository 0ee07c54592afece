#pragma once
// fw::ProgressWheel: a small busy indicator, a wheel that turns while its Visible flag is on (the
// drawing and the turning are BusyWheel's). Owned by its window, like every control.

#include "platform/gui/Control.h"

namespace fw {

class ProgressWheel : public Control {
public:
    std::string ClassName() const override { return "ProgressWheel"; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

} // namespace fw
