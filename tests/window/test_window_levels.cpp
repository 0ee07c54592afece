// The Levels group: All and Between enabling the range controls, the level fields' key filter and
// red colouring, and the arrows stepping the stored range within its bounds.

#include <QtTest>

#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UpDownArrows.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/WindowTestSupport.h"

namespace {

// Lists the six range controls in the order Enabling reports them: start label, start field and
// start arrows, then the same three for the stop. Each character of Enabling's string stands for
// the control at that position here.
const char* const kRangeControls[] = {"CO_ST_LevelStart", "CO_DP_LevelStart", "CO_AR_LevelStart",
                                      "CO_ST_LevelEnd", "CO_DP_LevelEnd", "CO_AR_LevelEnd"};

// Builds one character per control in kRangeControls, '1' if enabled and '0' if not, so a test
// checks all six states in one compare: "111111" once Between is chosen, "000000" under All.
QString Enabling(const fw::Ref<WindowMain>& w) {
    QString out;
    for (const char* name : kRangeControls) out += w->Control<fw::Control>(name)->Enabled() ? '1' : '0';
    return out;
}

// Returns a shown cataloger window with Between on, so all six range controls are enabled, and the
// tab panel set to page 1. The needs-saving flag is cleared afterwards, so a test sees only the
// changes it makes itself.
fw::Ref<WindowMain> BetweenWindow() {
    auto w = NewWindow();
    w->CO_01_LevelsBetween()->setValue(true);
    w->Show();
    w->TabPanel1()->setValue(1);
    w->setWindowNeedsSaving(false); // choosing Between was the setup, not the change under test
    return w;
}

} // namespace

class TestWindowLevels : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the first test function and before any window is made.
    void initTestCase() { FinderItems::_Initialize(); }
    // Installs the dialog hook before every test function, so each one starts with the hook in
    // place.
    void init() { fw::DialogTestHook::Install(); }

    // A new cataloger is built while its controls are kept from copying into the settings, so its level
    // fields show the stored range 0 to 255 in black.
    void newCatalogerShowsTheRangeInBlack() {
        // Counting the windows first lets the check below prove that the menu action added exactly
        // one.
        const int before = fw::Application::Current()->WindowCount();
        QVERIFY(TheApp()._FileNewCataloger_Action()); // File > New Cataloger
        QCOMPARE(fw::Application::Current()->WindowCount(), before + 1);
        // Takes the window at index 0 as the new one. As<WindowMain> gives an empty reference if
        // it is not a cataloger, and the next check catches that.
        auto w = fw::Application::Current()->Window(0).As<WindowMain>();
        QVERIFY(w);
        auto s = w->CatalogerSettingsMgr();
        QCOMPARE(s->LevelStart, 0);
        QCOMPARE(s->LevelEnd, 255);
        QCOMPARE(w->CO_DP_LevelStart()->Text(), std::string("0"));
        QCOMPARE(w->CO_DP_LevelEnd()->Text(), std::string("255"));
        // Colours are compared as 0xRRGGBB values, so 0x000000 is black; red elsewhere is
        // 0xFF0000.
        QCOMPARE(w->CO_DP_LevelStart()->TextColor(), 0x000000u);
        QCOMPARE(w->CO_DP_LevelEnd()->TextColor(), 0x000000u);
        // Building the window and filling its fields must not mark it as changed.
        QVERIFY(!w->WindowNeedsSaving());
        w->Close();
    }

    void radiosEnableTheRange() {
        auto w = NewWindow();
        // A new window starts under All, so all six range controls are disabled.
        QCOMPARE(Enabling(w), QString("000000"));
        w->CO_01_LevelsBetween()->setValue(true);
        QVERIFY(!w->CO_01_LevelsAll()->Value());
        QCOMPARE(Enabling(w), QString("111111"));
        QVERIFY(w->CatalogerSettingsMgr()->CO_01_LevelsBetween);
        QVERIFY(w->WindowNeedsSaving());
        // The stop-maximum text is enabled under both radios, so it is not part of the range set
        // that Enabling reports.
        QVERIFY(w->CO_DP_StopMax_ST()->Enabled());
        w->CO_01_LevelsAll()->setValue(true);
        QCOMPARE(Enabling(w), QString("000000"));
        QVERIFY(w->CatalogerSettingsMgr()->CO_01_LevelsAll);
        QVERIFY(!w->CatalogerSettingsMgr()->CO_01_LevelsBetween);
        QVERIFY(w->CO_DP_StopMax_ST()->Enabled());
    }

    // Keypad Enter on the Between radio selects it, just as a click would, and enables the range.
    void keypadEnterTogglesBetween() {
        auto w = NewWindow();
        PressKeypadEnter(w->CO_01_LevelsBetween()->widget());
        QVERIFY(w->CO_01_LevelsBetween()->Value());
        QCOMPARE(Enabling(w), QString("111111"));
    }

    void arrows_data() {
        QTest::addColumn<QString>("arrow"); // "start up", "start down", "end up", "end down"
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("startAfter");
        QTest::addColumn<int>("endAfter");
        // clang-format off
        QTest::newRow("start down at 0") << "start down" << 0 << 255 << 0 << 255;
        QTest::newRow("start down") << "start down" << 5 << 255 << 4 << 255;
        QTest::newRow("start up") << "start up" << 5 << 255 << 6 << 255;
        // The start may rise to equal the stop, 9 to 10, but no further, as the next row shows.
        QTest::newRow("start up reaches the stop level") << "start up" << 9 << 10 << 10 << 10;
        QTest::newRow("start up stops at the stop level") << "start up" << 10 << 10 << 10 << 10;
        QTest::newRow("end up at 255") << "end up" << 0 << 255 << 0 << 255;
        QTest::newRow("end up") << "end up" << 0 << 7 << 0 << 8;
        QTest::newRow("end down") << "end down" << 0 << 7 << 0 << 6;
        // The stop cannot step below the start, so 7 and 7 stay as they are.
        QTest::newRow("end down stops at the start level") << "end down" << 7 << 7 << 7 << 7;
        // One step up from 300 would give 301, but the upper bound of 255 wins, so the stop
        // becomes 255.
        QTest::newRow("end up from 300 clamps") << "end up" << 0 << 300 << 0 << 255;
        // Stepping down from 300 gives 299: only the upward step applies the clamp to 255.
        QTest::newRow("end down from 300") << "end down" << 0 << 300 << 0 << 299;
        // Down from -4 gives 0, not -5: the lower bound is applied before the step.
        QTest::newRow("start down from a negative level") << "start down" << -4 << 255 << 0 << 255;
        // clang-format on
    }

    void arrows() {
        QFETCH(QString, arrow);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, startAfter);
        QFETCH(int, endAfter);
        auto w = BetweenWindow();
        auto s = w->CatalogerSettingsMgr();
        s->LevelStart = start;
        s->LevelEnd = end;
        // Clears the flag after the range is set by hand, so the last check sees only what the
        // arrow did.
        w->setWindowNeedsSaving(false);
        // Exactly one of the four pushes runs for each row, chosen by the arrow text.
        if (arrow == "start up") w->CO_AR_LevelStart()->PushUp();
        if (arrow == "start down") w->CO_AR_LevelStart()->PushDown();
        if (arrow == "end up") w->CO_AR_LevelEnd()->PushUp();
        if (arrow == "end down") w->CO_AR_LevelEnd()->PushDown();
        QCOMPARE(s->LevelStart, startAfter);
        QCOMPARE(s->LevelEnd, endAfter);
        QCOMPARE(w->CO_DP_LevelStart()->Text(), std::to_string(startAfter));
        QCOMPARE(w->CO_DP_LevelEnd()->Text(), std::to_string(endAfter));
        QVERIFY(!w->WindowNeedsSaving()); // the level range alone does not mark the window
    }

    // Ten pushes up take the start from 3 to the stop, 6, and it stays there. Ten pushes down
    // cannot take the stop below that start. Then 300 pushes up end at 255, and 300 pushes down
    // take the start to 0.
    void repeatedStepsStayInRange() {
        auto w = BetweenWindow();
        auto s = w->CatalogerSettingsMgr();
        s->LevelStart = 3;
        s->LevelEnd = 6;
        for (int i = 0; i < 10; ++i) w->CO_AR_LevelStart()->PushUp();
        QCOMPARE(s->LevelStart, 6);
        for (int i = 0; i < 10; ++i) w->CO_AR_LevelEnd()->PushDown();
        QCOMPARE(s->LevelEnd, 6);
        for (int i = 0; i < 300; ++i) w->CO_AR_LevelEnd()->PushUp();
        QCOMPARE(s->LevelEnd, 255);
        for (int i = 0; i < 300; ++i) w->CO_AR_LevelStart()->PushDown();
        QCOMPARE(s->LevelStart, 0);
    }

    // Digits and the codes 8, 9, 127, 11, 14 and 15 pass through the filter (consumed false).
    // Every other key listed is consumed, among them 13, 27, 3, 28 and 31.
    void keyFilter_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("consumed");
        // Makes ten rows, one for each digit from '0' to '9'.
        for (char d = '0'; d <= '9'; ++d) QTest::newRow(qPrintable(QString("digit ") + d)) << QString(d) << false;
        // clang-format off
        QTest::newRow("backspace") << QString(QChar(8)) << false;
        QTest::newRow("tab") << QString(QChar(9)) << false;
        QTest::newRow("delete") << QString(QChar(127)) << false;
        QTest::newRow("code 11") << QString(QChar(11)) << false;
        QTest::newRow("code 14") << QString(QChar(14)) << false;
        QTest::newRow("code 15") << QString(QChar(15)) << false;
        QTest::newRow("letter") << "a" << true;
        QTest::newRow("minus") << "-" << true;
        QTest::newRow("space") << " " << true;
        QTest::newRow("return") << QString(QChar(13)) << true;
        QTest::newRow("escape") << QString(QChar(27)) << true;
        QTest::newRow("keypad enter") << QString(QChar(3)) << true;
        QTest::newRow("left arrow") << QString(QChar(28)) << true;
        QTest::newRow("down arrow") << QString(QChar(31)) << true;
        // clang-format on
    }

    void keyFilter() {
        QFETCH(QString, key);
        QFETCH(bool, consumed);
        auto w = BetweenWindow();
        auto s = w->CatalogerSettingsMgr();
        // Both fields start from text "42" and a stored range of 1 to 2. A digit passed on makes
        // the start store 42 (the end also stores 42), while a consumed letter leaves 1 (or 2).
        for (const char* name : {"CO_DP_LevelStart", "CO_DP_LevelEnd"}) {
            auto field = w->Control<fw::TextField>(name);
            field->setText("42");
            s->LevelStart = 1;
            s->LevelEnd = 2;
            // KeyDown returns true when the filter consumes the key, so the key never reaches the
            // field.
            QCOMPARE(field->KeyDown(key.toStdString()), consumed);
            const bool isStart = std::string(name) == "CO_DP_LevelStart";
            // A legal key stores the number the field held before the key; an illegal one stores nothing.
            QCOMPARE(isStart ? s->LevelStart : s->LevelEnd, consumed ? (isStart ? 1 : 2) : 42);
        }
    }

    // Each key stores the field's text as it stood before that key, so the stored value lags one
    // key behind. The empty field stores 0 on "3", then 3 on "7", and 37 on Tab.
    void typingStoresTheTextBeforeEachKey() {
        auto w = BetweenWindow();
        auto s = w->CatalogerSettingsMgr();
        auto field = w->CO_DP_LevelStart();
        field->setText("");
        field->SetFocus();
        QTest::keyClick(field->widget(), Qt::Key_3);
        QCOMPARE(field->Text(), std::string("3"));
        QCOMPARE(s->LevelStart, 0);
        QTest::keyClick(field->widget(), Qt::Key_7);
        QCOMPARE(s->LevelStart, 3);
        QTest::keyClick(field->widget(), Qt::Key_Tab);
        QCOMPARE(s->LevelStart, 37);
        // A letter is consumed, so "37" stays as it is.
        QTest::keyClick(field->widget(), Qt::Key_A); // refused: the field keeps its text
        QCOMPARE(field->Text(), std::string("37"));
        // Typing in a level field does not mark the window as needing saving.
        QVERIFY(!w->WindowNeedsSaving());
    }

    // The stop field accepts no more than three characters, so typing "3004" leaves "300".
    void stopFieldTakesThreeDigits() {
        auto w = BetweenWindow();
        auto field = w->CO_DP_LevelEnd();
        field->setText("");
        field->SetFocus();
        QTest::keyClicks(field->widget(), "3004");
        QCOMPARE(field->Text(), std::string("300"));
    }

    // In these rows the stop field turns red only above 255. The start field turns red only when
    // its number is above the stored stop, LevelEnd, and never because of the stop field's text.
    void colouring_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("storedEnd");
        QTest::addColumn<bool>("red");
        // clang-format off
        QTest::newRow("stop 300") << "CO_DP_LevelEnd" << "300" << 255 << true;
        QTest::newRow("stop 255") << "CO_DP_LevelEnd" << "255" << 255 << false;
        // "1" is below the start, yet it is not red: the stop is checked only against 255.
        QTest::newRow("stop below start is not red") << "CO_DP_LevelEnd" << "1" << 255 << false;
        QTest::newRow("start above stored stop") << "CO_DP_LevelStart" << "11" << 10 << true;
        QTest::newRow("start equal to stored stop") << "CO_DP_LevelStart" << "10" << 10 << false;
        // The start, 200, is above the stop field's 100 but not above the stored 255, so it stays
        // black.
        QTest::newRow("start compares with the stored stop, not the field") << "CO_DP_LevelStart" << "200" << 255
                                                                           << false;
        // An empty start field has no number to compare and stays black.
        QTest::newRow("start without a number") << "CO_DP_LevelStart" << "" << 0 << false;
        // clang-format on
    }

    void colouring() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, storedEnd);
        QFETCH(bool, red);
        auto w = BetweenWindow();
        w->CatalogerSettingsMgr()->LevelEnd = storedEnd;
        // Puts 100 in the stop field so that the row with start 200 can show that the stop field's
        // text plays no part in the colour.
        w->CO_DP_LevelEnd()->setText("100");
        auto f = w->Control<fw::TextField>(field.toStdString());
        f->setText("x"); // a change first, so the colour below comes from this text
        f->setText(text.toStdString());
        QCOMPARE(f->TextColor(), red ? 0xFF0000u : 0x000000u);
    }

    // The start's colour is worked out only when its own text changes. With the stop at 5, "9"
    // turns red. Raising the stop to 20 leaves it red, and only the new text "9 " turns it black.
    void startStaysRedUntilItsOwnNextChange() {
        auto w = BetweenWindow();
        auto s = w->CatalogerSettingsMgr();
        s->LevelEnd = 5;
        w->CO_DP_LevelStart()->setText("9");
        QCOMPARE(w->CO_DP_LevelStart()->TextColor(), 0xFF0000u);
        s->LevelEnd = 20;
        QCOMPARE(w->CO_DP_LevelStart()->TextColor(), 0xFF0000u);
        w->CO_DP_LevelStart()->setText("9 ");
        QCOMPARE(w->CO_DP_LevelStart()->TextColor(), 0x000000u);
    }

    // Typing "2" then "0" stores only 2, the text before the last key. PushUp therefore steps that
    // stored 2 to 3 and writes "3" into the field, replacing the typed 20.
    void arrowStepsTheStoredValueNotTheTypedText() {
        auto w = BetweenWindow();
        auto s = w->CatalogerSettingsMgr();
        s->LevelEnd = 255;
        auto field = w->CO_DP_LevelEnd();
        field->setText("");
        field->SetFocus();
        QTest::keyClick(field->widget(), Qt::Key_2); // stores 0 (the text before the key)
        QTest::keyClick(field->widget(), Qt::Key_0); // stores 2
        QCOMPARE(s->LevelEnd, 2);
        w->CO_AR_LevelEnd()->PushUp();
        QCOMPARE(s->LevelEnd, 3);
        QCOMPARE(field->Text(), std::string("3"));
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowLevels, TestApp)
#include "test_window_levels.moc"
