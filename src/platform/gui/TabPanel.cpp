/*
 * Shows each page as a plain widget under a QTabBar, inside a PanelWidget that calls LayoutPages
 * on every resize. captions_ holds the captions whether or not the widget exists, and CreateWidget
 * turns them into tabs. value_ is the 0-based current page, kept in step by WidgetCurrentChanged
 * from the bar's currentChanged signal. pageWidget and ChildParent take 1-based page numbers.
 */
#include "platform/gui/TabPanel.h"

#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWidget>

#include "platform/core/Exceptions.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Window.h"

namespace fw {

namespace {

// The panel: a tab bar on top and the pages below it, laid out by the layer so that the window
// coordinates of every page are known at once (controls are placed in window coordinates).
class PanelWidget : public QWidget {
public:
    PanelWidget(std::function<void()> relayout, QWidget* parent) : QWidget(parent), relayout_(std::move(relayout)) {}

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        relayout_();
    }

private:
    std::function<void()> relayout_;
};

} // namespace

QWidget* TabPanel::CreateWidget(QWidget* parent) {
    // The lambdas hold only a weak pointer, so they do not keep the panel alive and do nothing
    // once it is gone.
    std::weak_ptr<Control> weak = weak_from_this();
    auto* panel = new PanelWidget(
        [weak] {
            if (auto self = std::static_pointer_cast<TabPanel>(weak.lock())) self->LayoutPages();
        },
        parent);
    bar_ = new QTabBar(panel);
    bar_->setObjectName(QStringLiteral("tabs"));
    bar_->setDrawBase(true);
    // The bar height is fixed from the creation font; 24 pixels is used when the style reports
    // none.
    barHeight_ = TabHeight(bar_->font());
    if (barHeight_ <= 0) barHeight_ = 24;
    for (const auto& c : captions_) bar_->addTab(gui::Q(c));
    QObject::connect(bar_, &QTabBar::currentChanged, bar_, [weak](int index) {
        if (auto self = std::static_pointer_cast<TabPanel>(weak.lock())) self->WidgetCurrentChanged(index);
    });
    return panel;
}

void TabPanel::AppendPage(const std::string& caption) {
    captions_.push_back(caption);
    // Before the widget exists only the caption is kept; CreateWidget turns it into a tab.
    if (!widget_) return;
    auto* page = new QWidget(widget_);
    page->setObjectName(QStringLiteral("page%1").arg(captions_.size()));
    pages_.push_back(page);
    const int before = bar_->currentIndex();
    bar_->addTab(gui::Q(caption));
    // A bar that had no tabs had index -1; it is then pointed at value_.
    if (before < 0) bar_->setCurrentIndex(value_);
    LayoutPages();
    FitText();
}

std::string TabPanel::Caption(int page) const {
    if (page < 0 || page >= PageCount()) throw OutOfBoundsException("page index out of range");
    return captions_[static_cast<size_t>(page)];
}

void TabPanel::setCaption(int page, const std::string& caption) {
    if (page < 0 || page >= PageCount()) throw OutOfBoundsException("page index out of range");
    captions_[static_cast<size_t>(page)] = caption;
    if (bar_) bar_->setTabText(page, gui::Q(caption));
    FitText();
}

void TabPanel::setValue(int page) {
    if (page < 0 || page >= PageCount()) throw OutOfBoundsException("page index out of range");
    // Selecting the current page again does nothing and raises no Change.
    if (page == value_) return;
    if (!bar_) {
        value_ = page;
        return;
    }
    // value_ is not set here: the bar's currentChanged reaches WidgetCurrentChanged, which sets
    // it, shows the page and raises Change.
    CallQt([&] { bar_->setCurrentIndex(page); });
}

void TabPanel::WidgetCurrentChanged(int index) {
    // The bar reports -1 when it has no current tab; that is ignored, so value_ stays a page
    // index.
    if (index < 0) return;
    auto keep = shared_from_this();
    const bool changed = index != value_;
    value_ = index;
    for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setVisible(static_cast<int>(i) == value_);
    // Change fires only when the index moved; the handler is copied so it may reassign Change
    // while it runs.
    if (changed && Change) gui::Dispatch([&] {
        auto handler = Change;
        handler();
    });
}

QWidget* TabPanel::TextWidget() const { return bar_; }

QStyleOptionTab TabPanel::TabOption(const QFontMetrics& fm) const {
    QStyleOptionTab opt;
    opt.initFrom(bar_);
    opt.shape = bar_->shape();
    opt.fontMetrics = fm;
    return opt;
}

int TabPanel::TabHeight(const QFont& font) const {
    const QFontMetrics fm(font);
    const QStyleOptionTab opt = TabOption(fm);
    QStyle* style = bar_->style();
    const int vspace = style->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, bar_);
    // The text height plus the style's vertical padding, grown by the style's tab frame; e.g. a
    // 16-pixel font with 8 pixels of padding asks for 24 before the frame.
    return style->sizeFromContents(QStyle::CT_TabBarTab, &opt, QSize(0, fm.height() + vspace), bar_).height();
}

bool TabPanel::TextFits(const QFont& font) const {
    // Every caption whole within the part of the bar inside the window, and as tall as the bar.
    const QFontMetrics fm(font);
    QStyleOptionTab opt = TabOption(fm);
    QStyle* style = bar_->style();
    const int hspace = style->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, bar_);
    const int vspace = style->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, bar_);
    int total = 0;
    for (const auto& caption : captions_) {
        opt.text = gui::Q(caption);
        const QSize text = fm.size(Qt::TextShowMnemonic, opt.text) + QSize(hspace, vspace);
        total += style->sizeFromContents(QStyle::CT_TabBarTab, &opt, text, bar_).width();
    }
    int visible = bar_->width();
    const auto window = Window().shared();
    if (QWidget* content = window ? window->contentWidget() : nullptr) {
        if (content->isAncestorOf(bar_)) {
            // Clips the bar to the window's content: a 400-pixel bar at x 300 in content 600
            // pixels wide leaves 300 visible.
            const QRect inWindow = QRect(bar_->mapTo(content, QPoint(0, 0)), bar_->size()) & content->rect();
            if (!inWindow.isEmpty()) visible = inWindow.width();
        }
    }
    // The bar keeps the height it was made with, so a font that needs taller tabs does not fit.
    return total <= visible && TabHeight(font) <= barHeight_;
}

QWidget* TabPanel::pageWidget(int page) const {
    // 1-based: 0, or a number past the last page, gives null.
    if (page < 1 || page > static_cast<int>(pages_.size())) return nullptr;
    return pages_[static_cast<size_t>(page - 1)];
}

QWidget* TabPanel::ChildParent(int page) const {
    if (QWidget* p = pageWidget(page)) return p;
    throw OutOfBoundsException("no page " + std::to_string(page) + " in " + Name());
}

void TabPanel::ChildOrigin(int page, int& x, int& y) const {
    x = Left();
    // Pages from 1 start below the bar: with Top 50 and a 24-pixel bar, y is 74.
    y = Top() + (page >= 1 ? barHeight_ : 0);
}

void TabPanel::LayoutPages() {
    if (!widget_) return;
    bar_->setGeometry(0, 0, widget_->width(), barHeight_);
    for (size_t i = 0; i < pages_.size(); ++i) {
        // A panel shorter than the bar leaves its pages 0 high rather than negative.
        pages_[i]->setGeometry(0, barHeight_, widget_->width(), std::max(0, widget_->height() - barHeight_));
        pages_[i]->setVisible(static_cast<int>(i) == value_);
    }
}

void TabPanel::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Change = nullptr;
}

} // namespace fw
