#pragma once
// Shared helpers of the cataloger window tests: an application object that records help requests,
// window construction, folder fixtures in a temporary directory and key presses through Qt.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

#include "app/App.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/TabPanel.h"
#include "platform/gui/Window.h"
#include "settings/FinderItems.h"
#include "support/GuiTestMain.h"
#include "window/WindowMain.h"

// The program's application object, with help requests counted instead of shown.
class TestApp : public App {
public:
    using App::App;
    int helpShown = 0;
    void ShowHelp() override { ++helpShown; }
};

inline TestApp& TheTestApp() { return static_cast<TestApp&>(TheApp()); }

inline fw::Ref<WindowMain> NewWindow() { return fw::Window::Make<WindowMain>(); }

// A folder made inside dir; its path without a trailing slash.
inline std::string MakeFolder(const QTemporaryDir& dir, const QString& name) {
    const QString path = dir.path() + "/" + name;
    QDir().mkpath(path);
    return path.toStdString();
}

inline std::string MakeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content = "x") {
    const QString path = dir.path() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return path.toStdString();
}

inline QByteArray ReadAll(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return f.readAll();
}

// The keypad Enter key as the user presses it on a control's widget.
inline void PressKeypadEnter(QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); }

// Noon on the given day, local time (dated names do not change across the day).
inline int64_t NoonOn(int y, int m, int d) { return fw::Date::FromLocal(y, m, d, 12, 0, 0).UnixSeconds(); }
