#pragma once
// fw::CheckBox: a check box with a caption. Action is raised whenever its value changes, by the user
// or by code (Value, State), so dependent controls follow values applied from settings.

#include "platform/gui/Control.h"

class QCheckBox;

namespace fw {

class CheckBox : public Control {
public:
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool Value() const { return value_; }
    void setValue(bool value);
    // 0 unchecked, 1 checked (a third, indeterminate state is not used by the program).
    int State() const { return value_ ? 1 : 0; }
    void setState(int state) { setValue(state != 0); }

    std::function<void()> Action;

    std::string ClassName() const override { return "CheckBox"; }
    void ReleaseHandlers() override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;

private:
    QCheckBox* box_ = nullptr;
    std::string caption_;
    bool value_ = false;
};

} // namespace fw
