// Reading ahead below the walk changes nothing a walk sees: the same items in the same order with the same
// properties, with it and without; a tree changed while it is walked gives a complete walk of what was
// there; once a walk lets go of its items, the worker threads end and no descriptor stays open; the
// workers are no more than the processors the process may use allow; and under a very small open-file
// limit nothing is read ahead.

#include "support/ReadAheadWait.h"
#include "support/TestCopy.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include "platform/core/FolderItem.h"
#include "platform/core/ReadAhead.h"
#include "platform/core/System.h"
#include "platform/core/WalkTesting.h"

#include <QProcess>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using fw::FolderItem;
using fw::FolderItemRef;
using fw::ReadAhead;
using fw::WalkTesting;
using quarlin_test::FinderInfoBytes;
using quarlin_test::ReadAheadThreadsEnd;
using quarlin_test::WriteFile;

namespace {

constexpr int kTopFolders = 6;
constexpr int kFilesPerFolder = 150; // several batches of a listing
constexpr int kNestedDepth = 12;     // deeper than the folders read ahead at once

// Folders of many files with varied sizes, some with Finder info (where the file system keeps user
// attributes), some hidden, a chain of nested folders, links and an empty folder.
void BuildTree(const std::string& root) {
    for (int t = 0; t < kTopFolders; ++t) {
        const std::string top = root + "/top" + std::to_string(t);
        mkdir(top.c_str(), 0755);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            const std::string file = top + "/" + (f % 17 == 0 ? "." : "") + "file " + std::to_string(f);
            WriteFile(file, std::string(static_cast<size_t>(f * 7 % 300), 'x'));
            if (f % 5 == 0) {
                // Type, creator, and the invisible or the bundle flag.
                const std::string info = FinderInfoBytes("TEXT", "qrln", f % 2 ? 0x4000 : 0x2000);
                lsetxattr(file.c_str(), "user.com.apple.FinderInfo", info.data(), info.size(), 0);
            }
        }
        mkdir((top + "/empty").c_str(), 0755);
    }
    std::string chain = root + "/chain";
    for (int d = 0; d < kNestedDepth; ++d) {
        mkdir(chain.c_str(), 0755);
        WriteFile(chain + "/leaf", std::to_string(d));
        chain += "/d";
    }
    symlink("top0", (root + "/link to folder").c_str());
    symlink("nowhere", (root + "/dangling").c_str());
}

// What a walk sees of one item, as one line.
std::string Describe(const FolderItemRef& item) {
    std::string line = item->AbsolutePath();
    line += '\t' + std::to_string(item->Exists()) + std::to_string(item->Directory()) + std::to_string(item->IsAlias());
    line += '\t' + std::to_string(item->Length()) + '\t' + std::to_string(item->Permissions());
    const auto modified = item->ModificationDate();
    line += '\t' + (modified ? modified->SQLDateTime() : std::string("-"));
    line += '\t' + item->MacType() + '/' + item->MacCreator() + '\t' + std::to_string(item->Visible());
    line += '\t' + item->Owner() + ':' + item->Group() + '\t' + std::to_string(item->Inode());
    return line;
}

// A depth-first walk in listing order, as the cataloger makes it: every entry's properties, then the
// folders below. `each` sees every item as it is met.
void Walk(const FolderItemRef& folder, std::vector<std::string>& lines,
          const std::function<void(const FolderItemRef&)>& each = nullptr) {
    const int32_t n = folder->Count();
    if (n == 0 && !folder->ReadError().empty()) lines.push_back("unreadable " + folder->AbsolutePath());
    for (int32_t i = 1; i <= n; ++i) {
        FolderItemRef child = folder->TrueItem(i);
        if (!child) continue;
        if (each) each(child);
        lines.push_back(Describe(child));
        if (child->Directory()) Walk(child, lines, each);
    }
}

std::vector<std::string> WalkOf(const std::string& root, bool readAhead) {
    WalkTesting::SetReadAhead(readAhead);
    std::vector<std::string> lines;
    Walk(FolderItem::FromPath(root), lines);
    WalkTesting::SetReadAhead(std::nullopt);
    return lines;
}

// Set in the copy of this test that runs on two processors only.
constexpr char kTwoProcessorsCopy[] = "QUARLIN_TEST_TWO_PROCESSORS";

int OpenDescriptorsOfProcess() {
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    while (readdir(dir)) ++n;
    closedir(dir);
    return n;
}

} // namespace

class TestReadAhead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        root_ = tmp_.path().toStdString() + "/tree";
        mkdir(root_.c_str(), 0755);
        BuildTree(root_);
    }
    void cleanup() { WalkTesting::SetReadAhead(std::nullopt); }

    void theSameWalkWithAndWithoutReadAhead() {
        const uint64_t before = WalkTesting::ItemsReadAhead();
        const std::vector<std::string> with = WalkOf(root_, true);
        // A worker may still be in the middle of a batch of the walk let go: counted once all have ended.
        QVERIFY(quarlin_test::ReadAheadThreadsEnd());
        const uint64_t readAhead = WalkTesting::ItemsReadAhead() - before;
        const std::vector<std::string> without = WalkOf(root_, false);
        QCOMPARE(WalkTesting::ItemsReadAhead() - before, readAhead); // none without it
        QCOMPARE(with.size(), size_t(kTopFolders * (kFilesPerFolder + 1) + kTopFolders + 2 * kNestedDepth + 2));
        QCOMPARE(with, without);
        // The comparison means something only when the workers did read ahead.
        QVERIFY2(readAhead > 0, "nothing was read ahead");
    }

    // Properties asked again after Refresh are read fresh, not taken from what was read ahead.
    void refreshReadsAgain() {
        WalkTesting::SetReadAhead(true);
        const std::string file = root_ + "/top1/file 3";
        FolderItemRef top = FolderItem::FromPath(root_ + "/top1");
        FolderItemRef item;
        for (int32_t i = 1; i <= top->Count() && !item; ++i)
            if (top->TrueItem(i)->Name() == "file 3") item = top->TrueItem(i);
        QVERIFY(item);
        const uint64_t length = item->Length();
        WriteFile(file, std::string(length + 11, 'y'));
        item->Refresh();
        QCOMPARE(item->Length(), length + 11);
        WriteFile(file, std::string(length, 'x'));
    }

    // Items removed, renamed and added while the walk goes on: the walk ends, every item it met is
    // described (as it was or as gone), and what nobody touched is seen exactly as without the changes.
    void aTreeChangedDuringTheWalk() {
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString() + "/moving";
        mkdir(root.c_str(), 0755);
        BuildTree(root);
        const std::vector<std::string> untouched = WalkOf(root, false);

        std::atomic<bool> stop{false};
        std::thread mutator([&] {
            int round = 0;
            while (!stop.load()) {
                for (int t = 1; t < kTopFolders; ++t) {
                    const std::string top = root + "/top" + std::to_string(t);
                    const std::string f = top + "/file " + std::to_string((round * 13 + t) % kFilesPerFolder);
                    if (round % 2 == 0) unlink(f.c_str());
                    else rename(f.c_str(), (f + " renamed").c_str());
                    WriteFile(top + "/new " + std::to_string(round), "n");
                }
                if (round % 7 == 3) {
                    const std::string chain = root + "/chain/d/d/d";
                    rename(chain.c_str(), (chain + "-moved").c_str());
                }
                ++round;
                std::this_thread::yield();
            }
        });
        std::vector<std::string> lines;
        int met = 0;
        WalkTesting::SetReadAhead(true);
        for (int pass = 0; pass < 3; ++pass) {
            lines.clear();
            Walk(FolderItem::FromPath(root), lines, [&met](const FolderItemRef&) { ++met; });
        }
        stop = true;
        mutator.join();
        QVERIFY(met > 0);
        QVERIFY(!lines.empty());
        // top0 was never touched: its part of the walk is the same as in the fixture's own walk.
        auto part = [](const std::vector<std::string>& all, const std::string& prefix) {
            std::vector<std::string> out;
            for (const std::string& l : all)
                if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
            return out;
        };
        const std::vector<std::string> seen = part(lines, root + "/top0/");
        QCOMPARE(seen.size(), size_t(kFilesPerFolder + 2)); // the folder itself, its files and "empty"
        QCOMPARE(seen, part(untouched, root + "/top0/"));
    }

    // A walk let go early (a run stopped, a window closed) frees what was read ahead for it: listings the
    // walk took and listings of folders it never reached.
    void aWalkLetGoLeavesNoThreadOrDescriptor_data() {
        QTest::addColumn<int>("entries"); // how far into the folder top0 the walk went; 0: not into it
        QTest::newRow("only the first item of the tree held") << 0;
        QTest::newRow("ten entries into a folder of many") << 10;
    }
    void aWalkLetGoLeavesNoThreadOrDescriptor() {
        QFETCH(int, entries);
        QVERIFY(ReadAheadThreadsEnd());
        const int descriptors = OpenDescriptorsOfProcess();
        const uint64_t before = WalkTesting::ItemsReadAhead();
        {
            WalkTesting::SetReadAhead(true);
            FolderItemRef root = FolderItem::FromPath(root_);
            FolderItemRef first = root->TrueItem(1);
            QVERIFY(first && first->Exists());
            if (entries > 0) {
                FolderItemRef top;
                for (int32_t i = 1; i <= root->Count(); ++i) {
                    FolderItemRef child = root->TrueItem(i);
                    if (child->Name() == "top0") top = child;
                }
                QVERIFY(top);
                for (int32_t i = 1; i <= entries; ++i) QVERIFY(top->TrueItem(i)->Exists());
                QTRY_VERIFY_WITH_TIMEOUT(WalkTesting::ItemsReadAhead() > before, quarlin_test::kPatienceMs);
            } else {
                // The folders among the first entries are read ahead, and none of them is ever taken.
                QTRY_VERIFY_WITH_TIMEOUT(WalkTesting::OpenDescriptors() > 1, quarlin_test::kPatienceMs);
            }
            QVERIFY(WalkTesting::OpenDescriptors() > 0);
        }
        // A worker may be finishing a batch of a listing let go: it closes it when done.
        QTRY_COMPARE_WITH_TIMEOUT(WalkTesting::OpenDescriptors(), 0, quarlin_test::kPatienceMs);
        QVERIFY2(ReadAheadThreadsEnd(), "read-ahead threads still running");
        QCOMPARE(OpenDescriptorsOfProcess(), descriptors);
    }

    // Folders that cannot be read are found unreadable by the walk itself, whoever read first.
    void anUnreadableFolderIsReportedTheSame() {
        if (geteuid() == 0) QSKIP("the superuser reads every folder");
        QTemporaryDir dir;
        const std::string root = dir.path().toStdString();
        for (int i = 0; i < 40; ++i) mkdir((root + "/open" + std::to_string(i)).c_str(), 0755);
        mkdir((root + "/shut").c_str(), 0755);
        WriteFile(root + "/shut/inside", "x");
        chmod((root + "/shut").c_str(), 0);
        const std::vector<std::string> with = WalkOf(root, true);
        const std::vector<std::string> without = WalkOf(root, false);
        chmod((root + "/shut").c_str(), 0755);
        QCOMPARE(with, without);
        QVERIFY(std::find(with.begin(), with.end(), "unreadable " + root + "/shut/") != with.end());
    }

    // The workers are one fewer than the processors the process may run on (as taskset or a container's CPU
    // set allows), however many the machine has: a copy of this test, allowed two processors, walks the
    // tree with never more than one worker alive.
    void theWorkersFollowTheProcessorsTheProcessMayUse() {
        if (qEnvironmentVariableIsSet(kTwoProcessorsCopy)) {
            QCOMPARE(fw::System::UsableProcessors(), 2u);
            const uint64_t before = WalkTesting::ItemsReadAhead();
            int most = 0;
            WalkTesting::SetReadAhead(true);
            std::vector<std::string> lines;
            Walk(FolderItem::FromPath(root_), lines,
                 [&most](const FolderItemRef&) { most = std::max(most, WalkTesting::ReadAheadThreads()); });
            QVERIFY(ReadAheadThreadsEnd());
            QVERIFY2(WalkTesting::ItemsReadAhead() > before, "nothing was read ahead");
            QVERIFY2(most <= 1, qPrintable(QString("%1 workers at once").arg(most)));
            return;
        }
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        QCOMPARE(sched_getaffinity(0, sizeof allowed, &allowed), 0);
        if (CPU_COUNT(&allowed) < 3) QSKIP("fewer than three processors: two would not tell them apart");
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kTwoProcessorsCopy, "1");
        QByteArray output;
        QVERIFY2(quarlin_test::RunTestCopy("theWorkersFollowTheProcessorsTheProcessMayUse", env, output,
                                           [two] { sched_setaffinity(0, sizeof two, &two); }),
                 output.constData());
        QVERIFY2(output.contains("PASS   : TestReadAhead::theWorkersFollowTheProcessorsTheProcessMayUse()"),
                 output.constData());
    }

    // The switch in the environment is read once; the test switch overrides it both ways.
    void theSwitchTurnsItOff() {
        QVERIFY(ReadAheadThreadsEnd());
        WalkTesting::SetReadAhead(false);
        QVERIFY(!ReadAhead::Enabled());
        const uint64_t before = WalkTesting::ItemsReadAhead();
        std::vector<std::string> lines;
        Walk(FolderItem::FromPath(root_ + "/top2"), lines);
        QVERIFY(ReadAheadThreadsEnd());
        QCOMPARE(WalkTesting::ItemsReadAhead(), before);
        WalkTesting::SetReadAhead(true);
        QVERIFY(ReadAhead::Enabled());
    }

    // The threads hold descriptors while they read, which a walk under a very small open-file limit needs
    // for itself: below a limit of 64 it reads everything itself, and the walk is the same.
    void noReadingAheadUnderAVerySmallLimit_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("readsAhead");
        QTest::newRow("a limit of 63") << 63 << false;
        QTest::newRow("a limit of 64") << 64 << true;
    }
    void noReadingAheadUnderAVerySmallLimit() {
        QFETCH(int, limit);
        QFETCH(bool, readsAhead);
        const std::vector<std::string> expected = WalkOf(root_, false);
        QVERIFY(ReadAheadThreadsEnd());
        struct rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &before), 0);
        struct rlimit low = before;
        low.rlim_cur = static_cast<rlim_t>(limit);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
        const uint64_t read = WalkTesting::ItemsReadAhead();
        const std::vector<std::string> lines = WalkOf(root_, true);
        const bool threadsEnded = ReadAheadThreadsEnd();
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &before), 0);
        QVERIFY(threadsEnded);
        QCOMPARE(WalkTesting::ItemsReadAhead() > read, readsAhead);
        QCOMPARE(lines, expected);
    }

private:
    QTemporaryDir tmp_;
    std::string root_;
};

QUARLIN_TEST_MAIN(TestReadAhead)
#include "test_read_ahead.moc"
