// Controls: events raised alike by code and by the user, the control's own flags, pop-up change
// counts, radio groups, exact text of text areas, plain static text, tab pages and container
// coordinates, toolbar items and folder drops.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "platform/core/FileType.h"
#include "platform/gui/Application.h"
#include "platform/gui/ReadOnlyTextView.h"
#include "support/GuiTestMain.h"
#include "support/GuiTestWindows.h"

using namespace fw;

namespace {

// Counts exact matches of one entry in a window's event log, so a test can check one kind of event
// while others may also be logged; for a log of Check.Action, Popup.Change and Check.Action it
// gives 2 for "Check.Action".
int CountOf(const std::vector<std::string>& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Drops a local file or folder on a widget as a file manager would.
bool DropOn(QWidget* target, const QStringList& paths) {
    // The mime data lives on the stack: both events only point at it, and sendEvent delivers each
    // before the next line runs, so it outlives their handling.
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    // The same point inside the target is given to the enter and the drop event, so both land on
    // the same spot.
    const QPoint pos(5, 5);
    // The enter event goes first, as in a real drag: a widget that ignores it would never get the
    // drop, so the helper returns false then and sends no drop at all.
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    // The result is whether the drop handler accepted the event, which the tests read as the drop
    // being taken or refused.
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

// Each slot makes its own LogWindow and closes it at the end, so tests share no window state; only
// the file type registered in initTestCase lasts across them.
class TestGuiControls : public QObject {
    Q_OBJECT

private slots:
    // Registered once before any window exists, since the folder drop tests compare the start
    // group's accepted types with this type's name, "special/folder".
    void initTestCase() {
        auto folderType = std::make_shared<FileType>();
        folderType->Name = "special/folder";
        folderType->MacType = "fold";
        folderType->MacCreator = "MACS";
        FileType::Register(folderType);
    }

    // The window is made but never shown, so every logged event here comes from building it.
    void buildOrderAndDesignedValuesRaiseNothing() {
        auto w = Window::Make<LogWindow>();
        // Designed values (the check box on, the radio button on, the field's text) ran no handler;
        // Open events come in creation order after every control exists, then the window's Open.
        const std::vector<std::string> expected = {"StartGroup.Open", "Popup.Open", "Toolbar.Open", "Window.Open"};
        // Comparing the whole log means any extra event, such as an Action raised by a designed
        // value, fails the test.
        QCOMPARE(w->log, expected);
        QVERIFY(w->Control<CheckBox>("Check")->Value());
        QVERIFY(w->Control<RadioButton>("RadioA")->Value());
        QCOMPARE(w->Control<TextField>("Field")->Text(), std::string("-1"));
        // A list index of -1 stands for no row selected.
        QCOMPARE(w->Control<PopupMenu>("Popup")->ListIndex(), -1); // rows added, nothing selected
        QCOMPARE(w->Title(), std::string("Designed"));
        QCOMPARE(w->Width(), 640);
        QCOMPARE(w->Height(), 500);
        w->Close();
    }

    void controlsFoundByNameWithObjectName() {
        auto w = Window::Make<LogWindow>();
        // The names cover controls on different tab pages, inside a group box and on the toolbar;
        // each must report its own name, carry it as the Qt object name and point back to this
        // window.
        for (const char* name : {"TabPanel1", "StartGroup", "Select", "PathText", "Check", "RadioB", "Popup",
                                 "Field", "Arrows", "Log", "StatusBarText", "Toolbar11"}) {
            auto c = w->Control(name);
            QCOMPARE(c->Name(), std::string(name));
            QCOMPARE(c->widget()->objectName(), QString::fromUtf8(name));
            QCOMPARE(c->Window().get(), w.get());
        }
        QVERIFY_THROWS_EXCEPTION(NilObjectException, w->Control("NoSuchControl"));
        // The lookup fails both for a name that does not exist and for a name whose control is of
        // another kind.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, w->Control<CheckBox>("Field")); // another kind
        w->Close();
    }

    void checkBoxActionByCodeAndByClick() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto check = w->Control<CheckBox>("Check");
        w->log.clear();
        // The designed value is on, so switching it off is a change and logs one Action.
        check->setValue(false);
        QCOMPARE(w->log, std::vector<std::string>{"Check.Action"});
        check->setValue(false); // no change, no event
        QCOMPARE(w->log.size(), size_t(1));
        // The check box sits on the second tab page; it must be shown before a mouse click can
        // reach it.
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        // The point (6, 10) falls on the box's indicator; the count of 2 below is one Action from
        // code and one from the click.
        QTest::mouseClick(check->widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QVERIFY(check->Value());
        QCOMPARE(CountOf(w->log, "Check.Action"), 2);
        w->Close();
    }

    void radioButtonsExclusiveAndSwitchedOffByCode() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto a = w->Control<RadioButton>("RadioA");
        auto b = w->Control<RadioButton>("RadioB");
        auto c = w->Control<RadioButton>("RadioC");
        w->log.clear();
        // Turning B on turns A off: both log an Action, while C, already off, logs none.
        b->setValue(true);
        QVERIFY(!a->Value());
        QVERIFY(b->Value());
        QVERIFY(!c->Value());
        QCOMPARE(CountOf(w->log, "RadioA.Action"), 1); // went off
        QCOMPARE(CountOf(w->log, "RadioB.Action"), 1); // went on
        QCOMPARE(CountOf(w->log, "RadioC.Action"), 0); // unchanged

        // The one that is on can be switched off by code: none is on then.
        b->setValue(false);
        QVERIFY(!a->Value() && !b->Value() && !c->Value());
        QCOMPARE(CountOf(w->log, "RadioB.Action"), 2);

        // A click on a button that is on leaves it on; a click on another moves the choice.
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        // Set before the log is cleared, so its own events do not count toward the checks below.
        c->setValue(true);
        w->log.clear();
        // Clicking the button that is already on changes nothing and raises no event, hence the
        // empty log.
        QTest::mouseClick(c->widget(), Qt::LeftButton, {}, QPoint(6, 10)); // on the indicator
        QVERIFY(c->Value());
        QVERIFY(w->log.empty());
        QTest::mouseClick(a->widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QVERIFY(a->Value());
        QVERIFY(!c->Value());
        // The Qt radio buttons must agree with the controls' values, not only the framework's own
        // copy.
        QVERIFY(static_cast<QRadioButton*>(a->widget())->isChecked());
        QVERIFY(!static_cast<QRadioButton*>(c->widget())->isChecked());
        w->Close();
    }

    // Each row lists the indexes set in order, the Change events expected and the final index; for
    // "same value twice", 1 then 1 gives one change, since the second set moves nothing, and
    // "stays none" sets -1 on a popup already at -1, so none.
    void popupChangeCounts_data() {
        QTest::addColumn<QList<int>>("indexes");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("final");
        QTest::newRow("one change") << QList<int>{0} << 1 << 0;
        QTest::newRow("same value twice") << QList<int>{1, 1} << 1 << 1;
        QTest::newRow("back and forth") << QList<int>{2, 0, 2} << 3 << 2;
        QTest::newRow("cleared") << QList<int>{1, -1} << 2 << -1;
        QTest::newRow("stays none") << QList<int>{-1} << 0 << -1;
    }

    void popupChangeCounts() {
        QFETCH(QList<int>, indexes);
        QFETCH(int, changes);
        QFETCH(int, final);
        auto w = Window::Make<LogWindow>();
        auto popup = w->Control<PopupMenu>("Popup");
        w->log.clear();
        // The window is never shown: changes by code raise Change whether or not the popup is on
        // screen.
        for (int i : indexes) popup->setListIndex(i);
        QCOMPARE(CountOf(w->log, "Popup.Change"), changes);
        QCOMPARE(popup->ListIndex(), final);
        auto* combo = static_cast<QComboBox*>(popup->widget());
        // The combo box's own index must agree, -1 included.
        QCOMPARE(combo->currentIndex(), final);
        w->Close();
    }

    void popupUserChoiceAndRows() {
        auto w = Window::Make<LogWindow>();
        auto popup = w->Control<PopupMenu>("Popup");
        auto* combo = static_cast<QComboBox*>(popup->widget());
        QCOMPARE(popup->ListCount(), 3);
        QCOMPARE(popup->List(2), std::string("SQL"));
        w->log.clear();
        // Setting the combo box's index directly stands for a choice made by the user; it must
        // raise the same Change event as a change by code.
        combo->setCurrentIndex(1); // as the user's choice arrives from the widget
        QCOMPARE(popup->ListIndex(), 1);
        QCOMPARE(popup->Text(), std::string("Long"));
        QCOMPARE(CountOf(w->log, "Popup.Change"), 1);
        popup->AddRow("Extra"); // adding rows never moves the selection
        QCOMPARE(popup->ListIndex(), 1);
        QCOMPARE(CountOf(w->log, "Popup.Change"), 1);
        // With row 1 selected, removing row 0 moves the index to 0 but keeps the selected text, so
        // no Change is raised.
        popup->RemoveRow(0); // the selected row moves up with its text
        QCOMPARE(popup->ListIndex(), 0);
        QCOMPARE(popup->Text(), std::string("Long"));
        QCOMPARE(CountOf(w->log, "Popup.Change"), 1);
        // Emptying the list drops the selection to -1, and that does count as a change.
        popup->DeleteAllRows();
        QCOMPARE(popup->ListIndex(), -1);
        QCOMPARE(CountOf(w->log, "Popup.Change"), 2);
        // With no rows left, index 0 is out of range for both setting and reading.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, popup->setListIndex(0));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, popup->List(0));
        w->Close();
    }

    void textFieldChangeByCodeAndTyping() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        auto field = w->Control<TextField>("Field");
        w->log.clear();
        field->setText("255");
        QCOMPARE(CountOf(w->log, "Field.TextChange"), 1);
        // Setting the same text again raises no TextChange.
        field->setText("255");
        QCOMPARE(CountOf(w->log, "Field.TextChange"), 1);
        // A tab character stays in the program's text exactly.
        field->setText("a\tb");
        QCOMPARE(field->Text(), std::string("a\tb"));
        QCOMPARE(CountOf(w->log, "Field.TextChange"), 2);
        // Clearing the Qt line edit directly goes through the widget, as a user edit would, so it
        // logs a TextChange like typing.
        static_cast<QLineEdit*>(field->widget())->clear();
        // Focus is given before typing, as when a user types into the field.
        field->SetFocus();
        QTest::keyClicks(field->widget(), "12");
        QCOMPARE(field->Text(), std::string("12"));
        QVERIFY(CountOf(w->log, "Field.TextChange") >= 4); // cleared, then one per key
        w->Close();
    }

    void textFieldMaskAndLimit() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        auto field = w->Control<TextField>("Field");
        field->setMask("###");
        field->setLimitText(3);
        field->setText("");
        field->SetFocus();
        // The expected "123" means the letter is dropped by the digit mask and typing stops at
        // three characters, so "4" and "5" go nowhere.
        QTest::keyClicks(field->widget(), "1a2345");
        QCOMPARE(field->Text(), std::string("123"));
        w->Close();
    }

    // The mask and the limit rule typing only: text set by code shows whole, and typing cannot make it
    // longer, while deleting from it works.
    void textFieldLimitsTypingOnly_data() {
        // Each row gives a mask and limit, the text set by code, what is then typed at its end and
        // the text expected after typing.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("byCode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterTyping");
        // clang-format off
        QTest::newRow("stored 7999") << "###" << 3 << "7999" << "1" << "7999";
        // Ten digits set by code stay whole despite a three-digit mask and limit; only the typed
        // "5" is refused.
        QTest::newRow("largest Int32") << "###" << 3 << "2147483647" << "5" << "2147483647";
        QTest::newRow("limit only") << "" << 2 << "abcdef" << "g" << "abcdef";
        QTest::newRow("within the limit") << "###" << 3 << "12" << "3" << "123";
        // An empty mask with a limit of 0 sets no rule: "abc" plus "d" gives "abcd".
        QTest::newRow("no rules") << "" << 0 << "abc" << "d" << "abcd";
        // clang-format on
    }
    void textFieldLimitsTypingOnly() {
        QFETCH(QString, mask);
        QFETCH(int, limit);
        QFETCH(QString, byCode);
        QFETCH(QString, typed);
        QFETCH(QString, afterTyping);
        auto w = Window::Make<LogWindow>();
        w->Show();
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        auto field = w->Control<TextField>("Field");
        field->setMask(mask.toStdString());
        field->setLimitText(limit);
        field->setText(byCode.toStdString());
        auto* edit = static_cast<QLineEdit*>(field->widget());
        QCOMPARE(field->Text(), byCode.toStdString());
        QCOMPARE(edit->text(), byCode);
        field->SetFocus();
        // The cursor goes to the end without selecting, so typed text is added after the code's
        // text instead of replacing it.
        edit->end(false);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), afterTyping);
        QCOMPARE(field->Text(), afterTyping.toStdString());
        // Deleting the last character is always allowed.
        QTest::keyClick(edit, Qt::Key_Backspace);
        // One character comes off the end: "7999" becomes "799", so deleting works even on text
        // over the limit.
        QCOMPARE(edit->text(), afterTyping.left(afterTyping.size() - 1));
        w->Close();
    }

    void textAreaKeepsExactText() {
        auto w = Window::Make<LogWindow>();
        auto area = w->Control<TextArea>("Log");
        // Qt's text widgets turn U+00A0 into a space and CR into a line break; the program's copy
        // does not change.
        const std::string text = "A\xC2\xA0"
                                 "B\rC\r\nD\n";
        // The literal is split after \xA0 because B is a hex digit and would otherwise be taken
        // into the escape; the text holds a non-breaking space, a lone CR, a CRLF and an LF.
        area->setText(text);
        QCOMPARE(area->Text(), text);
        std::string expected = text;
        // A thousand appends, each ending in a non-breaking space and a CR, check that the exact
        // copy holds up across many small changes.
        for (int i = 0; i < 1000; ++i) {
            const std::string line = "line " + std::to_string(i) + "\xC2\xA0\r";
            area->AppendText(line);
            expected += line;
        }
        QCOMPARE(area->Text(), expected);
        // What the widget shows has the same lines.
        QVERIFY(area->DisplayedText().find("line 999") != std::string::npos);
        // The log was not cleared, so this counts one TextChange for setText plus one for each of
        // the 1000 appends.
        QVERIFY(std::count(w->log.begin(), w->log.end(), std::string("Log.TextChange")) >= 1001);
        // An empty text empties both the program's copy and what the widget shows.
        area->setText("");
        QCOMPARE(area->Text(), std::string());
        QCOMPARE(area->DisplayedText(), std::string());
        w->Close();
    }

    void textAreaUserEditsAreRead() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        // The Log area is on the third tab page, which must be shown before typing reaches it.
        w->Control<TabPanel>("TabPanel1")->setValue(2);
        auto area = w->Control<TextArea>("Log");
        area->setText("x\xC2\xA0y");
        auto* edit = static_cast<QPlainTextEdit*>(area->widget());
        edit->moveCursor(QTextCursor::End);
        area->SetFocus();
        QTest::keyClicks(edit, "z");
        QCOMPARE(area->Text(), std::string("x\xC2\xA0yz")); // the non-breaking space survives an edit
        w->Close();
    }

    void readOnlyTextAreaShowsItsTextThroughTheView() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        w->Control<TabPanel>("TabPanel1")->setValue(2);
        auto area = w->Control<TextArea>("Log");
        auto* edit = static_cast<QPlainTextEdit*>(area->widget());
        const std::string text = "A\xC2\xA0"
                                 "B\rC\r\nD\n";
        area->setText(text);
        // With this scroll-bar setting, making the area read-only puts a ReadOnlyTextView child in
        // it; with setting 1, further down, it does not.
        area->setScrollBars(3);
        area->setReadOnly(true);
        auto* view = area->widget()->findChild<ReadOnlyTextView*>();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QVERIFY(edit->document()->isEmpty()); // the text is held once, in the layer's exact copy
        QCOMPARE(area->Text(), text);
        // The view shows the non-breaking space as a space and both CR and CRLF as line breaks;
        // the final LF leaves an empty fourth line, hence lineCount 4.
        QCOMPARE(area->DisplayedText(), std::string("A B\nC\nD\n"));
        QCOMPARE(view->lineCount(), 4);
        // Changes made by code still raise TextChange, an unchanged text none.
        w->log.clear();
        area->AppendText("E");
        area->setText(text + "E");
        // The append changes the text once; setText with the same result changes nothing, so only
        // one TextChange is logged.
        QCOMPARE(std::count(w->log.begin(), w->log.end(), std::string("Log.TextChange")), 1);
        QCOMPARE(area->DisplayedText(), std::string("A B\nC\nD\nE"));
        // Made editable, the text widget holds the text again and takes typing.
        area->setReadOnly(false);
        QVERIFY(!area->widget()->findChild<ReadOnlyTextView*>());
        QCOMPARE(area->Text(), text + "E");
        QCOMPARE(area->DisplayedText(), std::string("A B\nC\nD\nE"));
        QCOMPARE(std::count(w->log.begin(), w->log.end(), std::string("Log.TextChange")), 1);
        edit->moveCursor(QTextCursor::End);
        area->SetFocus();
        QTest::keyClicks(edit, "z");
        // Once the user edits, the text is read back from the widget: the non-breaking space
        // survives, but the former CR and CRLF now come back as LF.
        QCOMPARE(area->Text(), std::string("A\xC2\xA0"
                                           "B\nC\nD\nEz")); // what the user edited
        // A read-only area that wraps its lines keeps the text widget.
        area->setScrollBars(1);
        area->setReadOnly(true);
        QVERIFY(!area->widget()->findChild<ReadOnlyTextView*>());
        QCOMPARE(area->DisplayedText(), std::string("A B\nC\nD\nEz"));
        w->Close();
    }

    void staticTextIsPlainAndWraps() {
        auto w = Window::Make<LogWindow>();
        auto label = w->Control<StaticText>("PathText");
        auto* qlabel = static_cast<QLabel*>(label->widget());
        const std::string markup = "<b>bold</b> &amp; <i>x</i>";
        // Markup is kept literally, and the label's plain text format keeps Qt from rendering it.
        label->setText(markup);
        QCOMPARE(label->Text(), markup);
        QCOMPARE(qlabel->textFormat(), Qt::PlainText);
        const std::string path = "/home/user/a_very_long_folder_name_without_any_spaces_in_it/and_another_one/";
        label->setText(path);
        QCOMPARE(label->Text(), path); // exact for the program
        QVERIFY(qlabel->wordWrap());
        // The label shows the path with zero-width spaces (U+200B) added so a long path without
        // spaces can wrap; removing them gives back the exact path.
        QVERIFY(label->DisplayedText() != path); // break opportunities for wrapping
        QString shown = qlabel->text();
        shown.remove(QChar(0x200B));
        QCOMPARE(shown, QString::fromStdString(path)); // and nothing else
        w->Close();
    }

    void flagsAreTheControlsOwn() {
        auto w = Window::Make<LogWindow>();
        // Not shown yet: Visible is the control's flag, not whether it is on screen.
        auto check = w->Control<CheckBox>("Check");
        QVERIFY(check->Visible());
        // The flag is on, yet the widget is hidden because the window has not been shown.
        QVERIFY(!check->widget()->isVisible());
        check->setVisible(false);
        QVERIFY(!check->Visible());
        check->setEnabled(false);
        QVERIFY(!check->Enabled());
        QVERIFY(!check->widget()->isEnabled());
        w->Show();
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        // After showing the window and switching to the check box's page, the widget still stays
        // hidden because its own flag is off.
        QVERIFY(!check->widget()->isVisible());
        check->setVisible(true);
        QVERIFY(check->widget()->isVisible());
        w->Close();
    }

    void containerCoordinatesAreWindowCoordinates() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto select = w->Control<PushButton>("Select"); // in a group box on page 1
        // Left and Top are measured in the window's content, although the button sits in a group
        // box on a tab page; mapTo confirms the same point.
        QCOMPARE(select->Left(), 26);
        QCOMPARE(select->Top(), 99);
        const QPoint inContent = select->widget()->mapTo(w->contentWidget(), QPoint(0, 0));
        QCOMPARE(inContent, QPoint(26, 99));
        auto check = w->Control<CheckBox>("Check"); // on page 2 of the tab panel
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        QCOMPARE(check->widget()->mapTo(w->contentWidget(), QPoint(0, 0)), QPoint(320, 315));
        // Setting Left also takes window content coordinates, so the widget moves to x = 40 in the
        // content.
        select->setLeft(40);
        QCOMPARE(select->widget()->mapTo(w->contentWidget(), QPoint(0, 0)), QPoint(40, 99));
        w->Close();
    }

    void tabPanelPagesShowTheirControls() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto tabs = w->Control<TabPanel>("TabPanel1");
        QCOMPARE(tabs->PageCount(), 3);
        QCOMPARE(tabs->Caption(1), std::string("Cataloger Options"));
        QCOMPARE(tabs->Value(), 0);
        QVERIFY(w->Control("Select")->widget()->isVisible());
        QVERIFY(!w->Control("Check")->widget()->isVisible());
        tabs->setValue(1);
        QVERIFY(!w->Control("Select")->widget()->isVisible());
        QVERIFY(w->Control("Check")->widget()->isVisible());
        // Changing the tab bar directly stands for the user picking a tab; Value follows it.
        tabs->tabBar()->setCurrentIndex(2); // the user picks a tab
        QCOMPARE(tabs->Value(), 2);
        QVERIFY(w->Control("Log")->widget()->isVisible());
        // The panel has pages 0 to 2, so 3 is out of range.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, tabs->setValue(3));
        w->Close();
    }

    void upDownArrows() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        w->Control<TabPanel>("TabPanel1")->setValue(1);
        auto arrows = w->Control<UpDownArrows>("Arrows");
        w->log.clear();
        QTest::mouseClick(arrows->upWidget(), Qt::LeftButton);
        QTest::mouseClick(arrows->downWidget(), Qt::LeftButton);
        // Pressing down by code raises the same Down event as a click.
        arrows->PushDown();
        const std::vector<std::string> expected = {"Arrows.Up", "Arrows.Down", "Arrows.Down"};
        QCOMPARE(w->log, expected);
        QCOMPARE(arrows->widget()->focusPolicy(), Qt::NoFocus);
        w->Close();
    }

    void toolbarItemsByPosition() {
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto bar = w->Control<Toolbar>("Toolbar11");
        // Items are indexed by position from 0 to 4, so index 5 below throws.
        QCOMPARE(bar->Count(), 5);
        QCOMPARE(bar->Item(0)->Name(), std::string("ToolStart"));
        QCOMPARE(bar->Item(1)->Style(), 1);
        QCOMPARE(bar->Item(3)->Style(), 6);
        QVERIFY(!bar->Item(2)->Enabled());
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, bar->Item(5));
        w->log.clear();
        QTest::mouseClick(bar->itemWidget(0), Qt::LeftButton);
        // A click on the disabled item raises nothing; after it is enabled, the same click logs an
        // Action naming the item.
        QTest::mouseClick(bar->itemWidget(2), Qt::LeftButton); // disabled: nothing
        bar->Item(2)->setEnabled(true);
        QTest::mouseClick(bar->itemWidget(2), Qt::LeftButton);
        const std::vector<std::string> expected = {"Toolbar.Action:ToolStart", "Toolbar.Action:ToolStop"};
        QCOMPARE(w->log, expected);
        // The toolbar lives in the window's toolbar area, not in the content.
        QCOMPARE(bar->toolBar()->parentWidget(), static_cast<QWidget*>(w->widget()));
        w->Close();
    }

    void folderDropAcceptedFileRefused() {
        // The temporary folder and everything made in it are removed when the test ends.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Photos"));
        QVERIFY(QDir(dir.path()).mkdir("Second"));
        QFile file(dir.path() + "/notes.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file is enough: only its being a file, not a folder, matters to the drop.
        file.close();
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto group = w->Control<GroupBox>("StartGroup");
        QCOMPARE(group->AcceptedFileTypes(), std::string("special/folder;"));
        w->log.clear();
        // The folder is accepted and logged by its name alone; the plain file and a missing path
        // are both refused and log nothing.
        QVERIFY(DropOn(group->widget(), {dir.path() + "/Photos"}));
        QVERIFY(!DropOn(group->widget(), {dir.path() + "/notes.txt"}));
        QVERIFY(!DropOn(group->widget(), {dir.path() + "/missing"}));
        QCOMPARE(w->log, std::vector<std::string>{"Drop:Photos"});

        // Several items: only the first is passed on.
        QVERIFY(DropOn(group->widget(), {dir.path() + "/Second", dir.path() + "/Photos"}));
        // Of two dropped folders only the first reaches the handler, so the log grows by one
        // entry.
        QCOMPARE(w->log.back(), std::string("Drop:Second"));
        QCOMPARE(w->log.size(), size_t(2));
        w->Close();
    }

    // A dropped link stands for what it leads to: a link to a folder is a folder drop; one leading
    // nowhere is refused like a missing item.
    void droppedLinkIsItsTarget() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Photos"));
        // A symbolic link to the folder, and below it one to a path that does not exist.
        QVERIFY(QFile::link(dir.path() + "/Photos", dir.path() + "/to-photos"));
        QVERIFY(QFile::link(dir.path() + "/gone", dir.path() + "/dangling"));
        auto w = Window::Make<LogWindow>();
        w->Show();
        auto group = w->Control<GroupBox>("StartGroup");
        w->log.clear();
        QVERIFY(DropOn(group->widget(), {dir.path() + "/to-photos"}));
        QVERIFY(!DropOn(group->widget(), {dir.path() + "/dangling"}));
        // The link to the folder is logged under the folder's name, Photos, not the link's.
        QCOMPARE(w->log, std::vector<std::string>{"Drop:Photos"});
        w->Close();
    }

    void twoWindowsDeliverTheirOwnEvents() {
        auto a = Window::Make<LogWindow>();
        auto b = Window::Make<LogWindow>();
        a->log.clear();
        b->log.clear();
        // Neither window is shown; the change on the second window's check box must reach only
        // that window's log.
        b->Control<CheckBox>("Check")->setValue(false);
        QVERIFY(a->log.empty());
        QCOMPARE(b->log, std::vector<std::string>{"Check.Action"});
        a->Close();
        b->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiControls, fw::Application)
#include "test_gui_controls.moc"
