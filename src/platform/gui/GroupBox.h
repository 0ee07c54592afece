#pragma once
// fw::GroupBox: a captioned frame that holds other controls; a common drop target for folders
// (AcceptFileDrop / DropObject of Control).

#include "platform/gui/Control.h"

class QGroupBox;

namespace fw {

class GroupBox : public Control {
public:
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& text);

    std::string ClassName() const override { return "GroupBox"; }

    QWidget* ChildParent(int page) const override;
    void ChildOrigin(int page, int& x, int& y) const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;

private:
    QGroupBox* box_ = nullptr;
    std::string caption_;
};

} // namespace fw
