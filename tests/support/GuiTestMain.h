#pragma once
// QUARLIN_GUI_TEST_MAIN(TestClass, AppClass): the main() of a test of GUI code. Like QUARLIN_TEST_MAIN it
// gives the run fresh HOME and XDG folders; it makes the given application object (QApplication for tests
// that make the program's application themselves, fw::Application so key routing and menus work as in the
// program, or the program's own App) and installs the dialog test hook, so that no test ever blocks on a
// dialog: a dialog, beep or opened address becomes a record the test can read.

#include "platform/gui/Application.h"
#include "platform/gui/DialogTestHook.h"
#include "support/TestMain.h"

#define QUARLIN_GUI_TEST_MAIN(TestObject, AppClass)                                                        \
    int main(int argc, char** argv) {                                                                      \
        return quarlin_test::Run<AppClass, TestObject>(argc, argv, [] { fw::DialogTestHook::Install(); }); \
    }
