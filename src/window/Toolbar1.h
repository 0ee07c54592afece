#pragma once
// Toolbar1: the class of the cataloger window's toolbar Toolbar11, the framework's Toolbar with nothing
// added. One per WindowMain, made by its third creation step; its items are appended by the window's
// Toolbar11_Open handler, and the run finds the Start and Stop items by their positions 3 and 4.

#include <string>

#include "platform/gui/Toolbar.h"

class Toolbar1 : public fw::Toolbar {
public:
    Toolbar1();
    ~Toolbar1() override;

    std::string ClassName() const override { return "Toolbar1"; }

    // Where the run finds the Start and Stop items.
    static constexpr int kStartItemIndex = 3;
    static constexpr int kStopItemIndex = 4;
};
