#pragma once
// WindowAbout: the About window. It shows the application's masked icon, its name, its version numbers,
// a one-line description and an owner notice that opens the program's own help home page in the user's
// browser when it is clicked. It changes no state of the program. At most one is open:
// WindowAbout::Instance() gives the open one or builds a new one; the application's window list keeps it
// and nothing else holds it. The About command shows it.

#include <cstdint>
#include <string>

#include "platform/core/Date.h"
#include "platform/core/Ref.h"
#include "platform/gui/Window.h"

namespace fw {
class Graphics;
class Picture;
} // namespace fw

class WindowAbout : public fw::Window {
public:
    WindowAbout();
    ~WindowAbout() override;

    // The open About window, or a new one built (texts filled, centred) and shown.
    static fw::Ref<WindowAbout> Instance();

    fw::WindowDesign Design() const override;
    void CreateControls() override;
    // Fills the four texts and centres the window.
    void Event_Open() override;
    // Draws the icon with its mask at (86, 20); draws nothing while the icon cannot be loaded.
    virtual void Event_Paint(const fw::Ref<fw::Graphics>& g);
    virtual bool OwnerNoticeText_MouseDown(int32_t X, int32_t Y);
    virtual void OwnerNoticeText_MouseUp(int32_t X, int32_t Y);

    std::string ClassName() const override { return "WindowAbout"; }

    // "v" Major "." Minor " (" Major "." Minor "." Bug "." NonRelease ")".
    static std::string VersionText(int major, int minor, int bug, int nonRelease);
    // Two lines joined by the platform's line ending; the first carries the year of `now`.
    static std::string OwnerNotice(const fw::Date& now);
    // What a click on the owner notice opens: the help folder's home page as a file address.
    static std::string OwnerNoticeURL();
};

// The application icon and its mask (128 by 128), each loaded from the Resources folder on its first
// successful call and kept for the rest of the run; nil while the file cannot be loaded.
fw::Ref<fw::Picture> QV_1_3_App_Icon_128x128();
fw::Ref<fw::Picture> QV_1_3_App_Icon_128x128_MASK();
