// Text files: atomic replacement (the old file survives every failure), permissions, buffering, append,
// and reading whole files and lines.

#include "TestMain.h"

#include "platform/core/EndOfLine.h"
#include "platform/core/FolderItem.h"
#include "platform/core/TextInputStream.h"
#include "platform/core/TextOutputStream.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using fw::FolderItem;
using fw::TextInputStream;
using fw::TextOutputStream;

// Checks the library's text output and input streams against plain std and POSIX file calls, which
// read and inspect what the streams leave on disk. Each test gets its own empty folder, so listing
// it after a write shows any temporary file left behind beside the target. The output tests expect
// nothing under the final name until Close, the old file to stay whole on every failure or
// abandonment, and the old file's mode to be kept. The input tests check exact bytes, limits, line
// splitting, and the exception thrown on use after Close.
Q_DECLARE_METATYPE(std::string)

namespace {

// Reads in binary mode so the bytes compare exactly; a file that cannot be opened gives an empty
// text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Names in readdir order, which is unspecified, so callers compare only lists of one name or a
// count; an unreadable folder gives an empty list.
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

// Keeps the permission, setuid, setgid and sticky bits; if stat fails, the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

class TestTextStreams : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // Set in initTestCase from tmp_, before any test makes a folder under it.
    std::string dir_;
    // Numbers the folders case1, case2 and so on, one per freshFolder call.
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
        // New files are then made as 0666 & ~022 = 0644, the mode createWritesAndRenamesOnClose
        // expects for a fresh file.
        umask(022);
    }

    void createWritesAndRenamesOnClose() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/out.txt";
        auto s = FolderItem::FromPath(path)->CreateTextFile();
        QVERIFY(s);
        s->Write("a\tb");
        // An empty line writes only the end-of-line, and the "\r" in the next line stays as text
        // rather than ending it, as the comparison below shows.
        s->WriteLine("");
        s->WriteLine("second\r");
        // Nothing is visible under the final name before Close.
        QVERIFY(!FolderItem::FromPath(path)->Exists());
        QVERIFY(s->Close());
        QVERIFY(!s->Failed());
        QCOMPARE(ReadFile(path), std::string("a\tb") + fw::EndOfLine + "second\r" + fw::EndOfLine);
        QCOMPARE(Entries(folder), std::vector<std::string>{"out.txt"});
        QCOMPARE(ModeOf(path), mode_t(0644));
        QVERIFY(s->Close());  // a second Close repeats the answer
        // After Close the stream refuses further writes with an exception instead of ignoring
        // them.
        QVERIFY_THROWS_EXCEPTION(fw::IOException, s->Write("late"));
    }

    void replacementKeepsOldFileUntilCloseAndKeepsItsMode() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/settings.xml";
        WriteFile(path, "old");
        // A mode unlike the 0644 a new file would get, so keeping it shows the mode was copied
        // from the old file.
        QCOMPARE(chmod(path.c_str(), 0600), 0);
        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        s->Write("new content");
        QCOMPARE(ReadFile(path), std::string("old"));
        QVERIFY(s->Close());
        QCOMPARE(ReadFile(path), std::string("new content"));
        QCOMPARE(ModeOf(path), mode_t(0600));
        // Only settings.xml remains, so no temporary file is left once the replacement is done.
        QCOMPARE(Entries(folder).size(), size_t(1));
    }

    void abandonedStreamLeavesOldFile() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/keep.txt";
        WriteFile(path, "precious");
        {
            auto s = TextOutputStream::Create(path);
            QVERIFY(s);
            s->Write(std::string(3 << 20, 'z'));  // more than one buffer, so bytes reached the temp file
        }
        // Leaving scope without Close keeps the old content, and the listing shows the partial
        // temporary file was removed.
        QCOMPARE(ReadFile(path), std::string("precious"));
        QCOMPARE(Entries(folder), std::vector<std::string>{"keep.txt"});
    }

    void failedWriteLeavesOldFile() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/catalog.txt";
        WriteFile(path, "good catalog");
        // Make writes fail past 64 KiB (EFBIG) without killing the process.
        struct sigaction ignore {}, old {};
        // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
        // test process.
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &old);
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        auto s = TextOutputStream::Create(path);
        QVERIFY(s);
        // 1000 lines of 3000 bytes each, about 3 MB, far past the 64 KiB limit, so some write or
        // the Close must fail.
        for (int i = 0; i < 1000; ++i) s->WriteLine(std::string(3000, 'q'));
        const bool closed = s->Close();
        // The limit and the signal action are restored before any check, because a failing QVERIFY
        // returns at once and would leave them in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &old, nullptr);
        QVERIFY(!closed);
        QVERIFY(s->Failed());
        QCOMPARE(ReadFile(path), std::string("good catalog"));
        QCOMPARE(Entries(folder), std::vector<std::string>{"catalog.txt"});
        // WriteWholeFile reports the same kind of failure.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        sigaction(SIGXFSZ, &ignore, &old);
        // 200000 bytes is past the 65536-byte limit, so the whole-file write must fail and leave
        // the old catalog.
        const bool whole = TextOutputStream::WriteWholeFile(path, std::string(200000, 'w'));
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &old, nullptr);
        QVERIFY(!whole);
        QCOMPARE(ReadFile(path), std::string("good catalog"));
    }

    void refusesFoldersAndMissingFolders() {
        const std::string folder = freshFolder();
        QCOMPARE(mkdir((folder + "/adir").c_str(), 0755), 0);
        WriteFile(folder + "/adir/inside", "i");
        // A path naming a folder, with or without a trailing slash, gives a nil stream, and the
        // folder's contents stay untouched.
        QVERIFY(FolderItem::FromPath(folder + "/adir")->CreateTextFile().IsNil());
        QVERIFY(TextOutputStream::Create(folder + "/adir/").IsNil());
        QCOMPARE(ReadFile(folder + "/adir/inside"), std::string("i"));
        // A missing parent folder is not created: both calls fail and the listing still holds only
        // adir.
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
            // The expected text ends each line with "\n", so this comparison also requires
            // WriteLine to end lines that way.
            expected += line + "\n";
        }
        const std::string huge(5 << 20, 'h');
        s->Write(huge);
        expected += huge;
        QVERIFY(s->Close());
        // Sizes are compared first so a mismatch reports two numbers, and the full comparison then
        // uses QVERIFY rather than printing megabytes.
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
        // Append creates a file that does not exist yet, and refuses a folder.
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
        // The length argument keeps the embedded NUL that would otherwise end the literal; CR, LF
        // and 0xff must come back unchanged.
        const std::string content = std::string("a\r\nb\0c\xff\n", 9) + std::string(200000, 'r');
        WriteFile(path, content);
        auto in = FolderItem::FromPath(path)->OpenAsTextFile();
        QVERIFY(in);
        QVERIFY(in->ReadAll() == content);
        QVERIFY(in->EndOfFile());
        // At the end of file ReadAll gives an empty text rather than throwing; only use after
        // Close throws.
        QCOMPARE(in->ReadAll(), std::string());
        in->Close();
        QVERIFY_THROWS_EXCEPTION(fw::IOException, in->ReadAll());
    }

    void readIntoGivesBytesExactlyPieceByPiece_data() {
        QTest::addColumn<int>("reserve");      // room reserved beforehand: -1 none, else the file's size plus this
        QTest::addColumn<int>("piece");
        QTest::addColumn<bool>("lineFirst");   // a line read first leaves the rest of a buffer behind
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
            // ReadLine drops the CRLF, so the consumed bytes are put back by hand and text can
            // still be compared against the whole file.
            QCOMPARE(in->ReadLine(), std::string("first line"));
            text = "first line\r\n";
        }
        if (reserve >= 0) text.reserve(content.size() + static_cast<size_t>(reserve));
        // The capacity after reserving, used to check that ReadInto never made text grow.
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
        // A limit one byte below the file's 1000 bytes throws, while a limit equal to the size, on
        // a fresh stream, reads it all.
        QVERIFY_THROWS_EXCEPTION(fw::IOException, in->ReadAll(999));
        auto again = TextInputStream::Open(path);
        QCOMPARE(again->ReadAll(1000).size(), size_t(1000));
    }

    void readLines() {
        const std::string folder = freshFolder();
        const std::string path = folder + "/lines.txt";
        // CRLF and LF both end a line, the empty third line reads as an empty text, and the final
        // line with no line ending is still returned.
        WriteFile(path, "one\r\ntwo\n\nlast");
        auto in = TextInputStream::Open(path);
        QVERIFY(in);
        QCOMPARE(in->ReadLine(), std::string("one"));
        QCOMPARE(in->ReadLine(), std::string("two"));
        QCOMPARE(in->ReadLine(), std::string(""));
        // End of file is not reported after the empty line, because "last" is still unread.
        QVERIFY(!in->EndOfFile());
        QCOMPARE(in->ReadLine(), std::string("last"));
        QVERIFY(in->EndOfFile());
    }

    void openRefusesFoldersAndMissingFiles() {
        const std::string folder = freshFolder();
        QVERIFY(FolderItem::FromPath(folder)->OpenAsTextFile().IsNil());
        QVERIFY(FolderItem::FromPath(folder + "/nope")->OpenAsTextFile().IsNil());
    }

    void createReplacesALinkNotItsTarget() {
        const std::string folder = freshFolder();
        WriteFile(folder + "/target", "target stays");
        // A relative link beside its target, so writing through the link must replace the link
        // rather than follow it.
        QCOMPARE(symlink("target", (folder + "/link").c_str()), 0);
        QVERIFY(TextOutputStream::WriteWholeFile(folder + "/link", "replaced"));
        QCOMPARE(ReadFile(folder + "/target"), std::string("target stays"));
        QCOMPARE(ReadFile(folder + "/link"), std::string("replaced"));
        // The link is now an ordinary file, and the target keeps its old text.
        QVERIFY(!FolderItem::FromPath(folder + "/link")->IsAlias());
    }
};

QUARLIN_TEST_MAIN(TestTextStreams)
#include "test_textstreams.moc"
