/*
 * Creates the QPushButton for a PushButton and sends its clicks to Action. The caption and default
 * flag live in fields, so they can be set before the widget exists and are copied to it when it is
 * created.
 */
#include "platform/gui/PushButton.h"

#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gui/GuiPrivate.h"

namespace fw {

QWidget* PushButton::CreateWidget(QWidget* parent) {
    button_ = new QPushButton(gui::Q(caption_), parent);
    // With autoDefault off, focus alone does not make this the default button; only setDefault
    // does.
    button_->setAutoDefault(false);
    button_->setDefault(default_);
    std::weak_ptr<Control> weak = weak_from_this();
    // A click that arrives after the control is gone is ignored; Action is copied before the call,
    // so the handler may replace it.
    QObject::connect(button_, &QPushButton::clicked, button_, [weak] {
        auto self = std::static_pointer_cast<PushButton>(weak.lock());
        if (self && self->Action) gui::Dispatch([&] {
            auto handler = self->Action;
            handler();
        });
    });
    return button_;
}

void PushButton::setCaption(const std::string& text) {
    caption_ = text;
    if (button_) button_->setText(gui::Q(text));
    FitText();
}

bool PushButton::TextFits(const QFont& font) const {
    const QFontMetrics fm(font);
    QStyleOptionButton opt;
    opt.initFrom(button_);
    // The margins are the button margin plus the frame width, counted on both sides.
    const int margins = 2 * (button_->style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, button_) +
                             button_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, button_));
    // TextShowMnemonic measures the text as shown, with the mnemonic marker left out.
    const QSize text = fm.size(Qt::TextShowMnemonic, button_->text());
    return text.width() + margins <= button_->width() && fm.height() <= button_->height();
}

void PushButton::setDefault(bool value) {
    default_ = value;
    if (button_) button_->setDefault(value);
}

void PushButton::Push() {
    // Before the widget exists, Push does nothing.
    if (button_) CallQt([&] { button_->click(); });
}

void PushButton::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Action = nullptr;
}

} // namespace fw
