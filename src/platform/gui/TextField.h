#pragma once
// fw::TextField: a single-line text field. TextChange is raised on every change of its text, typed or
// set by code; KeyDown sees a key before the field applies it. Text returns exactly what code set (Qt
// would alter some characters) until the user edits the field.

#include <cstdint>

#include "platform/gui/Control.h"

class QLineEdit;
class QValidator;

namespace fw {

class TextField : public Control {
public:
    std::string Text() const { return text_; }
    void setText(const std::string& text);
    // A mask of "#" digit places ("###": at most three digits); "" none. Like the limit below, it rules
    // what the user types; text set by code is shown whole.
    std::string Mask() const { return mask_; }
    void setMask(const std::string& mask);
    // Most characters the user can type into the field; 0 no limit.
    int LimitText() const { return limit_; }
    void setLimitText(int limit);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool value);
    // 0xRRGGBB. Black (the default) draws in the palette's text colour; disabled, the palette's disabled one.
    uint32_t TextColor() const { return color_; }
    void setTextColor(uint32_t rgb);
    void setAlignment(int align);
    void SelectAll();

    std::function<void()> TextChange;

    std::string ClassName() const override { return "TextField"; }
    void ReleaseHandlers() override;

    // Layer internals: the widget's text changed.
    void WidgetTextChanged();

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;

private:
    void ApplyTypingRules();
    QLineEdit* edit_ = nullptr;
    QValidator* validator_ = nullptr;
    std::string text_;
    std::string mask_;
    int limit_ = 0;
    bool readOnly_ = false;
    uint32_t color_ = 0;
    bool settingText_ = false;
};

} // namespace fw
