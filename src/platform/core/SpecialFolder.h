#pragma once
// fw::SpecialFolder: the well-known folders of the user and of the application. Owned by the platform
// layer. Nothing here reads the working folder.

#include <string>

#include "platform/core/FolderItem.h"

namespace fw {

class SpecialFolder {
public:
    // The user's desktop folder (XDG "DESKTOP" in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Desktop);
    // $HOME when that folder does not exist.
    static FolderItemRef Desktop();
    // The user's preferences folder: $XDG_CONFIG_HOME, else ~/.config; created (mode 0700) when missing.
    static FolderItemRef Preferences();
    // The user's state folder: $XDG_STATE_HOME, else ~/.local/state (not created here).
    static FolderItemRef ApplicationState();
    // The user's home folder ($HOME, else the password database's entry).

    // The running executable (/proc/self/exe).
    static FolderItemRef ExecutableFile();
    // The application folder: the parent of the folder that holds the executable (<app> in
    // <app>/bin/quarlin). Resources and Help are found from it, never from the working folder.
    static FolderItemRef ApplicationFolder();
    // <app>/Resources and <app>/Help (a build tree); when absent, <app>/share/quarlin/Resources and
    // <app>/share/quarlin/Help (an installed program, <app> being the install prefix).
    static FolderItemRef Resources();
    static FolderItemRef Help();
    // The path of the run-time folder `name` for an application folder, by the rule above; the folder
    // beside it when neither exists.
    static std::string RunTimeFolderPath(const std::string& applicationFolder, const std::string& name);

    // Tests: take the application folder from `path` instead ("" returns to the executable's).
    static void SetApplicationFolderForTesting(const std::string& path);
};

} // namespace fw
