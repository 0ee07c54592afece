#pragma once
// The twenty property boxes of the main window and the twenty switches of the settings object they set,
// each read as one string of '0' and '1' in the same (alphabetical) order, so that a test compares them
// as one value.

#include <QString>

#include "platform/gui/CheckBox.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "window/WindowMain.h"

namespace quarlin_test {

// The twenty property boxes in alphabetical order of their property.
inline const char* const kPropertyBoxes[] = {
    "CO_DP_CommentCheck", "CO_DP_CreationDateCheck", "CO_DP_CreatorCodeCheck", "CO_DP_DisplayedNameCheck",
    "CO_DP_FileVersionCheck", "CO_DP_GroupCheck", "CO_DP_KindCheck", "CO_DP_LabelCheck",
    "CO_DP_LockedCheck", "CO_DP_ModificationDateCheck", "CO_DP_NameCheck", "CO_DP_OwnerCheck",
    "CO_DP_PathCheck", "CO_DP_PermissionsCheck", "CO_DP_ProductVersionCheck", "CO_DP_SizeCheck",
    "CO_DP_StationeryCheck", "CO_DP_TypeCheck", "CO_DP_TypeCodeCheck", "CO_DP_VisibleCheck"};

// The boxes' states.
inline QString Boxes(const fw::Ref<WindowMain>& w) {
    QString out;
    for (const char* name : kPropertyBoxes) out += w->Control<fw::CheckBox>(name)->Value() ? '1' : '0';
    return out;
}

// The settings object's switches, read independently of the boxes.
inline QString Switches(const CatalogerSettingsMgrObj& s) {
    const bool values[] = {s.CO_DP_Comment, s.CO_DP_CreationDate, s.CO_DP_CreatorCode, s.CO_DP_DisplayedName,
                           s.CO_DP_FileVersion, s.CO_DP_Group, s.CO_DP_Kind, s.CO_DP_Label,
                           s.CO_DP_Locked, s.CO_DP_ModificationDate, s.CO_DP_Name, s.CO_DP_Owner,
                           s.CO_DP_Path, s.CO_DP_Permissions, s.CO_DP_ProductVersion, s.CO_DP_Size,
                           s.CO_DP_Stationery, s.CO_DP_Type, s.CO_DP_TypeCode, s.CO_DP_Visible};
    QString out;
    for (bool v : values) out += v ? '1' : '0';
    return out;
}

} // namespace quarlin_test
