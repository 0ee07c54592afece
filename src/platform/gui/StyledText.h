#pragma once
// fw::StyledText: a StaticText with the text style of the framework's labels: text size in points
// (0: the system's size), bold, italic and underline. Owned by its window, like every control.

#include "platform/gui/StaticText.h"

namespace fw {

class StyledText : public StaticText {
public:
    int TextSize() const { return size_; }
    void setTextSize(int points);
    bool Bold() const { return bold_; }
    void setBold(bool value);
    bool Underline() const { return underline_; }
    void setUnderline(bool value);

    std::string ClassName() const override { return "StaticText"; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    QFont DesignedFont() const override;

private:
    void ApplyStyle();
    int size_ = 0;
    bool bold_ = false;
    bool underline_ = false;
};

} // namespace fw
