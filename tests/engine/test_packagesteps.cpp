// The steps of the package test against a system library whose answers the test chooses: the order of the
// calls and what each hands to the next, the request for the flags only, which flag answers the test, how a
// failure at each step is reported, and the release of the strings that Launch Services stores in the record.

#include <QtTest>

#include <string>
#include <vector>

#include "engine/LaunchServices.h"
#include "engine/MacOSException.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "support/MacFixture.h"
#include "support/TestMain.h"

using namespace macfixture;

namespace {

const std::string kScripted = QUARLIN_SCRIPTED_LIBRARY;

template <class P>
P control(const char* name) {
    return fw::System::Function<P>(name, kScripted);
}

void resetScript() { control<void (*)()>("scripted_reset")(); }
void setVolume(int16_t status, int16_t vRefNum) { control<void (*)(int16_t, int16_t)>("scripted_set_volume")(status, vRefNum); }
void setChild(int32_t failAt, int16_t status) { control<void (*)(int32_t, int16_t)>("scripted_set_child")(failAt, status); }
void setInfo(int32_t status, uint32_t flags, uint32_t extension = 0, uint32_t icon = 0) {
    control<void (*)(int32_t, uint32_t, uint32_t, uint32_t)>("scripted_set_info")(status, flags, extension, icon);
}
std::string callLog() { return control<const char* (*)()>("scripted_log")(); }

// The names from the top folder down to the item, one per folder below "/".
std::vector<std::string> namesBelowTop(const std::string& path) {
    std::vector<std::string> names;
    size_t pos = 1;
    while (pos < path.size()) {
        const size_t slash = path.find('/', pos);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        names.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    return names;
}

// The log of the reference built for the item at path: the top folder's from its volume (-7), then one
// reference per level made from the one above it; `levels` limits how many levels are built.
std::string referenceCalls(const std::string& path, size_t levels = SIZE_MAX, int16_t failure = 0) {
    std::string log = "FSGetVolumeInfo(-7,0,0)->1;";
    const std::vector<std::string> names = namesBelowTop(path);
    for (size_t i = 0; i < names.size() && i < levels; ++i) {
        log += "FSMakeFSRefUnicode(" + std::to_string(i + 1) + "," + names[i] + "," + std::to_string(names[i].size()) +
               ",65535)";
        log += (failure != 0 && i + 1 == levels) ? "=" + std::to_string(failure) + ";" : "->" + std::to_string(i + 2) + ";";
    }
    return log;
}

} // namespace

class TestPackageSteps : public QObject {
    Q_OBJECT

    QTemporaryDir tree_;
    std::string folder_; // an ASCII path a few levels deep

private slots:
    void initTestCase() {
        QVERIFY(tree_.isValid());
        const std::string root = Canonical(tree_.path().toStdString());
        QVERIFY(root.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-") ==
                std::string::npos);
        folder_ = root + "/Tools/Editor.app";
        QVERIFY(MakeFolder(root + "/Tools"));
        QVERIFY(MakeFolder(folder_));
    }
    void init() { resetScript(); }
    void cleanup() { resetScript(); }

    // From the volume's root folder down, each level made from the one above, then the flags only asked for.
    void callsInOrder() {
        setInfo(0, 2);
        {
            LibraryOverride scripted(kScripted);
            QVERIFY(LaunchServices::IsBundled(fw::FolderItem::FromPath(folder_)));
        }
        const size_t levels = namesBelowTop(folder_).size();
        QCOMPARE(callLog(), referenceCalls(folder_) + "LSCopyItemInfoForRef(" + std::to_string(levels + 1) + ",4);");
    }

    // The volume's root folder is its own reference: no level below it is built.
    void rootFolder() {
        setInfo(0, 0);
        {
            LibraryOverride scripted(kScripted);
            QVERIFY(!LaunchServices::IsBundled(fw::FolderItem::FromPath("/")));
        }
        QCOMPARE(callLog(), std::string("FSGetVolumeInfo(-7,0,0)->1;LSCopyItemInfoForRef(1,4);"));
    }

    // Only the package flag counts, whatever else is set; the flags are a signed 32-bit value.
    void packageFlag_data() {
        QTest::addColumn<uint32_t>("flags");
        QTest::addColumn<bool>("bundled");
        QTest::newRow("package") << 0x2u << true;
        QTest::newRow("none") << 0x0u << false;
        QTest::newRow("application package") << (0x2u | 0x4u | 0x8u) << true;
        QTest::newRow("every flag") << 0xFFFFFFFFu << true;
        QTest::newRow("every flag but the package's") << 0xFFFFFFFDu << false;
        QTest::newRow("plain file") << 0x1u << false;
        QTest::newRow("container") << 0x8u << false;
        QTest::newRow("package and the sign bit") << 0x80000002u << true;
        QTest::newRow("sign bit alone") << 0x80000000u << false;
    }
    void packageFlag() {
        QFETCH(uint32_t, flags);
        QFETCH(bool, bundled);
        setInfo(0, flags);
        LibraryOverride scripted(kScripted);
        QCOMPARE(LaunchServices::IsBundled(fw::FolderItem::FromPath(folder_)), bundled);
    }

    // A failed Launch Services call gives no answer; the strings it stored are still released, each once.
    void launchServicesFails() {
        setInfo(-10814, 2, 0x1234, 0x5678);
        try {
            LibraryOverride scripted(kScripted);
            LaunchServices::IsBundled(fw::FolderItem::FromPath(folder_));
            QFAIL("no exception for a failed Launch Services call");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("LSCopyItemInfoForRef"));
            QCOMPARE(e.ErrorCode(), -10814);
            QCOMPARE(e.Message, std::string());
        }
        const size_t levels = namesBelowTop(folder_).size();
        QCOMPARE(callLog(), referenceCalls(folder_) + "LSCopyItemInfoForRef(" + std::to_string(levels + 1) + ",4);" +
                                "CFRelease(4660);CFRelease(22136);");
    }

    // Strings stored by a call that succeeds go with the record; a field left zero is not released.
    void storedStringsReleased_data() {
        QTest::addColumn<uint32_t>("extension");
        QTest::addColumn<uint32_t>("icon");
        QTest::addColumn<QString>("releases");
        QTest::newRow("both") << 0x1234u << 0x5678u << "CFRelease(4660);CFRelease(22136);";
        QTest::newRow("extension only") << 0x1234u << 0u << "CFRelease(4660);";
        QTest::newRow("icon only") << 0u << 0x5678u << "CFRelease(22136);";
        QTest::newRow("none") << 0u << 0u << "";
        QTest::newRow("high bit") << 0x80000001u << 0u << "CFRelease(2147483649);";
    }
    void storedStringsReleased() {
        QFETCH(uint32_t, extension);
        QFETCH(uint32_t, icon);
        QFETCH(QString, releases);
        setInfo(0, 0, extension, icon);
        {
            LibraryOverride scripted(kScripted);
            QVERIFY(!LaunchServices::IsBundled(fw::FolderItem::FromPath(folder_)));
        }
        const size_t levels = namesBelowTop(folder_).size();
        QCOMPARE(callLog(), referenceCalls(folder_) + "LSCopyItemInfoForRef(" + std::to_string(levels + 1) + ",4);" +
                                releases.toStdString());
    }

    // A level that cannot be made ends the test there, with that call's name and its 16-bit code widened.
    void levelFails_data() {
        QTest::addColumn<int>("level"); // 1: the first level below the top folder
        QTest::addColumn<int>("status");
        QTest::newRow("the item itself, not found") << -1 << -43;
        QTest::newRow("first level, not found") << 1 << -43;
        QTest::newRow("second level, no such folder") << 2 << -120;
        QTest::newRow("the item itself, access denied") << -1 << -5000;
    }
    void levelFails() {
        QFETCH(int, level);
        QFETCH(int, status);
        const size_t levels = level > 0 ? static_cast<size_t>(level) : namesBelowTop(folder_).size();
        setChild(static_cast<int32_t>(levels) - 1, static_cast<int16_t>(status));
        setInfo(0, 2);
        try {
            LibraryOverride scripted(kScripted);
            LaunchServices::IsBundled(fw::FolderItem::FromPath(folder_));
            QFAIL("no exception for a level that cannot be made");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("FSMakeFSRefUnicode"));
            QCOMPARE(e.ErrorCode(), status);
        }
        QCOMPARE(callLog(), referenceCalls(folder_, levels, static_cast<int16_t>(status)));
    }

    void volumeFails() {
        setVolume(-35, -7);
        try {
            LibraryOverride scripted(kScripted);
            LaunchServices::IsBundled(fw::FolderItem::FromPath(folder_));
            QFAIL("no exception for a volume that cannot be had");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("FSGetVolumeInfo"));
            QCOMPARE(e.ErrorCode(), -35);
        }
        QCOMPARE(callLog(), std::string("FSGetVolumeInfo(-7,0,0)=-35;"));
    }

    // The volume reference number handed on is the item's own, as a signed 16-bit number.
    void volumeNumberHandedOn() {
        setVolume(0, -32768);
        setInfo(0, 0);
        {
            LibraryOverride scripted(kScripted);
            QVERIFY(!LaunchServices::IsBundled(fw::FolderItem::FromPath("/")));
        }
        QCOMPARE(callLog(), std::string("FSGetVolumeInfo(-32768,0,0)->1;LSCopyItemInfoForRef(1,4);"));
    }
};

QUARLIN_TEST_MAIN(TestPackageSteps)
#include "test_packagesteps.moc"
