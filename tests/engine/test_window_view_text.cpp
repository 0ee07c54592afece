// The catalog text window: its design, the shared instance, and Save Catalog File, which saves the
// parent cataloger window's status log.
#include "TestMain.h"

#include <QMainWindow>

#include "EngineTestSupport.h"
#include "window/MenuBar1.h"
#include "window/WindowViewText.h"

using namespace enginetest;

class TestWindowViewText : public QObject {
    Q_OBJECT
private slots:
    // The dialog hook records each dialog and answers it instead of showing it, and "now" is
    // pinned to 9:00 on 2009-03-05 local time, which is why the proposed names below end in
    // 2009_3_5.
    void initTestCase() {
        fw::DialogTestHook::Install();
        fw::Date::SetNowForTesting(QDateTime(QDate(2009, 3, 5), QTime(9, 0)).toSecsSinceEpoch());
    }
    void cleanupTestCase() { fw::Date::ClearNowForTesting(); }
    // The hook is installed again before each test so that each test starts with its own record:
    // the empty record and the count of one below depend on this.
    void init() { fw::DialogTestHook::Install(); }

    void designedWindow() {
        auto w = fw::Window::Make<WindowViewText>();
        QCOMPARE(w->Title(), std::string("Catalog"));
        QVERIFY(w->Visible());
        QCOMPARE(w->Width(), 480);
        QCOMPARE(w->Height(), 360);
        const fw::WindowDesign d = w->Design();
        QCOMPARE(d.MinWidth, 480);
        QCOMPARE(d.MinHeight, 360);
        QVERIFY(d.Resizeable);
        QCOMPARE(w->ControlCount(), 1);
        // It shows the program's one menu bar, where its Save Catalog File command lives.
        QVERIFY(w->MenuBar());
        // The pointers are compared as plain addresses so the check is about identity: the window
        // holds the program's single menu bar, not a copy of it.
        QCOMPARE(static_cast<const void*>(w->MenuBar().get()), static_cast<const void*>(MenuBar1::Instance().get()));
        QVERIFY(w->MenuBar()->FindItem("FileSaveCatalog"));
        auto area = w->Control<fw::TextArea>("EditField1");
        QVERIFY(area->ReadOnly());
        QCOMPARE(area->ScrollBars(), 3);
        QCOMPARE(area->Left(), 0);
        QCOMPARE(area->Top(), 0);
        QCOMPARE(area->Width(), 480);
        QCOMPARE(area->Height(), 360);
        QVERIFY(area->Text().empty());
        QVERIFY(area->LockLeft() && area->LockTop() && area->LockRight() && area->LockBottom());
        // The area follows the window when the user makes it larger.
        const int extraWidth = w->widget()->width() - 480, extraHeight = w->widget()->height() - 360;
        w->widget()->resize(700 + extraWidth, 500 + extraHeight);
        // QTRY_COMPARE keeps processing events until it passes or times out, because the area
        // follows the window only after the resize has been handled.
        QTRY_COMPARE(area->Width(), 700);
        QTRY_COMPARE(area->Height(), 500);
        // and it cannot be made smaller than it opens.
        w->widget()->resize(100, 100);
        // The design's minimum of 480 by 360 keeps a resize to 100 by 100 from shrinking the area
        // below its opening size.
        QTRY_COMPARE(area->Width(), 480);
        QTRY_COMPARE(area->Height(), 360);
        // A window from Make starts with no parent. Save Catalog File needs one, as shown further
        // down.
        QVERIFY(!w->ParentWindow);
        w->Close();
    }

    void sharedWindowIsOneUntilClosed() {
        // The first call makes the window. Later calls give back that same window until it is
        // closed.
        auto first = WindowViewText::Shared();
        first->Control<fw::TextArea>("EditField1")->AppendText("one\n");
        auto again = WindowViewText::Shared();
        QVERIFY(first == again);
        again->Control<fw::TextArea>("EditField1")->AppendText("two\n");
        QCOMPARE(first->Control<fw::TextArea>("EditField1")->Text(), std::string("one\ntwo\n"));
        // Closing the shared window lets go of it, so the next Shared call builds a new window
        // with an empty area.
        first->Close();
        auto fresh = WindowViewText::Shared();
        QVERIFY(fresh != first);
        QVERIFY(fresh->Visible());
        QVERIFY(fresh->Control<fw::TextArea>("EditField1")->Text().empty());
        fresh->Close();
    }

    void aViewMadeWithNewIsNeverTheSharedWindow() {
        auto parent = fw::Window::Make<WindowMain>();
        auto view = fw::Window::Make<WindowViewText>();
        view->ParentWindow = parent;
        auto shared = WindowViewText::Shared();
        QVERIFY(shared != view);
        QVERIFY(shared->IsShared());
        QVERIFY(!view->IsShared());
        // Making another view with Make does not take over the shared slot.
        QVERIFY(WindowViewText::Shared() == shared);
        shared->Close();
        view->Close();
        parent->Close();
    }

    void saveCatalogFileWithoutParentDoesNothing() {
        auto shared = WindowViewText::Shared();
        // With no ParentWindow there is no status log to save. Both the direct action and the menu
        // route report false, and no dialog is opened.
        QVERIFY(!shared->_FileSaveCatalog_Action());
        QVERIFY(!shared->HandleMenu("FileSaveCatalog"));
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(0));
        shared->Close();
    }

    void saveCatalogFileSavesTheParentsStatusLog_data() {
        QTest::addColumn<bool>("withStartFolder");
        QTest::addColumn<QString>("proposed");
        // With a start folder, the proposed name starts with that folder's name. The month and day
        // of 2009-03-05 show up unpadded as 3 and 5.
        QTest::newRow("with a start folder") << true << "Projects_StatusLog_2009_3_5.txt";
        QTest::newRow("without a start folder") << false << "StatusLog_2009_3_5.txt";
    }
    void saveCatalogFileSavesTheParentsStatusLog() {
        QFETCH(bool, withStartFolder);
        QFETCH(QString, proposed);
        Tree tree;
        tree.Folder("Projects");
        auto parent = fw::Window::Make<WindowMain>();
        if (withStartFolder) parent->CatalogerSettingsMgr()->FO_StartLocation = fw::FolderItem::FromPath(tree.Path("Projects"));
        const std::string log = "line one\nline two with a tab\tand a CR\r\n";
        parent->SL_StatusLogField()->setText(log);

        auto view = fw::Window::Make<WindowViewText>();
        view->ParentWindow = parent;
        // This text is in the view itself. The log that gets saved is the one in the parent's
        // status field.
        view->Control<fw::TextArea>("EditField1")->setText("the catalog, which is not what is saved");
        const std::string target = tree.Path("saved log.txt");
        // The next save dialog answers with this path.
        fw::DialogTestHook::AnswerPath(target);
        QVERIFY(view->HandleMenu("FileSaveCatalog"));
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::SaveFile), 1);
        QCOMPARE(fw::DialogTestHook::Record().back().proposedName, proposed.toStdString());
        QCOMPARE(fw::DialogTestHook::Record().back().fileTypes, std::string("application/text"));
        // The tab and the CR LF come through byte for byte.
        QCOMPARE(ReadWhole(target), log);   // unchanged, no line ending added
        QVERIFY(parent->CatalogerSettingsMgr()->FO_StatusLogLocation);
        QCOMPARE(parent->CatalogerSettingsMgr()->FO_StatusLogLocation->AbsolutePath(), target);

        // A cancelled dialog writes nothing, clears the stored location and still counts as handled.
        parent->SL_StatusLogField()->setText("newer log\n");
        // A cancelled dialog still returns true, which means handled, but it clears the remembered
        // location.
        fw::DialogTestHook::AnswerCancel();
        QVERIFY(view->_FileSaveCatalog_Action());
        QVERIFY(!parent->CatalogerSettingsMgr()->FO_StatusLogLocation);
        QCOMPARE(ReadWhole(target), log);

        // A file that cannot be made is told, and nothing is written.
        const std::string unreachable = tree.Path("no such folder/log.txt");
        fw::DialogTestHook::AnswerPath(unreachable);
        QVERIFY(view->_FileSaveCatalog_Action());
        QCOMPARE(fw::DialogTestHook::Record().back().kind, fw::DialogTestHook::Kind::MsgBox);
        QCOMPARE(fw::DialogTestHook::Record().back().message,
                 "The status log could not be saved to " + unreachable + ".");
        QVERIFY(!Exists(unreachable));
        view->Close();
        parent->Close();
    }
};

QUARLIN_TEST_MAIN_IMPL(TestWindowViewText, App)
#include "test_window_view_text.moc"
