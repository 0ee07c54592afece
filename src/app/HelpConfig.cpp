#include "app/HelpConfig.h"

#include "platform/core/SpecialFolder.h"

namespace HelpConfig {

fw::Ref<fw::HelpEngine> HelpEngine;

fw::Ref<fw::HelpEngine> MakeHelpEngine() {
    const fw::Ref<fw::HelpEngine> engine = fw::New<fw::HelpEngine>();
    engine->AutoSet = false;
    fw::HelpEngine::WindowWidth = 900;
    fw::HelpEngine::WindowHeight = 600;
    fw::HelpEngine::WindowTop = 80;
    fw::HelpEngine::WindowLeft = 80;
    // The list icons stay the platform's own: no icon files of ours are shipped for them.
    engine->IconCategory = nullptr;
    engine->IconCategoryOpen = nullptr;
    engine->IconPage = nullptr;
    engine->FontName = "Helvetica";
    engine->AltFont = "Lucida Grande";
    engine->FontSize = 11;
    engine->UseFullTextSearch = true;
    engine->ShowSearchHighlights = true;
    engine->ShowPrintButton = true;
    engine->UseVirtualVolume = false;
    // Beside the application (<app>/Help), never taken from the working folder.
    engine->HelpFolder = fw::SpecialFolder::Help();
    engine->HomePage = "GettingStarted.html";
    engine->HelpTitle = "Quarlin Help";
    return engine;
}

} // namespace HelpConfig
