#pragma once
// fw::ToolButton: one item of a Toolbar: a push button (Style 0), a separator (1) or a flexible space
// (6). The toolbar owns its items; the items are addressed by their position in the toolbar.

#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/gui/Picture.h"

class QAction;

namespace fw {

class Toolbar;

class ToolButton : public std::enable_shared_from_this<ToolButton> {
public:
    static constexpr int StylePushButton = 0;
    static constexpr int StyleSeparator = 1;
    static constexpr int StyleFlexibleSpace = 6;

    ToolButton();
    ~ToolButton();

    std::string Name() const { return name_; }
    void setName(const std::string& name);
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& text);
    Ref<Picture> Icon() const { return icon_; }
    void setIcon(const Ref<Picture>& picture);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool value);
    int Style() const { return style_; }
    void setStyle(int style);
    std::string HelpTag() const { return helpTag_; }
    void setHelpTag(const std::string& text);

    // The toolbar holding the item (nil before it is appended).

    // Layer internals.
    void AttachTo(const std::shared_ptr<fw::Toolbar>& bar, QAction* action);
    QAction* action() const { return action_; }
    void Sync(); // pushes the properties into the Qt action

private:
    std::weak_ptr<fw::Toolbar> bar_;
    QAction* action_ = nullptr;
    std::string name_;
    std::string caption_;
    Ref<Picture> icon_;
    uint64_t iconRevision_ = 0;
    bool enabled_ = true;
    int style_ = 0;
    std::string helpTag_;
};

using ToolItem = ToolButton;

} // namespace fw
