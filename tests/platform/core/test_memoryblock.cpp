// fw::MemoryBlock: zero-filled fixed-size blocks, typed values in both byte orders, strings, bounds, and
// the lossless UTF-8 / UTF-16 conversion used for file names.

#include <QtTest>

#include <cstring>

#include "platform/core/MemoryBlock.h"
#include "support/TestMain.h"

using fw::MemoryBlock;

namespace {

// Copies every byte of the block into a QByteArray so that a test can compare the whole block at
// once, including its zero bytes; Size is narrowed to int, which covers the sizes used here.
QByteArray bytesOf(const MemoryBlock& block) {
    return QByteArray(reinterpret_cast<const char*>(block.Address()), static_cast<int>(block.Size()));
}

} // namespace

class TestMemoryBlock : public QObject {
    Q_OBJECT

private slots:
    // Size 0 is included so that an empty block is also checked: it must report Size 0, hold no
    // bytes, and still give a non-null Address.
    void newBlockIsZeroFilled_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("record") << 80;
        QTest::newRow("large") << 4096;
    }
    void newBlockIsZeroFilled() {
        QFETCH(int, size);
        MemoryBlock block(size);
        QCOMPARE(block.Size(), size);
        QCOMPARE(bytesOf(block), QByteArray(size, '\0'));
        QVERIFY(block.Address() != nullptr);
    }

    // A negative size is refused with fw::OutOfBoundsException rather than giving an empty block.
    void negativeSizeThrows() { QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, MemoryBlock(-1)); }

    // Each width written at an offset lands in exactly those bytes, in the chosen order, and reads back.
    void typedValuesByteOrder_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("littleEndian");
        QTest::addColumn<QByteArray>("expected"); // bytes 1.. after writing 0x0102030405060708 truncated
        // Worked example: 0x0102030405060708 cut to 16 bits is 0x0708, so little-endian order
        // stores 0x08 then 0x07, and big-endian order stores 0x07 then 0x08.
        QTest::newRow("16 little") << 2 << true << QByteArray("\x08\x07", 2);
        QTest::newRow("16 big") << 2 << false << QByteArray("\x07\x08", 2);
        QTest::newRow("32 little") << 4 << true << QByteArray("\x08\x07\x06\x05", 4);
        QTest::newRow("32 big") << 4 << false << QByteArray("\x05\x06\x07\x08", 4);
        QTest::newRow("64 little") << 8 << true << QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8);
        QTest::newRow("64 big") << 8 << false << QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    }
    void typedValuesByteOrder() {
        QFETCH(int, width);
        QFETCH(bool, littleEndian);
        QFETCH(QByteArray, expected);
        // Ten bytes with the write at offset 1 leave byte 0 in front and 9 - width bytes behind,
        // so a write that spills over either side shows up as a non-zero byte.
        MemoryBlock block(10);
        block.setLittleEndian(littleEndian);
        const uint64_t value = 0x0102030405060708ULL;
        switch (width) {
        case 2: block.setUInt16Value(1, static_cast<uint16_t>(value)); break;
        case 4: block.setUInt32Value(1, static_cast<uint32_t>(value)); break;
        // The default branch is the 8-byte case; the data rows use only the widths 2, 4 and 8.
        default: block.setUInt64Value(1, value); break;
        }
        const QByteArray bytes = bytesOf(block);
        QCOMPARE(bytes.mid(1, width), expected);
        QCOMPARE(bytes.at(0), '\0'); // neighbours untouched
        // For width 4 this is bytes 5..9: five bytes that must still be zero.
        QCOMPARE(bytes.mid(1 + width), QByteArray(9 - width, '\0'));
        switch (width) {
        // Reads use the same order as the write, so each width gives back its truncated value
        // whichever order the row chose.
        case 2: QCOMPARE(block.UInt16Value(1), uint16_t(0x0708)); break;
        case 4: QCOMPARE(block.UInt32Value(1), uint32_t(0x05060708)); break;
        default: QCOMPARE(block.UInt64Value(1), value); break;
        }
    }

    void hostOrderIsTheDefault() {
        MemoryBlock block(4);
        // With no setLittleEndian call the block uses host order, so a raw memcpy of the stored
        // bytes gives back the same number.
        QCOMPARE(block.LittleEndian(), MemoryBlock::HostIsLittleEndian());
        block.setUInt32Value(0, 0x11223344u);
        uint32_t native = 0;
        std::memcpy(&native, block.Address(), 4);
        QCOMPARE(native, 0x11223344u);
    }

    void signedValuesKeepTheirSign() {
        MemoryBlock block(16);
        block.setInt8Value(0, -2);
        QCOMPARE(block.Int8Value(0), int8_t(-2));
        // In two's complement, -2 in 8 bits is 0xFE.
        QCOMPARE(block.UInt8Value(0), uint8_t(0xFE));
        block.setShort(2, -43);
        QCOMPARE(block.Short(2), int16_t(-43));
        // -43 as 16 bits is 0x10000 - 43 = 0xFFD5.
        QCOMPARE(block.UShort(2), uint16_t(0xFFD5));
        block.setLong(4, -1073741824);
        QCOMPARE(block.Long(4), -1073741824);
        // -1073741824 is -2^30, which is 0xC0000000 as an unsigned 32-bit value.
        QCOMPARE(block.UInt32Value(4), 0xC0000000u);
        block.setInt64Value(8, -5);
        QCOMPARE(block.Int64Value(8), int64_t(-5));
        // The double is written over the same 8 bytes as the int64 above; 8 + 8 ends exactly at
        // the block's size of 16.
        block.setDoubleValue(8, 2.5);
        QCOMPARE(block.DoubleValue(8), 2.5);
    }

    // Every access that reaches past either end throws and writes nothing.
    void outOfBounds_data() {
        // In the 8-byte block each fixed-width row ends one byte past the end (7+2, 5+4, 1+8, 8+1
        // all give 9); width 0x7FFFFFFF makes offset + width larger than INT_MAX.
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::newRow("16 at last byte") << 7 << 2;
        QTest::newRow("32 straddling end") << 5 << 4;
        QTest::newRow("64 at 1") << 1 << 8;
        QTest::newRow("8 at size") << 8 << 1;
        QTest::newRow("negative offset") << -1 << 1;
        QTest::newRow("huge offset") << 1 << 0x7FFFFFFF;
    }
    void outOfBounds() {
        QFETCH(int, offset);
        QFETCH(int, width);
        MemoryBlock block(8);
        switch (width) {
        case 1:
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setUInt8Value(offset, 1));
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.UInt8Value(offset));
            break;
        case 2:
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setUInt16Value(offset, 1));
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.Short(offset));
            break;
        case 4:
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setLong(offset, 1));
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.Long(offset));
            break;
        case 8:
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setUInt64Value(offset, 1));
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.Int64Value(offset));
            break;
        default:
            // Widths other than 1, 2, 4 and 8 test strings: a read of width bytes, and a 9-byte
            // write, which is longer than the whole block at any offset.
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.StringValue(offset, width));
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setStringValue(offset, std::string(9, 'x')));
            break;
        }
        // Each failed write must leave the block untouched, so all eight bytes are still zero.
        QCOMPARE(bytesOf(block), QByteArray(8, '\0'));
    }

    // Accesses that end exactly at Size are allowed: 0+8, 6+2 and 7+1, and a zero-length string at
    // offset 8.
    void lastBytesAreReachable() {
        MemoryBlock block(8);
        block.setUInt64Value(0, ~0ULL);
        block.setUInt16Value(6, 0x1234);
        block.setUInt8Value(7, 0x56);
        QCOMPARE(block.UInt8Value(7), uint8_t(0x56));
        QCOMPARE(block.StringValue(8, 0), std::string());
    }

    void strings() {
        MemoryBlock block(16);
        // A PString is a length byte followed by its characters, so "abc" puts 3 at offset 0 and
        // the text at 1..3.
        block.setPString(0, "abc");
        QCOMPARE(block.UInt8Value(0), uint8_t(3));
        QCOMPARE(block.PString(0), std::string("abc"));
        block.setCString(8, "xy");
        QCOMPARE(block.CString(8), std::string("xy"));
        // setCString also writes the terminating zero byte, which shows up as the third byte of
        // this read.
        QCOMPARE(block.StringValue(8, 3), std::string("xy\0", 3));
        // Without a zero byte the C string runs to the end of the block.
        block.setStringValue(12, "1234");
        QCOMPARE(block.CString(12), std::string("1234"));
        // "1234" with its zero byte needs 5 bytes, but only 4 remain from offset 12.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setCString(12, "1234"));
        // Text holding a zero byte cannot be stored as a C string and is refused.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setCString(0, std::string("a\0b", 3)));
        MemoryBlock big(300);
        // One length byte can hold at most 255, so 256 characters are refused and 255 is accepted.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, big.setPString(0, std::string(256, 'x')));
        big.setPString(0, std::string(255, 'x'));
        QCOMPARE(big.PString(0), std::string(255, 'x'));
        // A length byte that promises more than the block holds.
        MemoryBlock small(4);
        small.setUInt8Value(0, 10);
        // The length byte says 10, but only 3 bytes follow it in a 4-byte block.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, small.PString(0));
    }

    void toStringIsTheBytes() {
        MemoryBlock block(3);
        block.setStringValue(0, std::string("a\0b", 3));
        // ToString gives every byte of the block, including any zero bytes inside it.
        QCOMPARE(block.ToString(), std::string("a\0b", 3));
    }

    void copiesAreIndependent() {
        MemoryBlock a(4);
        a.setLong(0, 7);
        // The copy gets its own storage, so a write to b must not change a.
        MemoryBlock b = a;
        b.setLong(0, 9);
        QCOMPARE(a.Long(0), 7);
        QCOMPARE(b.Long(0), 9);
        QVERIFY(a.Address() != b.Address());
    }

    // Names go through UTF-16 system calls and must come back byte for byte.
    void utf16RoundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("units");
        // units is the expected number of UTF-16 code units. "Caf\xc3\xa9 \xc3\x9c" is 6
        // characters, and the astral row is 'a' plus a surrogate pair, so 3.
        QTest::newRow("ascii") << QByteArray("Folder 1") << 8;
        QTest::newRow("accents") << QByteArray("Caf\xc3\xa9 \xc3\x9c") << 6;
        QTest::newRow("cjk") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac") << 2;
        QTest::newRow("astral") << QByteArray("a\xf0\x9f\x93\x81") << 3; // U+1F4C1, a surrogate pair
        // Each byte that is not valid UTF-8 takes one code unit of its own, so 8 bytes give 8
        // units and the bytes can come back unchanged.
        QTest::newRow("invalid byte") << QByteArray("bad\xff.app") << 8;
        QTest::newRow("latin1 name") << QByteArray("caf\xe9") << 4;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << 3; // not UTF-8: three bytes
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << 2;
        QTest::newRow("truncated") << QByteArray("x\xe6\x97") << 3;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void utf16RoundTrip() {
        QFETCH(QByteArray, text);
        QFETCH(int, units);
        const std::string original(text.constData(), static_cast<size_t>(text.size()));
        const std::u16string utf16 = MemoryBlock::UTF16Units(original);
        QCOMPARE(static_cast<int>(utf16.size()), units);
        // The conversion must be lossless both ways: the units turn back into the exact original
        // bytes, invalid bytes included.
        QCOMPARE(MemoryBlock::TextFromUTF16(utf16), original);

        const MemoryBlock block = MemoryBlock::UTF16(original);
        // A block made by UTF16 holds 2 bytes per code unit and nothing else.
        QCOMPARE(block.Size(), int64_t(units) * 2);
        QCOMPARE(block.UTF16Value(0, units), original);
        // Two leading bytes show that setUTF16Value writes at its offset; it returns the number of
        // units it wrote.
        MemoryBlock record(2 + 2 * units);
        QCOMPARE(record.setUTF16Value(2, original), int64_t(units));
        QCOMPARE(record.UTF16Value(2, units), original);
    }

    void utf16MatchesQt() {
        // Valid text gives the same code units as Qt's own conversion.
        const std::string text = "Z\xc3\xbc"
                                 "rich \xe6\x97\xa5 \xf0\x9f\x93\x81";
        const std::u16string units = MemoryBlock::UTF16Units(text);
        const QString qt = QString::fromUtf8(text.c_str());
        // Only valid UTF-8 is compared with Qt, since Qt replaces invalid bytes instead of keeping
        // them.
        QCOMPARE(QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())), qt);
    }

    void loneSurrogateWithoutByteBecomesReplacement() {
        // Neither surrogate is paired: 0xD800 is followed by 'b', and 0xDC10 has no high surrogate
        // in front. Each becomes U+FFFD, which is EF BF BD in UTF-8.
        const std::u16string units = {u'a', char16_t(0xD800), u'b', char16_t(0xDC10)};
        QCOMPARE(MemoryBlock::TextFromUTF16(units), std::string("a\xef\xbf\xbd"
                                                                "b\xef\xbf\xbd"));
    }

    void utf16ValueBounds() {
        MemoryBlock block(6);
        // Three units from offset 2 need bytes 2..7, one more than the 6-byte block has. A
        // negative unit count is refused too.
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.UTF16Value(2, 3));
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.UTF16Value(0, -1));
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, block.setUTF16Value(2, "abc"));
        // Writing "abc" at offset 2 also needs 6 bytes and is refused, so the block must stay all
        // zeros.
        QCOMPARE(bytesOf(block), QByteArray(6, '\0'));
    }
};

QUARLIN_TEST_MAIN(TestMemoryBlock)
#include "test_memoryblock.moc"
