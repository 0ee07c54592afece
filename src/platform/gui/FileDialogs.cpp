/*
 * All three choosers go through ShowNow. It first offers the request to the dialog test hook,
 * which records it and answers from its queue or with a cancel. Otherwise it builds a QFileDialog
 * parented to the front window and runs it modally inside a nested-loop scope. The first chosen
 * path becomes a FolderItem, and a cancel or an empty selection gives nil.
 */
#include "platform/gui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMainWindow>
#include <QStringList>

#include "platform/core/FileType.h"
#include "platform/gui/Application.h"
#include "platform/gui/DialogHookPrivate.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Window.h"

namespace fw {

namespace {

// Dialogs are parented to the application's front window only while that window's widget is
// visible; otherwise nullptr makes the dialog top-level.
QWidget* FrontWidget() {
    if (auto* app = Application::Current())
        if (auto w = app->FrontWindow())
            if (w->widget() && w->widget()->isVisible()) return w->widget();
    return nullptr;
}

// The path is converted with QFile::encodeName, so FolderItem gets it in the file system's local
// encoding; an empty path gives no item.
FolderItemRef ItemFor(const QString& path) {
    if (path.isEmpty()) return nullptr;
    const QByteArray b = QFile::encodeName(path);
    return FolderItem::FromPath(std::string(b.constData(), static_cast<size_t>(b.size())));
}

// Builds a Qt name filter of the form "names (patterns)", with the type names joined by commas and
// the patterns by spaces. A list that yields no patterns gives an empty string, and the open
// dialog then sets no filter.
QString FilterFor(const std::string& fileTypes) {
    const auto patterns = FileType::ListPatterns(fileTypes);
    if (patterns.empty()) return QString();
    QStringList list;
    for (const auto& p : patterns) list << gui::Q(p);
    QStringList names;
    for (const auto& n : FileType::ParseList(fileTypes)) names << gui::Q(n);
    return names.join(QStringLiteral(", ")) + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QStringLiteral(")");
}

// Shows through the hook when it is installed: records, then answers now or (async, no answer yet)
// later. Returns False when the hook is not installed.
bool ThroughHook(DialogTestHook::Kind kind, const std::string& prompt, const std::string& fileTypes,
                 const std::string& proposedName, bool wait, AsyncResult<FolderItemRef>& result) {
    auto& hook = gui::Hook();
    if (!hook.installed) return false;
    DialogTestHook::Shown shown;
    shown.kind = kind;
    shown.message = prompt;
    shown.fileTypes = fileTypes;
    shown.proposedName = proposedName;
    shown.async = !wait;
    gui::HookRecord(shown);
    // Any answer that is not a path, a button answer included, delivers nil.
    auto deliver = [result](const gui::HookAnswer& a) mutable {
        if (a.type == gui::HookAnswer::Type::Path) result.Set(FolderItem::FromPath(a.path));
        else result.Set(FolderItemRef());
    };
    if (!hook.answers.empty()) {
        gui::HookAnswer a = hook.answers.front();
        hook.answers.pop_front();
        deliver(a);
    } else if (wait) {
        deliver(gui::HookAnswer{});
    } else {
        hook.waiting.push_back(deliver);
    }
    return true;
}

QFileDialog* MakeDialog(DialogTestHook::Kind kind, const std::string& prompt, const std::string& fileTypes,
                        const std::string& proposedName) {
    auto* dlg = new QFileDialog(FrontWidget());
    dlg->setWindowTitle(gui::Q(prompt));
    dlg->setDirectory(QDir::homePath());
    switch (kind) {
    case DialogTestHook::Kind::SelectFolder:
        dlg->setFileMode(QFileDialog::Directory);
        dlg->setOption(QFileDialog::ShowDirsOnly, true);
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        break;
    case DialogTestHook::Kind::SaveFile:
        dlg->setFileMode(QFileDialog::AnyFile);
        dlg->setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
        dlg->selectFile(gui::Q(proposedName));
        break;
    default:
        dlg->setFileMode(QFileDialog::ExistingFile);
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        if (!FilterFor(fileTypes).isEmpty()) dlg->setNameFilter(FilterFor(fileTypes));
        break;
    }
    return dlg;
}

FolderItemRef ShowNow(DialogTestHook::Kind kind, const std::string& prompt, const std::string& fileTypes,
                      const std::string& proposedName) {
    AsyncResult<FolderItemRef> result;
    if (ThroughHook(kind, prompt, fileTypes, proposedName, true, result)) return result.Value();
    QFileDialog* dlg = MakeDialog(kind, prompt, fileTypes, proposedName);
    FolderItemRef item;
    int code = QDialog::Rejected;
    {
        gui::NestedLoopScope nested;
        code = dlg->exec();
    }
    // Only the first selected path is used. A rejected dialog or an empty selection leaves item
    // nil, and the dialog is deleted here because it was created with new and has a parent that
    // may outlive it.
    if (code == QDialog::Accepted && !dlg->selectedFiles().isEmpty()) item = ItemFor(dlg->selectedFiles().first());
    delete dlg;
    return item;
}

} // namespace

FolderItemRef SelectFolder(const std::string& prompt) {
    return ShowNow(DialogTestHook::Kind::SelectFolder, prompt, "", "");
}

FolderItemRef GetSaveFolderItem(const std::string& fileTypes, const std::string& proposedName) {
    return ShowNow(DialogTestHook::Kind::SaveFile, "", fileTypes, proposedName);
}

FolderItemRef GetOpenFolderItem(const std::string& fileTypes) {
    return ShowNow(DialogTestHook::Kind::OpenFile, "", fileTypes, "");
}

} // namespace fw
