#include "platform/gui/MessageDialog.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "platform/gui/Application.h"
#include "platform/gui/DialogHookPrivate.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Window.h"

namespace fw {

namespace {

QWidget* ParentFor(const Ref<fw::Window>& window) {
    if (window && !window->IsClosed() && window->widget() && window->widget()->isVisible()) return window->widget();
    return nullptr;
}

QWidget* FrontWidget() {
    if (auto* app = Application::Current())
        if (auto w = app->FrontWindow()) return ParentFor(w);
    return nullptr;
}

QMessageBox::Icon QtIcon(int icon) {
    switch (icon) {
    case 1: return QMessageBox::Warning;
    case 2: return QMessageBox::Critical;
    case 3: return QMessageBox::Question;
    case -1: return QMessageBox::NoIcon;
    default: return QMessageBox::Information;
    }
}

} // namespace

// Under a platform with no screen nobody sees a message box or a status log, and a program run from a
// shell would wait for an answer, or leave things out of its catalog, saying nothing: the text also goes
// to the standard error, in one write. The line is shown all the same.
void EchoWhereUnseen(const std::string& message, const std::string& explanation) {
    if (gui::MessagesCanBeAnswered()) return;
    std::string text = message + "\n";
    if (!explanation.empty()) text += explanation + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

namespace {
// A box about to be shown: its text is echoed where nobody sees it. True when nobody can answer it there
// and it only informs (`onlyInforms`: it has one button), so it counts as answered now and is not shown;
// a question with a choice is shown and waits.
bool AnsweredWhereUnseen(const std::string& message, const std::string& explanation, bool onlyInforms) {
    EchoWhereUnseen(message, explanation);
    return onlyInforms && !gui::MessagesCanBeAnswered();
}
} // namespace

MessageDialog::MessageDialog()
    : ActionButton(std::make_shared<MessageDialogButton>()),
      AlternateActionButton(std::make_shared<MessageDialogButton>()),
      CancelButton(std::make_shared<MessageDialogButton>()) {
    ActionButton->Caption = "OK";
    ActionButton->Visible = true;
    ActionButton->Default = true;
    AlternateActionButton->Visible = false;
    CancelButton->Caption = "Cancel";
    CancelButton->Visible = false;
    CancelButton->Cancel = true;
}

Ref<MessageDialogButton> MessageDialog::ShowModal() { return Open(nullptr, true).Value(); }

Ref<MessageDialogButton> MessageDialog::ShowModalWithin(const Ref<fw::Window>& window) {
    return Open(window, true).Value();
}

AsyncResult<Ref<MessageDialogButton>> MessageDialog::ShowModalWithinAsync(const Ref<fw::Window>& window) {
    return Open(window, false);
}

AsyncResult<Ref<MessageDialogButton>> MessageDialog::Open(const Ref<fw::Window>& window, bool wait) {
    AsyncResult<Ref<MessageDialogButton>> result;
    Ref<MessageDialogButton> buttons[3] = {ActionButton, AlternateActionButton, CancelButton};
    // The button an Escape or a cancelled dialog stands for.
    Ref<MessageDialogButton> cancelLike = CancelButton && CancelButton->Visible ? CancelButton : ActionButton;

    auto& hook = gui::Hook();
    if (hook.installed) {
        DialogTestHook::Shown shown;
        shown.kind = DialogTestHook::Kind::MessageDialog;
        shown.message = Message;
        shown.explanation = Explanation;
        shown.icon = Icon;
        shown.async = !wait;
        if (window) shown.windowTitle = window->Title();
        for (auto& b : buttons)
            if (b && b->Visible) shown.buttons.push_back(b->Caption);
        gui::HookRecord(shown);
        auto deliver = [result, buttons, cancelLike](const gui::HookAnswer& a) mutable {
            if (a.type == gui::HookAnswer::Type::Button && a.button >= 0 && a.button < 3 && buttons[a.button])
                result.Set(buttons[a.button]);
            else
                result.Set(cancelLike);
        };
        if (!hook.answers.empty()) {
            gui::HookAnswer a = hook.answers.front();
            hook.answers.pop_front();
            deliver(a);
        } else if (wait) {
            deliver(gui::HookAnswer{}); // never block a test
        } else {
            hook.waiting.push_back(deliver);
        }
        return result;
    }

    const auto visible = [](const Ref<MessageDialogButton>& b) { return b && b->Visible; };
    if (AnsweredWhereUnseen(Message, Explanation, std::count_if(std::begin(buttons), std::end(buttons), visible) == 1)) {
        result.Set(*std::find_if(std::begin(buttons), std::end(buttons), visible));
        return result;
    }
    QWidget* parent = window ? ParentFor(window) : nullptr;
    auto* box = new QMessageBox(parent);
    box->setIcon(QtIcon(Icon));
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(gui::Q(Title.empty() ? std::string(QCoreApplication::applicationName().toStdString()) : Title));
    box->setText(gui::Q(Message));
    if (!Explanation.empty()) box->setInformativeText(gui::Q(Explanation));
    const QMessageBox::ButtonRole roles[3] = {QMessageBox::AcceptRole, QMessageBox::DestructiveRole, QMessageBox::RejectRole};
    QAbstractButton* qbuttons[3] = {nullptr, nullptr, nullptr};
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i] || !buttons[i]->Visible) continue;
        QPushButton* b = box->addButton(gui::Q(buttons[i]->Caption), roles[i]);
        qbuttons[i] = b;
        if (buttons[i]->Default) box->setDefaultButton(b);
        if (buttons[i]->Cancel) box->setEscapeButton(b);
    }
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    auto answerOf = [qbuttons, buttons, cancelLike](QAbstractButton* clicked) {
        for (int i = 0; i < 3; ++i)
            if (clicked && clicked == qbuttons[i]) return buttons[i];
        return cancelLike;
    };
    if (wait) {
        {
            gui::NestedLoopScope nested;
            box->exec();
        }
        result.Set(answerOf(box->clickedButton()));
        delete box;
        return result;
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, qApp, [box, answerOf, result]() mutable {
        auto answer = answerOf(box->clickedButton());
        QTimer::singleShot(0, qApp, [result, answer]() mutable { result.Set(answer); });
    });
    box->open();
    return result;
}

namespace {
// Under the test hook a message box is only recorded: it has one answer, so it takes none from the queue.
// True when the hook took it.
bool RecordedMsgBox(const std::string& text, bool async) {
    auto& hook = gui::Hook();
    if (!hook.installed) return false;
    DialogTestHook::Shown shown;
    shown.kind = DialogTestHook::Kind::MsgBox;
    shown.message = text;
    shown.buttons = {"OK"};
    shown.async = async;
    gui::HookRecord(shown);
    return true;
}

QMessageBox* NewMsgBox(const std::string& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), gui::Q(text),
                                QMessageBox::Ok, FrontWidget());
    box->setTextFormat(Qt::PlainText);
    return box;
}
} // namespace

void MsgBox(const std::string& text) {
    if (RecordedMsgBox(text, false) || AnsweredWhereUnseen(text, std::string(), true)) return;
    std::unique_ptr<QMessageBox> box(NewMsgBox(text));
    gui::NestedLoopScope nested;
    box->exec();
}

AsyncResult<bool> MsgBoxAsync(const std::string& text) {
    AsyncResult<bool> result;
    if (RecordedMsgBox(text, true) || AnsweredWhereUnseen(text, std::string(), true)) {
        result.Set(true);
        return result;
    }
    auto* box = NewMsgBox(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, qApp, [result]() mutable {
        QTimer::singleShot(0, qApp, [result]() mutable { result.Set(true); });
    });
    box->open();
    return result;
}

} // namespace fw
