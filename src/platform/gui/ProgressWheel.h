#pragma once
// fw::ProgressWheel: a small busy indicator, shown while its Visible flag is on.

#include "platform/gui/Control.h"

namespace fw {

class ProgressWheel : public Control {
public:
    std::string ClassName() const override { return "ProgressWheel"; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

} // namespace fw
