#pragma once
// FW_GUI_TEST_MAIN(TestClass): the main() of a test of code built on the GUI layer. Like
// QUARLIN_GUI_TEST_MAIN it gives the run fresh HOME and XDG folders (tests/support/TestMain.h), then
// makes the fw::Application (so key routing and menus work as in the program), installs the dialog
// test hook (no test ever blocks on a dialog) and keeps an unhandled exception from ending the test
// process: the default handling's end of the process is recorded instead (LastProcessEndStatus).

#include <QTemporaryDir>
#include <QtTest>

#include "TestMain.h"
#include "platform/gui/Application.h"
#include "platform/gui/DialogTestHook.h"

namespace fw_test {
inline int& LastProcessEndStatus() {
    static int status = 0;
    return status;
}
}  // namespace fw_test

#define FW_GUI_TEST_MAIN_APP(TestObject, AppClass)                                                           \
    int main(int argc, char** argv) {                                                                        \
        QTemporaryDir fwTestHome;                                                                            \
        if (!fwTestHome.isValid() || !quarlin_test::UseFreshHome(fwTestHome.path())) return 3;              \
        AppClass app(argc, argv); /* takes Qt's own options out of argc/argv */                             \
        fw::Application::SetProcessEndHook([](int status) { fw_test::LastProcessEndStatus() = status; });   \
        fw::DialogTestHook::Install();                                                                       \
        TestObject tc;                                                                                       \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }

#define FW_GUI_TEST_MAIN(TestObject) FW_GUI_TEST_MAIN_APP(TestObject, fw::Application)
