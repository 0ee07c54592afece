#pragma once
// gui::MenuView: the Qt menu bar of one window (or of the menu host), rebuilt from the shared MenuBar
// items. Menu contents are filled when a menu opens, after the enabling pass. Layer internal.

#include <QMenuBar>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QMenuBar;

namespace fw {

class MenuItem;
class MenuBar;

namespace gui {

class MenuView {
public:
    explicit MenuView(QMenuBar* bar);
    ~MenuView();
    // Rebuilds the menu titles when they changed (or always, when forced).
    void Rebuild(bool force = false);

private:
    QPointer<QMenuBar> bar_;
    QString signature_;
};

// Fills a Qt menu with the shown children of an item (and the application-menu entries placed there).
void FillMenu(QMenu* menu, const std::shared_ptr<MenuItem>& item, const std::shared_ptr<MenuBar>& bar);
// The Qt-neutral parse of a shortcut text: Qt modifier flags and Qt key; False when it is empty.
bool ParseShortcut(const std::string& text, int& modifiers, int& key);
// The text Qt shows for a shortcut ("Ctrl+Shift+S").
QString ShortcutDisplay(const std::string& text);
// True when a key event (Qt key, modifiers) matches a shortcut text.
bool ShortcutMatches(const std::string& text, int qtKey, int qtModifiers);

} // namespace gui
} // namespace fw
