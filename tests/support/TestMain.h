#pragma once
// QUARLIN_TEST_MAIN(TestClass): the main() of a test that needs no GUI. It gives the run a fresh HOME and
// fresh XDG folders under a temporary directory, so that no test reads or writes the user's files, then
// runs the QtTest class. Tests of GUI code use QUARLIN_GUI_TEST_MAIN (GuiTestMain.h).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMetaType>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/Patience.h"

// Data-driven tests take std::string columns.
Q_DECLARE_METATYPE(std::string)

namespace quarlin_test {

// A fresh home under dir: HOME and the XDG folders, each with its place below dir + "/home".
struct FreshHomeFolder {
    const char* variable;
    QString path;
};
inline std::vector<FreshHomeFolder> FreshHomeFolders(const QString& dir) {
    const QString home = dir + "/home";
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/.config"},
            {"XDG_STATE_HOME", home + "/.local/state"},
            {"XDG_DATA_HOME", home + "/.local/share"},
            {"XDG_CACHE_HOME", home + "/.cache"}};
}

// Points HOME and the XDG folders into dir; returns false when a folder could not be made.
inline bool UseFreshHome(const QString& dir) {
    for (const FreshHomeFolder& folder : FreshHomeFolders(dir)) {
        if (!QDir().mkpath(folder.path)) return false;
        qputenv(folder.variable, folder.path.toUtf8());
    }
    QDir().mkpath(dir + "/home/Desktop");
    qputenv("XDG_RUNTIME_DIR", (dir + "/run").toUtf8());
    QDir().mkpath(dir + "/run");
    QFile::setPermissions(dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// How long a test waits for a program it runs to start, and for the program's whole run.
constexpr int kProgramStartTimeoutMs = kPatienceMs;
constexpr int kProgramRunTimeoutMs = kPatienceMs;

// The environment of a program run by a test: this process's own, with HOME and the XDG folders in the
// fresh home under dir (made by the test) and no display.
inline QProcessEnvironment FreshHomeEnvironment(const QString& dir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const FreshHomeFolder& folder : FreshHomeFolders(dir)) env.insert(folder.variable, folder.path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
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
