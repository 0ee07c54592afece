// The Finder-info attribute of a listed child is read relative to its folder's open descriptor, with the
// system's relative call where it has one and through the descriptor's /proc entry otherwise (forced here
// through the test switch); both give the same codes and flags, a link's own attribute is read (never
// its target's), and items made from a path read by path.

#include "support/TestFiles.h"
#include "support/TestMain.h"

#include "platform/core/FolderItem.h"
#include "platform/core/WalkTesting.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

using fw::FolderItem;
using fw::FolderItemRef;
using quarlin_test::FinderInfoBytes;

namespace {

constexpr const char kAttribute[] = "user.com.apple.FinderInfo";

struct Expected {
    std::string type, creator;
    bool visible;
    bool bundle;
};

// The children of a folder by name.
std::map<std::string, FolderItemRef> Children(const FolderItemRef& folder) {
    std::map<std::string, FolderItemRef> out;
    for (int32_t i = 1; i <= folder->Count(); ++i) {
        FolderItemRef c = folder->TrueItem(i);
        out[c->Name()] = c;
    }
    return out;
}

} // namespace

class TestFinderInfoReads : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    std::string root_;
    bool xattrWorks_ = false;
    std::map<std::string, Expected> expected_;

    bool Set(const std::string& name, const std::string& value) {
        return setxattr((root_ + "/" + name).c_str(), kAttribute, value.data(), value.size(), 0) == 0;
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        char* c = realpath(tmp_.path().toUtf8().constData(), nullptr);
        QVERIFY(c);
        root_ = std::string(c) + "/tree";
        std::free(c);
        QCOMPARE(mkdir(root_.c_str(), 0755), 0);
        for (const char* f : {"plain.txt", "finder", "zero", "short", "long", "two flags"})
            std::ofstream(root_ + "/" + f) << "x";
        QCOMPARE(mkdir((root_ + "/bundle").c_str(), 0755), 0);
        QCOMPARE(symlink("finder", (root_ + "/link").c_str()), 0);
        xattrWorks_ = Set("finder", FinderInfoBytes("TEXT", "ttxt", 0x4000));
        if (!xattrWorks_) return;
        QVERIFY(Set("zero", FinderInfoBytes("\0\0\0\0", "\0\0\0\0", 0)));
        QVERIFY(Set("short", std::string("APPLaplt"))); // too short to hold the flags: absent
        QVERIFY(Set("long", std::string(40, 'L')));     // longer than Finder info: absent
        QVERIFY(Set("two flags", FinderInfoBytes("APPL", "????", 0x4000 | 0x2000)));
        QVERIFY(Set("bundle", FinderInfoBytes("\0\0\0\0", "\0\0\0\0", 0x2000)));
        expected_ = {
            {"plain.txt", {"", "", true, false}},
            {"finder", {"TEXT", "ttxt", false, false}},
            {"zero", {"", "", true, false}},
            {"short", {"", "", true, false}},
            {"long", {"", "", true, false}},
            {"two flags", {"APPL", "????", false, true}},
            {"bundle", {"", "", true, true}},
            {"link", {"", "", true, false}}, // the link's own (none)
        };
    }

    // The reads are counted per item: no worker reads ahead of these tests.
    void init() { fw::WalkTesting::SetReadAhead(false); }
    void cleanup() {
        fw::WalkTesting::ForcePathAttributeReads(false);
        fw::WalkTesting::SetReadAhead(std::nullopt);
    }

    void bothWaysReadTheSameInfo_data() {
        QTest::addColumn<bool>("byPath");
        QTest::newRow("relative to the folder") << false;
        QTest::newRow("by full path") << true;
    }

    void bothWaysReadTheSameInfo() {
        QFETCH(bool, byPath);
        if (!xattrWorks_) QSKIP("this file system refuses user extended attributes");
        if (!byPath && !fw::WalkTesting::RelativeAttributeReadsAvailable())
            QSKIP("this system has no relative attribute call");
        fw::WalkTesting::ForcePathAttributeReads(byPath);
        const uint64_t relativeBefore = fw::WalkTesting::RelativeAttributeReads();
        const uint64_t pathBefore = fw::WalkTesting::PathAttributeReads();
        auto children = Children(FolderItem::FromPath(root_));
        QCOMPARE(children.size(), expected_.size());
        for (const auto& [name, e] : expected_) {
            const FolderItemRef& item = children.at(name);
            QVERIFY2(item, name.c_str());
            QCOMPARE(item->MacType(), e.type);
            QCOMPARE(item->MacCreator(), e.creator);
            QCOMPARE(item->Visible(), e.visible);
            QCOMPARE(item->HasBundleFlag(), e.bundle);
        }
        // One read per item, each the way asked for (the answers are kept by a listed item).
        const uint64_t relative = fw::WalkTesting::RelativeAttributeReads() - relativeBefore;
        const uint64_t path = fw::WalkTesting::PathAttributeReads() - pathBefore;
        if (byPath) {
            QCOMPARE(relative, uint64_t(0));
            QCOMPARE(path, uint64_t(expected_.size()));
        } else {
            QCOMPARE(relative, uint64_t(expected_.size()));
            QCOMPARE(path, uint64_t(0));
        }
    }

    void itemsMadeFromAPathReadByPath() {
        if (!xattrWorks_) QSKIP("this file system refuses user extended attributes");
        const uint64_t relativeBefore = fw::WalkTesting::RelativeAttributeReads();
        FolderItemRef item = FolderItem::FromPath(root_ + "/finder");
        QCOMPARE(item->MacType(), std::string("TEXT"));
        QCOMPARE(fw::WalkTesting::RelativeAttributeReads(), relativeBefore);
        // A link made from a path: its own attribute, not its target's.
        QCOMPARE(FolderItem::FromPath(root_ + "/link")->MacType(), std::string());
    }

    // Both ways go through the folder's descriptor, never the whole path: a folder renamed after it was
    // listed still gives its children's info.
    void relativeReadsFollowTheListedFolder() {
        if (!xattrWorks_) QSKIP("this file system refuses user extended attributes");
        if (!fw::WalkTesting::RelativeAttributeReadsAvailable()) QSKIP("this system has no relative attribute call");
        const std::string moved = root_ + "-moved";
        auto children = Children(FolderItem::FromPath(root_));
        fw::WalkTesting::ForcePathAttributeReads(true);
        auto byPath = Children(FolderItem::FromPath(root_));
        fw::WalkTesting::ForcePathAttributeReads(false);
        QCOMPARE(rename(root_.c_str(), moved.c_str()), 0);
        const std::string type = children.at("finder")->MacType();
        fw::WalkTesting::ForcePathAttributeReads(true);
        const std::string typeByPath = byPath.at("finder")->MacType();
        QCOMPARE(rename(moved.c_str(), root_.c_str()), 0);
        QCOMPARE(type, std::string("TEXT"));
        QCOMPARE(typeByPath, std::string("TEXT"));
    }
};

QUARLIN_TEST_MAIN(TestFinderInfoReads)
#include "test_finder_info_reads.moc"
