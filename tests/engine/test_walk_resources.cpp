// What a run takes from the system it gives back, and what the system cannot give it does not cost the
// catalog: after a finished or a stopped run the process holds no more descriptors than before; the next
// run reads the start folder afresh; only a run recording the file type has the MIME patterns read, from
// its start or from the first question; a run whose helper threads cannot be started writes the same
// catalog; an allocation failure in a run takes the way of an unhandled exception, the error report and
// the message, and then the end of the process.

#include "support/GuiTestMain.h"

#include <dirent.h>

#include <new>
#include <string>

#include "platform/core/MimeTypeCache.h"
#include "platform/core/StateFolder.h"
#include "platform/core/ThreadStart.h"
#include "platform/gui/Application.h"
#include "platform/gui/DialogTestHook.h"
#include "support/EngineTestSupport.h"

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
        s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = false;
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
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
