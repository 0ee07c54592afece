/*
 * Shows a caller-owned byte string as unwrapped lines, reading it in place and never copying it
 * whole. setSource and sourceAppended look through a first slice for line breaks at once and leave
 * the rest to a zero-interval timer that works up to about 8 ms per turn of the event loop. The
 * sorted starts_ list maps line numbers to byte ranges and back, and decode turns one line's bytes
 * into UTF-16 with a byte offset per unit, so selection, mouse hits and painting all work in
 * source byte offsets. Only the lines on screen are laid out; the horizontal range comes from
 * widest_, fed by the longest lines by bytes and by every painted line. Calls that need lines past
 * the indexed part first run indexUpTo or finishIndex.
 */
#include "platform/gui/ReadOnlyTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace fw {

namespace {

constexpr int kMargin = 4;                   // a plain-text widget's document margin
constexpr qreal kTabStop = 80;               // and its tab stop distance
constexpr size_t kFirstSlice = 256 * 1024;   // looked through at once, so the first screen is there
constexpr size_t kSlice = 1024 * 1024;       // then this much at a time
// 8,000,000 ns is 8 ms of indexing per timer turn before the event loop gets control back.
constexpr qint64 kTurnNanoseconds = 8000000; // per turn of the event loop
// Only this many candidates are kept, so a round of width measuring lays out at most nine lines:
// these and the last line.
constexpr size_t kLongestKept = 8;
constexpr qreal kLineWidth = 16777216; // wide enough for any line: nothing wraps

// A UTF-8 continuation byte has the form 10xxxxxx, i.e. 0x80 to 0xBF.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

// The view lies over the cover's contents rect and follows it through the event filter; it takes
// the cover's focus policy so focus reaches it as it would the cover.
ReadOnlyTextView::ReadOnlyTextView(QWidget* cover) : QAbstractScrollArea(cover) {
    setFrameShape(QFrame::NoFrame); // the covered widget's own frame stays visible around it
    setFocusPolicy(cover->focusPolicy());
    viewport()->setCursor(Qt::IBeamCursor);
    horizontalScrollBar()->setSingleStep(20);
    // Vertical scroll values are line numbers, so one step is one line.
    verticalScrollBar()->setSingleStep(1);
    cover->installEventFilter(this);
    setGeometry(cover->contentsRect());
    // With no source starts_ still holds one line at offset 0, so the ranges are those of an empty
    // text.
    updateRanges();
    show();
}

ReadOnlyTextView::~ReadOnlyTextView() = default;

bool ReadOnlyTextView::eventFilter(QObject* watched, QEvent* e) {
    // A resize or a style change can move the cover's contents rect (its frame width, say), so the
    // view is placed again.
    if (watched == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::StyleChange))
        setGeometry(parentWidget()->contentsRect());
    return QAbstractScrollArea::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------------
// The source and its lines

void ReadOnlyTextView::setSource(const std::string* text) {
    // Only the pointer is kept: the string must outlive its use here, until another setSource call
    // replaces it.
    text_ = text;
    resetIndex();
    anchor_ = position_ = 0;
    selecting_ = false;
    autoScrollTimer_.stop();
    // The first slice is indexed synchronously so the first screen can be painted right away.
    indexSome(kFirstSlice);
    if (indexDone()) {
        measureLongestLines();
    } else {
        // Room for as many lines as the start of the text promises, so that the list seldom moves.
        const double perByte = static_cast<double>(starts_.size()) / static_cast<double>(indexed_);
        // The line density of the indexed part is projected over the whole text. Example: 5,000
        // lines in the first 256 KiB of a 10 MiB text give 5,000 × 40 × 1.1 + 16 = 220,016
        // reserved starts.
        starts_.reserve(static_cast<size_t>(perByte * 1.1 * static_cast<double>(text_->size())) + 16);
        // A zero-interval timer fires whenever the event loop is idle; timerEvent carries on the
        // indexing from there.
        indexTimer_.start(0, this);
    }
    updateRanges();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void ReadOnlyTextView::sourceAppended() {
    if (!text_) return;
    // Read before anything changes the range, so a view resting on its last page keeps following
    // the end.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    const std::string& t = *text_;
    // The bytes that might complete a U+2028/U+2029 may have arrived, so indexing may go on.
    stalled_ = false;
    // A CR that ended the text and the LF that now follows it are one line break.
    if (indexed_ > 0 && indexed_ < t.size() && starts_.back() == indexed_ && t[indexed_ - 1] == '\r' &&
        t[indexed_] == '\n') {
        // The start recorded after the lone CR, and indexed_ with it, moves past the LF instead of
        // the LF adding an empty line.
        starts_.back() = ++indexed_;
    }
    if (atEnd) {
        // Staying at the end needs the true last line, so the whole text is indexed now.
        finishIndex();
    } else {
        // Otherwise as in setSource: one slice now, the rest on the timer if it is not already
        // running.
        indexSome(kFirstSlice);
        if (indexDone()) measureLongestLines();
        else if (!indexTimer_.isActive()) indexTimer_.start(0, this);
    }
    updateRanges();
    // After updateRanges the maximum is the new last page.
    if (atEnd) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    viewport()->update();
}

void ReadOnlyTextView::resetIndex() {
    indexTimer_.stop();
    // starts_ is never empty and starts_[0] is 0; lineOf and lineStart rely on both.
    starts_.assign(1, 0);
    indexed_ = 0;
    stalled_ = false;
    longest_.clear();
    widest_ = 0;
}

// Done with no text, when halted before a possible partial separator, or when every byte has been
// looked through.
bool ReadOnlyTextView::indexDone() const { return !text_ || stalled_ || indexed_ >= text_->size(); }

bool ReadOnlyTextView::indexing() const { return !indexDone(); }

void ReadOnlyTextView::addLineStart(size_t start) {
    // The line this break ends is the last one found so far; its byte count includes the break.
    const size_t line = starts_.size() - 1;
    const size_t bytes = start - starts_.back();
    if (longest_.size() < kLongestKept) {
        longest_.push_back({bytes, line, false});
    } else {
        // The kept set holds the largest counts seen. Example: with eight kept whose smallest is
        // 120 bytes, a 200-byte line replaces it, a 120-byte one does not.
        auto shortest = std::min_element(longest_.begin(), longest_.end(),
                                         [](const LongLine& a, const LongLine& b) { return a.bytes < b.bytes; });
        if (bytes > shortest->bytes) *shortest = {bytes, line, false};
    }
    starts_.push_back(start);
}

void ReadOnlyTextView::indexSome(size_t bytes) {
    if (indexDone()) return;
    const std::string& t = *text_;
    const auto* d = reinterpret_cast<const unsigned char*>(t.data());
    const size_t size = t.size();
    // The scan may end at the text's end or at the slice limit, whichever comes first.
    const size_t stop = std::min(size, indexed_ + bytes);
    size_t i = indexed_;
    while (i < stop) {
        const unsigned char c = d[i];
        // Every break starts with LF, CR or 0xE2, all others being above CR or below it, so any
        // other byte is skipped at once.
        if (c > '\r' && c != 0xE2) {
            ++i;
        } else if (c == '\n') {
            addLineStart(++i);
        } else if (c == '\r') {
            // The look-ahead is bounded by the text size, not by stop, so a CR LF straddling the
            // slice limit still counts as one break.
            i += (i + 1 < size && d[i + 1] == '\n') ? 2 : 1;
            addLineStart(i);
        } else if (c == 0xE2) {
            // U+2028 and U+2029 (E2 80 A8, E2 80 A9) break lines too.
            if (i + 2 < size) {
                if (d[i + 1] == 0x80 && (d[i + 2] == 0xA8 || d[i + 2] == 0xA9)) {
                    i += 3;
                    addLineStart(i);
                } else {
                    // 0xE2 starting any other sequence is ordinary text.
                    ++i;
                }
            } else if (i + 1 == size || d[i + 1] == 0x80) {
                // Reached with one or two bytes left: E2 alone or E2 80 at the text's end could
                // still become a separator, so indexing halts before the E2 and indexed_ stays
                // there.
                stalled_ = true; // the rest may still come: look again when the text grows
                break;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    // indexed_ can lie up to two bytes past stop, when a CR LF or a separator crossed it.
    indexed_ = i;
}

void ReadOnlyTextView::indexUpTo(size_t offset) {
    while (!indexDone() && starts_.back() <= offset) indexSome(kSlice);
    // When this finished the timer's work, its closing steps run here instead.
    if (indexDone() && indexTimer_.isActive()) {
        indexTimer_.stop();
        measureLongestLines();
        updateRanges();
    }
}

void ReadOnlyTextView::finishIndex() {
    // Read before the loop, since afterwards indexing() is always false; measuring is done only if
    // there was work.
    const bool wasIndexing = indexing() || indexTimer_.isActive();
    while (!indexDone()) indexSome(4 * kSlice);
    indexTimer_.stop();
    if (wasIndexing) {
        measureLongestLines();
        updateRanges();
    }
}

// The break is stripped from the next line's start: two bytes for CR LF, one for a lone LF or CR,
// otherwise three for a separator.
size_t ReadOnlyTextView::lineEnd(size_t line) const {
    if (line + 1 < starts_.size()) {
        const size_t next = starts_[line + 1];
        const std::string& t = *text_;
        const char last = t[next - 1];
        // The CR counts only when it lies in this line, so the end never falls before the start.
        // Example: a line at 10 holding "ab" then CR LF has next 14, CR at 12, end 12.
        if (last == '\n') return (next >= 2 && next - 2 >= starts_[line] && t[next - 2] == '\r') ? next - 2 : next - 1;
        if (last == '\r') return next - 1;
        return next - 3; // U+2028 or U+2029
    }
    if (!text_) return 0;
    // The last line ends at the text's end once indexing is done, else where the search has
    // reached.
    return indexDone() ? text_->size() : indexed_;
}

size_t ReadOnlyTextView::nextLineStart(size_t line) const {
    if (line + 1 < starts_.size()) return starts_[line + 1];
    // The last line has no break, so the text's end follows it.
    return text_ ? text_->size() : 0;
}

size_t ReadOnlyTextView::lineOf(size_t offset) const {
    auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<size_t>(it - starts_.begin()) - 1;
}

ReadOnlyTextView::LineText ReadOnlyTextView::decode(size_t from, size_t to) const {
    // UTF-8 as a plain-text widget reads it; a byte that starts no valid sequence stands for U+FFFD.
    LineText out;
    const auto* d = reinterpret_cast<const unsigned char*>(text_->data());
    out.text.reserve(static_cast<qsizetype>(to - from));
    out.offsets.reserve(to - from + 1);
    size_t i = from;
    while (i < to) {
        const unsigned char c = d[i];
        // By default one byte gives one replacement character.
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < to && Continuation(d[i + 1])) {
            cp = (char32_t(c & 0x1F) << 6) | (d[i + 1] & 0x3F);
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < to && Continuation(d[i + 1]) && Continuation(d[i + 2])) {
            const char32_t v = (char32_t(c & 0x0F) << 12) | (char32_t(d[i + 1] & 0x3F) << 6) | (d[i + 2] & 0x3F);
            // Overlong three-byte forms and the UTF-16 surrogate range are rejected.
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                n = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < to && Continuation(d[i + 1]) && Continuation(d[i + 2]) &&
                   Continuation(d[i + 3])) {
            const char32_t v = (char32_t(c & 0x07) << 18) | (char32_t(d[i + 1] & 0x3F) << 12) |
                               (char32_t(d[i + 2] & 0x3F) << 6) | (d[i + 3] & 0x3F);
            // Overlong four-byte forms and values past U+10FFFF are rejected.
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                n = 4;
            }
        }
        // Characters above U+FFFF need a surrogate pair; both units get the character's start
        // offset, so either maps back to a whole character.
        if (cp > 0xFFFF) {
            out.text.append(QChar(QChar::highSurrogate(cp)));
            out.text.append(QChar(QChar::lowSurrogate(cp)));
            out.offsets.push_back(i - from);
            out.offsets.push_back(i - from);
        } else {
            out.text.append(QChar(static_cast<char16_t>(cp)));
            out.offsets.push_back(i - from);
        }
        i += n;
    }
    // The last entry maps unit index text.size() to the line's end; offsets thus has one more
    // entry than text and ascends, as lower_bound needs.
    out.offsets.push_back(to - from);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Geometry

int ReadOnlyTextView::lineHeight() const { return std::max(1, fontMetrics().height()); }

int ReadOnlyTextView::pageLines() const {
    // Example: a 308-pixel viewport with 15-pixel lines gives (308 − 8) / 15 = 20 lines.
    return std::max(1, (viewport()->height() - 2 * kMargin) / lineHeight());
}

void ReadOnlyTextView::layoutLine(QTextLayout& layout) const {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(kTabStop);
    option.setTextDirection(Qt::LeftToRight);
    // AlignAbsolute keeps lines on the left whatever the widget's layout direction.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // One line as wide as kLineWidth keeps even the longest line unwrapped.
        line.setLineWidth(kLineWidth);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

// Byte length stands in for width when choosing what to lay out, and only unmeasured candidates
// are laid out; widest_ only grows.
void ReadOnlyTextView::measureLongestLines() {
    if (!text_) return;
    const auto measure = [this](size_t line) {
        const LineText lt = decode(lineStart(line), lineEnd(line));
        QTextLayout layout(lt.text, font(), viewport());
        layoutLine(layout);
        if (layout.lineCount() > 0) widest_ = std::max(widest_, layout.lineAt(0).naturalTextWidth());
    };
    for (auto& l : longest_) {
        if (l.measured) continue;
        measure(l.line);
        l.measured = true;
    }
    // The last line is not among the candidates, since only ended lines are recorded, and it can
    // grow with every append.
    measure(starts_.size() - 1); // the last line, which no break ended (yet)
}

void ReadOnlyTextView::updateRanges() {
    const int pages = pageLines();
    const int lines = static_cast<int>(std::min<size_t>(starts_.size(), INT_MAX));
    QScrollBar* v = verticalScrollBar();
    // The vertical value is the first line shown, so the maximum leaves a full last page. Example:
    // 100 lines at 20 per page give 0 to 80.
    v->setRange(0, std::max(0, lines - pages));
    v->setPageStep(pages);
    QScrollBar* h = horizontalScrollBar();
    // Horizontal values are pixels: the widest line plus both margins.
    const int width = static_cast<int>(std::ceil(widest_)) + 2 * kMargin;
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(std::max(1, viewport()->width()));
}

void ReadOnlyTextView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    updateRanges();
}

// Paint reads the scroll values directly, so any scroll just repaints the viewport.
void ReadOnlyTextView::scrollContentsBy(int, int) { viewport()->update(); }

void ReadOnlyTextView::changeEvent(QEvent* e) {
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Widths in the old font no longer hold; while indexing, the timer's closing step measures
        // instead.
        widest_ = 0;
        for (auto& l : longest_) l.measured = false;
        if (!indexing()) measureLongestLines();
        updateRanges();
        viewport()->update();
    }
}

// ---------------------------------------------------------------------------------------------------
// Painting: only the lines on screen are laid out

void ReadOnlyTextView::paintEvent(QPaintEvent*) {
    if (!text_) return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    const int lh = lineHeight();
    // The vertical value is the index of the first line drawn.
    const size_t first = static_cast<size_t>(verticalScrollBar()->value());
    const qreal x0 = kMargin - horizontalScrollBar()->value();
    const size_t selFrom = selectionStart(), selTo = selectionEnd();
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    // A space's width shows a selected line break.
    const qreal breakWidth = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    bool wider = false;
    for (size_t line = first; line < starts_.size(); ++line) {
        const int y = kMargin + static_cast<int>(line - first) * lh;
        // A partly visible line at the bottom is still drawn.
        if (y >= viewport()->height()) break;
        const size_t from = lineStart(line), to = lineEnd(line);
        const LineText lt = decode(from, to);
        QTextLayout layout(lt.text, font(), viewport());
        layoutLine(layout);
        if (layout.lineCount() == 0) continue;
        const qreal width = layout.lineAt(0).naturalTextWidth();
        // A painted line may be wider than every measured candidate, since bytes only approximate
        // pixels; the range follows once all lines are drawn.
        if (width > widest_) {
            widest_ = width;
            wider = true;
        }
        QList<QTextLayout::FormatRange> ranges;
        // The test admits a selection beginning at the line's end, whose only highlight is the
        // break.
        if (selFrom < selTo && selFrom <= to && selTo > from) {
            const size_t a = std::max(selFrom, from) - from, b = std::min(selTo, to) - from;
            // Byte positions become UTF-16 indices; a byte inside a character rounds up to the
            // next character.
            const auto ua = std::lower_bound(lt.offsets.begin(), lt.offsets.end(), a) - lt.offsets.begin();
            const auto ub = std::lower_bound(lt.offsets.begin(), lt.offsets.end(), b) - lt.offsets.begin();
            if (ua < ub) ranges.append({static_cast<int>(ua), static_cast<int>(ub - ua), selected});
            // The line break is selected too: a space's width of highlight after the line.
            if (line + 1 < starts_.size() && selTo >= nextLineStart(line))
                p.fillRect(QRectF(x0 + width, y, breakWidth, lh), selected.background());
        }
        layout.draw(&p, QPointF(x0, y), ranges);
    }
    if (wider) updateRanges();
}

// ---------------------------------------------------------------------------------------------------
// Selection

size_t ReadOnlyTextView::positionAt(QPoint pt) {
    if (!text_) return 0;
    const int lh = lineHeight();
    const long long row = static_cast<long long>(std::floor(double(pt.y() - kMargin) / lh));
    long long line = static_cast<long long>(verticalScrollBar()->value()) + row;
    line = std::clamp<long long>(line, 0, static_cast<long long>(starts_.size()) - 1);
    const size_t l = static_cast<size_t>(line);
    const LineText lt = decode(lineStart(l), lineEnd(l));
    QTextLayout layout(lt.text, font(), viewport());
    layoutLine(layout);
    if (layout.lineCount() == 0) return lineStart(l);
    const qreal x = pt.x() - (kMargin - horizontalScrollBar()->value());
    // xToCursor's index is clamped to the text and mapped back through offsets to a byte offset.
    const int index = std::clamp(layout.lineAt(0).xToCursor(x), 0, static_cast<int>(lt.text.size()));
    return lineStart(l) + lt.offsets[static_cast<size_t>(index)];
}

void ReadOnlyTextView::setSelection(size_t anchor, size_t position) {
    // Repaints only on a change, since mouse moves call this constantly.
    if (anchor == anchor_ && position == position_) return;
    anchor_ = anchor;
    position_ = position;
    viewport()->update();
}

void ReadOnlyTextView::extendSelectionTo(QPoint pt) { setSelection(anchor_, positionAt(pt)); }

void ReadOnlyTextView::selectAll() {
    if (!text_) return;
    setSelection(0, text_->size());
}

QString ReadOnlyTextView::selectedText() {
    if (!text_ || !hasSelectedText()) return QString();
    const size_t from = selectionStart(), to = selectionEnd();
    // The line holding the end must be complete for lineEnd to be right.
    indexUpTo(to);
    QString out;
    out.reserve(static_cast<qsizetype>(to - from));
    for (size_t line = lineOf(from), pos = from; pos < to && line < starts_.size(); ++line) {
        const size_t end = lineEnd(line), next = nextLineStart(line);
        if (pos < end) out += decode(pos, std::min(to, end)).text;
        // Every kind of break crossed reads as LF. Example: a, CR LF, b selected from 0 to 4 gives
        // "a\nb".
        if (to > end && line + 1 < starts_.size()) out += QLatin1Char('\n');
        pos = next;
    }
    out.replace(QChar(QChar::Nbsp), QLatin1Char(' ')); // as a plain-text widget copies it
    return out;
}

QString ReadOnlyTextView::shownText() {
    if (!text_) return QString();
    finishIndex();
    // The selection is swapped in and out directly, so nothing is repainted.
    const size_t anchor = anchor_, position = position_;
    anchor_ = 0;
    position_ = text_->size();
    QString all = selectedText();
    anchor_ = anchor;
    position_ = position;
    return all;
}

int ReadOnlyTextView::lineCount() {
    // The count is only final once the whole text is indexed.
    finishIndex();
    return static_cast<int>(std::min<size_t>(starts_.size(), INT_MAX));
}

void ReadOnlyTextView::copy() {
    if (!hasSelectedText()) return;
    QGuiApplication::clipboard()->setText(selectedText());
}

void ReadOnlyTextView::offerPrimarySelection() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only where the clipboard supports a selection, such as the X11 primary selection.
    if (clipboard->supportsSelection() && hasSelectedText()) clipboard->setText(selectedText(), QClipboard::Selection);
}

void ReadOnlyTextView::scrollToEnd() {
    // The scroll maximum is known only once every line is found.
    finishIndex();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// ---------------------------------------------------------------------------------------------------
// Mouse and keys, as a read-only plain-text widget takes them

void ReadOnlyTextView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !text_) return;
    const QPoint pt = e->position().toPoint();
    // A third click is one made within the double-click interval of a double click, and near its
    // point.
    if (tripleClickTimer_.isActive() &&
        (pt - tripleClickPoint_).manhattanLength() < QApplication::startDragDistance()) {
        // A third click takes the whole line with its break.
        tripleClickTimer_.stop();
        const size_t at = positionAt(pt);
        // Indexing this line fully makes nextLineStart its real end.
        indexUpTo(at);
        const size_t line = lineOf(at);
        // From the line's start to the next line's start, so the break is selected as well.
        setSelection(lineStart(line), nextLineStart(line));
        selecting_ = false;
        offerPrimarySelection();
        return;
    }
    const size_t at = positionAt(pt);
    // Shift keeps the old anchor and extends the selection to the click.
    setSelection((e->modifiers() & Qt::ShiftModifier) ? anchor_ : at, at);
    selecting_ = true;
    lastMouse_ = pt;
}

void ReadOnlyTextView::mouseMoveEvent(QMouseEvent* e) {
    if (!selecting_ || !(e->buttons() & Qt::LeftButton)) return;
    lastMouse_ = e->position().toPoint();
    extendSelectionTo(lastMouse_);
    // Outside the viewport the drag keeps scrolling every 50 ms through autoScrollTimer_.
    if (viewport()->rect().contains(lastMouse_)) autoScrollTimer_.stop();
    else if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(50, this);
}

void ReadOnlyTextView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !selecting_) return;
    selecting_ = false;
    autoScrollTimer_.stop();
    offerPrimarySelection();
}

void ReadOnlyTextView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !text_) return;
    // A double click takes the word under the mouse.
    const QPoint pt = e->position().toPoint();
    const size_t at = positionAt(pt);
    const size_t line = lineOf(at);
    const size_t from = lineStart(line);
    const LineText lt = decode(from, lineEnd(line));
    // The clicked byte offset becomes a UTF-16 index for the word finder.
    const int index = static_cast<int>(std::lower_bound(lt.offsets.begin(), lt.offsets.end(), at - from) -
                                       lt.offsets.begin());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, lt.text);
    finder.setPosition(index);
    qsizetype start = index, end = index;
    // Inside a word the word's two boundaries are taken.
    if (!finder.isAtBoundary()) {
        start = finder.toPreviousBoundary();
        finder.setPosition(index);
        end = finder.toNextBoundary();
    } else {
        // At a boundary the word starting there is taken; with none after it, the run before the
        // click.
        end = finder.toNextBoundary();
        if (end < 0) {
            finder.setPosition(index);
            start = finder.toPreviousBoundary();
            end = index;
        }
    }
    if (start < 0) start = 0;
    if (end < 0) end = lt.text.size();
    // The unit indices map back to byte offsets through offsets.
    setSelection(from + lt.offsets[static_cast<size_t>(start)], from + lt.offsets[static_cast<size_t>(end)]);
    selecting_ = false;
    tripleClickPoint_ = pt;
    // This opens the window in which mousePressEvent treats a click as the third.
    tripleClickTimer_.start(QApplication::doubleClickInterval(), this);
    offerPrimarySelection();
}

void ReadOnlyTextView::keyPressEvent(QKeyEvent* e) {
    // Select All and Copy come first, before the scrolling keys.
    if (e == QKeySequence::SelectAll) {
        selectAll();
        e->accept();
        return;
    }
    if (e == QKeySequence::Copy) {
        copy();
        e->accept();
        return;
    }
    QScrollBar* v = verticalScrollBar();
    // Space pages down, Shift+Space pages up.
    if (e->key() == Qt::Key_Space) {
        v->triggerAction((e->modifiers() & Qt::ShiftModifier) ? QAbstractSlider::SliderPageStepSub
                                                              : QAbstractSlider::SliderPageStepAdd);
        e->accept();
        return;
    }
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Home) {
        v->triggerAction(QAbstractSlider::SliderToMinimum);
        e->accept();
        return;
    }
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_End) {
        // End needs the true last line before it can scroll there.
        finishIndex();
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        e->accept();
        return;
    }
    // Other keys, such as the arrows and Page Up/Down, scroll as the scroll area does by default.
    QAbstractScrollArea::keyPressEvent(e);
}

void ReadOnlyTextView::contextMenuEvent(QContextMenuEvent* e) {
    // The menu a read-only plain-text widget offers, in Qt's own words.
    auto* menu = new QMenu(this);
    // The menu deletes itself when closed, so opening it again leaks nothing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Shows the native shortcut after a tab, or nothing when the platform has none.
    const auto accel = [](QKeySequence::StandardKey key) {
        const QString k = QKeySequence(key).toString(QKeySequence::NativeText);
        return k.isEmpty() ? QString() : QLatin1Char('\t') + k;
    };
    // Qt's own translation context, so the menu reads as a plain-text widget's does in any
    // language.
    QAction* copyAction = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy") +
                                          accel(QKeySequence::Copy));
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copyAction->setEnabled(hasSelectedText());
    connect(copyAction, &QAction::triggered, this, &ReadOnlyTextView::copy);
    menu->addSeparator();
    QAction* allAction = menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") +
                                         accel(QKeySequence::SelectAll));
    allAction->setObjectName(QStringLiteral("select-all"));
    allAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    allAction->setEnabled(text_ && !text_->empty());
    connect(allAction, &QAction::triggered, this, &ReadOnlyTextView::selectAll);
    menu->popup(e->globalPos());
}

void ReadOnlyTextView::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update(); // the selection's colours follow the focus
}

void ReadOnlyTextView::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void ReadOnlyTextView::timerEvent(QTimerEvent* e) {
    if (e->timerId() == indexTimer_.timerId()) {
        // Lines before this turn decide whether the screen could show anything new.
        const size_t linesBefore = starts_.size();
        QElapsedTimer clock;
        clock.start();
        do {
            indexSome(kSlice);
        } while (!indexDone() && clock.nsecsElapsed() < kTurnNanoseconds);
        if (indexDone()) {
            indexTimer_.stop();
            measureLongestLines();
        }
        updateRanges();
        // Repaint only when the lines on screen may have changed (the last one found was partial).
        const size_t first = static_cast<size_t>(verticalScrollBar()->value());
        if (linesBefore <= first + static_cast<size_t>(pageLines()) + 1) viewport()->update();
        return;
    }
    if (e->timerId() == autoScrollTimer_.timerId()) {
        const QRect r = viewport()->rect();
        QScrollBar* v = verticalScrollBar();
        QScrollBar* h = horizontalScrollBar();
        // Dragging above or below moves a line per tick; left or right moves 20 pixels, the
        // horizontal single step.
        if (lastMouse_.y() < r.top()) v->setValue(v->value() - 1);
        else if (lastMouse_.y() > r.bottom()) v->setValue(v->value() + 1);
        if (lastMouse_.x() < r.left()) h->setValue(h->value() - h->singleStep());
        else if (lastMouse_.x() > r.right()) h->setValue(h->value() + h->singleStep());
        extendSelectionTo(lastMouse_);
        return;
    }
    if (e->timerId() == tripleClickTimer_.timerId()) {
        // The third-click window has ended.
        tripleClickTimer_.stop();
        return;
    }
    QAbstractScrollArea::timerEvent(e);
}

} // namespace fw
