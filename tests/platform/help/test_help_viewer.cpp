// Help viewer: the start checks of the help folder, the table of contents, index and search, the
// confinement of the help window to the help folder (no page, image or link outside it, no script), the
// edit commands, the fonts and the print button. The engine is set up with the values the program gives
// its own, on a help folder the fixture writes.

#include <QtTest>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include <sys/stat.h>

#include <string>

#include "platform/core/FolderItem.h"
#include "platform/gui/Application.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Window.h"
#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpContents.h"
#include "platform/help/HelpEngine.h"
#include "platform/help/HelpViewer.h"
#include "support/FifoWatchdog.h"
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"

namespace {

using quarlin_test::Write;

// Table of contents with two top-level entries: a chapter holding a page and a page-less
// sub-chapter, then a page. The element of unknown name is expected to be skipped. Keywords and
// descriptions feed the search.
const QByteArray kToc = R"X(<?xml version="1.0"?>
<contents>
  <chapter title="Start Here" page="GettingStarted.html" keywords="welcome" description="first steps">
    <page title="Other Things" page="Other.html" keywords="giraffe, okapi" description="about animals"/>
    <chapter title="Deeper">
      <page title="Scripted" page="Script.html"/>
    </chapter>
  </chapter>
  <page title="Last" page="Last.html" description="the end"/>
  <ignored title="x" page="x.html"/>
</contents>
)X";

// Index of three entries. The last has no page and is expected to be dropped, leaving "anchors",
// which points at an anchor in Other.html, and "delimiter".
const QByteArray kIndex = R"X(<?xml version="1.0"?>
<index>
  <entry term="anchors" page="Other.html#second"/>
  <entry term="delimiter" page="Last.html"/>
  <entry term="no page"/>
</index>
)X";

// Home page with one link inside the folder and one into the parent folder, which must not be
// followed.
const QByteArray kHome = R"X(<html><body><h1>Home</h1>
<p><a href="Other.html">other</a> <a href="../outside.html">up</a></p></body></html>)X";
// "zebra" appears twice, which gives the two expected highlights. The named anchor is the target
// of "#second". The page has one image inside the folder and one in the parent folder.
const QByteArray kOther = R"X(<html><body><p>The zebra is striped. Another zebra.</p>
<p><a name="second"></a>second part</p><img src="pic.png"><img src="../secret.png"></body></html>)X";
// Page with a script, an onload handler, a helpscript: link and a javascript: link. If any script
// ran, the document title would contain "RAN".
const QByteArray kScript = R"X(<html><head><script>document.title = "SCRIPTRAN";</script></head>
<body onload="document.title='ONLOADRAN'"><p>Plain text</p>
<a href="helpscript:App.Quit">quit</a> <a href="javascript:alert(1)">alert</a></body></html>)X";
// Holds "page", the only page text that the search for "page" should match.
const QByteArray kLast = R"X(<html><body><p>The last page.</p></body></html>)X";

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT

private:
    // The help folder lives at <temp>/Help, so files placed beside it in the temp folder count as
    // outside.
    QTemporaryDir appFolder_; // stands for the application's folder, with the help folder inside

    // Returns the current application; the test main uses a plain fw::Application.
    static fw::Application& App() { return *fw::Application::Current(); }

    QString HelpDir() const { return appFolder_.path() + "/Help"; }

    // A complete help folder, made afresh.
    void MakeHelp() {
        // Removing the folder first undoes what an earlier test did (deleted files, FIFOs, extra
        // pages), so each test starts from the same folder.
        QDir(HelpDir()).removeRecursively();
        QVERIFY(QDir().mkpath(HelpDir()));
        QVERIFY(Write(HelpDir() + "/uhtoc.xml", kToc));
        QVERIFY(Write(HelpDir() + "/uhindex.xml", kIndex));
        QVERIFY(Write(HelpDir() + "/GettingStarted.html", kHome));
        QVERIFY(Write(HelpDir() + "/Other.html", kOther));
        QVERIFY(Write(HelpDir() + "/Script.html", kScript));
        QVERIFY(Write(HelpDir() + "/Last.html", kLast));
        // pic.png goes inside the folder and secret.png one level up; they are the targets of
        // Other.html's two images.
        QImage pic(4, 4, QImage::Format_RGB32);
        pic.fill(Qt::red);
        QVERIFY(pic.save(HelpDir() + "/pic.png"));
        QVERIFY(pic.save(appFolder_.path() + "/secret.png"));
        QVERIFY(Write(appFolder_.path() + "/outside.html", "<html><body>OUTSIDE</body></html>"));
        // Removed first because QFile::link does not overwrite an existing entry. Linked.html is a
        // symbolic link inside the folder that points at outside.html, a path that is inside by
        // name but resolves outside.
        QFile::remove(HelpDir() + "/Linked.html");
        QVERIFY(QFile::link(appFolder_.path() + "/outside.html", HelpDir() + "/Linked.html"));
    }
    // Counts listed windows that are help viewers by trying the As<HelpViewer> cast on each one.
    int ViewerCount() const {
        int n = 0;
        for (int i = 0; i < App().WindowCount(); ++i)
            if (App().Window(i).As<fw::HelpViewer>()) ++n;
        return n;
    }
    // Bounded at 100 rounds, so a window that keeps refusing to close cannot hang cleanup.
    void CloseAll() {
        for (int guard = 0; guard < 100 && App().WindowCount() > 0; ++guard) App().Window(0)->Close();
    }
    // An engine set up as the program sets up its own, on the fixture's help folder.
    fw::Ref<fw::HelpEngine> Engine() {
        const auto e = fw::New<fw::HelpEngine>();
        e->AutoSet = false;
        fw::HelpEngine::WindowWidth = 900;
        fw::HelpEngine::WindowHeight = 600;
        fw::HelpEngine::WindowTop = 80;
        fw::HelpEngine::WindowLeft = 80;
        e->FontName = "Helvetica";
        e->AltFont = "Lucida Grande";
        e->FontSize = 11;
        e->UseFullTextSearch = true;
        e->ShowSearchHighlights = true;
        e->ShowPrintButton = true;
        e->UseVirtualVolume = false;
        e->HelpFolder = fw::FolderItem::FromPath(HelpDir().toStdString());
        e->HomePage = "GettingStarted.html";
        e->HelpTitle = "Quarlin Help";
        return e;
    }
    // Runs the engine on a page of the help folder and returns the viewer the engine holds. That
    // viewer is nil when the start checks fail.
    fw::Ref<fw::HelpViewer> Open(const fw::Ref<fw::HelpEngine>& e, const QString& page = "GettingStarted.html") {
        e->Run(e->HelpFolder->Child(page.toStdString()));
        return e->Viewer();
    }
    // CurrentPage reports canonical paths, so expected paths go through the same resolution.
    std::string Canonical(const QString& path) const { return QFileInfo(path).canonicalFilePath().toStdString(); }

private slots:
    // A temporary folder that could not be made would make every later path meaningless.
    void initTestCase() { QVERIFY(appFolder_.isValid()); }
    // init runs before each test function, and for data-driven tests before each row.
    void init() { MakeHelp(); }
    void cleanup() { CloseAll(); }

    // Each row removes one part, where an empty name stands for removing the whole help folder.
    // The message is the exact text expected from the failed check.
    void startChecksReportAndLeaveNoWindow_data() {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("no help folder") << "" << "The help folder \"Help\" could not be found. Please keep it in "
                                                 "the same folder as the application.";
        QTest::newRow("no contents") << "uhtoc.xml"
                                     << "The help contents file \"uhtoc.xml\" is missing from the help folder.";
        QTest::newRow("no index") << "uhindex.xml"
                                  << "The help index file \"uhindex.xml\" is missing from the help folder.";
        // clang-format on
    }
    // A first Open succeeds. After the part is removed, a second Open must close the open viewer,
    // beep once and show exactly one message, leaving the engine with no viewer.
    void startChecksReportAndLeaveNoWindow() {
        QFETCH(QString, remove);
        QFETCH(QString, message);
        const auto e = Engine();
        Open(e); // an open help window is closed even when the next one fails its checks
        QCOMPARE(ViewerCount(), 1);
        if (remove.isEmpty()) QVERIFY(QDir(HelpDir()).removeRecursively());
        else QVERIFY(QFile::remove(HelpDir() + "/" + remove));
        const int beeps = fw::BeepCount();
        // Cleared so that Record() holds only the dialog from the failing Open.
        fw::DialogTestHook::ClearRecord();
        Open(e);
        QCOMPARE(ViewerCount(), 0);
        QVERIFY(e->Viewer().IsNil());
        QCOMPARE(fw::BeepCount(), beeps + 1);
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(1));
        QCOMPARE(QString::fromStdString(fw::DialogTestHook::Record()[0].message), message);
    }

    // Without its home page the viewer still opens, with no current page and an empty browser.
    void aMissingHomePageStillGivesAnEmptyWindow() {
        QVERIFY(QFile::remove(HelpDir() + "/GettingStarted.html"));
        const auto v = Open(Engine());
        QVERIFY(v);
        QCOMPARE(v->CurrentPage(), std::string());
        QVERIFY(v->browser()->toPlainText().isEmpty());
    }

    // Loads the files directly, without a window, to check the tree the reader builds.
    void contentsAndIndexAreRead() {
        fw::HelpContents c;
        QVERIFY(c.LoadTableOfContents((HelpDir() + "/uhtoc.xml").toStdString()));
        QVERIFY(c.LoadIndex((HelpDir() + "/uhindex.xml").toStdString()));
        QCOMPARE(c.Topics().size(), size_t(2));
        const fw::HelpTopic& start = c.Topics()[0];
        QVERIFY(start.Chapter);
        QCOMPARE(start.Title, std::string("Start Here"));
        QCOMPARE(start.Page, std::string("GettingStarted.html"));
        QCOMPARE(start.Children.size(), size_t(2));
        QCOMPARE(start.Children[0].Keywords, std::string("giraffe, okapi"));
        QVERIFY(start.Children[1].Chapter);
        QCOMPARE(start.Children[1].Page, std::string());
        QCOMPARE(start.Children[1].Children[0].Page, std::string("Script.html"));
        QVERIFY(!c.Topics()[1].Chapter);
        std::vector<std::string> pages;
        // PagesInOrder goes depth-first and leaves out topics without a page. "Deeper" is skipped,
        // giving four pages.
        for (const fw::HelpTopic* t : c.PagesInOrder()) pages.push_back(t->Page);
        QCOMPARE(pages, (std::vector<std::string>{"GettingStarted.html", "Other.html", "Script.html", "Last.html"}));
        QCOMPARE(c.Index().size(), size_t(2)); // the entry without a page is dropped
        QCOMPARE(c.Index()[0].Term, std::string("anchors"));
        QCOMPARE(c.Index()[0].Page, std::string("Other.html#second"));

        // The window's lists show them.
        const auto v = Open(Engine());
        const auto* tree = v->widget()->findChild<QTreeWidget*>("HelpContentsList");
        QVERIFY(tree);
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("Start Here"));
        QCOMPARE(tree->topLevelItem(0)->child(1)->child(0)->text(0), QString("Scripted"));
        const auto* index = v->widget()->findChild<QListWidget*>("HelpIndexList");
        QVERIFY(index);
        QCOMPARE(index->count(), 2);
        QCOMPARE(index->item(1)->text(), QString("delimiter"));

        // The lists open their pages when clicked; a chapter without a page changes nothing.
        emit const_cast<QTreeWidget*>(tree)->itemClicked(tree->topLevelItem(0)->child(0), 0);
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        emit const_cast<QTreeWidget*>(tree)->itemClicked(tree->topLevelItem(0)->child(1), 0);
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        emit const_cast<QListWidget*>(index)->itemClicked(index->item(1));
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Last.html"));
        // Typing in the index field picks the first matching term; Return opens it.
        auto* indexField = v->widget()->findChild<QLineEdit*>("HelpIndexField");
        QVERIFY(indexField);
        // Matching ignores case, so "AN" selects "anchors" at row 0. Return opens
        // Other.html#second, whose page is Other.html.
        QTest::keyClicks(indexField, "AN");
        QCOMPARE(index->currentRow(), 0);
        QTest::keyClick(indexField, Qt::Key_Return);
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        // The search field lists the results by title; a click opens one with the text marked.
        auto* searchField = v->widget()->findChild<QLineEdit*>("HelpSearchField");
        auto* results = v->widget()->findChild<QListWidget*>("HelpSearchList");
        QVERIFY(searchField && results);
        // Only Other.html holds "zebra", and its result is listed by its contents title "Other
        // Things". Going home first shows that the click really opens the page; the two highlights
        // match the two occurrences.
        QTest::keyClicks(searchField, "zebra");
        QTest::keyClick(searchField, Qt::Key_Return);
        QCOMPARE(results->count(), 1);
        QCOMPARE(results->item(0)->text(), QString("Other Things"));
        v->GoHome();
        emit results->itemClicked(results->item(0));
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        QCOMPARE(v->HighlightCount(), 2);
    }

    // Three contents files that should give no topics: broken XML, a valid file with the index's
    // root element, and a file that declares an external entity.
    void aMalformedOrForeignFileReadsAsNothing_data() {
        QTest::addColumn<QByteArray>("text");
        // clang-format off
        QTest::newRow("not XML") << QByteArray("<contents><page");
        QTest::newRow("another root") << QByteArray("<index><entry term='a' page='b.html'/></index>");
        QTest::newRow("external entity") << QByteArray(
            "<?xml version='1.0'?><!DOCTYPE contents [<!ENTITY x SYSTEM 'file:///etc/passwd'>]>"
            "<contents><page title='&x;' page='a.html'/></contents>");
        // clang-format on
    }
    // A failed load must leave no topics, and only the entity row may report success. In every row
    // no title may contain "root:", which would show that the entity's referenced file had been
    // read.
    void aMalformedOrForeignFileReadsAsNothing() {
        QFETCH(QByteArray, text);
        QVERIFY(Write(HelpDir() + "/uhtoc.xml", text));
        fw::HelpContents c;
        const bool ok = c.LoadTableOfContents((HelpDir() + "/uhtoc.xml").toStdString());
        for (const fw::HelpTopic* t : c.PagesInOrder()) QVERIFY(t->Title.find("root:") == std::string::npos);
        if (!ok) QVERIFY(c.Topics().empty());
        QVERIFY(!ok || QTest::currentDataTag() == QString("external entity"));
        // The window still opens (with empty lists).
        QVERIFY(Open(Engine()));
    }

    // Help files that are no regular files (a FIFO for the contents, the index and a page) are missing:
    // the window opens at once with empty lists and does not show the page.
    void helpFilesThatAreNoRegularFilesAreMissing() {
        // Each file is replaced by a FIFO. Opening a FIFO for reading blocks until a writer
        // appears, so a reader that opened one would hang.
        const QStringList names = {"uhtoc.xml", "uhindex.xml", "Last.html"};
        std::vector<std::string> fifos;
        for (const QString& name : names) {
            QVERIFY(QFile::remove(HelpDir() + "/" + name));
            fifos.push_back((HelpDir() + "/" + name).toStdString());
            QCOMPARE(mkfifo(fifos.back().c_str(), 0644), 0);
        }
        // Declared outside the block so the viewer outlives the watchdog. The checks after the
        // block do not read the FIFOs.
        fw::Ref<fw::HelpViewer> v;
        {
            // Given the FIFO paths. The test treats Fired() being true as a help file having been
            // waited on.
            quarlin_test::FifoWatchdog watchdog(fifos);
            v = Open(Engine());
            QVERIFY(v);
            // Last.html exists by name but is not a regular file, so following it fails like a
            // missing page, and a search for its text finds nothing.
            QVERIFY(!v->FollowLink("Last.html"));
            QVERIFY(v->Search("last page").empty());
            QVERIFY2(!watchdog.Fired(), "a help file was waited on");
        }
        // The home page is still a regular file and is shown, while the contents list stays empty.
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/GettingStarted.html"));
        QCOMPARE(v->browser()->window()->findChild<QTreeWidget*>("HelpContentsList")->topLevelItemCount(), 0);
    }

    // FollowLink accepts a relative name and a bare anchor. After Last.html, GoBack returns to
    // Other.html, the page of the anchor jump before it.
    void linksInsideTheFolderAreFollowed() {
        const auto v = Open(Engine());
        QVERIFY(v->FollowLink("Other.html"));
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        QVERIFY(v->FollowLink("#second"));
        QVERIFY(v->FollowLink("Last.html"));
        v->GoBack();
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        v->GoHome();
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/GettingStarted.html"));
        // A click on the page's link does the same.
        emit v->browser()->anchorClicked(QUrl("Other.html"));
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
    }

    // Each row is a link that must be refused. They reach files outside by relative path, by file
    // URL or through a symbolic link inside. The rest are the helpscript: and javascript: schemes,
    // web and mail addresses, and a page that does not exist.
    void nothingOutsideTheFolderIsShown_data() {
        QTest::addColumn<QString>("link");
        // clang-format off
        QTest::newRow("parent folder") << "../outside.html";
        QTest::newRow("absolute file address") << "file://" + appFolder_.path() + "/outside.html";
        QTest::newRow("system file") << "file:///etc/hostname";
        QTest::newRow("link inside pointing out") << "Linked.html";
        QTest::newRow("script link") << "helpscript:App.Quit";
        QTest::newRow("javascript") << "javascript:alert(1)X";
        QTest::newRow("web address") << "http://example.com/";
        QTest::newRow("mail address") << "mailto:someone@example.com";
        QTest::newRow("missing page") << "Nowhere.html";
        // clang-format on
    }
    // The sentinel given to ShowURL shows that a refused link is not handed to the system browser
    // either. The page and its text stay as they were, the status line says something, and no quit
    // starts.
    void nothingOutsideTheFolderIsShown() {
        QFETCH(QString, link);
        const auto v = Open(Engine());
        fw::ShowURL("sentinel");
        const std::string before = v->CurrentPage();
        const QString text = v->browser()->toPlainText();
        QVERIFY(!v->FollowLink(link.toStdString()));
        emit v->browser()->anchorClicked(QUrl(link));
        QCOMPARE(v->CurrentPage(), before);
        QCOMPARE(v->browser()->toPlainText(), text);
        QVERIFY(!v->browser()->toPlainText().contains("OUTSIDE"));
        QVERIFY(!v->StatusText().empty());
        QCOMPARE(fw::LastShownURL(), std::string("sentinel"));
        QVERIFY(!App().Quitting());
        // Also not as the page the engine is run on.
        const auto e = Engine();
        e->Run(fw::FolderItem::FromPath((appFolder_.path() + "/outside.html").toStdString()));
        QVERIFY(e->Viewer());
        QCOMPARE(e->Viewer()->CurrentPage(), std::string());
    }

    // What a page really shows: the help window's page rendered, and its red pixels counted. Everything
    // outside the help folder is pure red (images, a style sheet that paints red), the one image inside
    // it is green, so a red pixel is something the page took from outside by one route or another.
    void nothingFromOutsideTheFolderIsRendered_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("insideShown"); // the row shows green from inside: the rendering works
        // A long run of text, so that a paragraph background from a style sheet covers many
        // pixels.
        const QByteArray text = "<p>MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM</p>";
        auto sheet = [](const char* href) {
            return QByteArray("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + href + "\">";
        };
        // clang-format off
        QTest::newRow("image inside the help folder") << QByteArray() << QByteArray("<p><img src=\"green.png\"></p>") << true;
        QTest::newRow("style sheet inside the help folder") << sheet("green.css") << text << true;
        QTest::newRow("image in the parent folder") << QByteArray() << QByteArray("<p><img src=\"../red.png\"></p>") << false;
        QTest::newRow("image by absolute file address")
            << QByteArray() << ("<p><img src=\"" + QUrl::fromLocalFile(appFolder_.path() + "/red.png").toEncoded() + "\"></p>")
            << false;
        QTest::newRow("image by absolute path")
            << QByteArray() << ("<p><img src=\"" + (appFolder_.path() + "/red.png").toUtf8() + "\"></p>") << false;
        QTest::newRow("image through a link out of the folder")
            << QByteArray() << QByteArray("<p><img src=\"linked.png\"></p>") << false;
        // red.png exists only in the temp folder, which the test makes the working folder, so a
        // lookup relative to the working folder would find it.
        QTest::newRow("image missing here but in the working folder")
            << QByteArray() << QByteArray("<p><img src=\"red.png\"></p>") << false;
        QTest::newRow("image that is no image here") << QByteArray() << QByteArray("<p><img src=\"notimage.png\"></p>")
                                                     << false;
        QTest::newRow("CSS background image in a style attribute")
            << QByteArray() << QByteArray("<p style=\"background-image: url(../red.png)\">MMMMMMMMMMMMMMMMMMMMMMMM</p>")
            << false;
        QTest::newRow("CSS background image from a style sheet inside") << sheet("background.css") << text << false;
        // The body tag for this row is chosen in the test function by its data tag; the row's body
        // is plain text.
        QTest::newRow("background attribute of the page") << QByteArray() << text << false;
        QTest::newRow("style sheet in the parent folder") << sheet("../red.css") << text << false;
        QTest::newRow("style sheet through a link out of the folder") << sheet("linked.css") << text << false;
        // imports.css lies inside the folder but imports the red sheet from the parent folder.
        QTest::newRow("style sheet imported from outside") << sheet("imports.css") << text << false;
        // clang-format on
    }
    // Writes the red files to the temp folder and the green ones to the help folder, then renders
    // Page.html built from the row's head and body.
    void nothingFromOutsideTheFolderIsRendered() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(bool, insideShown);
        const QString outside = appFolder_.path();
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        QVERIFY(red.save(outside + "/red.png"));
        QImage green(40, 40, QImage::Format_RGB32);
        green.fill(QColor(0, 255, 0));
        QVERIFY(green.save(HelpDir() + "/green.png"));
        QVERIFY(Write(HelpDir() + "/notimage.png", "not an image at all"));
        // Inside the folder, notimage.png holds text, while a red image of the same name waits in
        // the working folder, so a fallback lookup would show red.
        QVERIFY(red.save(outside + "/notimage.png")); // where the text engine would look for it itself
        const QByteArray redCss = "body { background-color: #ff0000; } p { color: #ff0000; background-color: #ff0000; }";
        QVERIFY(Write(outside + "/red.css", redCss));
        QVERIFY(Write(HelpDir() + "/background.css", "p { background-image: url(../red.png); }"));
        QVERIFY(Write(HelpDir() + "/green.css", "p { background-color: #00ff00; }"));
        QVERIFY(Write(HelpDir() + "/imports.css", "@import url(../red.css);"));
        // Old links are removed first because QFile::link does not overwrite.
        QFile::remove(HelpDir() + "/linked.png");
        QFile::remove(HelpDir() + "/linked.css");
        QVERIFY(QFile::link(outside + "/red.png", HelpDir() + "/linked.png"));
        QVERIFY(QFile::link(outside + "/red.css", HelpDir() + "/linked.css"));
        const QByteArray bodyTag = QTest::currentDataTag() == QString("background attribute of the page")
                                       ? "<body background=\"../red.png\">"
                                       : "<body>";
        QVERIFY(Write(HelpDir() + "/Page.html", "<html><head>" + head + "</head>" + bodyTag + "<p>Page</p>" + body + "</body></html>"));

        // The working folder holds the red files too, as a relative address would find them there.
        const QString previous = QDir::currentPath();
        // The working folder is set while the page loads and is grabbed, then restored so that
        // later tests run from the previous folder.
        QVERIFY(QDir::setCurrent(outside));
        const auto v = Open(Engine(), "Page.html");
        QVERIFY(v);
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Page.html"));
        QTextBrowser* b = v->browser();
        // Laid out before the grab so the page is painted into the viewport image.
        b->document()->adjustSize();
        const QImage shown = b->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(QDir::setCurrent(previous));

        // A pixel counts as red when its red value is above 200 and its green and blue values are
        // below 60; green is counted the same way with red and green swapped.
        int redPixels = 0, greenPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++redPixels;
                if (c.green() > 200 && c.red() < 60 && c.blue() < 60) ++greenPixels;
            }
        QVERIFY(b->toPlainText().contains("Page"));
        QCOMPARE(redPixels, 0);
        // 40×40 = 1600 is the pixel count of green.png. The green.css row must cover as many
        // pixels with its paragraph background.
        if (insideShown) QVERIFY(greenPixels >= 40 * 40); // images and style sheets do take effect
    }

    // The script and the onload handler would each put "RAN" in the title, and neither is expected
    // to run. The helpscript: link must neither quit nor go to the system browser.
    void aPageWithScriptsRunsNothing() {
        const auto v = Open(Engine(), "Script.html");
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Script.html"));
        QVERIFY(v->browser()->toPlainText().contains("Plain text"));
        QVERIFY(!v->browser()->documentTitle().contains("RAN"));
        QVERIFY(!v->browser()->toPlainText().contains("SCRIPTRAN"));
        fw::ShowURL("sentinel");
        QVERIFY(!v->FollowLink("helpscript:App.Quit"));
        QVERIFY(!App().Quitting());
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Script.html"));
        QCOMPARE(fw::LastShownURL(), std::string("sentinel"));
    }

    // OpenIndexEntry matches a term by its start, ignoring case: "DEL" gives delimiter and
    // Last.html, "anch" gives Other.html. Without a match it returns false.
    void indexAndSearchOpenTheirPages() {
        const auto e = Engine();
        auto v = Open(e);
        QVERIFY(v->OpenIndexEntry("DEL"));
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Last.html"));
        QVERIFY(v->OpenIndexEntry("anch"));
        QCOMPARE(v->CurrentPage(), Canonical(HelpDir() + "/Other.html"));
        QVERIFY(!v->OpenIndexEntry("zzz"));

        // Titles, key words and descriptions, then the pages' text with full-text search.
        QCOMPARE(v->Search("okapi"), std::vector<std::string>{"Other.html"});
        QCOMPARE(v->Search("THE END"), std::vector<std::string>{"Last.html"});
        QCOMPARE(v->Search("zebra"), std::vector<std::string>{"Other.html"});
        QCOMPARE(v->Search("page"), (std::vector<std::string>{"Last.html"})); // "The last page."
        // A query of only spaces gives no results.
        QVERIFY(v->Search("   ").empty());
        QVERIFY(v->OpenSearchResult("Other.html", "zebra"));
        QCOMPARE(v->HighlightCount(), 2);
        QVERIFY(v->FollowLink("Last.html"));
        QCOMPARE(v->HighlightCount(), 0); // another page drops the marks

        // Open(e) reruns the engine so the new switches take effect. With full-text search off,
        // "zebra" finds nothing. OpenSearchResult still opens the page, but marks nothing with
        // highlights off.
        e->UseFullTextSearch = false;
        e->ShowSearchHighlights = false;
        v = Open(e);
        QVERIFY(v->Search("zebra").empty());
        QVERIFY(v->OpenSearchResult("Other.html", "zebra"));
        QCOMPARE(v->HighlightCount(), 0);
    }

    // The browser is read-only: select-all and copy work, and cut returns true but removes
    // nothing.
    void editCommandsWorkOnThePage() {
        const auto v = Open(Engine(), "Other.html");
        QVERIFY(!v->browser()->textCursor().hasSelection());
        QVERIFY(v->HandleMenu("EditSelectAll"));
        QVERIFY(v->browser()->textCursor().selectedText().contains("zebra"));
        QVERIFY(v->HandleMenu("EditCopy"));
        QVERIFY(v->HandleMenu("EditCut"));
        QVERIFY(v->browser()->toPlainText().contains("zebra")); // read-only: nothing cut
    }

    // The first installed family serves as a font known to exist. The first name wins when it is
    // installed, the alternative when only it is, and the application font when neither is. Sizes
    // 8 and 17 come out as 11, while 9, 12 and 16 are kept.
    void fontsFollowTheSettings() {
        const QStringList families = QFontDatabase::families();
        QVERIFY(!families.isEmpty());
        const std::string installed = families.first().toStdString();
        struct Case {
            std::string name, alt;
            int size;
            std::string family;
            int expectedSize;
        };
        const std::string system = QApplication::font().family().toStdString();
        const Case cases[] = {
            {installed, "No Such Font A", 12, installed, 12},
            {"No Such Font A", installed, 9, installed, 9},
            {"No Such Font A", "No Such Font B", 16, system, 16},
            {installed, installed, 8, installed, 11},
            {installed, installed, 17, installed, 11},
        };
        for (const Case& c : cases) {
            const auto e = Engine();
            e->FontName = c.name;
            e->AltFont = c.alt;
            e->FontSize = c.size;
            const auto v = Open(e);
            QCOMPARE(v->ListFontFamily(), c.family);
            QCOMPARE(v->ListFontSize(), c.expectedSize);
        }
    }

    // The print button is found by its text, and a click calls PrintHook once. With
    // ShowPrintButton off, a viewer opened again shows no such button.
    void thePrintButtonFollowsItsSwitchAndCallsOnlyTheHook() {
        const auto e = Engine();
        int printed = 0;
        e->PrintHook = [&printed] { ++printed; };
        auto v = Open(e);
        QPushButton* print = nullptr;
        for (QPushButton* b : v->widget()->findChildren<QPushButton*>())
            if (b->text() == "Print") print = b;
        QVERIFY(print);
        QVERIFY(print->isVisibleTo(v->widget()));
        print->click();
        QCOMPARE(printed, 1);
        e->ShowPrintButton = false;
        v = Open(e);
        for (QPushButton* b : v->widget()->findChildren<QPushButton*>())
            if (b->text() == "Print") QVERIFY(!b->isVisibleTo(v->widget()));
    }
};

// Runs the slots under a plain fw::Application, which App() returns.
QUARLIN_GUI_TEST_MAIN(TestHelpViewer, fw::Application)
#include "test_help_viewer.moc"
