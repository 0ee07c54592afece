// FolderItem against a fixture tree with odd names, links of every kind, an unreadable folder, Finder info
// and an empty file; the save-information record and its strict resolution; deep trees; a process out of
// descriptors, and the soft open-file limit raised at start-up.

#include "support/DescriptorExhaustion.h"
#include "support/ReadAheadWait.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include "platform/core/Base64.h"
#include "platform/core/DescriptorBudget.h"
#include "platform/core/DescriptorShortage.h"
#include "platform/core/FolderItem.h"
#include "platform/core/TextOutputStream.h"
#include "platform/core/WalkTesting.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using fw::FolderItem;
using fw::FolderItemRef;
using quarlin_test::FinderInfoBytes;
using quarlin_test::WriteFile;

namespace {

std::string Canonical(const std::string& path) {
    char* c = realpath(path.c_str(), nullptr);
    std::string s = c ? c : "";
    std::free(c);
    return s;
}

// A chain of `levels` folders of 250-character names below `top` (made and removed one level at a time:
// its paths are longer than the system takes), each holding the file "f" whose length is its level. The
// folder names sort before "f".
// Returns the path of the deepest folder.
std::string MakeLongChain(const std::string& top, int levels) {
    std::string path = top;
    int at = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level <= levels && at >= 0; ++level) {
        const std::string name(250, static_cast<char>('a' + level % 5));
        if (mkdirat(at, name.c_str(), 0755) != 0) break;
        const int next = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = next;
        path += "/" + name;
        const int file = openat(at, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file >= 0) {
            const std::string bytes(static_cast<size_t>(level), 'x');
            if (write(file, bytes.data(), bytes.size()) < 0) path.clear();
            close(file);
        }
    }
    if (at >= 0) close(at);
    return path;
}

// Removes what is below the folder open as `at` (one subfolder per level at most) and then the folder
// `name` of `parent`, without recursion and without whole paths.
void RemoveChainAt(int parent, const std::string& name) {
    std::vector<int> folders;
    std::vector<std::string> names{name};
    int at = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (at >= 0) {
        folders.push_back(at);
        std::string sub;
        if (DIR* listing = fdopendir(dup(at))) {
            while (const struct dirent* e = readdir(listing)) {
                const std::string entry = e->d_name;
                if (entry != "." && entry != ".." && unlinkat(at, entry.c_str(), 0) != 0) sub = entry;
            }
            closedir(listing);
        }
        if (sub.empty()) break;
        names.push_back(sub);
        at = openat(at, sub.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    for (size_t i = folders.size(); i-- > 0;) {
        unlinkat(i == 0 ? parent : folders[i - 1], names[i].c_str(), AT_REMOVEDIR);
        close(folders[i]);
    }
}

bool TextOutputStreamWrite(const FolderItemRef& f, const std::string& text) {
    fw::Ref<fw::TextOutputStream> s = f->CreateTextFile();
    if (!s) return false;
    s->Write(text);
    return s->Close();
}

} // namespace

class TestFolderItem : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::string root_; // canonical path of the fixture folder, no trailing "/"
    bool xattrWorks_ = false;

private slots:
    void initTestCase() {
        // A small descriptor limit makes the deep-tree test cross the listing budget quickly.
        struct rlimit rl {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &rl), 0);
        rl.rlim_cur = 128;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &rl), 0);

        QVERIFY(tmp_.isValid());
        root_ = Canonical(tmp_.path().toStdString()) + "/tree";
        QCOMPARE(mkdir(root_.c_str(), 0755), 0);
        WriteFile(root_ + "/plain.txt", "hello");
        WriteFile(root_ + "/empty", "");
        WriteFile(root_ + "/.hidden", "h");
        WriteFile(root_ + "/new\nline", "nl");
        WriteFile(root_ + "/tab\tname", "tab");
        WriteFile(root_ + "/bad\xff\xfe", "bytes");
        QCOMPARE(mkdir((root_ + "/sub").c_str(), 0755), 0);
        WriteFile(root_ + "/sub/inner.xml", "<a/>");
        QCOMPARE(symlink("plain.txt", (root_ + "/link-file").c_str()), 0);
        QCOMPARE(symlink("sub", (root_ + "/link-dir").c_str()), 0);
        QCOMPARE(symlink("missing-target", (root_ + "/dangling").c_str()), 0);
        QCOMPARE(symlink("loop", (root_ + "/loop").c_str()), 0);
        WriteFile(root_ + "/finder", "f");
        const std::string info = FinderInfoBytes("TEXT", "ttxt", 0x4000 | 0x2000);
        xattrWorks_ = setxattr((root_ + "/finder").c_str(), "user.com.apple.FinderInfo", info.data(), info.size(), 0) == 0;
        QCOMPARE(chmod((root_ + "/plain.txt").c_str(), 0640), 0);
        struct timespec times[2] = {{1234567890, 0}, {1234567890, 0}};
        QCOMPARE(utimensat(AT_FDCWD, (root_ + "/plain.txt").c_str(), times, 0), 0);
    }

    void cleanupTestCase() {
        // Qt cannot name a file whose name is not UTF-8, so the temporary folder's clean-up needs help;
        // nor can it remove what lies deeper than the system's path limit.
        unlink((root_ + "/bad\xff\xfe").c_str());
        const int sub = open((Canonical(tmp_.path().toStdString()) + "/short/sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (sub >= 0) {
            RemoveChainAt(sub, std::string(250, static_cast<char>('a' + 1 % 5)));
            close(sub);
        }
        struct rlimit rl {};
        getrlimit(RLIMIT_NOFILE, &rl);
        rl.rlim_cur = rl.rlim_max;
        setrlimit(RLIMIT_NOFILE, &rl);
    }

    void childrenComeSortedByBytes() {
        FolderItemRef folder = FolderItem::FromPath(root_);
        const std::vector<std::string> expected = {".hidden", "bad\xff\xfe", "dangling", "empty",
                                                   "finder", "link-dir", "link-file", "loop",
                                                   "new\nline", "plain.txt", "sub", "tab\tname"};
        QCOMPARE(folder->Count(), static_cast<int32_t>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            QCOMPARE(folder->TrueItem(static_cast<int32_t>(i + 1))->Name(), expected[i]);
        QVERIFY(folder->TrueItem(0).IsNil());
        QVERIFY(folder->TrueItem(static_cast<int32_t>(expected.size() + 1)).IsNil());
        QVERIFY(folder->Item(-3).IsNil());
        QCOMPARE(folder->ReadError(), std::string());
    }

    // NameView and AppendAbsolutePath give Name and AbsolutePath's bytes, appended after what is there,
    // for items from a listing (deep ones included), items made from a path, and the root folder.
    void nameViewAndAppendedPathMatch() {
        std::vector<FolderItemRef> items;
        FolderItemRef folder = FolderItem::FromPath(root_);
        for (int32_t i = 1; i <= folder->Count(); ++i) items.push_back(folder->TrueItem(i));
        FolderItemRef sub = folder->TrueChild("sub");
        QVERIFY(sub);
        items.push_back(folder->Item(folder->Count())); // through the listing again
        items.push_back(sub);
        items.push_back(FolderItem::FromPath(root_ + "/sub"));
        items.push_back(FolderItem::FromPath(root_ + "/sub/inner.xml"));
        items.push_back(FolderItem::FromPath(root_ + "/no such file"));
        items.push_back(FolderItem::FromPath("/"));
        FolderItemRef subListed;
        for (int32_t i = 1; i <= folder->Count(); ++i)
            if (folder->TrueItem(i)->Name() == "sub") subListed = folder->TrueItem(i);
        QVERIFY(subListed);
        QCOMPARE(subListed->Count(), 1);
        items.push_back(subListed->TrueItem(1));
        for (const FolderItemRef& item : items) {
            QVERIFY(item);
            QCOMPARE(std::string(item->NameView()), item->Name());
            std::string out = "before|";
            item->AppendAbsolutePath(out);
            QCOMPARE(out, "before|" + item->AbsolutePath());
            QVERIFY(out.size() > 7);
        }
        QCOMPARE(std::string(subListed->TrueItem(1)->NameView()), std::string("inner.xml"));
        std::string rootPath;
        FolderItem::FromPath("/")->AppendAbsolutePath(rootPath);
        QCOMPARE(rootPath, std::string("/"));
    }

    void entryProperties_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<bool>("directory");
        QTest::addColumn<bool>("alias");
        QTest::addColumn<qulonglong>("length");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<std::string>("displayName");
        QTest::addColumn<std::string>("type");
        // clang-format off
        QTest::newRow("file") << std::string("plain.txt") << false << false << 5ull << true << std::string("plain.txt") << std::string("text/plain");
        QTest::newRow("empty file") << std::string("empty") << false << false << 0ull << true << std::string("empty") << std::string();
        QTest::newRow("leading dot") << std::string(".hidden") << false << false << 1ull << false << std::string(".hidden") << std::string();
        QTest::newRow("newline") << std::string("new\nline") << false << false << 2ull << true << std::string("new\nline") << std::string();
        QTest::newRow("tab") << std::string("tab\tname") << false << false << 3ull << true << std::string("tab\tname") << std::string();
        QTest::newRow("invalid utf-8") << std::string("bad\xff\xfe") << false << false << 5ull << true
                                       << std::string("bad\xEF\xBF\xBD\xEF\xBF\xBD") << std::string();
        QTest::newRow("folder") << std::string("sub") << true << false << 0ull << true << std::string("sub") << std::string("inode/directory");
        QTest::newRow("link to file") << std::string("link-file") << false << true << 9ull << true << std::string("link-file") << std::string();
        QTest::newRow("link to folder") << std::string("link-dir") << false << true << 3ull << true << std::string("link-dir") << std::string();
        QTest::newRow("dangling link") << std::string("dangling") << false << true << 14ull << true << std::string("dangling") << std::string();
        QTest::newRow("looping link") << std::string("loop") << false << true << 4ull << true << std::string("loop") << std::string();
        // clang-format on
    }
    void entryProperties() {
        QFETCH(std::string, name);
        QFETCH(bool, directory);
        QFETCH(bool, alias);
        QFETCH(qulonglong, length);
        QFETCH(bool, visible);
        QFETCH(std::string, displayName);
        QFETCH(std::string, type);
        FolderItemRef folder = FolderItem::FromPath(root_);
        FolderItemRef entry;
        for (int32_t i = 1; i <= folder->Count(); ++i)
            if (folder->TrueItem(i)->Name() == name) entry = folder->TrueItem(i);
        QVERIFY(entry);
        QVERIFY(entry->Exists());
        QCOMPARE(entry->Directory(), directory);
        QCOMPARE(entry->IsAlias(), alias);
        QCOMPARE(static_cast<qulonglong>(entry->Length()), length);
        QCOMPARE(entry->Visible(), visible);
        QCOMPARE(entry->DisplayName(), displayName);
        QCOMPARE(entry->Type(), type);
        QCOMPARE(entry->AbsolutePath(), root_ + "/" + name + (directory ? "/" : ""));
        QCOMPARE(entry->ShellPath(), root_ + "/" + name);
        // The same entry made from its path answers the same.
        FolderItemRef byPath = FolderItem::FromPath(root_ + "/" + name);
        QCOMPARE(byPath->Name(), name);
        QCOMPARE(byPath->IsAlias(), alias);
        QCOMPARE(byPath->Length(), entry->Length());
        QCOMPARE(byPath->AbsolutePath(), entry->AbsolutePath());
        // Owner and group as the system databases name the entry's ids.
        struct stat st {};
        QCOMPARE(lstat((root_ + "/" + name).c_str(), &st), 0);
        const struct passwd* pw = getpwuid(st.st_uid);
        const struct group* gr = getgrgid(st.st_gid);
        QCOMPARE(entry->Owner(), pw ? std::string(pw->pw_name) : std::to_string(st.st_uid));
        QCOMPARE(entry->Group(), gr ? std::string(gr->gr_name) : std::to_string(st.st_gid));
        QCOMPARE(entry->Permissions(), static_cast<int32_t>(st.st_mode & 07777));
        QVERIFY(!entry->Locked());
    }

    void displayNameReplacesInvalidUtf8_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("display");
        const std::string r = "\xEF\xBF\xBD"; // U+FFFD
        // clang-format off
        QTest::newRow("ascii") << std::string("plain") << std::string("plain");
        QTest::newRow("two-byte") << std::string("caf\xC3\xA9") << std::string("caf\xC3\xA9");
        QTest::newRow("four-byte") << std::string("\xF0\x9F\x98\x80") << std::string("\xF0\x9F\x98\x80");
        QTest::newRow("lone byte") << std::string("a\xFF" "b") << "a" + r + "b";
        QTest::newRow("truncated at end") << std::string("x\xE2\x82") << "x" + r;
        QTest::newRow("truncated before ascii") << std::string("\xE2\x82z") << r + "z";
        QTest::newRow("overlong") << std::string("\xC0\xAF") << r + r;
        QTest::newRow("surrogate") << std::string("\xED\xA0\x80") << r + r + r;
        QTest::newRow("beyond U+10FFFF") << std::string("\xF4\x90\x80\x80") << r + r + r + r;
        QTest::newRow("newline kept") << std::string("a\nb") << std::string("a\nb");
        // clang-format on
    }
    void displayNameReplacesInvalidUtf8() {
        QFETCH(std::string, name);
        QFETCH(std::string, display);
        FolderItemRef item = FolderItem::FromPath(root_ + "/" + name); // need not exist
        QCOMPARE(item->Name(), name);
        QCOMPARE(item->DisplayName(), display);
    }

    void itemResolvesLinksTrueItemDoesNot() {
        FolderItemRef folder = FolderItem::FromPath(root_);
        auto indexOf = [&](const std::string& name) {
            for (int32_t i = 1; i <= folder->Count(); ++i)
                if (folder->TrueItem(i)->Name() == name) return i;
            return 0;
        };
        FolderItemRef toFile = folder->Item(indexOf("link-file"));
        QVERIFY(toFile);
        QCOMPARE(toFile->Name(), std::string("plain.txt"));
        QCOMPARE(toFile->AbsolutePath(), root_ + "/plain.txt");
        QCOMPARE(toFile->Length(), uint64_t(5));
        QVERIFY(!toFile->IsAlias());

        FolderItemRef toDir = folder->Item(indexOf("link-dir"));
        QVERIFY(toDir);
        QVERIFY(toDir->Directory());
        QCOMPARE(toDir->Name(), std::string("sub"));
        QCOMPARE(toDir->AbsolutePath(), root_ + "/sub/");
        QCOMPARE(toDir->Count(), 1);
        QCOMPARE(toDir->Item(1)->Name(), std::string("inner.xml"));
        // The link entry itself is never a folder, so a walk never goes through it.
        QCOMPARE(folder->TrueItem(indexOf("link-dir"))->Count(), 0);

        QVERIFY(folder->Item(indexOf("dangling")).IsNil());
        QVERIFY(folder->Item(indexOf("loop")).IsNil());
        QVERIFY(folder->TrueItem(indexOf("dangling"))->Exists());

        // A plain entry is the same through both.
        FolderItemRef plain = folder->Item(indexOf("plain.txt"));
        QCOMPARE(plain->AbsolutePath(), folder->TrueItem(indexOf("plain.txt"))->AbsolutePath());

        // Child resolves like Item, TrueChild like TrueItem.
        QCOMPARE(folder->Child("link-file")->Name(), std::string("plain.txt"));
        QCOMPARE(folder->TrueChild("link-file")->Name(), std::string("link-file"));
        QVERIFY(folder->Child("dangling").IsNil());
        QVERIFY(folder->TrueChild("dangling")->IsAlias());
    }

    void childNamesMustBePlain_data() {
        QTest::addColumn<std::string>("name");
        // clang-format off
        QTest::newRow("empty") << std::string();
        QTest::newRow("dot") << std::string(".");
        QTest::newRow("dotdot") << std::string("..");
        QTest::newRow("slash") << std::string("a/b");
        QTest::newRow("nul") << std::string("a\0b", 3);
        // clang-format on
    }
    void childNamesMustBePlain() {
        QFETCH(std::string, name);
        FolderItemRef folder = FolderItem::FromPath(root_);
        QVERIFY(folder->Child(name).IsNil());
        QVERIFY(folder->TrueChild(name).IsNil());
    }

    void missingChildIsAnItemThatDoesNotExist() {
        FolderItemRef missing = FolderItem::FromPath(root_)->Child("no such file");
        QVERIFY(missing);
        QVERIFY(!missing->Exists());
        QVERIFY(!missing->Directory());
        QCOMPARE(missing->Length(), uint64_t(0));
        QVERIFY(!missing->ModificationDate().has_value());
        QCOMPARE(missing->Count(), 0);
        QCOMPARE(missing->AbsolutePath(), root_ + "/no such file");
        QCOMPARE(missing->Parent()->AbsolutePath(), root_ + "/");
    }

    void statValues() {
        FolderItemRef f = FolderItem::FromPath(root_)->Child("plain.txt");
        QCOMPARE(f->Permissions(), 0640);
        QVERIFY(f->ModificationDate().has_value());
        QCOMPARE(f->ModificationDate()->UnixSeconds(), int64_t(1234567890));
        if (f->CreationDate()) {
            // Birth time is when the fixture was made, not the modification time we set.
            QVERIFY(f->CreationDate()->UnixSeconds() > 1600000000);
        }
        struct stat st {};
        QCOMPARE(stat((root_ + "/plain.txt").c_str(), &st), 0);
        QCOMPARE(f->Inode(), static_cast<uint64_t>(st.st_ino));
        QVERIFY(f->DeviceId() != 0 || st.st_dev == 0);
    }

    void lockedIsTheImmutableAttribute() {
        const std::string path = root_ + "/../immutable";
        WriteFile(path, "i");
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        int flags = 0;
        const bool can = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         [&] { int on = flags | FS_IMMUTABLE_FL; return ioctl(fd, FS_IOC_SETFLAGS, &on) == 0; }();
        if (!can) {
            close(fd);
            QSKIP("the immutable attribute cannot be set here (needs privilege and file system support)");
        }
        FolderItemRef item = FolderItem::FromPath(path);
        const bool locked = item->Locked();
        const bool deleted = item->Delete();
        ioctl(fd, FS_IOC_SETFLAGS, &flags);
        close(fd);
        QVERIFY(locked);
        QVERIFY(!deleted);
        QVERIFY(!item->Locked());
        QVERIFY(item->Delete());
    }

    void finderInfo() {
        FolderItemRef folder = FolderItem::FromPath(root_);
        FolderItemRef plain = folder->Child("plain.txt");
        QCOMPARE(plain->MacType(), std::string());
        QCOMPARE(plain->MacCreator(), std::string());
        QVERIFY(!plain->HasBundleFlag());
        if (!xattrWorks_) QSKIP("this file system refuses user extended attributes");
        // Through a listing (cached) and through a path.
        FolderItemRef listed;
        for (int32_t i = 1; i <= folder->Count(); ++i)
            if (folder->TrueItem(i)->Name() == "finder") listed = folder->TrueItem(i);
        for (const FolderItemRef& f : {listed, folder->Child("finder")}) {
            QCOMPARE(f->MacType(), std::string("TEXT"));
            QCOMPARE(f->MacCreator(), std::string("ttxt"));
            QVERIFY(f->HasBundleFlag());
            QVERIFY(!f->Visible()); // the invisible flag
        }
        // All-zero codes read as empty.
        const std::string zero = FinderInfoBytes("\0\0\0\0", "\0\0\0\0", 0);
        WriteFile(root_ + "/zero-info", "z");
        QCOMPARE(setxattr((root_ + "/zero-info").c_str(), "user.com.apple.FinderInfo", zero.data(), zero.size(), 0), 0);
        FolderItemRef z = FolderItem::FromPath(root_ + "/zero-info");
        QCOMPARE(z->MacType(), std::string());
        QCOMPARE(z->MacCreator(), std::string());
        QVERIFY(z->Visible());
        QVERIFY(z->Delete());
    }

    void unreadableFolder() {
        const std::string path = root_ + "/../locked";
        QCOMPARE(mkdir(path.c_str(), 0755), 0);
        WriteFile(path + "/x", "x");
        if (geteuid() != 0) {
            QCOMPARE(chmod(path.c_str(), 0), 0);
            FolderItemRef f = FolderItem::FromPath(path);
            QVERIFY(f->Directory());
            QCOMPARE(f->Count(), 0);
            QVERIFY(!f->ReadError().empty());
            QCOMPARE(chmod(path.c_str(), 0755), 0);
        }
        // A folder that goes away between being listed and being read (works for root too).
        FolderItemRef parent = FolderItem::FromPath(root_ + "/..");
        FolderItemRef f;
        for (int32_t i = 1; i <= parent->Count(); ++i)
            if (parent->TrueItem(i)->Name() == "locked") f = parent->TrueItem(i);
        QVERIFY(f);
        QVERIFY(f->Directory());
        QCOMPARE(unlink((path + "/x").c_str()), 0);
        QCOMPARE(rmdir(path.c_str()), 0);
        QCOMPARE(f->Count(), 0);
        QVERIFY(!f->ReadError().empty());
        // A file or a missing item has no read error.
        QCOMPARE(FolderItem::FromPath(root_ + "/plain.txt")->ReadError(), std::string());
    }

    void listingIsReadOnceUntilRefresh() {
        const std::string path = root_ + "/../growing";
        QCOMPARE(mkdir(path.c_str(), 0755), 0);
        WriteFile(path + "/a", "");
        FolderItemRef f = FolderItem::FromPath(path);
        QCOMPARE(f->Count(), 1);
        WriteFile(path + "/b", "");
        QCOMPARE(f->Count(), 1); // the walk sees one consistent listing
        f->Refresh();
        QCOMPARE(f->Count(), 2);
        QCOMPARE(f->Item(2)->Name(), std::string("b"));
    }

    void pathItemsNeverAnswerFromAStaleCache() {
        // A long-lived item (a preferences file) sees the file appear, change and go.
        const std::string path = root_ + "/../prefs-file";
        FolderItemRef f = FolderItem::FromPath(path);
        QVERIFY(!f->Exists());
        QVERIFY(TextOutputStreamWrite(f, "12345"));
        QVERIFY(f->Exists());
        QCOMPARE(f->Length(), uint64_t(5));
        QVERIFY(TextOutputStreamWrite(f, "1"));
        QCOMPARE(f->Length(), uint64_t(1));
        QVERIFY(f->Delete());
        QVERIFY(!f->Exists());
        // A listed item keeps what it saw until Refresh.
        WriteFile(path, "abc");
        FolderItemRef parent = FolderItem::FromPath(root_ + "/..");
        FolderItemRef listed;
        for (int32_t i = 1; i <= parent->Count(); ++i)
            if (parent->TrueItem(i)->Name() == "prefs-file") listed = parent->TrueItem(i);
        QVERIFY(listed);
        QCOMPARE(listed->Length(), uint64_t(3));
        WriteFile(path, "abcdef");
        QCOMPARE(listed->Length(), uint64_t(3));
        listed->Refresh();
        QCOMPARE(listed->Length(), uint64_t(6));
        QVERIFY(listed->Delete());
    }

    void pathsAndParents() {
        QCOMPARE(FolderItem::FromPath("/")->Name(), std::string("/"));
        QCOMPARE(FolderItem::FromPath("/")->AbsolutePath(), std::string("/"));
        QVERIFY(FolderItem::FromPath("/")->Parent().IsNil());
        QCOMPARE(FolderItem::FromPath(root_ + "/sub/")->AbsolutePath(), root_ + "/sub/");
        QCOMPARE(FolderItem::FromPath(root_ + "//sub/./../sub")->AbsolutePath(), root_ + "/sub/");
        QCOMPARE(FolderItem::FromPath(root_ + "/sub/inner.xml")->Parent()->AbsolutePath(), root_ + "/sub/");
        char cwd[PATH_MAX];
        QVERIFY(getcwd(cwd, sizeof cwd));
        QCOMPARE(FolderItem::GetFolderItem("")->ShellPath(), std::string(cwd));
        QCOMPARE(FolderItem::FromPath("/usr/../usr")->ShellPath(), std::string("/usr"));
    }

    void saveInfoRoundTrip() {
        FolderItemRef folder = FolderItem::FromPath(root_);
        QVERIFY(folder->Count() > 5);
        for (int32_t i = 1; i <= folder->Count(); ++i) {
            FolderItemRef entry = folder->TrueItem(i);
            const std::string record = entry->GetSaveInfo();
            QVERIFY(record.find('\n') == std::string::npos);
            FolderItemRef back = FolderItem::ResolveSaveInfo(record);
            QVERIFY2(back, entry->Name().c_str());
            QCOMPARE(back->AbsolutePath(), entry->AbsolutePath());
            QVERIFY(back->Exists());
        }
        // The record is the documented one.
        std::string decoded;
        QVERIFY(fw::Base64::Decode(folder->GetSaveInfo(), decoded));
        QCOMPARE(decoded, "qsi1:" + root_);
    }

    void malformedRecordsResolveToNil_data() {
        QTest::addColumn<std::string>("record");
        const std::string dir = Canonical(tmp_.path().toStdString());
        // clang-format off
        QTest::newRow("empty") << std::string();
        QTest::newRow("not base64") << std::string("!!!!");
        QTest::newRow("bad length") << fw::Base64::Encode("qsi1:" + dir).substr(1);
        // clang-format on
        std::string broken = fw::Base64::Encode("qsi1:" + dir);
        broken.insert(broken.begin() + 4, '\n');
        // clang-format off
        QTest::newRow("line break") << broken;
        QTest::newRow("wrong prefix") << fw::Base64::Encode("qsi2:" + dir);
        QTest::newRow("no prefix") << fw::Base64::Encode(dir);
        QTest::newRow("prefix only") << fw::Base64::Encode("qsi1:");
        QTest::newRow("relative path") << fw::Base64::Encode("qsi1:tree/plain.txt");
        QTest::newRow("nul byte") << fw::Base64::Encode(std::string("qsi1:") + dir + std::string("/tree\0x", 7));
        QTest::newRow("missing parent") << fw::Base64::Encode("qsi1:" + dir + "/no-such-folder/file");
        // clang-format on
    }
    void malformedRecordsResolveToNil() {
        QFETCH(std::string, record);
        FolderItemRef item;
        try {
            item = FolderItem::ResolveSaveInfo(record);
        } catch (...) {
            QFAIL("resolution threw");
        }
        QVERIFY(item.IsNil());
    }

    void deletedItemResolvesToMissingItem() {
        const std::string path = root_ + "/../to-delete.txt";
        WriteFile(path, "x");
        FolderItemRef f = FolderItem::FromPath(path);
        const std::string record = f->GetSaveInfo();
        QVERIFY(f->Delete());
        QVERIFY(!f->Exists());
        FolderItemRef back = FolderItem::ResolveSaveInfo(record);
        QVERIFY(back);
        QVERIFY(!back->Exists());
        QCOMPARE(back->ShellPath(), f->ShellPath());
    }

    void deleteNeverRemovesAFullFolder() {
        const std::string path = root_ + "/../full";
        QCOMPARE(mkdir(path.c_str(), 0755), 0);
        WriteFile(path + "/keep", "k");
        FolderItemRef f = FolderItem::FromPath(path);
        QVERIFY(!f->Delete());
        QVERIFY(f->Exists());
        QVERIFY(f->Child("keep")->Delete());
        QVERIFY(f->Delete());
        QVERIFY(!f->Exists());
        FolderItemRef made = FolderItem::FromPath(path);
        QVERIFY(made->CreateAsFolder());
        QVERIFY(made->Directory());
    }

    void deepTreeDoesNotRunOutOfDescriptors() {
        // Deeper than the listing budget under the lowered limit: every level is still read.
        const int depth = 150;
        std::string path = Canonical(tmp_.path().toStdString()) + "/deep";
        QCOMPARE(mkdir(path.c_str(), 0755), 0);
        const std::string top = path;
        for (int i = 0; i < depth; ++i) {
            path += "/d";
            QCOMPARE(mkdir(path.c_str(), 0755), 0);
            WriteFile(path + "/f", std::string(static_cast<size_t>(i % 7), 'x'));
        }
        std::vector<FolderItemRef> chain; // keep every listing alive, as a walk does
        chain.push_back(FolderItem::FromPath(top));
        for (int i = 0; i < depth; ++i) {
            FolderItemRef cur = chain.back();
            QCOMPARE(cur->Count(), i == 0 ? 1 : 2);
            FolderItemRef sub = cur->Item(cur->Count() == 1 ? 1 : 1); // "d" sorts before "f"
            QCOMPARE(sub->Name(), std::string("d"));
            QVERIFY(sub->Directory());
            if (i > 0) {
                FolderItemRef file = cur->Item(2);
                QCOMPARE(file->Name(), std::string("f"));
                QCOMPARE(file->Length(), uint64_t((i - 1) % 7));
            }
            chain.push_back(sub);
        }
        QCOMPARE(chain.back()->Count(), 1);
        QCOMPARE(chain.back()->Item(1)->Length(), uint64_t((depth - 1) % 7));
        // Descriptors are still available for other work.
        const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        close(fd);
    }

    // Items deeper than the system's path limit, and deeper than the descriptor budget (32 under the limit
    // of 128 set above): every level is read, its properties are right, and the items made from such
    // paths work too. Nothing is looked up by its whole path.
    void itemsBeyondThePathLimit() {
        const int levels = 40; // paths of about 10,000 bytes
        const std::string top = Canonical(tmp_.path().toStdString()) + "/long";
        QCOMPARE(mkdir(top.c_str(), 0755), 0);
        const std::string deepest = MakeLongChain(top, levels);
        QVERIFY(deepest.size() > 8192);
        struct stat st {};
        QCOMPARE(stat(deepest.c_str(), &st), -1); // the system itself refuses the whole path
        QCOMPARE(errno, ENAMETOOLONG);
        struct Cleanup {
            std::string top;
            ~Cleanup() {
                const int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                RemoveChainAt(fd, std::string(250, static_cast<char>('a' + 1 % 5)));
                close(fd);
                rmdir(top.c_str());
            }
        } cleanup{top};

        // Down through the listings, keeping every folder (as a walk does).
        std::vector<FolderItemRef> chain{FolderItem::FromPath(top)};
        std::string path = top + "/";
        for (int level = 1; level <= levels; ++level) {
            const FolderItemRef folder = chain.back();
            QCOMPARE(folder->Count(), level == 1 ? 1 : 2);
            const FolderItemRef sub = folder->Item(1);
            path += sub->Name() + "/";
            QVERIFY(sub->Directory());
            QCOMPARE(sub->AbsolutePath(), path);
            QVERIFY(fw::WalkTesting::OpenDescriptors() <= fw::WalkTesting::DescriptorBudget());
            chain.push_back(sub);
        }
        QCOMPARE(chain.back()->Count(), 1);
        // Back up: every level's file, read again after its folder's descriptor was given up.
        for (int level = levels; level >= 1; --level) {
            const FolderItemRef file = chain[static_cast<size_t>(level)]->Item(level == levels ? 1 : 2);
            QCOMPARE(file->Name(), std::string("f"));
            QCOMPARE(file->Length(), uint64_t(level));
            // A listed item's parent is its listing's folder, found without a look-up.
            QCOMPARE(file->Parent()->AbsolutePath(), chain[static_cast<size_t>(level)]->AbsolutePath());
            QCOMPARE(file->Parent()->Count(), chain[static_cast<size_t>(level)]->Count());
        }

        // Items made from such a path.
        const FolderItemRef byPath = FolderItem::FromPath(deepest);
        QVERIFY(byPath->Directory());
        QCOMPARE(byPath->AbsolutePath(), deepest + "/");
        QCOMPARE(byPath->Count(), 1);
        QCOMPARE(byPath->Item(1)->Length(), uint64_t(levels));
        QCOMPARE(FolderItem::FromPath(deepest + "/f")->Length(), uint64_t(levels));
        const FolderItemRef back = FolderItem::ResolveSaveInfo(byPath->GetSaveInfo());
        QVERIFY(back && back->Directory());
        const FolderItemRef made = byPath->TrueChild("made");
        QVERIFY(made->CreateAsFolder());
        QVERIFY(made->Directory());
        QVERIFY(made->Delete());
        QVERIFY(!made->Exists());

        // A link that deep, followed: its target's canonical path (the system cannot give it whole).
        const int at = open((top + "/" + std::string(250, 'b')).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(at >= 0);
        int cur = at;
        for (int level = 2; level < levels; ++level) {
            const int next = openat(cur, std::string(250, static_cast<char>('a' + level % 5)).c_str(),
                                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(cur);
            cur = next;
        }
        QCOMPARE(symlinkat(std::string(250, static_cast<char>('a' + levels % 5)).c_str(), cur, "down"), 0);
        QCOMPARE(symlinkat("f", cur, "file"), 0);
        close(cur);
        const FolderItemRef folder = chain[static_cast<size_t>(levels - 1)];
        folder->Refresh();
        FolderItemRef down, file;
        for (int32_t i = 1; i <= folder->Count(); ++i) {
            if (folder->TrueItem(i)->Name() == "down") down = folder->Item(i);
            if (folder->TrueItem(i)->Name() == "file") file = folder->Item(i);
        }
        QVERIFY(down && file);
        QVERIFY(down->FromAlias());
        QCOMPARE(down->AbsolutePath(), deepest + "/");
        QCOMPARE(down->Count(), 1);
        QCOMPARE(file->AbsolutePath(), folder->AbsolutePath() + "f");
        QCOMPARE(file->Length(), uint64_t(levels - 1));
    }

    void manyItemsFromOneListing() {
        const std::string path = Canonical(tmp_.path().toStdString()) + "/many";
        QCOMPARE(mkdir(path.c_str(), 0755), 0);
        const int n = 3000;
        for (int i = 0; i < n; ++i) WriteFile(path + "/" + std::to_string(i), std::string(static_cast<size_t>(i % 13), 'y'));
        FolderItemRef f = FolderItem::FromPath(path);
        QCOMPARE(f->Count(), n);
        std::string previous;
        uint64_t total = 0, expectedTotal = 0;
        for (int i = 0; i < n; ++i) expectedTotal += static_cast<uint64_t>(i % 13);
        for (int32_t i = 1; i <= n; ++i) {
            FolderItemRef c = f->Item(i);
            QVERIFY(previous < c->Name());
            previous = c->Name();
            total += c->Length();
        }
        QCOMPARE(total, expectedTotal);
    }

    // The process out of descriptors, with what the folder listings keep open as its only reserve: every
    // way the walk opens a folder gives that back and opens the folder all the same. With nothing to give
    // back, the item or the listing says why it could not be had: nothing passes for an empty folder or for
    // an item that is not there.
    void aShortageOfDescriptors_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("reserve");
        for (const char* way : {"a folder's listing", "a folder opened again", "a listing read by path", "a link's target",
                                "an item beyond the path limit"}) {
            QTest::newRow((std::string(way) + ", the listings' descriptors to give back").c_str()) << way << true;
            QTest::newRow((std::string(way) + ", nothing to give back").c_str()) << way << false;
        }
    }
    void aShortageOfDescriptors() {
        QFETCH(QString, way);
        QFETCH(bool, reserve);
        // Nothing but the calls below may take a descriptor meanwhile.
        fw::WalkTesting::SetReadAhead(false);
        struct ReadAheadBack {
            ~ReadAheadBack() { fw::WalkTesting::SetReadAhead(std::nullopt); }
        } readAheadBack;
        QVERIFY(quarlin_test::ReadAheadThreadsEnd());

        const std::string top = Canonical(tmp_.path().toStdString()) + "/short";
        if (access(top.c_str(), F_OK) != 0) {
            QCOMPARE(mkdir(top.c_str(), 0755), 0);
            QCOMPARE(mkdir((top + "/sub").c_str(), 0755), 0);
            WriteFile(top + "/sub/inner", "inner");
            WriteFile(top + "/file", "12345");
            QCOMPARE(symlink("sub", (top + "/link").c_str()), 0);
            for (const char* spare : {"/spare1", "/spare2", "/spare3"}) QCOMPARE(mkdir((top + spare).c_str(), 0755), 0);
            QVERIFY(MakeLongChain(top + "/sub", 20).size() > PATH_MAX); // "sub" holds it, before "inner"
        }
        const FolderItemRef folder = FolderItem::FromPath(top);
        const auto entry = [&folder](const std::string& name) {
            for (int32_t i = 1; i <= folder->Count(); ++i)
                if (folder->TrueItem(i)->Name() == name) return folder->TrueItem(i);
            return FolderItemRef();
        };
        std::string deepest = top + "/sub";
        for (int level = 1; level <= 20; ++level) deepest += "/" + std::string(250, static_cast<char>('a' + level % 5));

        // What the way needs looked at before the shortage, then nothing open but what it needs open.
        const FolderItemRef sub = entry("sub");
        const FolderItemRef file = entry("file");
        const FolderItemRef link = entry("link");
        const FolderItemRef subByPath = FolderItem::FromPath(top + "/sub");
        const FolderItemRef deep = FolderItem::FromPath(deepest);
        QVERIFY(sub && file && link);
        fw::DescriptorShortage::GiveBack();
        if (way == "a folder's listing") QVERIFY(sub->Directory()); // the folder holding it open again
        if (way == "a link's target") QVERIFY(link->IsAlias());     // likewise
        QCOMPARE(fw::WalkTesting::OpenDescriptors(), way == "a folder's listing" || way == "a link's target" ? 1 : 0);
        std::vector<FolderItemRef> spares; // each listing keeps its folder open
        if (reserve) {
            for (const char* spare : {"/spare1", "/spare2", "/spare3"}) {
                spares.push_back(FolderItem::FromPath(top + spare));
                QCOMPARE(spares.back()->Count(), 0);
            }
        }

        quarlin_test::DescriptorExhaustion exhaustion;
        QVERIFY(exhaustion.Take());
        const std::string shortage = fw::DescriptorShortage::Reason();
        QCOMPARE(shortage, std::string("Too many open files"));
        if (way == "a folder's listing") {
            const int32_t count = sub->Count();
            const std::string error = sub->ReadError();
            exhaustion.Release();
            QCOMPARE(count, reserve ? 2 : 0);
            QCOMPARE(error, reserve ? std::string() : shortage);
        } else if (way == "a folder opened again") {
            const bool exists = file->Exists();
            const std::string error = file->LookupError();
            exhaustion.Release();
            QCOMPARE(exists, reserve);
            QCOMPARE(error, reserve ? std::string() : shortage);
            if (reserve) QCOMPARE(file->Length(), uint64_t(5));
        } else if (way == "a listing read by path") {
            const int32_t count = subByPath->Count();
            const std::string error = subByPath->ReadError();
            exhaustion.Release();
            QCOMPARE(count, reserve ? 2 : 0);
            QCOMPARE(error, reserve ? std::string() : shortage);
        } else if (way == "a link's target") {
            const FolderItemRef target = link->Resolved();
            QVERIFY(target); // never nil for want of descriptors: nil means a link that leads nowhere
            const bool exists = target->Exists();
            const std::string error = target->LookupError();
            exhaustion.Release();
            QCOMPARE(exists, reserve);
            QCOMPARE(error, reserve ? std::string() : shortage);
            QVERIFY(target->FromAlias());
            if (reserve) QCOMPARE(target->AbsolutePath(), top + "/sub/");
            if (!reserve) QVERIFY(!target->Exists()); // it stays a look-up that failed
        } else {
            const bool exists = deep->Exists();
            const std::string error = deep->LookupError();
            exhaustion.Release();
            QCOMPARE(exists, reserve);
            QCOMPARE(error, reserve ? std::string() : shortage);
            QVERIFY(deep->Directory()); // looked up again, now that there are descriptors
        }
    }

    // The process at its open-file limit (EMFILE) and the system's file table full (ENFILE) are both a
    // shortage, after which the walk gives back what its caches hold and tries once more; nothing else is.
    void aShortageIsTheProcessOrTheSystemOutOfDescriptors() {
        QVERIFY(fw::DescriptorShortage::Is(EMFILE));
        QVERIFY(fw::DescriptorShortage::Is(ENFILE));
        QVERIFY(!fw::DescriptorShortage::Is(ENOMEM));
        QVERIFY(!fw::DescriptorShortage::Is(EACCES));
    }

    // Start-up raises the soft open-file limit to the hard one: the walk keeps folders open for speed, and
    // the toolkit takes descriptors of its own. A child made by fork() has the limit the process started
    // with (programs that use select() need it), while the process keeps the raised one.
    void theSoftLimitIsRaisedToTheHardLimit() {
        struct rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &before), 0);
        struct rlimit low = before;
        low.rlim_cur = 32;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
        const bool raised = fw::DescriptorBudget::RaiseSoftLimit();
        struct rlimit now {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &now), 0);
        // Both sides of one fork: the child writes its soft limit down and ends at once.
        int pipeEnds[2];
        QCOMPARE(pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t child = fork();
        if (child == 0) {
            struct rlimit own {};
            getrlimit(RLIMIT_NOFILE, &own);
            const ssize_t written = write(pipeEnds[1], &own.rlim_cur, sizeof own.rlim_cur);
            _exit(written == sizeof own.rlim_cur ? 0 : 1);
        }
        close(pipeEnds[1]);
        rlim_t childSoft = 0;
        const ssize_t got = child > 0 ? read(pipeEnds[0], &childSoft, sizeof childSoft) : -1;
        close(pipeEnds[0]);
        int status = -1;
        if (child > 0) waitpid(child, &status, 0);
        struct rlimit afterFork {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &afterFork), 0);
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &before), 0);
        QVERIFY(raised);
        QCOMPARE(now.rlim_cur, before.rlim_max);
        QCOMPARE(now.rlim_max, before.rlim_max);
        QVERIFY(child > 0);
        QCOMPARE(got, ssize_t(sizeof childSoft));
        QCOMPARE(status, 0);
        QCOMPARE(childSoft, low.rlim_cur);             // the child: the limit the process started with
        QCOMPARE(afterFork.rlim_cur, before.rlim_max); // the process: still raised
    }
};

QUARLIN_TEST_MAIN(TestFolderItem)
#include "test_folderitem.moc"
