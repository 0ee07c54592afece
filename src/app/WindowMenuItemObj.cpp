/*
 * Menu entry bound to one cataloger window: Constructor copies its title once as the caption, and
 * Event_Action calls that window's Show.
 */
#include "app/WindowMenuItemObj.h"

#include "window/WindowMain.h"

WindowMenuItemObj::WindowMenuItemObj(const fw::Ref<WindowMain>& w) {
    WindowMenuItemObj::Constructor(w);
}

void WindowMenuItemObj::Constructor(const fw::Ref<WindowMain>& w) {
    Window = w;
    AccessKeyMarks = false; // a title shows as it is, "&" included
    setText(w->Title());
}

bool WindowMenuItemObj::Event_Action() {
    Window->Show();
    return false;
}
