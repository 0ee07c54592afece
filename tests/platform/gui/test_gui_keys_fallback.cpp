// Key routing when the QApplication existed before the application object (as in tests that make a
// plain QApplication first): keys still reach KeyDown first, the window next, and menu shortcuts run
// after the enabling pass.

#include <QtTest>

#include <memory>

#include "platform/gui/Application.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Keyboard.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

// Records every key its field's KeyDown sees and every key the window gets. The field consumes
// only "x", and Event_KeyDown returns False, so the window never claims a key.
class FieldWindow : public Window {
public:
    std::vector<std::string> fieldKeys, windowKeys;
    int runs = 0;
    bool enterDown = false;
    void CreateControls() override {
        auto f = AddControl<TextField>("Field", 10, 10, 100, 22);
        // Notes whether keypad Enter counts as down while the key is being handled. Returning True
        // for "x" alone keeps that letter out of the field's text.
        f->KeyDown = [this](const std::string& key) {
            fieldKeys.push_back(key);
            if (Keyboard::AsyncKeyDown(Keyboard::kKeypadEnter)) enterDown = true;
            return key == "x";
        };
    }
    void AddMenuHandlers() override {
        // Matches the item named "CatalogCatalogFolder" in initTestCase's bar; each run of the
        // shortcut adds one.
        AddMenuHandler("CatalogCatalogFolder", [this] {
            ++runs;
            return true;
        });
    }
    bool Event_KeyDown(const std::string& key) override {
        windowKeys.push_back(key);
        return false;
    }
};

} // namespace

class TestGuiKeysFallback : public QObject {
    Q_OBJECT

private slots:
    // The Application is built here, after the QApplication that the test main makes. The argument
    // strings are static so they outlive this function. The bar's Cmd+R item is what routing's
    // Ctrl+R must reach.
    void initTestCase() {
        int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<Application>(argc, argv);
        DialogTestHook::Install();
        auto bar = New<MenuBar>();
        auto catalog = New<MenuItem>("Catalog");
        catalog->Name = "CatalogMenu";
        bar->Append(catalog);
        auto run = New<MenuItem>("Run Cataloger");
        run->Name = "CatalogCatalogFolder";
        run->setKeyboardShortcut("Cmd+R");
        catalog->Append(run);
        app_->setMenuBar(bar);
    }
    // Destroys the Application while the test main's QApplication still exists.
    void cleanupTestCase() { app_.reset(); }

    void routing() {
        auto w = Window::Make<FieldWindow>();
        auto field = w->Control<TextField>("Field");
        field->SetFocus();
        // Traced: "a" and "b" reach the field and "x" does not, yet KeyDown saw all three.
        QTest::keyClicks(field->widget(), "axb");
        QCOMPARE(field->Text(), std::string("ab")); // "x" consumed by KeyDown
        QCOMPARE(w->fieldKeys, (std::vector<std::string>{"a", "x", "b"}));
        QTest::keyClick(field->widget(), Qt::Key_Escape);
        // Escape is the fourth key: the list grows by one only.
        QCOMPARE(w->fieldKeys.size(), size_t(4)); // asked once, not once per widget up
        QCOMPARE(w->windowKeys, std::vector<std::string>{"\x1b"});
        QTest::keyClick(field->widget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(w->enterDown);
        // Ctrl+R is the Cmd+R of the menu item; the shortcut runs its handler once.
        QTest::keyClick(field->widget(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(w->runs, 1);
        w->Close();
    }

private:
    std::unique_ptr<Application> app_;
};

QUARLIN_GUI_TEST_MAIN(TestGuiKeysFallback, QApplication)
#include "test_gui_keys_fallback.moc"
