// fw::System: environment variables, the microsecond clock, looking functions up by name (the stand-in
// library found from the executable's folder; a library loaded short of descriptors), and the volumes and
// Mac identifiers of items.

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <thread>

#include "platform/core/DescriptorShortage.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "platform/core/WalkTesting.h"
#include "support/DescriptorExhaustion.h"
#include "support/MacFixture.h"
#include "support/TestMain.h"

using fw::System;

using namespace macfixture;

class TestSystem : public QObject {
    Q_OBJECT

    QTemporaryDir tree_;
    std::string root_;

private slots:
    void initTestCase() {
        QVERIFY(tree_.isValid());
        root_ = Canonical(tree_.path().toStdString());
        QVERIFY(mkdir((root_ + "/a").c_str(), 0755) == 0);
        QVERIFY(mkdir((root_ + "/a/b").c_str(), 0755) == 0);
        QVERIFY(mkdir((root_ + "/c").c_str(), 0755) == 0);
        QVERIFY(MakeFile(root_ + "/a/file.txt"));
    }

    void environmentVariable() {
        qputenv("QUARLIN_TEST_VALUE", "x y");
        QCOMPARE(System::EnvironmentVariable("QUARLIN_TEST_VALUE"), std::string("x y"));
        qunsetenv("QUARLIN_TEST_VALUE");
        QCOMPARE(System::EnvironmentVariable("QUARLIN_TEST_VALUE"), std::string());
        QCOMPARE(System::EnvironmentVariable("HOME"), qgetenv("HOME").toStdString());
    }

    void microsecondsAdvance() {
        constexpr int pauseMs = 3;
        const double first = System::Microseconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        const double second = System::Microseconds();
        QVERIFY(first > 0);
        // The pause, less a millisecond to spare.
        QVERIFY2(second - first >= (pauseMs - 1) * 1000, qPrintable(QString::number(second - first)));
        double previous = second;
        for (int i = 0; i < 1000; ++i) {
            const double now = System::Microseconds();
            QVERIFY(now >= previous);
            previous = now;
        }
    }

    // The test executable lives one folder below the application's: the library is found above it.
    void standInFoundFromTheExecutable() {
        const std::string resolved = System::ResolvedLibraryPath(System::CarbonLibrary);
        QCOMPARE(Canonical(resolved), Canonical(QUARLIN_MACAPI_LIBRARY));
        QVERIFY(System::IsFunctionAvailable("FSMakeFSRefUnicode", System::CarbonLibrary));
        QVERIFY(System::IsFunctionAvailable("LSCopyItemInfoForRef", System::CarbonLibrary));
        QVERIFY(System::IsFunctionAvailable("CFRelease",
                                            "/System/Library/Frameworks/CoreFoundation.framework/CoreFoundation"));
        QVERIFY(System::FunctionAddress("FSGetVolumeInfo", System::CarbonLibrary) != nullptr);
    }

    void missingFunction_data() {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("library");
        // clang-format off
        QTest::newRow("not in the stand-in") << "FSNoSuchCall" << QString(System::CarbonLibrary);
        QTest::newRow("library file missing") << "FSMakeFSSpec" << "/nonexistent/libnothing.so";
        QTest::newRow("empty name") << "" << QString(System::CarbonLibrary);
        // clang-format on
    }
    void missingFunction() {
        QFETCH(QString, function);
        QFETCH(QString, library);
        QVERIFY(!System::IsFunctionAvailable(function.toStdString(), library.toStdString()));
        try {
            System::FunctionAddress(function.toStdString(), library.toStdString());
            QFAIL("no exception");
        } catch (const fw::FunctionNotFoundException& e) {
            QVERIFY2(e.Message.find("\"" + function.toStdString() + "\"") != std::string::npos, e.Message.c_str());
            // The library as the caller named it, and the file looked in.
            QVERIFY2(e.Message.find("\"" + library.toStdString() + "\"") != std::string::npos, e.Message.c_str());
            const std::string file = System::ResolvedLibraryPath(library.toStdString());
            QVERIFY2(e.Message.find(file) != std::string::npos, e.Message.c_str());
            QCOMPARE(e.ClassName(), std::string("FunctionNotFoundException"));
        }
    }

    void otherLibrariesOpenAsNamed() {
        QVERIFY(System::IsFunctionAvailable("getpid", "libc.so.6"));
        using GetPid = pid_t (*)();
        QCOMPARE(System::Function<GetPid>("getpid", "libc.so.6")(), getpid());
    }

    void mapLibraryReplacesAndRestores() {
        {
            LibraryOverride empty(QUARLIN_EMPTY_LIBRARY);
            QVERIFY(!System::IsFunctionAvailable("FSMakeFSSpec", System::CarbonLibrary));
            QVERIFY(System::IsFunctionAvailable("quarlin_test_empty_library_marker", System::CarbonLibrary));
        }
        QVERIFY(System::IsFunctionAvailable("FSMakeFSSpec", System::CarbonLibrary));
    }

    // Loading a library takes a descriptor for a moment: short of them, the folder listings give back what
    // they hold and the library is loaded all the same; with nothing to give back it is not found now, and
    // is loaded once there are descriptors again. (The scripted library is loaded nowhere else here.)
    void aLibraryLoadedShortOfDescriptors() {
        const std::string name = "/quarlin/tests/a library loaded short of descriptors";
        System::MapLibrary(name, QUARLIN_SCRIPTED_LIBRARY);
        fw::WalkTesting::SetReadAhead(false); // nothing but the calls below takes a descriptor
        struct Back {
            std::string name;
            ~Back() {
                fw::System::MapLibrary(name, "");
                fw::WalkTesting::SetReadAhead(std::nullopt);
            }
        } back{name};
        fw::DescriptorShortage::GiveBack();
        quarlin_test::DescriptorExhaustion exhaustion;
        QVERIFY(exhaustion.Take());
        const bool foundWithNothingToGiveBack = System::IsFunctionAvailable("scripted_reset", name);
        exhaustion.Release();
        QVERIFY(!foundWithNothingToGiveBack);

        const fw::FolderItemRef reserve = fw::FolderItem::FromPath(root_ + "/a"); // its listing keeps it open
        QCOMPARE(reserve->Count(), 2);
        QVERIFY(exhaustion.Take());
        const bool found = System::IsFunctionAvailable("scripted_reset", name);
        exhaustion.Release();
        QVERIFY(found);
    }

    void volumes() {
        const int32_t count = fw::VolumeCount();
        QVERIFY(count >= 1);
        QCOMPARE(fw::Volume(0)->ShellPath(), std::string("/"));
        QVERIFY(!fw::Volume(count));
        QVERIFY(!fw::Volume(-1));
        std::set<int32_t> numbers;
        for (int32_t i = 0; i < count; ++i) {
            const fw::FolderItemRef volume = fw::Volume(i);
            QVERIFY(volume);
            QVERIFY(volume->Directory());
            QCOMPARE(fw::MacDirID(volume), 1); // a volume's root folder
            const int32_t vRefNum = fw::MacVRefNum(volume);
            QVERIFY(vRefNum < 0);
            QVERIFY2(numbers.insert(vRefNum).second, "two volumes share a reference number");
        }
        QCOMPARE(fw::VolumeCount(), count); // read again, same answer
    }

    void macIdentifiers() {
        const auto item = [&](const std::string& rel) { return fw::FolderItem::FromPath(root_ + rel); };
        const int32_t folderA = fw::MacDirID(item("/a/b"));
        QVERIFY(folderA > 1);
        // Everything in one folder shares its directory ID; another folder has another.
        QCOMPARE(fw::MacDirID(item("/a/file.txt")), folderA);
        QVERIFY(fw::MacDirID(item("/a")) != folderA);
        QCOMPARE(fw::MacDirID(item("/a")), fw::MacDirID(item("/c")));
        // Stable for the process.
        QCOMPARE(fw::MacDirID(item("/a/b")), folderA);
        // An item that is not there is placed in its parent folder.
        QCOMPARE(fw::MacDirID(item("/a/missing")), folderA);
        QCOMPARE(fw::MacVRefNum(item("/a/missing")), fw::MacVRefNum(item("/a")));
        QCOMPARE(fw::MacDirID(item("/missing/deeper")), 0);
        QCOMPARE(fw::MacVRefNum(fw::FolderItemRef()), 0);
        // The volume of a folder is the volume whose root holds it.
        QCOMPARE(fw::MacVRefNum(item("/a")), fw::MacVRefNum(item("/c")));
        QVERIFY(fw::MacVRefNum(item("/a")) < 0);
    }

    void linkIsTheItemItself() {
        const std::string link = root_ + "/link-to-b";
        QVERIFY(symlink((root_ + "/a/b").c_str(), link.c_str()) == 0);
        const fw::FolderItemRef item = fw::FolderItem::FromPath(link);
        // The link lives in the temporary folder, its target in a/.
        QCOMPARE(fw::MacDirID(item), fw::MacDirID(fw::FolderItem::FromPath(root_ + "/a")));
        QVERIFY(fw::MacDirID(item) != fw::MacDirID(fw::FolderItem::FromPath(root_ + "/a/file.txt")));
        unlink(link.c_str());
    }
};

QUARLIN_TEST_MAIN(TestSystem)
#include "test_system.moc"
