#pragma once
// fw::StaticText: a label. Its text is shown as plain text, never interpreted as markup; a multi-line
// label wraps long words such as paths. Text returns exactly what was set.

#include <cstdint>

#include "platform/gui/Control.h"

class QLabel;

namespace fw {

class StaticText : public Control {
public:
    std::string Text() const { return text_; }
    void setText(const std::string& text);
    // 0 left, 1 centre, 2 right.
    int TextAlign() const { return align_; }
    void setTextAlign(int align);
    // 0xRRGGBB. Black (the default) draws in the palette's text colour; a disabled label is greyed.
    uint32_t TextColor() const { return color_; }
    void setTextColor(uint32_t rgb);
    bool Multiline() const { return multiline_; }
    void setMultiline(bool value);

    std::string ClassName() const override { return "StaticText"; }

    // The text as the label shows it (break opportunities added); for tests.
    std::string DisplayedText() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;
    // The palette role (a QPalette::ColorRole) that draws a text colour, or -1 for a colour drawn as it
    // is. Black, the framework's default, is the palette's window text.
    virtual int ColourRole(uint32_t rgb) const;

private:
    void Refresh();     // everything the label shows
    void RefreshText(); // its text only
    QLabel* label_ = nullptr;
    std::string text_;
    int align_ = 0;
    uint32_t color_ = 0;
    bool multiline_ = false;
};

} // namespace fw
