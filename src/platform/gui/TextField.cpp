#include "platform/gui/TextField.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace {

// What typing may make of the field's text: at most `limit` characters (0 any number) matching the
// mask's pattern (none: anything). Qt asks it for typed and pasted text only; text set by code is shown
// as it is, whatever its length, and deleting from it is always allowed.
class TypingValidator : public QValidator {
public:
    TypingValidator(const QString& pattern, int limit, QLineEdit* edit)
        : QValidator(edit), limit_(limit), mask_(QRegularExpression(pattern)) {}

    // The text the field shows, told after every change: an edit that leaves less is a deletion.
    void TextShown(const QString& text) { shown_ = text.size(); }

    State validate(QString& input, int& pos) const override {
        if (input.size() < shown_) return Acceptable;
        if (limit_ > 0 && input.size() > limit_) return Invalid;
        if (!mask_.regularExpression().pattern().isEmpty()) return mask_.validate(input, pos);
        return Acceptable;
    }

private:
    qsizetype shown_ = 0;
    int limit_;
    QRegularExpressionValidator mask_;
};

} // namespace

QWidget* TextField::CreateWidget(QWidget* parent) {
    edit_ = new QLineEdit(parent);
    edit_->setText(gui::Q(text_));
    ApplyTypingRules();
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [weak] {
        auto self = std::static_pointer_cast<TextField>(weak.lock());
        if (self) self->WidgetTextChanged();
    });
    return edit_;
}

bool TextField::TextFits(const QFont& font) const {
    const QFontMetrics fm(font);
    QStyleOptionFrame opt;
    opt.initFrom(edit_);
    opt.lineWidth = edit_->hasFrame() ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit_) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    // The room QLineEdit paints its text in: inside the frame and the text margins, two pixels each
    // side for the cursor.
    const QRect room = edit_->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit_).marginsRemoved(edit_->textMargins());
    return fm.horizontalAdvance(edit_->text()) <= room.width() - 4 && fm.height() <= room.height();
}

void TextField::WidgetTextChanged() {
    auto keep = shared_from_this();
    if (validator_) static_cast<TypingValidator*>(validator_)->TextShown(edit_->text());
    FitText();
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
            // The typing rules stay out of it: Qt would count code's text as typed once it is there, and
            // take the next key against it.
            edit_->setValidator(nullptr);
            edit_->setText(shown);
            edit_->setValidator(validator_);
        } else if (changed) {
            // Qt shows both texts alike; the program's text still changed.
            WidgetTextChanged();
        }
    });
}

void TextField::setMask(const std::string& mask) {
    mask_ = mask;
    ApplyTypingRules();
}

void TextField::setLimitText(int limit) {
    limit_ = limit;
    ApplyTypingRules();
}

void TextField::ApplyTypingRules() {
    if (!edit_) return;
    edit_->setMaxLength(32767); // Qt's limit would also cut text set by code
    edit_->setValidator(nullptr);
    delete validator_;
    validator_ = nullptr;
    if (mask_.empty() && limit_ <= 0) return;
    QString pattern;
    if (!mask_.empty()) {
        // "#" is an optional digit place; anything else stands for itself.
        pattern = QStringLiteral("^");
        for (char ch : mask_)
            pattern += ch == '#' ? QStringLiteral("[0-9]?") : QRegularExpression::escape(QString(QChar(ch)));
        pattern += QStringLiteral("$");
    }
    auto* validator = new TypingValidator(pattern, limit_, edit_);
    validator->TextShown(edit_->text());
    validator_ = validator;
    edit_->setValidator(validator_);
}

void TextField::setReadOnly(bool value) {
    readOnly_ = value;
    if (edit_) edit_->setReadOnly(value);
}

void TextField::setTextColor(uint32_t rgb) {
    color_ = rgb & 0xffffff;
    if (edit_) gui::ApplyTextColour(edit_, QPalette::Text, color_);
}

void TextField::setAlignment(int align) {
    if (edit_) edit_->setAlignment(align == 3 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter
                                                                            : Qt::AlignLeft);
}

void TextField::SelectAll() {
    if (edit_) edit_->selectAll();
}

void TextField::ReleaseHandlers() {
    Control::ReleaseHandlers();
    TextChange = nullptr;
}

} // namespace fw
