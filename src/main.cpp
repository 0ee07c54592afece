// Start-up: the file type sets, the application object with the shared menu bar and its nine menu
// handlers, then the event loop, which raises App::Event_Open and one Event_OpenDocument per document
// named on the command line. After the loop the module-level references are released in order.

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "settings/FileTypes1.h"
#include "settings/FinderItems.h"
#include "window/MenuBar1.h"

int main(int argc, char** argv) {
    int status = 0;
    {
        FinderItems::_Initialize();
        FileTypes1::_Initialize();

        App app(argc, argv);
        app.setMenuBar(MenuBar1::Instance());
        app._ApplicationAddMenuHandlers();

        status = app.Run();

        PreferencesMgr::ReleaseReferences();
        FinderItems::pSpecialFolder = nullptr;
        FileTypes1::pTextXml = nullptr;
        MenuBar1::ReleaseInstance();
    }
    return status;
}
