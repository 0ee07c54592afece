#pragma once
// fw::ReadOnlyTextView: the widget through which a read-only, unwrapped TextArea shows its text (the
// catalog view). It reads the area's exact text in place and lays out only the lines on screen, so a
// text of any size shows at once; the line breaks are found a slice at a time between turns of the
// event loop. It shows what a plain-text widget shows (CR, CR LF, LF, U+2028 and U+2029 break lines) and
// offers the same reading: mouse selection, Select All, Copy, the context menu, scrolling by keys.
// Made by the TextArea, as a child covering the area's text widget; the area tells it of every change
// of the text and detaches it before the text goes away.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPoint>

#include <cstddef>
#include <string>
#include <vector>

class QTextLayout;

namespace fw {

class ReadOnlyTextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReadOnlyTextView(QWidget* cover);
    ~ReadOnlyTextView() override;

    // The text shown, owned by the caller; nullptr shows nothing. Setting it starts over: top of the
    // text, nothing selected.
    void setSource(const std::string* text);
    // The source grew at its end (a view scrolled to the end stays there).
    void sourceAppended();

    // What is shown, lines joined by LF, as a plain-text widget gives its text (a non-breaking space
    // reads as a space).
    QString shownText();
    int lineCount();
    // The selection as byte offsets into the source (start <= end).
    size_t selectionStart() const { return std::min(anchor_, position_); }
    size_t selectionEnd() const { return std::max(anchor_, position_); }
    bool hasSelectedText() const { return anchor_ != position_; }
    // The selected text as Copy puts it on the clipboard.
    QString selectedText();
    void scrollToEnd();
    // True while line breaks are still being looked for.
    bool indexing() const;

public Q_SLOTS:
    void copy();
    void selectAll();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    // One line's text for Qt, with the byte offset (from the line's start) of each UTF-16 unit and of
    // the line's end.
    struct LineText {
        QString text;
        std::vector<size_t> offsets;
    };

    void resetIndex();
    void indexSome(size_t bytes);
    void indexUpTo(size_t offset); // until the line holding offset is complete
    void finishIndex();
    bool indexDone() const;
    void addLineStart(size_t start);
    size_t lineStart(size_t line) const { return starts_[line]; }
    size_t lineEnd(size_t line) const;       // end of the line's characters, before its break
    size_t nextLineStart(size_t line) const; // after its break (the text's end for the last line)
    size_t lineOf(size_t offset) const;
    LineText decode(size_t from, size_t to) const;
    void layoutLine(QTextLayout& layout) const;
    void measureLongestLines();
    void updateRanges();
    int lineHeight() const;
    int pageLines() const;
    size_t positionAt(QPoint viewportPos);
    void setSelection(size_t anchor, size_t position);
    void extendSelectionTo(QPoint viewportPos);
    void offerPrimarySelection();

    const std::string* text_ = nullptr;
    std::vector<size_t> starts_{0}; // the first byte of every line found so far
    size_t indexed_ = 0;            // bytes looked through for line breaks
    bool stalled_ = false;          // the text ends in what may be the start of a U+2028/U+2029
    // The longest lines found, by bytes: the candidates for the widest, each laid out once.
    struct LongLine {
        size_t bytes;
        size_t line;
        bool measured;
    };
    std::vector<LongLine> longest_;
    qreal widest_ = 0; // widest line laid out so far, in pixels
    QBasicTimer indexTimer_;
    QBasicTimer autoScrollTimer_;
    size_t anchor_ = 0;
    size_t position_ = 0;
    bool selecting_ = false;
    QPoint lastMouse_;
    QPoint tripleClickPoint_;
    QBasicTimer tripleClickTimer_;
};

} // namespace fw
