/*
 * Copies one screen's full geometry and its space available to windows at construction; an index
 * outside the current list of screens leaves every value zero.
 */
#include "platform/gui/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace fw {

Screen::Screen(int index) {
    const auto screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size()) return;
    const QScreen* s = screens.at(index);
    const QRect g = s->geometry();
    const QRect a = s->availableGeometry();
    left_ = g.x();
    top_ = g.y();
    width_ = g.width();
    height_ = g.height();
    availWidth_ = a.width();
    availHeight_ = a.height();
}

int Screen::Count() { return static_cast<int>(QGuiApplication::screens().size()); }

} // namespace fw
