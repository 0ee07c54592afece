#pragma once
// fw::TextArea: a multi-line plain-text area (the status log, the catalog view). The layer keeps an
// exact copy of the text, since Qt's text widgets change U+00A0 and CR; AppendText adds to the end in
// constant time. TextChange is raised on every change, typed or set by code. A read-only area without
// wrapping shows its text through a ReadOnlyTextView, which reads that copy and lays out only what is
// on screen, so that a text of any size shows at once.

#include <cstdint>

#include "platform/gui/Control.h"

class QPlainTextEdit;

namespace fw {

class ReadOnlyTextView;

class TextArea : public Control {
public:
    ~TextArea() override;
    const std::string& Text() const { return text_; }
    void setText(std::string text);
    void AppendText(const std::string& text);
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool value);
    // 0 none, 1 vertical, 2 horizontal, 3 both.
    int ScrollBars() const { return scrollBars_; }
    void setScrollBars(int which);
    // False (the default): the Tab key moves the focus instead of entering a tab.
    bool AcceptTabs() const { return acceptTabs_; }
    void setAcceptTabs(bool value);
    // 0xRRGGBB. Black (the default) draws in the palette's text colour; disabled, the palette's disabled one.
    uint32_t TextColor() const { return color_; }
    void setTextColor(uint32_t rgb);
    void SelectAll();
    void ScrollToEnd();

    std::function<void()> TextChange;

    std::string ClassName() const override { return "TextArea"; }
    void ReleaseHandlers() override;

    // Layer internals: the user edited the widget.
    void WidgetEdited();
    // What the widget shows (for tests).
    std::string DisplayedText() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void UpdateView(); // puts the view in place, or takes it away, as the flags ask

    QPlainTextEdit* edit_ = nullptr;
    ReadOnlyTextView* view_ = nullptr; // a child of edit_, while it shows the text
    std::string text_;
    bool readOnly_ = false;
    int scrollBars_ = 1;
    bool acceptTabs_ = false;
    uint32_t color_ = 0;
    int changingDepth_ = 0;
};

} // namespace fw
