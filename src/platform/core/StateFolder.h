#pragma once
// fw::StateFolder: the application's own folder among the user's state files and the private files
// written there (the error report). Owned by the platform layer.
//
// The folder is $XDG_STATE_HOME/<name>, else ~/.local/state/<name>; it and any missing parent are made
// with mode 0700. Files written there are created with mode 0600 and never through a symbolic link: an
// entry of that name that is not a folder (a stale file, a link planted there) is removed first, and the
// new file is created exclusively, so a link's target is never opened.

#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/Ref.h"

namespace fw {

class TextOutputStream;

class StateFolder {
public:
    // The folder, made when missing. Nil when it cannot be made, is not a folder, or belongs to
    // another user.
    static FolderItemRef Application(const std::string& name);

    // A new text file `name` (a plain file name) in `folder`, mode 0600, replacing a file or link of
    // that name (a folder of that name is left alone: nil). Nil when it cannot be created.
    static Ref<TextOutputStream> CreatePrivateTextFile(const FolderItemRef& folder, const std::string& name);
};

} // namespace fw
