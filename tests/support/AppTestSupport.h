#pragma once
// Shared helpers of the tests that make the program's App in the test process: the application object
// made as the program makes it (without the start-up steps the test drives itself), its release at the
// end, and closing every window between tests.

#include <cstring>
#include <memory>
#include <vector>

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "platform/gui/Application.h"
#include "platform/gui/Window.h"
#include "settings/FileTypes1.h"
#include "settings/FinderItems.h"
#include "window/MenuBar1.h"
#include "window/WindowMain.h"

namespace quarlin_test {

// The program's application object, named `name`, after the shared finder items and file types are
// made; it has the program's menu bar and menu handlers. One per test process.
inline std::unique_ptr<App> MakeApp(const char* name) {
    FinderItems::_Initialize();
    FileTypes1::_Initialize();
    // The application keeps argc and argv for the whole run.
    static std::vector<char> storedName(name, name + std::strlen(name) + 1);
    static int argc = 1;
    static char* argv[] = {storedName.data(), nullptr};
    auto app = std::make_unique<App>(argc, argv);
    app->setMenuBar(MenuBar1::Instance());
    app->_ApplicationAddMenuHandlers();
    return app;
}

// Ends what MakeApp made: the application object, then the preferences' references and the menu bar.
inline void ReleaseApp(std::unique_ptr<App>& app) {
    app.reset();
    PreferencesMgr::ReleaseReferences();
    MenuBar1::ReleaseInstance();
}

// Closes every window, front first; a cataloger window closes without its save-changes question.
inline void CloseAllWindows(fw::Application& app) {
    for (int guard = 0; guard < 100 && app.WindowCount() > 0; ++guard) {
        const auto w = app.Window(0);
        if (const auto main = w.As<WindowMain>()) main->setWindowNeedsSaving(false);
        w->Close();
    }
}

} // namespace quarlin_test
