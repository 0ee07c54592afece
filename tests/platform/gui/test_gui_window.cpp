// Windows: the build steps, the ordered window list, the title without the modified mark, closing
// (asked first, also on quit), a closed window that stays usable, the implicit instance, the buttons the
// window manager is told of.

#include <QCloseEvent>
#include <QMainWindow>
#include <QtTest>

#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/Window.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

// Application subclass the tests run under, named in QUARLIN_GUI_TEST_MAIN below. It records each
// quit question and each close in log, so a test can compare the exact order of calls across
// windows and the application.
class AppWithLog : public Application {
public:
    using Application::Application;
    // Shared, ordered record of events. Windows append "name.CancelClose" and "name.Close", and
    // the application appends "app.CancelClose" and "app.Close". cleanup clears it after every
    // test.
    std::vector<std::string> log;
    // Returned from Event_CancelClose, so true makes the application refuse a quit. The final quit
    // test sets it back to false before quitting.
    bool refuseQuit = false;
    bool Event_CancelClose() override {
        log.push_back("app.CancelClose");
        return refuseQuit;
    }
    void Event_Close() override { log.push_back("app.Close"); }
};

// Casts without a check, so it is only valid because QUARLIN_GUI_TEST_MAIN names AppWithLog as the
// application type.
AppWithLog* App() { return static_cast<AppWithLog*>(Application::Current()); }

// Test window that records its build steps in steps. Its close questions and closes go to the
// application's log, prefixed with name so that tests with several windows can tell which one
// answered.
class PlainWindow : public Window {
public:
    std::string name;
    std::vector<std::string> steps;
    // Answer to Event_CancelClose, where true refuses the close. CloseAll resets it so that
    // cleanup can empty the window list.
    bool refuseClose = false;
    // One entry per close question: true when it came as part of an application quit, false for a
    // plain close.
    std::vector<bool> cancelCloseArgs;

    explicit PlainWindow(std::string n = "w") : name(std::move(n)) {}

    // Fixed at 200×100 and not resizeable. fixedDesignedSize expects the content widget's minimum
    // and maximum size both to equal this.
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Quarlin";
        d.Width = 200;
        d.Height = 100;
        d.Resizeable = false;
        return d;
    }
    // Records its step before calling the base layout, which is why buildSteps expects Layout as
    // the first step.
    void Layout() override {
        steps.push_back("Layout");
        Window::Layout();
    }
    // The two controls are created in this order, so ControlAt(0) is "Box". Their Open handlers
    // record steps that buildSteps expects after AddMenuHandlers. Box.Action is the step
    // closedWindowStaysUsable expects when the value changes.
    void CreateControls() override {
        steps.push_back("CreateControls");
        auto c = AddControl<CheckBox>("Box", 10, 10, 100, 20);
        c->Open = [this] { steps.push_back("Box.Open"); };
        c->Action = [this] { steps.push_back("Box.Action"); };
        auto t = AddControl<TextArea>("Text", 10, 40, 180, 50);
        t->Open = [this] { steps.push_back("Text.Open"); };
    }
    void AddMenuHandlers() override { steps.push_back("AddMenuHandlers"); }
    // Replaces the designed title "Quarlin" with "Untitled", the starting title that
    // titleNeverHoldsTheModifiedMark expects. This only works if Open runs after the design's
    // title has been applied.
    void Event_Open() override {
        steps.push_back("Open");
        setTitle("Untitled");
    }
    // Records the flag and adds the shared log entry before answering, so a refused close still
    // leaves a trace in both places.
    bool Event_CancelClose(bool appQuitting) override {
        cancelCloseArgs.push_back(appQuitting);
        App()->log.push_back(name + ".CancelClose");
        return refuseClose;
    }
    void Event_Close() override { App()->log.push_back(name + ".Close"); }
};

// Resizable window whose single text area fills the 480×360 content and is locked on all four
// sides. The implicit-instance and resize tests use it.
class ViewWindow : public Window {
public:
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Catalog";
        d.Width = 480;
        d.Height = 360;
        d.MinWidth = 480;
        d.MinHeight = 360;
        return d;
    }
    void CreateControls() override {
        auto area = AddControl<TextArea>("EditField1", 0, 0, 480, 360);
        // Locking all four edges makes the area follow the content's size: resizing the content to
        // 600×400 gives the area 600×400.
        area->SetLocks(true, true, true, true);
        area->setReadOnly(true);
    }
};

// Snapshot of the application's window list from index 0 up. The tests expect index 0 to be the
// frontmost window.
std::vector<Window*> Order() {
    std::vector<Window*> v;
    for (int i = 0; i < App()->WindowCount(); ++i) v.push_back(App()->Window(i).get());
    return v;
}

// A window of the given buttons and resizability.
class ButtonsWindow : public Window {
public:
    // The design comes from the test row, so it is built in the constructor; Design() only returns
    // a copy of it.
    ButtonsWindow(bool minimize, bool maximize, bool resizeable) {
        design_.Title = "Buttons";
        design_.Width = 200;
        design_.Height = 100;
        design_.MinimizeButton = minimize;
        design_.MaximizeButton = maximize;
        design_.Resizeable = resizeable;
    }
    WindowDesign Design() const override { return design_; }

private:
    WindowDesign design_;
};

// Closes the front window until none is listed. A PlainWindow first stops refusing, because a
// refused Close would leave it listed and this loop would never end.
void CloseAll() {
    while (App()->WindowCount() > 0) {
        auto w = App()->Window(0);
        if (auto p = w.As<PlainWindow>()) p->refuseClose = false;
        w->Close();
    }
}

} // namespace

class TestGuiWindow : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test, so every test starts with no windows and an empty log.
    void cleanup() {
        CloseAll();
        App()->log.clear();
    }

    // Expected order: layout, controls created, menu handlers, each control's Open in creation
    // order, then the window's own Open.
    void buildSteps() {
        auto w = Window::Make<PlainWindow>();
        const std::vector<std::string> steps = {"Layout", "CreateControls", "AddMenuHandlers", "Box.Open", "Text.Open",
                                                "Open"};
        QCOMPARE(w->steps, steps);
        QVERIFY(w->Visible()); // designed visible: shown after it was built
        QCOMPARE(w->ControlCount(), 2);
        QCOMPARE(w->ControlAt(0)->Name(), std::string("Box"));
    }

    // New windows go in front, so making a, b, c lists them as c, b, a. Show on a moves it to
    // index 0, giving a, c, b.
    void windowListOrder() {
        auto a = Window::Make<PlainWindow>("a");
        auto b = Window::Make<PlainWindow>("b");
        auto c = Window::Make<PlainWindow>("c");
        QCOMPARE(Order(), (std::vector<Window*>{c.get(), b.get(), a.get()}));
        a->Show(); // brought to the front
        QCOMPARE(Order(), (std::vector<Window*>{a.get(), c.get(), b.get()}));
        // Activation by the window system moves a window to the front too.
        QEvent activate(QEvent::ActivationChange);
        b->widget()->activateWindow();
        QApplication::setActiveWindow(b->widget());
        // Activation arrives through the event loop, hence a waiting compare instead of a direct
        // one.
        QTRY_COMPARE_WITH_TIMEOUT(App()->Window(0).get(), static_cast<Window*>(b.get()), quarlin_test::kPatienceMs);
        // Closing removes c from the list and leaves two entries, so index 2 is out of range and
        // throws.
        c->Close();
        QCOMPARE(App()->WindowCount(), 2);
        QVERIFY(!App()->IsListed(c.get()));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, App()->Window(2));
        c->Show(); // a closed window shown again is listed again, in front
        QCOMPARE(App()->Window(0).get(), static_cast<Window*>(c.get()));
    }

    // Title() keeps only the text that was set. The modified state goes to Qt's window-modified
    // flag, with the "[*]" placeholder in the widget's own title.
    void titleNeverHoldsTheModifiedMark() {
        auto w = Window::Make<PlainWindow>();
        QCOMPARE(w->Title(), std::string("Untitled"));
        w->SetModified(true);
        QCOMPARE(w->Title(), std::string("Untitled"));
        QVERIFY(w->widget()->isWindowModified());
        QVERIFY(w->widget()->windowTitle().contains("[*]"));
        // A title that itself holds "[*]" comes back from Title() unchanged, does not change the
        // modified state, and survives clearing it.
        w->setTitle("Photos [*] settings.xml");
        QCOMPARE(w->Title(), std::string("Photos [*] settings.xml"));
        QVERIFY(w->Modified());
        w->SetModified(false);
        QVERIFY(!w->widget()->isWindowModified());
        QCOMPARE(w->Title(), std::string("Photos [*] settings.xml"));
    }

    // A refused Close returns false and keeps the window listed and open. The question is asked
    // with appQuitting false.
    void closeAskedAndRefused() {
        auto w = Window::Make<PlainWindow>("w");
        w->refuseClose = true;
        QVERIFY(!w->Close());
        QVERIFY(App()->IsListed(w.get()));
        QVERIFY(!w->IsClosed());
        QCOMPARE(w->cancelCloseArgs, std::vector<bool>{false});
        // The close box goes the same way.
        QCloseEvent e;
        QCoreApplication::sendEvent(w->widget(), &e);
        // The refused close event is left unaccepted, so Qt keeps the window. The question may be
        // asked later, hence the waiting compare for a second recorded argument.
        QVERIFY(!e.isAccepted());
        QTRY_COMPARE_WITH_TIMEOUT(w->cancelCloseArgs.size(), size_t(2), quarlin_test::kPatienceMs);
        QVERIFY(App()->IsListed(w.get()));
        w->refuseClose = false;
        // With refusing off, a second close event closes the window, and Event_Close is the last
        // thing logged.
        QCloseEvent e2;
        QCoreApplication::sendEvent(w->widget(), &e2);
        QTRY_VERIFY_WITH_TIMEOUT(w->IsClosed(), quarlin_test::kPatienceMs);
        QVERIFY(!App()->IsListed(w.get()));
        QCOMPARE(App()->log.back(), std::string("w.Close"));
    }

    // The first quit stops at b's refusal and keeps both windows. The second quit shows that
    // windows are asked front to back (b was made last) before the application, and that a refusal
    // by the application also keeps every window.
    void quitAsksEveryWindowAndTheApplication() {
        auto a = Window::Make<PlainWindow>("a");
        auto b = Window::Make<PlainWindow>("b");
        b->refuseClose = true;
        QVERIFY(!App()->Quit());
        QCOMPARE(b->cancelCloseArgs, std::vector<bool>{true}); // asked as part of a quit
        QCOMPARE(App()->WindowCount(), 2);
        b->refuseClose = false;
        App()->refuseQuit = true;
        App()->log.clear();
        QVERIFY(!App()->Quit());
        const std::vector<std::string> refused = {"b.CancelClose", "a.CancelClose", "app.CancelClose"};
        QCOMPARE(App()->log, refused);
        QCOMPARE(App()->WindowCount(), 2);
    }

    // After Close, the window object and its controls stay alive through the test's references.
    void closedWindowStaysUsable() {
        auto w = Window::Make<PlainWindow>();
        auto box = w->Control<CheckBox>("Box");
        auto text = w->Control<TextArea>("Text");
        w->Close();
        QVERIFY(w->IsClosed());
        QVERIFY(!w->Visible());
        // Controls keep their values and their events.
        w->steps.clear();
        box->setValue(true);
        QVERIFY(box->Value());
        QCOMPARE(w->steps, std::vector<std::string>{"Box.Action"});
        text->AppendText("still here");
        QCOMPARE(w->Control<TextArea>("Text")->Text(), std::string("still here"));
        w->setTitle("Closed");
        QCOMPARE(w->Title(), std::string("Closed"));
        QVERIFY(w->Close()); // closing again does nothing
        // A control outliving its window is safe too.
        std::weak_ptr<Window> weak = w.shared();
        // Dropping the last reference destroys the window, as the expired weak pointer shows,
        // while box and text still hold their controls.
        w.reset();
        QVERIFY(weak.expired());
        QTest::qWait(0);      // the Qt window is deleted by now
        box->setValue(false); // raises nothing: its handlers belonged to the window
        QVERIFY(!box->Value());
        // A control's Window() is empty once its window is gone.
        QVERIFY(!box->Window());
        box->setVisible(true);
        text->setText("after");
        QCOMPARE(text->Text(), std::string("after"));
        box.reset();
        text.reset();
    }

    // Implicit returns the same instance while it is open, so text added through either reference
    // lands in one area as "one two". After Close, the next call builds a fresh, visible window
    // with an empty area.
    void implicitInstance() {
        auto first = Window::Implicit<ViewWindow>();
        auto again = Window::Implicit<ViewWindow>();
        QCOMPARE(first.get(), again.get());
        first->Control<TextArea>("EditField1")->AppendText("one ");
        Window::Implicit<ViewWindow>()->Control<TextArea>("EditField1")->AppendText("two");
        QCOMPARE(first->Control<TextArea>("EditField1")->Text(), std::string("one two"));
        first->Close();
        auto fresh = Window::Implicit<ViewWindow>();
        QVERIFY(fresh.get() != first.get());
        QVERIFY(fresh->Visible());
        QCOMPARE(fresh->Control<TextArea>("EditField1")->Text(), std::string());
    }

    // Resizing the content widget after Show is enough for the locked area to follow, both in the
    // control's own size and in its widget's size.
    void resizableWindowGrowsLockedControls() {
        auto w = Window::Make<ViewWindow>();
        w->Show();
        auto area = w->Control<TextArea>("EditField1");
        w->contentWidget()->resize(600, 400);
        QCOMPARE(area->Width(), 600);
        QCOMPARE(area->Height(), 400);
        QCOMPARE(area->widget()->size(), QSize(600, 400));
    }

    // Left and Top read back what was set on a fixed-size window.
    void fixedDesignedSize() {
        auto w = Window::Make<PlainWindow>();
        QCOMPARE(w->contentWidget()->minimumSize(), QSize(200, 100));
        QCOMPARE(w->contentWidget()->maximumSize(), QSize(200, 100));
        w->setLeft(30);
        w->setTop(40);
        QCOMPARE(w->Left(), 30);
        QCOMPARE(w->Top(), 40);
    }

    // The window manager is told which buttons a window has. One without minimise and maximise buttons
    // is a dialog to it (window managers offer minimising to every normal window); it stays non-modal.
    void windowManagerHintsFollowTheDesignedButtons_data() {
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("maximize");
        QTest::addColumn<bool>("resizeable");
        QTest::addColumn<bool>("dialog");
        QTest::addColumn<bool>("minimizeHint");
        QTest::addColumn<bool>("maximizeHint");
        QTest::newRow("both, resizable") << true << true << true << false << true << true;
        QTest::newRow("both, fixed") << true << true << false << false << true << false;
        QTest::newRow("minimize only") << true << false << false << false << true << false;
        QTest::newRow("maximize only") << false << true << true << false << false << true;
        QTest::newRow("neither, fixed") << false << false << false << true << false << false;
        QTest::newRow("neither, resizable") << false << false << true << true << false << false;
    }
    // Each row builds a window from the three design flags and checks its Qt type and hints. A
    // title and a close button are always expected, a context-help button never, and the window
    // stays non-modal.
    void windowManagerHintsFollowTheDesignedButtons() {
        QFETCH(bool, minimize);
        QFETCH(bool, maximize);
        QFETCH(bool, resizeable);
        QFETCH(bool, dialog);
        QFETCH(bool, minimizeHint);
        QFETCH(bool, maximizeHint);
        auto w = Window::Make<ButtonsWindow>(minimize, maximize, resizeable);
        w->Show();
        const QWidget* native = w->widget();
        const Qt::WindowFlags flags = native->windowFlags();
        // By the rows, the type is Dialog exactly when both minimise and maximise are off,
        // whatever the resizability. The maximise hint is set only when maximise is on and the
        // window is resizeable, so "both, fixed" gives false.
        QCOMPARE(native->windowType(), dialog ? Qt::Dialog : Qt::Window);
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimizeHint);
        QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), maximizeHint);
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QCOMPARE(native->windowModality(), Qt::NonModal);
        QVERIFY(!native->isModal());
        QVERIFY(native->isWindow());
        QVERIFY(native->isVisible());
        w->Close();
    }

    // Last: after a quit that every window agreed to.
    void quitClosesEveryWindowThenTheApplication() {
        auto a = Window::Make<PlainWindow>("a");
        auto b = Window::Make<PlainWindow>("b");
        App()->refuseQuit = false;
        App()->log.clear();
        // An agreed quit asks windows front to back, then the application. It then closes the
        // windows in the same order and the application last, leaving no window listed.
        QVERIFY(App()->Quit());
        const std::vector<std::string> expected = {"b.CancelClose", "a.CancelClose", "app.CancelClose",
                                                   "b.Close", "a.Close", "app.Close"};
        QCOMPARE(App()->log, expected);
        QCOMPARE(App()->WindowCount(), 0);
        QVERIFY(a->IsClosed() && b->IsClosed());
        QVERIFY(!a->Visible());
    }
};

// Names AppWithLog as the application type the slots run under, which App() depends on.
QUARLIN_GUI_TEST_MAIN(TestGuiWindow, AppWithLog)
#include "test_gui_window.moc"
