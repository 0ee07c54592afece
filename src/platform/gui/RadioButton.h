#pragma once
// fw::RadioButton: one of a group of radio buttons (the radio buttons sharing a container). Turning
// one on turns the others of its group off; code can also switch the one that is on off, leaving none
// on. Action is raised on every change of Value, by the user or by code.

#include "platform/gui/Control.h"

class QRadioButton;

namespace fw {

class RadioButton : public Control {
public:
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool Value() const { return value_; }
    void setValue(bool value);

    std::function<void()> Action;

    std::string ClassName() const override { return "RadioButton"; }
    void ReleaseHandlers() override;

    // Layer internals: the widget reports a change of its checked state.
    void WidgetToggled(bool on);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;

private:
    QRadioButton* button_ = nullptr;
    std::string caption_;
    bool value_ = false;
};

} // namespace fw
