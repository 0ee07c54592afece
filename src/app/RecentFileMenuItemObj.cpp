#include "app/RecentFileMenuItemObj.h"

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "platform/gui/MessageDialog.h"
#include "window/WindowMain.h"

RecentFileMenuItemObj::RecentFileMenuItemObj(const fw::FolderItemRef& f) {
    RecentFileMenuItemObj::Constructor(f);
}

void RecentFileMenuItemObj::Constructor(const fw::FolderItemRef& f) {
    RecentFile = f;
    AccessKeyMarks = false; // a file's name shows as it is, "&" included
    setText(f->DisplayName());
}

bool RecentFileMenuItemObj::Event_Action() {
    // A file that is there is opened, and OpenCataloger tells the user when it is no settings document
    // or cannot be read (with the reason). What is not a regular file any more (it has gone, or a
    // folder, FIFO or socket took its name) counts as moved.
    if (RecentFile->IsRegularFile()) {
        TheApp().OpenCataloger(RecentFile);
        return false;
    }
    fw::MessageDialog dialog;
    dialog.Icon = 3;
    dialog.ActionButton->Caption = "Remove";
    dialog.CancelButton->Caption = "Cancel";
    dialog.CancelButton->Visible = true;
    dialog.Message = "The recent item \"" + RecentFile->DisplayName() +
                     "\" you selected either has been moved or no longer exists. Would you like to remove "
                     "the file from the Recent Item list?";
    const fw::Ref<fw::MessageDialogButton> pressed = dialog.ShowModalWithin(TheApp().CurrentWindowMain());
    if (pressed == dialog.ActionButton) PreferencesMgr::RemoveRecentItem(RecentFile);
    return false;
}
