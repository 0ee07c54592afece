// The package test (LaunchServices.IsBundled) on a fixture tree: packages by extension and by Finder flag,
// plain folders, volume roots, deep folders, odd names, a folder removed between listing and test, and the
// records and exception it uses.

#include <QtTest>

#include <cerrno>

#include "engine/LSIteminfoRecord.h"
#include "engine/LaunchServices.h"
#include "engine/MacOSException.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "support/MacFixture.h"
#include "support/TestMain.h"

using namespace macfixture;

namespace {

using CopyItemInfo = int32_t (*)(const void*, uint32_t, void*);
using RetainProc = const void* (*)(const void*);
using RetainCountProc = long (*)(const void*);
using ReleaseProc = void (*)(const void*);

} // namespace

// Qt runs these slots against one temporary tree: initTestCase builds the root and learns whether
// Finder flags can be written, each test makes its own folders under root_ and calls
// LaunchServices::IsBundled on them, and cleanupTestCase removes the tree. The folders stay until
// then, so every test and data row uses names of its own.
class TestPackageTest : public QObject {
    Q_OBJECT

    QTemporaryDir tree_;
    // The canonical path of the temporary folder; every fixture path is built by appending to it.
    std::string root_;
    // True once SetFinderFlags worked on the probe folder; rows that need Finder flags skip while
    // it is false.
    bool xattrs_ = false;

    // Joins root_ and a relative path with one slash, so item("Swap") is the item at root_/Swap;
    // relative must not begin with a slash.
    fw::FolderItemRef item(const std::string& relative) const { return fw::FolderItem::FromPath(root_ + "/" + relative); }

private slots:
    void initTestCase() {
        QVERIFY(tree_.isValid());
        // The canonical form is taken so that the paths built below match the ones the library
        // reports back.
        root_ = Canonical(tree_.path().toStdString());
        QVERIFY(MakeFolder(root_ + "/probe"));
        // Writing flag value 0 to a throwaway folder tests whether extended attributes are
        // accepted at all, without giving any row's folder a flag.
        xattrs_ = SetFinderFlags(root_ + "/probe", 0);
        if (!xattrs_) qWarning("user extended attributes refused here (errno %d): Finder-flag rows skip", errno);
    }

    void cleanupTestCase() { RemoveTree(root_); }

    // Each row names one folder made directly in root_, the Finder flags to write on it (or -1 for
    // none), and the expected answer.
    void folders_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("finderFlags"); // -1: no Finder information
        QTest::addColumn<bool>("bundled");
        // clang-format off
        QTest::newRow("plain folder") << QByteArray("Documents") << -1 << false;
        QTest::newRow("application") << QByteArray("Editor.app") << -1 << true;
        QTest::newRow("extension in capitals") << QByteArray("EDITOR.APP") << -1 << true;
        QTest::newRow("mixed-case extension") << QByteArray("Pane.PrefPane") << -1 << true;
        QTest::newRow("bundle") << QByteArray("Codec.bundle") << -1 << true;
        QTest::newRow("kernel extension") << QByteArray("Driver.kext") << -1 << true;
        QTest::newRow("rich text directory") << QByteArray("Notes.rtfd") << -1 << true;
        QTest::newRow("sparse bundle") << QByteArray("Disk.sparsebundle") << -1 << true;
        // A name that is only the extension still counts, whereas ".cache" below does not, because
        // only the extension decides.
        QTest::newRow("extension alone") << QByteArray(".app") << -1 << true;
        QTest::newRow("extension alone in capitals") << QByteArray(".XPC") << -1 << true;
        QTest::newRow("extension without its dot") << QByteArray("app") << -1 << false;
        QTest::newRow("last extension of the list") << QByteArray("Library.photoslibrary") << -1 << true;
        // Only the last extension is checked: "Editor.app.old" ends in ".old" and is no package.
        QTest::newRow("extension in the middle") << QByteArray("Editor.app.old") << -1 << false;
        QTest::newRow("near miss") << QByteArray("Editorapp") << -1 << false;
        QTest::newRow("hidden folder") << QByteArray(".cache") << -1 << false;
        // The has-bundle flag is bit 0x2000: 0x6400 contains it and gives true, while 0xDFFF sets
        // every other bit of the 16 and gives false.
        QTest::newRow("has-bundle flag") << QByteArray("Flagged") << 0x2000 << true;
        QTest::newRow("has-bundle among others") << QByteArray("Flagged2") << 0x6400 << true;
        QTest::newRow("other flags only") << QByteArray("Invisible") << 0x4000 << false;
        QTest::newRow("all other flags") << QByteArray("Busy") << 0xDFFF << false;
        QTest::newRow("zero flags") << QByteArray("Zero") << 0 << false;
        QTest::newRow("non-ASCII application") << QByteArray("Caf\xc3\xa9 \xc3\x9c" "bersicht.app") << -1 << true;
        QTest::newRow("non-ASCII folder") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e") << -1 << false;
        // The name holds bytes that are not valid UTF-8, yet the ASCII extension still makes it a
        // package.
        QTest::newRow("invalid UTF-8 application") << QByteArray("bad\xff\xfe" "name.app") << -1 << true;
        QTest::newRow("invalid UTF-8 folder") << QByteArray("caf\xe9") << -1 << false;
        QTest::newRow("blanks and newline") << QByteArray(" a\nb .app") << -1 << true;
        QTest::newRow("leading dash") << QByteArray("-rf") << -1 << false;
        // clang-format on
    }
    void folders() {
        QFETCH(QByteArray, name);
        QFETCH(int, finderFlags);
        QFETCH(bool, bundled);
        const std::string path = root_ + "/" + name.toStdString();
        QVERIFY(MakeFolder(path));
        // The folder is made before the skip, so a skipped row still leaves its folder in the
        // tree.
        if (finderFlags >= 0) {
            if (!xattrs_) QSKIP("user extended attributes are refused here");
            QVERIFY(SetFinderFlags(path, static_cast<uint16_t>(finderFlags)));
        }
        QCOMPARE(LaunchServices::IsBundled(fw::FolderItem::FromPath(path)), bundled);
        // The same answer for the item as the walk gets it, from its parent folder's listing.
        const fw::FolderItemRef parent = fw::FolderItem::FromPath(root_);
        bool seen = false;
        // Listing indexes run from 1 to Count inclusive.
        for (int32_t i = 1; i <= parent->Count(); ++i) {
            const fw::FolderItemRef child = parent->TrueItem(i);
            if (child && child->Name() == name.toStdString()) {
                QCOMPARE(LaunchServices::IsBundled(child), bundled);
                seen = true;
            }
        }
        // Fails if the listing never yielded an entry of that name, so the second check cannot
        // pass by never running.
        QVERIFY(seen);
    }

    // The walk never asks about files; a file with a package's extension is still no package.
    void fileIsNoPackage() {
        // A plain file named like a package must still answer false.
        QVERIFY(MakeFile(root_ + "/Script.app"));
        QVERIFY(!LaunchServices::IsBundled(item("Script.app")));
    }

    // A folder inside a package is not itself a package, but a package nested inside one still is.
    void insidePackage() {
        QVERIFY(MakeFolder(root_ + "/Outer.app"));
        QVERIFY(MakeFolder(root_ + "/Outer.app/Contents"));
        QVERIFY(MakeFolder(root_ + "/Outer.app/Contents/PlugIns.plugin"));
        QVERIFY(!LaunchServices::IsBundled(item("Outer.app/Contents")));
        QVERIFY(LaunchServices::IsBundled(item("Outer.app/Contents/PlugIns.plugin")));
    }

    void deepFolders() {
        std::string relative = "deep";
        QVERIFY(MakeFolder(root_ + "/" + relative));
        // This makes 121 folders below root_ ("deep" and then level0 to level119), with Deep.app
        // below the last.
        for (int level = 0; level < 120; ++level) {
            relative += "/level" + std::to_string(level);
            QVERIFY(MakeFolder(root_ + "/" + relative));
        }
        QVERIFY(MakeFolder(root_ + "/" + relative + "/Deep.app"));
        QVERIFY(!LaunchServices::IsBundled(item(relative)));
        QVERIFY(LaunchServices::IsBundled(item(relative + "/Deep.app")));
    }

    // A folder whose path runs through a link (a start folder chosen by such a path), and a link's target
    // as the walk takes it when it resolves aliases.
    void throughLinks() {
        QVERIFY(MakeFolder(root_ + "/real"));
        QVERIFY(MakeFolder(root_ + "/real/Inner.app"));
        QVERIFY(MakeFolder(root_ + "/real/inner"));
        // "via" points at the real folder, so "via/Inner.app" reaches its item through a link in
        // the middle of the path.
        QVERIFY(symlink((root_ + "/real").c_str(), (root_ + "/via").c_str()) == 0);
        QVERIFY(symlink((root_ + "/real/Inner.app").c_str(), (root_ + "/shortcut").c_str()) == 0);
        QVERIFY(LaunchServices::IsBundled(item("via/Inner.app")));
        QVERIFY(!LaunchServices::IsBundled(item("via/inner")));
        // Resolved follows the "shortcut" link to Inner.app, which must be a folder and answer
        // true.
        const fw::FolderItemRef target = item("shortcut")->Resolved();
        QVERIFY(target && target->Directory());
        QVERIFY(LaunchServices::IsBundled(target));
        // The link itself is no folder and no package.
        QVERIFY(!LaunchServices::IsBundled(item("shortcut")));
    }

    // Every mounted volume's root folder is tested like any folder, its reference coming from the volume.
    void volumeRoots() {
        QVERIFY(!LaunchServices::IsBundled(fw::FolderItem::FromPath("/")));
        // Volumes are indexed from 0; the expected answer comes from the volume's own name,
        // lowercased and checked for ".app".
        for (int32_t i = 0; i < fw::VolumeCount(); ++i) {
            const fw::FolderItemRef volume = fw::Volume(i);
            QVERIFY(volume);
            const bool expected = QByteArray::fromStdString(volume->Name()).toLower().endsWith(".app");
            QCOMPARE(LaunchServices::IsBundled(volume), expected);
        }
    }

    // A folder on another volume is reached through that volume's root folder, below the first volume.
    void folderOnAnotherVolume() {
        const fw::FolderItemRef top = fw::FolderItem::FromPath("/");
        std::string mount;
        // The search starts at index 1, skips volume 0, and stops at the first later volume where
        // a scratch folder can be made.
        for (int32_t i = 1; i < fw::VolumeCount() && mount.empty(); ++i) {
            const std::string candidate = fw::Volume(i)->ShellPath();
            const std::string probe = candidate + "/quarlin-test-XXXXXX";
            // mkdtemp overwrites the trailing XXXXXX in its argument, so it needs a writable,
            // NUL-terminated copy of the template.
            std::vector<char> buffer(probe.begin(), probe.end());
            buffer.push_back('\0');
            if (access(candidate.c_str(), W_OK) == 0 && mkdtemp(buffer.data())) mount = buffer.data();
        }
        if (mount.empty()) QSKIP("no second writable volume");
        QVERIFY(MakeFolder(mount + "/Other.app"));
        QVERIFY(MakeFolder(mount + "/Other"));
        const bool bundled = LaunchServices::IsBundled(fw::FolderItem::FromPath(mount + "/Other.app"));
        const bool plain = LaunchServices::IsBundled(fw::FolderItem::FromPath(mount + "/Other"));
        // The scratch folders are removed before the checks, because a failing QVERIFY returns at
        // once and would leave them on the other volume.
        rmdir((mount + "/Other.app").c_str());
        rmdir((mount + "/Other").c_str());
        rmdir(mount.c_str());
        QVERIFY(bundled);
        QVERIFY(!plain);
    }

    // A nil item stands for the working folder.
    void nilIsTheWorkingFolder() {
        QVERIFY(MakeFolder(root_ + "/Here.app"));
        {
            // The inner block ends that working folder before the next one is set, so each null
            // item is checked against its own folder.
            WorkingFolder here(root_ + "/Here.app");
            QVERIFY(LaunchServices::IsBundled(fw::FolderItemRef()));
        }
        WorkingFolder plain(root_);
        QVERIFY(!LaunchServices::IsBundled(fw::FolderItemRef()));
    }

    // A folder listed by the walk and removed before its test gives a distinct, catchable failure.
    void removedBetweenListingAndTest_data() {
        // Only emptiness matters: "gone" removes only the listed folder, while an empty string
        // also removes its parent.
        QTest::addColumn<QString>("remove"); // what goes, relative to the listed folder's parent
        // clang-format off
        QTest::newRow("the folder") << "gone";
        QTest::newRow("the folder's parent") << "";
        // clang-format on
    }
    void removedBetweenListingAndTest() {
        QFETCH(QString, remove);
        // The static counter gives each data row its own parent, vanish-1 and then vanish-2,
        // because the tree persists between rows.
        static int round = 0;
        const std::string parentPath = root_ + "/vanish-" + std::to_string(++round);
        QVERIFY(MakeFolder(parentPath));
        QVERIFY(MakeFolder(parentPath + "/gone"));
        const fw::FolderItemRef parent = fw::FolderItem::FromPath(parentPath);
        // The listing is taken while the child still exists; removing it afterwards leaves the
        // item stale.
        QCOMPARE(parent->Count(), 1);
        const fw::FolderItemRef child = parent->TrueItem(1);
        QVERIFY(child && child->Directory());
        QVERIFY(rmdir((parentPath + "/gone").c_str()) == 0);
        if (remove.isEmpty()) QVERIFY(rmdir(parentPath.c_str()) == 0);
        try {
            LaunchServices::IsBundled(child);
            QFAIL("no exception for a folder that is gone");
        } catch (const MacOSException& e) {
            // The failure must come from building the reference one level down, with
            // file-not-found (-43) and no message text.
            QCOMPARE(e.FunctionName(), std::string("FSMakeFSRefUnicode"));
            QCOMPARE(e.ErrorCode(), MacOSException::fnfErr);
            QCOMPARE(e.ErrorCode(), -43);
            QCOMPARE(e.Message, std::string());
        }
    }

    // A folder replaced by another of the same name is the new folder.
    void replacedFolder() {
        QVERIFY(MakeFolder(root_ + "/Swap"));
        // The same item object is kept across the removal and the re-creation, and must still
        // answer as a plain folder.
        const fw::FolderItemRef swap = item("Swap");
        QVERIFY(!LaunchServices::IsBundled(swap));
        QVERIFY(rmdir((root_ + "/Swap").c_str()) == 0);
        QVERIFY(MakeFolder(root_ + "/Swap"));
        QVERIFY(!LaunchServices::IsBundled(swap));
    }

    void missingFunctions_data() {
        QTest::addColumn<QString>("library");
        // clang-format off
        QTest::newRow("library without the functions") << QUARLIN_EMPTY_LIBRARY;
        // A path that does not exist covers the case where the library file itself cannot be
        // loaded.
        QTest::newRow("no library file") << "/nonexistent/libquarlin_macapi.so";
        // clang-format on
    }
    void missingFunctions() {
        QFETCH(QString, library);
        // The override stays in effect until the end of the test, so IsBundled looks up its
        // functions in this library.
        LibraryOverride override(library.toStdString());
        try {
            LaunchServices::IsBundled(fw::FolderItem::FromPath(root_));
            QFAIL("no exception without the system functions");
        } catch (const fw::FunctionNotFoundException& e) {
            // The first function the test needs is the one for the top folder's volume.
            QVERIFY2(e.Message.find("FSGetVolumeInfo") != std::string::npos, e.Message.c_str());
            // The message must name both the library actually tried and the usual system library
            // in quotes.
            QVERIFY2(e.Message.find(library.toStdString()) != std::string::npos, e.Message.c_str());
            QVERIFY2(e.Message.find(std::string("\"") + fw::System::CarbonLibrary + "\"") != std::string::npos,
                     e.Message.c_str());
        }
    }

    void itemInfoRecord() {
        LSIteminfoRecord record;
        // A new record is 24 zero bytes.
        QCOMPARE(record.Size(), int64_t(24));
        QCOMPARE(record.ToString(), std::string(24, '\0'));
        record.setUInt32Value(0, 0xFFFFFFFEu);
        // Flags reads the first 32-bit field as signed, so 0xFFFFFFFE comes back as -2.
        QCOMPARE(record.Flags(), -2); // signed
        record.setUInt32Value(0, 0x0000100Au);
        QCOMPARE(record.Flags(), 0x100A);
    }

    // The record owns the strings that Launch Services stores in it and releases each once when it goes.
    void itemInfoRecordReleasesItsStrings() {
        QVERIFY(MakeFile(root_ + "/notes.txt"));
        const char* lib = fw::System::CarbonLibrary;
        const auto makeRef = fw::System::Function<int32_t (*)(const uint8_t*, void*, uint8_t*)>("FSPathMakeRef", lib);
        const auto copyInfo = fw::System::Function<CopyItemInfo>("LSCopyItemInfoForRef", lib);
        const auto retain = fw::System::Function<RetainProc>("CFRetain", lib);
        const auto count = fw::System::Function<RetainCountProc>("CFGetRetainCount", lib);
        const auto release = fw::System::Function<ReleaseProc>("CFRelease", lib);
        // An 80-byte block receives the file reference that FSPathMakeRef fills in.
        fw::MemoryBlock ref(80);
        const std::string path = root_ + "/notes.txt";
        // The null third argument means no directory result is requested.
        QCOMPARE(makeRef(reinterpret_cast<const uint8_t*>(path.c_str()), ref.Address(), nullptr), 0);

        const void* extension = nullptr;
        {
            LSIteminfoRecord record;
            // Request bit 0x1 asks only for the extension, so the icon field must stay zero.
            QCOMPARE(copyInfo(ref.Address(), 0x1 /* the extension */, record.Address()), 0);
            const uint32_t handle = record.UInt32Value(LSIteminfoRecord::kExtensionOffset);
            QVERIFY(handle != 0);
            QCOMPARE(record.UInt32Value(LSIteminfoRecord::kIconFileNameOffset), 0u);
            // The stored string handle is a 32-bit value, widened through uintptr_t into a
            // pointer.
            extension = reinterpret_cast<const void*>(static_cast<uintptr_t>(handle));
            QCOMPARE(count(extension), 1L);
            // The extra retain keeps the string alive after the record goes, so the count can
            // still be read.
            retain(extension); // keep it alive to see what the record does
            QCOMPARE(count(extension), 2L);
        }
        // Back to one after the record's scope ends, which shows the record released the string
        // exactly once.
        QCOMPARE(count(extension), 1L);
        release(extension);
        QCOMPARE(count(extension), 0L);
    }

    void macOSException() {
        // A code given with the function name alone leaves Message empty.
        const MacOSException e("LSCopyItemInfoForRef", -10814);
        QCOMPARE(e.FunctionName(), std::string("LSCopyItemInfoForRef"));
        QCOMPARE(e.ErrorCode(), -10814);
        QCOMPARE(e.Message, std::string());
        QCOMPARE(e.ClassName(), std::string("MacOSException"));
        try {
            // Caught through the fw::RuntimeException base, ClassName still gives the derived name
            // and dynamic_cast recovers the code.
            throw MacOSException("FSGetVolumeInfo", -35);
        } catch (const fw::RuntimeException& base) {
            QCOMPARE(base.ClassName(), std::string("MacOSException"));
            QCOMPARE(dynamic_cast<const MacOSException&>(base).ErrorCode(), -35);
        }
    }
};

QUARLIN_TEST_MAIN(TestPackageTest)
#include "test_packagetest.moc"
