/*
 * Keeps the help window's remembered geometry and runs the help. Run closes any open help viewers
 * and checks the help folder and its two files. It then builds, shows, fills and places one new
 * HelpViewer, keeping only a weak pointer to it, so the engine never keeps a viewer alive.
 */
#include "platform/help/HelpEngine.h"

#include "platform/gui/Application.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/Window.h"
#include "platform/help/HelpViewer.h"

#include <vector>

namespace fw {

// These are the first window's place and size in a run. Each viewer overwrites them when it is
// deactivated or closed.
int32_t HelpEngine::WindowWidth = 900;
int32_t HelpEngine::WindowHeight = 600;
int32_t HelpEngine::WindowTop = 80;
int32_t HelpEngine::WindowLeft = 80;

HelpEngine::HelpEngine() = default;
HelpEngine::~HelpEngine() = default;

Ref<HelpViewer> HelpEngine::Viewer() const {
    const std::shared_ptr<HelpViewer> v = viewer_.lock();
    // Other Refs can keep a closed viewer alive, so the lock alone does not prove it is open.
    if (!v || v->IsClosed()) return nullptr;
    return Ref<HelpViewer>(v);
}

void HelpEngine::Run(const FolderItemRef& page) {
    // At most one help window: the open ones go first.
    if (Application* app = Application::Current()) {
        // The windows are collected first because Close takes a window off the application's list.
        // Closing inside the index loop would shift the indexes and skip windows.
        std::vector<Ref<Window>> open;
        for (int i = 0; i < app->WindowCount(); ++i)
            if (app->Window(i).As<HelpViewer>()) open.push_back(app->Window(i));
        for (const Ref<Window>& w : open) w->Close();
    }
    viewer_.reset();

    // The start checks, in order; a failed one is reported and no help window stays open.
    std::string problem;
    if (!HelpFolder || !HelpFolder->Exists() || !HelpFolder->Directory()) {
        const std::string name = HelpFolder ? HelpFolder->DisplayName() : std::string("Help");
        problem = "The help folder \"" + name +
                  "\" could not be found. Please keep it in the same folder as the application.";
    } else if (!HelpFolder->Child(kContentsFile) || !HelpFolder->Child(kContentsFile)->Exists()) {
        problem = std::string("The help contents file \"") + kContentsFile + "\" is missing from the help folder.";
    } else if (!HelpFolder->Child(kIndexFile) || !HelpFolder->Child(kIndexFile)->Exists()) {
        problem = std::string("The help index file \"") + kIndexFile + "\" is missing from the help folder.";
    }
    // Only the first failed check is reported.
    if (!problem.empty()) {
        Beep();
        MsgBox(problem);
        return;
    }

    const Ref<HelpViewer> viewer = Window::Make<HelpViewer>(*this);
    viewer_ = viewer.shared();
    viewer->Show();
    viewer->ShowPage(page); // a page that is missing or outside the folder leaves the window empty
    if (!AutoSet) {
        // The window is placed after Show. With the defaults it sits at 80,80 with a 900x600
        // content area.
        viewer->SetGeometry(WindowLeft, WindowTop, WindowWidth, WindowHeight);
    }
}

} // namespace fw
