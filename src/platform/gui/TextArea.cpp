#include "TextArea.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "GuiPrivate.h"

namespace fw {

namespace {

// What the widget shows for a piece of the exact text: line breaks of every kind become new lines.
QString Shown(const std::string& text) {
    QString s = gui::Q(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace

QWidget* TextArea::CreateWidget(QWidget* parent) {
    edit_ = new QPlainTextEdit(parent);
    edit_->setTabChangesFocus(!acceptTabs_);
    edit_->setReadOnly(readOnly_);
    edit_->setPlainText(Shown(text_));
    setScrollBars(scrollBars_);
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [weak] {
        auto self = std::static_pointer_cast<TextArea>(weak.lock());
        if (self) self->WidgetEdited();
    });
    return edit_;
}

void TextArea::WidgetEdited() {
    auto keep = shared_from_this();
    if (changingDepth_ == 0) {
        // The user typed: take the widget's text, keeping non-breaking spaces (toPlainText would not).
        QString raw = edit_->document()->toRawText();
        raw.replace(QChar(0x2029), QLatin1Char('\n'));
        raw.replace(QChar(0x2028), QLatin1Char('\n'));
        text_ = gui::S(raw);
    }
    if (TextChange) gui::Dispatch([&] {
        auto handler = TextChange;
        handler();
    });
}

void TextArea::setText(const std::string& text) {
    const bool changed = text != text_;
    text_ = text;
    if (!edit_) return;
    CallQt([&] {
        ++changingDepth_;
        struct Reset {
            int& d;
            ~Reset() { --d; }
        } reset{changingDepth_};
        const QString shown = Shown(text);
        if (edit_->toPlainText() != shown || changed) edit_->setPlainText(shown);
    });
}

void TextArea::AppendText(const std::string& text) {
    if (text.empty()) return;
    text_ += text;
    if (!edit_) return;
    CallQt([&] {
        ++changingDepth_;
        struct Reset {
            int& d;
            ~Reset() { --d; }
        } reset{changingDepth_};
        QScrollBar* bar = edit_->verticalScrollBar();
        const bool atEnd = bar->value() >= bar->maximum();
        QTextCursor cursor(edit_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(Shown(text));
        if (atEnd) bar->setValue(bar->maximum());
    });
}

std::string TextArea::DisplayedText() const { return edit_ ? gui::S(edit_->toPlainText()) : text_; }

void TextArea::setReadOnly(bool value) {
    readOnly_ = value;
    if (edit_) edit_->setReadOnly(value);
}

void TextArea::setScrollBars(int which) {
    scrollBars_ = which;
    if (!edit_) return;
    edit_->setVerticalScrollBarPolicy((which & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy((which & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setLineWrapMode((which & 2) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TextArea::setAcceptTabs(bool value) {
    acceptTabs_ = value;
    if (edit_) edit_->setTabChangesFocus(!value);
}

void TextArea::setTextColor(uint32_t rgb) {
    color_ = rgb & 0xffffff;
    if (edit_) gui::ApplyTextColour(edit_, QPalette::Text, color_);
}

void TextArea::SelectAll() {
    if (edit_) edit_->selectAll();
}

void TextArea::ScrollToEnd() {
    if (edit_) edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}

void TextArea::ReleaseHandlers() {
    Control::ReleaseHandlers();
    TextChange = nullptr;
}

}  // namespace fw
