/*
 * Wraps a QComboBox for PopupMenu. rows_ and index_ are the model and the combo mirrors them.
 * While internal_ is above 0 the layer is editing the combo itself, so any index moves Qt makes
 * then are not treated as user changes. A user choice, or setListIndex, reaches WidgetIndexChanged
 * through currentIndexChanged; that method stores the new index and dispatches Change. Without a
 * widget, the methods update only the model.
 */
#include "platform/gui/PopupMenu.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/core/Exceptions.h"
#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace {

// A pop-up menu whose face ends a row too long for it with "…" rather than cutting it off mid-letter;
// the opened list shows every row whole.
class PopupWidget : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // The frame and arrow are drawn first, then the label on its own with its text elided to the
    // width of the edit field.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};

} // namespace

QWidget* PopupMenu::CreateWidget(QWidget* parent) {
    combo_ = new PopupWidget(parent);
    // Filling the combo makes Qt select its first row; the raised internal_ keeps that from
    // becoming a Change.
    ++internal_;
    for (const auto& r : rows_) combo_->addItem(gui::Q(r));
    combo_->setCurrentIndex(index_);
    --internal_;
    // The handlers hold only a weak pointer, so the combo's signals neither keep the control alive
    // nor reach it once it is gone.
    std::weak_ptr<Control> weak = weak_from_this();
    QObject::connect(combo_, &QComboBox::currentIndexChanged, combo_, [weak](int index) {
        auto self = std::static_pointer_cast<PopupMenu>(weak.lock());
        if (self) self->WidgetIndexChanged(index);
    });
    QObject::connect(combo_, &QComboBox::currentTextChanged, combo_, [weak] {
        if (auto self = std::static_pointer_cast<PopupMenu>(weak.lock())) self->FitText();
    });
    return combo_;
}

bool PopupMenu::TextFits(const QFont& font) const {
    const QFontMetrics fm(font);
    QStyleOptionComboBox opt;
    opt.initFrom(combo_);
    opt.fontMetrics = fm;
    const QSize need = combo_->style()->sizeFromContents(
        QStyle::CT_ComboBox, &opt, QSize(fm.horizontalAdvance(combo_->currentText()), fm.height()), combo_);
    // The text fits when the combo size needed for the current text in this font is no larger than
    // the widget.
    return need.width() <= combo_->width() && fm.height() <= combo_->height();
}

void PopupMenu::TextFitted(const QFont&) {
    // The opened list keeps the designed font, and is as wide as its widest row.
    QAbstractItemView* list = combo_->view();
    list->setFont(DesignedFont());
    // The list's minimum width is the widest row plus the frame on both sides.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth());
}

void PopupMenu::WidgetIndexChanged(int index) {
    // Qt selects the first row it is given and moves the selection when rows go; the selection here
    // changes only by a choice or by ListIndex, so such moves are put back.
    if (internal_ > 0) return;
    // keep holds the control alive while Change runs, in case the handler drops the last other
    // reference to it.
    auto keep = shared_from_this();
    if (index == index_) return;
    index_ = index;
    // A copy of Change is called, so the handler may replace or clear Change while it runs.
    if (Change) gui::Dispatch([&] {
        auto handler = Change;
        handler();
    });
}

void PopupMenu::AddRow(const std::string& text) { InsertRow(ListCount(), text); }

void PopupMenu::InsertRow(int index, const std::string& text) {
    if (index < 0 || index > ListCount()) throw OutOfBoundsException("row index out of range");
    rows_.insert(rows_.begin() + index, text);
    // Example: with row 2 selected, inserting at 1 moves the selection to 3, the same row;
    // inserting at 3 leaves it at 2; -1 stays -1.
    if (index_ >= index && index_ >= 0) ++index_;
    if (!combo_) return;
    ++internal_;
    combo_->insertItem(index, gui::Q(text));
    // Qt may have moved its index during the insert, so it is set back to the model's index.
    combo_->setCurrentIndex(index_);
    --internal_;
}

void PopupMenu::RemoveRow(int index) {
    if (index < 0 || index >= ListCount()) throw OutOfBoundsException("row index out of range");
    rows_.erase(rows_.begin() + index);
    int newIndex = index_;
    // Example: with row 2 selected, removing row 1 gives 1, removing row 2 gives -1, and removing
    // row 3 leaves 2.
    if (index_ == index) newIndex = -1;
    else if (index_ > index) --newIndex;
    if (combo_) {
        ++internal_;
        combo_->removeItem(index);
        combo_->setCurrentIndex(newIndex);
        --internal_;
    }
    if (index_ == index) {
        // The selected row went: no row is selected now.
        if (combo_) CallQt([&] { WidgetIndexChanged(-1); });
        else index_ = -1;
    } else {
        index_ = newIndex;
    }
}

void PopupMenu::DeleteAllRows() {
    // Change is raised only when a row was selected before the clear.
    const bool hadSelection = index_ != -1;
    rows_.clear();
    if (combo_) {
        ++internal_;
        combo_->clear();
        --internal_;
        if (hadSelection) CallQt([&] { WidgetIndexChanged(-1); });
    } else {
        index_ = -1;
    }
}

std::string PopupMenu::List(int index) const {
    if (index < 0 || index >= ListCount()) throw OutOfBoundsException("row index out of range");
    return rows_[static_cast<size_t>(index)];
}

void PopupMenu::setListIndex(int index) {
    // -1 is accepted; anything lower, or at or past ListCount, throws.
    if (index < -1 || index >= ListCount()) throw OutOfBoundsException("ListIndex out of range");
    if (!combo_) {
        index_ = index;
        return;
    }
    if (index == index_) return;
    // index_ is not set here: the combo's currentIndexChanged reaches WidgetIndexChanged, which
    // stores the index and raises Change.
    CallQt([&] { combo_->setCurrentIndex(index); });
}

std::string PopupMenu::Text() const { return index_ >= 0 ? rows_[static_cast<size_t>(index_)] : std::string(); }

void PopupMenu::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Change = nullptr;
}

} // namespace fw
