// Keys: a control's KeyDown sees the key first, Mac style, and consumes it by returning True; a key no
// control takes reaches the window's Event_KeyDown; the key state answers for the key being handled.

#include <QLineEdit>
#include <QMainWindow>
#include <QtTest>

#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

class KeyWindow : public Window {
public:
    std::vector<std::string> fieldKeys;
    std::vector<std::string> windowKeys;
    bool fieldConsumes = true;
    bool enterSeenByCheck = false;
    bool tabSeenByField = false;

    WindowDesign Design() const override {
        WindowDesign d;
        d.Width = 300;
        d.Height = 200;
        d.Title = "Keys";
        return d;
    }

    void CreateControls() override {
        auto field = AddControl<TextField>("Field", 10, 10, 120, 22);
        field->KeyDown = [this](const std::string& key) {
            fieldKeys.push_back(key);
            if (Keyboard::AsyncKeyDown(Keyboard::kTab)) tabSeenByField = true;
            return fieldConsumes;
        };
        auto other = AddControl<TextField>("Plain", 10, 40, 120, 22);
        (void)other;
        auto check = AddControl<CheckBox>("Check", 10, 70, 120, 20);
        check->setCaption("Toggle with keypad Enter");
        // The keypad-Enter toggle: switch the value when that key is down, consuming it.
        check->KeyDown = [this, c = check.get()](const std::string&) {
            if (Keyboard::AsyncKeyDown(Keyboard::kKeypadEnter)) {
                enterSeenByCheck = true;
                c->setValue(!c->Value());
                return true;
            }
            return false;
        };
        AddControl<PopupMenu>("Popup", 10, 100, 120, 22);
        AddControl<TextArea>("Area", 140, 10, 150, 100);
    }

    bool Event_KeyDown(const std::string& key) override {
        windowKeys.push_back(key);
        return true;
    }
};

} // namespace

class TestGuiKeys : public QObject {
    Q_OBJECT

private slots:
    void macKeyStrings_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << QByteArray("\x03");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << QByteArray("\x0d");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << QByteArray("\x09");
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << QByteArray("\x08");
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << QByteArray("\x7f");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << QByteArray("\x1b");
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << QByteArray("\x1c");
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << QByteArray("\x1d");
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << QByteArray("\x1e");
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << QByteArray("\x1f");
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << QByteArray("a");
        QTest::newRow("digit") << int(Qt::Key_7) << 0 << QByteArray("7");
    }

    void macKeyStrings() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, expected);
        auto w = Window::Make<KeyWindow>();
        auto field = w->Control<TextField>("Field");
        field->setText("abc");
        field->SetFocus();
        QTest::keyClick(field->widget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w->fieldKeys.size(), size_t(1));
        QCOMPARE(QByteArray::fromStdString(w->fieldKeys[0]), expected);
        // Consumed by the handler: the field never saw it.
        QCOMPARE(field->Text(), std::string("abc"));
        QVERIFY(w->windowKeys.empty());
        w->Close();
    }

    void keyNotConsumedReachesTheControl() {
        auto w = Window::Make<KeyWindow>();
        w->fieldConsumes = false;
        auto field = w->Control<TextField>("Field");
        field->setText("");
        field->SetFocus();
        QTest::keyClicks(field->widget(), "hI");
        QCOMPARE(field->Text(), std::string("hI"));
        const std::vector<std::string> seen = {"h", "I"};
        QCOMPARE(w->fieldKeys, seen); // the handler saw each key before the field applied it
        w->Close();
    }

    void keyNoControlTakesReachesTheWindow() {
        auto w = Window::Make<KeyWindow>();
        auto check = w->Control<CheckBox>("Check");
        check->SetFocus();
        // The check box's handler declines Escape and a check box ignores it: the window gets it.
        QTest::keyClick(check->widget(), Qt::Key_Escape);
        QCOMPARE(w->windowKeys, std::vector<std::string>{"\x1b"});
        // A key sent to the window itself with no focus control.
        QTest::keyClick(w->widget(), Qt::Key_F);
        QCOMPARE(w->windowKeys.size(), size_t(2));
        QCOMPARE(w->windowKeys[1], std::string("f"));
        // A key a control takes does not reach the window.
        w->fieldConsumes = false;
        auto plain = w->Control<TextField>("Plain");
        plain->SetFocus();
        QTest::keyClick(plain->widget(), Qt::Key_Q);
        QCOMPARE(plain->Text(), std::string("q"));
        QCOMPARE(w->windowKeys.size(), size_t(2));
        // Escape passes through text controls to the window (a running window's stop key).
        QTest::keyClick(plain->widget(), Qt::Key_Escape);
        auto area = w->Control<TextArea>("Area");
        area->SetFocus();
        QTest::keyClick(area->widget(), Qt::Key_Escape);
        QTest::keyClick(area->widget(), Qt::Key_W);
        QCOMPARE(area->Text(), std::string("w"));
        const std::vector<std::string> keys = {"\x1b", "f", "\x1b", "\x1b"};
        QCOMPARE(w->windowKeys, keys);
        w->Close();
    }

    void asyncKeyDownAnswersForTheCurrentKey() {
        auto w = Window::Make<KeyWindow>();
        auto check = w->Control<CheckBox>("Check");
        check->SetFocus();
        QVERIFY(!check->Value());
        QTest::keyClick(check->widget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w->enterSeenByCheck);
        QVERIFY(check->Value());
        // Return is not keypad Enter.
        w->enterSeenByCheck = false;
        QTest::keyClick(check->widget(), Qt::Key_Return);
        QVERIFY(!w->enterSeenByCheck);
        QVERIFY(check->Value());
        // Outside key handling no key is down.
        QVERIFY(!Keyboard::AsyncKeyDown(Keyboard::kKeypadEnter));
        QVERIFY(!Keyboard::AsyncKeyDown(Keyboard::kTab));

        auto field = w->Control<TextField>("Field");
        field->SetFocus();
        QTest::keyClick(field->widget(), Qt::Key_Tab);
        QVERIFY(w->tabSeenByField);
        w->Close();
    }

    void userCancelledIsFalse() { QVERIFY(!UserCancelled()); }
};

QUARLIN_GUI_TEST_MAIN(TestGuiKeys, fw::Application)
#include "test_gui_keys.moc"
