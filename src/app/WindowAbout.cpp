/*
 * Builds the fixed-size About window. CreateControls lays a full-window canvas under four styled
 * texts described by a table, Event_Open fills the texts and centres the window, and the canvas's
 * Paint callback draws the masked application icon. The two icon loaders keep their pictures in
 * file-level caches for the rest of the run. A click on the owner notice is split in two: a press
 * handler claims it, and a release handler opens the help folder's start page as a file address
 * percent-encoded by FileURL.
 */
#include "app/WindowAbout.h"

#include "app/App.h"
#include "platform/core/EndOfLine.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ClickableText.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Picture.h"
#include "platform/gui/StyledText.h"
#include "window/ToolbarPictures.h"

namespace {

// Caches that ToolbarPictures::Load fills through the reference each loader below passes in.
fw::Ref<fw::Picture> picAppIcon, picAppIconMask;

// Percent-encodes what a file address cannot carry literally.
std::string FileURL(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

fw::Ref<fw::Picture> QV_1_3_App_Icon_128x128() {
    return ToolbarPictures::Load(picAppIcon, "QV_1_3_App_Icon_128x128.png");
}

fw::Ref<fw::Picture> QV_1_3_App_Icon_128x128_MASK() {
    return ToolbarPictures::Load(picAppIconMask, "QV_1_3_App_Icon_128x128_MASK.png");
}

WindowAbout::WindowAbout() = default;
WindowAbout::~WindowAbout() = default;

fw::Ref<WindowAbout> WindowAbout::Instance() {
    return fw::Window::Implicit<WindowAbout>();
}

fw::WindowDesign WindowAbout::Design() const {
    fw::WindowDesign d;
    d.Title = "";
    // Minimum, maximum and actual size are equal, so the window stays 300 by 337, the same size as
    // the canvas.
    d.Width = d.MinWidth = d.MaxWidth = 300;
    d.Height = d.MinHeight = d.MaxHeight = 337;
    d.Resizeable = false;
    d.CloseButton = true;
    d.MinimizeButton = false;
    d.MaximizeButton = false;
    d.Frame = 0;
    d.Placement = 0;
    d.Visible = true;
    d.MenuBarVisible = true;
    return d;
}

void WindowAbout::CreateControls() {
    // The window's own drawing surface lies under the four texts (made first, so it stays beneath them).
    const auto surface = AddControl<fw::Canvas>("PaintSurface", 0, 0, 300, 337);
    surface->setTabStop(false);
    surface->Paint = [this](const fw::Ref<fw::Graphics>& g) { Event_Paint(g); };

    struct Design {
        const char* name;
        int top, height, tabIndex, size;
        bool bold, underline, multiline;
        uint32_t color;
        int align;
    };
    // One row per text, in creation order; the tab index follows that order, and every text is 260
    // wide at left 20.
    const Design designs[] = {
        {"TitleText", 171, 20, 0, 14, true, false, false, 0x000000, 1},
        {"VersionText", 203, 20, 1, 10, false, false, true, 0x000000, 1},
        {"DescriptionText", 235, 30, 2, 10, false, false, true, 0x000000, 0},
        {"OwnerNoticeText", 277, 40, 3, 10, true, true, true, 0x0000FF, 1},
    };
    for (const Design& d : designs) {
        // Only the owner notice is made as a ClickableText; the lookup after the loop depends on
        // that type to attach its mouse handlers.
        const fw::Ref<fw::StyledText> text =
            std::string(d.name) == "OwnerNoticeText"
                ? fw::Ref<fw::StyledText>(AddControl<fw::ClickableText>(d.name, 20, d.top, 260, d.height))
                : AddControl<fw::StyledText>(d.name, 20, d.top, 260, d.height);
        text->setTextSize(d.size);
        text->setTabIndex(d.tabIndex);
        text->setBold(d.bold);
        text->setUnderline(d.underline);
        text->setTextColor(d.color);
        text->setMultiline(d.multiline);
        text->setTextAlign(d.align);
    }
    const auto notice = Control<fw::ClickableText>("OwnerNoticeText");
    notice->MouseDown = [this](int x, int y) { return OwnerNoticeText_MouseDown(x, y); };
    notice->MouseUp = [this](int x, int y) { OwnerNoticeText_MouseUp(x, y); };
}

void WindowAbout::Event_Open() {
    const App& app = TheApp();
    Control<fw::StaticText>("TitleText")->setText("Quarlin");
    Control<fw::StaticText>("VersionText")
        ->setText(VersionText(app.MajorVersion, app.MinorVersion, app.BugVersion, app.NonReleaseVersion));
    Control<fw::StaticText>("DescriptionText")
        ->setText("An easy-to-use application that will catalog every file and subfolder within any folder.");
    // The year in the notice comes from a freshly made Date.
    Control<fw::StaticText>("OwnerNoticeText")->setText(OwnerNotice(fw::Date()));
    TheApp().CenterWindow(fw::Ref<fw::Window>(shared_from_this()));
}

void WindowAbout::Event_Paint(const fw::Ref<fw::Graphics>& g) {
    const fw::Ref<fw::Picture> icon = QV_1_3_App_Icon_128x128();
    if (!icon) return; // no icon file: the space stays empty rather than showing a blank square
    const fw::Ref<fw::Picture> picture = fw::New<fw::Picture>(128, 128);
    picture->Graphics()->DrawPicture(icon, 0, 0);
    picture->Mask(true)->Graphics()->DrawPicture(QV_1_3_App_Icon_128x128_MASK(), 0, 0);
    // Drawn at x 86 so the 128-wide picture is centred in the 300-wide window: (300 - 128) / 2 =
    // 86.
    g->DrawPicture(picture, 86, 20);
}

bool WindowAbout::OwnerNoticeText_MouseDown(int32_t, int32_t) {
    // Claims the press; the page is opened on release by OwnerNoticeText_MouseUp.
    return true;
}

void WindowAbout::OwnerNoticeText_MouseUp(int32_t, int32_t) {
    fw::ShowURL(OwnerNoticeURL());
}

std::string WindowAbout::VersionText(int major, int minor, int bug, int nonRelease) {
    const std::string mj = std::to_string(major), mn = std::to_string(minor);
    return "v" + mj + "." + mn + " (" + mj + "." + mn + "." + std::to_string(bug) + "." +
           std::to_string(nonRelease) + ")";
}

std::string WindowAbout::OwnerNotice(const fw::Date& now) {
    return "Copyright \u00A9 " + std::to_string(now.Year()) + " the Quarlin authors" + fw::EndOfLine +
           "Read the Quarlin help pages";
}

std::string WindowAbout::OwnerNoticeURL() {
    const fw::FolderItemRef help = fw::SpecialFolder::Help();
    // The help folder's shell path with "/GettingStarted.html" appended, percent-encoded, so a
    // space in the path appears as %20.
    return FileURL(help->ShellPath() + "/GettingStarted.html");
}
