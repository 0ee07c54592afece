// The program's help: its help settings, the help command opening one help window on the home page at
// the remembered place and size, and the help that ships with the program naming only pages that exist.

#include <QtTest>

#include <QApplication>
#include <QRegularExpression>
#include <QTextBrowser>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/HelpConfig.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Window.h"
#include "platform/help/HelpBrowser.h"
#include "platform/help/HelpContents.h"
#include "platform/help/HelpEngine.h"
#include "platform/help/HelpViewer.h"
#include "support/AppTestSupport.h"
#include "support/GuiTestMain.h"
#include "support/TestFiles.h"
#include "window/WindowMain.h"

using quarlin_test::Write;

class TestHelpConfig : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<App> app_;
    QTemporaryDir appFolder_;

    QString HelpDir() const { return appFolder_.path() + "/Help"; }

    int ViewerCount() const {
        int n = 0;
        for (int i = 0; i < app_->WindowCount(); ++i)
            if (app_->Window(i).As<fw::HelpViewer>()) ++n;
        return n;
    }
    fw::Ref<fw::HelpViewer> FrontViewer() const {
        for (int i = 0; i < app_->WindowCount(); ++i)
            if (const auto v = app_->Window(i).As<fw::HelpViewer>()) return v;
        return nullptr;
    }
    void CloseAll() { quarlin_test::CloseAllWindows(*app_); }
    std::string Canonical(const QString& path) const { return QFileInfo(path).canonicalFilePath().toStdString(); }

private slots:
    void initTestCase() {
        QVERIFY(appFolder_.isValid());
        // The smallest help folder the start checks accept, beside the application.
        QVERIFY(QDir().mkpath(HelpDir()));
        QVERIFY(Write(HelpDir() + "/uhtoc.xml", R"X(<?xml version="1.0"?>
<contents><page title="Start Here" page="GettingStarted.html"/></contents>
)X"));
        QVERIFY(Write(HelpDir() + "/uhindex.xml", R"X(<?xml version="1.0"?>
<index><entry term="welcome" page="GettingStarted.html"/></index>
)X"));
        QVERIFY(Write(HelpDir() + "/GettingStarted.html", "<html><body><h1>Home</h1></body></html>"));
        fw::SpecialFolder::SetApplicationFolderForTesting(appFolder_.path().toStdString());
        app_ = quarlin_test::MakeApp("test_help_config");
        fw::DialogTestHook::Install();
    }
    void cleanup() { CloseAll(); }
    void cleanupTestCase() {
        CloseAll();
        HelpConfig::HelpEngine = nullptr;
        fw::DialogTestHook::Uninstall();
        fw::SpecialFolder::SetApplicationFolderForTesting("");
        quarlin_test::ReleaseApp(app_);
    }

    void theProgramsHelpSettings() {
        fw::HelpEngine::WindowWidth = fw::HelpEngine::WindowHeight = 1;
        const auto e = HelpConfig::MakeHelpEngine();
        QCOMPARE(e->HelpTitle, std::string("Quarlin Help"));
        QCOMPARE(e->HomePage, std::string("GettingStarted.html"));
        QCOMPARE(e->HelpFolder->ShellPath(), appFolder_.path().toStdString() + "/Help");
        QCOMPARE(e->FontName, std::string("Helvetica"));
        QCOMPARE(e->AltFont, std::string("Lucida Grande"));
        QCOMPARE(e->FontSize, 11);
        QVERIFY(e->UseFullTextSearch && e->ShowSearchHighlights && e->ShowPrintButton);
        QVERIFY(!e->AutoSet && !e->UseVirtualVolume);
        QVERIFY(e->PrintSettings.empty());
        QCOMPARE(fw::HelpEngine::WindowWidth, 900);
        QCOMPARE(fw::HelpEngine::WindowHeight, 600);
        QCOMPARE(fw::HelpEngine::WindowLeft, 80);
        QCOMPARE(fw::HelpEngine::WindowTop, 80);
        QCOMPARE(ViewerCount(), 0); // making the engine opens nothing
    }

    // The Help command goes through App.ShowHelp to the engine made at start-up.
    void helpCommandOpensOneWindowOnTheHomePageAtTheRememberedPlace() {
        app_->Event_Open();
        QVERIFY(HelpConfig::HelpEngine);
        QVERIFY(app_->HandleMenu("HelpHelp"));
        QCOMPARE(ViewerCount(), 1);
        const auto first = FrontViewer();
        QCOMPARE(first->Title(), std::string("Quarlin Help"));
        QCOMPARE(first->contentWidget()->width(), 900);
        QCOMPARE(first->contentWidget()->height(), 600);
        QCOMPARE(first->Left(), 80);
        QCOMPARE(first->Top(), 80);
        QCOMPARE(first->CurrentPage(), Canonical(HelpDir() + "/GettingStarted.html"));
        QVERIFY(first->browser()->toPlainText().contains("Home"));
        // The cataloger window is still the current cataloger behind the help window.
        QVERIFY(app_->CurrentWindowMain());

        // Again: the open one is closed and a new one opens at the same place and size.
        app_->ShowHelp();
        QCOMPARE(ViewerCount(), 1);
        const auto second = FrontViewer();
        QVERIFY(second.get() != first.get());
        QVERIFY(first->IsClosed());
        QCOMPARE(second->Left(), 80);
        QCOMPARE(second->contentWidget()->width(), 900);

        // Moved and resized, then closed: the next one opens where that one was.
        second->SetGeometry(130, 90, 700, 500);
        second->Close();
        app_->ShowHelp();
        const auto third = FrontViewer();
        QVERIFY(third);
        QCOMPARE(third->Left(), 130);
        QCOMPARE(third->Top(), 90);
        QCOMPARE(third->contentWidget()->width(), 700);
        QCOMPARE(third->contentWidget()->height(), 500);
        // A fresh engine (as in a new run, with no help window open) starts again from the first place.
        third->Close();
        HelpConfig::HelpEngine = HelpConfig::MakeHelpEngine();
        app_->ShowHelp();
        QCOMPARE(FrontViewer()->Left(), 80);
        QCOMPARE(FrontViewer()->contentWidget()->width(), 900);
    }

    // The help that ships with the program: both files read, every page they name exists in the folder,
    // and the home page is there.
    void theShippedHelpIsComplete() {
        const QString dir = QStringLiteral(SHIPPED_HELP_DIR);
        fw::HelpContents c;
        QVERIFY(c.LoadTableOfContents((dir + "/uhtoc.xml").toStdString()));
        QVERIFY(c.LoadIndex((dir + "/uhindex.xml").toStdString()));
        QVERIFY(QFileInfo::exists(dir + "/GettingStarted.html"));
        QVERIFY(!c.PagesInOrder().empty());
        QVERIFY(!c.Index().empty());
        for (const fw::HelpTopic* t : c.PagesInOrder())
            QVERIFY2(QFileInfo::exists(dir + "/" + QString::fromStdString(t->Page)), t->Page.c_str());
        for (const fw::HelpIndexEntry& i : c.Index()) {
            const QString file = QString::fromStdString(i.Page).section('#', 0, 0);
            QVERIFY2(QFileInfo::exists(dir + "/" + file), i.Page.c_str());
        }
        // Every link between the shipped pages stays inside the folder and leads to a page that exists.
        for (const QString& page : QDir(dir).entryList({"*.html"})) {
            QFile f(dir + "/" + page);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY2(!html.contains("<script", Qt::CaseInsensitive), qPrintable(page));
            QRegularExpression href("href=\"([^\"#]*)(#[^\"]*)?\"");
            for (auto it = href.globalMatch(html); it.hasNext();) {
                const QString target = it.next().captured(1);
                if (target.isEmpty()) continue;
                QVERIFY2(QFileInfo::exists(dir + "/" + target), qPrintable(page + " -> " + target));
            }
        }
    }
};

QUARLIN_GUI_TEST_MAIN(TestHelpConfig, QApplication)
#include "test_help_config.moc"
