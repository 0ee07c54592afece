// The run-time object statistics: tracked objects are counted and walked in tracking order under their
// most derived class's short name; objects that go away are forgotten, also in the middle of a walk.

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "support/TestMain.h"

namespace probes {

// Every instance is tracked from the constructor and untracked in the virtual destructor. Copying
// is deleted, so each probe goes through the default constructor and is tracked once.
class Base {
public:
    Base() { fw::Runtime::Track(this); }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base() { fw::Runtime::Untrack(this); }
};

class DerivedProbe : public Base {};

// A template probe, so the short name has to keep its template arguments, as the Holder rows show.
template <class T>
class Holder : public Base {};

} // namespace probes

namespace {

// It lives in the anonymous namespace, so the short name must drop that namespace as well.
class AnonymousProbe : public probes::Base {};

// The class names a full walk gives.
std::vector<std::string> Walk() {
    std::vector<std::string> names;
    // A new iterator stands before the first object, and each MoveNext steps to the next tracked
    // one.
    fw::Runtime::ObjectIterator it = fw::Runtime::IterateObjects();
    while (it.MoveNext()) names.push_back(it.CurrentClassName());
    return names;
}

} // namespace

class TestRuntime : public QObject {
    Q_OBJECT

private slots:
    // Namespaces, including the anonymous one, are stripped, but template arguments stay as
    // demangled. The std::string row therefore depends on the spelling of the standard library in
    // use.
    void shortClassNames_data() {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("namespaced") << QString::fromStdString(fw::Runtime::ShortClassName(typeid(probes::Base)))
                                    << "Base";
        QTest::newRow("anonymous namespace")
            << QString::fromStdString(fw::Runtime::ShortClassName(typeid(AnonymousProbe))) << "AnonymousProbe";
        QTest::newRow("template keeps its arguments")
            << QString::fromStdString(fw::Runtime::ShortClassName(typeid(probes::Holder<std::string>)))
            << "Holder<std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > >";
        QTest::newRow("global") << QString::fromStdString(fw::Runtime::ShortClassName(typeid(TestRuntime)))
                                << "TestRuntime";
    }
    void shortClassNames() {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Track runs inside Base's constructor, yet the walk must report DerivedProbe and
    // AnonymousProbe. This checks that names come from the whole object. Counts are relative to
    // before because other objects may already be tracked.
    void trackedObjectsAreCountedAndNamedByTheirMostDerivedClass() {
        const int32_t before = fw::Runtime::ObjectCount();
        const std::vector<std::string> walkBefore = Walk();
        {
            probes::DerivedProbe a;
            AnonymousProbe b;
            probes::Base c;
            QCOMPARE(fw::Runtime::ObjectCount(), before + 3);
            std::vector<std::string> expected = walkBefore;
            // The probes are declared in this order, so they are appended in tracking order.
            expected.insert(expected.end(), {"DerivedProbe", "AnonymousProbe", "Base"});
            QCOMPARE(Walk(), expected);
        }
        // Leaving the block destroys all three, which restores both the count and the walk.
        QCOMPARE(fw::Runtime::ObjectCount(), before);
        QCOMPARE(Walk(), walkBefore);
    }

    void objectsGoneDuringAWalkAreSkippedAndNewOnesReachedAtTheEnd() {
        auto first = std::make_unique<probes::DerivedProbe>();
        auto second = std::make_unique<AnonymousProbe>();
        auto third = std::make_unique<probes::Base>();
        fw::Runtime::ObjectIterator it = fw::Runtime::IterateObjects();
        // No current object yet, so the name is empty.
        QVERIFY(it.CurrentClassName().empty()); // before the first step
        // Step to the first probe.
        bool found = false;
        while (it.MoveNext()) {
            if (it.CurrentClassName() == "DerivedProbe") {
                found = true;
                break;
            }
        }
        QVERIFY(found);
        // The object under the iterator is gone, so there is no current name, but the walk can
        // still continue from there.
        first.reset(); // the current object goes
        QVERIFY(it.CurrentClassName().empty());
        second.reset(); // the next one goes before the walk reaches it
        // Tracked after the walk began, this object is reached at its end.
        auto late = std::make_unique<probes::Holder<int>>();
        std::vector<std::string> rest;
        while (it.MoveNext()) rest.push_back(it.CurrentClassName());
        QCOMPARE(rest, (std::vector<std::string>{"Base", "Holder<int>"}));
    }

    // Base's constructor already tracked a, so the explicit Track adds nothing and the count rises
    // by only 1. The destructor's own Untrack later repeats the second one.
    void trackingTwiceCountsOnce() {
        const int32_t before = fw::Runtime::ObjectCount();
        probes::Base a;
        fw::Runtime::Track(&a);
        QCOMPARE(fw::Runtime::ObjectCount(), before + 1);
        fw::Runtime::Untrack(&a);
        QCOMPARE(fw::Runtime::ObjectCount(), before);
        fw::Runtime::Untrack(&a); // a second untrack is harmless
        QCOMPARE(fw::Runtime::ObjectCount(), before);
    }

    void memoryUsedGrowsWithALargeAllocation() {
        const int64_t before = fw::Runtime::MemoryUsed();
        QVERIFY(before > 0);
        // 64 << 20 is 67,108,864 bytes, each written with 'x' so the pages are touched. The check
        // asks for at least half, 32 << 20 bytes, to leave room for how the usage is measured.
        std::vector<char> block(64 << 20, 'x');
        const int64_t during = fw::Runtime::MemoryUsed();
        QVERIFY2(during >= before + (32 << 20), qPrintable(QString("%1 -> %2").arg(before).arg(during)));
        // Reading the block keeps it alive and in use until after the measurement.
        QCOMPARE(block[12345], 'x');
    }
};

QUARLIN_TEST_MAIN(TestRuntime)
#include "test_runtime.moc"
