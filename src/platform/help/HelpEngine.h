#pragma once
// fw::HelpEngine: the help system of an application: the settings of its help window (title, home page,
// help folder, fonts, search and print options, list icons, first geometry) and Run, which opens a help
// window on a page of the help folder. An application makes one engine, sets it up once and keeps it for
// the rest of the run.
//
// Run closes the help windows that are open, checks that the help folder exists and holds the table of
// contents "uhtoc.xml" and the index "uhindex.xml" (a failed check beeps, says so in a message and leaves
// no help window), then opens one help window on the page. Help windows show only pages inside the help
// folder and run no scripts of their pages.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

namespace fw {

class Picture;
class HelpViewer;

class HelpEngine {
public:
    HelpEngine();
    virtual ~HelpEngine();

    // List icons: closed and open chapters, pages. Nil: the platform's standard icons.
    Ref<Picture> IconCategory;
    Ref<Picture> IconCategoryOpen;
    Ref<Picture> IconPage;
    // Font of the lists, fields and status line: FontName when installed, else AltFont, else the
    // system's font; FontSize in points, 9 to 16 (11 for any other value).
    std::string FontName;
    std::string AltFont;
    std::string PrintSettings; // kept for the print hook; nothing reads it here
    // The home page (a file name inside the help folder), the window's title and the help folder.
    std::string HomePage;
    std::string HelpTitle;
    FolderItemRef HelpFolder;
    // The help is read from the plain help folder; an archive of the folder is not supported, so True
    // is treated as False.
    bool UseVirtualVolume = false;
    // False: every new help window takes the remembered geometry below. True: the platform places it.
    bool AutoSet = false;
    // Search looks into the pages' text as well as their titles, key words and descriptions.
    bool UseFullTextSearch = false;
    // A page opened from the search results shows the searched text highlighted.
    bool ShowSearchHighlights = false;
    bool ShowPrintButton = false;
    int32_t FontSize = 11;

    // The remembered geometry of the help window, in screen pixels. Each help window writes its own
    // place and size back when it is deactivated and when it closes; kept for the run only.
    static int32_t WindowWidth;
    static int32_t WindowHeight;
    static int32_t WindowTop;
    static int32_t WindowLeft;

    // What the Print button does instead of printing the page through the print dialog (tests set it).
    std::function<void()> PrintHook;

    // Opens a new help window on `page` (see above).
    virtual void Run(const FolderItemRef& page);

    // The help window the last Run opened, while it is open; nil otherwise.
    Ref<HelpViewer> Viewer() const;

    static constexpr const char* kContentsFile = "uhtoc.xml";
    static constexpr const char* kIndexFile = "uhindex.xml";

private:
    std::weak_ptr<HelpViewer> viewer_;
};

} // namespace fw
