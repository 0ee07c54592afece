/*
 * Builds and keeps the QToolBar of a Toolbar control, with items_ as the list of record.
 * CreateWidget, Insert and Remove each end in Rebuild, which clears the QToolBar and makes one Qt
 * action per item according to its style. Rebuild then attaches each item to its new action so the
 * item pushes its properties into it. A button's triggered signal comes back through
 * ItemTriggered, which finds the item and raises Action under gui::Dispatch. Showing the bar syncs
 * every item again, so late icon changes appear.
 */
#include "platform/gui/Toolbar.h"

#include <QAction>
#include <QShowEvent>
#include <QSizePolicy>
#include <QToolBar>
#include <QWidget>

#include "platform/core/Exceptions.h"
#include "platform/gui/GuiPrivate.h"

namespace fw {

namespace {

// Refreshes the items' icons when shown (a picture's mask may have been drawn after it was set).
class BarWidget : public QToolBar {
public:
    BarWidget(std::function<void()> onShow, QWidget* parent) : QToolBar(parent), onShow_(std::move(onShow)) {}

protected:
    void showEvent(QShowEvent* e) override {
        QToolBar::showEvent(e);
        onShow_();
    }

private:
    std::function<void()> onShow_;
};

} // namespace

QWidget* Toolbar::CreateWidget(QWidget* parent) {
    std::weak_ptr<Control> weak = weak_from_this();
    bar_ = new BarWidget(
        [weak] {
            // The widget may outlive the control; once the control is gone, showing the bar syncs
            // nothing.
            if (auto self = std::static_pointer_cast<Toolbar>(weak.lock()))
                for (auto& item : self->items_) item->Sync();
        },
        parent);
    bar_->setMovable(false);
    bar_->setFloatable(false);
    bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar_->setIconSize(QSize(32, 32));
    Rebuild();
    return bar_;
}

void Toolbar::Append(const Ref<ToolButton>& item) { Insert(Count(), item); }

void Toolbar::Insert(int index, const Ref<ToolButton>& item) {
    if (item) {
        // The index may equal Count, which appends. A nil item skips both the check and the
        // insertion and leaves only the rebuild, which ToolButton::setStyle relies on.
        if (index < 0 || index > Count()) throw OutOfBoundsException("toolbar index out of range");
        items_.insert(items_.begin() + index, item);
    }
    Rebuild();
}

void Toolbar::Remove(int index) {
    if (index < 0 || index >= Count()) throw OutOfBoundsException("toolbar index out of range");
    items_.erase(items_.begin() + index);
    Rebuild();
}

Ref<ToolButton> Toolbar::Item(int index) const {
    if (index < 0 || index >= Count()) throw OutOfBoundsException("toolbar index out of range");
    return items_[static_cast<size_t>(index)];
}

QWidget* Toolbar::itemWidget(int index) const {
    if (!bar_ || index < 0 || index >= Count()) return nullptr;
    QAction* a = items_[static_cast<size_t>(index)]->action();
    return a ? bar_->widgetForAction(a) : nullptr;
}

void Toolbar::Rebuild() {
    if (!bar_) return;
    // Clearing drops every old action, so each item is attached to a fresh one below.
    bar_->clear();
    auto self = std::static_pointer_cast<Toolbar>(shared_from_this());
    for (auto& item : items_) {
        QAction* a = nullptr;
        switch (item->Style()) {
        case ToolButton::StyleSeparator: a = bar_->addSeparator(); break;
        case ToolButton::StyleFlexibleSpace: {
            auto* space = new QWidget(bar_);
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            a = bar_->addWidget(space);
            break;
        }
        default: {
            a = bar_->addAction(QString());
            // The raw pointer is used only after weakItem proves the item is alive. ItemTriggered
            // also looks it up in items_, so an item removed from the bar raises nothing.
            ToolButton* raw = item.get();
            std::weak_ptr<Control> weak = weak_from_this();
            std::weak_ptr<ToolButton> weakItem = item.shared();
            QObject::connect(a, &QAction::triggered, bar_, [weak, weakItem, raw] {
                auto bar = std::static_pointer_cast<Toolbar>(weak.lock());
                auto it = weakItem.lock();
                if (bar && it) bar->ItemTriggered(raw);
            });
            break;
        }
        }
        item->AttachTo(self, a);
    }
}

void Toolbar::ItemTriggered(ToolButton* item) {
    // Holds the bar alive in case the Action handler drops its last reference.
    auto keep = shared_from_this();
    for (auto& it : items_) {
        if (it.get() != item) continue;
        // The copy keeps the item alive for the handler even if the handler removes it from
        // items_. The loop returns right after, so a changed items_ is never walked again.
        Ref<ToolButton> ref = it;
        if (Action) gui::Dispatch([&] {
            // Calls a copy of Action, so a handler that reassigns Action does not destroy the
            // function while it is running.
            auto handler = Action;
            handler(ref);
        });
        return;
    }
}

void Toolbar::ReleaseHandlers() {
    Control::ReleaseHandlers();
    Action = nullptr;
}

} // namespace fw
