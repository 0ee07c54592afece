#pragma once
// fw::Toolbar: the window's toolbar, a row of ToolButton items shown in the window's toolbar area.
// Items are appended or inserted by code and addressed by position (Item(i), 0-based); pressing a
// button raises Action with that item.

#include <vector>

#include "platform/gui/Control.h"
#include "platform/gui/ToolButton.h"

class QToolBar;

namespace fw {

class Toolbar : public Control {
public:
    void Append(const Ref<ToolButton>& item);
    void Insert(int index, const Ref<ToolButton>& item);
    void Remove(int index);
    int Count() const { return static_cast<int>(items_.size()); }
    Ref<ToolButton> Item(int index) const; // throws OutOfBoundsException

    std::function<void(Ref<ToolButton> item)> Action;

    std::string ClassName() const override { return "Toolbar"; }
    void ReleaseHandlers() override;

    // Layer internals and tests.
    QToolBar* toolBar() const { return bar_; }
    QWidget* itemWidget(int index) const; // the button widget of an item (nil for spaces)
    void ItemTriggered(ToolButton* item);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void Rebuild();
    QToolBar* bar_ = nullptr;
    std::vector<Ref<ToolButton>> items_;
};

} // namespace fw
