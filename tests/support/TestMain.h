#pragma once
// QUARLIN_TEST_MAIN(TestClass): the main() of a test that needs no GUI. It gives the run a fresh HOME and
// fresh XDG folders under a temporary directory, so that no test reads or writes the user's files, then
// runs the QtTest class. Tests of GUI code use QUARLIN_GUI_TEST_MAIN (GuiTestMain.h).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMetaType>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <string>

// Data-driven tests take std::string columns.
Q_DECLARE_METATYPE(std::string)

namespace quarlin_test {

// Points HOME and the XDG folders into dir; returns false when a folder could not be made.
inline bool UseFreshHome(const QString& dir) {
    const QString home = dir + "/home";
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    const QString paths[] = {home, home + "/.config", home + "/.local/state", home + "/.local/share",
                             home + "/.cache"};
    for (int i = 0; i < 5; ++i) {
        if (!QDir().mkpath(paths[i])) return false;
        qputenv(names[i], paths[i].toUtf8());
    }
    QDir().mkpath(home + "/Desktop");
    qputenv("XDG_RUNTIME_DIR", (dir + "/run").toUtf8());
    QDir().mkpath(dir + "/run");
    QFile::setPermissions(dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// The body of every test main: a fresh home (status 3 when it cannot be made), the application object
// (which takes Qt's own options out of argc/argv), an optional set-up step, then the QtTest class.
template <class AppClass, class Test>
int Run(int argc, char** argv, void (*before)() = nullptr) {
    QTemporaryDir home;
    if (!home.isValid() || !UseFreshHome(home.path())) return 3;
    AppClass app(argc, argv);
    if (before) before();
    Test tc;
    return QTest::qExec(&tc, argc, argv);
}

} // namespace quarlin_test

#define QUARLIN_TEST_MAIN(TestObject) \
    int main(int argc, char** argv) { return quarlin_test::Run<QCoreApplication, TestObject>(argc, argv); }
