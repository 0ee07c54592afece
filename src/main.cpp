// Process entry: everything from start-up to the exit status is _Main's (app/Startup.h). The event loop
// raises App::Event_Open and then one Event_OpenDocument per document named on the command line.

#include "app/Startup.h"

int main(int argc, char** argv) {
    return _Main(argc, argv);
}
