#pragma once
// fw::PushButton: a button that raises Action when pressed.

#include "platform/gui/Control.h"

class QPushButton;

namespace fw {

class PushButton : public Control {
public:
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& text);
    bool Default() const { return default_; }
    void setDefault(bool value);
    bool Cancel() const { return cancel_; }
    void setCancel(bool value) { cancel_ = value; }
    // Presses the button as a click would.
    void Push();

    std::function<void()> Action;

    std::string ClassName() const override { return "PushButton"; }
    void ReleaseHandlers() override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;

private:
    QPushButton* button_ = nullptr;
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
};

} // namespace fw
