#include "app/Startup.h"

#include <exception>

#include "app/App.h"
#include "app/HelpConfig.h"
#include "app/PreferencesMgr.h"
#include "platform/gui/Application.h"
#include "settings/FileTypes1.h"
#include "settings/FinderItems.h"
#include "window/MenuBar1.h"

void _InitFileTypes() {
    FinderItems::_Initialize();
    FileTypes1::_Initialize();
}

std::unique_ptr<App> _NewAppInstance(int& argc, char** argv) {
    auto app = std::make_unique<App>(argc, argv);
    app->setMenuBar(MenuBar1::Instance());
    return app;
}

std::unique_ptr<App> _Startup(int& argc, char** argv) {
    _InitFileTypes();
    std::unique_ptr<App> app = _NewAppInstance(argc, argv);
    app->_ApplicationAddMenuHandlers();
    return app;
}

void _ReleaseModuleReferences() {
    PreferencesMgr::ReleaseReferences();
    FinderItems::pSpecialFolder = nullptr;
    FileTypes1::pTextXml = nullptr;
    MenuBar1::ReleaseInstance();
    HelpConfig::HelpEngine = nullptr;
}

int _Main(int& argc, char** argv) {
    int status = 1;
    std::unique_ptr<App> app;
    try {
        app = _Startup(argc, argv);
        status = app->Run();
    } catch (...) {
        // Nothing in start-up catches; what leaves it (or the loop) is the framework's to report.
        fw::Application::ReportUnhandled(std::current_exception());
    }
    // Quitting closed every window, so the window list is empty by now; the module references follow,
    // and the application object goes last, with the framework's run time.
    _ReleaseModuleReferences();
    app.reset();
    return status;
}
