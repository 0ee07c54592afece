#include "GroupBox.h"

#include <QGroupBox>

#include "GuiPrivate.h"

namespace fw {

QWidget* GroupBox::CreateWidget(QWidget* parent) {
    box_ = new QGroupBox(gui::Q(caption_), parent);
    return box_;
}

void GroupBox::setCaption(const std::string& text) {
    caption_ = text;
    if (box_) box_->setTitle(gui::Q(text));
}

QWidget* GroupBox::ChildParent(int) const { return box_; }

void GroupBox::ChildOrigin(int, int& x, int& y) const {
    x = Left();
    y = Top();
}

}  // namespace fw
