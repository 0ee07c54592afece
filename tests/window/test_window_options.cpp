// The option controls of the cataloger window: the property presets, the keypad Enter toggle, the custom
// delimiter field, the two status-log boxes and the date-format and metadata pop-ups, each keeping the
// window's settings object and modified mark in step (and silent while settings are being applied).

#include <QApplication>
#include <QMainWindow>
#include <QtTest>

#include <string>

#include "platform/gui/CheckBox.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UpDownArrows.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/PropertyBoxes.h"
#include "support/WindowTestSupport.h"

using quarlin_test::Boxes;
using quarlin_test::kPropertyBoxes;
using quarlin_test::Switches;

namespace {

// pattern holds one '0' or '1' for each entry of kPropertyBoxes, in the same order, and must have
// at least 20 characters. The OpeningScope keeps the handlers from marking the window, which
// presets relies on when it checks that the window is unmarked before the button is pushed.
void SetBoxes(const fw::Ref<WindowMain>& w, const QString& pattern) {
    App::OpeningScope quiet; // putting a starting state in place is not a user change
    for (int i = 0; i < 20; ++i) w->Control<fw::CheckBox>(kPropertyBoxes[i])->setValue(pattern[i] == '1');
}

// The Boolean setting that an option box fills, read back from the settings object.
bool SettingOf(const CatalogerSettingsMgrObj& s, const std::string& control) {
    // The box name and the field name differ for invisible files.
    if (control == "CO_01_InvisibleFiles") return s.CO_01_Invisible;
    if (control == "CO_01_PackageScan") return s.CO_01_PackageScan;
    if (control == "CO_01_ResolveAliases") return s.CO_01_ResolveAliases;
    if (control == "FO_01_Hierarchical") return s.FO_01_Hierarchical;
    if (control == "FO_01_LineNumbers") return s.FO_01_LineNumbers;
    if (control == "FO_01_Beep") return s.FO_01_Beep;
    if (control == "FO_01_ViewCatalog") return s.FO_01_ViewCatalog;
    // The delimiter box counts as on whenever the stored delimiter is anything other than a tab,
    // including an empty string.
    if (control == "FO_01_CustomDelimiter_CB") return s.FO_01_Delimiter != "\t";
    if (control == "FO_SaveCatalogInStartFolder") return s.FO_SaveCatalogInStartFolder;
    // Property boxes have no named field here and are read from their position in the Switches
    // string instead.
    const QString switches = Switches(s);
    for (int i = 0; i < 20; ++i)
        if (control == kPropertyBoxes[i]) return switches[i] == '1';
    // Stops the run for a name with no mapping, so a box added to the keypad list without a
    // setting here fails at once.
    qFatal("no setting known for %s", control.c_str());
}

} // namespace

// Each test builds a fresh window, and init installs the dialog hook before it. Only popupRows
// fixes the clock; cleanup clears it after every test.
class TestWindowOptions : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { FinderItems::_Initialize(); }
    void init() { fw::DialogTestHook::Install(); }
    void cleanup() { fw::Date::ClearNowForTesting(); }

    void presets_data() {
        // button is the preset pushed; before and after are 20-character box patterns in
        // kPropertyBoxes order.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString allOn(20, '1'), allOff(20, '0');
        // Default: Creator Code, Name, Path, Size and Type Code (positions 2, 10, 12, 15, 18).
        const QString defaults = "00100000001010010010";
        // Each row has the same 20-character layout as defaults.
        const QString mixed = "11011010110101101101";
        QTest::newRow("All from none") << "CO_PropertiesAllButton" << allOff << allOn;
        QTest::newRow("All from mixed") << "CO_PropertiesAllButton" << mixed << allOn;
        QTest::newRow("None from all") << "CO_PropertiesNoneButton" << allOn << allOff;
        // This row, the "already the default" row and the "all are on" row change no box, yet
        // presets still expects the window to be marked.
        QTest::newRow("None when none are on") << "CO_PropertiesNoneButton" << allOff << allOff;
        QTest::newRow("Default from all") << "CO_PropertiesDefaultButton" << allOn << defaults;
        QTest::newRow("Default from none") << "CO_PropertiesDefaultButton" << allOff << defaults;
        QTest::newRow("Default from mixed") << "CO_PropertiesDefaultButton" << mixed << defaults;
        QTest::newRow("Default when already the default") << "CO_PropertiesDefaultButton" << defaults << defaults;
        QTest::newRow("All when all are on") << "CO_PropertiesAllButton" << allOn << allOn;
    }

    void presets() {
        QFETCH(QString, button);
        QFETCH(QString, before);
        QFETCH(QString, after);
        auto w = NewWindow();
        SetBoxes(w, before);
        QVERIFY(!w->WindowNeedsSaving());
        w->Control<fw::PushButton>(button.toStdString())->Push();
        // Boxes reads the visible check boxes. Switches reads the settings object, so both the
        // interface and the stored settings are checked.
        QCOMPARE(Boxes(w), after);
        QCOMPARE(Switches(*w->CatalogerSettingsMgr()), after); // the hidden boxes' settings follow too
        QVERIFY(w->WindowNeedsSaving());                       // also when no box changed
        QVERIFY(w->Modified());
    }

    void defaultPresetServesReset() {
        auto w = NewWindow();
        SetBoxes(w, QString(20, '1'));
        // Calling the default handler directly, without pushing the button, yields the same
        // default pattern.
        w->CO_PropertiesSelectDefault();
        QCOMPARE(Boxes(w), QString("00100000001010010010"));
    }

    void keypadEnterToggles_data() {
        // There are nine named option boxes, then all 20 property boxes, each as its own row.
        QTest::addColumn<QString>("control");
        // Every check box with a keypad Enter toggle: each handler must switch its own box.
        for (const char* name : {"CO_01_InvisibleFiles", "CO_01_PackageScan", "CO_01_ResolveAliases",
                                 "FO_01_Hierarchical", "FO_01_LineNumbers", "FO_01_Beep", "FO_01_ViewCatalog",
                                 "FO_01_CustomDelimiter_CB", "FO_SaveCatalogInStartFolder"})
            QTest::newRow(name) << QString(name);
        for (const char* name : kPropertyBoxes) QTest::newRow(name) << QString(name);
    }

    void keypadEnterToggles() {
        QFETCH(QString, control);
        auto w = NewWindow();
        auto box = w->Control<fw::CheckBox>(control.toStdString());
        const bool before = box->Value();
        // Pressing twice shows that keypad Enter toggles the box rather than setting it, and that
        // the setting follows in both directions.
        PressKeypadEnter(box->widget());
        QCOMPARE(box->Value(), !before);
        QVERIFY(w->WindowNeedsSaving());
        QCOMPARE(SettingOf(*w->CatalogerSettingsMgr(), control.toStdString()), !before);
        PressKeypadEnter(box->widget());
        QCOMPARE(box->Value(), before);
        QCOMPARE(SettingOf(*w->CatalogerSettingsMgr(), control.toStdString()), before);
    }

    void otherKeysAreLeftToTheControl_data() {
        QTest::addColumn<int>("key");
        // The only key the check box toggles on by itself is Space.
        QTest::addColumn<bool>("toggles"); // what the check box itself does with the key
        QTest::newRow("Return") << int(Qt::Key_Return) << false;
        QTest::newRow("letter") << int(Qt::Key_A) << false;
        QTest::newRow("Space, the box's own toggle") << int(Qt::Key_Space) << true;
    }

    void otherKeysAreLeftToTheControl() {
        QFETCH(int, key);
        QFETCH(bool, toggles);
        auto w = NewWindow();
        auto box = w->FO_01_Beep();
        // With no keypad Enter held, the handler returns false and the key goes on to the check
        // box.
        QVERIFY(!box->KeyDown(std::string("x"))); // no keypad Enter held: the handler leaves the key alone
        QVERIFY(!box->Value());
        QTest::keyClick(box->widget(), Qt::Key(key));
        QCOMPARE(box->Value(), toggles);
        // The mark and the setting change only when the box's own toggle changed the value.
        QCOMPARE(w->WindowNeedsSaving(), toggles);
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_Beep, toggles);
    }

    void statusLogBoxesHaveNoKeyToggle() {
        auto w = NewWindow();
        // Checking the main box first enables the inline box, so the press on the inline box is
        // tested while it is enabled.
        w->FO_01_SaveStatusLog()->setValue(true);
        const bool inlineBefore = w->FO_01_SaveStatusLogInline()->Value();
        PressKeypadEnter(w->FO_01_SaveStatusLog()->widget());
        QVERIFY(w->FO_01_SaveStatusLog()->Value());
        PressKeypadEnter(w->FO_01_SaveStatusLogInline()->widget());
        QCOMPARE(w->FO_01_SaveStatusLogInline()->Value(), inlineBefore);
    }

    void keypadEnterOnFilterRadios_data() {
        // In every row, filterAfter is 0, the stored value for Files and Folders;
        // filterRadiosSetTheFilter uses 1 and 2 for the other two radios.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("filterAfter");
        // Switching the "on" radio off leaves none on; the copy then turns Files and Folders on again.
        QTest::newRow("Files Only while on") << "CO_01_FilesOnly" << 0;
        QTest::newRow("Files and Folders while on") << "CO_01_FilesAndFolders" << 0;
        QTest::newRow("Folders Only while on") << "CO_01_FoldersOnly" << 0;
    }

    void keypadEnterOnFilterRadios() {
        QFETCH(QString, radio);
        QFETCH(int, filterAfter);
        auto w = NewWindow();
        auto r = w->Control<fw::RadioButton>(radio.toStdString());
        // Ensures the chosen radio is on before keypad Enter is pressed on it.
        r->setValue(true);
        QVERIFY(r->Value());
        PressKeypadEnter(r->widget());
        // Whichever radio was on, the end state is the same: Files and Folders on, the other two
        // off.
        QVERIFY(w->CO_01_FilesAndFolders()->Value());
        QVERIFY(!w->CO_01_FilesOnly()->Value());
        QVERIFY(!w->CO_01_FoldersOnly()->Value());
        QCOMPARE(w->CatalogerSettingsMgr()->CO_01_FilesAndFolders, filterAfter);
        QVERIFY(w->WindowNeedsSaving());
    }

    void filterRadiosSetTheFilter_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("filter");
        // Files Only stores 1 and Folders Only stores 2; Files and Folders is then turned off.
        QTest::newRow("files only") << "CO_01_FilesOnly" << 1;
        QTest::newRow("folders only") << "CO_01_FoldersOnly" << 2;
    }

    void filterRadiosSetTheFilter() {
        QFETCH(QString, radio);
        QFETCH(int, filter);
        auto w = NewWindow();
        w->Control<fw::RadioButton>(radio.toStdString())->setValue(true);
        QCOMPARE(w->CatalogerSettingsMgr()->CO_01_FilesAndFolders, filter);
        QVERIFY(!w->CO_01_FilesAndFolders()->Value());
    }

    void customDelimiter() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        auto box = w->FO_01_CustomDelimiter_CB();
        auto field = w->FO_01_CustomDelimiter_EF();
        // Checking the box enables the field and copies the field's text, which is empty at this
        // point, into the delimiter.
        box->setValue(true);
        QVERIFY(field->Enabled());
        QCOMPARE(s->FO_01_Delimiter, std::string()); // the empty field is the delimiter
        QVERIFY(w->WindowNeedsSaving());
        field->setText(";");
        // Unchecking stores a tab but keeps the field text. Checking the box again copies ";" back
        // from the field.
        box->setValue(false);
        QVERIFY(!field->Enabled());
        QCOMPARE(field->Text(), std::string(";")); // kept while disabled
        QCOMPARE(s->FO_01_Delimiter, std::string("\t"));
        box->setValue(true);
        QCOMPARE(s->FO_01_Delimiter, std::string(";"));
    }

    void delimiterKeysCopyTheTextBeforeTheKey() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        w->FO_01_CustomDelimiter_CB()->setValue(true);
        QWidget* edit = w->FO_01_CustomDelimiter_EF()->widget();
        // The key handler copies the field before the typed key is inserted, so the setting lags
        // one key behind: "" after ';', then ";" after ','.
        QTest::keyClick(edit, Qt::Key_Semicolon);
        QCOMPARE(w->FO_01_CustomDelimiter_EF()->Text(), std::string(";"));
        QCOMPARE(s->FO_01_Delimiter, std::string()); // the copy ran before the key took effect
        QTest::keyClick(edit, Qt::Key_Comma);
        QCOMPARE(s->FO_01_Delimiter, std::string(";"));
    }

    void tabInTheDelimiterFieldGoesToTheDateFormat_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::NoModifier);
        QTest::newRow("Shift-Tab") << int(Qt::ShiftModifier);
    }

    void tabInTheDelimiterFieldGoesToTheDateFormat() {
        QFETCH(int, modifiers);
        auto w = NewWindow();
        // The window has to be shown and active for focus checks to work. Panel index 2 is
        // selected before the field is focused.
        w->Show();
        QApplication::setActiveWindow(w->widget());
        QVERIFY(QTest::qWaitForWindowActive(w->widget(), quarlin_test::kPatienceMs));
        w->TabPanel1()->setValue(2);
        w->FO_01_CustomDelimiter_CB()->setValue(true);
        w->FO_01_CustomDelimiter_EF()->setText("|");
        auto s = w->CatalogerSettingsMgr();
        // setText does not go through the key handler, so the stored value is whatever was copied
        // when the box was checked.
        const std::string before = s->FO_01_Delimiter;
        w->FO_01_CustomDelimiter_EF()->SetFocus();
        // Both Tab and Shift-Tab move focus to the date-format pop-up without entering a tab or
        // copying the field.
        QTest::keyClick(w->FO_01_CustomDelimiter_EF()->widget(), Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->FO_01_CustomDelimiter_EF()->Text(), std::string("|")); // no tab entered
        QCOMPARE(s->FO_01_Delimiter, before);                              // no copy for the Tab
        QVERIFY(w->FO_01_DateFormat()->HasFocus());
    }

    void statusLogBoxes_data() {
        QTest::addColumn<bool>("save");
        // stored is the expected FO_01_SaveStatusLog value: 0 for no log, 1 for a log file and 2
        // for the log in the catalog.
        QTest::addColumn<bool>("inCatalog");
        QTest::addColumn<bool>("inlineEnabled");
        QTest::addColumn<bool>("inlineValue");
        QTest::addColumn<int>("stored");
        QTest::newRow("neither") << false << false << false << false << 0;
        QTest::newRow("file") << true << false << true << false << 1;
        QTest::newRow("in the catalog") << true << true << true << true << 2;
    }

    void statusLogBoxes() {
        QFETCH(bool, save);
        QFETCH(bool, inCatalog);
        QFETCH(bool, inlineEnabled);
        QFETCH(bool, inlineValue);
        QFETCH(int, stored);
        auto w = NewWindow();
        w->FO_01_SaveStatusLog()->setValue(save);
        // The inline box is set only in the "in the catalog" row, and it is enabled only while the
        // main box is checked.
        if (inCatalog) w->FO_01_SaveStatusLogInline()->setValue(true);
        QCOMPARE(w->FO_01_SaveStatusLogInline()->Enabled(), inlineEnabled);
        QCOMPARE(w->FO_01_SaveStatusLogInline()->Value(), inlineValue);
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_SaveStatusLog, stored);
    }

    void uncheckingTheStatusLogClearsTheInlineBox() {
        auto w = NewWindow();
        w->FO_01_SaveStatusLog()->setValue(true);
        w->FO_01_SaveStatusLogInline()->setValue(true);
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_SaveStatusLog, CatalogerSettingsMgrObj::kStatusLogInCatalog);
        // Unchecking the main box clears and disables the inline box. Checking it again enables
        // the inline box but leaves it off, so the stored value becomes the file choice.
        w->FO_01_SaveStatusLog()->setValue(false);
        QVERIFY(!w->FO_01_SaveStatusLogInline()->Value());
        QVERIFY(!w->FO_01_SaveStatusLogInline()->Enabled());
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_SaveStatusLog, CatalogerSettingsMgrObj::kStatusLogNotSaved);
        w->FO_01_SaveStatusLog()->setValue(true);
        QVERIFY(w->FO_01_SaveStatusLogInline()->Enabled());
        QVERIFY(!w->FO_01_SaveStatusLogInline()->Value());
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_SaveStatusLog, CatalogerSettingsMgrObj::kStatusLogFile);
    }

    void popupRows() {
        // The fixed clock makes the SQL row's text exact. Only the prefixes of the Short and Long
        // rows are checked.
        fw::Date::SetNowForTesting(fw::Date::FromLocal(2010, 3, 7, 14, 5, 9).UnixSeconds());
        auto w = NewWindow();
        auto dates = w->FO_01_DateFormat();
        QCOMPARE(dates->ListCount(), 3);
        QVERIFY(QString::fromStdString(dates->List(0)).startsWith("Short: "));
        QVERIFY(QString::fromStdString(dates->List(1)).startsWith("Long: "));
        QCOMPARE(dates->List(2), std::string("SQL: 2010-03-07 14:05:09"));
        QCOMPARE(dates->ListIndex(), CatalogerSettingsMgrObj::kDateShort);
        auto meta = w->FO_01_SaveMetadata();
        QCOMPARE(meta->ListCount(), 3);
        QCOMPARE(meta->List(0), std::string("At Beginning"));
        QCOMPARE(meta->List(1), std::string("At End"));
        QCOMPARE(meta->List(2), std::string("Do Not Record"));
        QCOMPARE(meta->ListIndex(), CatalogerSettingsMgrObj::kMetadataFirst);
        // Building the window and filling the pop-ups does not mark it.
        QVERIFY(!w->WindowNeedsSaving());
    }

    void popupChoices_data() {
        // In this table the stored setting always equals the chosen row index.
        QTest::addColumn<QString>("popup");
        QTest::addColumn<int>("row");
        QTest::newRow("SQL date") << "FO_01_DateFormat" << 2;
        QTest::newRow("long date") << "FO_01_DateFormat" << 1;
        QTest::newRow("Do Not Record") << "FO_01_SaveMetadata" << 2;
        QTest::newRow("At End") << "FO_01_SaveMetadata" << 1;
    }

    void popupChoices() {
        QFETCH(QString, popup);
        QFETCH(int, row);
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        w->Control<fw::PopupMenu>(popup.toStdString())->setListIndex(row);
        const int stored = popup == "FO_01_DateFormat" ? s->FO_01_DateFormat : s->FO_01_SaveMetadata;
        QCOMPARE(stored, row);
        QVERIFY(w->WindowNeedsSaving());
    }

    // Settings put into the controls run the controls' own handlers, so the dependent controls follow
    // the applied values, while the copy stays silent and the window unmarked.
    void appliedSettingsBringTheDependentControlsInLine_data() {
        // between picks the level range or all levels; delimiter and statusLog are the values put
        // into the settings before they are applied.
        QTest::addColumn<bool>("between");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("statusLog");
        QTest::newRow("range, custom delimiter, log in the catalog") << true << ";" << 2;
        QTest::newRow("all levels, a tab, no log") << false << "\t" << 0;
        QTest::newRow("range, empty delimiter, log file") << true << "" << 1;
    }

    void appliedSettingsBringTheDependentControlsInLine() {
        QFETCH(bool, between);
        QFETCH(QString, delimiter);
        QFETCH(int, statusLog);
        auto w = NewWindow();
        // Start from the opposite state, so every dependent control has to change.
        w->CO_01_LevelsBetween()->setValue(!between);
        // The delimiter box starts checked only when the applied delimiter is a tab, the opposite
        // of what applying it should produce. The status-log box starts in the opposite state in
        // the same way.
        w->FO_01_CustomDelimiter_CB()->setValue(delimiter == "\t");
        w->FO_01_SaveStatusLog()->setValue(statusLog == CatalogerSettingsMgrObj::kStatusLogNotSaved);
        // Clears the mark left by the setup clicks, so the final check covers only the applied
        // settings.
        w->setWindowNeedsSaving(false);
        auto s = w->CatalogerSettingsMgr();
        s->CO_01_LevelsAll = !between;
        s->CO_01_LevelsBetween = between;
        // These levels are expected to show as the text "2" and "9" in the DP level fields.
        s->LevelStart = 2;
        s->LevelEnd = 9;
        s->FO_01_Delimiter = delimiter.toStdString();
        s->FO_01_SaveStatusLog = statusLog;
        {
            // The scope ends at the closing brace, before the assertions, so the handlers run
            // silently only while the settings are applied.
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        // All six level controls are enabled only for the level range.
        for (const char* name : {"CO_ST_LevelStart", "CO_DP_LevelStart", "CO_AR_LevelStart", "CO_ST_LevelEnd",
                                 "CO_DP_LevelEnd", "CO_AR_LevelEnd"})
            QVERIFY2(w->Control<fw::Control>(name)->Enabled() == between, name);
        QCOMPARE(w->CO_DP_LevelStart()->Text(), std::string("2"));
        QCOMPARE(w->CO_DP_LevelEnd()->Text(), std::string("9"));
        // Only a tab counts as no custom delimiter. The empty string in the third row counts as
        // custom and shows an empty field with the box checked.
        const bool custom = delimiter != "\t";
        QCOMPARE(w->FO_01_CustomDelimiter_CB()->Value(), custom);
        QCOMPARE(w->FO_01_CustomDelimiter_EF()->Enabled(), custom);
        if (custom) QCOMPARE(QString::fromStdString(w->FO_01_CustomDelimiter_EF()->Text()), delimiter);
        QCOMPARE(w->FO_01_SaveStatusLog()->Value(), statusLog != CatalogerSettingsMgrObj::kStatusLogNotSaved);
        QCOMPARE(w->FO_01_SaveStatusLogInline()->Value(), statusLog == CatalogerSettingsMgrObj::kStatusLogInCatalog);
        QCOMPARE(w->FO_01_SaveStatusLogInline()->Enabled(), statusLog != CatalogerSettingsMgrObj::kStatusLogNotSaved);
        // Nothing was copied back or marked while the settings were applied.
        QCOMPARE(s->FO_01_Delimiter, delimiter.toStdString());
        QCOMPARE(s->FO_01_SaveStatusLog, statusLog);
        QVERIFY(!w->WindowNeedsSaving());
    }

    void changesWhileSettingsAreAppliedStaySilent() {
        auto w = NewWindow();
        auto s = w->CatalogerSettingsMgr();
        {
            // Inside the scope, the control changes do not reach the settings; the date format,
            // metadata and status-log values keep their defaults.
            App::OpeningScope opening;
            w->FO_01_DateFormat()->setListIndex(CatalogerSettingsMgrObj::kDateSQL);
            w->FO_01_SaveMetadata()->setListIndex(CatalogerSettingsMgrObj::kMetadataLast);
            w->FO_01_CustomDelimiter_CB()->setValue(true);
            w->FO_01_SaveStatusLog()->setValue(true);
        }
        QCOMPARE(s->FO_01_DateFormat, CatalogerSettingsMgrObj::kDateShort);
        QCOMPARE(s->FO_01_SaveMetadata, CatalogerSettingsMgrObj::kMetadataFirst);
        QCOMPARE(s->FO_01_SaveStatusLog, CatalogerSettingsMgrObj::kStatusLogNotSaved);
        QVERIFY(!w->WindowNeedsSaving());
        // The dependent controls still follow the applied values.
        QVERIFY(w->FO_01_CustomDelimiter_EF()->Enabled());
        QVERIFY(w->FO_01_SaveStatusLogInline()->Enabled());
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowOptions, TestApp)
#include "test_window_options.moc"
