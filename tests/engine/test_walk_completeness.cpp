// A run catalogs everything that exists, at every edge of the file system: folders nested past the system's
// path limit (names of 250 characters) and more than a thousand levels deep, with package scanning off (the
// package test at every folder) and on; a link to a folder on another file system whose inode number matches
// a folder the walk is inside; the root folder's catalog and status-log names; a start location that is no
// folder; a start folder that a settings file names through a link; and the elapsed-time figure.
//
// Built twice: as is, and (QUARLIN_DESCRIPTOR_LIMIT) under a low open-file limit that every descriptor
// budget of the walk and of the package test overflows.

#include "support/GuiTestMain.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/core/WalkTesting.h"
#include "platform/gui/DialogTestHook.h"
#include "settings/CatalogerSettingsFileMgrObj.h"
#include "settings/XMLMgr.h"
#include "support/EngineTestSupport.h"

using namespace enginetest;

namespace {

// A folder that goes deeper than any path the system takes: made and removed with calls relative to open
// folders only (the usual helpers work with whole paths and stop at the limit).
class DeepTree {
public:
    DeepTree() {
        QVERIFY(dir_.isValid());
        root_ = QDir(dir_.path()).canonicalPath().toStdString() + "/";
    }
    ~DeepTree() {
        const int fd = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            for (const std::string& name : top_) RemoveAt(fd, name.c_str());
            close(fd);
        }
    }
    const std::string& Root() const { return root_; }

    // A chain of `levels` folders named by `nameOf(level)`, each holding the file "f" of one byte.
    void Chain(int levels, const std::function<std::string(int)>& nameOf) {
        int at = open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(at >= 0);
        top_.push_back(nameOf(1));
        for (int level = 1; level <= levels; ++level) {
            const std::string name = nameOf(level);
            QCOMPARE(mkdirat(at, name.c_str(), 0755), 0);
            const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(at);
            QVERIFY(next >= 0);
            at = next;
            const int file = openat(at, "f", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            QVERIFY(file >= 0);
            QCOMPARE(write(file, "x", 1), ssize_t(1));
            close(file);
        }
        close(at);
    }

private:
    // Removes the entry `name` of the folder open as dirfd, and everything in it (a chain: at most one
    // folder in each). No recursion, which a chain this deep would overflow, and no more than two folders
    // open at a time, so that it works under the low open-file limit of this test's other build: down the
    // chain emptying each folder of its files, then back up through "..", removing each folder on the way.
    static void RemoveAt(int dirfd, const char* name) {
        std::vector<std::string> names{name}; // the chain's names from `name` down
        int at = openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (at < 0) {
            unlinkat(dirfd, name, 0);
            return;
        }
        for (;;) {
            std::string sub;
            DIR* listing = fdopendir(dup(at));
            while (const struct dirent* e = listing ? readdir(listing) : nullptr) {
                const std::string entry = e->d_name;
                if (entry == "." || entry == "..") continue;
                if (unlinkat(at, entry.c_str(), 0) != 0) sub = entry;
            }
            if (listing) closedir(listing);
            if (sub.empty()) break;
            const int next = openat(at, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) break;
            close(at);
            at = next;
            names.push_back(sub);
        }
        for (size_t i = names.size(); i-- > 1;) {
            const int parent = openat(at, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(at);
            if (parent < 0) return;
            unlinkat(parent, names[i].c_str(), AT_REMOVEDIR);
            at = parent;
        }
        close(at);
        unlinkat(dirfd, name, AT_REMOVEDIR);
    }

    QTemporaryDir dir_;
    std::string root_;
    std::vector<std::string> top_;
};

// The first line where two texts differ, both ways, for a failure message about a very long text.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    const size_t start = actual.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = start == std::string::npos ? 0 : start + 1;
    auto line = [from](const std::string& text) { return text.substr(from, text.find('\n', from) - from); };
    return "at byte " + std::to_string(at) + ": actual \"" + line(actual) + "\", expected \"" + line(expected) + "\"";
}

// Name, path and size of each item, no metadata.
fw::Ref<WindowMain> NamePathSizeWindow(const std::string& start, const std::string& save) {
    auto w = MakeWindow(start, save);
    CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
    s.CO_DP_CreatorCode = s.CO_DP_TypeCode = false;
    s.CO_DP_Name = s.CO_DP_Path = s.CO_DP_Size = true;
    s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
    return w;
}

// A run that does not walk: the rest of the run (catalog, status log) as for a folder with nothing in it.
class NoWalkCataloger : public CatalogerObj {
protected:
    fw::Task ListItems(fw::FolderItemRef) override { co_return; }
};

// A run whose clock is moved on when it records its first item.
class TimedCataloger : public CatalogerObj {
public:
    std::function<void()> onFirstItem;

protected:
    bool CatalogItem(const fw::FolderItemRef& item) override {
        const bool recorded = CatalogerObj::CatalogItem(item);
        if (recorded && itemCount == 1 && onFirstItem) onFirstItem();
        return recorded;
    }
};

} // namespace

class TestWalkCompleteness : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
#ifdef QUARLIN_DESCRIPTOR_LIMIT
        struct rlimit rl {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &rl), 0);
        rl.rlim_cur = QUARLIN_DESCRIPTOR_LIMIT;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &rl), 0);
#endif
        fw::DialogTestHook::Install();
        fw::Date::SetNowForTesting(FixtureTime(7));
    }
    void cleanupTestCase() {
        fw::Date::ClearNowForTesting();
        fw::System::SetMicrosecondsForTesting(nullptr);
    }
    void init() { fw::DialogTestHook::Install(); }

    // Every item of a deep chain is recorded, in walk order, and the run reports nothing but its own lines.
    void everyItemIsRecorded_data() {
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("packageScan");
        // 24 levels of 250-character names make paths of more than 6,000 bytes.
        QTest::newRow("250-character names, package scan off") << 250 << 24 << false;
        QTest::newRow("250-character names, package scan on") << 250 << 24 << true;
        // More levels than the walk's largest descriptor budget (1,024), so that the walk gives up the
        // descriptors of folders on its way down and opens them again on its way back; the program raises
        // its soft open-file limit at start-up, so only the build of this test under a low limit would also
        // run out if it kept every folder open. Their 3-letter names make paths of more than 4,400 bytes,
        // past the path limit as well. No more levels than that: the package test makes one call per
        // ancestor at every folder, so its cost grows with the square of the depth.
        QTest::newRow("1,100 levels of 3-letter names, package scan off") << 3 << 1100 << false;
        QTest::newRow("1,100 levels of 3-letter names, package scan on") << 3 << 1100 << true;
    }
    void everyItemIsRecorded() {
        QFETCH(int, nameLength);
        QFETCH(int, levels);
        QFETCH(bool, packageScan);
        DeepTree tree;
        // Folder names sort before the file "f", so each folder's file is recorded after its subfolder's
        // whole content, once the walk has climbed back.
        const auto nameOf = [nameLength](int level) {
            return std::string(static_cast<size_t>(nameLength), static_cast<char>('a' + level % 5));
        };
        tree.Chain(levels, nameOf);
        DeepTree save;
        auto w = NamePathSizeWindow(tree.Root(), save.Root());
        w->CatalogerSettingsMgr()->CO_01_PackageScan = packageScan;
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 2 * levels));

        std::string expected = "Name\tPath\tSize\t\n";
        std::vector<std::string> folders;
        std::string path = tree.Root();
        for (int level = 1; level <= levels; ++level) {
            path += nameOf(level) + "/";
            folders.push_back(path);
            expected += nameOf(level) + "\t" + path + "\t0\t\n";
        }
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) expected += "f\t" + *it + "f\t1\t\n";
        const std::string catalog = ReadWhole(save.Root() + "catalog.txt");
        QVERIFY2(catalog == expected, FirstDifference(catalog, expected).c_str());
    }

    // A folder the walk is inside and a link's target on another file system share an inode number: the
    // target is no loop, and is walked.
    void sameInodeOnAnotherFileSystemIsNoLoop() {
        Tree tree;
        tree.Folder("A");
        char shm[] = "/dev/shm/quarlin-walk-XXXXXX";
        if (!mkdtemp(shm)) QSKIP("no temporary folder under /dev/shm");
        const std::string far = QDir(shm).canonicalPath().toStdString();
        QVERIFY(QDir().mkpath(QString::fromStdString(far + "/inside")));
        const fw::FolderItemRef farItem = fw::FolderItem::FromPath(far);
        const fw::FolderItemRef a = fw::FolderItem::FromPath(tree.Path("A"));
        if (farItem->DeviceId() == a->DeviceId()) {
            QDir(QString::fromStdString(far)).removeRecursively();
            QSKIP("/dev/shm is on the same file system as the temporary folder");
        }
        tree.Link("A/far", far);
        fw::WalkTesting::ReportInodeAs(farItem->DeviceId(), farItem->Inode(), a->Inode());
        Tree save;
        auto w = NamePathSizeWindow(tree.Root(), save.Root());
        w->CatalogerSettingsMgr()->CO_DP_Size = false;
        w->CatalogerSettingsMgr()->CO_01_ResolveAliases = true;
        RunToEnd(w);
        fw::WalkTesting::ReportInodeAs(farItem->DeviceId(), farItem->Inode(), 0);
        QDir(QString::fromStdString(far)).removeRecursively();
        const std::string farName = far.substr(far.rfind('/') + 1);
        // clang-format off
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), "Name\tPath\t\n"
                                                      "A\t" + tree.Path("A/") + "\t\n" +
                                                      farName + "\t" + far + "/\t\n"
                                                      "inside\t" + far + "/inside/\t\n");
        // clang-format on
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 3));
    }

    // "/" names its files "Root"; any other folder its own name.
    void catalogAndStatusLogNames_data() {
        QTest::addColumn<bool>("root");
        QTest::newRow("the root folder") << true;
        QTest::newRow("a folder") << false;
    }
    void catalogAndStatusLogNames() {
        QFETCH(bool, root);
        Tree start;
        start.Folder("Photos");
        Tree save;
        const std::string folder = root ? std::string("/") : start.Path("Photos");
        const std::string stem = root ? "Root" : "Photos";
        auto w = MakeWindow(folder, save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.FO_SaveLocationName = s.CreateCatalogFileName();
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        QCOMPARE(s.FO_SaveLocationName, stem + "_Catalog_2009_3_7.txt");
        auto run = RunToEnd<NoWalkCataloger>(w);
        QVERIFY(run->Finished());
        QVERIFY(Exists(save.Path(stem + "_Catalog_2009_3_7.txt")));
        QVERIFY(ReadWhole(save.Path(stem + "_StatusLog_2009_3_7.txt")).find("Cataloger stopped.") != std::string::npos);
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 0); // no fall-back
    }

    // A start location that is not a folder when the run begins is said so in the status log.
    void startLocationThatIsNoFolder_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("a file") << "file" << "Not a directory";
        QTest::newRow("a link to a folder") << "link" << "Not a directory";
        QTest::newRow("gone") << "gone" << "No such file or directory";
        // clang-format on
    }
    void startLocationThatIsNoFolder() {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        Tree tree;
        tree.Folder("folder");
        tree.File("folder/inside", "i");
        tree.File("file", "f");
        tree.Link("link", tree.Path("folder"));
        Tree save;
        const std::string start = tree.Path(what.toStdString());
        auto w = NamePathSizeWindow(start, save.Root());
        RunToEnd(w);
        const std::string line = CatalogerObj::FolderUnreadableLine(start, reason.toStdString()) + "\n";
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(start, 0, line));
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("\n")); // no item, no column
    }

    // A settings file that names its start folder through a link starts at the folder it leads to.
    void linkedStartFolderFromASettingsFile() {
        Tree tree;
        tree.Folder("real");
        tree.File("real/inside", "12");
        tree.Link("alias", "real");
        Tree save;
        const std::string settings = save.Path("job.xml");
        {
            QFile f(QString::fromStdString(settings));
            QVERIFY(f.open(QIODevice::WriteOnly));
            const std::string text =
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cataloger><FolderOptions><StartLocation>" +
                fw::FolderItem::FromPath(tree.Path("alias"))->GetSaveInfo() + "</StartLocation><SaveLocation>" +
                fw::FolderItem::FromPath(save.Root())->GetSaveInfo() +
                "</SaveLocation><SaveLocationName>catalog.txt</SaveLocationName></FolderOptions>"
                "<CatalogerOptions><Name>True</Name><Path>True</Path><Size>True</Size></CatalogerOptions>"
                "<FileOptions><Delimiter>\t</Delimiter><SaveMetadata>2</SaveMetadata></FileOptions></Cataloger>";
            f.write(text.data(), static_cast<qint64>(text.size()));
        }
        fw::Ref<WindowMain> w;
        {
            App::OpeningScope opening;
            w = fw::Window::Make<WindowMain>();
        }
        const auto fileMgr = w->CatalogerSettingsFileMgr();
        fileMgr->CatalogerSettingsFileData =
            CatalogerSettingsFileMgrObj::LoadSettingsDocument(fw::FolderItem::FromPath(settings));
        QVERIFY(fileMgr->CatalogerSettingsFileData);
        {
            App::OpeningScope opening;
            fileMgr->ReadFile();
        }
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        QVERIFY(s.FO_StartLocation);
        QCOMPARE(s.FO_StartLocation->AbsolutePath(), tree.Path("real/"));
        s.FO_01_ViewCatalog = false;
        RunToEnd(w);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), "Name\tPath\tSize\t\ninside\t" + tree.Path("real/inside") + "\t2\t\n");
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Path("real/"), 1));
        w->setWindowNeedsSaving(false);
        w->Close();
    }

    // The elapsed figure counts the whole seconds of the clock passed between the run's two readings:
    // each reading is cut to whole seconds before they are subtracted.
    void elapsedFigureCountsWholeSecondMarks_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("figure");
        QTest::newRow("12.3 s across 13 marks") << 1000.9 << 1013.2 << 13;
        QTest::newRow("0.2 s across a mark") << 1000.9 << 1001.1 << 1;
    }
    void elapsedFigureCountsWholeSecondMarks() {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, figure);
        Tree tree;
        tree.File("one", "1");
        Tree save;
        auto w = NamePathSizeWindow(tree.Root(), save.Root());
        double now = start * 1e6;
        fw::System::SetMicrosecondsForTesting([&now] { return now; });
        auto run = std::make_shared<TimedCataloger>();
        run->onFirstItem = [&now, end] { now = end * 1e6; };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        fw::System::SetMicrosecondsForTesting(nullptr);
        const std::string log = StatusLog(w);
        QVERIFY2(log.find("Cataloger stopped.\nTime to catalog: " + std::to_string(figure) + " seconds\n") != std::string::npos,
                 log.c_str());
    }
};

QUARLIN_GUI_TEST_MAIN(TestWalkCompleteness, App)
#include "test_walk_completeness.moc"
