#include "platform/gui/RadioButton.h"

#include <QRadioButton>

#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Window.h"

namespace fw {

namespace {

// A radio button the layer keeps exclusive itself, so that code may also switch the one that is on
// off. A click on the button that is on leaves it on.
class FwRadio : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {
        if (!isChecked()) setChecked(true);
    }
};

} // namespace

QWidget* RadioButton::CreateWidget(QWidget* parent) {
    button_ = new FwRadio(gui::Q(caption_), parent);
    button_->setAutoExclusive(false);
    button_->setChecked(value_);
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(button_, &QRadioButton::toggled, button_, [weak](bool on) {
        auto self = std::static_pointer_cast<RadioButton>(weak.lock());
        if (self) self->WidgetToggled(on);
    });
    return button_;
}

void RadioButton::WidgetToggled(bool on) {
    auto keep = shared_from_this();
    value_ = on;
    if (on) {
        // The others of the group (same container widget) go off, each raising its own Action.
        if (auto w = Window()) {
            for (int i = 0; i < w->ControlCount(); ++i) {
                auto other = std::dynamic_pointer_cast<RadioButton>(w->ControlAt(i).shared());
                if (other && other.get() != this && other->widget() && widget() &&
                    other->widget()->parentWidget() == widget()->parentWidget() && other->value_)
                    other->button_->setChecked(false);
            }
        }
    }
    if (Action) gui::Dispatch([&] {
        auto handler = Action;
        handler();
    });
}

void RadioButton::setCaption(const std::string& text) {
    caption_ = text;
    if (button_) button_->setText(gui::Q(text));
    FitText();
}

bool RadioButton::TextFits(const QFont& font) const {
    return gui::ButtonCaptionFits(button_, button_->text(), font, false);
}

void RadioButton::setValue(bool value) {
    if (!button_) {
        value_ = value;
        return;
    }
    if (value == value_) return;
    CallQt([&] { button_->setChecked(value); });
}

void RadioButton::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Action = nullptr;
}

} // namespace fw
