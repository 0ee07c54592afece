// The application object: start-up (one "Untitled" cataloger, the hidden placeholder menu, the nine
// application menu handlers), documents given to the application (a folder starts a run with the
// Desktop as save folder; a settings file opens with its settings; anything else binds nothing),
// opening settings files, new catalogers from the default settings and the front cataloger window.

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/AppTestSupport.h"
#include "support/FifoWatchdog.h"
#include "support/GuiTestMain.h"

#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/App.h"
#include "app/HelpConfig.h"
#include "app/PreferencesMgr.h"
#include "app/Startup.h"
#include "engine/CatalogerObj.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/core/SpecialFolder.h"
#include "platform/core/TextInputStream.h"
#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "settings/FileTypes1.h"
#include "settings/FinderItems.h"
#include "window/MenuBar1.h"
#include "window/WindowMain.h"
#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

// How long a test waits for a cataloger run the application started to end.
constexpr int kRunTimeoutMs = quarlin_test::kPatienceMs;

// A window of another kind, to stand in front of the cataloger windows.
class OtherWindow : public fw::Window {
public:
    fw::WindowDesign Design() const override {
        fw::WindowDesign d;
        d.Title = "Other";
        d.Width = 1201;
        d.Height = 301;
        return d;
    }
};

// While it lives, this thread's file access is checked as an unprivileged user's. The superuser reads a
// file whatever its mode bits say, so a file of mode 000 is unreadable to a test run as root only this
// way. Only the file-system user of this thread changes, and only when the test runs as root.
class AsUnprivilegedUser {
public:
    AsUnprivilegedUser() {
        if (geteuid() != 0) return;
        previous_ = setfsuid(kNobody);
        changed_ = setfsuid(static_cast<uid_t>(-1)) == int(kNobody); // -1 changes nothing, tells the current
    }
    ~AsUnprivilegedUser() {
        if (geteuid() == 0) setfsuid(static_cast<uid_t>(previous_));
    }
    AsUnprivilegedUser(const AsUnprivilegedUser&) = delete;
    AsUnprivilegedUser& operator=(const AsUnprivilegedUser&) = delete;
    // Whether the mode bits now rule this thread's file access.
    bool Active() const { return geteuid() != 0 || changed_; }

private:
    static constexpr uid_t kNobody = 65534;
    int previous_ = 0;
    bool changed_ = false;
};

} // namespace

class TestApp : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<App> app_;
    QTemporaryDir dir_;

    fw::FolderItemRef MakeFolder(const QString& name) {
        const QString path = dir_.path() + "/" + name;
        QDir().mkpath(path);
        return fw::FolderItem::FromPath(path.toStdString());
    }
    fw::FolderItemRef WriteFile(const QString& name, const QByteArray& content) {
        const QString path = dir_.path() + "/" + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return nullptr;
        f.write(content);
        f.close();
        return fw::FolderItem::FromPath(path.toStdString());
    }
    // A settings file written by a cataloger window whose Owner switch and files-only filter are on.
    fw::FolderItemRef WriteSettingsFile(const QString& name) {
        const QString path = dir_.path() + "/" + name;
        const auto w = fw::Window::Make<WindowMain>();
        const auto s = w->CatalogerSettingsMgr();
        s->CO_DP_Owner = true;
        s->CO_01_FilesAndFolders = CatalogerSettingsMgrObj::kFilesOnly;
        const auto fileMgr = w->CatalogerSettingsFileMgr();
        fileMgr->CatalogerSettingsFile = fw::FolderItem::FromPath(path.toStdString());
        if (!fileMgr->SaveFile()) return nullptr;
        w->Close();
        return fw::FolderItem::FromPath(path.toStdString());
    }
    static std::vector<std::string> RecentPaths() {
        std::vector<std::string> paths;
        for (const auto& item : PreferencesMgr::GetRecentItems()) paths.push_back(item->AbsolutePath());
        return paths;
    }
    // A listening Unix socket at path; the descriptor stays open for the test's life.
    static bool MakeSocket(const QString& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(path);
        if (fd < 0 || p.size() >= qsizetype(sizeof addr.sun_path)) return false;
        std::memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
        return bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 1) == 0;
    }
    // A regular file that cannot be read: mode 000 (read while AsUnprivilegedUser lives), or a link to a
    // file that opens but whose read fails (this process's memory file, read from address 0).
    bool MakeUnreadableFile(const QString& path, const QString& kind) {
        if (kind == "file whose read fails") return QFile::link("/proc/self/mem", path);
        // The folder stays searchable for the unprivileged user; only the file is shut.
        if (::chmod(QFile::encodeName(dir_.path()).constData(), 0711) != 0) return false;
        if (!WriteFile(QFileInfo(path).fileName(), "<Cataloger></Cataloger>")) return false;
        return ::chmod(QFile::encodeName(path).constData(), 0) == 0;
    }
    int CatalogerWindowCount() const {
        int n = 0;
        for (int i = 0; i < app_->WindowCount(); ++i)
            if (app_->Window(i).As<WindowMain>()) ++n;
        return n;
    }
    void CloseAll() { quarlin_test::CloseAllWindows(*app_); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(FinderItems::pSpecialFolder.IsNil());
        QVERIFY(FileTypes1::pTextXml.IsNil());
        static int argc = 1;
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        app_ = _Startup(argc, argv); // made exactly as the program makes it
        fw::DialogTestHook::Install();
    }
    void cleanup() {
        QVERIFY(!app_->Opening);
        CloseAll();
        fw::Date::ClearNowForTesting();
    }
    void cleanupTestCase() {
        CloseAll();
        fw::DialogTestHook::Uninstall();
        const fw::MenuBar* bar = MenuBar1::Instance().get();
        _ReleaseModuleReferences();
        QVERIFY(FinderItems::pSpecialFolder.IsNil());
        QVERIFY(FileTypes1::pTextXml.IsNil());
        QVERIFY(PreferencesMgr::GetRecentItems().empty());
        QVERIFY(HelpConfig::HelpEngine.IsNil());
        QVERIFY(MenuBar1::Instance().get() != bar); // the shared bar was dropped; a new one is built
        MenuBar1::ReleaseInstance();
        app_.reset();
        QCOMPARE(App::Current(), static_cast<App*>(nullptr));
    }

    // Runs first: the window counter behind the "Untitled" titles starts with the process.
    void startUpOpensOneUntitledCataloger() {
        QCOMPARE(App::Current(), app_.get());
        QCOMPARE(&TheApp(), app_.get());
        QCOMPARE(app_->MenuBar().get(), static_cast<fw::MenuBar*>(MenuBar1::Instance().get()));
        QCOMPARE(app_->WindowCount(), 0);
        // The file type sets exist before the application object.
        QVERIFY(!FinderItems::pSpecialFolder.IsNil());
        QVERIFY(!FileTypes1::pTextXml.IsNil());
        QCOMPARE(FileTypes1::All(), std::string("text/xml;"));
        app_->Event_Open();
        QCOMPARE(app_->WindowCount(), 1);
        const auto w = app_->Window(0).As<WindowMain>();
        QVERIFY(w);
        QCOMPARE(w->Title(), std::string("Untitled"));
        QVERIFY(!w->Modified());
        QVERIFY(!app_->Opening);
        QVERIFY(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QVERIFY(!MacMenuBarMenu()->Visible());
        QVERIFY(!HelpConfig::HelpEngine.IsNil());
        QCOMPARE(app_->CurrentWindowMain().get(), w.get());
    }

    void nineApplicationHandlers_data() {
        QTest::addColumn<bool>("bound");
        for (const char* name : {"HelpHelp", "FileNewCataloger", "HelpAboutThisApp", "HelpPreferences", "WindowClose",
                                 "WindowMinimize", "WindowBringAllToFront", "FileOpenCataloger",
                                 "OpenRecentClearMenu"})
            QTest::newRow(name) << true;
        for (const char* name : {"CatalogCatalogFolder", "FileSaveCatalogerSettings", "FileSaveCatalog",
                                 "MacMenuBarQuit", "EditCopy"})
            QTest::newRow(name) << false;
    }
    void nineApplicationHandlers() {
        QFETCH(bool, bound);
        QCOMPARE(app_->HasMenuHandler(QTest::currentDataTag()), bound);
    }

    void menuAccessorsGiveTheBarsItems() {
        const auto bar = MenuBar1::Instance();
        QCOMPARE(MacMenuBarMenu().get(), bar->Child("MacMenuBarMenu").get());
        QCOMPARE(WindowMenu().get(), bar->Child("WindowMenu").get());
        QCOMPARE(FileOpenRecent().get(), bar->Child("FileMenu")->Child("FileOpenRecent").get());
    }

    void newCatalogerCommandMakesNumberedWindow() {
        QVERIFY(app_->HandleMenu("FileNewCataloger"));
        QCOMPARE(CatalogerWindowCount(), 1);
        const auto w = app_->CurrentWindowMain();
        QVERIFY(w);
        QVERIFY(QString::fromStdString(w->Title()).startsWith("Untitled "));
        QVERIFY(!w->Modified());
        QVERIFY(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
    }

    void openCatalogerCommandEnabledByApplication() {
        const auto item = MenuBar1::Instance()->FindItem("FileOpenCataloger");
        item->setEnabled(false);
        app_->Event_EnableMenuItems();
        QVERIFY(item->Enabled());
    }

    void newCatalogerUsesDefaultSettings() {
        // Store defaults from a cataloger whose Owner switch is on.
        const auto source = fw::Window::Make<WindowMain>();
        source->Control<fw::CheckBox>("CO_DP_OwnerCheck")->setValue(true);
        PreferencesMgr::SaveDefaultSettings();
        QVERIFY(PreferencesMgr::DefaultSettingsFile()->Exists());
        CloseAll();

        QVERIFY(app_->HandleMenu("FileNewCataloger"));
        const auto w = app_->CurrentWindowMain();
        QVERIFY(w);
        QVERIFY(w->CatalogerSettingsMgr()->CO_DP_Owner);
        QVERIFY(w->Control<fw::CheckBox>("CO_DP_OwnerCheck")->Value());
        QVERIFY(!w->Modified());
        // Never bound to the defaults file: the first Save asks for a file of its own.
        QVERIFY(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QVERIFY(!app_->Opening);
        QVERIFY(PreferencesMgr::DefaultSettingsFile()->Delete());
    }

    // Default settings that are no regular file are missing: the new cataloger starts from the starting
    // values at once.
    void newCatalogerWithDefaultsThatAreNoRegularFile() {
        const std::string path = PreferencesMgr::DefaultSettingsFile()->AbsolutePath();
        QCOMPARE(mkfifo(path.c_str(), 0644), 0);
        CloseAll();
        {
            quarlin_test::FifoWatchdog watchdog({path});
            QVERIFY(app_->HandleMenu("FileNewCataloger"));
            QVERIFY2(!watchdog.Fired(), "the default-settings file was waited on");
        }
        const auto w = app_->CurrentWindowMain();
        QVERIFY(w);
        QVERIFY(!w->CatalogerSettingsMgr()->CO_DP_Owner);
        QVERIFY(!w->Modified());
        QVERIFY(!app_->Opening);
        QCOMPARE(::unlink(path.c_str()), 0);
    }

    void folderGivenToApplicationStartsRun() {
        fw::Date::SetNowForTesting(fw::Date::FromLocal(2009, 3, 7, 12).UnixSeconds());
        const auto photos = MakeFolder("Photos");
        WriteFile("Photos/a.txt", "alpha");
        const auto desktop = fw::SpecialFolder::Desktop();
        app_->Event_OpenDocument(photos);
        QCOMPARE(CatalogerWindowCount(), 1);
        const auto w = app_->CurrentWindowMain();
        QVERIFY(w);
        QVERIFY(QString::fromStdString(w->Title()).startsWith("Untitled"));
        const auto s = w->CatalogerSettingsMgr();
        QVERIFY(s->DragAndDropStart);
        QCOMPARE(s->FO_StartLocation->AbsolutePath(), photos->AbsolutePath());
        QCOMPARE(s->FO_SaveLocation->AbsolutePath(), desktop->AbsolutePath());
        QCOMPARE(s->FO_StatusLogLocation->AbsolutePath(), desktop->AbsolutePath());
        QCOMPARE(s->FO_SaveLocationName, std::string("Photos_Catalog_2009_3_7.txt"));
        // The location texts are not updated, and the window is not marked modified.
        QCOMPARE(w->Control<fw::StaticText>("FO_StartLocationText")->Text(), std::string("No location selected."));
        QCOMPARE(w->Control<fw::StaticText>("FO_SaveLocationText")->Text(), std::string("No location selected."));
        QVERIFY(!w->Modified());
        QVERIFY(w->Visible());
        // The run was started at once; it writes the catalog onto the Desktop.
        QVERIFY(s->RunningCataloger.IsNil());
        QTRY_VERIFY_WITH_TIMEOUT(!s->CatalogerRunning && s->itemCount > 0, kRunTimeoutMs);
        QVERIFY(desktop->Child("Photos_Catalog_2009_3_7.txt")->Exists());
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(0));
    }

    void settingsFileGivenToApplication() {
        const auto file = WriteSettingsFile("Job.xml");
        QVERIFY(file);
        CloseAll();
        const size_t recentBefore = PreferencesMgr::GetRecentItems().size();
        app_->Event_OpenDocument(file);
        QCOMPARE(CatalogerWindowCount(), 1);
        const auto w = app_->CurrentWindowMain();
        QCOMPARE(w->Title(), std::string("Job.xml"));
        QVERIFY(!w->Modified());
        QVERIFY(w->Visible());
        QVERIFY(w->CatalogerSettingsMgr()->DragAndDropStart);
        QVERIFY(w->CatalogerSettingsMgr()->CO_DP_Owner);
        QVERIFY(w->Control<fw::RadioButton>("CO_01_FilesOnly")->Value());
        QCOMPARE(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile->AbsolutePath(), file->AbsolutePath());
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), recentBefore); // no recent item added
    }

    // A file that is not a settings document, chosen in Open Cataloger, chosen in Open Recent or opened
    // with the application (a drop), opens no window, binds nothing, is not added to the recent items,
    // and the user is told what it is. Anything that cannot be read as a regular file is answered at
    // once, without waiting on it; as a recent item it counts as missing (the removal question). A
    // regular file that cannot be read is told about with the system's reason.
    void fileThatIsNoSettingsDocumentIsToldAbout_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("explanation"); // "" when the recent item counts as missing instead
        const char* routes[] = {"Open Cataloger", "Open Recent", "drop"};
        const QString notAFile = "It cannot be read as a file.";
        const std::pair<const char*, QString> kinds[] = {
            {"text file", "It is not well-formed XML."},
            {"malformed XML", "It is not well-formed XML."},
            {"file too large", "It is too large to be a settings file."},
            {"other XML document", "It is an XML document, but holds no cataloger settings."},
            {"FIFO", notAFile},
            {"socket", notAFile},
            {"link to /dev/zero", notAFile},
            {"unreadable file", QString("It cannot be read: %1.").arg(std::strerror(EACCES))},
            {"file whose read fails", QString("It cannot be read: %1.").arg(std::strerror(EIO))},
        };
        for (const char* route : routes)
            for (const auto& [kind, why] : kinds) {
                const QString explanation = (QString(route) == "Open Recent" && why == notAFile) ? QString() : why;
                QTest::addRow("%s, %s", route, kind) << QString(route) << QString(kind) << explanation;
            }
    }
    void fileThatIsNoSettingsDocumentIsToldAbout() {
        QFETCH(QString, route);
        QFETCH(QString, kind);
        QFETCH(QString, explanation);
        const QString name = QString("other-%1-%2.xml").arg(route, kind).replace(' ', '-').replace('/', '-');
        const QString path = dir_.path() + "/" + name;
        const QString fifo = dir_.path() + "/" + name + ".fifo";
        QVERIFY(mkfifo(fifo.toStdString().c_str(), 0644) == 0);
        const QByteArray text = kind == "text file"            ? QByteArray("\x89PNG not a settings document")
                                : kind == "malformed XML"      ? QByteArray("<Cataloger><FolderOptions>")
                                : kind == "other XML document" ? QByteArray("<preferences><open_most_recent>True"
                                                                            "</open_most_recent></preferences>")
                                                               : QByteArray();
        if (!text.isEmpty()) QVERIFY(WriteFile(name, text));
        if (kind == "file too large") {
            // A settings document's beginning, then one byte more than is ever read whole: a sparse file,
            // which takes no room on the disk.
            QVERIFY(WriteFile(name, "<Cataloger><FolderOptions>"));
            QVERIFY(QFile::resize(path, qint64(fw::TextInputStream::kDefaultReadLimit) + 1));
        }
        if (kind == "FIFO") QVERIFY(QFile::rename(fifo, path));
        if (kind == "socket") QVERIFY(MakeSocket(path));
        if (kind == "link to /dev/zero") QVERIFY(QFile::link("/dev/zero", path));
        if (kind == "unreadable file" || kind == "file whose read fails") QVERIFY(MakeUnreadableFile(path, kind));
        const auto file = fw::FolderItem::FromPath(path.toStdString());
        QVERIFY(file->Exists());

        CloseAll();
        const auto keeper = fw::Window::Make<WindowMain>(); // the front cataloger window
        keeper->Show();
        PreferencesMgr::ClearRecentItems();
        if (route == "Open Recent") PreferencesMgr::AddRecentItem(file);
        const std::vector<std::string> recentBefore = RecentPaths();
        fw::DialogTestHook::ClearRecord();
        {
            quarlin_test::FifoWatchdog watchdog({path.toStdString(), fifo.toStdString()});
            std::optional<AsUnprivilegedUser> unprivileged;
            if (kind == "unreadable file") {
                unprivileged.emplace();
                QVERIFY2(unprivileged->Active(), "the test cannot take a file's read permission away");
            }
            if (route == "Open Cataloger") {
                fw::DialogTestHook::AnswerPath(path.toStdString());
                QVERIFY(app_->HandleMenu("FileOpenCataloger"));
            } else if (route == "Open Recent") {
                fw::DialogTestHook::AnswerButton(fw::DialogTestHook::CancelButton); // for a removal question
                app_->Event_EnableMenuItems();
                QVERIFY(!FileOpenRecent()->Item(0)->Event_Action());
            } else {
                app_->Event_OpenDocument(file);
            }
            QVERIFY2(!watchdog.Fired(), "the file was waited on");
        }
        QVERIFY(!app_->Opening);
        QCOMPARE(app_->WindowCount(), 1);
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(keeper.get()));
        QVERIFY(keeper->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QCOMPARE(RecentPaths(), recentBefore);
        const auto& record = fw::DialogTestHook::Record();
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1);
        const auto shown = record.back();
        QCOMPARE(shown.windowTitle, keeper->Title()); // a sheet of the front cataloger window
        if (explanation.isEmpty()) {
            QVERIFY(shown.message.find("either has been moved or no longer exists") != std::string::npos);
        } else {
            QCOMPARE(shown.message, "\"" + name.toStdString() + "\" is not a settings document.");
            QCOMPARE(shown.explanation, explanation.toStdString());
        }
        if (!text.isEmpty()) { // the file itself is left as it was
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), text);
        }
        PreferencesMgr::ClearRecentItems();
        app_->Event_OpenDocument(nullptr); // nothing at all
        QCOMPARE(app_->WindowCount(), 1);
    }

    void openCatalogerTwiceGivesTwoBoundWindows() {
        const auto file = WriteSettingsFile("Twice.xml");
        QVERIFY(file);
        CloseAll();
        app_->OpenCataloger(file);
        app_->OpenCataloger(file);
        QCOMPARE(CatalogerWindowCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const auto w = app_->Window(i).As<WindowMain>();
            QCOMPARE(w->Title(), std::string("Twice.xml"));
            QVERIFY(!w->Modified());
            QCOMPARE(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile->AbsolutePath(), file->AbsolutePath());
            QVERIFY(w->CatalogerSettingsMgr()->CO_DP_Owner);
            QVERIFY(!w->CatalogerSettingsMgr()->DragAndDropStart);
        }
    }

    void openCatalogerIgnoresMissingFile() {
        app_->OpenCataloger(nullptr);
        app_->OpenCataloger(fw::FolderItem::FromPath((dir_.path() + "/gone.xml").toStdString()));
        QCOMPARE(app_->WindowCount(), 0);
        QVERIFY(!app_->Opening);
    }

    void openCatalogerWithMalformedFileBindsNothing() {
        const auto file = WriteFile("broken.xml", "<Cataloger><FolderOptions>");
        const int before = CatalogerWindowCount();
        app_->OpenCataloger(file);
        QVERIFY(!app_->Opening);
        // Treated as a missing file: no window is made, so none can be bound to it or linger hidden.
        QCOMPARE(CatalogerWindowCount(), before);
        for (int i = 0; i < app_->WindowCount(); ++i) QVERIFY(app_->Window(i)->Visible());
    }

    void openCatalogerCommandAddsRecentItem() {
        const auto file = WriteSettingsFile("Chosen.xml");
        QVERIFY(file);
        CloseAll();
        PreferencesMgr::ClearRecentItems();
        fw::DialogTestHook::AnswerPath(file->AbsolutePath());
        QVERIFY(app_->HandleMenu("FileOpenCataloger"));
        QCOMPARE(fw::DialogTestHook::Record().back().fileTypes, std::string("text/xml;"));
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(1));
        QCOMPARE(app_->CurrentWindowMain()->Title(), std::string("Chosen.xml"));
        // A cancelled dialog opens nothing and reports the command as not done.
        fw::DialogTestHook::AnswerCancel();
        QVERIFY(!app_->_FileOpenCataloger_Action());
        QCOMPARE(CatalogerWindowCount(), 1);
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(1));
        // The same file chosen again: a second window, and a second entry in Open Recent.
        fw::DialogTestHook::AnswerPath(file->AbsolutePath());
        QVERIFY(app_->HandleMenu("FileOpenCataloger"));
        QCOMPARE(CatalogerWindowCount(), 2);
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(2));
        MenuBar1::Instance()->UpdateEnabling();
        const auto recentMenu = FileOpenRecent();
        QCOMPARE(recentMenu->Count(), 4);
        QCOMPARE(recentMenu->Item(0)->Text(), std::string("Chosen.xml"));
        QCOMPARE(recentMenu->Item(1)->Text(), std::string("Chosen.xml"));
        PreferencesMgr::ClearRecentItems();
        MenuBar1::Instance()->UpdateEnabling();
    }

    void startUpWithMissingRecentFileOpensNothing() {
        PreferencesMgr::OpenMostRecentOnStartup = true;
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::AddRecentItem(fw::FolderItem::FromPath((dir_.path() + "/deleted.xml").toStdString()));
        PreferencesMgr::SaveGlobalPreferences();
        app_->Event_Open();
        QCOMPARE(app_->WindowCount(), 0);
        // The menus still work without a window: New Cataloger makes one.
        QVERIFY(app_->HandleMenu("FileNewCataloger"));
        QCOMPARE(CatalogerWindowCount(), 1);
        CloseAll();
        // With an empty list the same preference gives a new cataloger.
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::SaveGlobalPreferences();
        app_->Event_Open();
        QCOMPARE(CatalogerWindowCount(), 1);
        QVERIFY(app_->CurrentWindowMain()->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        PreferencesMgr::OpenMostRecentOnStartup = false;
        PreferencesMgr::SaveGlobalPreferences();
    }

    void startUpReopensNewestRecentFile() {
        const auto older = WriteSettingsFile("Older.xml");
        const auto newer = WriteSettingsFile("Newer.xml");
        CloseAll();
        PreferencesMgr::OpenMostRecentOnStartup = true;
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::AddRecentItem(older);
        PreferencesMgr::AddRecentItem(newer);
        PreferencesMgr::SaveGlobalPreferences();
        app_->Event_Open();
        QCOMPARE(app_->WindowCount(), 1);
        QCOMPARE(app_->CurrentWindowMain()->Title(), std::string("Newer.xml"));
        PreferencesMgr::OpenMostRecentOnStartup = false;
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::SaveGlobalPreferences();
    }

    void currentWindowMainSkipsOtherWindows() {
        QVERIFY(app_->CurrentWindowMain().IsNil());
        const auto back = fw::Window::Make<WindowMain>();
        const auto front = fw::Window::Make<WindowMain>();
        QCOMPARE(app_->CurrentWindowMain().get(), front.get());
        const auto other = fw::Window::Make<OtherWindow>();
        other->Show();
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(other.get()));
        QCOMPARE(app_->CurrentWindowMain().get(), front.get());
        back->Show();
        QCOMPARE(app_->CurrentWindowMain().get(), back.get());
        CloseAll();
        const auto alone = fw::Window::Make<OtherWindow>();
        QVERIFY(app_->CurrentWindowMain().IsNil());
    }

    void closeAndMinimizeActOnFrontWindow() {
        // Nothing open: each command is done and nothing happens.
        for (const char* name : {"WindowClose", "WindowMinimize", "WindowBringAllToFront"})
            QVERIFY(app_->HandleMenu(name));
        QCOMPARE(app_->WindowCount(), 0);
        const auto w = fw::Window::Make<WindowMain>();
        const auto other = fw::Window::Make<OtherWindow>();
        other->Show();
        QVERIFY(app_->HandleMenu("WindowClose"));
        QVERIFY(other->IsClosed());
        QVERIFY(!w->IsClosed());
        QCOMPARE(app_->WindowCount(), 1);
    }

    void windowMenuListsCatalogersBackToFront() {
        const auto c = fw::Window::Make<WindowMain>();
        c->setTitle("C");
        const auto b = fw::Window::Make<WindowMain>();
        b->setTitle("B");
        const auto a = fw::Window::Make<WindowMain>();
        a->setTitle("A");
        const auto other = fw::Window::Make<OtherWindow>();
        other->Show();
        const auto menu = WindowMenu();
        const char* fixed[] = {"WindowMinimize", "UntitledSeparator2", "WindowBringAllToFront", "UntitledSeparator3"};
        const int firstEntry = int(std::size(fixed)); // the cataloger entries follow the fixed items
        for (int pass = 0; pass < 2; ++pass) {        // a second update rebuilds, it does not add
            app_->Event_EnableMenuItems();
            QCOMPARE(menu->Count(), firstEntry + 3);
            for (int i = 0; i < firstEntry; ++i) QCOMPARE(menu->Item(i)->Name, std::string(fixed[i]));
            QCOMPARE(menu->Item(firstEntry)->Text(), std::string("C"));
            QCOMPARE(menu->Item(firstEntry + 1)->Text(), std::string("B"));
            QCOMPARE(menu->Item(firstEntry + 2)->Text(), std::string("A"));
        }
        // Choosing an entry brings its window to the front.
        menu->Item(firstEntry)->Event_Action();
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(c.get()));
        CloseAll();
        app_->Event_EnableMenuItems();
        QCOMPARE(menu->Count(), firstEntry);
    }

    // Titles and file names are data: an "&" in them shows as it is in the Window and Open Recent menus,
    // never as an access key.
    void windowAndRecentMenusShowAmpersands_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("R&D.xml") << "R&D.xml";
        QTest::newRow("a&&b") << "a&&b";
        QTest::newRow("&x") << "&x";
    }
    void windowAndRecentMenusShowAmpersands() {
        QFETCH(QString, name);
        const auto w = fw::Window::Make<WindowMain>();
        w->setTitle(name.toStdString());
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::AddRecentItem(fw::FolderItem::FromPath((dir_.path() + "/" + name).toStdString()));
        MenuBar1::Instance()->UpdateEnabling();
        QMenuBar* bar = w->widget()->menuBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->findChild<QMenu*>("WindowMenu") != nullptr, quarlin_test::kPatienceMs);
        QMenu* windowMenu = bar->findChild<QMenu*>("WindowMenu");
        emit windowMenu->aboutToShow();
        QMenu* fileMenu = bar->findChild<QMenu*>("FileMenu");
        emit fileMenu->aboutToShow();
        QMenu* recentMenu = nullptr;
        for (QAction* a : fileMenu->actions())
            if (a->menu() && a->menu()->title() == "Open Recent...") recentMenu = a->menu();
        QVERIFY(recentMenu);
        emit recentMenu->aboutToShow();
        for (QMenu* menu : {windowMenu, recentMenu}) {
            // The entry for the window or the file: what the menu shows, and no underlined letter.
            QAction* entry = nullptr;
            for (QAction* a : menu->actions())
                if (a->iconText() == name) entry = a;
            QVERIFY2(entry, qPrintable(menu->title() + " shows no entry reading " + name));
            QVERIFY(QKeySequence::mnemonic(entry->text()).isEmpty());
        }
        PreferencesMgr::ClearRecentItems();
    }

    void openRecentListsRecentFiles() {
        const auto p = WriteSettingsFile("P.xml");
        const auto q = WriteSettingsFile("Q.xml");
        CloseAll();
        const auto menu = FileOpenRecent();
        PreferencesMgr::ClearRecentItems();
        // The full menu update: the machinery's automatic enabling, then the application's handler.
        MenuBar1::Instance()->UpdateEnabling();
        QVERIFY(!menu->Enabled());
        QCOMPARE(menu->Count(), 2);
        PreferencesMgr::AddRecentItem(p);
        PreferencesMgr::AddRecentItem(q);
        for (int pass = 0; pass < 2; ++pass) {
            MenuBar1::Instance()->UpdateEnabling();
            QVERIFY(menu->Enabled()); // enabled again by the automatic enabling, not by the handler
            QCOMPARE(menu->Count(), 4);
            QCOMPARE(menu->Item(0)->Text(), std::string("P.xml"));
            QCOMPARE(menu->Item(1)->Text(), std::string("Q.xml"));
            QCOMPARE(menu->Item(2)->Name, std::string("UntitledSeparator5"));
            QCOMPARE(menu->Item(3)->Name, std::string("OpenRecentClearMenu"));
        }
        // An existing file opens in a new window; the list stays as it was.
        QVERIFY(!menu->Item(1)->Event_Action());
        QCOMPARE(app_->CurrentWindowMain()->Title(), std::string("Q.xml"));
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(2));
        QVERIFY(app_->HandleMenu("OpenRecentClearMenu"));
        QVERIFY(PreferencesMgr::GetRecentItems().empty());
        MenuBar1::Instance()->UpdateEnabling();
        QVERIFY(!menu->Enabled());
        QCOMPARE(menu->Count(), 2);
    }

    void recentFileThatHasGoneOffersRemoval() {
        const auto gone = fw::FolderItem::FromPath((dir_.path() + "/gone-away.xml").toStdString());
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::AddRecentItem(gone);
        PreferencesMgr::AddRecentItem(gone);
        app_->Event_EnableMenuItems();
        const auto entry = FileOpenRecent()->Item(0);
        fw::DialogTestHook::ClearRecord();
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::CancelButton);
        QVERIFY(!entry->Event_Action());
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1);
        const auto shown = fw::DialogTestHook::Record().back();
        QCOMPARE(shown.message, std::string("The recent item \"gone-away.xml\" you selected either has been moved or no "
                                            "longer exists. Would you like to remove the file from the Recent Item "
                                            "list?"));
        QCOMPARE(shown.icon, 3);
        QCOMPARE(shown.buttons, (std::vector<std::string>{"Remove", "Cancel"}));
        QCOMPARE(PreferencesMgr::GetRecentItems().size(), size_t(2));
        QCOMPARE(app_->WindowCount(), 0);
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton);
        QVERIFY(!entry->Event_Action());
        QVERIFY(PreferencesMgr::GetRecentItems().empty());
    }

    // A recent item that is there as a regular file is opened as Open Cataloger opens a file, which tells
    // the user when it is no settings document or cannot be read, with the reason; only what is no regular
    // file any more (gone, a folder, a FIFO, a link that leads nowhere) gets the question whether to remove
    // it. The recent items stay as they were either way (the question is cancelled).
    void recentItemIsOpenedWhenItIsARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown"); // "window", "removal question", or the message's explanation
        const QString removal = "removal question";
        QTest::newRow("missing") << "missing" << removal;
        QTest::newRow("folder") << "folder" << removal;
        QTest::newRow("FIFO") << "FIFO" << removal;
        QTest::newRow("dangling link") << "dangling link" << removal;
        QTest::newRow("unreadable file") << "unreadable file"
                                         << QString("It cannot be read: %1.").arg(std::strerror(EACCES));
        QTest::newRow("file whose read fails") << "file whose read fails"
                                               << QString("It cannot be read: %1.").arg(std::strerror(EIO));
        QTest::newRow("other XML document") << "other XML document"
                                            << "It is an XML document, but holds no cataloger settings.";
        QTest::newRow("settings file") << "settings file"
                                       << "window";
    }
    void recentItemIsOpenedWhenItIsARegularFile() {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        const QString name = "recent-" + QString(kind).replace(' ', '-') + ".xml";
        const QString path = dir_.path() + "/" + name;
        const QByteArray encoded = QFile::encodeName(path);
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        if (kind == "FIFO") QCOMPARE(mkfifo(encoded.constData(), 0644), 0);
        if (kind == "dangling link") QVERIFY(QFile::link(dir_.path() + "/nowhere", path));
        if (kind == "unreadable file" || kind == "file whose read fails") QVERIFY(MakeUnreadableFile(path, kind));
        if (kind == "other XML document") QVERIFY(WriteFile(name, "<preferences></preferences>"));
        if (kind == "settings file") QVERIFY(WriteSettingsFile(name));

        CloseAll();
        const auto keeper = fw::Window::Make<WindowMain>(); // the front cataloger window
        keeper->Show();
        PreferencesMgr::ClearRecentItems();
        PreferencesMgr::AddRecentItem(fw::FolderItem::FromPath(path.toStdString()));
        const std::vector<std::string> recentBefore = RecentPaths();
        QCOMPARE(recentBefore.size(), size_t(1));
        app_->Event_EnableMenuItems();
        const auto entry = FileOpenRecent()->Item(0);
        QCOMPARE(entry->Text(), name.toStdString());
        fw::DialogTestHook::ClearRecord();
        {
            quarlin_test::FifoWatchdog watchdog({path.toStdString()});
            std::optional<AsUnprivilegedUser> unprivileged;
            if (kind == "unreadable file") {
                unprivileged.emplace();
                QVERIFY2(unprivileged->Active(), "the test cannot take a file's read permission away");
            }
            QVERIFY(!entry->Event_Action()); // a question or message without an answer is cancelled
            QVERIFY2(!watchdog.Fired(), "the item was waited on");
        }
        QVERIFY(!app_->Opening);
        QCOMPARE(RecentPaths(), recentBefore);
        if (shown == "window") {
            QCOMPARE(fw::DialogTestHook::Record().size(), size_t(0));
            QCOMPARE(CatalogerWindowCount(), 2);
            const auto w = app_->CurrentWindowMain();
            QVERIFY(w.get() != keeper.get());
            QCOMPARE(w->Title(), name.toStdString());
            QCOMPARE(w->CatalogerSettingsFileMgr()->CatalogerSettingsFile->AbsolutePath(), path.toStdString());
            QVERIFY(w->CatalogerSettingsMgr()->CO_DP_Owner); // the file's settings
            PreferencesMgr::ClearRecentItems();
            return;
        }
        QCOMPARE(app_->WindowCount(), 1); // nothing opened
        QVERIFY(keeper->CatalogerSettingsFileMgr()->CatalogerSettingsFile.IsNil());
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(1));
        const auto dialog = fw::DialogTestHook::Record().back();
        QVERIFY(dialog.kind == fw::DialogTestHook::Kind::MessageDialog);
        QCOMPARE(dialog.windowTitle, keeper->Title()); // a sheet of the front cataloger window
        if (shown == "removal question") {
            QCOMPARE(dialog.message, "The recent item \"" + name.toStdString() +
                                         "\" you selected either has been moved or no longer exists. Would you like "
                                         "to remove the file from the Recent Item list?");
            QCOMPARE(dialog.buttons, (std::vector<std::string>{"Remove", "Cancel"}));
        } else {
            QCOMPARE(dialog.message, "\"" + name.toStdString() + "\" is not a settings document.");
            QCOMPARE(dialog.explanation, shown.toStdString());
        }
        PreferencesMgr::ClearRecentItems();
    }

    void bringAllToFrontKeepsOrder() {
        const auto c = fw::Window::Make<WindowMain>();
        const auto b = fw::Window::Make<OtherWindow>();
        b->Show();
        const auto a = fw::Window::Make<WindowMain>();
        QVERIFY(app_->HandleMenu("WindowBringAllToFront"));
        QCOMPARE(app_->WindowCount(), 3);
        QCOMPARE(app_->Window(0).get(), static_cast<fw::Window*>(a.get()));
        QCOMPARE(app_->Window(1).get(), static_cast<fw::Window*>(b.get()));
        QCOMPARE(app_->Window(2).get(), static_cast<fw::Window*>(c.get()));
        QVERIFY(app_->HandleMenu("WindowMinimize"));
        QVERIFY(a->Minimized());
        QVERIFY(!c->Minimized());
    }

    void closeSavesGlobalPreferences() {
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        app_->Event_Close();
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::setPreferencesFileData(nullptr);
        PreferencesMgr::ReadGlobalPreferences();
        QVERIFY(PreferencesMgr::QuitWhenCatalogerFinished);
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::SaveGlobalPreferences();
    }

    void centerWindow() {
        const auto w = fw::Window::Make<OtherWindow>();
        app_->CenterWindow(w);
        const fw::Screen screen(0);
        // Integer division toward zero, also for a window wider than the available area.
        QCOMPARE(w->Left(), (screen.AvailableWidth() - 1201) / 2);
        QCOMPARE(w->Top(), (screen.AvailableHeight() - 301) / 2);
    }
};

QUARLIN_GUI_TEST_MAIN(TestApp, QApplication)
#include "test_app.moc"
