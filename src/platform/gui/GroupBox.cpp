/*
 * Builds a Qt group box for a captioned frame control and keeps the caption in caption_, so it can
 * be set before the widget exists. TextFits asks the widget's style where the title label would
 * fall at a given font. It reads box_, so CreateWidget must have run first.
 */
#include "platform/gui/GroupBox.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include "platform/gui/GuiPrivate.h"

namespace fw {

QWidget* GroupBox::CreateWidget(QWidget* parent) {
    box_ = new QGroupBox(gui::Q(caption_), parent);
    return box_;
}

void GroupBox::setCaption(const std::string& text) {
    caption_ = text;
    // Before CreateWidget box_ is null; the kept caption is applied when the box is made.
    if (box_) box_->setTitle(gui::Q(text));
    FitText();
}

bool GroupBox::TextFits(const QFont& font) const {
    if (box_->title().isEmpty()) return true;
    QStyleOptionGroupBox opt;
    opt.initFrom(box_);
    opt.fontMetrics = QFontMetrics(font);
    opt.text = box_->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = box_->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box_);
    // The title fits when its label rectangle lies inside the box's width and does not start above
    // its top.
    return label.left() >= 0 && label.right() < box_->width() && label.top() >= 0;
}

QWidget* GroupBox::ChildParent(int) const { return box_; }

void GroupBox::ChildOrigin(int, int& x, int& y) const {
    x = Left();
    y = Top();
}

} // namespace fw
