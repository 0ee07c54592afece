#pragma once
// fw::Separator: a thin line between areas of a window.

#include "platform/gui/Control.h"

namespace fw {

class Separator : public Control {
public:
    std::string ClassName() const override { return "Separator"; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

} // namespace fw
