#pragma once
// fw::PopupMenu: a pop-up menu of text rows. ListIndex is the selected row (-1 none); Change is raised
// once per actual change of ListIndex, whether the user or code made it. Adding rows never changes
// the selection by itself.

#include <string>
#include <vector>

#include "platform/gui/Control.h"

class QComboBox;

namespace fw {

class PopupMenu : public Control {
public:
    void AddRow(const std::string& text);
    void InsertRow(int index, const std::string& text);
    void RemoveRow(int index); // throws OutOfBoundsException for a row that is not there
    void DeleteAllRows();      // ListIndex becomes -1 (a Change when it was not)
    int ListCount() const { return static_cast<int>(rows_.size()); }
    std::string List(int index) const; // throws OutOfBoundsException
    int ListIndex() const { return index_; }
    // -1 clears the selection; a value past the last row throws OutOfBoundsException.
    void setListIndex(int index);
    // The selected row's text, "" when none.
    std::string Text() const;

    std::function<void()> Change;

    std::string ClassName() const override { return "PopupMenu"; }
    void ReleaseHandlers() override;

    // Layer internals: the widget's current index changed.
    void WidgetIndexChanged(int index);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;
    void TextFitted(const QFont& font) override;

private:
    QComboBox* combo_ = nullptr;
    std::vector<std::string> rows_;
    int index_ = -1;
    int internal_ = 0; // >0 while the layer adjusts the widget to the model
};

} // namespace fw
