/*
 * Builds the label's font from StaticText's designed font with the stored point size, bold and
 * underline; each setter stores its value and has FitText measure the text again.
 */
#include "platform/gui/StyledText.h"

#include <QFont>
#include <QWidget>

namespace fw {

QWidget* StyledText::CreateWidget(QWidget* parent) {
    QWidget* w = StaticText::CreateWidget(parent);
    widget_ = w;
    ApplyStyle();
    return w;
}

void StyledText::ApplyStyle() { FitText(); }

QFont StyledText::DesignedFont() const {
    QFont f = StaticText::DesignedFont();
    if (size_ > 0) f.setPointSize(size_);
    f.setBold(bold_);
    f.setUnderline(underline_);
    return f;
}

void StyledText::setTextSize(int points) {
    // Zero or less stores 0, which keeps the base font's size.
    size_ = points > 0 ? points : 0;
    ApplyStyle();
}

void StyledText::setBold(bool value) {
    bold_ = value;
    ApplyStyle();
}

void StyledText::setUnderline(bool value) {
    underline_ = value;
    ApplyStyle();
}

} // namespace fw
