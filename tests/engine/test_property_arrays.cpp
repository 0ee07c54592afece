// The run's per-item lists: text lists whose bytes live in shared blocks or whose distinct values are
// kept once, path lists kept as folder part and name, and packed fixed-size lists with empty entries.
#include "support/TestMain.h"

#include "engine/ChunkedVector.h"
#include "engine/PathArray.h"
#include "engine/PropertyArray.h"
#include "engine/StringArray.h"
#include "platform/core/Date.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace fw {
// Placed in namespace fw so that argument-dependent lookup finds it from CheckRoundTrip, whose ==
// on fw::Date values needs it; two dates are equal only when both seconds and nanoseconds match.
inline bool operator==(const Date& a, const Date& b) {
    return a.UnixSeconds() == b.UnixSeconds() && a.Nanoseconds() == b.Nanoseconds();
}
} // namespace fw

namespace {

// Converted to int so it can be mixed with the signed run lengths in
// equalValuesAcrossChunkStartsReadBack.
constexpr int kEntriesPerChunk = static_cast<int>(ChunkedVector<uint32_t>::kPerChunk);

// A value of the given length whose bytes tell it apart from the values around it.
std::string Value(size_t length, int seed) {
    // Fills with one letter chosen by seed % 26, then overwrites the front with the seed's decimal
    // digits: Value(5, 27) gives "bbbbb", then "27bbb".
    std::string v(length, static_cast<char>('a' + seed % 26));
    const std::string tag = std::to_string(seed);
    // Bounded by length, so Value(1, 27) keeps only "2" and Value(0, 27) stays empty.
    for (size_t k = 0; k < tag.size() && k < length; ++k) v[k] = tag[k];
    return v;
}

// Works for any list with Count and an At whose result converts to std::string; both StringArray
// and PathArray are checked with it.
template <class List>
void CompareAll(const List& list, const std::vector<std::string>& expected) {
    // A failed QCOMPARE returns at once, so the loop below never reads past a list that is shorter
    // than expected.
    QCOMPARE(list.Count(), static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        // The message gives only the index and the expected size, so a mismatch in a 300000-byte
        // value or one holding NUL bytes still yields a short line.
        if (std::string(list.At(static_cast<int32_t>(i))) != expected[i])
            QFAIL(qPrintable(QString("entry %1 of %2 differs (%3 bytes expected)").arg(i).arg(expected.size()).arg(expected[i].size())));
    }
}

template <class T>
void CheckRoundTrip(const std::vector<T>& values) {
    // Each value among ordinary ones and empty entries, so that values kept aside are found by index.
    PropertyArray<T> list;
    // Count() just before an Append is the index that value lands at.
    std::vector<int> at;
    for (const T& v : values) {
        // Each value goes after a default value and an empty entry: the first value sits at index
        // 2, the second at 5, and so on.
        list.Append(T{});
        list.AppendEmpty();
        at.push_back(list.Count());
        list.Append(v);
    }
    for (size_t k = 0; k < values.size(); ++k) {
        QVERIFY(!list.IsEmptyAt(at[k]));
        // at[k] - 1 is the empty entry appended just before the value, so the empty mark must stay
        // where it was set.
        QVERIFY(list.IsEmptyAt(at[k] - 1));
        QVERIFY(list.At(at[k]) == values[k]);
    }
}

} // namespace

// Qt Test runs each private slot as one test; a slot ending in _data supplies the rows that the
// slot of the same name fetches with QFETCH.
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
            // The first byte is the digit i % 10 and the rest is the letter i % 26; with i = 12
            // and length 7 this gives "2mmmmmm", then "2mmmmmm12" below.
            std::string v(static_cast<size_t>(length), static_cast<char>('a' + i % 26));
            if (length > 0) v[0] = static_cast<char>('0' + i % 10);
            // Appending i makes every value longer than 3 bytes distinct; a length of 0 leaves
            // every value empty.
            if (length > 3) v += std::to_string(i);
            list.Append(v);
            expected.push_back(v);
        }
        QCOMPARE(list.Count(), count);
        // Ubound is the last valid index, Count - 1, so an empty list reports -1.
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
        // Equal values appended in a row read back from the same bytes, so their data() pointers
        // match.
        QCOMPARE(list.At(0).data(), list.At(1).data());
        QVERIFY(list.At(2).data() != list.At(1).data());
        // A value equal to earlier entries but following a different one still reads back
        // correctly.
        QCOMPARE(std::string(list.At(3)), std::string("****"));
        QCOMPARE(std::string(list.At(2)), std::string("APPL"));
    }

    void valuesWithNulAndNonUtf8BytesSurvive() {
        StringArray list;
        // The explicit length 6 keeps the bytes after the embedded NUL, where a plain literal
        // would stop.
        const std::string odd("a\0b\xff\n\t", 6);
        list.Append(odd);
        QCOMPARE(std::string(list.At(0)), odd);
    }

    void indexOutsideRaisesOutOfBounds() {
        StringArray text;
        // On an empty list even index 0 is out of bounds.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)text.At(0));
        text.Append("x");
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)text.At(1));
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)text.At(-1));
        PropertyArray<uint64_t> sizes;
        QCOMPARE(sizes.Ubound(), -1);
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)sizes.At(0));
        // IsEmptyAt checks the index just as At does.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)sizes.IsEmptyAt(0));
    }

    void emptyEntriesAreMarkedOnlyWhereAppended() {
        PropertyArray<uint64_t> sizes;
        sizes.Append(5);
        // Needs more than 32 bits, so the list must keep full 64-bit values.
        sizes.Append(6'000'000'000ull);
        sizes.AppendEmpty();
        // An appended zero is an ordinary value, unlike AppendEmpty; index 3 must not read as
        // empty.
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
        // Padding an empty list to 3 adds three empty entries, so the next Append lands at index
        // 3.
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
        // An empty text entry reads back as an empty value.
        QVERIFY(names.At(0).empty());
        QCOMPARE(std::string(names.At(2)), std::string("n"));
    }

    void clearEmptiesBothKinds() {
        StringArray names;
        names.Append("a");
        // After Clear the next Append starts again at index 0.
        names.Clear();
        QCOMPARE(names.Count(), 0);
        names.Append("b");
        QCOMPARE(std::string(names.At(0)), std::string("b"));
        PropertyArray<fw::Date> dates;
        dates.AppendEmpty();
        // The empty mark of the cleared entry must not carry over to the new entry at index 0.
        dates.Clear();
        dates.Append(fw::Date::FromUnix(1000));
        QCOMPARE(dates.Count(), 1);
        QVERIFY(!dates.IsEmptyAt(0));
        QCOMPARE(dates.At(0).UnixSeconds(), int64_t(1000));
    }

    // --- Text lists: every length, empty and repeated values, chunk starts, both kinds of list ---

    void textValuesOfEveryLengthReadBack_data() {
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<int>("length");
        for (bool repeating : {false, true}) {
            const char* kind = repeating ? "repeating" : "varied";
            // Each kind of list is run at every length, giving rows named like "varied, 4096
            // bytes".
            for (int length : {1, 127, 128, 129, 4095, 4096, 4097, 16384, 300000})
                QTest::addRow("%s, %d bytes", kind, length) << repeating << length;
        }
    }
    void textValuesOfEveryLengthReadBack() {
        // Values of one length (the stored length's byte count changes at 128 and 16384, values beyond
        // 4096 bytes are kept whole, 300000 is more than a block), each repeated now and then and among
        // empty values.
        QFETCH(bool, repeating);
        QFETCH(int, length);
        // The constructor argument picks which kind of text list is built.
        StringArray list(repeating ? StringArray::Values::Repeating : StringArray::Values::Varied);
        std::vector<std::string> expected;
        // The two longest lengths, 16384 and 300000, get 40 values instead of 1500, which bounds
        // the bytes appended.
        const int count = length > 5000 ? 40 : 1500;
        for (int i = 0; i < count; ++i) {
            const std::string v = Value(static_cast<size_t>(length), i);
            list.Append(v);
            expected.push_back(v);
            // Every third value is appended twice in a row and every seventh is followed by an
            // empty entry, so i = 0 yields v, v, "".
            if (i % 3 == 0) {
                list.Append(v);
                expected.push_back(v);
            }
            if (i % 7 == 0) {
                list.AppendEmpty();
                expected.emplace_back();
            }
        }
        CompareAll(list, expected);
    }

    void equalValuesAcrossChunkStartsReadBack_data() {
        QTest::addColumn<bool>("repeating");
        QTest::addColumn<int>("length");
        QTest::newRow("varied, short") << false << 9;
        QTest::newRow("varied, kept whole") << false << 5000;
        QTest::newRow("repeating, short") << true << 9;
    }
    void equalValuesAcrossChunkStartsReadBack() {
        // Runs of one value that span the starts of the entries' chunks, with new values just before and
        // after a start: a shared entry must never point before its chunk's own values.
        QFETCH(bool, repeating);
        QFETCH(int, length);
        StringArray list(repeating ? StringArray::Values::Repeating : StringArray::Values::Varied);
        std::vector<std::string> expected;
        // With N = kEntriesPerChunk, the runs occupy 0..N-2, then N-1, then N..N+1, then
        // N+2..2N-1, then 2N..3N+4, then 3N+5..3N+7, so values change just before and just after
        // each multiple of N.
        const int runs[] = {kEntriesPerChunk - 1, 1, 2, kEntriesPerChunk - 2, kEntriesPerChunk + 5, 3};
        // Each run gets a new seed, so every run's value differs from the run before it.
        int seed = 0;
        for (int run : runs) {
            const std::string v = Value(static_cast<size_t>(length), seed++);
            for (int k = 0; k < run; ++k) {
                list.Append(v);
                expected.push_back(v);
            }
        }
        CompareAll(list, expected);
    }

    void repeatingListKeepsEachDistinctValueOnce() {
        // More distinct values than two bytes can number: the entries widen twice and keep their values;
        // an equal value anywhere in the list is the very same bytes.
        StringArray list(StringArray::Values::Repeating);
        std::vector<std::string> expected;
        for (int i = 0; i < 70000; ++i) {
            // Even i give "user" followed by i/2, odd i give "****", so index 6 holds "user3" and
            // every odd index holds "****".
            const std::string v = i % 2 ? std::string("****") : "user" + std::to_string(i / 2);
            list.Append(v);
            expected.push_back(v);
        }
        // Lands at index 70000 with the same value as index 6.
        list.Append("user3");
        expected.emplace_back("user3");
        // Adds empty entries at 70001 and 70002.
        list.PadTo(70003);
        expected.emplace_back();
        expected.emplace_back();
        CompareAll(list, expected);
        // Equal data() pointers show that the later "user3" reads back from the bytes kept for
        // index 6, not from a copy.
        QCOMPARE(list.At(70000).data(), list.At(6).data());
        QCOMPARE(list.At(1).data(), list.At(69999).data());

        // The list must stay usable after Clear, for both values and empty entries.
        list.Clear();
        QCOMPARE(list.Count(), 0);
        list.Append("owner");
        list.AppendEmpty();
        QCOMPARE(std::string(list.At(0)), std::string("owner"));
        QVERIFY(list.At(1).empty());
    }

    void textValuesWithOddBytesSurviveInBothKinds_data() {
        QTest::addColumn<bool>("repeating");
        QTest::newRow("varied") << false;
        QTest::newRow("repeating") << true;
    }
    void textValuesWithOddBytesSurviveInBothKinds() {
        QFETCH(bool, repeating);
        StringArray list(repeating ? StringArray::Values::Repeating : StringArray::Values::Varied);
        // NUL-only, invalid UTF-8 and high-byte values, built with explicit lengths where they
        // contain NUL.
        const std::vector<std::string> expected = {std::string("a\0b", 3), "\xff\xfe", "\n", std::string(1, '\0'),
                                                   std::string(200, '\x80'), "\t"};
        for (const auto& v : expected) list.Append(v);
        CompareAll(list, expected);
    }

    // --- Path lists ---

    void pathsReadBackByteForByte_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("root folder") << QByteArray("/");
        QTest::newRow("folder at depth 0") << QByteArray("/start/");
        QTest::newRow("file in the root") << QByteArray("/a");
        QTest::newRow("file") << QByteArray("/home/u/notes.txt");
        QTest::newRow("folder") << QByteArray("/home/u/Letters/");
        QTest::newRow("no slash") << QByteArray("relative");
        QTest::newRow("folder without a parent") << QByteArray("x/");
        QTest::newRow("doubled slashes") << QByteArray("//a//");
        QTest::newRow("empty") << QByteArray();
        static const char odd[] = "/t/a\nb\tc\xff\x01 d/e\r";
        // sizeof odd - 1 drops only the terminator that the literal adds.
        QTest::newRow("odd bytes") << QByteArray(odd, sizeof odd - 1);
        static const char nul[] = "/t/a\0b/\0";
        // Keeps the inner NUL and the explicit trailing NUL; only the literal's own terminator is
        // dropped.
        QTest::newRow("NUL inside") << QByteArray(nul, sizeof nul - 1);
        QTest::newRow("long name") << ("/t/" + QByteArray(9000, 'n'));
        QByteArray deep = "/";
        // 3000 folder levels named "level0/", "level1/" and so on.
        for (int i = 0; i < 3000; ++i) deep += "level" + QByteArray::number(i) + "/";
        QTest::newRow("deep folder") << deep;
        QTest::newRow("file in a deep folder") << deep + "leaf.txt";
    }
    void pathsReadBackByteForByte() {
        QFETCH(QByteArray, path);
        // The explicit size keeps NUL bytes that a C-string conversion would cut off.
        const std::string p(path.constData(), static_cast<size_t>(path.size()));
        PathArray list;
        // An unrelated path goes first, then the tested path twice, so both a first and a repeated
        // occurrence must read back, and entry 0 is checked last to show the later appends left it
        // intact.
        list.Append("/other/x");
        list.Append(p);
        list.Append(p);
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.At(1), p);
        QCOMPARE(list.At(2), p);
        QCOMPARE(list.At(0), std::string("/other/x"));
        std::string out = "<";
        // AppendTo adds entry 1 after the existing contents of out, so the "<" must survive.
        list.AppendTo(out, 1);
        QCOMPARE(out, "<" + p);
    }

    void pathsOfAWalkReadBack() {
        // A walk's order: a folder's items, a subfolder's items, back to the folder, and later into
        // another folder; empty entries among them (the switch off for a while).
        PathArray list;
        std::vector<std::string> expected;
        // Keeps the list and the expected values in step.
        auto add = [&](const std::string& p) {
            list.Append(p);
            expected.push_back(p);
        };
        add("/r/");
        for (int i = 0; i < 3; ++i) add("/r/file" + std::to_string(i));
        add("/r/sub/");
        for (int i = 0; i < 3000; ++i) add("/r/sub/f" + std::to_string(i));
        list.AppendEmpty();
        expected.emplace_back();
        // By this point 3006 entries exist, the last of them empty, so padding to 3008 adds empty
        // entries at 3006 and 3007.
        list.PadTo(static_cast<int32_t>(expected.size()) + 2);
        expected.emplace_back();
        expected.emplace_back();
        // After the empty entries the paths go back to /r/, into /r/sub/ again, on to another top
        // folder, and back to the first folder.
        add("/r/after");
        add("/r/sub/again");
        add("/r2/x");
        add("/r/");
        CompareAll(list, expected);
        // Count() itself is one past the last entry.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)list.At(list.Count()));
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, (void)list.At(-1));
        std::string out;
        // AppendTo checks its index as At does.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, list.AppendTo(out, list.Count()));

        list.Clear();
        QCOMPARE(list.Count(), 0);
        // A path in a folder seen before the Clear must still read back whole.
        list.Append("/r/sub/f1");
        QCOMPARE(list.At(0), std::string("/r/sub/f1"));
    }

    // --- Packed fixed-size lists ---

    void sizesOfEveryRangeReadBack() {
        // Values on both sides of the 32-bit boundary: 0x100000000 needs 33 bits.
        CheckRoundTrip<uint64_t>({0, 1, 0xFFFFFFFEull, 0xFFFFFFFFull, 0x100000000ull, 6'000'000'000ull,
                                  std::numeric_limits<uint64_t>::max()});
    }

    void levelsAndPermissionsOfEveryRangeReadBack() {
        // 07777 is octal, 4095; other values sit around 16 bits, at the int32 limits, and below
        // zero.
        CheckRoundTrip<int32_t>({0, 07777, 65534, 65535, 65536, 2'000'000, std::numeric_limits<int32_t>::max(), -1,
                                 std::numeric_limits<int32_t>::min()});
    }

    void datesOfEveryRangeReadBack() {
        // edge is 2^33; the 9 seconds values times 6 nanosecond values make 54 dates, including
        // nanoseconds of -1 and 1 << 30, which lie outside 0..999999999.
        const int64_t edge = int64_t(1) << 33;
        std::vector<fw::Date> dates;
        for (int64_t s : {int64_t(0), int64_t(-1), int64_t(1'700'000'000), edge - 1, edge, -edge, -edge - 1,
                          std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()})
            for (int32_t ns : {0, 1, 999'999'999, (1 << 30) - 1, 1 << 30, -1})
                dates.push_back(fw::Date::FromUnix(s, ns));
        CheckRoundTrip<fw::Date>(dates);
    }

    void flagsReadBack() {
        CheckRoundTrip<bool>({true, false, true});
        PropertyArray<bool> flags;
        // 49159 flags, past three multiples of 16384; the true ones sit at 0, 3, 6 and so on.
        for (int i = 0; i < 3 * 16384 + 7; ++i) flags.Append(i % 3 == 0);
        for (int i = 0; i < flags.Count(); ++i) QCOMPARE(flags.At(i), i % 3 == 0);
    }
};

QUARLIN_TEST_MAIN(TestPropertyArrays)
#include "test_property_arrays.moc"
