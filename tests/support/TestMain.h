#pragma once
// QUARLIN_TEST_MAIN(TestClass): the main() of every test executable. It gives the run a fresh HOME and
// fresh XDG folders under a temporary directory, so that no test reads or writes the user's files, then
// runs the QtTest class. GUI tests use QUARLIN_GUI_TEST_MAIN (a QApplication, offscreen under ctest).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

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

} // namespace quarlin_test

#define QUARLIN_TEST_MAIN_IMPL(TestObject, AppClass)                                                         \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir quarlinTestHome;                                                                       \
        if (!quarlinTestHome.isValid() || !quarlin_test::UseFreshHome(quarlinTestHome.path())) return 3;    \
        AppClass app(argc, argv);                                                                            \
        TestObject tc;                                                                                       \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#define QUARLIN_TEST_MAIN(TestObject) QUARLIN_TEST_MAIN_IMPL(TestObject, QCoreApplication)
#define QUARLIN_GUI_TEST_MAIN(TestObject) QUARLIN_TEST_MAIN_IMPL(TestObject, QApplication)
