// The application object: the guard between Qt and program code, the default handling of an exception
// nobody handled, and the start of the event loop with the documents given on the command line.

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/Window.h"
#include "support/TestMain.h"

using namespace fw;

namespace {

int g_processEnd = 0;
int g_processEndCalls = 0;
std::string g_linkedFolder; // the real folder behind the link given as the third document

class RecordingApp : public Application {
public:
    using Application::Application;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    bool handles = false;
    bool throwsInHandler = false;

    // Each start-up event is logged with " (opening)" while the application says it opens its documents.
    void Event_Open() override { log.push_back("Open" + Opening()); }
    void Event_OpenDocument(FolderItemRef item) override {
        log.push_back("Document:" + (item ? item->AbsolutePath() : std::string("nil")) + Opening());
    }
    void Event_StartupDocumentsOpened() override { log.push_back("Opened" + Opening()); }
    std::string Opening() const { return OpeningStartupDocuments() ? " (opening)" : ""; }
    void Event_Close() override { log.push_back("Close"); }
    bool Event_UnhandledException(const RuntimeException& e) override {
        errors.push_back(e.ClassName());
        if (throwsInHandler) throw IOException("in the handler");
        return handles;
    }
};

RecordingApp* App() { return static_cast<RecordingApp*>(Application::Current()); }

class ThrowingWindow : public Window {
public:
    int after = 0;
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Throws";
        return d;
    }
    void CreateControls() override {
        auto box = AddControl<CheckBox>("Box", 10, 10, 120, 20);
        box->setCaption("A box with a long caption");
        box->Action = [] { throw NilObjectException("no settings"); };
        auto button = AddControl<PushButton>("Button", 10, 40, 80, 24);
        button->Action = [this] {
            // Code that sets a value: the handler's exception comes back here.
            Control<CheckBox>("Box")->setValue(!Control<CheckBox>("Box")->Value());
            ++after;
        };
    }
};

} // namespace

class TestGuiApp : public QObject {
    Q_OBJECT

private slots:
    void init() {
        App()->errors.clear();
        App()->handles = false;
        App()->throwsInHandler = false;
        g_processEndCalls = 0;
        g_processEnd = 0;
        DialogTestHook::Install();
    }

    void versionNumbers() {
        QVERIFY(App()->MajorVersion >= 1);
        QCOMPARE(App()->ShortVersion, std::to_string(App()->MajorVersion) + "." + std::to_string(App()->MinorVersion) +
                                          "." + std::to_string(App()->BugVersion));
        QCOMPARE(App()->StageCode, 3);
    }

    void exceptionFromCodeGoesBackToTheCaller() {
        auto w = Window::Make<ThrowingWindow>();
        bool caught = false;
        try {
            w->Control<CheckBox>("Box")->setValue(true);
        } catch (const NilObjectException&) {
            caught = true;
        }
        QVERIFY(caught);
        QVERIFY(App()->errors.empty());
        QCOMPARE(g_processEndCalls, 0);
        w->Close();
    }

    void unhandledFromUserInputReachesTheHandler() {
        auto w = Window::Make<ThrowingWindow>();
        App()->handles = true;
        QTest::mouseClick(w->Control("Box")->widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QCOMPARE(App()->errors, std::vector<std::string>{"NilObjectException"});
        QCOMPARE(g_processEndCalls, 0); // handled: the program goes on
        // A click whose handler sets a value: the inner handler's exception leaves the outer handler
        // (the code after the setter does not run) and reaches the application once.
        App()->errors.clear();
        QTest::mouseClick(w->Control("Button")->widget(), Qt::LeftButton);
        QCOMPARE(App()->errors, std::vector<std::string>{"NilObjectException"});
        QCOMPARE(w->after, 0);
        w->Close();
    }

    void defaultHandlingNamesTheClassAndEndsTheProcess() {
        auto w = Window::Make<ThrowingWindow>();
        App()->handles = false;
        QTest::mouseClick(w->Control("Box")->widget(), Qt::LeftButton, {}, QPoint(6, 10));
        QCOMPARE(App()->errors, std::vector<std::string>{"NilObjectException"});
        QCOMPARE(g_processEndCalls, 1);
        QCOMPARE(g_processEnd, 1); // a non-zero status
        QCOMPARE(DialogTestHook::Count(DialogTestHook::Kind::MsgBox), 1);
        QVERIFY(DialogTestHook::Record().back().message.find("NilObjectException") != std::string::npos);
        w->Close();
    }

    void exceptionInTheHandlerGetsTheDefaultHandling() {
        App()->throwsInHandler = true;
        Application::Guarded([] { throw XmlException("bad document"); });
        QCOMPARE(App()->errors, std::vector<std::string>{"XmlException"});
        QCOMPARE(g_processEndCalls, 1);
        QVERIFY(DialogTestHook::Record().back().message.find("XmlException") != std::string::npos);
    }

    void guardedReportsWhenNoProgramCodeWaits() {
        App()->handles = true;
        QVERIFY(!Application::Guarded([] { throw std::runtime_error("plain"); }));
        QVERIFY(Application::Guarded([] {}));
        QCOMPARE(App()->errors.size(), size_t(1));
    }

    // Last: it runs the event loop to its end.
    void runRaisesOpenThenDocumentsInOrder() {
        char cwd[4096];
        QVERIFY(::getcwd(cwd, sizeof cwd));
        App()->log.clear();
        auto bar = New<MenuBar>();
        auto file = New<MenuItem>("&File");
        file->Name = "FileMenu";
        bar->Append(file);
        file->Append(New<MenuItem>("New"));
        App()->setMenuBar(bar);
        // With no window of the program open, the menu-only stand-in shows the menu bar.
        bool hostShown = false;
        QTimer::singleShot(50, [&] {
            hostShown = App()->MenuHostShown();
            App()->Quit();
        });
        const int status = App()->Run();
        QCOMPARE(status, 0);
        QVERIFY(hostShown);
        QVERIFY(!App()->MenuHostShown());
        const std::vector<std::string> expected = {
            "Open (opening)", "Document:" + std::string(cwd) + "/relative/settings.xml (opening)",
            "Document:/absolute/Folder (opening)",
            // An empty argument names nothing (not the working folder). A link is handed over as the
            // folder it points at.
            "Document:" + g_linkedFolder + " (opening)",
            // The start-up is over once every document has been opened, and says so once.
            "Opened", "Close"};
        QCOMPARE(App()->log, expected);
        QVERIFY(!App()->OpeningStartupDocuments());
    }
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid() || !quarlin_test::UseFreshHome(home.path())) return 3;
    // The documents the application is started with; the test's own arguments go to QtTest.
    char arg1[] = "relative/settings.xml";
    char arg2[] = "/absolute/Folder";
    const QString linked = QFileInfo(home.path()).canonicalFilePath() + "/Linked";
    if (!QDir().mkpath(linked) || !QFile::link(linked, home.path() + "/LinkToFolder")) return 3;
    g_linkedFolder = linked.toStdString() + "/";
    QByteArray arg3 = (home.path() + "/LinkToFolder").toUtf8();
    char empty[] = "";
    char* appArgv[] = {argv[0], arg1, empty, arg2, arg3.data(), nullptr};
    int appArgc = 5;
    RecordingApp app(appArgc, appArgv);
    Application::SetProcessEndHook([](int status) {
        g_processEnd = status;
        ++g_processEndCalls;
    });
    TestGuiApp tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_gui_app.moc"
