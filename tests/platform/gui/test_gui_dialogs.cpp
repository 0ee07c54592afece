// Dialogs answered through the test hook: what was shown is recorded, answers come from a queue, and
// a synchronous dialog without an answer is cancelled instead of blocking. Without the hook, under a
// platform with no screen, a message box's text also goes to the standard error; shown on a screen, it
// does not.

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/core/FileType.h"
#include "platform/gui/Application.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/Screen.h"
#include "platform/gui/Window.h"
#include "support/GuiTestMain.h"
#include "support/StandardErrorCapture.h"
#include "support/TestCopy.h"
#include "support/VirtualDisplay.h"

using namespace fw;
using Hook = DialogTestHook;

namespace {

// Set in a copy of this executable that checks what it echoes.
constexpr char kEchoCopy[] = "QUARLIN_TEST_ECHO_COPY";

class SheetWindow : public Window {
public:
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Untitled 2";
        return d;
    }
};

Ref<MessageDialog> SaveQuestion() {
    auto d = New<MessageDialog>();
    d->Icon = 1;
    d->ActionButton->Caption = "Save";
    d->CancelButton->Visible = true;
    d->CancelButton->Cancel = true;
    d->AlternateActionButton->Visible = true;
    d->AlternateActionButton->Caption = "Don't Save";
    d->Message = "Do you want to save the changes you made in the document Untitled 2?";
    d->Explanation = "Your changes will be lost of you don't save them.";
    return d;
}

// The message box on screen, if any.
QMessageBox* ShownMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

} // namespace

class TestGuiDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() { Hook::Install(); }

    void messageDialogAnswers_data() {
        QTest::addColumn<int>("answer"); // -1: none queued
        QTest::addColumn<QString>("pressed");
        QTest::newRow("action") << int(Hook::ActionButton) << "Save";
        QTest::newRow("alternate") << int(Hook::AlternateButton) << "Don't Save";
        QTest::newRow("cancel") << int(Hook::CancelButton) << "Cancel";
        QTest::newRow("nothing queued: cancelled") << -1 << "Cancel";
    }

    void messageDialogAnswers() {
        QFETCH(int, answer);
        QFETCH(QString, pressed);
        auto w = Window::Make<SheetWindow>();
        auto d = SaveQuestion();
        if (answer >= 0) Hook::AnswerButton(Hook::Button(answer));
        auto b = d->ShowModalWithin(w);
        QCOMPARE(QString::fromStdString(b->Caption), pressed);
        QVERIFY(b == d->ActionButton || b == d->AlternateActionButton || b == d->CancelButton);
        QCOMPARE(Hook::Record().size(), size_t(1));
        const auto& shown = Hook::Record()[0];
        QCOMPARE(shown.kind, Hook::Kind::MessageDialog);
        QCOMPARE(shown.message, d->Message);
        QCOMPARE(shown.explanation, d->Explanation);
        QCOMPARE(shown.windowTitle, std::string("Untitled 2"));
        QCOMPARE(shown.icon, 1);
        QCOMPARE(shown.buttons, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
        QVERIFY(!shown.async);
        QCOMPARE(Hook::QueuedAnswers(), 0);
        w->Close();
    }

    void hiddenButtonsAreNotShown() {
        MessageDialog d;
        d.Message = "Hello";
        auto b = d.ShowModal();
        QVERIFY(b == d.ActionButton); // no cancel button: a cancelled dialog reads as its only button
        QCOMPARE(Hook::Record().back().buttons, std::vector<std::string>{"OK"});
        QCOMPARE(Hook::Record().back().windowTitle, std::string());
    }

    void answersAreTakenInOrder() {
        Hook::AnswerButton(Hook::AlternateButton);
        Hook::AnswerButton(Hook::ActionButton);
        auto first = SaveQuestion()->ShowModal();
        auto second = SaveQuestion()->ShowModal();
        QCOMPARE(first->Caption, std::string("Don't Save"));
        QCOMPARE(second->Caption, std::string("Save"));
    }

    void msgBoxRecordsAndTakesNoAnswer() {
        Hook::AnswerPath("/tmp");
        MsgBox("Please make sure that both a start location and a save location have been selected.");
        QCOMPARE(Hook::Count(Hook::Kind::MsgBox), 1);
        QCOMPARE(Hook::Record().back().message,
                 std::string("Please make sure that both a start location and a save location have been selected."));
        QCOMPARE(Hook::QueuedAnswers(), 1); // still there for the next dialog
    }

    void fileDialogs() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("Target"));
        const std::string target = (dir.path() + "/Target").toStdString();

        Hook::AnswerPath(target);
        auto folder = SelectFolder();
        QVERIFY(folder);
        QVERIFY(folder->Directory());
        QCOMPARE(folder->Name(), std::string("Target"));

        Hook::AnswerCancel();
        QVERIFY(!SelectFolder());
        QVERIFY(!SelectFolder()); // nothing queued: cancelled, never blocks

        Hook::AnswerPath(target + "/Photos_Catalog_2010_3_7.txt");
        auto save = GetSaveFolderItem("application/text", "Photos_Catalog_2010_3_7.txt");
        QVERIFY(save);
        QCOMPARE(save->Name(), std::string("Photos_Catalog_2010_3_7.txt"));
        QVERIFY(!save->Exists()); // the dialog does not create the file
        QCOMPARE(save->Parent()->Name(), std::string("Target"));
        const auto& shownSave = Hook::Record().back();
        QCOMPARE(shownSave.kind, Hook::Kind::SaveFile);
        QCOMPARE(shownSave.proposedName, std::string("Photos_Catalog_2010_3_7.txt"));
        QCOMPARE(shownSave.fileTypes, std::string("application/text"));

        Hook::AnswerPath(target + "/settings.xml");
        auto open = GetOpenFolderItem("text/xml;");
        QVERIFY(open);
        QCOMPARE(Hook::Record().back().kind, Hook::Kind::OpenFile);
        QCOMPARE(Hook::Record().back().fileTypes, std::string("text/xml;"));
        QCOMPARE(Hook::Count(Hook::Kind::SelectFolder), 3);
    }

    // Under a platform with no screen (the tests' offscreen one) nobody sees a message box: its message
    // and explanation also go to the standard error. Nobody can answer it either: a message that only
    // informs (one button) is answered with that button once its text is written, and no box waits; a
    // question with several answers is shown and waits for its answer as before.
    void unseenMessagesAlsoGoToTheStandardError_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("question"); // the dialog has three buttons, else only OK
        QTest::newRow("MsgBox") << "MsgBox" << false;
        QTest::newRow("MsgBoxAsync") << "MsgBoxAsync" << false;
        for (const char* call : {"ShowModal", "ShowModalWithin", "ShowModalWithinAsync"}) {
            QTest::addRow("%s, a message", call) << call << false;
            QTest::addRow("%s, a question", call) << call << true;
        }
    }
    void unseenMessagesAlsoGoToTheStandardError() {
        QFETCH(QString, call);
        QFETCH(bool, question);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        auto w = Window::Make<SheetWindow>();
        w->Show();
        auto d = SaveQuestion();
        if (!question) {
            d->ActionButton->Caption = "OK";
            d->AlternateActionButton->Visible = false;
            d->CancelButton->Visible = false;
        }
        const bool msgBox = call.startsWith("MsgBox");
        const std::string text = "The catalog could not be written.";
        const std::string expected = msgBox ? text + "\n" : d->Message + "\n" + d->Explanation + "\n";

        Hook::Uninstall();
        quarlin_test::StandardErrorCapture capture;
        QVERIFY(capture.Active());
        // A box that is shown is answered as a user would answer it, once it is there.
        QString seen;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QMessageBox* box = ShownMessageBox();
            if (!box || !seen.isEmpty()) return;
            seen = box->text();
            box->buttons().first()->click();
        });
        answer.start(0);
        Ref<MessageDialogButton> pressed;
        bool answered = false;
        if (call == "MsgBox") {
            MsgBox(text);
            answered = true;
        } else if (call == "MsgBoxAsync") {
            AsyncResult<bool> result = MsgBoxAsync(text);
            answered = result.await_ready(); // at once: nobody is there to answer
        } else if (call == "ShowModal") {
            pressed = d->ShowModal();
        } else if (call == "ShowModalWithin") {
            pressed = d->ShowModalWithin(w);
        } else {
            auto result = d->ShowModalWithinAsync(w);
            if (question) QTRY_VERIFY_WITH_TIMEOUT(result.await_ready(), quarlin_test::kPatienceMs);
            if (result.await_ready()) pressed = result.Value();
        }
        // A message that only informs left no box behind to be answered later.
        QTest::qWait(20);
        const bool boxLeft = ShownMessageBox() != nullptr;
        answer.stop();
        const std::string written = capture.Take();
        Hook::Install();
        w->Close();

        QVERIFY2(written.find(expected) != std::string::npos, written.c_str());
        QVERIFY(!boxLeft);
        if (question) {
            QCOMPARE(seen.toStdString(), d->Message); // shown, and answered by the user
            QVERIFY(pressed == d->ActionButton);
        } else {
            QVERIFY(seen.isEmpty()); // never shown
            QVERIFY(answered || pressed == d->ActionButton);
        }
    }

    // Only what nobody can see is echoed: shown on a screen (the X11 platform, on a display of the test's
    // own) a message box's text and a text given to EchoWhereUnseen stay off the standard error, which
    // under the platforms without a screen gets both. Each platform is the one a copy of this executable
    // starts with; the copy's output, both channels, shows what it wrote.
    void onlyWhatNobodySeesIsEchoed_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("echoed");
        QTest::newRow("offscreen") << "offscreen" << true;
        QTest::newRow("minimal") << "minimal" << true;
        QTest::newRow("xcb") << "xcb" << false;
    }
    void onlyWhatNobodySeesIsEchoed() {
        QFETCH(QString, platform);
        QFETCH(bool, echoed);
        const std::string direct = "A text for the echo check, given directly.";
        const std::string explanation = "The explanation given with it.";
        const std::string inBox = "A text for the echo check, in a box.";
        if (qEnvironmentVariableIsSet(kEchoCopy)) {
            QCOMPARE(QGuiApplication::platformName(), platform);
            Hook::Uninstall();
            EchoWhereUnseen(direct, explanation);
            bool clicked = false;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QMessageBox* box = ShownMessageBox(); box && !clicked) {
                    clicked = true;
                    box->buttons().first()->click();
                }
            });
            answer.start(0);
            MsgBox(inBox);
            answer.stop();
            // Shown on a screen, the box waits for its answer; where nobody sees it, none is shown and the
            // message counts as answered once it is written.
            QCOMPARE(clicked, !echoed);
            return;
        }
        quarlin_test::VirtualDisplay display;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (platform == "xcb") {
            // Without a display this case could not tell a seen message from an unseen one, and the
            // tests' set-up installs Xvfb: a missing one fails rather than passing unseen.
            QString why;
            QVERIFY2(display.Start(why), qPrintable(why));
            display.Use(env);
        } else {
            env.insert("QT_QPA_PLATFORM", platform);
        }
        env.insert(kEchoCopy, "1");
        QByteArray output;
        const bool passed =
            quarlin_test::RunTestCopy(QStringLiteral("onlyWhatNobodySeesIsEchoed:") + QTest::currentDataTag(), env, output);
        QVERIFY2(passed, output.constData());
        if (echoed) {
            QVERIFY2(output.contains(QByteArray::fromStdString(direct + "\n" + explanation + "\n")), output.constData());
            QVERIFY2(output.contains(QByteArray::fromStdString(inBox + "\n")), output.constData());
        } else {
            for (const std::string& text : {direct, explanation, inBox})
                QVERIFY2(!output.contains(QByteArray::fromStdString(text)), output.constData());
        }
    }

    void beepIsCounted() {
        const int before = BeepCount();
        Beep();
        Beep();
        QCOMPARE(BeepCount(), before + 2);
    }

    void showUrlIsRecordedNotOpened() {
        QVERIFY(ShowURL("https://example.org/quarlin"));
        QCOMPARE(LastShownURL(), std::string("https://example.org/quarlin"));
    }

    void screenSize() {
        Screen s(0);
        QVERIFY(Screen::Count() >= 1);
        QVERIFY(s.AvailableWidth() > 0);
        QVERIFY(s.AvailableHeight() > 0);
        QVERIFY(s.AvailableWidth() <= s.Width());
        Screen none(99);
        QCOMPARE(none.AvailableWidth(), 0);
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiDialogs, fw::Application)
#include "test_gui_dialogs.moc"
