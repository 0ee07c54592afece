#pragma once
// A dark colour scheme for the tests of what controls draw in the palette's colours.

#include <QColor>
#include <QPalette>

namespace quarlin_test {

// The colours of the "darker" scheme of a common desktop configuration tool, as a palette.
inline QPalette DarkPalette() {
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const char* normal, const char* disabled) {
        for (auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, role, QColor(normal));
        p.setColor(QPalette::Disabled, role, QColor(disabled));
    };
    set(QPalette::WindowText, "#ffffff", "#808080");
    set(QPalette::Button, "#424245", "#424245");
    set(QPalette::Light, "#979797", "#979797");
    set(QPalette::Midlight, "#5e5c5b", "#5e5c5b");
    set(QPalette::Dark, "#302f2e", "#302f2e");
    set(QPalette::Mid, "#4a4947", "#4a4947");
    set(QPalette::Text, "#ffffff", "#808080");
    set(QPalette::BrightText, "#ffffff", "#ffffff");
    set(QPalette::ButtonText, "#ffffff", "#808080");
    set(QPalette::Base, "#3d3d3d", "#3d3d3d");
    set(QPalette::Window, "#222020", "#222020");
    set(QPalette::Shadow, "#e7e4e0", "#e7e4e0");
    set(QPalette::Highlight, "#12608a", "#12608a");
    set(QPalette::HighlightedText, "#f9f9f9", "#808080");
    set(QPalette::Link, "#0986d3", "#0986d3");
    set(QPalette::LinkVisited, "#a70b06", "#a70b06");
    set(QPalette::AlternateBase, "#5c5b5a", "#5c5b5a");
    return p;
}

} // namespace quarlin_test
