// A new cataloger window: its numbered title, designed size, the seventy controls in creation order with
// their designed state, the events bound to each control, and that building it runs no option handler.

#include <QApplication>
#include <QMainWindow>
#include <QStyle>
#include <QtTest>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/CheckBox.h"
#include "platform/gui/Control.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TabPanel.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Toolbar.h"
#include "platform/gui/UpDownArrows.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/WindowTestSupport.h"
#include "window/MenuBar1.h"
#include "window/Toolbar1.h"

namespace {

// The caption or text a control shows, whatever its kind.
QString TextOf(const fw::Ref<fw::Control>& c) {
    // The kinds are tried in a fixed order and the first match supplies the text. Any other kind
    // (tab panel, pop-up, arrows, toolbar, progress wheel, separator) falls through to an empty
    // string, so its data row must give "" as text.
    if (auto x = c.As<fw::CheckBox>()) return QString::fromStdString(x->Caption());
    if (auto x = c.As<fw::RadioButton>()) return QString::fromStdString(x->Caption());
    if (auto x = c.As<fw::PushButton>()) return QString::fromStdString(x->Caption());
    if (auto x = c.As<fw::GroupBox>()) return QString::fromStdString(x->Caption());
    if (auto x = c.As<fw::StaticText>()) return QString::fromStdString(x->Text());
    if (auto x = c.As<fw::TextField>()) return QString::fromStdString(x->Text());
    if (auto x = c.As<fw::TextArea>()) return QString::fromStdString(x->Text());
    return QString();
}

// "on"/"off" for check boxes and radio buttons, "" for other kinds.
QString ValueOf(const fw::Ref<fw::Control>& c) {
    // The on/off pair turns the boolean into a table string. Every other kind gives "", which is
    // why push buttons, fields and group boxes have an empty value column.
    if (auto x = c.As<fw::CheckBox>()) return x->Value() ? "on" : "off";
    if (auto x = c.As<fw::RadioButton>()) return x->Value() ? "on" : "off";
    return QString();
}

// The events bound on a control, in a fixed order, joined by ",".
QString BoundEvents(const fw::Ref<fw::Control>& c) {
    // The order of these checks fixes the order of names in the result. Open always comes first,
    // then the kind's own events, then KeyDown and DropObject. A row's events column must follow
    // this order, e.g. "Open,Action,KeyDown" for Toolbar11 or "TextChange,KeyDown" for the level
    // fields. A control with nothing bound yields "".
    QStringList events;
    // Open, KeyDown and DropObject are read from the base control, so they are checked for every
    // kind.
    if (c->Open) events << "Open";
    if (auto x = c.As<fw::CheckBox>(); x && x->Action) events << "Action";
    if (auto x = c.As<fw::RadioButton>(); x && x->Action) events << "Action";
    if (auto x = c.As<fw::PushButton>(); x && x->Action) events << "Action";
    if (auto x = c.As<fw::Toolbar>(); x && x->Action) events << "Action";
    if (auto x = c.As<fw::PopupMenu>(); x && x->Change) events << "Change";
    if (auto x = c.As<fw::TextField>(); x && x->TextChange) events << "TextChange";
    if (auto x = c.As<fw::TextArea>(); x && x->TextChange) events << "TextChange";
    if (auto x = c.As<fw::TabPanel>(); x && x->Change) events << "Change";
    // Up and Down are separate checks, so arrows with both bound give "Up,Down".
    if (auto x = c.As<fw::UpDownArrows>(); x && x->Up) events << "Up";
    if (auto x = c.As<fw::UpDownArrows>(); x && x->Down) events << "Down";
    if (c->KeyDown) events << "KeyDown";
    if (c->DropObject) events << "DropObject";
    return events.join(",");
}

// A window that looks at itself right after its controls were made, before any Open event.
class ProbeWindow : public WindowMain {
public:
    // The defaults are values that a created window should never report, so a CreateControls
    // override that failed to run makes creationRunsNoHandler fail. Modified starts true, and the
    // counts start at -1 where the test expects 0.
    bool modifiedAfterCreation = true;
    std::string levelStartAfterCreation, levelEndAfterCreation, titleBeforeOpen;
    int dateRowsAfterCreation = -1;
    int toolItemsAfterCreation = -1;

    // The base call builds all controls first; the snapshot taken after it is the state before any
    // Open event could fill pop-ups or set fields.
    void CreateControls() override {
        WindowMain::CreateControls();
        // False here means that building the controls changed no option, so no option handler ran.
        modifiedAfterCreation = Modified();
        levelStartAfterCreation = CO_DP_LevelStart()->Text();
        levelEndAfterCreation = CO_DP_LevelEnd()->Text();
        // Zero rows means the date pop-up has not been filled yet. The test later sees 3 rows
        // after Open.
        dateRowsAfterCreation = FO_01_DateFormat()->ListCount();
        toolItemsAfterCreation = Toolbar11()->Count();
    }
    void Event_Open() override {
        // The title is read before the base Open runs, so it shows the window's designed title
        // rather than the numbered one Open gives it.
        titleBeforeOpen = Title();
        WindowMain::Event_Open();
    }
};

} // namespace

// A QtTest suite run by the macro at the end of the file. Slots run in declaration order, apart
// from initTestCase and cleanupTestCase, so titlesCountEveryWindow must stay the first slot that
// opens a window. designWindow_ holds the one window that every row of the controls test inspects.
class TestWindowDesign : public QObject {
    Q_OBJECT

    fw::Ref<WindowMain> designWindow_;

private slots:
    // Runs once before every other slot, so the setup is in place before any window is made.
    void initTestCase() {
        FinderItems::_Initialize();
        fw::DialogTestHook::Install();
    }

    // Runs first: the process-wide counter starts with this test's windows.
    void titlesCountEveryWindow() {
        // Make<ProbeWindow> is used instead of NewWindow so the Event_Open override records the
        // title before the base Open renames the window.
        auto first = fw::Window::Make<ProbeWindow>();
        QCOMPARE(first->titleBeforeOpen, std::string("Quarlin"));
        // The first window gets no number, and the second and third get " 2" and " 3". These
        // numbers depend on no earlier test having opened a window.
        QCOMPARE(first->Title(), std::string("Untitled"));
        // The first window is closed before the second opens, and the second is still numbered 2,
        // so closing a window does not give its number back.
        first->Close();
        auto second = NewWindow();
        QCOMPARE(second->Title(), std::string("Untitled 2"));
        auto third = NewWindow();
        QCOMPARE(third->Title(), std::string("Untitled 3"));
        // A fresh window reports no change and nothing to save; twoWindowsRouteEventsToThemselves
        // relies on this baseline.
        QVERIFY(!second->Modified());
        QVERIFY(!second->WindowNeedsSaving());
    }

    // The window's size is checked against its design, 640 by 500. The frame flags must show no
    // maximize button, while keeping minimize and close.
    void windowIsDesignedFixedSize() {
        auto w = NewWindow();
        QCOMPARE(w->Width(), 640);
        QCOMPARE(w->Height(), 500);
        const Qt::WindowFlags flags = w->widget()->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(w->Visible());
    }

    // Two windows are compared, so the check shows that both share one menu bar object, the
    // MenuBar1 instance, rather than each making its own.
    void everyWindowShowsTheOneMenuBar() {
        auto a = NewWindow();
        auto b = NewWindow();
        QVERIFY(a->MenuBar().get() != nullptr);
        QCOMPARE(a->MenuBar().get(), static_cast<fw::MenuBar*>(MenuBar1::Instance().get()));
        QCOMPARE(b->MenuBar().get(), a->MenuBar().get());
    }

    // Two calls per manager return the same object, so each manager is made once per window and
    // then reused. The settings manager reports the window as its parent.
    void managersAreMadeOnceWithTheWindowAsParent() {
        auto w = NewWindow();
        auto s1 = w->CatalogerSettingsMgr();
        auto s2 = w->CatalogerSettingsMgr();
        QCOMPARE(s1.get(), s2.get());
        QCOMPARE(s1->ParentWindow().get(), w.get());
        QCOMPARE(w->CatalogerSettingsFileMgr().get(), w->CatalogerSettingsFileMgr().get());
        // A new settings manager starts with a tab as its format delimiter.
        QCOMPARE(s1->FO_01_Delimiter, std::string("\t"));
    }

    // Creation and Open are compared on one window. The fields hold "-1" and the pop-up and
    // toolbar are empty right after creation, while after Open the pop-up has 3 rows, the toolbar
    // has 10 items and the fields read "0" and "255".
    void creationRunsNoHandler() {
        auto w = fw::Window::Make<ProbeWindow>();
        QVERIFY(!w->modifiedAfterCreation);
        QCOMPARE(w->levelStartAfterCreation, std::string("-1"));
        QCOMPARE(w->levelEndAfterCreation, std::string("-1"));
        QCOMPARE(w->dateRowsAfterCreation, 0);
        QCOMPARE(w->toolItemsAfterCreation, 0);
        // After the Open events: the pop-ups were filled, the toolbar made and the fields set.
        QCOMPARE(w->FO_01_DateFormat()->ListCount(), 3);
        QCOMPARE(w->Toolbar11()->Count(), 10);
        QCOMPARE(w->CO_DP_LevelStart()->Text(), std::string("0"));
        QCOMPARE(w->CO_DP_LevelEnd()->Text(), std::string("255"));
    }

    // Each table row becomes one data row of the controls test. The row name is the data tag that
    // controls() uses to look the control up, so row names must be unique and must match control
    // names.
    void controls_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("page");
        // The bounds list stays in the order left, top, width and height, the same order
        // controls() builds from the control.
        QTest::addColumn<QList<int>>("bounds"); // left, top, width, height
        QTest::addColumn<int>("tabIndex");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("events");

        // State of a new window after it opened (level fields and location texts set by its Open step).
        // clang-format off
        struct Row {
            // page is 0 for controls outside the tab panel. Otherwise it is one above the index
            // that Caption() and setValue take: Cataloger Options is Caption(1), and its controls
            // have page 2.
            const char* name; const char* kind; const char* container; int page;
            // tab is the designed tab index, -1 for Toolbar11. It is compared as stored, while
            // focusOrderOfTheCatalogerOptionsPage checks the order it actually produces.
            int l, t, w, h, tab; const char* text; const char* value; bool enabled; bool visible;
            const char* events;
        };
        // clang-format on
        const Row rows[] = {
            {"TabPanel1", "TabPanel", "", 0, -4, 32, 648, 475, 2, "", "", true, true, ""},
            {"FO_StartLocationGroup", "GroupBox", "TabPanel1", 1, 18, 74, 600, 100, 3, "Cataloger Start Location", "", true, true, "Open,DropObject"},
            {"FO_StartLocationSelect", "PushButton", "FO_StartLocationGroup", 1, 26, 99, 80, 20, 4, "Select...", "", true, true, "Action"},
            {"FO_StartLocationText", "StaticText", "FO_StartLocationGroup", 1, 119, 99, 471, 65, 5, "No location selected.", "", false, true, ""},
            {"FO_SaveLocationGroup", "GroupBox", "TabPanel1", 1, 18, 186, 600, 100, 6, "Catalog Save Location", "", true, true, "Open,DropObject"},
            {"FO_SaveLocationSelect", "PushButton", "FO_SaveLocationGroup", 1, 26, 210, 80, 20, 6, "Select...", "", true, true, "Action"},
            {"FO_SaveLocationText", "StaticText", "FO_SaveLocationGroup", 1, 118, 210, 471, 65, 8, "No location selected.", "", false, true, ""},
            {"SL_StatusLogField", "TextArea", "TabPanel1", 4, -1, 72, 642, 429, 0, "", "", true, true, ""},
            {"CO_FiltersGroup", "GroupBox", "TabPanel1", 2, 17, 289, 600, 121, 29, "Filters", "", true, true, ""},
            {"CO_01_FilesAndFolders", "RadioButton", "CO_FiltersGroup", 2, 24, 315, 140, 20, 30, "Files and Folders", "on", true, true, "Action,KeyDown"},
            {"CO_01_FilesOnly", "RadioButton", "CO_FiltersGroup", 2, 24, 347, 140, 20, 31, "Files Only", "off", true, true, "Action,KeyDown"},
            {"CO_01_FoldersOnly", "RadioButton", "CO_FiltersGroup", 2, 24, 379, 140, 20, 32, "Folders Only", "off", true, true, "Action,KeyDown"},
            {"CO_01_InvisibleFiles", "CheckBox", "CO_FiltersGroup", 2, 320, 315, 289, 20, 33, "Catalog Invisible Files", "off", true, true, "Action,KeyDown"},
            {"CO_01_PackageScan", "CheckBox", "CO_FiltersGroup", 2, 320, 379, 289, 20, 35, "Catalog Inside Packages (Applications)", "off", true, true, "Action,KeyDown"},
            {"CO_01_ResolveAliases", "CheckBox", "CO_FiltersGroup", 2, 320, 347, 289, 20, 34, "Catalog Files and Folders linked by Aliases", "off", true, true, "Action,KeyDown"},
            {"FO_FormatGroup", "GroupBox", "TabPanel1", 3, 18, 72, 600, 150, 3, "Format Options", "", true, true, ""},
            {"FO_01_Hierarchical", "CheckBox", "FO_FormatGroup", 3, 27, 134, 155, 20, 5, "Hierarchical Listing", "off", true, true, "Action,KeyDown"},
            {"FO_01_DateFormat_ST", "StaticText", "FO_FormatGroup", 3, 359, 102, 100, 20, 8, "Date Format:", "", true, true, ""},
            {"FO_01_DateFormat", "PopupMenu", "FO_FormatGroup", 3, 471, 101, 122, 20, 9, "", "", true, true, "Open,Change"},
            {"FO_01_CustomDelimiter_CB", "CheckBox", "FO_FormatGroup", 3, 27, 165, 155, 20, 6, "Custom Delimiter", "off", true, true, "Action,KeyDown"},
            {"FO_01_CustomDelimiter_EF", "TextField", "FO_FormatGroup", 3, 194, 164, 72, 22, 7, "", "", false, true, "KeyDown"},
            {"FO_01_LineNumbers", "CheckBox", "FO_FormatGroup", 3, 27, 102, 140, 20, 4, "Line numbers", "off", true, true, "Action,KeyDown"},
            {"FO_01_SaveMetadata_ST", "StaticText", "FO_FormatGroup", 3, 320, 135, 141, 20, 10, "Status Log Location:", "", true, true, ""},
            {"FO_01_SaveMetadata", "PopupMenu", "FO_FormatGroup", 3, 471, 134, 122, 20, 11, "", "", true, true, "Open,Change"},
            {"FO_FinishingGroup", "GroupBox", "TabPanel1", 3, 18, 234, 600, 166, 12, "Finishing Options", "", true, true, ""},
            {"FO_01_Beep", "CheckBox", "FO_FinishingGroup", 3, 393, 285, 200, 20, 15, "Beep when done", "off", true, true, "Action,KeyDown"},
            {"FO_01_ViewCatalog", "CheckBox", "FO_FinishingGroup", 3, 393, 260, 200, 20, 14, "View Catalog when done", "off", true, true, "Action,KeyDown"},
            {"FO_01_SaveStatusLogInline", "CheckBox", "FO_FinishingGroup", 3, 47, 285, 219, 20, 13, "in the catalog (at the end)", "off", false, true, "Action"},
            {"FO_01_SaveStatusLog", "CheckBox", "FO_FinishingGroup", 3, 27, 260, 239, 20, 12, "Save Status Log automatically", "off", true, true, "Action"},
            {"CO_PropertiesGroup", "GroupBox", "TabPanel1", 2, 18, 72, 600, 208, 3, "Properties to Catalog", "", true, true, ""},
            {"CO_DP_OwnerCheck", "CheckBox", "CO_PropertiesGroup", 2, 173, 188, 140, 20, 21, "Owner", "off", true, true, "Action,KeyDown"},
            {"CO_DP_PathCheck", "CheckBox", "CO_PropertiesGroup", 2, 26, 116, 140, 20, 8, "Path", "on", true, true, "Action,KeyDown"},
            {"CO_DP_PermissionsCheck", "CheckBox", "CO_PropertiesGroup", 2, 321, 116, 140, 20, 10, "Permissions", "off", true, true, "Action,KeyDown"},
            {"CO_DP_ProductVersionCheck", "CheckBox", "CO_PropertiesGroup", 2, 471, 164, 140, 20, 19, "Product Version", "off", true, false, "Action,KeyDown"},
            {"CO_DP_SizeCheck", "CheckBox", "CO_PropertiesGroup", 2, 26, 140, 140, 20, 12, "Size", "on", true, true, "Action,KeyDown"},
            {"CO_DP_StationeryCheck", "CheckBox", "CO_PropertiesGroup", 2, 471, 140, 140, 20, 15, "Stationery", "off", true, false, "Action,KeyDown"},
            {"CO_DP_TypeCheck", "CheckBox", "CO_PropertiesGroup", 2, 173, 92, 140, 20, 5, "Type", "off", true, true, "Action,KeyDown"},
            {"CO_DP_TypeCodeCheck", "CheckBox", "CO_PropertiesGroup", 2, 321, 164, 140, 20, 18, "Type Code", "on", true, true, "Action,KeyDown"},
            {"CO_DP_VisibleCheck", "CheckBox", "CO_PropertiesGroup", 2, 173, 140, 140, 20, 13, "Visible", "off", true, true, "Action,KeyDown"},
            {"CO_PropertiesAllButton", "PushButton", "CO_PropertiesGroup", 2, 118, 251, 80, 20, 27, "All", "", true, true, "Action"},
            {"CO_PropertiesDefaultButton", "PushButton", "CO_PropertiesGroup", 2, 26, 251, 80, 20, 26, "Default", "", true, true, "Action"},
            {"CO_PropertiesNoneButton", "PushButton", "CO_PropertiesGroup", 2, 210, 251, 80, 20, 28, "None", "", true, true, "Action"},
            {"CO_DP_CreationDateCheck", "CheckBox", "CO_PropertiesGroup", 2, 26, 164, 140, 20, 16, "Creation Date", "off", true, true, "Action,KeyDown"},
            {"CO_DP_ModificationDateCheck", "CheckBox", "CO_PropertiesGroup", 2, 26, 188, 140, 20, 20, "Modification Date", "off", true, true, "Action,KeyDown"},
            {"CO_DP_LockedCheck", "CheckBox", "CO_PropertiesGroup", 2, 173, 116, 140, 20, 9, "Locked", "off", true, true, "Action,KeyDown"},
            {"CO_DP_DisplayedNameCheck", "CheckBox", "CO_PropertiesGroup", 2, 173, 164, 140, 20, 17, "Displayed Name", "off", true, true, "Action,KeyDown"},
            {"CO_DP_GroupCheck", "CheckBox", "CO_PropertiesGroup", 2, 320, 92, 140, 20, 6, "Group", "off", true, true, "Action,KeyDown"},
            {"CO_DP_CommentCheck", "CheckBox", "CO_PropertiesGroup", 2, 321, 188, 140, 20, 22, "Comment", "off", true, false, "Action,KeyDown"},
            {"CO_DP_LabelCheck", "CheckBox", "CO_PropertiesGroup", 2, 471, 116, 140, 20, 11, "Label", "off", true, false, "Action,KeyDown"},
            {"CO_DP_FileVersionCheck", "CheckBox", "CO_PropertiesGroup", 2, 471, 188, 140, 20, 23, "File Version", "off", true, false, "Action,KeyDown"},
            {"CO_DP_NameCheck", "CheckBox", "CO_PropertiesGroup", 2, 26, 92, 140, 20, 4, "Name", "on", true, true, "Action,KeyDown"},
            {"CO_DP_CreatorCodeCheck", "CheckBox", "CO_PropertiesGroup", 2, 321, 140, 140, 20, 14, "Creator Code", "on", true, true, "Action,KeyDown"},
            {"CO_DP_KindCheck", "CheckBox", "CO_PropertiesGroup", 2, 471, 92, 140, 20, 7, "Kind", "off", true, false, "Action,KeyDown"},
            {"CO_DP_NilValueLabel", "StaticText", "CO_PropertiesGroup", 2, 321, 219, 138, 20, 24, "No value saved as:", "", true, false, ""},
            {"CO_DP_NilValue", "TextField", "TabPanel1", 2, 471, 218, 139, 22, 25, "-", "", true, false, ""},
            {"CO_LevelsGroup", "GroupBox", "TabPanel1", 2, 17, 422, 599, 58, 36, "Levels", "", true, true, ""},
            {"CO_01_LevelsAll", "RadioButton", "CO_LevelsGroup", 2, 25, 449, 80, 20, 37, "All", "on", true, true, "Action,KeyDown"},
            {"CO_01_LevelsBetween", "RadioButton", "CO_LevelsGroup", 2, 117, 449, 80, 20, 38, "Between", "off", true, true, "Action,KeyDown"},
            {"CO_ST_LevelStart", "StaticText", "CO_LevelsGroup", 2, 209, 449, 60, 20, 39, "Start", "", false, true, ""},
            {"CO_AR_LevelStart", "UpDownArrows", "CO_LevelsGroup", 2, 329, 448, 13, 23, 41, "", "", false, true, "Up,Down"},
            {"CO_ST_LevelEnd", "StaticText", "CO_LevelsGroup", 2, 354, 449, 60, 20, 42, "Stop", "", false, true, ""},
            {"CO_AR_LevelEnd", "UpDownArrows", "CO_LevelsGroup", 2, 474, 448, 13, 23, 44, "", "", false, true, "Up,Down"},
            {"CO_DP_LevelStart", "TextField", "CO_LevelsGroup", 2, 281, 448, 44, 22, 40, "0", "", false, true, "TextChange,KeyDown"},
            {"CO_DP_LevelEnd", "TextField", "CO_LevelsGroup", 2, 426, 448, 44, 22, 43, "255", "", false, true, "TextChange,KeyDown"},
            {"CO_DP_StopMax_ST", "StaticText", "CO_LevelsGroup", 2, 499, 449, 110, 20, 45, "(Max. 255)", "", true, true, ""},
            {"FO_SaveCatalogInStartFolder", "CheckBox", "TabPanel1", 1, 26, 298, 319, 20, 9, "Save Catalog in Start Folder", "off", true, true, "Action,KeyDown"},
            {"StatusBarText", "StaticText", "", 0, 21, 1, 572, 20, 0, "Idle.", "", true, true, ""},
            {"ProgressWheel1", "ProgressWheel", "", 0, 602, 5, 16, 16, 1, "", "", true, false, ""},
            {"Toolbar11", "Toolbar1", "", 0, 267, 1, 100, 32, -1, "", "", true, true, "Open,Action,KeyDown"},
            {"Separator1", "Separator", "", 0, -1, 27, 642, 4, 3, "", "", true, true, ""},
        };
        // position is the row's index in the table and is checked against ControlAt, so the rows
        // must stay in creation order. Adding a control means inserting its row at its creation
        // position and raising the count of 70 in controls().
        int position = 0;
        for (const Row& r : rows) {
            QTest::newRow(r.name) << position++ << QString(r.kind) << QString(r.container) << r.page
                                  << QList<int>{r.l, r.t, r.w, r.h} << r.tab << QString(r.text) << QString(r.value)
                                  << r.enabled << r.visible << QString(r.events);
        }
    }

    // All rows share one window, made on the first row and kept in designWindow_. This avoids
    // opening seventy windows, but it also means a row that changed a control would affect the
    // rows after it.
    void controls() {
        QFETCH(int, position);
        QFETCH(QString, kind);
        QFETCH(QString, container);
        QFETCH(int, page);
        QFETCH(QList<int>, bounds);
        QFETCH(int, tabIndex);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QFETCH(QString, events);

        if (!designWindow_) designWindow_ = NewWindow();
        const fw::Ref<WindowMain>& w = designWindow_;
        // The count is checked on every row, so a control added without its own row fails every
        // row at once, not just one.
        QCOMPARE(w->ControlCount(), 70);
        // The data tag is the row name from controls_data, which is the control's name.
        const std::string name = QTest::currentDataTag();
        auto c = w->Control<fw::Control>(name);
        // The control at this row's position must be the very object found by name. This is what
        // fixes the creation order independently of the tab order.
        QCOMPARE(w->ControlAt(position).get(), c.get()); // creation order
        QCOMPARE(QString::fromStdString(c->ClassName()), kind);
        // Top-level controls have no parent and are compared against an empty container name.
        QCOMPARE(c->Parent() ? QString::fromStdString(c->Parent()->Name()) : QString(), container);
        QCOMPARE(c->PanelIndex(), page);
        // The four values are gathered into a list so a mismatch prints all of the bounds
        // together.
        QCOMPARE((QList<int>{c->Left(), c->Top(), c->Width(), c->Height()}), bounds);
        QCOMPARE(c->TabIndex(), tabIndex);
        QCOMPARE(TextOf(c), text);
        QCOMPARE(ValueOf(c), value);
        QCOMPARE(c->Enabled(), enabled);
        QCOMPARE(c->Visible(), visible);
        // The joined event string is compared whole, so an extra or missing binding and a change
        // in order both fail.
        QCOMPARE(BoundEvents(c), events);
    }

    void detailsOfTheDesign() {
        auto w = NewWindow();
        // The four captions are checked by index 0 to 3, and Value 0 means a new window opens on
        // the Folder Options page.
        QCOMPARE(w->TabPanel1()->PageCount(), 4);
        QCOMPARE(w->TabPanel1()->Caption(0), std::string("Folder Options"));
        QCOMPARE(w->TabPanel1()->Caption(1), std::string("Cataloger Options"));
        QCOMPARE(w->TabPanel1()->Caption(2), std::string("File Options"));
        QCOMPARE(w->TabPanel1()->Caption(3), std::string("Status Log"));
        QCOMPARE(w->TabPanel1()->Value(), 0);
        QCOMPARE(w->FO_StartLocationSelect()->HelpTag(), std::string("Select a folder"));
        QCOMPARE(w->FO_SaveLocationSelect()->HelpTag(), std::string("Select a folder"));
        QVERIFY(w->FO_StartLocationText()->Multiline());
        QVERIFY(w->FO_SaveLocationText()->Multiline());
        QCOMPARE(w->FO_01_DateFormat_ST()->TextAlign(), 2);
        QCOMPARE(w->CO_ST_LevelStart()->TextAlign(), 2);
        QCOMPARE(w->CO_DP_StopMax_ST()->TextAlign(), 0);
        // Only the end level field carries a three-character mask and text limit; the start field
        // has neither, and the test keeps it that way.
        QCOMPARE(w->CO_DP_LevelEnd()->Mask(), std::string("###"));
        QCOMPARE(w->CO_DP_LevelEnd()->LimitText(), 3);
        QCOMPARE(w->CO_DP_LevelStart()->Mask(), std::string());
        QCOMPARE(w->CO_DP_LevelStart()->LimitText(), 0);
        // These status log settings are what let Tab move the focus out in
        // tabInTheStatusLogMovesTheFocus.
        QVERIFY(!w->SL_StatusLogField()->ReadOnly());
        QVERIFY(!w->SL_StatusLogField()->AcceptTabs());
        QCOMPARE(w->SL_StatusLogField()->ScrollBars(), 1);
        // Both location groups accept the same folder type; their rows in controls_data also bind
        // DropObject.
        QCOMPARE(w->FO_StartLocationGroup()->AcceptedFileTypes(), std::string("special/folder;"));
        QCOMPARE(w->FO_SaveLocationGroup()->AcceptedFileTypes(), std::string("special/folder;"));
        QVERIFY(!w->CO_PropertiesDefaultButton()->Default());
        QVERIFY(!w->CO_PropertiesDefaultButton()->Cancel());
    }

    // QtTest runs cleanupTestCase after all other slots wherever it is declared, so dropping the
    // shared window here does not cut the later tests short.
    void cleanupTestCase() { designWindow_ = nullptr; }

    // The table pairs each menu item accessor with its item name. The count check of 43 catches an
    // entry that was added or removed without the other checks noticing.
    void menuItemAccessorsFindTheirItems() {
        auto w = NewWindow();
        using Accessor = fw::Ref<fw::MenuItem> (WindowMain::*)() const;
        // clang-format off
        const std::pair<const char*, Accessor> accessors[] = {
            {"MacMenuBarMenu", &WindowMain::MacMenuBarMenu}, {"MacMenuBarQuit", &WindowMain::MacMenuBarQuit},
            {"HelpPreferences", &WindowMain::HelpPreferences}, {"UntitledSeparator4", &WindowMain::UntitledSeparator4},
            {"HelpAboutThisApp", &WindowMain::HelpAboutThisApp}, {"HelpMenu", &WindowMain::HelpMenu},
            {"HelpHelp", &WindowMain::HelpHelp}, {"WindowMenu", &WindowMain::WindowMenu},
            {"UntitledSeparator3", &WindowMain::UntitledSeparator3},
            {"WindowBringAllToFront", &WindowMain::WindowBringAllToFront},
            {"UntitledSeparator2", &WindowMain::UntitledSeparator2}, {"WindowMinimize", &WindowMain::WindowMinimize},
            {"CatalogMenu", &WindowMain::CatalogMenu}, {"CatalogResetSettings", &WindowMain::CatalogResetSettings},
            {"UntitledItem", &WindowMain::UntitledItem}, {"CatalogCancel", &WindowMain::CatalogCancel},
            {"CatalogCatalogFolder", &WindowMain::CatalogCatalogFolder},
            {"UntitledSeparator0", &WindowMain::UntitledSeparator0},
            {"CatalogSelectSaveFolder", &WindowMain::CatalogSelectSaveFolder},
            {"CatalogSelectStartFolder", &WindowMain::CatalogSelectStartFolder}, {"EditMenu", &WindowMain::EditMenu},
            {"EditSelectAll", &WindowMain::EditSelectAll}, {"UntitledMenu0", &WindowMain::UntitledMenu0},
            {"EditClear", &WindowMain::EditClear}, {"EditPaste", &WindowMain::EditPaste},
            {"EditCopy", &WindowMain::EditCopy}, {"EditCut", &WindowMain::EditCut},
            {"UntitledMenu1", &WindowMain::UntitledMenu1}, {"EditUndo", &WindowMain::EditUndo},
            {"FileMenu", &WindowMain::FileMenu}, {"FileSaveStatusLog", &WindowMain::FileSaveStatusLog},
            {"FileSaveCatalog", &WindowMain::FileSaveCatalog}, {"UntitledSeparator1", &WindowMain::UntitledSeparator1},
            {"FileRevertToSavedCatalogerSettings", &WindowMain::FileRevertToSavedCatalogerSettings},
            {"FileSaveCatalogerSettingsAs", &WindowMain::FileSaveCatalogerSettingsAs},
            {"FileSaveCatalogerSettings", &WindowMain::FileSaveCatalogerSettings},
            {"WindowClose", &WindowMain::WindowClose}, {"UntitledSeparator", &WindowMain::UntitledSeparator},
            {"FileOpenRecent", &WindowMain::FileOpenRecent}, {"OpenRecentClearMenu", &WindowMain::OpenRecentClearMenu},
            {"UntitledSeparator5", &WindowMain::UntitledSeparator5},
            {"FileOpenCataloger", &WindowMain::FileOpenCataloger}, {"FileNewCataloger", &WindowMain::FileNewCataloger},
        };
        // clang-format on
        QCOMPARE(int(std::size(accessors)), 43);
        // For each accessor, the item must exist, carry the table's name, and be the same object
        // that the shared menu bar finds by that name.
        for (const auto& [name, accessor] : accessors) {
            // The pointer to member is called on the window itself; the parentheses around the
            // dereferenced window are needed for this syntax.
            fw::Ref<fw::MenuItem> item = ((*w).*accessor)();
            // The name is the failure message, so a missing item is reported by name, and this
            // check comes before the next line uses the item.
            QVERIFY2(item, name);
            QCOMPARE(item->Name, std::string(name));
            QCOMPARE(item.get(), MenuBar1::Instance()->FindItem(name).get());
        }
    }

    // The keyboard focus follows the designed tab order, not the creation order: the property boxes row
    // by row, the three preset buttons, the filters, the level radios. The hidden boxes, the disabled
    // level fields and the arrows are passed over.
    void focusOrderOfTheCatalogerOptionsPage() {
        // Key clicks only move focus in an active window, so the window is shown, activated, and
        // waited on for up to kPatienceMs before any key is sent.
        auto w = NewWindow();
        w->Show();
        QApplication::setActiveWindow(w->widget());
        QVERIFY(QTest::qWaitForWindowActive(w->widget(), quarlin_test::kPatienceMs));
        // Index 1 selects Cataloger Options, the page whose controls have page 2 in the controls
        // table.
        w->TabPanel1()->setValue(1);
        // The 25 names skip the hidden boxes (Kind, Label, Stationery, Product Version, Comment,
        // File Version), the no-value label and field, and the disabled level controls.
        const char* const expected[] = {
            "CO_DP_NameCheck", "CO_DP_TypeCheck", "CO_DP_GroupCheck", "CO_DP_PathCheck", "CO_DP_LockedCheck",
            "CO_DP_PermissionsCheck", "CO_DP_SizeCheck", "CO_DP_VisibleCheck", "CO_DP_CreatorCodeCheck",
            "CO_DP_CreationDateCheck", "CO_DP_DisplayedNameCheck", "CO_DP_TypeCodeCheck",
            "CO_DP_ModificationDateCheck", "CO_DP_OwnerCheck", "CO_PropertiesDefaultButton",
            "CO_PropertiesAllButton", "CO_PropertiesNoneButton", "CO_01_FilesAndFolders", "CO_01_FilesOnly",
            "CO_01_FoldersOnly", "CO_01_InvisibleFiles", "CO_01_ResolveAliases", "CO_01_PackageScan",
            "CO_01_LevelsAll", "CO_01_LevelsBetween"};
        // Focus starts on the name box, the first control in the expected order, so the first
        // recorded name is NameCheck itself.
        w->CO_DP_NameCheck()->SetFocus();
        QStringList visited;
        for (size_t i = 0; i < std::size(expected); ++i) {
            auto focused = w->FocusControl();
            visited << (focused ? QString::fromStdString(focused->Name()) : QString("<none>"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QStringList want;
        for (const char* name : expected) want << name;
        // The whole visited list is compared at once, so a wrong step shows where the order
        // diverged.
        QCOMPARE(visited, want);
        QVERIFY(!w->WindowNeedsSaving()); // Tab toggles nothing
    }

    // The status log is a plain text area whose Tab key moves the focus on.
    void tabInTheStatusLogMovesTheFocus() {
        auto w = NewWindow();
        w->Show();
        QApplication::setActiveWindow(w->widget());
        QVERIFY(QTest::qWaitForWindowActive(w->widget(), quarlin_test::kPatienceMs));
        // Index 3 selects the Status Log page; the field's page in the controls table is 4.
        w->TabPanel1()->setValue(3);
        w->SL_StatusLogField()->SetFocus();
        QVERIFY(w->SL_StatusLogField()->HasFocus());
        // Typing "ab" and then Tab must leave the text as exactly "ab": the Tab is not inserted as
        // a character, and it moves the focus away.
        QTest::keyClicks(QApplication::focusWidget(), "ab");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(w->SL_StatusLogField()->Text(), std::string("ab"));
        QVERIFY(!w->SL_StatusLogField()->HasFocus());
    }

    // Every caption and label of the four pages and the strip above them is shown whole at the designed
    // size with the platform's standard font: none is cut off by its control's width.
    void captionsFitTheirControls() {
        // Every control in the window is checked. Hidden controls are skipped, and so are kinds
        // that need no width, since needed stays 0 for them.
        auto w = NewWindow();
        w->Show();
        QStringList clipped;
        // Each failure is collected rather than stopping at the first, as "Name needs N of W", and
        // all are reported together.
        for (int i = 0; i < w->ControlCount(); ++i) {
            auto c = w->ControlAt(i);
            if (!c->Visible()) continue;
            QWidget* widget = c->widget();
            int needed = 0;
            // Check boxes and radio buttons are judged by their size hint because it includes the
            // indicator and spacing, not just the caption text.
            if (c.As<fw::CheckBox>() || c.As<fw::RadioButton>())
                needed = widget->sizeHint().width();       // indicator, spacing and caption
            else if (auto button = c.As<fw::PushButton>()) // (its size hint has a style minimum)
                needed = widget->fontMetrics().horizontalAdvance(QString::fromStdString(button->Caption())) +
                         2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
            else if (auto label = c.As<fw::StaticText>(); label && !label->Multiline())
                needed = widget->fontMetrics().horizontalAdvance(QString::fromStdString(label->Text()));
            else if (auto group = c.As<fw::GroupBox>())
                needed = widget->fontMetrics().horizontalAdvance(QString::fromStdString(group->Caption()));
            // Only text wider than the control counts; a width equal to the need passes.
            if (needed > c->Width())
                clipped << QString("%1 needs %2 of %3").arg(QString::fromStdString(c->Name())).arg(needed).arg(c->Width());
        }
        // The joined list is the failure message, so one run names every clipped control.
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
    }

    // The change is made on the second window only. The settings and save state of the first must
    // stay at their defaults, so a window's controls feed its own settings manager.
    void twoWindowsRouteEventsToThemselves() {
        auto a = NewWindow();
        auto b = NewWindow();
        // Setting the value in code is enough to update b's settings and make b need saving, as
        // the next two checks expect.
        b->CO_01_InvisibleFiles()->setValue(true);
        QVERIFY(b->CatalogerSettingsMgr()->CO_01_Invisible);
        QVERIFY(b->WindowNeedsSaving());
        QVERIFY(!a->CatalogerSettingsMgr()->CO_01_Invisible);
        QVERIFY(!a->WindowNeedsSaving());
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowDesign, TestApp)
#include "test_window_design.moc"
