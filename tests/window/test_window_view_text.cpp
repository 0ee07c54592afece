// The catalog text window: its design, the shared instance, and Save Catalog File, which saves the
// parent cataloger window's status log.
#include "support/GuiTestMain.h"

#include <QClipboard>
#include <QMainWindow>
#include <QScrollBar>

#include "platform/gui/GuiPrivate.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/ReadOnlyTextView.h"
#include "support/EngineTestSupport.h"
#include "support/SpecialFiles.h"
#include "window/MenuBar1.h"
#include "window/WindowViewText.h"

using namespace enginetest;

namespace {

// A catalog of a few megabytes holding what plain-text widgets change or read specially: CR LF, CR and LF
// line ends, U+2028 and U+2029, non-breaking spaces, tabs, characters of two, three and four bytes and
// bytes that are no UTF-8. Every 64 KiB a line break of two or three bytes straddles the boundary, so
// that it falls across the slices in which the view looks for lines.
std::string LargeCatalog() {
    const char* breaks[] = {"\n", "\r\n", "\r", "\xE2\x80\xA8", "\n"};
    const char* straddling[] = {"\xE2\x80\xA8", "\r\n", "\xE2\x80\xA9"};
    std::string t = "Name\tPath\tSize\r\n";
    size_t boundary = 65536;
    int item = 0, straddled = 0;
    while (t.size() < 3000000) {
        std::string line = "file " + std::to_string(item) + "\xC2\xA0\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.txt\t/tmp/" +
                           "\xF0\x9F\x93\x81 Top/leaf " + std::to_string(item % 97) + "/\t" + std::to_string(item * 37);
        if (item % 11 == 0) line += "\t\xFF odd \xFE";
        if (t.size() + line.size() + 8 >= boundary) {
            const std::string brk = straddling[straddled % 3];
            // bytes of it before the boundary: 1, or for a three-byte break 1 or 2 in turn
            const size_t before = brk.size() == 2 ? 1 : 1 + static_cast<size_t>(straddled / 3 % 2);
            t.append(boundary - before - t.size(), 'x');
            t += brk;
            boundary += 65536;
            ++straddled;
            continue;
        }
        t += line + breaks[item % 5];
        ++item;
    }
    return t;
}

// What a plain-text widget showed (and copied) for a text: every line break a LF, a non-breaking space a
// space.
QString Shown(const std::string& text) {
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QChar(0x2028), QLatin1Char('\n'));
    s.replace(QChar(0x2029), QLatin1Char('\n'));
    s.replace(QChar(0xA0), QLatin1Char(' '));
    return s;
}

// Equality of two long texts, naming the first place where they differ.
bool SameText(const QString& actual, const QString& expected) {
    if (actual == expected) return true;
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    qWarning("texts of %lld and %lld characters differ at %lld: \"%s\" against \"%s\"",
             static_cast<long long>(actual.size()), static_cast<long long>(expected.size()), static_cast<long long>(i),
             qPrintable(actual.mid(i, 40)), qPrintable(expected.mid(i, 40)));
    return false;
}

fw::ReadOnlyTextView* ViewOf(const fw::Ref<WindowViewText>& w) {
    return w->Control<fw::TextArea>("EditField1")->widget()->findChild<fw::ReadOnlyTextView*>();
}

// The middle of a row of the view (row 0 at the top of what it shows), at x pixels from its left.
QPoint Row(fw::ReadOnlyTextView* view, int row, int x = 1) {
    const int height = view->fontMetrics().height();
    return QPoint(x, 4 + row * height + height / 2);
}

void Activate(const fw::Ref<WindowViewText>& w) {
    w->widget()->activateWindow();
    QApplication::setActiveWindow(w->widget());
    QVERIFY(QTest::qWaitForWindowActive(w->widget(), quarlin_test::kPatienceMs));
}

} // namespace

class TestWindowViewText : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        fw::DialogTestHook::Install();
        fw::Date::SetNowForTesting(QDateTime(QDate(2009, 3, 5), QTime(9, 0)).toSecsSinceEpoch());
    }
    void cleanupTestCase() { fw::Date::ClearNowForTesting(); }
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
        QTRY_COMPARE_WITH_TIMEOUT(area->Width(), 700, quarlin_test::kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(area->Height(), 500, quarlin_test::kPatienceMs);
        // and it cannot be made smaller than it opens.
        w->widget()->resize(100, 100);
        QTRY_COMPARE_WITH_TIMEOUT(area->Width(), 480, quarlin_test::kPatienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(area->Height(), 360, quarlin_test::kPatienceMs);
        QVERIFY(!w->ParentWindow);
        w->Close();
    }

    void sharedWindowIsOneUntilClosed() {
        auto first = WindowViewText::Shared();
        first->Control<fw::TextArea>("EditField1")->AppendText("one\n");
        auto again = WindowViewText::Shared();
        QVERIFY(first == again);
        again->Control<fw::TextArea>("EditField1")->AppendText("two\n");
        QCOMPARE(first->Control<fw::TextArea>("EditField1")->Text(), std::string("one\ntwo\n"));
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
        QVERIFY(WindowViewText::Shared() == shared);
        shared->Close();
        view->Close();
        parent->Close();
    }

    void largeCatalogShowsTheSameText() {
        const std::string catalog = LargeCatalog();
        const QString shown = Shown(catalog);
        auto w = fw::Window::Make<WindowViewText>();
        auto area = w->Control<fw::TextArea>("EditField1");
        area->setText(catalog);
        auto* view = ViewOf(w);
        QVERIFY(view);
        // The lines of most of the text are found later, while the event loop runs.
        QVERIFY(view->indexing());
        QCOMPARE(area->Text(), catalog); // the program's text is exact at once
        QTRY_VERIFY_WITH_TIMEOUT(!view->indexing(), quarlin_test::kPatienceMs);
        QVERIFY(SameText(QString::fromStdString(area->DisplayedText()), shown));
        QCOMPARE(view->lineCount(), static_cast<int>(shown.count(QLatin1Char('\n'))) + 1);
        QVERIFY(view->verticalScrollBar()->maximum() > view->lineCount() - 40);
        // Asked for before the view has looked through the text, it is the same.
        area->setText(catalog + "end");
        QVERIFY(view->indexing());
        QVERIFY(SameText(QString::fromStdString(area->DisplayedText()), shown + "end"));
        QCOMPARE(area->Text(), catalog + "end");
        w->Close();
    }

    void largeCatalogSelectAllAndCopy() {
        const std::string catalog = LargeCatalog();
        auto w = fw::Window::Make<WindowViewText>();
        auto area = w->Control<fw::TextArea>("EditField1");
        area->setText(catalog);
        Activate(w);
        area->SetFocus();
        QVERIFY(area->HasFocus());
        auto* view = ViewOf(w);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
        // The keys go through the menu bar's Select All and Copy, before the view has found every line.
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(view->hasSelectedText());
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(SameText(QApplication::clipboard()->text(), Shown(catalog)));
        // Clear and Cut leave a read-only text as it is.
        fw::gui::ChooseMenuItem(MenuBar1::Instance()->FindItem("EditClear").shared());
        fw::gui::ChooseMenuItem(MenuBar1::Instance()->FindItem("EditCut").shared());
        QCOMPARE(area->Text(), catalog);
        QVERIFY(SameText(QString::fromStdString(area->DisplayedText()), Shown(catalog)));
        // The program's Select All selects it all too.
        view->selectAll();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Row(view, 0));
        QVERIFY(!view->hasSelectedText());
        area->SelectAll();
        QCOMPARE(view->selectionStart(), size_t(0));
        QCOMPARE(view->selectionEnd(), catalog.size());
        w->Close();
    }

    void largeCatalogMouseSelection() {
        const std::string catalog = LargeCatalog();
        const QStringList lines = Shown(catalog).split(QLatin1Char('\n'));
        auto w = fw::Window::Make<WindowViewText>();
        auto area = w->Control<fw::TextArea>("EditField1");
        area->setText(catalog);
        Activate(w);
        auto* view = ViewOf(w);
        QWidget* port = view->viewport();
        // Deep in the text, rows 2 to 5 dragged from their starts: three whole lines with their breaks.
        const int first = static_cast<int>(lines.size() * 2 / 3);
        QTRY_VERIFY_WITH_TIMEOUT(!view->indexing(), quarlin_test::kPatienceMs);
        view->verticalScrollBar()->setValue(first);
        QCOMPARE(view->verticalScrollBar()->value(), first);
        QTest::mousePress(port, Qt::LeftButton, {}, Row(view, 2));
        QTest::mouseMove(port, Row(view, 5));
        QTest::mouseRelease(port, Qt::LeftButton, {}, Row(view, 5));
        QCOMPARE(view->selectedText(), lines.mid(first + 2, 3).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), view->selectedText());
        // Shift and a click extend it from where it began.
        QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, Row(view, 7));
        QCOMPARE(view->selectedText(), lines.mid(first + 2, 5).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Upwards as well.
        QTest::mousePress(port, Qt::LeftButton, {}, Row(view, 4));
        QTest::mouseMove(port, Row(view, 1));
        QTest::mouseRelease(port, Qt::LeftButton, {}, Row(view, 1));
        QCOMPARE(view->selectedText(), lines.mid(first + 1, 3).join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // A double click takes a word, a third click the whole line with its break.
        const int row = 3;
        const QString line = lines[first + row];
        QVERIFY(line.startsWith(QLatin1String("file ")));
        const QPoint inWord = Row(view, row, 4 + view->fontMetrics().horizontalAdvance(QLatin1String("fi")));
        QTest::mouseDClick(port, Qt::LeftButton, {}, inWord);
        QCOMPARE(view->selectedText(), QString("file"));
        QTest::mouseClick(port, Qt::LeftButton, {}, inWord);
        QCOMPARE(view->selectedText(), line + QLatin1Char('\n'));
        // Replacing the text drops the selection and goes back to the top.
        area->setText("short\n");
        QVERIFY(!view->hasSelectedText());
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        w->Close();
    }

    void largeCatalogSaveCatalogFile() {
        Tree tree;
        tree.Folder("Projects");
        auto parent = fw::Window::Make<WindowMain>();
        parent->CatalogerSettingsMgr()->FO_StartLocation = fw::FolderItem::FromPath(tree.Path("Projects"));
        const std::string log = "Cataloger started.\nline with a tab\tand a CR\r\n";
        parent->SL_StatusLogField()->setText(log);
        const std::string catalog = LargeCatalog();
        auto view = fw::Window::Make<WindowViewText>();
        view->ParentWindow = parent;
        view->Control<fw::TextArea>("EditField1")->setText(catalog);
        const std::string target = tree.Path("saved log.txt");
        fw::DialogTestHook::AnswerPath(target);
        QVERIFY(view->HandleMenu("FileSaveCatalog"));
        QCOMPARE(fw::DialogTestHook::Record().back().proposedName, std::string("Projects_StatusLog_2009_3_5.txt"));
        QCOMPARE(ReadWhole(target), log); // the parent's status log, not the catalog
        QCOMPARE(view->Control<fw::TextArea>("EditField1")->Text(), catalog);
        view->Close();
        parent->Close();
    }

    void sharedWindowAppendsToWhatItShows() {
        auto shared = WindowViewText::Shared();
        auto area = shared->Control<fw::TextArea>("EditField1");
        auto* view = ViewOf(shared);
        QVERIFY(view);
        // A CR ending one piece and the LF beginning the next are one line break, as in the text.
        area->AppendText("one\r");
        area->AppendText("\ntwo\xC2\xA0\xE2\x80");
        area->AppendText("\xA8three\n");
        QCOMPARE(area->Text(), std::string("one\r\ntwo\xC2\xA0\xE2\x80\xA8three\n"));
        QCOMPARE(area->DisplayedText(), std::string("one\ntwo \nthree\n"));
        // A view scrolled to its end stays there as lines come; one scrolled up stays where it is.
        for (int i = 0; i < 300; ++i) area->AppendText("line " + std::to_string(i) + "\n");
        area->ScrollToEnd();
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 250);
        for (int i = 0; i < 50; ++i) area->AppendText("more " + std::to_string(i) + "\n");
        QCOMPARE(bar->value(), bar->maximum());
        bar->setValue(10);
        area->AppendText("last\n");
        QCOMPARE(bar->value(), 10);
        QVERIFY(QString::fromStdString(area->DisplayedText()).endsWith(QLatin1String("more 49\nlast\n")));
        shared->Close();
    }

    void theWidestLineCanBeScrolledTo() {
        // The widest line lies far below what is on screen; the horizontal scroll bar reaches its end.
        std::string text;
        for (int i = 0; i < 30000; ++i) text += "short line " + std::to_string(i) + "\n";
        const std::string wide(600, 'W');
        text += wide + "\n";
        for (int i = 0; i < 30000; ++i) text += "short line " + std::to_string(i) + "\n";
        auto w = fw::Window::Make<WindowViewText>();
        auto area = w->Control<fw::TextArea>("EditField1");
        area->setText(text);
        auto* view = ViewOf(w);
        QTRY_VERIFY_WITH_TIMEOUT(!view->indexing(), quarlin_test::kPatienceMs);
        const int needed = view->fontMetrics().horizontalAdvance(QString::fromStdString(wide)) - view->viewport()->width();
        QVERIFY(view->horizontalScrollBar()->maximum() >= needed);
        // Lines appended later widen it too.
        const int before = view->horizontalScrollBar()->maximum();
        area->AppendText(wide + wide + "\nend\n");
        QVERIFY(view->horizontalScrollBar()->maximum() > before);
        w->Close();
    }

    void closingWhileTheViewLooksForLines() {
        auto w = fw::Window::Make<WindowViewText>();
        auto area = w->Control<fw::TextArea>("EditField1");
        area->setText(LargeCatalog());
        QVERIFY(ViewOf(w)->indexing());
        w->Close();
        w = nullptr;
        QTest::qWait(kSettleMs); // the view's pending slices went with it
        QCOMPARE(area->Text().size(), LargeCatalog().size());
    }

    void saveCatalogFileWithoutParentDoesNothing() {
        auto shared = WindowViewText::Shared();
        QVERIFY(!shared->_FileSaveCatalog_Action());
        QVERIFY(!shared->HandleMenu("FileSaveCatalog"));
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(0));
        shared->Close();
    }

    void saveCatalogFileSavesTheParentsStatusLog_data() {
        QTest::addColumn<bool>("withStartFolder");
        QTest::addColumn<QString>("proposed");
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
        view->Control<fw::TextArea>("EditField1")->setText("the catalog, which is not what is saved");
        const std::string target = tree.Path("saved log.txt");
        fw::DialogTestHook::AnswerPath(target);
        QVERIFY(view->HandleMenu("FileSaveCatalog"));
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::SaveFile), 1);
        QCOMPARE(fw::DialogTestHook::Record().back().proposedName, proposed.toStdString());
        QCOMPARE(fw::DialogTestHook::Record().back().fileTypes, std::string("application/text"));
        QCOMPARE(ReadWhole(target), log); // unchanged, no line ending added
        QVERIFY(parent->CatalogerSettingsMgr()->FO_StatusLogLocation);
        QCOMPARE(parent->CatalogerSettingsMgr()->FO_StatusLogLocation->AbsolutePath(), target);

        // A cancelled dialog writes nothing, clears the stored location and still counts as handled.
        parent->SL_StatusLogField()->setText("newer log\n");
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

    // Save Status Log never writes into a FIFO that has a reader, nor into a device: the file is never
    // opened for writing, nothing arrives at the reader, it stays, and the user is told.
    void saveStatusLogNeverGoesIntoAFifoOrADevice_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a FIFO with a reader") << true;
        QTest::newRow("a device") << false;
    }
    void saveStatusLogNeverGoesIntoAFifoOrADevice() {
        QFETCH(bool, fifo);
        Tree tree;
        const std::string target = tree.Path("log");
        if (fifo)
            QCOMPARE(mkfifo(target.c_str(), 0644), 0);
        else if (!quarlin_test::MakeNullDevice(target))
            QSKIP("the test may not make a device");
        std::unique_ptr<quarlin_test::FifoReader> reader;
        if (fifo) {
            reader = std::make_unique<quarlin_test::FifoReader>(target);
            QVERIFY(reader->Attached());
        }
        quarlin_test::WriteOpenWatch watch(target);
        QVERIFY(watch.Active());
        auto w = fw::Window::Make<WindowMain>();
        w->SL_StatusLogField()->setText("the status log\n");
        fw::DialogTestHook::AnswerPath(target);
        w->SaveStatusLog();
        QCOMPARE(fw::DialogTestHook::Record().back().kind, fw::DialogTestHook::Kind::MsgBox);
        QCOMPARE(fw::DialogTestHook::Record().back().message, "The status log could not be saved to " + target + ".");
        QVERIFY(!watch.OpenedForWriting());
        if (reader) QCOMPARE(reader->Received(), std::string());
        struct stat st {};
        QCOMPARE(lstat(target.c_str(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, fifo ? mode_t(S_IFIFO) : mode_t(S_IFCHR));
        QCOMPARE(QDir(QString::fromStdString(tree.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList{"log"}); // nothing temporary left
        w->setWindowNeedsSaving(false);
        w->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowViewText, App)
#include "test_window_view_text.moc"
