#pragma once
// fw::UpDownArrows: a pair of small arrow buttons raising Up and Down; never takes the keyboard focus.

#include "platform/gui/Control.h"

namespace fw {

class UpDownArrows : public Control {
public:
    std::function<void()> Up;
    std::function<void()> Down;

    // Press an arrow as a click would.
    void PushUp();
    void PushDown();

    std::string ClassName() const override { return "UpDownArrows"; }
    void ReleaseHandlers() override;

    // The two arrow buttons (tests click them).
    QWidget* upWidget() const { return up_; }
    QWidget* downWidget() const { return down_; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    QWidget* up_ = nullptr;
    QWidget* down_ = nullptr;
};

} // namespace fw
