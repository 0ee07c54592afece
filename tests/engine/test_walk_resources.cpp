// What a run takes from the system it gives back, and what the system cannot give it does not cost the
// catalog: after a finished or a stopped run the process holds no more descriptors than before; the next
// run reads the start folder afresh; only a run recording the file type has the MIME patterns read, from
// its start or from the first question; a run whose helper threads cannot be started writes the same
// catalog; a run in a process out of descriptors gives back what its caches hold and loses nothing, and
// a folder it still cannot open is named once with the system's reason; an allocation failure in a run
// takes the way of an unhandled exception, the error report and the message, and then the end of the
// process.

#include "support/GuiTestMain.h"

#include <dirent.h>

#include <new>
#include <string>

#include "engine/MacOSException.h"
#include "platform/core/DescriptorShortage.h"
#include "platform/core/MimeTypeCache.h"
#include "platform/core/StateFolder.h"
#include "platform/core/ThreadStart.h"
#include "platform/gui/Application.h"
#include "platform/gui/DialogTestHook.h"
#include "support/DescriptorExhaustion.h"
#include "support/EngineTestSupport.h"
#include "window/WindowViewText.h"

using namespace enginetest;

Q_DECLARE_METATYPE(fw::ThreadStart::Refusal)

namespace {

// Descriptors the process has open now.
int OpenDescriptorCount() {
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count - 1; // the listing's own
}

// `folders` folders of `files` files each, below the tree's root.
void Populate(Tree& tree, int folders, int files) {
    for (int f = 0; f < folders; ++f) {
        const std::string folder = "folder" + std::to_string(1000 + f);
        tree.Folder(folder);
        for (int i = 0; i < files; ++i) tree.File(folder + "/file" + std::to_string(i), "x");
    }
}

// Runs out of memory when the run has recorded this many items.
class StarvedCataloger : public CatalogerObj {
public:
    explicit StarvedCataloger(int at) : failAt_(at) {}

protected:
    bool CatalogItem(const fw::FolderItemRef& item) override {
        if (itemCount == failAt_) throw std::bad_alloc();
        return CatalogerObj::CatalogItem(item);
    }

private:
    const int failAt_;
};

// Switches the file type on when the run has recorded this many items (0: never).
class TypeSwitchingCataloger : public CatalogerObj {
public:
    explicit TypeSwitchingCataloger(int at) : switchAt_(at) {}

protected:
    bool CatalogItem(const fw::FolderItemRef& item) override {
        const bool recorded = CatalogerObj::CatalogItem(item);
        if (recorded && itemCount == switchAt_) CatalogerSettingsMgr->CO_DP_Type = true;
        return recorded;
    }

private:
    const int switchAt_;
};

// A run that finds the process out of descriptors from the moment it has recorded the item named `from`
// (what the walk's caches hold given back first, so that nothing is left to give) until it is done with
// the folder named `until`: its walk into it, or its package test when that says not to walk it.
class ShortCataloger : public CatalogerObj {
public:
    ShortCataloger(std::string from, std::string until) : from_(std::move(from)), until_(std::move(until)) {}
    bool WasShort() const { return wasShort_; }

protected:
    bool CatalogItem(const fw::FolderItemRef& item) override {
        const bool recorded = CatalogerObj::CatalogItem(item);
        if (item->Name() == from_ && !exhaustion_.Holding()) {
            fw::DescriptorShortage::GiveBack();
            wasShort_ = exhaustion_.Take();
        }
        return recorded;
    }
    bool SortPackage(const fw::FolderItemRef& folder) override {
        const bool walk = CatalogerObj::SortPackage(folder);
        if (!walk && folder->Name() == until_) exhaustion_.Release();
        return walk;
    }
    fw::Task ListItems(fw::FolderItemRef folder) override {
        const bool last = folder->Name() == until_;
        co_await CatalogerObj::ListItems(std::move(folder));
        if (last) exhaustion_.Release();
    }

private:
    const std::string from_;
    const std::string until_;
    quarlin_test::DescriptorExhaustion exhaustion_;
    bool wasShort_ = false;
};

// A run that finds the process out of descriptors when it comes to create its catalog file (or its status
// log file), with a folder listing of `spare` held in the walk's caches (none for ""), which is all there
// is to give back; the descriptors come back when the file has been written or its fall-back taken.
class ShortAtSaveCataloger : public CatalogerObj {
public:
    ShortAtSaveCataloger(bool statusLog, std::string spare) : statusLog_(statusLog), spare_(std::move(spare)) {}
    bool WasShort() const { return wasShort_; }

protected:
    fw::Task SaveCatalog() override {
        if (!statusLog_) Starve();
        co_await CatalogerObj::SaveCatalog();
        exhaustion_.Release();
    }
    fw::Task SaveFinisher() override {
        if (statusLog_) Starve();
        co_await CatalogerObj::SaveFinisher();
        exhaustion_.Release();
    }

private:
    void Starve() {
        fw::DescriptorShortage::GiveBack();
        if (!spare_.empty()) {
            held_ = fw::FolderItem::FromPath(spare_);
            QCOMPARE(held_->Count(), 0); // its listing keeps the folder open
        }
        wasShort_ = exhaustion_.Take();
    }
    const bool statusLog_;
    const std::string spare_;
    fw::FolderItemRef held_;
    quarlin_test::DescriptorExhaustion exhaustion_;
    bool wasShort_ = false;
};

// The sanitizers' check of an object's dynamic type needs a pipe the first time it meets a type, which a
// process out of descriptors cannot make (the check then takes the object for a bad one): the exception
// the package test raises in a shortage is met once before.
void MeetTheShortageExceptionOnce() {
    try {
        throw MacOSException("FSMakeFSRefUnicode", MacOSException::tmfoErr);
    } catch (const MacOSException& e) {
        QCOMPARE(e.ErrorCode(), MacOSException::tmfoErr);
        QCOMPARE(e.FunctionName(), std::string("FSMakeFSRefUnicode"));
        QCOMPARE(e.ClassName(), std::string("MacOSException"));
    }
}

// While it lives the walk alone takes descriptors, in its own order: nothing is read ahead below it, and
// no MIME patterns are being read on their thread (these runs do not record the file type).
struct WalkAlone {
    WalkAlone() {
        fw::WalkTesting::SetReadAhead(false);
        QVERIFY(quarlin_test::ReadAheadThreadsEnd());
        fw::MimeTypeCache::ForgetForTesting(); // stops a read an earlier case started
    }
    ~WalkAlone() { fw::WalkTesting::SetReadAhead(std::nullopt); }
};

} // namespace

class TestWalkResources : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        fw::Date::SetNowForTesting(FixtureTime(7));
        // What a first run opens once for the process (the stand-in library) is not
        // the run's to give back: a run of another tree comes first.
        Tree warm;
        Populate(warm, 2, 2);
        Tree save;
        auto w = MakeWindow(warm.Root(), save.Root());
        w->CatalogerSettingsMgr()->CO_01_PackageScan = false;
        QVERIFY(RunToEnd(w)->Finished());
        w->Close();
    }
    void cleanupTestCase() { fw::Date::ClearNowForTesting(); }
    void init() { fw::DialogTestHook::Install(); }

    // The MIME patterns (a few megabytes, and every type's file read on a thread of their own) are for
    // walks that record file types: a run of the default properties has nothing read, a run recording the
    // type starts the read as it starts, before its walk asks for any type, and a run whose type is
    // switched on half-way starts it at the first question. The catalog's types are the database's.
    void onlyARunRecordingTheFileTypeReadsThePatterns_data() {
        QTest::addColumn<bool>("typeAtStart");
        QTest::addColumn<int>("switchAt"); // the type switched on after this many items; 0: never
        QTest::addColumn<int>("files");    // files in the start folder, each "file<N>.txt"
        QTest::addColumn<bool>("read");    // the patterns were asked for
        QTest::newRow("default properties") << false << 0 << 5 << false;
        QTest::newRow("the file type, an empty folder: no type is asked for") << true << 0 << 0 << true;
        QTest::newRow("the file type switched on after the second item") << false << 2 << 5 << true;
    }
    void onlyARunRecordingTheFileTypeReadsThePatterns() {
        QFETCH(bool, typeAtStart);
        QFETCH(int, switchAt);
        QFETCH(int, files);
        QFETCH(bool, read);
        // The default run comes first, in the first test: it answers for the whole process so far, the
        // application's start and the default runs of initTestCase included. The others start from a
        // process that has not read the patterns yet.
        if (read) fw::MimeTypeCache::ForgetForTesting();
        Tree tree;
        for (int i = 0; i < files; ++i) tree.File("file" + std::to_string(i) + ".txt", "x");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.CO_DP_Path = s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = false;
        s.CO_DP_Type = typeAtStart;
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        auto run = RunToEnd<TypeSwitchingCataloger>(w, switchAt);
        QVERIFY(run->Finished());
        QCOMPARE(run->itemCount, files);
        QCOMPARE(fw::MimeTypeCache::PatternsAsked(), read);
        if (files > 0) {
            // Before a switch the items have an empty type; from it on, the database's.
            const bool typeColumn = typeAtStart || switchAt > 0;
            std::string expected = typeColumn ? "Name\tType\t\n" : "Name\t\n";
            for (int i = 0; i < files; ++i) {
                expected += "file" + std::to_string(i) + ".txt\t";
                if (typeColumn) expected += std::string(typeAtStart || i >= switchAt ? "text/plain" : "") + "\t";
                expected += "\n";
            }
            QCOMPARE(ReadWhole(save.Path("catalog.txt")), expected);
        }
        fw::MimeTypeCache::ForgetForTesting(); // no read left going into the next test
    }

    // 150 folders holding a folder each, every one given the package test (which keeps the folders above
    // it open between its calls) and read ahead below the walk: a run that ends, or is stopped half-way,
    // leaves the count as it found it.
    void descriptorsGoBackWhenARunEnds_data() {
        QTest::addColumn<int>("stopAt"); // 0: the run finishes
        QTest::newRow("finished") << 0;
        QTest::newRow("stopped") << 300;
    }
    void descriptorsGoBackWhenARunEnds() {
        QFETCH(int, stopAt);
        Tree tree;
        for (int f = 0; f < 150; ++f) {
            const std::string folder = "folder" + std::to_string(1000 + f);
            tree.Folder(folder + "/inner");
            for (int i = 0; i < 2; ++i) tree.File(folder + "/inner/file" + std::to_string(i), "x");
        }
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        w->CatalogerSettingsMgr()->CO_01_PackageScan = false;
        QVERIFY(quarlin_test::ReadAheadThreadsEnd());
        const int before = OpenDescriptorCount();
        QVERIFY(before > 0);

        fw::Ref<CatalogerObj> run;
        if (stopAt > 0) {
            fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton); // Stop
            run = RunToEnd<StopRequestingCataloger>(w, stopAt);
            QVERIFY(run->StoppedByUser());
            QCOMPARE(run->itemCount, stopAt);
        } else {
            run = RunToEnd(w);
            QVERIFY(run->Finished());
            QCOMPARE(run->itemCount, 150 * 4);
        }
        // The run object is still held here (a stopped one suspended for good): what it walked is not.
        QVERIFY(quarlin_test::ReadAheadThreadsEnd());
        const int after = OpenDescriptorCount();
        QVERIFY2(after <= before + 2, (std::to_string(before) + " open before the run, " + std::to_string(after) +
                                       " after")
                                          .c_str());
    }

    // Names added to the start folder after a run are in the next run's catalog.
    void theNextRunReadsTheStartFolderAfresh() {
        Tree tree;
        tree.File("a", "a");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        NameAndPathOnly(s);
        QVERIFY(RunToEnd(w)->Finished());
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), "Name\tPath\t\na\t" + tree.Path("a") + "\t\n");
        tree.File("b", "b");
        tree.Remove("a");
        QVERIFY(RunToEnd(w)->Finished());
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), "Name\tPath\t\nb\t" + tree.Path("b") + "\t\n");
    }

    // With no thread to be had, the walk reads everything itself and the catalog is closed by the run:
    // the same catalog, byte for byte, every property recorded (the file type looked up for every name),
    // written afresh (not the file the first run left) and put in place without the fall-back. A start
    // fails as the system fails it: no thread to give, or no memory for one.
    void aRunWithoutHelperThreadsWritesTheSameCatalog_data() {
        QTest::addColumn<fw::ThreadStart::Refusal>("refusal");
        QTest::newRow("no thread to be had") << fw::ThreadStart::Refusal::NoThread;
        QTest::newRow("no memory for a thread") << fw::ThreadStart::Refusal::NoMemory;
    }
    void aRunWithoutHelperThreadsWritesTheSameCatalog() {
        QFETCH(fw::ThreadStart::Refusal, refusal);
        Tree tree;
        Populate(tree, 40, 20);
        tree.Folder("folder1000/deeper/deepest");
        tree.File("folder1000/deeper/deepest/.hidden", "h");
        tree.Finish();
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        w->CO_PropertiesSelectAll();
        s.CO_01_Invisible = true;
        s.CO_01_PackageScan = false;
        QVERIFY(RunToEnd(w)->Finished());
        const std::string withThreads = ReadWhole(save.Path("catalog.txt"));
        QVERIFY(withThreads.find("deepest") != std::string::npos);

        QVERIFY(QFile::remove(QString::fromStdString(save.Path("catalog.txt"))));

        QVERIFY(quarlin_test::ReadAheadThreadsEnd());
        fw::MimeTypeCache::ForgetForTesting(); // the patterns' thread is refused too
        fw::ThreadStart::RefuseForTesting(refusal);
        const uint64_t readAhead = fw::WalkTesting::ItemsReadAhead();
        const int messages = fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox);
        auto run = RunToEnd(w);
        fw::ThreadStart::RefuseForTesting(fw::ThreadStart::Refusal::None);
        QVERIFY(run->Finished());
        QVERIFY(run->CatalogWriter);
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), messages);
        QVERIFY(!fw::MimeTypeCache::PatternsReady());
        QCOMPARE(fw::WalkTesting::ReadAheadThreads(), 0);
        QCOMPARE(fw::WalkTesting::ItemsReadAhead(), readAhead);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), withThreads);
        QCOMPARE(QDir(QString::fromStdString(save.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"catalog.txt"});
    }

    // The process out of descriptors for a whole run, with the three that the walk's caches hold as its only
    // reserve: every folder is read, opened again, given the package test and reached through a link all
    // the same (the caches give back what they hold and the call is made once more), and the catalog and
    // the status log are those of a run with descriptors to spare.
    void aRunShortOfDescriptorsLosesNothing() {
        Tree tree;
        tree.Folder("A/B/C/D/E/F");
        for (const char* folder : {"A", "A/B", "A/B/C", "A/B/C/D", "A/B/C/D/E", "A/B/C/D/E/F"})
            tree.File(std::string(folder) + "/file", "x");
        tree.Folder("Pkg.app/Contents"); // a package: recorded, not walked
        tree.File("Pkg.app/Contents/inside", "x");
        Tree far;
        far.Folder("T/U");
        far.File("T/t1", "x");
        far.File("T/U/u1", "x");
        tree.Link("L", far.Path("T"));
        tree.Finish();
        far.Finish();
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.CO_01_PackageScan = false; // the package test at every folder
        s.CO_01_ResolveAliases = true;
        const auto first = RunToEnd(w);
        QVERIFY(first->Finished());
        QCOMPARE(first->itemCount, 12 + 1 + 4);
        const std::string catalog = ReadWhole(save.Path("catalog.txt"));
        QVERIFY(catalog.find("\t" + far.Path("T/U/u1") + "\t") != std::string::npos);
        QVERIFY(catalog.find("inside") == std::string::npos);
        const std::string log = WithoutElapsed(StatusLog(w));
        QCOMPARE(log, CompleteLog(tree.Root(), first->itemCount));

        MeetTheShortageExceptionOnce();
        WalkAlone alone;
        fw::DescriptorShortage::GiveBack();
        Tree reserve;
        std::vector<fw::FolderItemRef> spares; // each listing keeps its folder open
        for (const char* spare : {"r1", "r2", "r3"}) {
            reserve.Folder(spare);
            spares.push_back(fw::FolderItem::FromPath(reserve.Path(spare)));
            QCOMPARE(spares.back()->Count(), 0);
        }
        quarlin_test::DescriptorExhaustion exhaustion;
        QVERIFY(exhaustion.Take());
        const auto run = RunToEnd(w);
        exhaustion.Release();
        QVERIFY(run->Finished());
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), catalog);
        QCOMPARE(WithoutElapsed(StatusLog(w)), log);
    }

    // A folder that cannot be opened even with nothing of the walk's left open: one status line names it,
    // with the system's reason, in the place of any line about its items; the walk goes on with the next
    // entries once there are descriptors again, and nothing is left out without a line.
    void aFolderThatCannotBeOpenedIsNamedOnce_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("until");
        QTest::addColumn<bool>("packageScan");
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<QString>("line"); // {A}: the path of the folder "A"
        // clang-format off
        QTest::newRow("the entries of a folder")
            << "2" << "A" << true << QStringList{"A/", "A/1", "A/2", "B/", "B/b1"}
            << QString::fromStdString(CatalogerObj::FolderUnreadableLine("{A}", "Too many open files"));
        QTest::newRow("a folder's own listing")
            << "3sub" << "3sub" << true << QStringList{"A/", "A/1", "A/2", "A/3sub/", "A/4", "B/", "B/b1"}
            << QString::fromStdString(CatalogerObj::FolderUnreadableLine("{A}3sub/", "Too many open files"));
        QTest::newRow("a folder's package test")
            << "3sub" << "3sub" << false << QStringList{"A/", "A/1", "A/2", "A/3sub/", "A/4", "B/", "B/b1"}
            << QString::fromStdString(CatalogerObj::PackageTestFailedLine("{A}3sub/", "Too many open files"));
        // clang-format on
    }
    void aFolderThatCannotBeOpenedIsNamedOnce() {
        QFETCH(QString, from);
        QFETCH(QString, until);
        QFETCH(bool, packageScan);
        QFETCH(QStringList, recorded);
        QFETCH(QString, line);
        Tree tree;
        tree.Folder("A/3sub/y");
        for (const char* file : {"A/1", "A/2", "A/4", "A/3sub/x", "A/3sub/y/z"}) tree.File(file, "x");
        tree.Folder("B");
        tree.File("B/b1", "x");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        NameAndPathOnly(s);
        s.CO_01_PackageScan = packageScan;

        MeetTheShortageExceptionOnce();
        WalkAlone alone;
        const auto run = RunToEnd<ShortCataloger>(w, from.toStdString(), until.toStdString());
        QVERIFY(run->Finished());
        QVERIFY(run->WasShort());
        std::string expected = "Name\tPath\t\n";
        for (const QString& item : recorded) {
            const std::string path = tree.Path(item.toStdString());
            const std::string name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
            expected += (name.empty() ? QDir(QString::fromStdString(path)).dirName().toStdString() : name) + "\t" + path + "\t\n";
        }
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), expected);
        const std::string walkLine = Fill(line.toStdString(), {{"A", tree.Path("A/")}}) + "\n";
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), static_cast<int>(recorded.size()), walkLine));
    }

    // The catalog file and the status log file are created as the walk opens its folders: short of
    // descriptors, the caches give back what they hold and the file is created once more, so that it is
    // written where it belongs. With nothing to give back, the run takes its way out as before: the
    // catalog into the text window with the fall-back message, the status log's not-written line.
    void theCatalogAndStatusLogFilesAreCreatedShortOfDescriptors_data() {
        QTest::addColumn<bool>("statusLog"); // else the catalog
        QTest::addColumn<bool>("spare");     // a folder listing in the caches to give back
        QTest::newRow("catalog, something to give back") << false << true;
        QTest::newRow("catalog, nothing to give back") << false << false;
        QTest::newRow("status log, something to give back") << true << true;
        QTest::newRow("status log, nothing to give back") << true << false;
    }
    void theCatalogAndStatusLogFilesAreCreatedShortOfDescriptors() {
        QFETCH(bool, statusLog);
        QFETCH(bool, spare);
        Tree tree;
        tree.File("a", "a");
        Tree save;
        Tree reserve;
        reserve.Folder("spare");
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        NameAndPathOnly(s);
        s.FO_01_SaveStatusLog = statusLog ? CatalogerSettingsMgrObj::kStatusLogFile : CatalogerSettingsMgrObj::kStatusLogNotSaved;
        const std::string logPath = save.Path(s.StatusLogFileName(fw::Date()));
        const std::string catalog = "Name\tPath\t\na\t" + tree.Path("a") + "\t\n";
        {
            // The sanitizers' check of an object's dynamic type needs a pipe the first time it meets a type:
            // the fall-back's objects are met once before, with descriptors to spare (a catalog without a
            // name goes to the text window).
            auto warm = MakeWindow(tree.Root(), save.Root(), "");
            NameAndPathOnly(*warm->CatalogerSettingsMgr());
            warm->CatalogerSettingsMgr()->FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogNotSaved;
            QVERIFY(RunToEnd(warm)->Finished());
            QVERIFY(WindowViewText::SharedIsOpen());
            WindowViewText::Shared()->Close();
            warm->Close();
        }
        fw::DialogTestHook::ClearRecord();

        WalkAlone alone;
        const auto run = RunToEnd<ShortAtSaveCataloger>(w, statusLog, spare ? reserve.Path("spare") : std::string());
        QVERIFY(run->Finished());
        QVERIFY(run->WasShort());
        const auto& shown = fw::DialogTestHook::Record();
        if (statusLog || spare) {
            QCOMPARE(ReadWhole(save.Path("catalog.txt")), catalog);
            QCOMPARE(shown.size(), size_t(0));
        } else {
            QVERIFY(!Exists(save.Path("catalog.txt")));
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown[0].message, std::string(CatalogerObj::kFallbackMessage));
            QVERIFY(WindowViewText::SharedIsOpen());
            WindowViewText::Shared()->Close();
        }
        if (statusLog) {
            const std::string notWritten = "\n" + CatalogerObj::StatusLogNotSavedLine(logPath) + "\n";
            QCOMPARE(Exists(logPath), spare);
            if (spare) QCOMPARE(ReadWhole(logPath), StatusLog(w) + "\n");
            QCOMPARE(StatusLog(w).find(notWritten) != std::string::npos, !spare);
        }
        // Nothing half-made is left beside them.
        QStringList left = QDir(QString::fromStdString(save.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        left.removeAll(QString::fromStdString(s.StatusLogFileName(fw::Date())));
        QCOMPARE(left, statusLog || spare ? QStringList{"catalog.txt"} : QStringList());
    }

    // An allocation failure in the middle of a run: the error report is written, the message shown, and the
    // process ends with status 1.
    void anAllocationFailureEndsTheProcessThroughTheReport() {
        Tree tree;
        Populate(tree, 5, 10);
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        int endStatus = -1;
        fw::Application::SetProcessEndHook([&endStatus](int status) { endStatus = status; });
        const int unhandled = fw::Application::UnhandledCount();

        auto run = RunToEnd<StarvedCataloger>(w, 20);
        fw::Application::SetProcessEndHook(nullptr);
        QVERIFY(run->Finished());
        QCOMPARE(run->itemCount, 20);
        QCOMPARE(fw::Application::UnhandledCount(), unhandled + 1);
        QCOMPARE(endStatus, 1);
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 1);
        QCOMPARE(fw::DialogTestHook::Record().back().message,
                 std::string("An exception of class std::exception was not handled. The application must shut down."));
        const QString reports = QString::fromStdString(fw::StateFolder::Application("quarlin")->AbsolutePath());
        const QStringList written = QDir(reports).entryList({"Quarlin 3 Error Report *.txt"}, QDir::Files);
        QCOMPARE(written.size(), 1);
        const std::string report = ReadWhole(reports.toStdString() + written[0].toStdString());
        QVERIFY2(report.find(" used in heap1\n") != std::string::npos, report.c_str());
        QVERIFY2(report.find("\nStarvedCataloger\n") != std::string::npos, report.c_str()); // the run, by its class
    }
};

QUARLIN_GUI_TEST_MAIN(TestWalkResources, App)
#include "test_walk_resources.moc"
