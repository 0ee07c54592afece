#pragma once
// fw::HelpViewer: the help window. On the left, the table of contents, the index and a search of the
// help folder; on the right, the page view with Back, Forward, Home and Print buttons and a status line.
// Made only by HelpEngine::Run, which hands it the engine's settings; the application's window list keeps
// it like any window. It shows only pages inside the help folder and runs no script of a page.
//
// While it is the front window it handles the Edit menu's Copy and Select All for the page view (Cut,
// Paste and Clear do nothing on the read-only page). It writes its place and size back into the
// engine's remembered geometry when it is deactivated and when it closes.

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Window.h"
#include "platform/help/HelpContents.h"
#include "platform/help/HelpEngine.h"

namespace fw {

class HelpBrowser;

class HelpViewer : public Window {
public:
    explicit HelpViewer(const HelpEngine& settings);
    ~HelpViewer() override;

    WindowDesign Design() const override;
    void CreateControls() override;
    void AddMenuHandlers() override;
    void Event_Open() override;
    void Event_Close() override;
    std::string ClassName() const override { return "HelpViewer"; }

    // Shows a page of the help folder; False (nothing changes, the status line says why) when the item
    // is nil, missing or outside the folder.
    bool ShowPage(const FolderItemRef& page);
    // Follows a link as if it had been clicked on the page shown now; False when it is refused.
    bool FollowLink(const std::string& address);
    void GoHome();
    void GoBack();
    void GoForward();
    // The page shown now, as a canonical path ("" when none).
    std::string CurrentPage() const;
    std::string StatusText() const;

    // What the window's lists were made from.
    // The pages whose title, key words or description (and, with full-text search, text) contain `text`,
    // ignoring case, in the table of contents' order; as their file names.
    std::vector<std::string> Search(const std::string& text) const;
    // Opens a search result: the page, with `text` highlighted when the settings ask for it.
    bool OpenSearchResult(const std::string& page, const std::string& text);
    int HighlightCount() const;
    // Opens the first index entry whose term begins with `text` (ignoring case); False when none does.
    bool OpenIndexEntry(const std::string& text);

    // The font family the lists and fields use, and its size.
    std::string ListFontFamily() const;
    int ListFontSize() const;

    // Copies the window's place and size into the engine's remembered geometry.
    void RememberGeometry();
    // Moves the window and sizes its content area (the window grows by its frame and menu bar).
    void SetGeometry(int left, int top, int width, int height);

    // The layer's own use (and tests).
    HelpBrowser* browser() const;

private:
    struct Widgets;
    bool OpenRelative(const std::string& page);
    void FillContents();
    void FillIndex();
    void RunSearch();
    void Highlight(const std::string& text);
    void SetStatus(const std::string& text);

    HelpEngine settings_;
    HelpContents contents_;
    std::string folder_; // the help folder's path, without a trailing "/"
    std::unique_ptr<Widgets> w_;
};

} // namespace fw
