// Text files: atomic replacement (the old file survives every failure, and leaves no temporary file, and
// its data is synced before its name is moved), writing through symbolic links (the link stays, its
// target is replaced in the target's folder), never replacing or writing into what is not a regular file,
// the file-size limit, permissions, buffering, append, the temporary files under way that an early end of
// the process removes, and reading whole files and lines, regular files only and without waiting.

#include "support/DescriptorExhaustion.h"
#include "support/SpecialFiles.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include "platform/core/DescriptorShortage.h"
#include "platform/core/EndOfLine.h"
#include "platform/core/FolderItem.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/ThreadStart.h"
#include "platform/core/UnfinishedFiles.h"

#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <future>
#include <new>
#include <sstream>
#include <string>
#include <vector>

// Allocation failures on demand, on the thread that asks for them (see AllocationFailure below). The
// program's operators new and delete are replaced for that, by ones that take their room from malloc.
namespace {
thread_local size_t t_failFrom = 0;    // 0: nothing fails; else a request of at least this many bytes does
thread_local bool t_failAfter = false; // and once one has failed, every request after it does too
thread_local bool t_oneFailed = false;

void* Allocate(size_t size) noexcept {
    if (t_failFrom != 0 && (size >= t_failFrom || (t_failAfter && t_oneFailed))) {
        t_oneFailed = true;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}
} // namespace

void* operator new(size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using fw::FolderItem;
using fw::TextInputStream;
using fw::TextOutputStream;

namespace {

// While it lives, this thread's requests for `from` bytes or more fail (std::bad_alloc), and with
// `everythingAfter` so does every request after the first that failed.
class AllocationFailure {
public:
    AllocationFailure(size_t from, bool everythingAfter) {
        t_oneFailed = false;
        t_failAfter = everythingAfter;
        t_failFrom = from;
    }
    ~AllocationFailure() {
        t_failFrom = 0;
        t_failAfter = false;
        t_oneFailed = false;
    }
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using quarlin_test::WriteFile;

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string LinkText(const std::string& path) {
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// The temporary files a folder holds (a replacement in progress or one left behind).
std::vector<std::string> TempFiles(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& n : Entries(folder))
        if (n.find(".tmp-") != std::string::npos) found.push_back(n);
    return found;
}

// A listening Unix socket at path (the descriptor stays open for the test's life).
bool MakeSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && listen(fd, 1) == 0;
}

// Runs `call`, which must not wait on the FIFO at `fifo`. When it is still running after a generous
// while it is waiting there: the FIFO's other end is opened to let it go, and the answer is False.
bool EndsWithoutWaiting(const std::function<void()>& call, const std::string& fifo) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::milliseconds(quarlin_test::kPatienceMs)) == std::future_status::ready) return true;
    const int a = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int b = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    done.wait();
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
    return false;
}

} // namespace

class TestTextStreams : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::string dir_;
    int n_ = 0;

    // A fresh folder per test, so leftover temporary files are seen.
    std::string freshFolder() {
        const std::string f = dir_ + "/case" + std::to_string(++n_);
        mkdir(f.c_str(), 0755);
        return f;
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        dir_ = tmp_.path().toStdString();
        umask(022);
    }

    void createWritesAndRenamesOnClose() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/out.txt";
        auto s = FolderItem::FromPath(path)->CreateTextFile();
        QVERIFY(s);
        s->Write("a\tb");
        s->WriteLine("");
        s->WriteLine("second\r");
        // Nothing is visible under the final name before Close.
        QVERIFY(!FolderItem::FromPath(path)->Exists());
        QVERIFY(s->Close());
        QVERIFY(!s->Failed());
        QCOMPARE(ReadFile(path), std::string("a\tb") + fw::EndOfLine + "second\r" + fw::EndOfLine);
        QCOMPARE(Entries(folder), std::vector<std::string>{"out.txt"});
        QCOMPARE(ModeOf(path), mode_t(0644));
        QVERIFY(s->Close()); // a second Close repeats the answer
        QVERIFY_THROWS_EXCEPTION(fw::IOException, s->Write("late"));
    }

    void replacementKeepsOldFileUntilCloseAndKeepsItsMode() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/settings.xml";
        WriteFile(path, "old");
        QCOMPARE(chmod(path.c_str(), 0600), 0);
        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        s->Write("new content");
        QCOMPARE(ReadFile(path), std::string("old"));
        QVERIFY(s->Close());
        QCOMPARE(ReadFile(path), std::string("new content"));
        QCOMPARE(ModeOf(path), mode_t(0600));
        QCOMPARE(Entries(folder).size(), size_t(1));
    }

    // A replacement's data reaches the disk before its name replaces the old file's, so that a crash
    // leaves the old file or the whole new one: closed here or on the stream's own thread, and through a
    // link (the file it leads to is synced and replaced). Appending replaces nothing.
    void replacementIsSyncedBeforeItIsRenamed_data() {
        QTest::addColumn<bool>("ownThread");
        QTest::addColumn<bool>("throughALink");
        QTest::newRow("Close") << false << false;
        QTest::newRow("StartClose") << true << false;
        QTest::newRow("through a link") << false << true;
    }
    void replacementIsSyncedBeforeItIsRenamed() {
        QFETCH(bool, ownThread);
        QFETCH(bool, throughALink);
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        std::string target = path;
        WriteFile(path, "old");
        if (throughALink) {
            target = folder + "/kept.txt";
            QCOMPARE(rename(path.c_str(), target.c_str()), 0);
            QCOMPARE(symlink("kept.txt", path.c_str()), 0);
        }
        TextOutputStream::RecordPlacementForTesting(true);
        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        s->Write(std::string(3 << 20, 'n')); // more than one buffer
        if (ownThread) {
            s->StartClose();
            QVERIFY(s->WaitClosed(quarlin_test::kPatienceMs));
        }
        QVERIFY(s->Close());
        auto appended = TextOutputStream::Append(folder + "/log.txt");
        QVERIFY(appended);
        appended->Write("appended");
        QVERIFY(appended->Close());
        const std::vector<std::string> steps = TextOutputStream::PlacementRecordForTesting();
        TextOutputStream::RecordPlacementForTesting(false);
        QCOMPARE(steps, (std::vector<std::string>{"sync " + target, "rename " + target}));
        QCOMPARE(ReadFile(target).size(), size_t(3 << 20));
    }

    void abandonedStreamLeavesOldFile() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/keep.txt";
        WriteFile(path, "precious");
        {
            auto s = TextOutputStream::Create(path);
            QVERIFY(s);
            s->Write(std::string(3 << 20, 'z')); // more than one buffer, so bytes reached the temp file
        }
        QCOMPARE(ReadFile(path), std::string("precious"));
        QCOMPARE(Entries(folder), std::vector<std::string>{"keep.txt"});
    }

    // StartClose does Close's work on a thread of its own: the same file in place, the same answer, the
    // old file kept on a failure, and no temporary file left, also when the stream goes without Close.
    // With no thread to be had, StartClose does that work itself, at once, with the same outcome.
    void closeOnItsOwnThread_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<bool>("noThread");
        QTest::newRow("written, then Close") << false << true << false;
        QTest::newRow("written, stream dropped") << false << false << false;
        QTest::newRow("last write fails, then Close") << true << true << false;
        QTest::newRow("last write fails, stream dropped") << true << false << false;
        QTest::newRow("no thread: written, then Close") << false << true << true;
        QTest::newRow("no thread: written, stream dropped") << false << false << true;
        QTest::newRow("no thread: last write fails, then Close") << true << true << true;
    }
    void closeOnItsOwnThread() {
        QFETCH(bool, fails);
        QFETCH(bool, closeAfter);
        QFETCH(bool, noThread);
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        WriteFile(path, "old catalog");
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        // The limit goes back however the case ends, so that no later case inherits it.
        const auto restore = qScopeGuard([&saved] { setrlimit(RLIMIT_FSIZE, &saved); });
        if (fails) {
            struct rlimit small = saved;
            small.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // More than the limit but less than the stream's buffer: the failing write is the one the
        // closing thread makes.
        const std::string text(100 * 1024, 'c');
        bool answer = !fails;
        {
            auto s = TextOutputStream::Create(path);
            QVERIFY(s);
            s->Write(text);
            QVERIFY(!s->Failed());
            fw::ThreadStart::RefuseForTesting(noThread ? fw::ThreadStart::Refusal::NoThread : fw::ThreadStart::Refusal::None);
            s->StartClose();
            fw::ThreadStart::RefuseForTesting(fw::ThreadStart::Refusal::None);
            if (noThread) QVERIFY(s->WaitClosed(0)); // done before StartClose returned
            QVERIFY(s->IsClosed());
            QVERIFY_THROWS_EXCEPTION(fw::IOException, s->Write("late"));
            if (closeAfter) {
                while (!s->WaitClosed(5)) {
                }
                answer = s->Close();
                QCOMPARE(s->Failed(), fails);
                QCOMPARE(s->Close(), answer); // the answer again
            }
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(answer, !fails);
        QCOMPARE(ReadFile(path), fails ? std::string("old catalog") : text);
        QCOMPARE(Entries(folder), std::vector<std::string>{"catalog.txt"});
    }

    void failedWriteLeavesOldFile() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        WriteFile(path, "good catalog");
        // Writes fail past 64 KiB (EFBIG). The layer ignores SIGXFSZ, so the limit does not end the process.
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        bool failedAtOnce = false;
        std::vector<std::string> tempsAfterFailure = {"(never failed)"};
        for (int i = 0; i < 1000; ++i) {
            s->WriteLine(std::string(3000, 'q'));
            if (s->Failed() && !failedAtOnce) {
                failedAtOnce = true;
                tempsAfterFailure = TempFiles(folder); // before Close, while the stream still lives
            }
        }
        const bool closed = s->Close();
        const bool whole = TextOutputStream::WriteWholeFile(path, std::string(200000, 'w'));
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(failedAtOnce);
        QCOMPARE(tempsAfterFailure, std::vector<std::string>{}); // gone at the failure itself
        QVERIFY(!closed);
        QVERIFY(s->Failed());
        QCOMPARE(s->ErrorText(), std::string(strerror(EFBIG)));
        QCOMPARE(ReadFile(path), std::string("good catalog"));
        QCOMPARE(Entries(folder), std::vector<std::string>{"catalog.txt"});
        // WriteWholeFile reports the same kind of failure.
        QVERIFY(!whole);
        QCOMPARE(ReadFile(path), std::string("good catalog"));
        QCOMPARE(Entries(folder), std::vector<std::string>{"catalog.txt"});
    }

    // A replacement under way is listed until it is renamed into place or deleted, so that an end of the
    // process that runs no destructor can delete it first: RemoveAll deletes it (and only what is under
    // way), the file it was to replace stays as it was, and the stream's Close then fails. A stream that
    // ended earlier takes nothing off the list when it goes.
    void unfinishedReplacementsAreListedUntilTheyEnd() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        WriteFile(path, "old catalog");
        const int before = fw::UnfinishedFiles::Count();

        auto placed = TextOutputStream::Create(folder + "/placed.txt");
        auto failing = TextOutputStream::Create(folder + "/failing.txt");
        auto appended = TextOutputStream::Append(folder + "/log.txt");
        QVERIFY(placed && failing && appended);
        QCOMPARE(fw::UnfinishedFiles::Count(), before + 2); // appending replaces nothing
        placed->Write("placed");
        QVERIFY(placed->Close());
        QCOMPARE(fw::UnfinishedFiles::Count(), before + 1);
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        failing->Write(std::string(3 << 20, 'f'));
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(failing->Failed());
        QCOMPARE(fw::UnfinishedFiles::Count(), before);

        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        s->Write(std::string(3 << 20, 'n')); // more than one buffer: bytes reached the temporary file
        QCOMPARE(fw::UnfinishedFiles::Count(), before + 1);
        placed.reset(); // streams that ended earlier go while this one is under way: it stays listed
        failing.reset();
        QCOMPARE(fw::UnfinishedFiles::Count(), before + 1);
        QCOMPARE(TempFiles(folder).size(), size_t(1));
        QCOMPARE(fw::UnfinishedFiles::RemoveAll(), before + 1);
        QCOMPARE(fw::UnfinishedFiles::Count(), 0);
        QCOMPARE(TempFiles(folder), std::vector<std::string>{});
        s->Write("more");
        QVERIFY(!s->Close());
        QCOMPARE(ReadFile(path), std::string("old catalog"));
        QCOMPARE(ReadFile(folder + "/placed.txt"), std::string("placed"));
        QVERIFY(appended->Close());
        QCOMPARE(TempFiles(folder), std::vector<std::string>{});
    }

    // An exception that nothing takes ends the process through std::terminate, which runs no destructor:
    // the replacement under way is deleted first, and the process still ends by abort.
    void terminateDeletesTheReplacementUnderWay() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        WriteFile(path, "old catalog");
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGABRT, SIG_DFL); // the test runner's crash report is the parent's business
            auto s = TextOutputStream::Create(path);
            if (!s) _exit(3);
            s->Write(std::string(3 << 20, 't'));
            if (TempFiles(folder).size() != 1) _exit(4);
            std::terminate();
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), ("the child ended with status " + std::to_string(WEXITSTATUS(status))).c_str());
        QCOMPARE(WTERMSIG(status), SIGABRT);
        QCOMPARE(Entries(folder), std::vector<std::string>{"catalog.txt"});
        QCOMPARE(ReadFile(path), std::string("old catalog"));
    }

    // No room for a new stream (its buffer is the one large request on the way): the temporary file just
    // made goes again, with its descriptor, and the failure goes on as it was, also when nothing at all can
    // be had any more (the way out asks for nothing).
    void anAllocationFailureWhileCreatingLeavesNoTemporaryFile_data() {
        QTest::addColumn<bool>("nothingAfter");
        QTest::newRow("the buffer") << false;
        QTest::newRow("the buffer and everything after it") << true;
    }
    void anAllocationFailureWhileCreatingLeavesNoTemporaryFile() {
        QFETCH(bool, nothingAfter);
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        WriteFile(path, "old catalog");
        const size_t descriptors = Entries("/proc/self/fd").size();
        const int unfinished = fw::UnfinishedFiles::Count();
        enum class Caught {
            Nothing,
            NoMemory,
            Other
        } caught = Caught::Nothing;
        {
            AllocationFailure failure(1 << 20, nothingAfter);
            try {
                (void)TextOutputStream::Create(path);
            } catch (const std::bad_alloc&) {
                caught = Caught::NoMemory;
            } catch (...) {
                caught = Caught::Other;
            }
        }
        QVERIFY(caught == Caught::NoMemory);
        QCOMPARE(Entries(folder), std::vector<std::string>{"catalog.txt"});
        QCOMPARE(ReadFile(path), std::string("old catalog"));
        QCOMPARE(Entries("/proc/self/fd").size(), descriptors);
        QCOMPARE(fw::UnfinishedFiles::Count(), unfinished);
    }

    void createTellsWhyItGaveNothing_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<int>("error");
        QTest::newRow("folder missing") << std::string("missing/x.txt") << ENOENT;
        QTest::newRow("parent is a file") << std::string("file/x.txt") << ENOTDIR;
        QTest::newRow("a folder in the way") << std::string("adir") << EISDIR;
    }
    void createTellsWhyItGaveNothing() {
        QFETCH(std::string, name);
        QFETCH(int, error);
        const std::string folder = freshFolder();
        WriteFile(folder + "/file", "f");
        QCOMPARE(mkdir((folder + "/adir").c_str(), 0755), 0);
        QVERIFY(TextOutputStream::Create(folder + "/" + name).IsNil());
        QCOMPARE(TextOutputStream::LastError(), std::string(strerror(error)));
    }

    // Short of descriptors, a new file is made once the walk's caches have given back what they hold (a
    // folder listing here), with the mode the umask gives as always; with nothing to give back, nothing is
    // made and the reason is the system's.
    void createShortOfDescriptors_data() {
        QTest::addColumn<bool>("spare"); // a folder listing held in the caches
        QTest::newRow("something to give back") << true;
        QTest::newRow("nothing to give back") << false;
    }
    void createShortOfDescriptors() {
        QFETCH(bool, spare);
        // The sanitizers' check of an object's dynamic type needs a pipe the first time it meets a type: a
        // stream is made once before, with descriptors to spare.
        QVERIFY(TextOutputStream::WriteWholeFile(freshFolder() + "/first.txt", "f"));
        const std::string folder = freshFolder();
        QCOMPARE(mkdir((folder + "/spare").c_str(), 0755), 0);
        const mode_t before = umask(027);
        auto restore = qScopeGuard([before] { umask(before); });
        fw::DescriptorShortage::GiveBack();
        fw::FolderItemRef held;
        if (spare) {
            held = FolderItem::FromPath(folder + "/spare");
            QCOMPARE(held->Count(), 0); // its listing keeps the folder open
        }
        fw::Ref<TextOutputStream> s;
        std::string reason;
        {
            quarlin_test::DescriptorExhaustion exhaustion;
            QVERIFY(exhaustion.Take());
            s = TextOutputStream::Create(folder + "/out.txt");
            reason = TextOutputStream::LastError();
        }
        if (!spare) {
            QVERIFY(s.IsNil());
            QCOMPARE(reason, fw::DescriptorShortage::Reason());
            QCOMPARE(Entries(folder), std::vector<std::string>{"spare"});
            return;
        }
        QVERIFY(s);
        s->Write("x");
        QVERIFY(s->Close());
        QCOMPARE(ReadFile(folder + "/out.txt"), std::string("x"));
        QCOMPARE(ModeOf(folder + "/out.txt"), mode_t(0640));
    }

    void refusesFoldersAndMissingFolders() {
        const std::string folder = freshFolder();
        QCOMPARE(mkdir((folder + "/adir").c_str(), 0755), 0);
        WriteFile(folder + "/adir/inside", "i");
        QVERIFY(FolderItem::FromPath(folder + "/adir")->CreateTextFile().IsNil());
        QVERIFY(TextOutputStream::Create(folder + "/adir/").IsNil());
        QCOMPARE(ReadFile(folder + "/adir/inside"), std::string("i"));
        QVERIFY(TextOutputStream::Create(folder + "/missing/x.txt").IsNil());
        QVERIFY(!TextOutputStream::WriteWholeFile(folder + "/missing/x.txt", "x"));
        QCOMPARE(Entries(folder), std::vector<std::string>{"adir"});
    }

    void largeTextArrivesWhole() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/big.txt";
        std::string expected;
        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        for (int i = 0; i < 200000; ++i) {
            const std::string line = std::to_string(i) + "\tname " + std::to_string(i * 7);
            s->WriteLine(line);
            expected += line + "\n";
        }
        const std::string huge(5 << 20, 'h');
        s->Write(huge);
        expected += huge;
        QVERIFY(s->Close());
        QCOMPARE(ReadFile(path).size(), expected.size());
        QVERIFY(ReadFile(path) == expected);
    }

    void appendAddsToTheEnd() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/log.txt";
        WriteFile(path, "first\n");
        auto s = FolderItem::FromPath(path)->AppendToTextFile();
        QVERIFY(s);
        s->WriteLine("second");
        QVERIFY(s->Close());
        QCOMPARE(ReadFile(path), std::string("first\nsecond\n"));
        auto created = TextOutputStream::Append(folder + "/new.txt");
        QVERIFY(created);
        created->Write("n");
        QVERIFY(created->Close());
        QCOMPARE(ReadFile(folder + "/new.txt"), std::string("n"));
        QVERIFY(TextOutputStream::Append(folder).IsNil());
    }

    void readAllGivesBytesExactly() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/in.txt";
        const std::string content = std::string("a\r\nb\0c\xff\n", 9) + std::string(200000, 'r');
        WriteFile(path, content);
        auto in = FolderItem::FromPath(path)->OpenAsTextFile();
        QVERIFY(in);
        QVERIFY(in->ReadAll() == content);
        QVERIFY(in->EndOfFile());
        QCOMPARE(in->ReadAll(), std::string());
        in->Close();
        QVERIFY_THROWS_EXCEPTION(fw::IOException, in->ReadAll());
    }

    void readIntoGivesBytesExactlyPieceByPiece_data() {
        QTest::addColumn<int>("reserve"); // room reserved beforehand: -1 none, else the file's size plus this
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("lineFirst"); // a line read first leaves the rest of a buffer behind
        QTest::newRow("room for the whole file") << 0 << 4096 << false;
        QTest::newRow("room for the whole file, a line first") << 0 << 4096 << true;
        QTest::newRow("no room reserved") << -1 << 10000 << false;
        QTest::newRow("more room than the file") << 777 << 65536 << false;
        QTest::newRow("pieces of one byte") << 0 << 1 << false;
    }
    void readIntoGivesBytesExactlyPieceByPiece() {
        QFETCH(int, reserve);
        QFETCH(int, piece);
        QFETCH(bool, lineFirst);
        const std::string folder = freshFolder();
        const std::string path = folder + "/in.txt";
        std::string content = std::string("first line\r\n\0\xff", 15);
        for (int i = 0; content.size() < 300000; ++i) content += "line " + std::to_string(i) + "\t\xc3\xa9\n";
        WriteFile(path, content);
        auto in = TextInputStream::Open(path);
        QVERIFY(in);
        std::string text;
        if (lineFirst) {
            QCOMPARE(in->ReadLine(), std::string("first line"));
            text = "first line\r\n";
        }
        if (reserve >= 0) text.reserve(content.size() + static_cast<size_t>(reserve));
        const size_t room = text.capacity();
        size_t got = 0;
        while ((got = in->ReadInto(text, static_cast<size_t>(piece))) > 0) QVERIFY(got <= static_cast<size_t>(piece));
        QVERIFY(text == content);
        QVERIFY(in->EndOfFile());
        // A text given room for the whole file never grows: the end is found without more room.
        if (reserve >= 0) QCOMPARE(text.capacity(), room);
        QCOMPARE(in->ReadInto(text, 10), size_t(0));
        in->Close();
        QVERIFY_THROWS_EXCEPTION(fw::IOException, in->ReadInto(text, 10));
    }

    void readAllRefusesTooLargeFiles() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/large.txt";
        WriteFile(path, std::string(1000, 'x'));
        auto in = TextInputStream::Open(path);
        QVERIFY(in);
        QVERIFY_THROWS_EXCEPTION(fw::IOException, in->ReadAll(999));
        auto again = TextInputStream::Open(path);
        QCOMPARE(again->ReadAll(1000).size(), size_t(1000));
    }

    void readLines() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/lines.txt";
        WriteFile(path, "one\r\ntwo\n\nlast");
        auto in = TextInputStream::Open(path);
        QVERIFY(in);
        QCOMPARE(in->ReadLine(), std::string("one"));
        QCOMPARE(in->ReadLine(), std::string("two"));
        QCOMPARE(in->ReadLine(), std::string(""));
        QVERIFY(!in->EndOfFile());
        QCOMPARE(in->ReadLine(), std::string("last"));
        QVERIFY(in->EndOfFile());
    }

    void openRefusesFoldersAndMissingFiles() {
        const std::string folder = freshFolder();
        QVERIFY(FolderItem::FromPath(folder)->OpenAsTextFile().IsNil());
        QCOMPARE(TextInputStream::LastError(), std::string("Not a regular file"));
        QVERIFY(FolderItem::FromPath(folder + "/nope")->OpenAsTextFile().IsNil());
        QCOMPARE(TextInputStream::LastError(), std::string(strerror(ENOENT)));
        QVERIFY(!FolderItem::FromPath(folder)->IsRegularFile());
        QVERIFY(!FolderItem::FromPath(folder + "/nope")->IsRegularFile());
    }

    // A read that fails says why, in the system's words and number (this process's memory file opens as
    // a regular file, but nothing can be read from its address 0).
    void failedReadGivesTheSystemsReason() {
        QVERIFY(FolderItem::FromPath("/proc/self/mem")->IsRegularFile());
        auto in = TextInputStream::Open("/proc/self/mem");
        QVERIFY(in);
        try {
            in->ReadAll();
            QFAIL("the read did not fail");
        } catch (const fw::IOException& e) {
            QCOMPARE(e.ErrorNumber, EIO);
            QCOMPARE(e.Message, std::string(strerror(EIO)));
        }
        // Too large is no failure of the system.
        const std::string path = freshFolder() + "/large.txt";
        WriteFile(path, std::string(10, 'x'));
        try {
            TextInputStream::Open(path)->ReadAll(9);
            QFAIL("a text over the limit was read");
        } catch (const fw::IOException& e) {
            QCOMPARE(e.ErrorNumber, 0);
        }
    }

    // Only a regular file is read; anything else is answered as missing, without waiting on it.
    void openTreatsWhatIsNoRegularFileAsMissing_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"FIFO", "link to a FIFO", "socket", "folder", "link to /dev/zero", "/dev/null"})
            QTest::newRow(kind) << QString(kind);
    }
    void openTreatsWhatIsNoRegularFileAsMissing() {
        QFETCH(QString, kind);
        const std::string folder = freshFolder();
        const std::string fifo = folder + "/fifo";
        QCOMPARE(mkfifo(fifo.c_str(), 0644), 0);
        std::string path = folder + "/doc";
        if (kind == "FIFO") path = fifo;
        else if (kind == "link to a FIFO") QCOMPARE(symlink("fifo", path.c_str()), 0);
        else if (kind == "socket") QVERIFY(MakeSocket(path));
        else if (kind == "folder") QCOMPARE(mkdir(path.c_str(), 0755), 0);
        else if (kind == "link to /dev/zero") QCOMPARE(symlink("/dev/zero", path.c_str()), 0);
        else path = "/dev/null";
        bool opened = true;
        QVERIFY(EndsWithoutWaiting([&] { opened = !TextInputStream::Open(path).IsNil(); }, fifo));
        QVERIFY(!opened);
        QVERIFY(FolderItem::FromPath(path)->OpenAsTextFile().IsNil());
        QCOMPARE(TextInputStream::LastError(), std::string("Not a regular file"));
        QVERIFY(!FolderItem::FromPath(path)->IsRegularFile());
        // A link to a regular file is that file.
        WriteFile(folder + "/real", "content");
        QCOMPARE(symlink("real", (folder + "/tolink").c_str()), 0);
        QVERIFY(FolderItem::FromPath(folder + "/tolink")->IsRegularFile());
        auto in = TextInputStream::Open(folder + "/tolink");
        QVERIFY(in);
        QCOMPARE(in->ReadAll(), std::string("content"));
    }

    // Every way a path can stand for the file written: the link stays a link (same text), the file it
    // leads to gets the new content, replaced through a temporary file in that file's own folder, and
    // no temporary file is left anywhere.
    void writeThroughLinks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::string>("linkText"); // "" when the path is no link
        QTest::addColumn<std::string>("written");  // the file that gets the text, relative to the case
        QTest::newRow("missing") << "missing" << std::string() << std::string("here/doc");
        QTest::newRow("regular file") << "regular" << std::string() << std::string("here/doc");
        QTest::newRow("link to a file") << "link" << std::string("target") << std::string("here/target");
        QTest::newRow("link to a link") << "link" << std::string("second") << std::string("here/target");
        QTest::newRow("dangling link") << "link" << std::string("made-by-write") << std::string("here/made-by-write");
        QTest::newRow("link into another folder") << "link" << std::string("../there/target")
                                                  << std::string("there/target");
        QTest::newRow("absolute link into another folder") << "link" << std::string("ABS/there/target")
                                                           << std::string("there/target");
        QTest::newRow("dangling link into another folder") << "link" << std::string("../there/new")
                                                           << std::string("there/new");
    }
    void writeThroughLinks() {
        QFETCH(QString, kind);
        QFETCH(std::string, linkText);
        QFETCH(std::string, written);
        const std::string root = freshFolder();
        const std::string here = root + "/here";
        const std::string there = root + "/there";
        QCOMPARE(mkdir(here.c_str(), 0755), 0);
        QCOMPARE(mkdir(there.c_str(), 0755), 0);
        WriteFile(here + "/target", "old here");
        WriteFile(there + "/target", "old there");
        QCOMPARE(chmod((here + "/target").c_str(), 0600), 0);
        QCOMPARE(chmod((there + "/target").c_str(), 0640), 0);
        QCOMPARE(symlink("target", (here + "/second").c_str()), 0);
        const std::string path = here + "/doc";
        if (kind == "regular") WriteFile(path, "old doc");
        if (kind == "link") {
            std::string text = linkText;
            if (text.compare(0, 3, "ABS") == 0) text = root + text.substr(3);
            linkText = text;
            QCOMPARE(symlink(text.c_str(), path.c_str()), 0);
        }
        const std::string target = root + "/" + written;
        const bool existed = access(target.c_str(), F_OK) == 0;
        const mode_t oldMode = existed ? ModeOf(target) : mode_t(0644);
        const std::string targetFolder = target.substr(0, target.rfind('/'));

        auto s = FolderItem::FromPath(path)->CreateTextFile();
        QVERIFY(s);
        s->Write("new text");
        // The replacement is made beside the file it replaces, so the rename stays in one folder.
        QCOMPARE(TempFiles(targetFolder).size(), size_t(1));
        if (targetFolder != here) QVERIFY(TempFiles(here).empty());
        QVERIFY(s->Close());

        QCOMPARE(ReadFile(target), std::string("new text"));
        QCOMPARE(ModeOf(target), oldMode);
        QVERIFY(!IsLink(target));
        if (!linkText.empty()) {
            QVERIFY(IsLink(path));
            QCOMPARE(LinkText(path), linkText);
            QVERIFY(IsLink(here + "/second"));
        }
        if (written != "here/target") QCOMPARE(ReadFile(here + "/target"), std::string("old here"));
        if (written != "there/target") QCOMPARE(ReadFile(there + "/target"), std::string("old there"));
        QVERIFY(TempFiles(here).empty());
        QVERIFY(TempFiles(there).empty());
    }

    // Appending goes through a link to its target, and never waits on a FIFO.
    void appendThroughALinkAndNeverToAFifo() {
        const std::string folder = freshFolder();
        WriteFile(folder + "/log", "one\n");
        QCOMPARE(symlink("log", (folder + "/link").c_str()), 0);
        auto s = TextOutputStream::Append(folder + "/link");
        QVERIFY(s);
        s->Write("two\n");
        QVERIFY(s->Close());
        QCOMPARE(ReadFile(folder + "/log"), std::string("one\ntwo\n"));
        QVERIFY(IsLink(folder + "/link"));

        const std::string fifo = folder + "/fifo";
        QCOMPARE(mkfifo(fifo.c_str(), 0644), 0);
        bool opened = true;
        QVERIFY(EndsWithoutWaiting([&] { opened = !TextOutputStream::Append(fifo).IsNil(); }, fifo));
        QVERIFY(!opened);
    }

    // What is not a regular file is never replaced, also when a link leads to it.
    void createNeverReplacesWhatIsNoRegularFile_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"folder", "link to a folder", "FIFO", "link to a FIFO", "socket", "link to /dev/null",
                                 "link loop"})
            QTest::newRow(kind) << QString(kind);
    }
    void createNeverReplacesWhatIsNoRegularFile() {
        QFETCH(QString, kind);
        const std::string folder = freshFolder();
        const std::string path = folder + "/doc";
        QCOMPARE(mkdir((folder + "/adir").c_str(), 0755), 0);
        QCOMPARE(mkfifo((folder + "/fifo").c_str(), 0644), 0);
        mode_t expectedType = S_IFLNK;
        if (kind == "folder") {
            QCOMPARE(mkdir(path.c_str(), 0755), 0);
            expectedType = S_IFDIR;
        } else if (kind == "link to a folder") {
            QCOMPARE(symlink("adir", path.c_str()), 0);
        } else if (kind == "FIFO") {
            QCOMPARE(mkfifo(path.c_str(), 0644), 0);
            expectedType = S_IFIFO;
        } else if (kind == "link to a FIFO") {
            QCOMPARE(symlink("fifo", path.c_str()), 0);
        } else if (kind == "socket") {
            QVERIFY(MakeSocket(path));
            expectedType = S_IFSOCK;
        } else if (kind == "link to /dev/null") {
            QCOMPARE(symlink("/dev/null", path.c_str()), 0);
        } else {
            QCOMPARE(symlink("loop", path.c_str()), 0);
            QCOMPARE(symlink("doc", (folder + "/loop").c_str()), 0);
        }
        QVERIFY(TextOutputStream::Create(path).IsNil());
        QVERIFY(!TextOutputStream::LastError().empty());
        struct stat st {};
        QCOMPARE(lstat(path.c_str(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, expectedType);
        QVERIFY(lstat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
        QVERIFY(lstat((folder + "/adir").c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        QVERIFY(lstat((folder + "/fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        QVERIFY(TempFiles(folder).empty());
    }

    // Neither appending nor replacing writes into a FIFO that has a reader or into a device, directly or
    // through a link: the stream is refused before the file is ever opened for writing (opening alone
    // wakes a FIFO's reader, and may start a device), nothing arrives at the reader, and the file stays.
    void nothingGoesIntoAFifoOrADevice_data() {
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("kind");
        for (const bool append : {true, false})
            for (const char* kind : {"FIFO with a reader", "link to a FIFO with a reader", "device", "link to a device"})
                QTest::newRow(((append ? "append to a " : "replace a ") + std::string(kind)).c_str()) << append << kind;
        // The system's own /dev/null only where a fault would cost nothing: appended to, never replaced.
        QTest::newRow("append to /dev/null") << true << "/dev/null";
    }
    void nothingGoesIntoAFifoOrADevice() {
        QFETCH(bool, append);
        QFETCH(QString, kind);
        const std::string folder = freshFolder();
        const std::string fifo = folder + "/fifo";
        const std::string device = folder + "/null";
        QCOMPARE(mkfifo(fifo.c_str(), 0644), 0);
        const bool deviceMade = quarlin_test::MakeNullDevice(device);
        std::string special = fifo;
        mode_t type = S_IFIFO;
        if (kind.contains("device")) {
            if (!deviceMade) QSKIP("the test may not make a device");
            special = device;
            type = S_IFCHR;
        } else if (kind == "/dev/null") {
            special = "/dev/null";
            type = S_IFCHR;
        }
        std::string path = special;
        if (kind.startsWith("link")) {
            path = folder + "/doc";
            QCOMPARE(symlink(special.c_str(), path.c_str()), 0);
        }
        quarlin_test::FifoReader reader(fifo);
        QVERIFY(reader.Attached());
        // Other programs use /dev/null meanwhile: whether it was opened is watched only on the test's own.
        quarlin_test::WriteOpenWatch watch(special);
        if (kind != "/dev/null") QVERIFY(watch.Active());

        fw::Ref<TextOutputStream> s = append ? TextOutputStream::Append(path) : TextOutputStream::Create(path);
        const std::string why = TextOutputStream::LastError();
        if (s) {
            // A stream given all the same: what it writes shows where it went.
            s->Write("written\n");
            s->Close();
        }
        QCOMPARE(reader.Received(), std::string());
        if (kind != "/dev/null") QVERIFY(!watch.OpenedForWriting());
        QVERIFY(!s);
        QCOMPARE(why, std::string("Not a regular file"));
        struct stat st {};
        QCOMPARE(lstat(special.c_str(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, type);
        if (kind.startsWith("link")) QVERIFY(IsLink(path));
        QVERIFY(TempFiles(folder).empty());
    }
};

QUARLIN_TEST_MAIN(TestTextStreams)
#include "test_textstreams.moc"
