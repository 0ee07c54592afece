// WindowMain's construction: the designed window, its seventy controls in creation order with their
// designed properties, the event bindings that route each control's events to the window's handlers,
// and the accessors that find the controls by name.

#include "window/WindowMain.h"

#include <string>

#include "platform/gui/CheckBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/ProgressWheel.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/Separator.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TabPanel.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/ToolButton.h"
#include "platform/gui/Toolbar.h"
#include "platform/gui/UpDownArrows.h"
#include "window/MenuBar1.h"
#include "window/Toolbar1.h"

namespace {

// Each kind selects one case of MakeDesigned's switch, and for Action, Change, TextChange, Up,
// Down and the toolbar's Action it also fixes the type Connect casts to. Toolbar builds the
// program's own Toolbar1 and is the one kind that gets no tab stop, tab index or help tag.
enum class Kind {
    TabPanel,
    GroupBox,
    PushButton,
    StaticText,
    TextArea,
    RadioButton,
    CheckBox,
    PopupMenu,
    TextField,
    UpDownArrows,
    ProgressWheel,
    Toolbar,
    Separator
};

// One control as it is designed: what the window holds before any handler has run. Coordinates are
// those of the window's content area, also inside a container.
struct ControlDesign {
    // The name the control is registered under. CreateControlRange matches bindings against it,
    // other entries name it as their container, and each control accessor looks the control up by
    // this same string.
    const char* name;
    // Decides which of the later fields are read. Only text fields read mask and limitText, only
    // static texts read textAlign and multiline, and only check boxes and radio buttons read
    // value.
    Kind kind;
    const char* container; // nullptr: directly on the window
    int page;              // page of TabPanel1 (1-based), 0 none
    // Position and size in pixels. A control may overhang the content area: TabPanel1 spans from
    // -4 to -4 + 648 = 644 across the 640-wide window.
    int left, top, width, height;
    // Indexes are given per control and repeat across pages: the Folder Options start group, the
    // File Options format group and the properties group are all given 3.
    int tabIndex;       // -1: none
    // Becomes the caption of group boxes, push buttons, radio buttons and check boxes, and the
    // starting text of static texts, text fields and the text area. Popups, arrows, the wheel, the
    // toolbar, the separator and the tab panel ignore it; the panel takes its page titles from
    // kPages instead.
    const char* text;   // caption or text
    // The fields from here on have defaults, and table entries give them by position in this
    // order. Reaching a later field means spelling out every earlier one: FO_StartLocationSelect
    // repeats kOff, kOn, kOn, 0, false, "", 0 only to set its helpTag.
    bool value = false; // check boxes and radio buttons
    bool enabled = true;
    // Hidden by design are six of the twenty property check boxes, the no-value label and its
    // field, and ProgressWheel1; MakeDesigned applies this as its last step.
    bool visible = true;
    int textAlign = 0;      // static texts: 0 left, 2 right
    bool multiline = false; // static texts
    // Only CO_DP_LevelEnd sets a mask, "###", together with a limit of 3 characters; every other
    // text field gets the empty mask and no limit.
    const char* mask = "";  // text fields
    int limitText = 0;      // text fields; 0 no limit
    // Only the two Select... buttons carry one, "Select a folder"; MakeDesigned applies the tag to
    // every kind except the toolbar.
    const char* helpTag = "";
};

// Named booleans for the value, enabled and visible positions of a table entry. For example,
// FO_01_CustomDelimiter_EF's kOff, kOff reads as value false and disabled, while its visible stays
// at the default true.
constexpr bool kOn = true;
constexpr bool kOff = false;

// The seventy controls in creation order: 1-30 by the first creation step, 31-60 by the second and
// 61-70 by the third. A container always comes before what it holds.
const ControlDesign kControls[] = {
    // ---- first step --------------------------------------------------------------------------------
    {"TabPanel1", Kind::TabPanel, nullptr, 0, -4, 32, 648, 475, 2, ""},
    {"FO_StartLocationGroup", Kind::GroupBox, "TabPanel1", 1, 18, 74, 600, 100, 3, "Cataloger Start Location"},
    {"FO_StartLocationSelect", Kind::PushButton, "FO_StartLocationGroup", 1, 26, 99, 80, 20, 4, "Select...",
     kOff, kOn, kOn, 0, false, "", 0, "Select a folder"},
    {"FO_StartLocationText", Kind::StaticText, "FO_StartLocationGroup", 1, 119, 99, 471, 65, 5,
     "No location selected.", kOff, kOff, kOn, 0, true},
    {"FO_SaveLocationGroup", Kind::GroupBox, "TabPanel1", 1, 18, 186, 600, 100, 6, "Catalog Save Location"},
    {"FO_SaveLocationSelect", Kind::PushButton, "FO_SaveLocationGroup", 1, 26, 210, 80, 20, 6, "Select...",
     kOff, kOn, kOn, 0, false, "", 0, "Select a folder"},
    {"FO_SaveLocationText", Kind::StaticText, "FO_SaveLocationGroup", 1, 118, 210, 471, 65, 8,
     "No location selected.", kOff, kOff, kOn, 0, true},
    {"SL_StatusLogField", Kind::TextArea, "TabPanel1", 4, -1, 72, 642, 429, 0, ""},
    {"CO_FiltersGroup", Kind::GroupBox, "TabPanel1", 2, 17, 289, 600, 121, 29, "Filters"},
    {"CO_01_FilesAndFolders", Kind::RadioButton, "CO_FiltersGroup", 2, 24, 315, 140, 20, 30, "Files and Folders",
     kOn},
    {"CO_01_FilesOnly", Kind::RadioButton, "CO_FiltersGroup", 2, 24, 347, 140, 20, 31, "Files Only"},
    {"CO_01_FoldersOnly", Kind::RadioButton, "CO_FiltersGroup", 2, 24, 379, 140, 20, 32, "Folders Only"},
    {"CO_01_InvisibleFiles", Kind::CheckBox, "CO_FiltersGroup", 2, 320, 315, 289, 20, 33,
     "Catalog Invisible Files"},
    {"CO_01_PackageScan", Kind::CheckBox, "CO_FiltersGroup", 2, 320, 379, 289, 20, 35,
     "Catalog Inside Packages (Applications)"},
    {"CO_01_ResolveAliases", Kind::CheckBox, "CO_FiltersGroup", 2, 320, 347, 289, 20, 34,
     "Catalog Files and Folders linked by Aliases"},
    {"FO_FormatGroup", Kind::GroupBox, "TabPanel1", 3, 18, 72, 600, 150, 3, "Format Options"},
    {"FO_01_Hierarchical", Kind::CheckBox, "FO_FormatGroup", 3, 27, 134, 155, 20, 5, "Hierarchical Listing"},
    {"FO_01_DateFormat_ST", Kind::StaticText, "FO_FormatGroup", 3, 359, 102, 100, 20, 8, "Date Format:", kOff,
     kOn, kOn, 2},
    {"FO_01_DateFormat", Kind::PopupMenu, "FO_FormatGroup", 3, 471, 101, 122, 20, 9, ""},
    {"FO_01_CustomDelimiter_CB", Kind::CheckBox, "FO_FormatGroup", 3, 27, 165, 155, 20, 6, "Custom Delimiter"},
    {"FO_01_CustomDelimiter_EF", Kind::TextField, "FO_FormatGroup", 3, 194, 164, 72, 22, 7, "", kOff, kOff},
    {"FO_01_LineNumbers", Kind::CheckBox, "FO_FormatGroup", 3, 27, 102, 140, 20, 4, "Line numbers"},
    {"FO_01_SaveMetadata_ST", Kind::StaticText, "FO_FormatGroup", 3, 320, 135, 141, 20, 10,
     "Status Log Location:", kOff, kOn, kOn, 2},
    {"FO_01_SaveMetadata", Kind::PopupMenu, "FO_FormatGroup", 3, 471, 134, 122, 20, 11, ""},
    {"FO_FinishingGroup", Kind::GroupBox, "TabPanel1", 3, 18, 234, 600, 166, 12, "Finishing Options"},
    {"FO_01_Beep", Kind::CheckBox, "FO_FinishingGroup", 3, 393, 285, 200, 20, 15, "Beep when done"},
    {"FO_01_ViewCatalog", Kind::CheckBox, "FO_FinishingGroup", 3, 393, 260, 200, 20, 14, "View Catalog when done"},
    {"FO_01_SaveStatusLogInline", Kind::CheckBox, "FO_FinishingGroup", 3, 47, 285, 219, 20, 13,
     "in the catalog (at the end)", kOff, kOff},
    {"FO_01_SaveStatusLog", Kind::CheckBox, "FO_FinishingGroup", 3, 27, 260, 239, 20, 12,
     "Save Status Log automatically"},
    {"CO_PropertiesGroup", Kind::GroupBox, "TabPanel1", 2, 18, 72, 600, 208, 3, "Properties to Catalog"},
    // ---- second step -------------------------------------------------------------------------------
    {"CO_DP_OwnerCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 173, 188, 140, 20, 21, "Owner"},
    {"CO_DP_PathCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 26, 116, 140, 20, 8, "Path", kOn},
    {"CO_DP_PermissionsCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 321, 116, 140, 20, 10, "Permissions"},
    {"CO_DP_ProductVersionCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 471, 164, 140, 20, 19,
     "Product Version", kOff, kOn, kOff},
    {"CO_DP_SizeCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 26, 140, 140, 20, 12, "Size", kOn},
    {"CO_DP_StationeryCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 471, 140, 140, 20, 15, "Stationery", kOff,
     kOn, kOff},
    {"CO_DP_TypeCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 173, 92, 140, 20, 5, "Type"},
    {"CO_DP_TypeCodeCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 321, 164, 140, 20, 18, "Type Code", kOn},
    {"CO_DP_VisibleCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 173, 140, 140, 20, 13, "Visible"},
    {"CO_PropertiesAllButton", Kind::PushButton, "CO_PropertiesGroup", 2, 118, 251, 80, 20, 27, "All"},
    {"CO_PropertiesDefaultButton", Kind::PushButton, "CO_PropertiesGroup", 2, 26, 251, 80, 20, 26, "Default"},
    {"CO_PropertiesNoneButton", Kind::PushButton, "CO_PropertiesGroup", 2, 210, 251, 80, 20, 28, "None"},
    {"CO_DP_CreationDateCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 26, 164, 140, 20, 16, "Creation Date"},
    {"CO_DP_ModificationDateCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 26, 188, 140, 20, 20,
     "Modification Date"},
    {"CO_DP_LockedCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 173, 116, 140, 20, 9, "Locked"},
    {"CO_DP_DisplayedNameCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 173, 164, 140, 20, 17, "Displayed Name"},
    {"CO_DP_GroupCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 320, 92, 140, 20, 6, "Group"},
    {"CO_DP_CommentCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 321, 188, 140, 20, 22, "Comment", kOff, kOn,
     kOff},
    {"CO_DP_LabelCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 471, 116, 140, 20, 11, "Label", kOff, kOn, kOff},
    {"CO_DP_FileVersionCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 471, 188, 140, 20, 23, "File Version", kOff,
     kOn, kOff},
    {"CO_DP_NameCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 26, 92, 140, 20, 4, "Name", kOn},
    {"CO_DP_CreatorCodeCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 321, 140, 140, 20, 14, "Creator Code", kOn},
    {"CO_DP_KindCheck", Kind::CheckBox, "CO_PropertiesGroup", 2, 471, 92, 140, 20, 7, "Kind", kOff, kOn, kOff},
    {"CO_DP_NilValueLabel", Kind::StaticText, "CO_PropertiesGroup", 2, 321, 219, 138, 20, 24, "No value saved as:",
     kOff, kOn, kOff, 2},
    {"CO_DP_NilValue", Kind::TextField, "TabPanel1", 2, 471, 218, 139, 22, 25, "-", kOff, kOn, kOff},
    {"CO_LevelsGroup", Kind::GroupBox, "TabPanel1", 2, 17, 422, 599, 58, 36, "Levels"},
    {"CO_01_LevelsAll", Kind::RadioButton, "CO_LevelsGroup", 2, 25, 449, 80, 20, 37, "All", kOn},
    {"CO_01_LevelsBetween", Kind::RadioButton, "CO_LevelsGroup", 2, 117, 449, 80, 20, 38, "Between"},
    {"CO_ST_LevelStart", Kind::StaticText, "CO_LevelsGroup", 2, 209, 449, 60, 20, 39, "Start", kOff, kOff, kOn, 2},
    {"CO_AR_LevelStart", Kind::UpDownArrows, "CO_LevelsGroup", 2, 329, 448, 13, 23, 41, "", kOff, kOff},
    // ---- third step --------------------------------------------------------------------------------
    {"CO_ST_LevelEnd", Kind::StaticText, "CO_LevelsGroup", 2, 354, 449, 60, 20, 42, "Stop", kOff, kOff, kOn, 2},
    {"CO_AR_LevelEnd", Kind::UpDownArrows, "CO_LevelsGroup", 2, 474, 448, 13, 23, 44, "", kOff, kOff},
    {"CO_DP_LevelStart", Kind::TextField, "CO_LevelsGroup", 2, 281, 448, 44, 22, 40, "-1", kOff, kOff},
    {"CO_DP_LevelEnd", Kind::TextField, "CO_LevelsGroup", 2, 426, 448, 44, 22, 43, "-1", kOff, kOff, kOn, 0, false,
     "###", 3},
    {"CO_DP_StopMax_ST", Kind::StaticText, "CO_LevelsGroup", 2, 499, 449, 110, 20, 45, "(Max. 255)"},
    {"FO_SaveCatalogInStartFolder", Kind::CheckBox, "TabPanel1", 1, 26, 298, 319, 20, 9,
     "Save Catalog in Start Folder"},
    {"StatusBarText", Kind::StaticText, nullptr, 0, 21, 1, 572, 20, 0, "Idle."},
    {"ProgressWheel1", Kind::ProgressWheel, nullptr, 0, 602, 5, 16, 16, 1, "", kOff, kOn, kOff},
    {"Toolbar11", Kind::Toolbar, nullptr, 0, 267, 1, 100, 32, -1, ""},
    {"Separator1", Kind::Separator, nullptr, 0, -1, 27, 642, 4, 3, ""},
};

// The count is taken from the table rather than written as a literal. The assertion below fails
// the build when an entry is added or removed without changing the three creation ranges, which
// together cover exactly 0 to 70.
constexpr int kControlCount = static_cast<int>(sizeof(kControls) / sizeof(kControls[0]));
static_assert(kControlCount == 70, "the window holds seventy controls");

// The pages of TabPanel1, in tab order.
const char* const kPages[] = {"Folder Options", "Cataloger Options", "File Options", "Status Log"};

// Makes one control as designed: created under its name in its container and page, then given its
// designed properties. No event is bound yet, so the designed values run no handler.
fw::Ref<fw::Control> MakeDesigned(WindowMain& w, const ControlDesign& d) {
    // Stays nil for the four controls placed directly on the window. Any other container is looked
    // up by name among the controls already made, which is why the table lists each container
    // before its contents.
    fw::Ref<fw::Control> container;
    if (d.container) container = w.Control<fw::Control>(d.container);
    fw::Ref<fw::Control> made;
    bool takesTab = true; // group boxes and static texts carry no tab stop
    // Each case creates the control in its container and page, then sets only the properties that
    // kind reads from the design. takesTab is cleared by the two kinds that never take the focus.
    switch (d.kind) {
    case Kind::TabPanel: {
        auto c = w.AddControl<fw::TabPanel>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        // The four titles are appended in kPages order, so a control's page 1 to 4 names Folder
        // Options, Cataloger Options, File Options or Status Log. setValue(0) then opens the panel
        // on the first of them.
        for (const char* page : kPages) c->AppendPage(page);
        c->setValue(0);
        made = c;
        break;
    }
    case Kind::GroupBox: {
        auto c = w.AddControl<fw::GroupBox>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        c->setCaption(d.text);
        takesTab = false;
        made = c;
        break;
    }
    case Kind::PushButton: {
        auto c = w.AddControl<fw::PushButton>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        c->setCaption(d.text);
        // Both flags are cleared for all five push buttons, so none of them is marked as the
        // window's default or cancel button.
        c->setDefault(false);
        c->setCancel(false);
        made = c;
        break;
    }
    case Kind::StaticText: {
        auto c = w.AddControl<fw::StaticText>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        // Only the two location texts are multiline, which lets their text wrap inside a 471 by 65
        // area. Alignment 2 right-aligns the labels beside other controls: "Date Format:" at 359 +
        // 100 ends at 459, twelve pixels left of its popup at 471.
        c->setMultiline(d.multiline);
        c->setTextAlign(d.textAlign);
        c->setTextColor(0x000000);
        c->setText(d.text);
        takesTab = false;
        made = c;
        break;
    }
    case Kind::TextArea: {
        auto c = w.AddControl<fw::TextArea>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        c->setReadOnly(false);
        c->setScrollBars(1);     // vertical only
        c->setAcceptTabs(false); // Tab moves the focus
        c->setTextColor(0x000000);
        c->setText(d.text);
        made = c;
        break;
    }
    case Kind::RadioButton: {
        auto c = w.AddControl<fw::RadioButton>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        c->setCaption(d.text);
        // The designed value picks the starting button of each radio group: CO_01_FilesAndFolders
        // among the three filters and CO_01_LevelsAll among the two level choices.
        c->setValue(d.value);
        made = c;
        break;
    }
    case Kind::CheckBox: {
        auto c = w.AddControl<fw::CheckBox>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        c->setCaption(d.text);
        // Five of the twenty property boxes start checked by design: Path, Size, Type Code, Name
        // and Creator Code. Every other check box in the table starts clear.
        c->setValue(d.value);
        made = c;
        break;
    }
    case Kind::PopupMenu:
        // Popups get nothing from the design beyond the common properties. No item is added or
        // selected here, and both popups have an Open and a Change binding in kBindings.
        made = w.AddControl<fw::PopupMenu>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        break;
    case Kind::TextField: {
        auto c = w.AddControl<fw::TextField>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        // Mask and limit are applied before the text, so CO_DP_LevelEnd has its "###" mask and
        // limit of 3 before its starting "-1" is set. The other three text fields get the empty
        // mask and limit 0.
        c->setMask(d.mask);
        c->setLimitText(d.limitText);
        c->setReadOnly(false);
        c->setTextColor(0x000000);
        c->setAlignment(0);
        c->setText(d.text);
        made = c;
        break;
    }
    case Kind::UpDownArrows:
        // Arrows, the wheel, the separator and the toolbar are only created in their cases. After
        // the switch, the first three get the common tab, help, enabled and visible settings, and
        // the toolbar gets only the last two.
        made = w.AddControl<fw::UpDownArrows>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        break;
    case Kind::ProgressWheel:
        made = w.AddControl<fw::ProgressWheel>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        break;
    case Kind::Toolbar:
        // Toolbar11 is made as the program's Toolbar1. Its items come from Toolbar11_Open, which
        // is bound only after this function returns.
        made = w.AddControl<Toolbar1>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        break;
    case Kind::Separator:
        made = w.AddControl<fw::Separator>(d.name, d.left, d.top, d.width, d.height, container, d.page);
        break;
    }
    // The toolbar skips tab stop, tab index and help tag, so its tabIndex of -1 has no effect
    // either way.
    if (d.kind != Kind::Toolbar) {
        // Every kind except group boxes and static texts gets a tab stop, including popups,
        // arrows, the wheel, the separator and the tab panel.
        made->setTabStop(takesTab);
        // Only a negative index is skipped. 0 counts as an index, so SL_StatusLogField and
        // StatusBarText are both given tab index 0.
        if (d.tabIndex >= 0) made->setTabIndex(d.tabIndex);
        made->setHelpTag(d.helpTag);
    }
    // Enabled and visible come last and apply to every kind. Disabled by design are the two
    // location texts, the custom delimiter field, the inline status-log box, and every level
    // control except the two radio buttons and the max label.
    made->setEnabled(d.enabled);
    made->setVisible(d.visible);
    // The control is returned as the base type so CreateControlRange can hand it straight to
    // Connect, which casts it back wherever an event needs the concrete type.
    return made;
}

// The events the window handles, per control and in the order they are connected.
enum class Event {
    Open,
    Action,
    Change,
    TextChange,
    Up,
    Down,
    KeyDown,
    DropObject,
    // Kept apart from Action because the toolbar's Action hands over the clicked ToolButton, while
    // the Action of buttons and boxes takes no argument.
    ToolAction
};

// One event of one control and its handler. Exactly one pointer is set: the one Connect reads for
// that event. On, OnKey, OnDrop and OnTool build each binding that way.
struct Binding {
    // Compared with each ControlDesign name; the binding is connected once, at the moment the
    // control of that name is made.
    const char* control;
    Event event;
    void (WindowMain::*plain)() = nullptr;                       // Open, Action, Change, TextChange, Up, Down
    // Connect passes the handler's bool back unchanged as the KeyDown event's result.
    bool (WindowMain::*key)(const std::string&) = nullptr;       // KeyDown
    void (WindowMain::*drop)(fw::FolderItemRef) = nullptr;       // DropObject
    void (WindowMain::*tool)(fw::Ref<fw::ToolButton>) = nullptr; // the toolbar's Action
};

// Used for every no-argument event. The event given here also decides which control type Connect
// casts to, so it has to suit the named control: Change, for example, is used only for popups.
Binding On(const char* control, Event event, void (WindowMain::*handler)()) {
    return Binding{control, event, handler, nullptr, nullptr, nullptr};
}
// KeyDown is the one event that takes a key string and returns a result, so it has its own builder
// with the event fixed.
Binding OnKey(const char* control, bool (WindowMain::*handler)(const std::string&)) {
    return Binding{control, Event::KeyDown, nullptr, handler, nullptr, nullptr};
}
// Only the two location groups take a DropObject binding; the dropped folder item is passed to the
// handler.
Binding OnDrop(const char* control, void (WindowMain::*handler)(fw::FolderItemRef)) {
    return Binding{control, Event::DropObject, nullptr, nullptr, handler, nullptr};
}
// The toolbar's Action, which delivers the clicked item; Toolbar11 is its only user.
Binding OnTool(const char* control, void (WindowMain::*handler)(fw::Ref<fw::ToolButton>)) {
    return Binding{control, Event::ToolAction, nullptr, nullptr, nullptr, handler};
}

using W = WindowMain;

// Every binding, in the order the creation steps make them.
const Binding kBindings[] = {
    // first step: 35
    On("FO_StartLocationGroup", Event::Open, &W::FO_StartLocationGroup_Open),
    OnDrop("FO_StartLocationGroup", &W::FO_StartLocationGroup_DropObject),
    On("FO_StartLocationSelect", Event::Action, &W::FO_StartLocationSelect_Action),
    OnDrop("FO_SaveLocationGroup", &W::FO_SaveLocationGroup_DropObject),
    On("FO_SaveLocationGroup", Event::Open, &W::FO_SaveLocationGroup_Open),
    On("FO_SaveLocationSelect", Event::Action, &W::FO_SaveLocationSelect_Action),
    On("CO_01_FilesAndFolders", Event::Action, &W::CO_01_FilesAndFolders_Action),
    OnKey("CO_01_FilesAndFolders", &W::CO_01_FilesAndFolders_KeyDown),
    On("CO_01_FilesOnly", Event::Action, &W::CO_01_FilesOnly_Action),
    OnKey("CO_01_FilesOnly", &W::CO_01_FilesOnly_KeyDown),
    On("CO_01_FoldersOnly", Event::Action, &W::CO_01_FoldersOnly_Action),
    OnKey("CO_01_FoldersOnly", &W::CO_01_FoldersOnly_KeyDown),
    On("CO_01_InvisibleFiles", Event::Action, &W::CO_01_InvisibleFiles_Action),
    OnKey("CO_01_InvisibleFiles", &W::CO_01_InvisibleFiles_KeyDown),
    On("CO_01_PackageScan", Event::Action, &W::CO_01_PackageScan_Action),
    OnKey("CO_01_PackageScan", &W::CO_01_PackageScan_KeyDown),
    On("CO_01_ResolveAliases", Event::Action, &W::CO_01_ResolveAliases_Action),
    OnKey("CO_01_ResolveAliases", &W::CO_01_ResolveAliases_KeyDown),
    On("FO_01_Hierarchical", Event::Action, &W::FO_01_Hierarchical_Action),
    OnKey("FO_01_Hierarchical", &W::FO_01_Hierarchical_KeyDown),
    On("FO_01_DateFormat", Event::Open, &W::FO_01_DateFormat_Open),
    On("FO_01_DateFormat", Event::Change, &W::FO_01_DateFormat_Change),
    On("FO_01_CustomDelimiter_CB", Event::Action, &W::FO_01_CustomDelimiter_CB_Action),
    OnKey("FO_01_CustomDelimiter_CB", &W::FO_01_CustomDelimiter_CB_KeyDown),
    OnKey("FO_01_CustomDelimiter_EF", &W::FO_01_CustomDelimiter_EF_KeyDown),
    On("FO_01_LineNumbers", Event::Action, &W::FO_01_LineNumbers_Action),
    OnKey("FO_01_LineNumbers", &W::FO_01_LineNumbers_KeyDown),
    On("FO_01_SaveMetadata", Event::Open, &W::FO_01_SaveMetadata_Open),
    On("FO_01_SaveMetadata", Event::Change, &W::FO_01_SaveMetadata_Change),
    On("FO_01_Beep", Event::Action, &W::FO_01_Beep_Action),
    OnKey("FO_01_Beep", &W::FO_01_Beep_KeyDown),
    On("FO_01_ViewCatalog", Event::Action, &W::FO_01_ViewCatalog_Action),
    OnKey("FO_01_ViewCatalog", &W::FO_01_ViewCatalog_KeyDown),
    On("FO_01_SaveStatusLogInline", Event::Action, &W::FO_01_SaveStatusLogInline_Action),
    On("FO_01_SaveStatusLog", Event::Action, &W::FO_01_SaveStatusLog_Action),
    // second step
    On("CO_DP_OwnerCheck", Event::Action, &W::CO_DP_OwnerCheck_Action),
    OnKey("CO_DP_OwnerCheck", &W::CO_DP_OwnerCheck_KeyDown),
    On("CO_DP_PathCheck", Event::Action, &W::CO_DP_PathCheck_Action),
    OnKey("CO_DP_PathCheck", &W::CO_DP_PathCheck_KeyDown),
    On("CO_DP_PermissionsCheck", Event::Action, &W::CO_DP_PermissionsCheck_Action),
    OnKey("CO_DP_PermissionsCheck", &W::CO_DP_PermissionsCheck_KeyDown),
    On("CO_DP_ProductVersionCheck", Event::Action, &W::CO_DP_ProductVersionCheck_Action),
    OnKey("CO_DP_ProductVersionCheck", &W::CO_DP_ProductVersionCheck_KeyDown),
    On("CO_DP_SizeCheck", Event::Action, &W::CO_DP_SizeCheck_Action),
    OnKey("CO_DP_SizeCheck", &W::CO_DP_SizeCheck_KeyDown),
    On("CO_DP_StationeryCheck", Event::Action, &W::CO_DP_StationeryCheck_Action),
    OnKey("CO_DP_StationeryCheck", &W::CO_DP_StationeryCheck_KeyDown),
    On("CO_DP_TypeCheck", Event::Action, &W::CO_DP_TypeCheck_Action),
    OnKey("CO_DP_TypeCheck", &W::CO_DP_TypeCheck_KeyDown),
    On("CO_DP_TypeCodeCheck", Event::Action, &W::CO_DP_TypeCodeCheck_Action),
    OnKey("CO_DP_TypeCodeCheck", &W::CO_DP_TypeCodeCheck_KeyDown),
    On("CO_DP_VisibleCheck", Event::Action, &W::CO_DP_VisibleCheck_Action),
    OnKey("CO_DP_VisibleCheck", &W::CO_DP_VisibleCheck_KeyDown),
    On("CO_PropertiesAllButton", Event::Action, &W::CO_PropertiesAllButton_Action),
    On("CO_PropertiesDefaultButton", Event::Action, &W::CO_PropertiesDefaultButton_Action),
    On("CO_PropertiesNoneButton", Event::Action, &W::CO_PropertiesNoneButton_Action),
    On("CO_DP_CreationDateCheck", Event::Action, &W::CO_DP_CreationDateCheck_Action),
    OnKey("CO_DP_CreationDateCheck", &W::CO_DP_CreationDateCheck_KeyDown),
    On("CO_DP_ModificationDateCheck", Event::Action, &W::CO_DP_ModificationDateCheck_Action),
    OnKey("CO_DP_ModificationDateCheck", &W::CO_DP_ModificationDateCheck_KeyDown),
    On("CO_DP_LockedCheck", Event::Action, &W::CO_DP_LockedCheck_Action),
    OnKey("CO_DP_LockedCheck", &W::CO_DP_LockedCheck_KeyDown),
    On("CO_DP_DisplayedNameCheck", Event::Action, &W::CO_DP_DisplayedNameCheck_Action),
    OnKey("CO_DP_DisplayedNameCheck", &W::CO_DP_DisplayedNameCheck_KeyDown),
    On("CO_DP_GroupCheck", Event::Action, &W::CO_DP_GroupCheck_Action),
    OnKey("CO_DP_GroupCheck", &W::CO_DP_GroupCheck_KeyDown),
    On("CO_DP_CommentCheck", Event::Action, &W::CO_DP_CommentCheck_Action),
    OnKey("CO_DP_CommentCheck", &W::CO_DP_CommentCheck_KeyDown),
    On("CO_DP_LabelCheck", Event::Action, &W::CO_DP_LabelCheck_Action),
    OnKey("CO_DP_LabelCheck", &W::CO_DP_LabelCheck_KeyDown),
    On("CO_DP_FileVersionCheck", Event::Action, &W::CO_DP_FileVersionCheck_Action),
    OnKey("CO_DP_FileVersionCheck", &W::CO_DP_FileVersionCheck_KeyDown),
    On("CO_DP_NameCheck", Event::Action, &W::CO_DP_NameCheck_Action),
    OnKey("CO_DP_NameCheck", &W::CO_DP_NameCheck_KeyDown),
    On("CO_DP_CreatorCodeCheck", Event::Action, &W::CO_DP_CreatorCodeCheck_Action),
    OnKey("CO_DP_CreatorCodeCheck", &W::CO_DP_CreatorCodeCheck_KeyDown),
    On("CO_DP_KindCheck", Event::Action, &W::CO_DP_KindCheck_Action),
    OnKey("CO_DP_KindCheck", &W::CO_DP_KindCheck_KeyDown),
    On("CO_01_LevelsAll", Event::Action, &W::CO_01_LevelsAll_Action),
    OnKey("CO_01_LevelsAll", &W::CO_01_LevelsAll_KeyDown),
    On("CO_01_LevelsBetween", Event::Action, &W::CO_01_LevelsBetween_Action),
    OnKey("CO_01_LevelsBetween", &W::CO_01_LevelsBetween_KeyDown),
    On("CO_AR_LevelStart", Event::Up, &W::CO_AR_LevelStart_Up),
    On("CO_AR_LevelStart", Event::Down, &W::CO_AR_LevelStart_Down),
    // third step
    On("CO_AR_LevelEnd", Event::Up, &W::CO_AR_LevelEnd_Up),
    On("CO_AR_LevelEnd", Event::Down, &W::CO_AR_LevelEnd_Down),
    On("CO_DP_LevelStart", Event::TextChange, &W::CO_DP_LevelStart_TextChange),
    OnKey("CO_DP_LevelStart", &W::CO_DP_LevelStart_KeyDown),
    OnKey("CO_DP_LevelEnd", &W::CO_DP_LevelEnd_KeyDown),
    On("CO_DP_LevelEnd", Event::TextChange, &W::CO_DP_LevelEnd_TextChange),
    On("FO_SaveCatalogInStartFolder", Event::Action, &W::FO_SaveCatalogInStartFolder_Action),
    OnKey("FO_SaveCatalogInStartFolder", &W::FO_SaveCatalogInStartFolder_KeyDown),
    OnTool("Toolbar11", &W::Toolbar11_Action),
    On("Toolbar11", Event::Open, &W::Toolbar11_Open),
    OnKey("Toolbar11", &W::Toolbar11_KeyDown),
};

// Connects one event of a control to a window method. The handlers receive the window through the
// captured pointer: the window owns the control, so the control never outlives it.
void Connect(WindowMain* w, const fw::Ref<fw::Control>& c, const Binding& b) {
    // Each case copies the member pointer into h and captures it, with the window, by value. The
    // stored function therefore calls the virtual handler through w, so an override in a subclass
    // is reached.
    switch (b.event) {
    case Event::Open: {
        auto h = b.plain;
        // Open, KeyDown and DropObject are members of the base fw::Control, so they are set
        // without a cast on any kind, group boxes and the toolbar included.
        c->Open = [w, h] { (w->*h)(); };
        return;
    }
    case Event::KeyDown: {
        auto h = b.key;
        c->KeyDown = [w, h](const std::string& key) { return (w->*h)(key); };
        return;
    }
    case Event::DropObject: {
        auto h = b.drop;
        c->DropObject = [w, h](fw::FolderItemRef item) { (w->*h)(std::move(item)); };
        return;
    }
    case Event::Action: {
        auto h = b.plain;
        // One function is built and assigned to whichever of three control types the control is,
        // tried in order. Only check boxes, radio buttons and the five push buttons have Action
        // bindings, so the last branch meets only push buttons.
        std::function<void()> f = [w, h] { (w->*h)(); };
        if (auto box = c.As<fw::CheckBox>()) box->Action = f;
        else if (auto radio = c.As<fw::RadioButton>()) radio->Action = f;
        else c.As<fw::PushButton>()->Action = f;
        return;
    }
    case Event::Change: {
        auto h = b.plain;
        // Change is bound only on the two popups, TextChange only on the two level fields, and Up
        // and Down only on the two arrow controls; each is cast to that type.
        c.As<fw::PopupMenu>()->Change = [w, h] { (w->*h)(); };
        return;
    }
    case Event::TextChange: {
        auto h = b.plain;
        c.As<fw::TextField>()->TextChange = [w, h] { (w->*h)(); };
        return;
    }
    case Event::Up: {
        auto h = b.plain;
        c.As<fw::UpDownArrows>()->Up = [w, h] { (w->*h)(); };
        return;
    }
    case Event::Down: {
        auto h = b.plain;
        c.As<fw::UpDownArrows>()->Down = [w, h] { (w->*h)(); };
        return;
    }
    case Event::ToolAction: {
        auto h = b.tool;
        // The cast is to the framework's fw::Toolbar, whose Action takes the clicked ToolButton,
        // although the control was made as Toolbar1.
        c.As<fw::Toolbar>()->Action = [w, h](fw::Ref<fw::ToolButton> item) { (w->*h)(std::move(item)); };
        return;
    }
    }
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------------------

fw::WindowDesign WindowMain::Design() const {
    // Minimum and maximum both equal the 640 by 500 size and Resizeable is false, so the fixed
    // coordinates in kControls never have to follow a resize.
    fw::WindowDesign d;
    d.Placement = 0;
    d.Width = 640;
    d.Height = 500;
    d.MinWidth = 640;
    d.MinHeight = 500;
    d.MaxWidth = 640;
    d.MaxHeight = 500;
    d.Frame = 0;
    d.Title = "Quarlin";
    d.Visible = true;
    d.MenuBarVisible = true;
    d.CloseButton = true;
    d.Resizeable = false;
    d.MaximizeButton = false;
    d.MinimizeButton = true;
    return d;
}

void WindowMain::Layout() {
    // The shared menu bar is set before the design is applied and before any control exists. Until
    // it is set, MenuItemNamed finds no bar and every menu-item accessor returns nil.
    setMenuBar(MenuBar1::Instance());
    ApplyDesign(Design());
}

void WindowMain::CreateControls() {
    // The steps must run in this order because later controls sit in containers made earlier.
    // CO_PropertiesGroup, the last control of step one, holds the property boxes of step two, and
    // CO_LevelsGroup from step two holds half of step three.
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

// Makes the controls from..to-1 of the creation order, each with its bindings right after its design.
void WindowMain::CreateControlRange(int from, int to) {
    // Every control is matched against all 95 bindings, 70 × 95 string comparisons in all. A
    // control's bindings are connected in table order, and a later binding of the same event would
    // replace an earlier one, because Connect assigns.
    for (int i = from; i < to; ++i) {
        const ControlDesign& d = kControls[i];
        fw::Ref<fw::Control> c = MakeDesigned(*this, d);
        // A control with no entry in kBindings, such as a static text or any group box except the
        // two location groups, is made with no handlers at all.
        for (const Binding& b : kBindings)
            if (std::string(b.control) == d.name) Connect(this, c, b);
    }
}

// The three ranges cover 30, 30 and 10 controls, matching the step markers in kControls. Moving a
// control across a marker means changing these bounds; the count assertion catches only a change
// in the total.
void WindowMain::_CreateControls0() { CreateControlRange(0, 30); }
void WindowMain::_CreateControls1() { CreateControlRange(30, 60); }
void WindowMain::_CreateControls2() { CreateControlRange(60, 70); }

// ---- Menu-item accessors --------------------------------------------------------------------------------

fw::Ref<fw::MenuItem> WindowMain::MenuItemNamed(const std::string& name) const {
    // There is no bar before Layout has set one. Otherwise the bar's FindItem looks the name up,
    // and a name it lacks gives nil as well.
    auto bar = MenuBar();
    if (!bar) return nullptr;
    return bar->FindItem(name);
}

// Each accessor passes its own name as the item name. An item renamed in the bar without renaming
// its accessor still compiles but returns nil, so callers have to check the result.
fw::Ref<fw::MenuItem> WindowMain::MacMenuBarMenu() const { return MenuItemNamed("MacMenuBarMenu"); }
fw::Ref<fw::MenuItem> WindowMain::MacMenuBarQuit() const { return MenuItemNamed("MacMenuBarQuit"); }
fw::Ref<fw::MenuItem> WindowMain::HelpPreferences() const { return MenuItemNamed("HelpPreferences"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator4() const { return MenuItemNamed("UntitledSeparator4"); }
fw::Ref<fw::MenuItem> WindowMain::HelpAboutThisApp() const { return MenuItemNamed("HelpAboutThisApp"); }
fw::Ref<fw::MenuItem> WindowMain::HelpMenu() const { return MenuItemNamed("HelpMenu"); }
fw::Ref<fw::MenuItem> WindowMain::HelpHelp() const { return MenuItemNamed("HelpHelp"); }
fw::Ref<fw::MenuItem> WindowMain::WindowMenu() const { return MenuItemNamed("WindowMenu"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator3() const { return MenuItemNamed("UntitledSeparator3"); }
fw::Ref<fw::MenuItem> WindowMain::WindowBringAllToFront() const { return MenuItemNamed("WindowBringAllToFront"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator2() const { return MenuItemNamed("UntitledSeparator2"); }
fw::Ref<fw::MenuItem> WindowMain::WindowMinimize() const { return MenuItemNamed("WindowMinimize"); }
fw::Ref<fw::MenuItem> WindowMain::CatalogMenu() const { return MenuItemNamed("CatalogMenu"); }
fw::Ref<fw::MenuItem> WindowMain::CatalogResetSettings() const { return MenuItemNamed("CatalogResetSettings"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledItem() const { return MenuItemNamed("UntitledItem"); }
fw::Ref<fw::MenuItem> WindowMain::CatalogCancel() const { return MenuItemNamed("CatalogCancel"); }
fw::Ref<fw::MenuItem> WindowMain::CatalogCatalogFolder() const { return MenuItemNamed("CatalogCatalogFolder"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator0() const { return MenuItemNamed("UntitledSeparator0"); }
fw::Ref<fw::MenuItem> WindowMain::CatalogSelectSaveFolder() const { return MenuItemNamed("CatalogSelectSaveFolder"); }
fw::Ref<fw::MenuItem> WindowMain::CatalogSelectStartFolder() const {
    return MenuItemNamed("CatalogSelectStartFolder");
}
fw::Ref<fw::MenuItem> WindowMain::EditMenu() const { return MenuItemNamed("EditMenu"); }
fw::Ref<fw::MenuItem> WindowMain::EditSelectAll() const { return MenuItemNamed("EditSelectAll"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledMenu0() const { return MenuItemNamed("UntitledMenu0"); }
fw::Ref<fw::MenuItem> WindowMain::EditClear() const { return MenuItemNamed("EditClear"); }
fw::Ref<fw::MenuItem> WindowMain::EditPaste() const { return MenuItemNamed("EditPaste"); }
fw::Ref<fw::MenuItem> WindowMain::EditCopy() const { return MenuItemNamed("EditCopy"); }
fw::Ref<fw::MenuItem> WindowMain::EditCut() const { return MenuItemNamed("EditCut"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledMenu1() const { return MenuItemNamed("UntitledMenu1"); }
fw::Ref<fw::MenuItem> WindowMain::EditUndo() const { return MenuItemNamed("EditUndo"); }
fw::Ref<fw::MenuItem> WindowMain::FileMenu() const { return MenuItemNamed("FileMenu"); }
fw::Ref<fw::MenuItem> WindowMain::FileSaveStatusLog() const { return MenuItemNamed("FileSaveStatusLog"); }
fw::Ref<fw::MenuItem> WindowMain::FileSaveCatalog() const { return MenuItemNamed("FileSaveCatalog"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator1() const { return MenuItemNamed("UntitledSeparator1"); }
fw::Ref<fw::MenuItem> WindowMain::FileRevertToSavedCatalogerSettings() const {
    return MenuItemNamed("FileRevertToSavedCatalogerSettings");
}
fw::Ref<fw::MenuItem> WindowMain::FileSaveCatalogerSettingsAs() const {
    return MenuItemNamed("FileSaveCatalogerSettingsAs");
}
fw::Ref<fw::MenuItem> WindowMain::FileSaveCatalogerSettings() const {
    return MenuItemNamed("FileSaveCatalogerSettings");
}
fw::Ref<fw::MenuItem> WindowMain::WindowClose() const { return MenuItemNamed("WindowClose"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator() const { return MenuItemNamed("UntitledSeparator"); }
fw::Ref<fw::MenuItem> WindowMain::FileOpenRecent() const { return MenuItemNamed("FileOpenRecent"); }
fw::Ref<fw::MenuItem> WindowMain::OpenRecentClearMenu() const { return MenuItemNamed("OpenRecentClearMenu"); }
fw::Ref<fw::MenuItem> WindowMain::UntitledSeparator5() const { return MenuItemNamed("UntitledSeparator5"); }
fw::Ref<fw::MenuItem> WindowMain::FileOpenCataloger() const { return MenuItemNamed("FileOpenCataloger"); }
fw::Ref<fw::MenuItem> WindowMain::FileNewCataloger() const { return MenuItemNamed("FileNewCataloger"); }

// ---- Control accessors ----------------------------------------------------------------------------------

#define WINDOWMAIN_CONTROL(Type, Name) \
    fw::Ref<Type> WindowMain::Name() const { return Control<Type>(#Name); }

// Each accessor looks its control up by name on every call, using its own name turned into a
// string by the macro. An accessor and its kControls entry must therefore keep the same spelling.
WINDOWMAIN_CONTROL(fw::TabPanel, TabPanel1)
WINDOWMAIN_CONTROL(fw::GroupBox, FO_StartLocationGroup)
WINDOWMAIN_CONTROL(fw::PushButton, FO_StartLocationSelect)
WINDOWMAIN_CONTROL(fw::StaticText, FO_StartLocationText)
WINDOWMAIN_CONTROL(fw::GroupBox, FO_SaveLocationGroup)
WINDOWMAIN_CONTROL(fw::PushButton, FO_SaveLocationSelect)
WINDOWMAIN_CONTROL(fw::StaticText, FO_SaveLocationText)
WINDOWMAIN_CONTROL(fw::TextArea, SL_StatusLogField)
WINDOWMAIN_CONTROL(fw::GroupBox, CO_FiltersGroup)
WINDOWMAIN_CONTROL(fw::RadioButton, CO_01_FilesAndFolders)
WINDOWMAIN_CONTROL(fw::RadioButton, CO_01_FilesOnly)
WINDOWMAIN_CONTROL(fw::RadioButton, CO_01_FoldersOnly)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_01_InvisibleFiles)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_01_PackageScan)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_01_ResolveAliases)
WINDOWMAIN_CONTROL(fw::GroupBox, FO_FormatGroup)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_Hierarchical)
WINDOWMAIN_CONTROL(fw::StaticText, FO_01_DateFormat_ST)
WINDOWMAIN_CONTROL(fw::PopupMenu, FO_01_DateFormat)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_CustomDelimiter_CB)
WINDOWMAIN_CONTROL(fw::TextField, FO_01_CustomDelimiter_EF)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_LineNumbers)
WINDOWMAIN_CONTROL(fw::StaticText, FO_01_SaveMetadata_ST)
WINDOWMAIN_CONTROL(fw::PopupMenu, FO_01_SaveMetadata)
WINDOWMAIN_CONTROL(fw::GroupBox, FO_FinishingGroup)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_Beep)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_ViewCatalog)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_SaveStatusLogInline)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_01_SaveStatusLog)
WINDOWMAIN_CONTROL(fw::GroupBox, CO_PropertiesGroup)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_OwnerCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_PathCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_PermissionsCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_ProductVersionCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_SizeCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_StationeryCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_TypeCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_TypeCodeCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_VisibleCheck)
WINDOWMAIN_CONTROL(fw::PushButton, CO_PropertiesAllButton)
WINDOWMAIN_CONTROL(fw::PushButton, CO_PropertiesDefaultButton)
WINDOWMAIN_CONTROL(fw::PushButton, CO_PropertiesNoneButton)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_CreationDateCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_ModificationDateCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_LockedCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_DisplayedNameCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_GroupCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_CommentCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_LabelCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_FileVersionCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_NameCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_CreatorCodeCheck)
WINDOWMAIN_CONTROL(fw::CheckBox, CO_DP_KindCheck)
WINDOWMAIN_CONTROL(fw::StaticText, CO_DP_NilValueLabel)
WINDOWMAIN_CONTROL(fw::TextField, CO_DP_NilValue)
WINDOWMAIN_CONTROL(fw::GroupBox, CO_LevelsGroup)
WINDOWMAIN_CONTROL(fw::RadioButton, CO_01_LevelsAll)
WINDOWMAIN_CONTROL(fw::RadioButton, CO_01_LevelsBetween)
WINDOWMAIN_CONTROL(fw::StaticText, CO_ST_LevelStart)
WINDOWMAIN_CONTROL(fw::UpDownArrows, CO_AR_LevelStart)
WINDOWMAIN_CONTROL(fw::StaticText, CO_ST_LevelEnd)
WINDOWMAIN_CONTROL(fw::UpDownArrows, CO_AR_LevelEnd)
WINDOWMAIN_CONTROL(fw::TextField, CO_DP_LevelStart)
WINDOWMAIN_CONTROL(fw::TextField, CO_DP_LevelEnd)
WINDOWMAIN_CONTROL(fw::StaticText, CO_DP_StopMax_ST)
WINDOWMAIN_CONTROL(fw::CheckBox, FO_SaveCatalogInStartFolder)
WINDOWMAIN_CONTROL(fw::StaticText, StatusBarText)
WINDOWMAIN_CONTROL(fw::ProgressWheel, ProgressWheel1)
WINDOWMAIN_CONTROL(Toolbar1, Toolbar11)
WINDOWMAIN_CONTROL(fw::Separator, Separator1)

#undef WINDOWMAIN_CONTROL
