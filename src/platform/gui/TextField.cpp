#include "TextField.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "GuiPrivate.h"

namespace fw {

QWidget* TextField::CreateWidget(QWidget* parent) {
    edit_ = new QLineEdit(parent);
    edit_->setText(gui::Q(text_));
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [weak] {
        auto self = std::static_pointer_cast<TextField>(weak.lock());
        if (self) self->WidgetTextChanged();
    });
    return edit_;
}

void TextField::WidgetTextChanged() {
    auto keep = shared_from_this();
    // Typed text is read back; text set by code stays exactly as given.
    if (!settingText_) text_ = gui::S(edit_->text());
    if (TextChange) gui::Dispatch([&] {
        auto handler = TextChange;
        handler();
    });
}

void TextField::setText(const std::string& text) {
    if (!edit_) {
        text_ = text;
        return;
    }
    if (text == text_ && gui::Q(text) == edit_->text()) return;
    const bool changed = text != text_;
    text_ = text;
    CallQt([&] {
        settingText_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{settingText_};
        const QString shown = gui::Q(text);
        if (shown != edit_->text()) {
            edit_->setText(shown);
        } else if (changed) {
            // Qt shows both texts alike; the program's text still changed.
            WidgetTextChanged();
        }
    });
}

void TextField::setMask(const std::string& mask) {
    mask_ = mask;
    if (!edit_) return;
    if (mask.empty()) {
        edit_->setValidator(nullptr);
        return;
    }
    // "#" is an optional digit place; anything else stands for itself.
    QString pattern = QStringLiteral("^");
    for (char ch : mask) pattern += ch == '#' ? QStringLiteral("[0-9]?") : QRegularExpression::escape(QString(QChar(ch)));
    pattern += QStringLiteral("$");
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit_));
}

void TextField::setLimitText(int limit) {
    limit_ = limit;
    if (edit_) edit_->setMaxLength(limit > 0 ? limit : 32767);
}

void TextField::setReadOnly(bool value) {
    readOnly_ = value;
    if (edit_) edit_->setReadOnly(value);
}

void TextField::setTextColor(uint32_t rgb) {
    color_ = rgb & 0xffffff;
    if (!edit_) return;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, QColor::fromRgb(color_));
    edit_->setPalette(pal);
}

void TextField::setAlignment(int align) {
    alignment_ = align;
    if (edit_) edit_->setAlignment(align == 3 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
}

void TextField::SelectAll() {
    if (edit_) edit_->selectAll();
}

void TextField::ReleaseHandlers() {
    Control::ReleaseHandlers();
    TextChange = nullptr;
}

}  // namespace fw
