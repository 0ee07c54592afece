// The settings object of a cataloger window: the default catalog file name, the copies between the
// window's option controls and the settings (silent while settings are applied, marking the window
// modified after a user change), Reset, the status lines and the folder drop entry points.

#include <QtTest>

#include <memory>
#include <string>

#include "app/App.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/core/LocalizedText.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/AppTestSupport.h"
#include "support/GuiTestMain.h"
#include "support/PropertyBoxes.h"
#include "window/MenuBar1.h"
#include "window/WindowMain.h"

using quarlin_test::Boxes;
using quarlin_test::kPropertyBoxes;
using quarlin_test::Switches;

namespace {

// The default property set, in the order of kPropertyBoxes: creator code, name, path, size, type code.
QString DefaultSet() {
    // Builds one character per name in kPropertyBoxes, '1' for the five boxes that start on and
    // '0' for every other, in the same order. Tests compare it with Switches (the settings) and
    // Boxes (the window's check boxes), so a change to kPropertyBoxes or to the start values must
    // be matched here.
    QString out;
    for (const char* name : kPropertyBoxes) {
        const QString n(name);
        out += (n == "CO_DP_CreatorCodeCheck" || n == "CO_DP_NameCheck" || n == "CO_DP_PathCheck" ||
                n == "CO_DP_SizeCheck" || n == "CO_DP_TypeCodeCheck")
                   ? '1'
                   : '0';
    }
    return out;
}

// Noon keeps the fixed clock well away from both ends of the day and from the night hours where
// daylight-saving changes fall, so the local date read back from these seconds is y-m-d.
int64_t NoonOn(int y, int m, int d) {
    return fw::Date::FromLocal(y, m, d, 12, 0, 0).UnixSeconds();
}

} // namespace

// Each test makes its own WindowMain and works on the settings object the window hands out;
// cleanup closes every window, clears the fixed clock and checks that the Opening flag is down
// again, so no test leaks state into the next.
class TestSettingsModel : public QObject {
    Q_OBJECT

private:
    // Made in initTestCase and destroyed in cleanupTestCase after the windows are closed and the
    // dialog hook is removed, and before the menu bar instance is released.
    std::unique_ptr<App> app_;
    // Shared by every test in the run; folders made in it by MakeFolder stay until the whole class
    // ends.
    QTemporaryDir dir_;

    // The window comes from the framework's factory, which hands back a reference the tests can
    // keep; cleanup closes it through CloseAll.
    fw::Ref<WindowMain> NewWindow() {
        const fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
        return w;
    }
    // QDir::mkpath succeeds on a folder that already exists, so calling this twice with one name
    // (as the location-text test does with "Start") returns an item for the same folder.
    fw::FolderItemRef MakeFolder(const QString& name) {
        const QString path = dir_.path() + "/" + name;
        QDir().mkpath(path);
        return fw::FolderItem::FromPath(path.toStdString());
    }
    // Run after every test and again at the end of the class, so a test that fails half-way still
    // leaves no window behind.
    void CloseAll() { quarlin_test::CloseAllWindows(*app_); }

private slots:
    // argc and argv live in statics so they stay valid for as long as app_ may use them, which is
    // longer than this method.
    void initTestCase() {
        static int argc = 1;
        static char name[] = "test_settingsmodel";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<App>(argc, argv);
        // The menu bar is attached before any window is made and is released only after app_ is
        // destroyed.
        app_->setMenuBar(MenuBar1::Instance());
        // With the hook installed, dialogs the code raises are recorded and answered instead of
        // waiting for a user.
        fw::DialogTestHook::Install();
        QVERIFY(dir_.isValid());
    }
    // Clearing the fixed clock here stops a date set by one test from shaping a catalog name in
    // the next; the Opening check proves every test and every OpeningScope put the flag back.
    void cleanup() {
        CloseAll();
        fw::Date::ClearNowForTesting();
        QVERIFY(!app_->Opening);
    }
    void cleanupTestCase() {
        CloseAll();
        fw::DialogTestHook::Uninstall();
        app_.reset();
        MenuBar1::ReleaseInstance();
    }

    // ---- Construction ----------------------------------------------------------------------------

    void newObjectHoldsStartValues() {
        // A second settings object is built by hand on the window, apart from the one the window
        // itself holds.
        const auto w = NewWindow();
        CatalogerSettingsMgrObj s(w);
        QCOMPARE(s.ParentWindow().get(), w.get());
        // The start value is a TAB; the custom-delimiter box stays off for it, as the roundTrip
        // data shows.
        QCOMPARE(s.FO_01_Delimiter, std::string("\t"));
        QCOMPARE(Switches(s), DefaultSet());
        QVERIFY(s.FO_01_ViewCatalog);
        QVERIFY(s.CO_01_LevelsAll);
        QVERIFY(!s.CO_01_LevelsBetween);
        QCOMPARE(s.LevelStart, 0);
        QCOMPARE(s.LevelEnd, 255);
        QVERIFY(!s.FO_StartLocation && !s.FO_SaveLocation && !s.RunningCataloger);
        // Every other property holds the framework's zero value.
        QVERIFY(!s.FO_StatusLogLocation && !s.FO_SaveCatalogInStartFolderLocation);
        QCOMPARE(s.itemCount, 0);
        QCOMPARE(s.CO_01_FilesAndFolders, 0);
        QCOMPARE(s.FO_01_SaveStatusLog, 0);
        QCOMPARE(s.FO_01_SaveMetadata, 0);
        QCOMPARE(s.FO_01_DateFormat, 0);
        QCOMPARE(s.CO_DP_NilValue, std::string());
        QCOMPARE(s.FO_SaveLocationName, std::string());
        // Every switch listed here must start off; the loop below reports the index of the first
        // one that does not, so the message points at a position in this list.
        const bool offAtStart[] = {s.CO_DP_Version, s.CO_01_Invisible, s.CancelCataloger, s.CO_01_PackageScan,
                                   s.CO_01_ResolveAliases, s.FO_01_LineNumbers, s.FO_01_Beep, s.CatalogerRunning,
                                   s.FO_01_Hierarchical, s.QuitWhenCatalogerFinished, s.DragAndDropStart,
                                   s.QuitWhenCatalogerFinishedDragAndDropOnly, s.FO_SaveCatalogInStartFolder,
                                   s.FO_01_CustomDelimiterFlag};
        // sizeof of the array over sizeof of one element counts the switches, so adding one to the
        // list needs no other change.
        for (size_t i = 0; i < sizeof offAtStart / sizeof offAtStart[0]; ++i)
            QVERIFY2(!offAtStart[i], qPrintable(QString("switch %1 is on at start").arg(i)));
        // The TAB delimiter comes from Constructor, not from the declaration.
        CatalogerSettingsMgrObj bare;
        // A default-built object holds an empty delimiter and no window; only Constructor gives it
        // the TAB, the window and the default property set.
        QCOMPARE(bare.FO_01_Delimiter, std::string());
        QVERIFY(bare.ParentWindow().IsNil());
        bare.Constructor(w);
        QCOMPARE(bare.FO_01_Delimiter, std::string("\t"));
        QCOMPARE(bare.ParentWindow().get(), w.get());
        QCOMPARE(Switches(bare), DefaultSet());
        // A second object bound to the window does not replace the window's own.
        QVERIFY(w->CatalogerSettingsMgr().get() != &s);
        // Two calls return the same object, so the window keeps one settings object rather than
        // making a new one each time.
        QCOMPARE(w->CatalogerSettingsMgr().get(), w->CatalogerSettingsMgr().get());
    }

    // The settings object keeps only a weak link to its window: once the window closes and the
    // last strong reference goes, the window is gone even though the settings object is still
    // held.
    void backReferenceDoesNotKeepWindowAlive() {
        std::weak_ptr<WindowMain> weak;
        fw::Ref<CatalogerSettingsMgrObj> settings;
        {
            const auto w = NewWindow();
            weak = w.shared();
            settings = w->CatalogerSettingsMgr();
            // Clearing the needs-saving flag keeps Close from asking the save question, which
            // would otherwise leave the window open.
            w->setWindowNeedsSaving(false);
            w->Close();
        }
        QVERIFY(weak.expired());
        QVERIFY(settings->ParentWindow().IsNil());
        // With the window gone, a call that writes to the window's controls throws
        // NilObjectException rather than doing nothing.
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, settings->UpdateStatusText("x"));
    }

    // ---- Catalog file name -----------------------------------------------------------------------

    void catalogFileName_data() {
        // Each row fixes a date and a window title, optionally names a start folder to create, and
        // gives the file name CreateCatalogFileName must return.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("startFolder"); // "" none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // clang-format off
        QTest::newRow("start folder") << 2009 << 3 << 7 << "Photos" << "Untitled" << "Photos_Catalog_2009_3_7.txt";
        // Without a start folder the name is the window title, an underscore and the date, with no
        // "_Catalog_" part: "Untitled 2" on 2009-03-07 gives "Untitled 2_2009_3_7.txt".
        QTest::newRow("no start folder") << 2009 << 3 << 7 << "" << "Untitled 2" << "Untitled 2_2009_3_7.txt";
        QTest::newRow("titled after settings file") << 2009 << 3 << 7 << "" << "Job.xml" << "Job.xml_2009_3_7.txt";
        // Month and day are written without leading zeros, so 14 December gives "_12_14" and, in
        // the next row, 1 January gives "_1_1".
        QTest::newRow("two-digit month and day") << 2026 << 12 << 14 << "Photos" << "Untitled"
                                                 << "Photos_Catalog_2026_12_14.txt";
        QTest::newRow("first of January") << 2010 << 1 << 1 << "my folder" << "T" << "my folder_Catalog_2010_1_1.txt";
        QTest::newRow("last day of year, no folder") << 1999 << 12 << 31 << "" << "Untitled 12"
                                                     << "Untitled 12_1999_12_31.txt";
        // clang-format on
    }
    void catalogFileName() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, startFolder);
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // The clock is fixed before the window is made; cleanup clears it again.
        fw::Date::SetNowForTesting(NoonOn(year, month, day));
        const auto w = NewWindow();
        w->setTitle(title.toStdString());
        const auto s = w->CatalogerSettingsMgr();
        // An empty startFolder column leaves FO_StartLocation nil, which selects the title-based
        // name.
        if (!startFolder.isEmpty()) s->FO_StartLocation = MakeFolder(startFolder);
        // A stored name is set first so the test can prove CreateCatalogFileName only returns a
        // name and leaves FO_SaveLocationName alone.
        s->FO_SaveLocationName = "kept.txt";
        QCOMPARE(QString::fromStdString(s->CreateCatalogFileName()), expected);
        QCOMPARE(s->FO_SaveLocationName, std::string("kept.txt")); // nothing stored
    }

    // ---- Copies between controls and settings ----------------------------------------------------

    void applyingSettingsIsSilent() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        QVERIFY(!w->Modified());
        // Values unlike the controls' designed ones, so that a copy made half-way would overwrite them.
        s->CO_01_FilesAndFolders = 2;
        s->CO_01_Invisible = true;
        s->CO_01_ResolveAliases = true;
        s->CO_DP_Path = false;
        s->CO_DP_Owner = true;
        s->CO_DP_Label = true;
        s->CO_DP_Visible = true;
        s->CO_DP_NilValue = "n/a";
        s->CO_01_LevelsAll = false;
        s->CO_01_LevelsBetween = true;
        s->LevelStart = 2;
        s->LevelEnd = 10;
        s->FO_01_LineNumbers = true;
        s->FO_01_Hierarchical = true;
        s->FO_01_SaveMetadata = 1;
        s->FO_01_DateFormat = 2;
        s->FO_01_Delimiter = ";";
        s->FO_01_SaveStatusLog = 2;
        s->FO_01_ViewCatalog = false;
        s->FO_01_Beep = true;
        // A snapshot of all switches taken before the copy, so any control event that copied the
        // controls back half-way would show as a difference.
        const QString switches = Switches(*s);
        {
            // OpeningScope raises the application's Opening flag for the copy and lowers it at the
            // end of the block; while it is up, control change events do not copy the controls
            // into the settings or mark the window modified.
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        // The controls show the settings ...
        QVERIFY(w->Control<fw::RadioButton>("CO_01_FoldersOnly")->Value());
        QVERIFY(!w->Control<fw::RadioButton>("CO_01_FilesAndFolders")->Value());
        QVERIFY(!w->Control<fw::RadioButton>("CO_01_FilesOnly")->Value());
        QCOMPARE(Boxes(w), switches);
        QVERIFY(w->Control<fw::CheckBox>("CO_01_InvisibleFiles")->Value());
        QVERIFY(w->Control<fw::CheckBox>("CO_01_ResolveAliases")->Value());
        QVERIFY(!w->Control<fw::CheckBox>("CO_01_PackageScan")->Value());
        QCOMPARE(w->Control<fw::TextField>("CO_DP_NilValue")->Text(), std::string("n/a"));
        QVERIFY(w->Control<fw::RadioButton>("CO_01_LevelsBetween")->Value());
        QCOMPARE(w->Control<fw::TextField>("CO_DP_LevelStart")->Text(), std::string("2"));
        QCOMPARE(w->Control<fw::TextField>("CO_DP_LevelEnd")->Text(), std::string("10"));
        // The popup menus show the setting's number as their list index: FO_01_SaveMetadata 1
        // selects item 1, FO_01_DateFormat 2 selects item 2.
        QCOMPARE(w->Control<fw::PopupMenu>("FO_01_SaveMetadata")->ListIndex(), 1);
        QCOMPARE(w->Control<fw::PopupMenu>("FO_01_DateFormat")->ListIndex(), 2);
        // Any delimiter other than the TAB turns the custom-delimiter box on and puts the
        // delimiter in its field.
        QVERIFY(w->Control<fw::CheckBox>("FO_01_CustomDelimiter_CB")->Value());
        QCOMPARE(w->Control<fw::TextField>("FO_01_CustomDelimiter_EF")->Text(), std::string(";"));
        // FO_01_SaveStatusLog 2 turns both status-log boxes on; 1 would turn on only the first, 0
        // neither.
        QVERIFY(w->Control<fw::CheckBox>("FO_01_SaveStatusLog")->Value());
        QVERIFY(w->Control<fw::CheckBox>("FO_01_SaveStatusLogInline")->Value());
        QVERIFY(!w->Control<fw::CheckBox>("FO_01_ViewCatalog")->Value());
        QVERIFY(w->Control<fw::CheckBox>("FO_01_Beep")->Value());
        // ... no control event copied the half-filled controls back, and the window is not modified.
        QCOMPARE(Switches(*s), switches);
        QCOMPARE(s->CO_01_FilesAndFolders, 2);
        QCOMPARE(s->FO_01_Delimiter, std::string(";"));
        QCOMPARE(s->FO_01_SaveStatusLog, 2);
        QCOMPARE(s->LevelStart, 2);
        QCOMPARE(s->LevelEnd, 10);
        QVERIFY(!s->FO_01_ViewCatalog);
        QVERIFY(!w->Modified());
        QVERIFY(!w->WindowNeedsSaving());
        QVERIFY(!app_->Opening);

        // A user change afterwards copies the controls and marks the window modified.
        w->Control<fw::CheckBox>("CO_DP_GroupCheck")->setValue(true);
        QVERIFY(s->CO_DP_Group);
        QVERIFY(w->WindowNeedsSaving());
        QVERIFY(w->Modified());
        // The rest of the settings survive that copy because the controls now show them.
        QCOMPARE(s->CO_01_FilesAndFolders, 2);
        QCOMPARE(s->FO_01_Delimiter, std::string(";"));
    }

    // Inside Opening, a direct call to SetCatalogerSettingsFromInterface copies nothing: the owner
    // box is on but the setting stays off.
    void openingKeepsCopySilent() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        {
            App::OpeningScope opening;
            w->Control<fw::CheckBox>("CO_DP_OwnerCheck")->setValue(true);
            s->SetCatalogerSettingsFromInterface();
        }
        QVERIFY(!s->CO_DP_Owner);
        QVERIFY(!w->Modified());
        // Outside Opening any call marks the window modified, also with no control changed.
        s->SetCatalogerSettingsFromInterface();
        QVERIFY(s->CO_DP_Owner);
        QVERIFY(w->Modified());
        QVERIFY(w->WindowNeedsSaving());
    }

    // OpeningScope puts back the value it found when it was made, so nested scopes keep the flag
    // up until the outer one ends, and an exception leaving the block lowers it during unwinding.
    void openingScopeRestoresOnEveryPath() {
        QVERIFY(!app_->Opening);
        try {
            App::OpeningScope opening;
            QVERIFY(app_->Opening);
            {
                App::OpeningScope nested;
                QVERIFY(app_->Opening);
            }
            QVERIFY(app_->Opening); // the nested scope puts back what it found
            // Thrown from inside the scope so the check after the catch proves the destructor ran
            // on the exceptional path.
            throw fw::NilObjectException();
        } catch (const fw::NilObjectException&) {
        }
        QVERIFY(!app_->Opening);
    }

    // Settings applied to the controls and copied back again.
    void roundTrip_data() {
        // filter is the stored value, filterShown the radio button expected on, filterBack what
        // the copy back gives; statusLog and statusLogBack do the same for the status-log setting.
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("filterShown"); // 0 FilesAndFolders, 1 FilesOnly, 2 FoldersOnly
        QTest::addColumn<int>("filterBack");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<bool>("customBox");
        QTest::addColumn<int>("statusLog");
        QTest::addColumn<int>("statusLogBack");
        QTest::newRow("defaults") << 0 << 0 << 0 << "\t" << false << 0 << 0;
        QTest::newRow("files only, semicolon, log file") << 1 << 1 << 1 << ";" << true << 1 << 1;
        QTest::newRow("folders only, empty delimiter, log inline") << 2 << 2 << 2 << "" << true << 2 << 2;
        // A filter outside 0 to 2 shows the FilesAndFolders button and reads back as 0; -1 in the
        // next row behaves the same way.
        QTest::newRow("unknown filter shows all") << 5 << 0 << 0 << ", " << true << 0 << 0;
        QTest::newRow("negative filter shows all") << -1 << 0 << 0 << "||" << true << 1 << 1;
    }
    void roundTrip() {
        QFETCH(int, filter);
        QFETCH(int, filterShown);
        QFETCH(int, filterBack);
        QFETCH(QString, delimiter);
        QFETCH(bool, customBox);
        QFETCH(int, statusLog);
        QFETCH(int, statusLogBack);
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        // The field is filled with "old" first so the test can tell whether the copy into the
        // controls wrote the delimiter into it.
        w->Control<fw::TextField>("FO_01_CustomDelimiter_EF")->setText("old");
        s->CO_01_FilesAndFolders = filter;
        s->FO_01_Delimiter = delimiter.toStdString();
        s->FO_01_SaveStatusLog = statusLog;
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        const char* radios[] = {"CO_01_FilesAndFolders", "CO_01_FilesOnly", "CO_01_FoldersOnly"};
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w->Control<fw::RadioButton>(radios[i])->Value(), i == filterShown);
        // The stored filter is not brought into range by the copy into the controls; a value of 5
        // stays 5 until the next copy back.
        QCOMPARE(s->CO_01_FilesAndFolders, filter); // kept until the next copy from the controls
        QCOMPARE(w->Control<fw::CheckBox>("FO_01_CustomDelimiter_CB")->Value(), customBox);
        QCOMPARE(w->Control<fw::TextField>("FO_01_CustomDelimiter_EF")->Text(),
                 customBox ? delimiter.toStdString() : std::string("old"));
        // Called outside Opening, so this copy runs; in the "defaults" row the box is off and the
        // field says "old", yet the delimiter read back is still the TAB.
        s->SetCatalogerSettingsFromInterface();
        QCOMPARE(s->CO_01_FilesAndFolders, filterBack);
        QCOMPARE(s->FO_01_Delimiter, delimiter.toStdString());
        QCOMPARE(s->FO_01_SaveStatusLog, statusLogBack);
    }

    // saveBox and inlineBox are the two status-log boxes, before is the stored value, after what
    // the copy back must leave.
    void statusLogPairIntoSettings_data() {
        QTest::addColumn<bool>("saveBox");
        QTest::addColumn<bool>("inlineBox");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        // Both boxes off gives 0, the save box alone 1, both boxes 2; the inline box alone changes
        // nothing, so the stored 2 or 1 stays.
        QTest::newRow("both off") << false << false << 2 << 0;
        QTest::newRow("file only") << true << false << 0 << 1;
        QTest::newRow("both on") << true << true << 0 << 2;
        QTest::newRow("inline alone keeps 2") << false << true << 2 << 2;
        QTest::newRow("inline alone keeps 1") << false << true << 1 << 1;
    }
    void statusLogPairIntoSettings() {
        QFETCH(bool, saveBox);
        QFETCH(bool, inlineBox);
        QFETCH(int, before);
        QFETCH(int, after);
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        {
            App::OpeningScope opening;
            // Set inside Opening so that ticking the boxes does not itself run the copy before the
            // test sets the stored value.
            w->Control<fw::CheckBox>("FO_01_SaveStatusLog")->setValue(saveBox);
            w->Control<fw::CheckBox>("FO_01_SaveStatusLogInline")->setValue(inlineBox);
        }
        // The inline box can stay on with the save box off; neither control forces the other.
        QCOMPARE(w->Control<fw::CheckBox>("FO_01_SaveStatusLogInline")->Value(), inlineBox);
        s->FO_01_SaveStatusLog = before;
        s->SetCatalogerSettingsFromInterface();
        QCOMPARE(s->FO_01_SaveStatusLog, after);
    }

    // A status-log value other than 0, 1 or 2 leaves both boxes as the previous copy set them:
    // here 1 had turned on the save box only.
    void unknownStatusLogValueLeavesBoxes() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        s->FO_01_SaveStatusLog = 1;
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
            s->FO_01_SaveStatusLog = 3;
            s->SetInterfaceFromCatalogerSettings();
        }
        QVERIFY(w->Control<fw::CheckBox>("FO_01_SaveStatusLog")->Value());
        QVERIFY(!w->Control<fw::CheckBox>("FO_01_SaveStatusLogInline")->Value());
    }

    // Popup indices past the menus' items (7 and 3) leave each menu at the item the earlier copy
    // chose, while the settings keep the unknown values.
    void unknownPopupIndexLeavesMenu() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        s->FO_01_DateFormat = 1;
        s->FO_01_SaveMetadata = 2;
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
            s->FO_01_DateFormat = 7;
            s->FO_01_SaveMetadata = 3;
            s->SetInterfaceFromCatalogerSettings(); // must not fail half-way
        }
        QCOMPARE(w->Control<fw::PopupMenu>("FO_01_DateFormat")->ListIndex(), 1);
        QCOMPARE(w->Control<fw::PopupMenu>("FO_01_SaveMetadata")->ListIndex(), 2);
        QCOMPARE(s->FO_01_DateFormat, 7);
        // The copy back reads the menus, so the stored 7 becomes 1 again and SaveMetadata reads
        // back 2.
        s->SetCatalogerSettingsFromInterface();
        QCOMPARE(s->FO_01_DateFormat, 1);
        QCOMPARE(s->FO_01_SaveMetadata, 2);
    }

    // With no filter button on, the copy back switches the FilesAndFolders button on and stores 0,
    // whatever value was stored before.
    void noFilterButtonOnSwitchesAllOn() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        s->CO_01_FilesAndFolders = 1;
        {
            App::OpeningScope opening;
            for (const char* name : {"CO_01_FilesAndFolders", "CO_01_FilesOnly", "CO_01_FoldersOnly"})
                w->Control<fw::RadioButton>(name)->setValue(false);
        }
        s->SetCatalogerSettingsFromInterface();
        QVERIFY(w->Control<fw::RadioButton>("CO_01_FilesAndFolders")->Value());
        QCOMPARE(s->CO_01_FilesAndFolders, 0);
    }

    // The level fields are read as a leading integer: leading blanks are skipped, reading stops at
    // the first character that is not a digit, text with no number gives 0.
    void levelFieldText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::newRow("number") << "12" << 12;
        QTest::newRow("number then letters") << "12abc" << 12;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("leading blank") << " 7" << 7;
        QTest::newRow("fraction truncated") << "2.9" << 2;
        // 99999999999 is beyond the int range, so the value is clamped to 2147483647, the largest
        // int.
        QTest::newRow("huge clamps") << "99999999999" << 2147483647;
    }
    void levelFieldText() {
        QFETCH(QString, text);
        QFETCH(int, level);
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        {
            App::OpeningScope opening;
            // The text is set inside Opening so the copy happens only at the explicit call below.
            w->Control<fw::TextField>("CO_DP_LevelStart")->setText(text.toStdString());
        }
        s->SetCatalogerSettingsFromInterface();
        QCOMPARE(s->LevelStart, level);
    }

    // Select All and Select None change every property switch, also Label, Comment, Kind and
    // Stationery, checked here one by one.
    void hiddenSwitchesFollowTheirBoxes() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        w->CO_PropertiesSelectAll();
        QVERIFY(s->CO_DP_Label && s->CO_DP_Comment && s->CO_DP_Kind && s->CO_DP_Stationery);
        QCOMPARE(Switches(*s), QString("11111111111111111111"));
        w->CO_PropertiesSelectNone();
        QCOMPARE(Switches(*s), QString("00000000000000000000"));
    }

    void locationTextsWhenApplyingSettings() {
        // A translation shows where the copy into the controls finds no folder; Reset writes the English
        // text itself.
        fw::LocalizedText::Set("LanguageMgr.kLang_NoLocationSelected", "Kein Ort gew\xC3\xA4hlt.");
        struct Untranslate {
            ~Untranslate() { fw::LocalizedText::Remove("LanguageMgr.kLang_NoLocationSelected"); }
        } untranslate;
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        const auto startText = w->Control<fw::StaticText>("FO_StartLocationText");
        const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");

        s->FO_StartLocation = MakeFolder("Start");
        s->FO_SaveLocation = MakeFolder("Save");
        s->FO_SaveLocationName = "stored name.txt";
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        QCOMPARE(startText->Text(), s->FO_StartLocation->AbsolutePath());
        QVERIFY(startText->Enabled());
        // The text is the save folder's AbsolutePath followed by FO_SaveLocationName as stored,
        // without any separator added by the test.
        QCOMPARE(saveText->Text(), s->FO_SaveLocation->AbsolutePath() + "stored name.txt"); // not made anew
        QVERIFY(saveText->Enabled());

        // With both folders nil, the copy into the controls shows the translated text in both
        // fields and disables them.
        s->FO_StartLocation = nullptr;
        s->FO_SaveLocation = nullptr;
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        for (const auto& text : {startText, saveText}) {
            QCOMPARE(text->Text(), std::string("Kein Ort gew\xC3\xA4hlt."));
            QVERIFY(!text->Enabled());
        }

        // A start folder is dropped first so Reset has a location to clear; its texts then come
        // out in English although the translation is still set.
        s->DragAndDropStartFolder(MakeFolder("Start"));
        s->ResetEverything();
        for (const auto& text : {startText, saveText}) {
            QCOMPARE(text->Text(), std::string("No location selected."));
            QVERIFY(!text->Enabled());
        }
    }

    // The level fields take their text from LevelStart and LevelEnd; the labels next to them are
    // left alone by both copies.
    void levelRangeThroughTheControls() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        const auto startLabel = w->Control<fw::StaticText>("CO_ST_LevelStart");
        const auto endLabel = w->Control<fw::StaticText>("CO_ST_LevelEnd");
        QCOMPARE(startLabel->Text(), std::string("Start"));
        QCOMPARE(endLabel->Text(), std::string("Stop"));
        s->CO_01_LevelsAll = false;
        s->CO_01_LevelsBetween = true;
        s->LevelStart = 2;
        s->LevelEnd = 10;
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        QCOMPARE(w->Control<fw::TextField>("CO_DP_LevelStart")->Text(), std::string("2"));
        QCOMPARE(w->Control<fw::TextField>("CO_DP_LevelEnd")->Text(), std::string("10"));
        // The stored levels are zeroed so the values read back can only come from the fields.
        s->LevelStart = 0;
        s->LevelEnd = 0;
        s->SetCatalogerSettingsFromInterface();
        QCOMPARE(s->LevelStart, 2);
        QCOMPARE(s->LevelEnd, 10);
        QVERIFY(s->CO_01_LevelsBetween);
        QVERIFY(!s->CO_01_LevelsAll);
        // The labels belong to the window; neither copy touches them.
        QCOMPARE(startLabel->Text(), std::string("Start"));
        QCOMPARE(endLabel->Text(), std::string("Stop"));
    }

    // ---- Reset ------------------------------------------------------------------------------------

    void resetEverything() {
        // The fixed date makes the name derived from the dropped start folder predictable:
        // "Photos_Catalog_2009_3_7.txt".
        fw::Date::SetNowForTesting(NoonOn(2009, 3, 7));
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        s->DragAndDropStartFolder(MakeFolder("Photos"));
        s->DragAndDropSaveFolder(MakeFolder("Out"));
        s->FO_SaveCatalogInStartFolder = true;
        // Set outside Opening, so the box's change runs a copy from the controls; the lines that
        // follow do the same for the other controls.
        w->Control<fw::CheckBox>("FO_SaveCatalogInStartFolder")->setValue(true);
        w->CO_PropertiesSelectAll();
        w->Control<fw::CheckBox>("FO_01_LineNumbers")->setValue(true);
        w->Control<fw::TextField>("CO_DP_NilValue")->setText("none");
        s->UpdateStatusField("line one");
        // The modified flags are cleared before Reset so the checks at the end prove Reset itself
        // marks the window.
        w->setWindowNeedsSaving(false);
        QVERIFY(!w->Modified());

        const std::string nameBefore = s->FO_SaveLocationName;
        QCOMPARE(nameBefore, std::string("Photos_Catalog_2009_3_7.txt"));
        s->ResetEverything();

        QVERIFY(s->FO_StartLocation.IsNil());
        QVERIFY(s->FO_SaveLocation.IsNil());
        QCOMPARE(s->FO_SaveLocationName, nameBefore); // the catalog name is not touched
        // Reset puts "Idle." in the status bar, empties the status log and puts "-" in the
        // nil-value field and setting.
        QCOMPARE(w->Control<fw::StaticText>("StatusBarText")->Text(), std::string("Idle."));
        for (const char* name : {"FO_StartLocationText", "FO_SaveLocationText"}) {
            QCOMPARE(w->Control<fw::StaticText>(name)->Text(), std::string("No location selected."));
            QVERIFY(!w->Control<fw::StaticText>(name)->Enabled());
        }
        QVERIFY(!w->Control<fw::CheckBox>("FO_SaveCatalogInStartFolder")->Value());
        QVERIFY(!s->FO_SaveCatalogInStartFolder);
        QCOMPARE(w->Control<fw::TextArea>("SL_StatusLogField")->Text(), std::string());
        QCOMPARE(w->Control<fw::TextField>("CO_DP_NilValue")->Text(), std::string("-"));
        QCOMPARE(s->CO_DP_NilValue, std::string("-"));
        QCOMPARE(Switches(*s), DefaultSet());
        QCOMPARE(Boxes(w), DefaultSet());
        QVERIFY(s->FO_01_LineNumbers); // format options keep what their controls show
        QVERIFY(w->Modified());
        QVERIFY(w->WindowNeedsSaving());
    }

    // ---- Status lines -----------------------------------------------------------------------------

    void statusLines() {
        // UpdateStatusField sets the status bar and appends the line and a newline to the log;
        // UpdateStatusText only sets the bar, so "100 items" never reaches the log.
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        const auto log = w->Control<fw::TextArea>("SL_StatusLogField");
        const auto bar = w->Control<fw::StaticText>("StatusBarText");
        s->UpdateStatusField("Cataloger started.");
        s->UpdateStatusText("100 items");
        QCOMPARE(bar->Text(), std::string("100 items"));
        // The literal is split because a hex escape takes every hex digit after it; written as one
        // piece, the 'c' would become part of the \xA0 escape.
        s->UpdateStatusField("a\tb\xC2\xA0"
                             "c\r");
        QCOMPARE(bar->Text(), std::string("a\tb\xC2\xA0"
                                          "c\r"));
        // An empty line clears the bar and still adds a newline to the log, which is why the log
        // ends in two newlines.
        s->UpdateStatusField("");
        QCOMPARE(bar->Text(), std::string());
        QCOMPARE(log->Text(), std::string("Cataloger started.\na\tb\xC2\xA0"
                                          "c\r\n\n"));
        // Status output is not a settings change, so the window stays unmodified.
        QVERIFY(!w->Modified());
    }

    // ---- Folder drops -----------------------------------------------------------------------------

    void startFolderDropFollowedBySaveFolder() {
        // With FO_SaveCatalogInStartFolder on, dropping a start folder also makes it the save
        // folder and names the catalog after it.
        fw::Date::SetNowForTesting(NoonOn(2009, 3, 7));
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        const auto photos = MakeFolder("Photos");
        s->FO_SaveCatalogInStartFolder = true;
        s->DragAndDropStartFolder(photos);
        QCOMPARE(s->FO_StartLocation.get(), photos.get());
        QCOMPARE(s->FO_SaveLocation.get(), photos.get());
        QCOMPARE(s->FO_SaveLocationName, std::string("Photos_Catalog_2009_3_7.txt"));
        const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");
        QCOMPARE(saveText->Text(), photos->AbsolutePath() + "Photos_Catalog_2009_3_7.txt");
        QVERIFY(saveText->Enabled());
        QCOMPARE(w->Control<fw::StaticText>("FO_StartLocationText")->Text(), photos->AbsolutePath());
        QVERIFY(w->Control<fw::StaticText>("FO_StartLocationText")->Enabled());
        QVERIFY(w->Modified());
    }

    // The save folder dropped first is kept when a start folder is dropped later, but the catalog
    // name is made anew from the start folder: "Music_Catalog_2011_10_2.txt".
    void startFolderDropRenamesCatalog() {
        fw::Date::SetNowForTesting(NoonOn(2011, 10, 2));
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        const auto out = MakeFolder("Out");
        s->DragAndDropSaveFolder(out);
        s->DragAndDropStartFolder(MakeFolder("Music"));
        QCOMPARE(s->FO_SaveLocation.get(), out.get());
        QCOMPARE(s->FO_SaveLocationName, std::string("Music_Catalog_2011_10_2.txt"));
        QCOMPARE(w->Control<fw::StaticText>("FO_SaveLocationText")->Text(),
                 out->AbsolutePath() + "Music_Catalog_2011_10_2.txt");
    }

    // Without a save folder the start-folder drop leaves the catalog name empty and the save text
    // at its default.
    void startFolderDropWithoutSaveFolderLeavesSaveText() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        s->DragAndDropStartFolder(MakeFolder("Photos"));
        QVERIFY(s->FO_SaveLocation.IsNil());
        QCOMPARE(s->FO_SaveLocationName, std::string());
        QCOMPARE(w->Control<fw::StaticText>("FO_SaveLocationText")->Text(), std::string("No location selected."));
    }

    // A save folder dropped with no start folder takes its name from the window title: "Untitled"
    // gives "Untitled_2009_3_7.txt".
    void saveFolderDropBeforeStartFolderUsesTitle() {
        fw::Date::SetNowForTesting(NoonOn(2009, 3, 7));
        const auto w = NewWindow();
        w->setTitle("Untitled");
        const auto s = w->CatalogerSettingsMgr();
        const auto out = MakeFolder("Out");
        s->DragAndDropSaveFolder(out);
        QCOMPARE(s->FO_SaveLocationName, std::string("Untitled_2009_3_7.txt"));
        const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");
        QCOMPARE(saveText->Text(), out->AbsolutePath() + "Untitled_2009_3_7.txt");
        QVERIFY(saveText->Enabled());
        QVERIFY(w->Modified());
    }

    // SetInterfaceFromCatalogerSettingsSaveInformation writes the save text only when there is a
    // save folder; with none, the field keeps whatever it showed.
    void saveInformationWithoutSaveFolderLeavesText() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        const auto saveText = w->Control<fw::StaticText>("FO_SaveLocationText");
        saveText->setText("as it was");
        s->FO_SaveLocationName = "x.txt";
        s->SetInterfaceFromCatalogerSettingsSaveInformation();
        QCOMPARE(saveText->Text(), std::string("as it was"));
        s->FO_SaveLocation = MakeFolder("Out");
        s->SetInterfaceFromCatalogerSettingsSaveInformation();
        QCOMPARE(saveText->Text(), s->FO_SaveLocation->AbsolutePath() + "x.txt"); // the stored name
        QVERIFY(saveText->Enabled());
    }

    // ---- Settings file opened with the application --------------------------------------------------

    void settingsFileGivenToApplication() {
        // A first window writes a real settings file with a few values changed from their start
        // values, then is closed before a second window opens it.
        const QString path = dir_.path() + "/Job.xml";
        {
            const auto source = NewWindow();
            const auto s = source->CatalogerSettingsMgr();
            s->CO_DP_Owner = true;
            s->CO_01_FilesAndFolders = 1;
            s->FO_01_Delimiter = ";";
            const auto fileMgr = source->CatalogerSettingsFileMgr();
            fileMgr->CatalogerSettingsFile = fw::FolderItem::FromPath(path.toStdString());
            QVERIFY(fileMgr->SaveFile());
        }
        CloseAll();
        const auto w = NewWindow();
        // The numbered title a new window gets, kept to show the open file's name replaces it.
        const std::string numberedTitle = w->Title();
        const auto s = w->CatalogerSettingsMgr();
        // DragAndDropFile reads the file, applies it to the settings and the controls, binds the
        // file to the window and retitles it, leaving Opening down and the window unmodified.
        s->DragAndDropFile(fw::FolderItem::FromPath(path.toStdString()));
        QVERIFY(!app_->Opening);
        QVERIFY(s->DragAndDropStart);
        QVERIFY(s->CO_DP_Owner);
        QCOMPARE(s->CO_01_FilesAndFolders, 1);
        QVERIFY(w->Control<fw::CheckBox>("CO_DP_OwnerCheck")->Value());
        QVERIFY(w->Control<fw::RadioButton>("CO_01_FilesOnly")->Value());
        QCOMPARE(w->Title(), std::string("Job.xml"));
        QVERIFY(w->Title() != numberedTitle);
        QVERIFY(!w->Modified());
        QVERIFY(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile);
        QCOMPARE(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile->AbsolutePath(),
                 fw::FolderItem::FromPath(path.toStdString())->AbsolutePath());
        // Without a start folder the catalog is named after the window, now titled after the file.
        fw::Date::SetNowForTesting(NoonOn(2009, 3, 7));
        QVERIFY(s->FO_StartLocation.IsNil());
        QCOMPARE(s->CreateCatalogFileName(), std::string("Job.xml_2009_3_7.txt"));
    }

    // ReadFile is overridden to throw while the document is applied, to show the exception leaves
    // DragAndDropFile and the Opening flag still goes back down.
    void settingsFileGivenToApplicationPutsOpeningBackOnFailure() {
        struct FailingManager : CatalogerSettingsFileMgrObj {
            using CatalogerSettingsFileMgrObj::CatalogerSettingsFileMgrObj;
            void ReadFile() override {
                QVERIFY(App::Current()->Opening); // held while the document is applied
                throw fw::NilObjectException("applying failed");
            }
        };
        const QString path = dir_.path() + "/Fails.xml";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<Cataloger><FileOptions><Beep>True</Beep></FileOptions></Cataloger>");
        f.close();
        const auto w = NewWindow();
        // The failing manager replaces the window's own, so DragAndDropFile reaches its ReadFile.
        w->setCatalogerSettingsFileMgr(fw::New<FailingManager>(w));
        QVERIFY(!app_->Opening);
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException,
                                 w->CatalogerSettingsMgr()->DragAndDropFile(fw::FolderItem::FromPath(path.toStdString())));
        QVERIFY(!app_->Opening);
    }

    // Text that is not XML, XML cut short, a document with another root element, and an empty
    // file.
    void unreadableFileGivenToApplicationBindsNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not xml") << QByteArray("this is not a settings file\n");
        QTest::newRow("broken xml") << QByteArray("<Cataloger><FolderOptions>");
        QTest::newRow("other root") << QByteArray("<preferences><open_most_recent>True</open_most_recent></preferences>");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableFileGivenToApplicationBindsNothing() {
        QFETCH(QByteArray, content);
        const QString path = dir_.path() + "/other.xml";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const auto w = NewWindow();
        const std::string title = w->Title();
        const auto s = w->CatalogerSettingsMgr();
        // The drop still records DragAndDropStart, but no file is bound, the title stays the
        // numbered one and every setting keeps its start value.
        s->DragAndDropFile(fw::FolderItem::FromPath(path.toStdString()));
        QVERIFY(!app_->Opening);
        QVERIFY(s->DragAndDropStart);
        QVERIFY(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QCOMPARE(w->Title(), title);
        QVERIFY(!w->Modified());
        QCOMPARE(Switches(*s), DefaultSet());
        // The file itself is left as it was.
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The drop only reads: the file's bytes are exactly what the test wrote.
        QCOMPARE(f.readAll(), content);
    }
};

QUARLIN_GUI_TEST_MAIN(TestSettingsModel, QApplication)
#include "test_settingsmodel.moc"
