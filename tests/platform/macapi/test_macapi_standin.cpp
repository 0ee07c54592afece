// The stand-in library's own contract, called by name as the program calls it: result codes, directory IDs
// and volume numbers, record layouts, the Launch Services flags, and a process out of descriptors.

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/MemoryBlock.h"
#include "platform/core/System.h"
#include "support/DescriptorExhaustion.h"
#include "support/MacFixture.h"
#include "support/TestCopy.h"
#include "support/TestMain.h"

using namespace macfixture;
using fw::MemoryBlock;

namespace {

const std::string kLib = fw::System::CarbonLibrary;

using FSPathMakeRefProc = int32_t (*)(const uint8_t*, void*, uint8_t*);
using FSPathMakeRefWithOptionsProc = int32_t (*)(const uint8_t*, uint32_t, void*, uint8_t*);
using FSMakeFSRefUnicodeProc = int16_t (*)(const void*, uint32_t, const void*, uint32_t, void*);
using FSGetVolumeInfoProc = int16_t (*)(int16_t, uint32_t, int16_t*, uint32_t, void*, void*, void*);
using FSRefMakePathProc = int16_t (*)(const void*, void*, uint32_t);
using FSGetCatalogInfoProc = int16_t (*)(const void*, uint32_t, void*, void*, void*, void*);
using FSCompareFSRefsProc = int16_t (*)(const void*, const void*);
using FSMakeFSSpecProc = int16_t (*)(int16_t, int32_t, const void*, void*);
using LSCopyItemInfoForRefProc = int32_t (*)(const void*, uint32_t, void*);

template <class P>
P fn(const char* name) {
    return fw::System::Function<P>(name, kLib);
}

constexpr uint32_t kVolume = 0x4, kParentDirID = 0x8, kNodeID = 0x10, kNodeFlags = 0x2;

struct Info {
    int16_t status = 0;
    int32_t vRefNum = 0;
    uint32_t parentDirID = 0;
    uint32_t nodeID = 0;
    uint16_t nodeFlags = 0;
};

Info catalogInfo(const MemoryBlock& ref) {
    MemoryBlock info(144);
    Info out;
    out.status = fn<FSGetCatalogInfoProc>("FSGetCatalogInfo")(ref.Address(), kVolume | kParentDirID | kNodeID | kNodeFlags,
                                                              info.Address(), nullptr, nullptr, nullptr);
    out.vRefNum = info.Short(2);
    out.parentDirID = info.UInt32Value(4);
    out.nodeID = info.UInt32Value(8);
    out.nodeFlags = info.UShort(0);
    return out;
}

int32_t pathRef(const std::string& path, MemoryBlock& ref, bool follow = false) {
    return fn<FSPathMakeRefWithOptionsProc>("FSPathMakeRefWithOptions")(reinterpret_cast<const uint8_t*>(path.c_str()),
                                                                        follow ? 0 : 1, ref.Address(), nullptr);
}

int16_t childRef(const MemoryBlock& parent, const std::string& name, MemoryBlock& ref) {
    const MemoryBlock units = MemoryBlock::UTF16(name);
    return fn<FSMakeFSRefUnicodeProc>("FSMakeFSRefUnicode")(parent.Address(), static_cast<uint32_t>(units.Size() / 2),
                                                            units.Address(), 0xFFFF, ref.Address());
}

int16_t firstVolume() {
    int16_t volume = 0;
    fn<FSGetVolumeInfoProc>("FSGetVolumeInfo")(0, 1, &volume, 0, nullptr, nullptr, nullptr);
    return volume;
}

// Set in the copy of the test that reads the mount table first while short of descriptors.
const char* const kFirstTableCopy = "QUARLIN_TEST_FIRST_MOUNT_TABLE_COPY";

MemoryBlock pascal(const std::string& text) {
    MemoryBlock block(256);
    block.setPString(0, text);
    return block;
}

} // namespace

class TestMacApiStandIn : public QObject {
    Q_OBJECT

    QTemporaryDir tree_;
    std::string root_;
    bool xattrs_ = false;

    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    MemoryBlock ref(const std::string& relative) const {
        MemoryBlock out(80);
        if (pathRef(path(relative), out) != 0) qWarning("no reference for %s", relative.c_str());
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(tree_.isValid());
        root_ = Canonical(tree_.path().toStdString());
        for (const char* folder : {"f", "f/g", "App.app", "Lib.bundle", ".hidden", "Flagged", "Ghost"}) {
            QVERIFY(MakeFolder(path(folder)));
        }
        QVERIFY(MakeFile(path("f/file")));
        QVERIFY(symlink(path("f").c_str(), path("to-f").c_str()) == 0);
        xattrs_ = SetFinderFlags(path("Flagged"), 0x2000) && SetFinderFlags(path("Ghost"), 0x4000);
    }
    void cleanupTestCase() { RemoveTree(root_); }

    void directoryIDs() {
        const Info f = catalogInfo(ref("f"));
        const Info g = catalogInfo(ref("f/g"));
        const Info file = catalogInfo(ref("f/file"));
        QCOMPARE(f.status, int16_t(0));
        QVERIFY(f.nodeID > 2);
        QCOMPARE(g.parentDirID, f.nodeID);
        QCOMPARE(file.parentDirID, f.nodeID);
        QVERIFY(g.nodeID != f.nodeID);
        QCOMPARE(file.nodeID, 0u); // only folders have directory IDs here
        QCOMPARE(f.nodeFlags & 0x10, 0x10);
        QCOMPARE(file.nodeFlags & 0x10, 0);
        QCOMPARE(catalogInfo(ref("f")).nodeID, f.nodeID); // stable
        // The root folder of a volume has the parent ID 1.
        MemoryBlock top(80);
        QCOMPARE(pathRef("/", top), 0);
        QCOMPARE(catalogInfo(top).parentDirID, 1u);
    }

    void childReferences_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("status");
        QTest::newRow("folder") << QByteArray("g") << 0;
        QTest::newRow("file") << QByteArray("file") << 0;
        QTest::newRow("missing") << QByteArray("nothing") << -43;
        QTest::newRow("empty") << QByteArray() << -37;
        QTest::newRow("dot") << QByteArray(".") << -37;
        QTest::newRow("dot dot") << QByteArray("..") << -37;
        QTest::newRow("slash") << QByteArray("g/x") << -37;
    }
    void childReferences() {
        QFETCH(QByteArray, name);
        QFETCH(int, status);
        MemoryBlock made(80);
        QCOMPARE(int(childRef(ref("f"), name.toStdString(), made)), status);
        if (status != 0) {
            QCOMPARE(made.ToString(), std::string(80, '\0')); // nothing written
        } else {
            QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(made.Address(), ref("f/" + name.toStdString()).Address()),
                     int16_t(0));
        }
    }

    void childOfAFile() {
        MemoryBlock made(80);
        QCOMPARE(childRef(ref("f/file"), "x", made), int16_t(-120));
    }

    // A parent reached through a link stands for the folder it leads to.
    void childThroughLink() {
        MemoryBlock viaLink(80);
        QCOMPARE(childRef(ref("to-f"), "g", viaLink), int16_t(0));
        QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(viaLink.Address(), ref("f/g").Address()), int16_t(0));
        QCOMPARE(catalogInfo(viaLink).parentDirID, catalogInfo(ref("f")).nodeID);
        // Made following the link, the reference is the folder; without, the link itself.
        MemoryBlock followed(80);
        QCOMPARE(pathRef(path("to-f"), followed, true), 0);
        QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(followed.Address(), ref("f").Address()), int16_t(0));
        QVERIFY(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(ref("to-f").Address(), ref("f").Address()) != 0);
    }

    void pathBuffer() {
        const MemoryBlock g = ref("f/g");
        const std::string expected = path("f/g");
        const auto makePath = fn<FSRefMakePathProc>("FSRefMakePath");
        MemoryBlock exact(static_cast<int64_t>(expected.size()) + 1);
        QCOMPARE(makePath(g.Address(), exact.Address(), static_cast<uint32_t>(exact.Size())), int16_t(0));
        QCOMPARE(exact.CString(0), expected);
        MemoryBlock shortBuffer(static_cast<int64_t>(expected.size()));
        QVERIFY(makePath(g.Address(), shortBuffer.Address(), static_cast<uint32_t>(shortBuffer.Size())) != 0);
        QCOMPARE(shortBuffer.ToString(), std::string(expected.size(), '\0'));
    }

    void badReferences() {
        MemoryBlock garbage(80);
        garbage.setStringValue(0, "not a reference at all");
        MemoryBlock out(80);
        QCOMPARE(catalogInfo(garbage).status, int16_t(-1401));
        QCOMPARE(catalogInfo(MemoryBlock(80)).status, int16_t(-1401));
        QCOMPARE(childRef(garbage, "x", out), int16_t(-1401));
        QCOMPARE(fn<FSGetCatalogInfoProc>("FSGetCatalogInfo")(nullptr, 0, nullptr, nullptr, nullptr, nullptr), int16_t(-50));
        // Catalog information this library does not answer is refused, not left empty.
        MemoryBlock info(144);
        QCOMPARE(fn<FSGetCatalogInfoProc>("FSGetCatalogInfo")(ref("f").Address(), 0x20, info.Address(), nullptr, nullptr,
                                                              nullptr),
                 int16_t(-50));
    }

    void fsSpecRecords() {
        const auto makeSpec = fn<FSMakeFSSpecProc>("FSMakeFSSpec");
        const Info f = catalogInfo(ref("f"));
        MemoryBlock specRec(70);
        QCOMPARE(makeSpec(static_cast<int16_t>(f.vRefNum), static_cast<int32_t>(f.nodeID), pascal("g").Address(),
                          specRec.Address()),
                 int16_t(0));
        QCOMPARE(specRec.Short(0), int16_t(f.vRefNum));
        QCOMPARE(specRec.UInt32Value(2), f.nodeID);
        QCOMPARE(specRec.PString(6), std::string("g"));
        // A missing entry: the FSSpec record is made and the result says it is not there.
        MemoryBlock missing(70);
        QCOMPARE(makeSpec(static_cast<int16_t>(f.vRefNum), static_cast<int32_t>(f.nodeID), pascal("new").Address(),
                          missing.Address()),
                 int16_t(-43));
        QCOMPARE(missing.UInt32Value(2), f.nodeID);
        QCOMPARE(missing.PString(6), std::string("new"));
        // An empty name: the folder itself.
        MemoryBlock self(70);
        QCOMPARE(makeSpec(static_cast<int16_t>(f.vRefNum), static_cast<int32_t>(f.nodeID), pascal("").Address(),
                          self.Address()),
                 int16_t(0));
        QCOMPARE(self.PString(6), std::string("f"));
        QCOMPARE(self.UInt32Value(2), f.parentDirID);
        // A directory ID nobody handed out, and a name too long for the record.
        MemoryBlock out(70);
        QCOMPARE(makeSpec(-100, 0x7FFFFF00, pascal("g").Address(), out.Address()), int16_t(-120));
        QCOMPARE(makeSpec(static_cast<int16_t>(f.vRefNum), static_cast<int32_t>(f.nodeID),
                          pascal(std::string(64, 'x')).Address(), out.Address()),
                 int16_t(-37));
        // A FSSpec record whose length byte runs past its 70 bytes is refused, not read beyond its end.
        const auto fromSpec = fn<int16_t (*)(const void*, void*)>("FSpMakeFSRef");
        MemoryBlock made(80);
        QCOMPARE(fromSpec(specRec.Address(), made.Address()), int16_t(0));
        QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(made.Address(), ref("f/g").Address()), int16_t(0));
        MemoryBlock overlong = specRec;
        overlong.setByte(6, 64);
        MemoryBlock untouched(80);
        QCOMPARE(fromSpec(overlong.Address(), untouched.Address()), int16_t(-37));
        QCOMPARE(untouched.ToString(), std::string(80, '\0'));
    }

    void volumes() {
        const auto getVolumeInfo = fn<FSGetVolumeInfoProc>("FSGetVolumeInfo");
        uint32_t index = 1;
        int16_t first = 0;
        MemoryBlock root(80), name(512);
        QCOMPARE(getVolumeInfo(0, 1, &first, 0, nullptr, name.Address(), root.Address()), int16_t(0));
        QCOMPARE(name.UTF16Value(2, name.UShort(0)), std::string("/"));
        QCOMPARE(catalogInfo(root).vRefNum, int32_t(first));
        while (getVolumeInfo(0, index, nullptr, 0, nullptr, nullptr, nullptr) == 0) ++index;
        QCOMPARE(getVolumeInfo(0, index, nullptr, 0, nullptr, nullptr, nullptr), int16_t(-35));
        MemoryBlock again(80);
        QCOMPARE(getVolumeInfo(first, 0, nullptr, 0, nullptr, nullptr, again.Address()), int16_t(0));
        QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(root.Address(), again.Address()), int16_t(0));
        QCOMPARE(getVolumeInfo(12345, 0, nullptr, 0, nullptr, nullptr, again.Address()), int16_t(-35));
        QCOMPARE(getVolumeInfo(first, 0, nullptr, 0x1, nullptr, nullptr, nullptr), int16_t(-50)); // information
    }

    void itemFlags_data() {
        QTest::addColumn<QString>("relative"); // "/" : the root folder
        QTest::addColumn<uint32_t>("flags");
        QTest::newRow("folder") << "f" << 0x8u;
        QTest::newRow("application") << "App.app" << (0x2u | 0x4u | 0x8u);
        QTest::newRow("bundle") << "Lib.bundle" << (0x2u | 0x8u);
        QTest::newRow("hidden folder") << ".hidden" << (0x8u | 0x40u);
        QTest::newRow("file") << "f/file" << 0x1u;
        QTest::newRow("link") << "to-f" << 0x20u;
        QTest::newRow("root") << "/" << (0x8u | 0x1000u);
        QTest::newRow("has-bundle flag") << "Flagged" << (0x2u | 0x8u);
        QTest::newRow("invisible flag") << "Ghost" << (0x8u | 0x40u);
    }
    void itemFlags() {
        QFETCH(QString, relative);
        QFETCH(uint32_t, flags);
        if ((relative == "Flagged" || relative == "Ghost") && !xattrs_) QSKIP("user extended attributes refused");
        MemoryBlock item(80);
        if (relative == "/") {
            QCOMPARE(pathRef("/", item), 0);
        } else {
            item = ref(relative.toStdString());
        }
        MemoryBlock info(24);
        QCOMPARE(fn<LSCopyItemInfoForRefProc>("LSCopyItemInfoForRef")(item.Address(), 0x4, info.Address()), 0);
        QCOMPARE(info.UInt32Value(0), flags);
        QCOMPARE(info.StringValue(4, 20), std::string(20, '\0')); // only the flags were asked for
    }

    // A chain of references from the root folder down to a folder deeper than any path the system takes:
    // every level, its flags, its path, its parent, and the same folder made from its whole path.
    void referencesBeyondThePathLimit() {
        const std::string base = root_ + "/long";
        QVERIFY(MakeFolder(base));
        std::vector<std::string> names;
        std::string deepest = base;
        int at = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < 24; ++level) { // more than 6,000 bytes
            names.push_back(std::string(250, static_cast<char>('a' + level % 26)));
            QCOMPARE(mkdirat(at, names.back().c_str(), 0755), 0);
            const int next = openat(at, names.back().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(at);
            at = next;
            deepest += "/" + names.back();
        }
        QCOMPARE(mkdirat(at, "Deep.app", 0755), 0);
        close(at);
        names.push_back("Deep.app");
        deepest += "/Deep.app";

        std::vector<MemoryBlock> chain{ref("long")};
        for (const std::string& name : names) {
            MemoryBlock made(80);
            QCOMPARE(childRef(chain.back(), name, made), int16_t(0));
            chain.push_back(made);
        }
        MemoryBlock info(24);
        QCOMPARE(fn<LSCopyItemInfoForRefProc>("LSCopyItemInfoForRef")(chain.back().Address(), 0x4, info.Address()), 0);
        QCOMPARE(info.UInt32Value(0), 0x2u | 0x4u | 0x8u);
        MemoryBlock path(8192);
        QCOMPARE(fn<FSRefMakePathProc>("FSRefMakePath")(chain.back().Address(), path.Address(), 8192u), int16_t(0));
        QCOMPARE(path.CString(0), deepest);
        MemoryBlock parent(80);
        QCOMPARE(fn<FSGetCatalogInfoProc>("FSGetCatalogInfo")(chain.back().Address(), 0, nullptr, nullptr, nullptr,
                                                              parent.Address()),
                 int16_t(0));
        QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(parent.Address(), chain[chain.size() - 2].Address()),
                 int16_t(0));
        MemoryBlock whole(80);
        QCOMPARE(pathRef(deepest, whole), 0);
        QCOMPARE(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(whole.Address(), chain.back().Address()), int16_t(0));
        QCOMPARE(catalogInfo(whole).parentDirID, catalogInfo(chain[chain.size() - 2]).nodeID);
    }

    // References made again from the root folder down, as the package test makes them for every folder,
    // after the folders changed: a folder gone is not found at its own level, and a folder put in the
    // place of another is the new one.
    void chainsFromTheRootFolderSeeChanges() {
        for (const char* folder : {"c", "c/x", "c/x/y", "c/x/y/z"}) QVERIFY(MakeFolder(path(folder)));
        // The names from the root folder down to an entry below the fixture.
        std::vector<std::string> names;
        const QStringList parts = QString::fromStdString(root_).split('/', Qt::SkipEmptyParts);
        for (const QString& part : parts) names.push_back(part.toStdString());
        auto chainTo = [&](const std::vector<std::string>& below, int16_t& status, int& failedAt) {
            MemoryBlock current(80);
            status = fn<FSGetVolumeInfoProc>("FSGetVolumeInfo")(firstVolume(), 0, nullptr, 0, nullptr, nullptr,
                                                                current.Address());
            failedAt = -1;
            std::vector<std::string> all = names;
            all.insert(all.end(), below.begin(), below.end());
            for (size_t i = 0; i < all.size() && status == 0; ++i) {
                MemoryBlock next(80);
                status = childRef(current, all[i], next);
                if (status != 0) failedAt = static_cast<int>(i) - static_cast<int>(names.size());
                current = next;
            }
            return current;
        };
        int16_t status = 0;
        int failedAt = 0;
        const MemoryBlock z = chainTo({"c", "x", "y", "z"}, status, failedAt);
        QCOMPARE(status, int16_t(0));
        chainTo({"c", "x", "y", "z"}, status, failedAt); // the same again
        QCOMPARE(status, int16_t(0));
        // "y" moved away with what it holds, a new "y" with a new "z" in its place.
        QCOMPARE(rename(path("c/x/y").c_str(), path("c/y-old").c_str()), 0);
        QVERIFY(MakeFolder(path("c/x/y")));
        QVERIFY(MakeFolder(path("c/x/y/z")));
        const MemoryBlock newZ = chainTo({"c", "x", "y", "z"}, status, failedAt);
        QCOMPARE(status, int16_t(0));
        QVERIFY(fn<FSCompareFSRefsProc>("FSCompareFSRefs")(newZ.Address(), z.Address()) != 0);
        QCOMPARE(catalogInfo(z).status, int16_t(-43)); // the old reference's place holds another folder
        QCOMPARE(catalogInfo(newZ).status, int16_t(0));
        // "x" removed with everything in it: the chain ends at "x", not below.
        chainTo({"c", "x", "y", "z"}, status, failedAt);
        RemoveTree(path("c/x"));
        chainTo({"c", "x", "y", "z"}, status, failedAt);
        QCOMPARE(status, int16_t(-43));
        QCOMPARE(failedAt, 1);
    }

    // Calls may come from several threads at once.
    void concurrentCalls() {
        std::vector<std::thread> threads;
        std::vector<int> failures(4, 0);
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 200; ++i) {
                    MemoryBlock made(80);
                    if (childRef(ref("f"), i % 2 ? "g" : "file", made) != 0) ++failures[static_cast<size_t>(t)];
                    if (catalogInfo(made).status != 0) ++failures[static_cast<size_t>(t)];
                }
            });
        }
        for (auto& thread : threads) thread.join();
        QCOMPARE(failures, std::vector<int>(4, 0));
    }

    // The mount table read again, directory IDs handed out and strings made and released, all at once: every
    // thread gets the same answers as one alone, and every string goes at its last release.
    void concurrentTables() {
        const auto getVolumeInfo = fn<FSGetVolumeInfoProc>("FSGetVolumeInfo");
        const auto copyInfo = fn<LSCopyItemInfoForRefProc>("LSCopyItemInfoForRef");
        const auto count = fn<long (*)(const void*)>("CFGetRetainCount");
        const auto release = fn<void (*)(const void*)>("CFRelease");
        int16_t firstVolume = 0;
        QCOMPARE(getVolumeInfo(0, 1, &firstVolume, 0, nullptr, nullptr, nullptr), int16_t(0));
        const uint32_t folderID = catalogInfo(ref("f")).nodeID;
        for (int i = 0; i < 8; ++i) QVERIFY(MakeFolder(path("f/g/n" + std::to_string(i))));
        QVERIFY(MakeFile(path("notes.txt")));
        std::vector<std::thread> threads;
        std::vector<int> failures(4, 0);
        std::vector<uint32_t> dirIDs(8 * 4, 0);
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                int& failed = failures[static_cast<size_t>(t)];
                for (int i = 0; i < 100; ++i) {
                    int16_t volume = 0;
                    if (getVolumeInfo(0, 1, &volume, 0, nullptr, nullptr, nullptr) != 0 || volume != firstVolume) ++failed;
                    MemoryBlock file = ref("notes.txt");
                    MemoryBlock info(24);
                    if (copyInfo(file.Address(), 0x1, info.Address()) != 0) ++failed;
                    const auto string = reinterpret_cast<const void*>(uintptr_t(info.UInt32Value(12)));
                    if (count(string) != 1) ++failed;
                    release(string);
                    if (count(string) != 0) ++failed;
                    if (catalogInfo(ref("f")).nodeID != folderID) ++failed;
                    const int n = i % 8;
                    const uint32_t id = catalogInfo(ref("f/g/n" + std::to_string(n))).nodeID;
                    uint32_t& seen = dirIDs[static_cast<size_t>(t * 8 + n)];
                    if (id == 0 || (seen != 0 && seen != id)) ++failed;
                    seen = id;
                }
            });
        }
        for (auto& thread : threads) thread.join();
        QCOMPARE(failures, std::vector<int>(4, 0));
        // One directory ID per folder, whichever thread asked first.
        for (int n = 0; n < 8; ++n) {
            for (int t = 1; t < 4; ++t) QCOMPARE(dirIDs[static_cast<size_t>(t * 8 + n)], dirIDs[static_cast<size_t>(n)]);
            for (int m = 0; m < n; ++m) QVERIFY(dirIDs[static_cast<size_t>(m)] != dirIDs[static_cast<size_t>(n)]);
        }
    }

    // The process out of descriptors: a call gives back the folders the stand-in keeps open and is made all
    // the same; with nothing left to give back, it answers "too many files open" (tmfoErr, -42), which the
    // program tells from any other failure, and all is well again once there are descriptors.
    void aShortageOfDescriptors() {
        for (const char* folder : {"s", "s/t", "s/t/u", "s/t/u/v"}) QVERIFY(MakeFolder(path(folder)));
        const auto releaseFolders = fn<void (*)()>("QuarlinStandInReleaseDescriptors");
        releaseFolders();
        const MemoryBlock t = ref("s/t"); // the folders on the way to it stay open, "s/t" itself is not
        quarlin_test::DescriptorExhaustion exhaustion;
        QVERIFY(exhaustion.Take());
        MemoryBlock u(80);
        const int16_t made = childRef(t, "u", u); // opens "s/t": one descriptor more
        releaseFolders();
        QVERIFY(exhaustion.Take()); // what the stand-in closed
        MemoryBlock v(80);
        const int16_t refused = childRef(u, "v", v);
        exhaustion.Release();
        QCOMPARE(made, int16_t(0));
        QCOMPARE(refused, int16_t(-42));
        QCOMPARE(childRef(u, "v", v), int16_t(0));
        QCOMPARE(catalogInfo(v).status, int16_t(0));
    }

    // The mount table, read the first time while the process is out of descriptors: the stand-in gives back
    // the folders it keeps open and reads the table once more, rather than go on with the root volume alone.
    // Only a process whose stand-in has not read the table yet shows it: a copy of this test makes a
    // reference with room for one descriptor (the root folder's, which the table then takes over), and
    // counts the volumes it has then and after reading the table again.
    void aFirstMountTableReadShortOfDescriptorsReadsItAgain() {
        const auto getVolumeInfo = fn<FSGetVolumeInfoProc>("FSGetVolumeInfo");
        const auto makeRef = fn<FSPathMakeRefWithOptionsProc>("FSPathMakeRefWithOptions");
        const auto volumes = [getVolumeInfo] {
            uint32_t index = 2; // asking for the first volume would read the table again
            while (getVolumeInfo(0, index, nullptr, 0, nullptr, nullptr, nullptr) == 0) ++index;
            return static_cast<int>(index) - 1;
        };
        if (qEnvironmentVariableIsSet(kFirstTableCopy)) {
            const std::string top = root_.substr(0, root_.find('/', 1)); // a folder in the root folder
            MemoryBlock ref(80);
            // The sanitizers' check of an object's dynamic type needs a pipe the first time it meets a type,
            // which a process out of descriptors cannot make: the stream the table is parsed with is met here.
            {
                std::istringstream lines("a\nb\n");
                std::string line;
                while (std::getline(lines, line)) {
                }
            }
            quarlin_test::DescriptorExhaustion exhaustion;
            QVERIFY(exhaustion.Take());
            exhaustion.GiveOne();
            const int32_t made = makeRef(reinterpret_cast<const uint8_t*>(top.c_str()), 1, ref.Address(), nullptr);
            exhaustion.Release();
            QCOMPARE(made, int32_t(0));
            const int found = volumes();
            int16_t first = 0;
            QCOMPARE(getVolumeInfo(0, 1, &first, 0, nullptr, nullptr, nullptr), int16_t(0));
            const int all = volumes();
            if (all < 2) QSKIP("the system has one volume only");
            QCOMPARE(found, all);
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kFirstTableCopy, "1");
        QByteArray output;
        QVERIFY2(quarlin_test::RunTestCopy("aFirstMountTableReadShortOfDescriptorsReadsItAgain", env, output),
                 output.constData());
    }
};

QUARLIN_TEST_MAIN(TestMacApiStandIn)
#include "test_macapi_standin.moc"
