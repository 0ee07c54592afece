#pragma once
// fw::ClickableText: a StyledText that also raises the mouse events of a label: MouseDown at a press
// (True asks for the release) and MouseUp at the release that follows, with the point in the control's
// own coordinates. Used for a text that acts as a link; drawn in blue, it takes the palette's link
// colour. Owned by its window, like every control.

#include <functional>

#include "platform/gui/StyledText.h"

namespace fw {

class ClickableText : public StyledText {
public:
    std::function<bool(int x, int y)> MouseDown; // True: the release raises MouseUp
    std::function<void(int x, int y)> MouseUp;

    void ReleaseHandlers() override;
    std::string ClassName() const override { return "StaticText"; }

    // The layer's own use: a press and a release at a point (the widget's event filter calls them).
    bool RaiseMouseDown(int x, int y);
    void RaiseMouseUp(int x, int y);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    // Blue, the colour of a link, is the palette's link colour: the same blue in a light scheme, a
    // readable one in a dark scheme.
    int ColourRole(uint32_t rgb) const override;

private:
    bool tracking_ = false;
};

} // namespace fw
