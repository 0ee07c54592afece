/*
 * Builds the QCheckBox of a CheckBox and keeps value_ in step with it. The widget's toggled signal
 * records the new state and raises Action; once the widget exists, setValue changes value_ only
 * through that signal.
 */
#include "platform/gui/CheckBox.h"

#include <QCheckBox>

#include "platform/gui/GuiPrivate.h"

namespace fw {

QWidget* CheckBox::CreateWidget(QWidget* parent) {
    box_ = new QCheckBox(gui::Q(caption_), parent);
    // The state is set before the signal is connected, so making the widget raises no Action.
    box_->setChecked(value_);
    std::weak_ptr<Control> weak = weak_from_this();
    // Every change of the checked state, by a click or by code.
    QObject::connect(box_, &QCheckBox::toggled, box_, [weak](bool on) {
        auto self = std::static_pointer_cast<CheckBox>(weak.lock());
        if (!self) return;
        // value_ is stored before Action runs, so the handler reads the new Value; a toggle after
        // the control is gone is ignored.
        self->value_ = on;
        if (self->Action) gui::Dispatch([&] {
            auto handler = self->Action;
            handler();
        });
    });
    return box_;
}

void CheckBox::setCaption(const std::string& text) {
    caption_ = text;
    if (box_) box_->setText(gui::Q(text));
    FitText();
}

bool CheckBox::TextFits(const QFont& font) const {
    return gui::ButtonCaptionFits(box_, box_->text(), font, true);
}

void CheckBox::setValue(bool value) {
    if (!box_) {
        value_ = value;
        return;
    }
    // An unchanged value returns at once; otherwise the toggled handler, not this method, updates
    // value_ and raises Action.
    if (value == value_) return;
    CallQt([&] { box_->setChecked(value); });
}

void CheckBox::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Action = nullptr;
}

} // namespace fw
