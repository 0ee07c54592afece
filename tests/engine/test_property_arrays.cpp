// The run's per-item lists: text lists whose bytes live in shared blocks, and fixed-size lists with
// empty entries.
#include "support/TestMain.h"

#include "engine/PropertyArray.h"
#include "engine/StringArray.h"
#include "platform/core/Date.h"

#include <string>
#include <vector>

class TestPropertyArrays : public QObject {
    Q_OBJECT
private slots:
    void textListKeepsEveryValue_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::newRow("short values") << 5000 << 7;
        QTest::newRow("values crossing block ends") << 3000 << 1000; // 256 KiB blocks fill unevenly
        QTest::newRow("long values get their own blocks") << 50 << 200000;
        QTest::newRow("empty values") << 100 << 0;
    }
    void textListKeepsEveryValue() {
        QFETCH(int, count);
        QFETCH(int, length);
        StringArray list;
        std::vector<std::string> expected;
        for (int i = 0; i < count; ++i) {
            std::string v(static_cast<size_t>(length), static_cast<char>('a' + i % 26));
            if (length > 0) v[0] = static_cast<char>('0' + i % 10);
            if (length > 3) v += std::to_string(i);
            list.Append(v);
            expected.push_back(v);
        }
        QCOMPARE(list.Count(), count);
        QCOMPARE(list.Ubound(), count - 1);
        for (int i = 0; i < count; ++i) QCOMPARE(std::string(list.At(i)), expected[static_cast<size_t>(i)]);
    }

    void equalNeighboursShareTheirBytesButStayDistinctEntries() {
        StringArray list;
        list.Append("****");
        list.Append("****");
        list.Append("APPL");
        list.Append("****");
        QCOMPARE(list.Count(), 4);
        QCOMPARE(list.At(0).data(), list.At(1).data());
        QVERIFY(list.At(2).data() != list.At(1).data());
        QCOMPARE(std::string(list.At(3)), std::string("****"));
        QCOMPARE(std::string(list.At(2)), std::string("APPL"));
    }

    void valuesWithNulAndNonUtf8BytesSurvive() {
        StringArray list;
        const std::string odd("a\0b\xff\n\t", 6);
        list.Append(odd);
        QCOMPARE(std::string(list.At(0)), odd);
    }

    void indexOutsideRaisesOutOfBounds() {
        StringArray text;
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)text.At(0));
        text.Append("x");
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)text.At(1));
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)text.At(-1));
        PropertyArray<uint64_t> sizes;
        QCOMPARE(sizes.Ubound(), -1);
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)sizes.At(0));
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)sizes.IsEmptyAt(0));
    }

    void emptyEntriesAreMarkedOnlyWhereAppended() {
        PropertyArray<uint64_t> sizes;
        sizes.Append(5);
        sizes.Append(6'000'000'000ull);
        sizes.AppendEmpty();
        sizes.Append(0);
        QCOMPARE(sizes.Count(), 4);
        QVERIFY(!sizes.IsEmptyAt(0));
        QCOMPARE(sizes.At(1), uint64_t(6'000'000'000ull));
        QVERIFY(sizes.IsEmptyAt(2));
        QVERIFY(!sizes.IsEmptyAt(3));
        QCOMPARE(sizes.At(3), uint64_t(0));
    }

    void padToFillsWithEmptyEntries() {
        PropertyArray<bool> flags;
        flags.PadTo(3);
        flags.Append(true);
        QCOMPARE(flags.Count(), 4);
        for (int i = 0; i < 3; ++i) QVERIFY(flags.IsEmptyAt(i));
        QVERIFY(flags.At(3));
        flags.PadTo(2); // never shrinks
        QCOMPARE(flags.Count(), 4);

        StringArray names;
        names.PadTo(2);
        names.Append("n");
        QCOMPARE(names.Count(), 3);
        QVERIFY(names.At(0).empty());
        QCOMPARE(std::string(names.At(2)), std::string("n"));
    }

    void clearEmptiesBothKinds() {
        StringArray names;
        names.Append("a");
        names.Clear();
        QCOMPARE(names.Count(), 0);
        names.Append("b");
        QCOMPARE(std::string(names.At(0)), std::string("b"));
        PropertyArray<fw::Date> dates;
        dates.AppendEmpty();
        dates.Clear();
        dates.Append(fw::Date::FromUnix(1000));
        QCOMPARE(dates.Count(), 1);
        QVERIFY(!dates.IsEmptyAt(0));
        QCOMPARE(dates.At(0).UnixSeconds(), int64_t(1000));
    }
};

QUARLIN_TEST_MAIN(TestPropertyArrays)
#include "test_property_arrays.moc"
