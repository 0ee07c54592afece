#pragma once
// fw::Canvas: a control that the program paints. At every paint of the screen it raises Paint with a
// Graphics on a fresh picture of the control's size, filled with the window's background colour, and
// shows that picture. A window that draws on itself (an About window's icon) lays a canvas over its
// content area. Mouse presses raise MouseDown; when that answers True, the release raises MouseUp.
// Owned by its window, like every control.

#include <functional>

#include "platform/core/Ref.h"
#include "platform/gui/Control.h"

namespace fw {

class Graphics;
class Picture;

class Canvas : public Control {
public:
    // Events.
    std::function<void(const Ref<Graphics>& g)> Paint;
    std::function<bool(int x, int y)> MouseDown; // True: the release raises MouseUp
    std::function<void(int x, int y)> MouseUp;

    // What the canvas shows now: a new picture of its size, the background colour, then Paint's drawing.
    // Used by the screen paint; tests call it to look at the drawing.
    Ref<Picture> Render();

    void ReleaseHandlers() override;
    std::string ClassName() const override { return "Canvas"; }

protected:
    QWidget* CreateWidget(QWidget* parent) override;
};

} // namespace fw
