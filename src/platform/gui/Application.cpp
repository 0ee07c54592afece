#include "platform/gui/Application.h"

#include "platform/core/DescriptorBudget.h"
#include "platform/core/MemoryReserve.h"
#include "platform/core/MimeTypeCache.h"
#include "platform/core/UnfinishedFiles.h"
#include "platform/gui/Thread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/core/SpecialFolder.h"
#include "platform/gui/Control.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/GuiPrivate.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuView.h"
#include "platform/gui/MessageDialog.h"
#include "platform/gui/Picture.h"
#include "platform/gui/Window.h"

namespace fw {

namespace gui {
int programCallDepth = 0;
std::exception_ptr pendingError;
} // namespace gui

namespace {

Application* g_app = nullptr;
std::function<void(int)> g_processEnd;
int g_unhandledCount = 0;
bool g_inDefaultHandling = false;

constexpr uint kToolkitPoolStackBytes = 1 << 20;

// The toolkit hands parts of large drawings to its global thread pool and waits for them. A pool thread
// that cannot be started later (no memory left for its stack) would leave that wait, and the window, hung
// for ever: the pool's threads are started now, while there is room, and kept for the process's life.
void StartToolkitPoolThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setStackSize(kToolkitPoolStackBytes); // its tasks are short loops over pixels
    const int count = pool->maxThreadCount();
    // Each task holds its thread until all have started, so that each gets a thread of its own.
    auto started = std::make_shared<QSemaphore>(0);
    auto go = std::make_shared<QSemaphore>(0);
    for (int i = 0; i < count; ++i) pool->start([started, go] {
        started->release();
        go->acquire();
    });
    started->tryAcquire(count, 2000); // a thread that could not start leaves its task unrun, and nothing waits
    go->release(count);
}

// Whether a window can be seen and answered: not under the offscreen or minimal platforms, where a
// modal message would wait for ever (the message then goes to the standard error only).
bool MessagesCanBeAnswered() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The offscreen and minimal platforms neither keep size hints nor stack windows that nobody sees, and the
// toolkit says so for every window: noise on the standard error of a run from a shell, where the program
// writes what it could not do. Those texts are dropped; every other goes to the handler that was there.
QtMessageHandler g_previousMessageHandler = nullptr;

void DropUnseenWindowNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    static const char* const kUnseenWindowNotices[] = {"This plugin does not support propagateSizeHints()",
                                                       "This plugin does not support raise()",
                                                       "This plugin does not support lower()"};
    if (type == QtWarningMsg)
        for (const char* notice : kUnseenWindowNotices)
            if (text == QLatin1String(notice)) return;
    if (g_previousMessageHandler) g_previousMessageHandler(type, context, text);
}

// Routes a key press before Qt delivers it: menu shortcuts (after the enabling pass), then the focused
// control's KeyDown. True when the key was used up here.
bool RouteKeyPress(QWidget* receiver, QKeyEvent* ke) {
    QWidget* top = receiver->window();
    const bool ours = top && (Window::FromWidget(top) || top->objectName() == QLatin1String("fwMenuHost"));
    if (!ours || gui::IsModifierKey(ke->key())) return false;
    const int mods = static_cast<int>(ke->modifiers());
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (gui::HandleShortcut(ke->key(), mods)) return true;
    }
    Control* c = gui::ControlOf(receiver);
    if (c && c->KeyDown) {
        if (c->RaiseKeyDown(gui::KeyString(ke->key(), ke->text()))) return true;
    }
    if (ke->key() == Qt::Key_Escape) {
        // Escape is the window's before any widget's: a menu bar left in keyboard mode by a menu closed
        // with Escape (or any widget that takes the key for itself) would otherwise use it up, and a
        // running window's stop key would be lost. The window sees it once: its own keyPressEvent skips it.
        auto w = Window::FromWidget(top);
        if (!w) return false;
        bool consumed = false;
        w->RaiseKeyDown(gui::KeyString(ke->key(), ke->text()), consumed);
        // The menu bar still takes the key, to leave its keyboard mode.
        if (qobject_cast<QMenuBar*>(receiver)) return false;
        return consumed;
    }
    return false;
}

// The QApplication of the layer: one place where every key press is seen exactly once, before the
// widget gets it, and a last barrier so that no exception unwinds through Qt.
class FwQApplication : public QApplication {
public:
    FwQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    bool notify(QObject* receiver, QEvent* e) override {
        try {
            if (e->type() == QEvent::KeyPress && receiver->isWidgetType()) {
                auto* ke = static_cast<QKeyEvent*>(e);
                Keyboard::SetCurrent(ke->key());
                struct Clear {
                    ~Clear() { Keyboard::ClearCurrent(); }
                } clear;
                bool used = false;
                gui::Dispatch([&] { used = RouteKeyPress(static_cast<QWidget*>(receiver), ke); });
                if (used) {
                    ke->accept();
                    return true;
                }
                return QApplication::notify(receiver, e);
            }
            return QApplication::notify(receiver, e);
        } catch (...) {
            Application::ReportUnhandled(std::current_exception());
            return true;
        }
    }
};

// Without our own QApplication (one existed already), an application-wide filter does the routing.
// A key event travels up the widget chain; only its first delivery is routed.
class KeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !obj->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(obj);
        if (e == last_ && lastReceiver_ && w == lastReceiver_->parentWidget()) {
            lastReceiver_ = w;
            return false;
        }
        last_ = e;
        lastReceiver_ = w;
        auto* ke = static_cast<QKeyEvent*>(e);
        Keyboard::SetCurrent(ke->key());
        bool used = false;
        gui::Dispatch([&] { used = RouteKeyPress(w, ke); });
        // The key state stays valid while the event travels up to the window.
        QTimer::singleShot(0, this, [] { Keyboard::ClearCurrent(); });
        return used;
    }

private:
    QEvent* last_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

// An empty argument (a shell variable that is not set) names no file, not the working folder: it stays
// empty, and no document is opened for it.
std::string AbsoluteArgument(const char* arg) {
    std::string a(arg);
    if (a.empty() || a[0] == '/') return a;
    std::string cwd;
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) cwd = buf;
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    return cwd + a;
}

// Qt's own pool threads (painting shares out its fills and image work to them) are detached: deleting the
// QApplication ends their pool and waits for each one to finish its run, not for the thread itself to be
// gone. A thread still on its way out when the process exits misses its per-thread clean-up (QtCore's exit
// code retires the key that runs it first) and its thread record stays allocated, a leak that the test
// build's leak check reports. So the application that made the QApplication waits here until they have
// left; the bound only keeps a stuck thread from holding up the end of the program.
constexpr char kQtPoolThreadName[] = "Thread (pooled)"; // the name Qt gives each thread of a pool
constexpr auto kQtPoolThreadsLeaveBound = std::chrono::seconds(10);

bool QtPoolThreadRemains() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return false; // nothing to go by
    bool remains = false;
    while (const dirent* task = ::readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        const std::string path = std::string("/proc/self/task/") + task->d_name + "/comm";
        char name[32] = {};
        if (FILE* f = std::fopen(path.c_str(), "re")) { // gone by now: not there to wait for
            if (std::fgets(name, sizeof name, f)) name[std::strcspn(name, "\n")] = '\0';
            std::fclose(f);
        }
        if (std::strcmp(name, kQtPoolThreadName) == 0) {
            remains = true;
            break;
        }
    }
    ::closedir(tasks);
    return remains;
}

void WaitForQtPoolThreadsToLeave() {
    const auto bound = std::chrono::steady_clock::now() + kQtPoolThreadsLeaveBound;
    while (QtPoolThreadRemains() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The menu-only window that stands in for the window-less menu bar; closing it quits.
class MenuHostWindow : public QMainWindow {
protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        QTimer::singleShot(0, qApp, [] {
            if (auto* app = Application::Current()) gui::Dispatch([app] { app->Quit(); });
        });
    }
};

} // namespace

struct Application::Private {
    QPointer<QMainWindow> menuHost;
    std::unique_ptr<gui::MenuView> hostView;
    KeyFilter* filter = nullptr;
    bool loopRunning = false;
};

Application::Application(int& argc, char** argv) : d_(std::make_unique<Private>()) {
    g_app = this;
    // A walk keeps folders open for speed, and the toolkit needs descriptors of its own: the whole of
    // what the system allows, before the toolkit takes any.
    DescriptorBudget::RaiseSoftLimit();
    MemoryReserve::Keep();
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qapp_ = existing;
        d_->filter = new KeyFilter(existing);
        existing->installEventFilter(d_->filter);
    } else {
        qapp_ = new FwQApplication(argc, argv);
        ownsQApp_ = true;
    }
    if (!MessagesCanBeAnswered() && !g_previousMessageHandler)
        g_previousMessageHandler = qInstallMessageHandler(DropUnseenWindowNotices);
    StartToolkitPoolThreads();
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral(FW_APP_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral(FW_APP_ID));
    gui::EnsureApplicationIcon();
    for (int i = 1; i < argc; ++i) arguments_.push_back(AbsoluteArgument(argv[i]));

    MajorVersion = FW_VERSION_MAJOR;
    MinorVersion = FW_VERSION_MINOR;
    BugVersion = FW_VERSION_PATCH;
    StageCode = 3;
    NonReleaseVersion = 0;
    ShortVersion = std::to_string(MajorVersion) + "." + std::to_string(MinorVersion) + "." + std::to_string(BugVersion);
    LongVersion = std::string(FW_APP_NAME) + " " + ShortVersion;
    QCoreApplication::setApplicationVersion(gui::Q(ShortVersion));
}

Application::~Application() {
    auto windows = windows_;
    windows_.clear();
    windows.clear();
    d_->hostView.reset();
    if (d_->menuHost) delete d_->menuHost.data();
    if (d_->filter && qapp_) qapp_->removeEventFilter(d_->filter);
    menuBar_.reset();
    if (g_app == this) g_app = nullptr;
    if (ownsQApp_) {
        // A run recording file types may have left the patterns' thread reading: it stops at its next type,
        // before the toolkit goes (the thread asks the toolkit's database).
        MimeTypeCache::StopReading();
        delete qapp_;
        WaitForQtPoolThreadsToLeave();
    }
}

Application* Application::Current() { return g_app; }

int Application::Run() {
    QTimer::singleShot(0, qapp_, [this] { Start(); });
    d_->loopRunning = true;
    const int status = QApplication::exec();
    d_->loopRunning = false;
    // Runs still going when the loop ends are never resumed: let them go now, while the windows and
    // the application they refer to still exist.
    Thread::ReleaseAll();
    return status;
}

namespace {
// A document given as a symbolic link stands for what it points at, the way a desktop hands over the
// target of an alias; a dangling link is passed as the link itself.
FolderItemRef DocumentItem(const std::string& path) {
    FolderItemRef item = FolderItem::FromPath(path);
    if (item->IsAlias()) {
        const FolderItemRef target = item->Resolved();
        if (target) item = target;
    }
    return item;
}
} // namespace

void Application::Start() {
    // A message about one of the documents waits for its answer in an event loop of its own, where what
    // an earlier document started may end: the program asks OpeningStartupDocuments, so that nothing
    // ends the application before the documents after it have been opened.
    openingStartupDocuments_ = true;
    gui::Dispatch([this] { Event_Open(); });
    for (const auto& path : arguments_) {
        if (path.empty()) continue;
        gui::Dispatch([this, &path] { Event_OpenDocument(DocumentItem(path)); });
    }
    openingStartupDocuments_ = false;
    UpdateMenuHost();
    gui::Dispatch([this] { Event_StartupDocumentsOpened(); });
}

bool Application::Quit() {
    if (quitting_) return true;
    if (Thread::Current()) {
        // Asked from inside a run: the windows' close questions must not open a nested event loop
        // there, so the quit is taken up from the event loop as soon as the run gives way.
        QTimer::singleShot(0, qapp_, [this] { Guarded([this] { Quit(); }); });
        return false;
    }
    // Each window is asked in turn, front to back. When one keeps itself open the quit stops there, and
    // the windows that agreed before it close now, so that an answer already given stands (a window
    // answered Don't Save does not stay open with its changes).
    auto windows = windows_;
    std::vector<std::shared_ptr<fw::Window>> agreed;
    for (const auto& w : windows) {
        if (!IsListed(w.get())) continue;
        if (w->Event_CancelClose(true)) {
            for (const auto& a : agreed)
                if (IsListed(a.get())) a->CloseAgreed();
            return false;
        }
        agreed.push_back(w);
    }
    if (Event_CancelClose()) return false;
    quitting_ = true;
    for (const auto& w : windows)
        if (IsListed(w.get())) w->CloseAgreed();
    Event_Close();
    if (d_->menuHost) d_->menuHost->hide();
    if (d_->loopRunning) QCoreApplication::exit(0);
    return true;
}

int Application::WindowCount() const { return static_cast<int>(windows_.size()); }

Ref<fw::Window> Application::Window(int index) const {
    if (index < 0 || index >= WindowCount()) throw OutOfBoundsException("window index out of range");
    return Ref<fw::Window>(windows_[static_cast<size_t>(index)]);
}

Ref<fw::Window> Application::FrontWindow() const {
    if (windows_.empty()) return nullptr;
    return Ref<fw::Window>(windows_.front());
}

void Application::setMenuBar(const Ref<fw::MenuBar>& bar) {
    menuBar_ = bar;
    gui::ScheduleMenuRefresh();
}

void Application::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    menuHandlers_[itemName] = std::move(handler);
}

bool Application::HasMenuHandler(const std::string& itemName) const {
    auto it = menuHandlers_.find(itemName);
    return it != menuHandlers_.end() && it->second;
}

bool Application::HandleMenu(const std::string& itemName) {
    auto it = menuHandlers_.find(itemName);
    if (it == menuHandlers_.end() || !it->second) return false;
    auto handler = it->second; // the handler may rebind names while it runs
    return handler();
}

void Application::RegisterWindow(const std::shared_ptr<fw::Window>& w) {
    auto it = std::find(windows_.begin(), windows_.end(), w);
    if (it != windows_.end()) windows_.erase(it);
    windows_.insert(windows_.begin(), w);
    UpdateMenuHost();
}

void Application::UnregisterWindow(const fw::Window* w) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [w](const auto& p) { return p.get() == w; });
    if (it == windows_.end()) return;
    auto keep = *it; // the list may hold the last reference: let it go after the list is consistent
    windows_.erase(it);
    UpdateMenuHost();
}

void Application::MoveToFront(const fw::Window* w) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [w](const auto& p) { return p.get() == w; });
    if (it == windows_.end() || it == windows_.begin()) return;
    auto keep = *it;
    windows_.erase(it);
    windows_.insert(windows_.begin(), keep);
}

bool Application::IsListed(const fw::Window* w) const {
    return std::any_of(windows_.begin(), windows_.end(), [w](const auto& p) { return p.get() == w; });
}

bool Application::MenuHostShown() const { return d_->menuHost && d_->menuHost->isVisible(); }

void Application::UpdateMenuHost() {
    // The stand-in for the window-less menu bar: shown only while the event loop runs and no window of
    // the program is on screen.
    const bool anyVisible = std::any_of(windows_.begin(), windows_.end(), [](const auto& w) { return w->Visible(); });
    const bool want = d_->loopRunning && !quitting_ && !anyVisible && menuBar_;
    if (want && !d_->menuHost) {
        auto* host = new MenuHostWindow;
        host->setObjectName(QStringLiteral("fwMenuHost"));
        host->setWindowTitle(QStringLiteral(FW_APP_NAME));
        host->setCentralWidget(new QWidget(host));
        host->centralWidget()->setFixedSize(240, 1);
        d_->menuHost = host;
        d_->hostView = std::make_unique<gui::MenuView>(host->menuBar());
        d_->hostView->Rebuild();
    }
    if (d_->menuHost) {
        if (want) {
            d_->hostView->Rebuild();
            d_->menuHost->show();
        } else {
            d_->menuHost->hide();
        }
    }
}

void gui::EnsureApplicationIcon() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !QApplication::windowIcon().isNull()) return;
    // The icon among the Resources; while they cannot be found the next window tries again.
    const FolderItemRef resources = SpecialFolder::Resources();
    if (!resources || !resources->Directory()) return;
    const Ref<Picture> icon = Picture::Open(resources->Child(FW_APP_ICON));
    if (!icon) return;
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon->Composite())));
}

// The layer's message boxes ask the same (they show and also write their text to the standard error
// where nobody can answer them).
bool gui::MessagesCanBeAnswered() { return fw::MessagesCanBeAnswered(); }

// The guard ------------------------------------------------------------------------------------------

bool gui::Dispatch(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (...) {
        if (gui::programCallDepth > 0) {
            if (!gui::pendingError) gui::pendingError = std::current_exception();
        } else {
            Application::ReportUnhandled(std::current_exception());
        }
        return false;
    }
}

bool Application::Guarded(const std::function<void()>& f) { return gui::Dispatch(f); }

void CallIntoQt(const std::function<void()>& f) {
    ++gui::programCallDepth;
    try {
        f();
    } catch (...) {
        --gui::programCallDepth;
        throw;
    }
    --gui::programCallDepth;
    // A handler that ran inside f threw: the error goes on in the program code that called us.
    if (gui::pendingError) std::rethrow_exception(std::exchange(gui::pendingError, nullptr));
}

void Application::SetProcessEndHook(std::function<void(int status)> hook) { g_processEnd = std::move(hook); }
int Application::UnhandledCount() { return g_unhandledCount; }

void Application::ReportUnhandled(std::exception_ptr error) {
    if (!error) return;
    MemoryReserve::Release(); // the process is about to end: room for the report and the message
    ++g_unhandledCount;
    std::string className = "RuntimeException";
    bool handled = false;
    try {
        std::rethrow_exception(error);
    } catch (const RuntimeException& e) {
        className = e.ClassName();
        if (g_app) {
            try {
                handled = g_app->Event_UnhandledException(e);
            } catch (...) {
                handled = false;
            }
        }
    } catch (const std::exception& e) {
        RuntimeException wrapped(e.what());
        className = "std::exception";
        if (g_app) {
            try {
                handled = g_app->Event_UnhandledException(wrapped);
            } catch (...) {
                handled = false;
            }
        }
    } catch (...) {
        RuntimeException wrapped("unknown exception");
        className = "unknown";
        if (g_app) {
            try {
                handled = g_app->Event_UnhandledException(wrapped);
            } catch (...) {
                handled = false;
            }
        }
    }
    if (handled || g_inDefaultHandling) return;
    g_inDefaultHandling = true;
    // The end of the process below runs no destructor: the files being written go now, before the
    // message waits for its answer, and whatever they were to replace stays as it was.
    UnfinishedFiles::RemoveAll();
    const std::string text = "An exception of class " + className +
                             " was not handled. The application must shut down.";
    std::fprintf(stderr, "%s\n", text.c_str());
    if (DialogTestHook::Installed() || !QApplication::instance() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Recorded by the hook (no window in tests).
        if (DialogTestHook::Installed()) MsgBox(text);
    } else if (MessagesCanBeAnswered()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral(FW_APP_NAME), gui::Q(text), QMessageBox::Ok);
        box.exec();
    }
    g_inDefaultHandling = false;
    UnfinishedFiles::RemoveAll(); // any begun while the message was up
    if (g_processEnd) {
        g_processEnd(1);
        return;
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace fw
