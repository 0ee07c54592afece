#include "app/RecentFileMenuItemObj.h"

#include "app/App.h"
#include "app/PreferencesMgr.h"
#include "platform/gui/MessageDialog.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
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
    // What cannot be read as a file (it has gone, or something that is no regular file took its name:
    // a folder, a FIFO, a socket) counts as missing; a readable file that is no settings document is
    // told about by OpenCataloger.
    CatalogerSettingsFileMgrObj::LoadProblem problem = CatalogerSettingsFileMgrObj::LoadProblem::Unreadable;
    if (RecentFile->Exists()) CatalogerSettingsFileMgrObj::LoadSettingsDocument(RecentFile, &problem);
    if (problem != CatalogerSettingsFileMgrObj::LoadProblem::Unreadable) {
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
