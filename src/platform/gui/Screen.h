#pragma once
// fw::Screen: a screen's size and the part of it available to windows. Screen(0) is the main screen.

namespace fw {

class Screen {
public:
    explicit Screen(int index = 0);
    static int Count();

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int AvailableWidth() const { return availWidth_; }
    int AvailableHeight() const { return availHeight_; }

private:
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int availWidth_ = 0, availHeight_ = 0;
};

} // namespace fw
