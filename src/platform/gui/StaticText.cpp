#include "platform/gui/StaticText.h"

#include <QLabel>

#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace {

// Break opportunities for wrapping: after each "/" and inside long runs without a space, so that a
// long path wraps in a multi-line label. Zero-width spaces are invisible.
QString WithBreaks(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    int run = 0;
    for (QChar ch : text) {
        out += ch;
        if (ch.isSpace()) {
            run = 0;
            continue;
        }
        ++run;
        if (ch == QLatin1Char('/') || run >= 24) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}

} // namespace

QWidget* StaticText::CreateWidget(QWidget* parent) {
    label_ = new QLabel(parent);
    label_->setTextFormat(Qt::PlainText);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
    Refresh();
    return label_;
}

void StaticText::RefreshText() {
    if (!label_) return;
    label_->setText(multiline_ ? WithBreaks(gui::Q(text_)) : gui::Q(text_));
    FitText();
}

bool StaticText::TextFits(const QFont& font) const {
    if (!label_ || label_->text().isEmpty()) return true;
    const QFontMetrics fm(font);
    const QRect room = label_->contentsRect();
    // Measured as QLabel lays plain text out: wrapped at the label's width, or line by line.
    const int flags = multiline_ ? Qt::TextWordWrap : 0;
    const QRect need = fm.boundingRect(QRect(0, 0, multiline_ ? room.width() : 1 << 20, 1 << 20), flags, label_->text());
    return need.width() <= room.width() && need.height() <= room.height();
}

void StaticText::Refresh() {
    if (!label_) return;
    label_->setWordWrap(multiline_);
    RefreshText();
    Qt::Alignment a = align_ == 2 ? Qt::AlignRight : align_ == 1 ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    label_->setAlignment(a | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
    const int role = ColourRole(color_);
    if (role >= 0) {
        // A colour the palette stands for: drawn with that role of the palette, whatever the scheme.
        label_->setForegroundRole(static_cast<QPalette::ColorRole>(role));
        gui::ApplyTextColour(label_, QPalette::WindowText, 0);
    } else {
        label_->setForegroundRole(QPalette::WindowText);
        gui::ApplyTextColour(label_, QPalette::WindowText, color_);
    }
}

int StaticText::ColourRole(uint32_t rgb) const { return rgb == 0 ? QPalette::WindowText : -1; }

std::string StaticText::DisplayedText() const { return label_ ? gui::S(label_->text()) : text_; }

void StaticText::setText(const std::string& text) {
    // Only the text changes: a label that shows a run's progress is set again and again, and QLabel
    // schedules its own repaint. Wrapping, alignment and colour stay as they are.
    if (text == text_) return;
    text_ = text;
    RefreshText();
}

void StaticText::setTextAlign(int align) {
    align_ = align;
    Refresh();
}

void StaticText::setTextColor(uint32_t rgb) {
    color_ = rgb & 0xffffff;
    Refresh();
}

void StaticText::setMultiline(bool value) {
    multiline_ = value;
    Refresh();
}

} // namespace fw
