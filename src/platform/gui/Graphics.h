#pragma once
// fw::Graphics: drawing into a Picture. Each call paints at once; the picture's users see the change.

#include <cstdint>
#include <memory>

#include "platform/core/Ref.h"

namespace fw {

class Picture;

class Graphics {
public:
    explicit Graphics(const std::shared_ptr<Picture>& target);

    int Width() const;
    int Height() const;
    // The colour for the drawing calls, 0xRRGGBB (black at first).
    void setForeColor(uint32_t rgb) { color_ = rgb; }

    // Draws a picture (with its mask) with its top-left corner at (x, y), at its own size, or scaled
    // to width x height when those are given.
    void DrawPicture(const Ref<Picture>& picture, int x, int y, int width = -1, int height = -1);
    void FillRect(int x, int y, int width, int height);
    void ClearRect(int x, int y, int width, int height); // white

private:
    std::weak_ptr<Picture> target_;
    uint32_t color_ = 0;
};

} // namespace fw
