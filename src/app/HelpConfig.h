#pragma once
// HelpConfig: the program's help settings and its one help engine. App.Event_Open makes the engine at
// start-up (MakeHelpEngine) and keeps it in HelpEngine until the program ends; App.ShowHelp runs it on
// the help folder's home page.

#include "platform/core/Ref.h"
#include "platform/help/HelpEngine.h"

namespace HelpConfig {

// The engine of the run; nil until App.Event_Open has made it.
extern fw::Ref<fw::HelpEngine> HelpEngine;

// A new engine with every setting of the program's help: window title "Quarlin Help", home page
// "GettingStarted.html", the "Help" folder beside the application, fonts, search and print options and
// the help window's first place and size (900 by 600 at 80, 80). Opens no window, reads no help file.
fw::Ref<fw::HelpEngine> MakeHelpEngine();

} // namespace HelpConfig
