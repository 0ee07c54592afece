/*
 * Mirrors a toolbar item's properties onto the Qt action that the toolbar made for it. Each setter
 * stores its value and calls Sync, which does nothing until AttachTo has supplied an action. Sync
 * rewrites name, caption, tooltip and enabled state every time, but rebuilds the icon only when
 * the picture's revision sum has changed.
 */
#include "platform/gui/ToolButton.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Toolbar.h"

namespace fw {

ToolButton::ToolButton() = default;
ToolButton::~ToolButton() = default;

void ToolButton::AttachTo(const std::shared_ptr<fw::Toolbar>& bar, QAction* action) {
    bar_ = bar;
    action_ = action;
    iconRevision_ = 0;
    Sync();
}

void ToolButton::Sync() {
    if (!action_) return;
    action_->setObjectName(gui::Q(name_));
    action_->setText(gui::Q(caption_));
    action_->setToolTip(gui::Q(helpTag_.empty() ? caption_ : helpTag_));
    action_->setEnabled(enabled_);
    // The picture's revision plus its mask's revision, so drawing into either one yields a new
    // value and the icon is rebuilt; with no picture the value is 0.
    const uint64_t rev = icon_ ? icon_->Revision() + (icon_->HasMask() ? icon_->Mask()->Revision() : 0) : 0;
    if (rev != iconRevision_) {
        iconRevision_ = rev;
        action_->setIcon(icon_ ? QIcon(QPixmap::fromImage(icon_->Composite())) : QIcon());
    }
}

void ToolButton::setName(const std::string& name) {
    name_ = name;
    Sync();
}

void ToolButton::setCaption(const std::string& text) {
    caption_ = text;
    Sync();
}

void ToolButton::setIcon(const Ref<Picture>& picture) {
    icon_ = picture;
    // All ones makes Sync rebuild the icon even if the new picture has the same revision sum as
    // the old one.
    iconRevision_ = ~uint64_t(0);
    Sync();
}

void ToolButton::setEnabled(bool value) {
    enabled_ = value;
    Sync();
}

void ToolButton::setStyle(int style) {
    // A style change remakes every Qt item of the toolbar.
    if (style_ == style) return;
    style_ = style;
    // The kind of Qt item depends on the style: the toolbar remakes it.
    if (auto bar = bar_.lock()) bar->Insert(-1, nullptr);
}

void ToolButton::setHelpTag(const std::string& text) {
    helpTag_ = text;
    Sync();
}

} // namespace fw
