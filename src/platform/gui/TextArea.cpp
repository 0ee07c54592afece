/*
 * Keeps the program's exact text in text_ and shows it either in a QPlainTextEdit or, for a
 * read-only area with a horizontal scroll bar, in a ReadOnlyTextView child that reads text_
 * directly while the edit stays empty. UpdateView swaps between the two whenever those flags
 * change. changingDepth_ counts changes made by code, so WidgetEdited reads the widget back into
 * text_ only when the user typed. Every change, typed or set, raises TextChange through
 * gui::Dispatch.
 */
#include "platform/gui/TextArea.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/gui/GuiPrivate.h"
#include "platform/gui/ReadOnlyTextView.h"

namespace fw {

namespace {

// What the widget shows for a piece of the exact text: line breaks of every kind become new lines.
QString Shown(const std::string& text) {
    QString s = gui::Q(text);
    // CRLF is replaced first so that it gives one new line, not two; e.g. "a\r\nb\rc" shows as
    // "a\nb\nc".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// Counts a change made by code for its duration, so that the widget's change signal does not take the
// widget's text for the program's.
struct ChangingScope {
    int& depth;
    explicit ChangingScope(int& d) : depth(d) { ++depth; }
    ~ChangingScope() { --depth; }
    ChangingScope(const ChangingScope&) = delete;
    ChangingScope& operator=(const ChangingScope&) = delete;
};

} // namespace

TextArea::~TextArea() {
    // text_ is destroyed with this object, while the view belongs to Qt's parent chain.
    if (view_) view_->setSource(nullptr); // the view may outlive the text it reads
}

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
    UpdateView();
    return edit_;
}

void TextArea::UpdateView() {
    if (!edit_) return;
    // Bit 2 is the horizontal bar, which also turns wrapping off; e.g. a read-only area with 3
    // gets the view, and one with 1 gets the edit.
    const bool wanted = readOnly_ && (scrollBars_ & 2);
    if (wanted == (view_ != nullptr)) {
        if (view_) {
            view_->setVerticalScrollBarPolicy(edit_->verticalScrollBarPolicy());
            view_->setHorizontalScrollBarPolicy(edit_->horizontalScrollBarPolicy());
        }
        return;
    }
    // The program's text stays as it is; only the widget that shows it changes.
    ChangingScope changing(changingDepth_);
    // With the depth raised and signals blocked, emptying or refilling the edit neither raises
    // TextChange nor overwrites text_.
    const QSignalBlocker quiet(edit_);
    const bool focused = edit_->hasFocus();
    if (wanted) {
        view_ = new ReadOnlyTextView(edit_);
        std::weak_ptr<Control> weak = weak_from_this();
        // If Qt deletes the view along with its parent, view_ is cleared rather than left pointing
        // at it.
        QObject::connect(view_, &QObject::destroyed, [weak] {
            if (auto self = std::static_pointer_cast<TextArea>(weak.lock())) self->view_ = nullptr;
        });
        view_->setVerticalScrollBarPolicy(edit_->verticalScrollBarPolicy());
        view_->setHorizontalScrollBarPolicy(edit_->horizontalScrollBarPolicy());
        edit_->setPlainText(QString());
        view_->setSource(&text_);
        edit_->setFocusProxy(view_);
    } else {
        edit_->setFocusProxy(nullptr);
        delete view_;
        view_ = nullptr;
        edit_->setPlainText(Shown(text_));
    }
    // Swapping the widgets must not lose the keyboard focus.
    if (focused) edit_->setFocus(Qt::OtherFocusReason);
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
    // The handler is copied so that it may reassign TextChange while it runs.
    if (TextChange) gui::Dispatch([&] {
        auto handler = TextChange;
        handler();
    });
}

void TextArea::setText(std::string text) {
    const bool changed = text != text_;
    text_ = std::move(text); // a large text given up by its caller is not copied
    if (!edit_) return;
    if (view_) {
        CallQt([&] {
            ChangingScope changing(changingDepth_);
            // The view is given the pointer to text_ again because the assignment may have moved
            // its buffer; the view emits no textChanged, so WidgetEdited is called to raise
            // TextChange.
            view_->setSource(&text_);
            if (changed) WidgetEdited();
        });
        return;
    }
    CallQt([&] {
        ++changingDepth_;
        struct Reset {
            int& d;
            ~Reset() { --d; }
        } reset{changingDepth_};
        const QString shown = Shown(text_);
        // The edit is also set when only the exact text changed: replacing "a\r\nb" with "a\nb"
        // shows the same, but setPlainText still emits textChanged and so raises TextChange.
        if (edit_->toPlainText() != shown || changed) edit_->setPlainText(shown);
    });
}

void TextArea::AppendText(const std::string& text) {
    // Empty text changes nothing and raises no TextChange.
    if (text.empty()) return;
    text_ += text;
    if (!edit_) return;
    if (view_) {
        CallQt([&] {
            ChangingScope changing(changingDepth_);
            view_->sourceAppended();
            WidgetEdited();
        });
        return;
    }
    CallQt([&] {
        ++changingDepth_;
        struct Reset {
            int& d;
            ~Reset() { --d; }
        } reset{changingDepth_};
        QScrollBar* bar = edit_->verticalScrollBar();
        // An area scrolled to the bottom stays there after the append.
        const bool atEnd = bar->value() >= bar->maximum();
        QTextCursor cursor(edit_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(Shown(text));
        if (atEnd) bar->setValue(bar->maximum());
    });
}

std::string TextArea::DisplayedText() const {
    if (view_) return gui::S(view_->shownText());
    return edit_ ? gui::S(edit_->toPlainText()) : text_;
}

void TextArea::setReadOnly(bool value) {
    readOnly_ = value;
    if (edit_) edit_->setReadOnly(value);
    UpdateView();
}

void TextArea::setScrollBars(int which) {
    scrollBars_ = which;
    if (!edit_) return;
    edit_->setVerticalScrollBarPolicy((which & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy((which & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With a horizontal bar lines do not wrap; without one they wrap at the widget's width.
    edit_->setLineWrapMode((which & 2) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    UpdateView();
}

void TextArea::setAcceptTabs(bool value) {
    acceptTabs_ = value;
    if (edit_) edit_->setTabChangesFocus(!value);
}

void TextArea::setTextColor(uint32_t rgb) {
    // Only 24 bits are kept: 0xFF112233 is stored as 0x112233.
    color_ = rgb & 0xffffff;
    if (edit_) gui::ApplyTextColour(edit_, QPalette::Text, color_);
}

void TextArea::SelectAll() {
    if (view_) view_->selectAll();
    else if (edit_) edit_->selectAll();
}

void TextArea::ScrollToEnd() {
    if (view_) view_->scrollToEnd();
    else if (edit_) edit_->verticalScrollBar()->setValue(edit_->verticalScrollBar()->maximum());
}

void TextArea::ReleaseHandlers() {
    Control::ReleaseHandlers();
    TextChange = nullptr;
}

} // namespace fw
