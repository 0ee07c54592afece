// The file-system record classes: FSRef's queries and conversions, FSSpec, FSCatalogInfo, HFSUniStr255 and
// InvalidParameterException, on a fixture tree, and how each answers when a system function is missing.

#include <QtTest>

#include <unistd.h>

#include <functional>

#include "engine/FSCatalogInfo.h"
#include "engine/FSRef.h"
#include "engine/FSSpec.h"
#include "engine/HFSUniStr255.h"
#include "engine/InvalidParameterException.h"
#include "engine/MacOSException.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "support/MacFixture.h"
#include "support/TestMain.h"

using namespace macfixture;

namespace {

// Wraps a framework item in a new reference record; every call builds a fresh record, and
// exceptions from the constructor reach the calling test unchanged.
fw::Ref<FSRef> refOf(const fw::FolderItemRef& item) { return fw::New<FSRef>(item); }

} // namespace

// The slots share one fixture tree built by initTestCase. Slots that add folders (inner, temp, the
// long paths) do so under the same root, so a name used by one slot must not clash with the
// fixture entries other slots rely on.
class TestFSRecords : public QObject {
    Q_OBJECT

    QTemporaryDir tree_;
    // Expected strings are built from this value and compared with Path and ShellPath results, so
    // it holds the canonical form of the temporary folder rather than the path QTemporaryDir
    // reports.
    std::string root_;

    std::string path(const std::string& relative) const { return root_ + "/" + relative; }
    // No existence check is made here, so items that are missing or already removed can still be
    // built, as fsSpecOfMissingItem needs.
    fw::FolderItemRef item(const std::string& relative) const { return fw::FolderItem::FromPath(path(relative)); }

private slots:
    // Parents are listed before their children. The names cover a non-ASCII name, one holding a
    // byte that is not valid UTF-8, and one ending in a blank. The fixture also has a file inside
    // a, and a symbolic link to a/b whose target is an absolute path.
    void initTestCase() {
        QVERIFY(tree_.isValid());
        root_ = Canonical(tree_.path().toStdString());
        for (const char* folder : {"a", "a/b", "c", "Caf\xc3\xa9 \xe6\x97\xa5", "raw\xff", "trailing "}) {
            QVERIFY(MakeFolder(path(folder)));
        }
        QVERIFY(MakeFile(path("a/file.txt")));
        QVERIFY(symlink(path("a/b").c_str(), path("link").c_str()) == 0);
    }
    void cleanupTestCase() { RemoveTree(root_); }

    // A default record holds only zero bytes: 80 for FSRef, 70 for FSSpec and 144 for
    // FSCatalogInfo. HFSUniStr255 is 2 + 255 × 2 = 512 bytes, and with a zero length field its
    // text is empty.
    void recordsStartZeroFilled() {
        QCOMPARE(FSRef().ToString(), std::string(80, '\0'));
        QCOMPARE(FSSpec().ToString(), std::string(70, '\0'));
        QCOMPARE(FSCatalogInfo().ToString(), std::string(144, '\0'));
        QCOMPARE(HFSUniStr255().ToString(), std::string()); // length 0: empty text
        QCOMPARE(HFSUniStr255().Size(), int64_t(512));
    }

    void hfsUniStr255Text() {
        HFSUniStr255 name;
        const std::string text = "Z\xc3\xbc"
                                 "rich \xf0\x9f\x93\x81";
        // The returned count is in UTF-16 units, not UTF-8 bytes. Writing the units leaves the
        // length field untouched, so the next line sets it before ToString reads anything.
        const int64_t units = name.setUTF16Value(HFSUniStr255::kUnitsOffset, text);
        name.setUShort(HFSUniStr255::kLengthOffset, static_cast<uint16_t>(units));
        QCOMPARE(name.ToString(), text);
        // The length field alone decides how much is read: one unit gives back only the first
        // character.
        name.setUShort(HFSUniStr255::kLengthOffset, 1);
        QCOMPARE(name.ToString(), std::string("Z"));
        // The record holds at most 255 units. A larger length makes ToString throw instead of
        // reading past the 512 bytes.
        name.setUShort(HFSUniStr255::kLengthOffset, 256); // more than the record holds
        QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, name.ToString());
    }

    // Conversions to and from the framework's item give back the same item.
    void roundTrips_data() {
        QTest::addColumn<QByteArray>("relative"); // "" : the temporary folder itself
        // clang-format off
        QTest::newRow("folder") << QByteArray("a");
        QTest::newRow("nested folder") << QByteArray("a/b");
        QTest::newRow("file") << QByteArray("a/file.txt");
        QTest::newRow("non-ASCII") << QByteArray("Caf\xc3\xa9 \xe6\x97\xa5");
        QTest::newRow("invalid UTF-8") << QByteArray("raw\xff");
        QTest::newRow("trailing blank") << QByteArray("trailing ");
        // The reference must designate the link itself, so IsAlias is compared after the round
        // trip.
        QTest::newRow("link itself") << QByteArray("link");
        // clang-format on
    }
    // Each row checks item to FSRef, item to FSSpec and FSRef to FSSpec, each in both directions.
    // The FSSpec volume and parent fields must equal the framework's own MacVRefNum and MacDirID
    // for the same item.
    void roundTrips() {
        QFETCH(QByteArray, relative);
        const fw::FolderItemRef original = item(relative.toStdString());
        const auto ref = refOf(original);
        QVERIFY(ref->IsValid());
        QCOMPARE(ref->Name(), original->Name());
        QCOMPARE(ref->Path(), original->ShellPath());

        const fw::FolderItemRef back = ref->Operator_Convert();
        QVERIFY(back);
        QCOMPARE(back->ShellPath(), original->ShellPath());
        QCOMPARE(back->IsAlias(), original->IsAlias());

        const auto specRec = fw::New<FSSpec>(original);
        QCOMPARE(specRec->vRefNum(), fw::MacVRefNum(original));
        QCOMPARE(specRec->parID(), fw::MacDirID(original));
        QCOMPARE(specRec->Name(), original->Name());
        const fw::FolderItemRef fromSpec = specRec->Operator_Convert();
        QVERIFY(fromSpec);
        QCOMPARE(fromSpec->ShellPath(), original->ShellPath());

        // Reference -> FSSpec record -> reference, and the other way.
        const auto specOfRef = fw::New<FSSpec>(ref);
        // The two FSSpec records are compared as raw bytes, so both constructors must fill all 70
        // bytes the same way, not only the named fields.
        QCOMPARE(specOfRef->ToString(), specRec->ToString());
        const auto refOfSpec = fw::New<FSRef>(specRec);
        QVERIFY(refOfSpec->Equals(ref));
        FSRef alternate;
        // AlternateConstructor refills a record that already exists, and must produce a reference
        // equal to the one the constructor made.
        alternate.AlternateConstructor(original);
        QVERIFY(alternate.Equals(ref));
        QCOMPARE(alternate.Path(), original->ShellPath());
    }

    void volumeRoot() {
        const fw::FolderItemRef top = fw::FolderItem::FromPath("/");
        const auto ref = refOf(top);
        QCOMPARE(ref->Path(), std::string("/"));
        QCOMPARE(ref->Name(), std::string("/"));
        QCOMPARE(ref->Operator_Convert()->ShellPath(), std::string("/"));
        const auto specRec = fw::New<FSSpec>(top);
        // The root's FSSpec carries parent ID 1, and converting it back still yields "/".
        QCOMPARE(specRec->parID(), 1);
        QCOMPARE(specRec->Operator_Convert()->ShellPath(), std::string("/"));
        FSRef alternate;
        alternate.AlternateConstructor(top);
        QVERIFY(alternate.Equals(ref));
        // A volume's root folder has no parent folder: the parent reference is empty.
        const auto parent = ref->Parent();
        // At the root, Parent returns a non-null record that is all zeros and not valid. For a
        // removed item it returns null instead (see goneItems).
        QVERIFY(parent);
        QVERIFY(!parent->IsValid());
        QCOMPARE(parent->ToString(), std::string(80, '\0'));
        // Every mounted volume converts back to itself.
        for (int32_t i = 0; i < fw::VolumeCount(); ++i) {
            const fw::FolderItemRef volume = fw::Volume(i);
            QCOMPARE(refOf(volume)->Operator_Convert()->ShellPath(), volume->ShellPath());
            QCOMPARE(fw::New<FSSpec>(volume)->Operator_Convert()->ShellPath(), volume->ShellPath());
        }
    }

    // A FSSpec record of a volume's root with a reference number that no volume has.
    void unmountedVolume() {
        FSSpec specRec;
        specRec.setShort(FSSpec::kVRefNumOffset, 12345);
        specRec.setLong(FSSpec::kParIDOffset, 1);
        // The conversion answers null rather than throwing when the volume number matches no
        // mounted volume.
        QVERIFY(!specRec.Operator_Convert());
    }

    void equals() {
        const auto a = refOf(item("a"));
        QVERIFY(a->Equals(refOf(item("a"))));
        // Equality compares the designated items, not path strings, so a path through b and ".."
        // still equals a.
        QVERIFY(a->Equals(refOf(fw::FolderItem::FromPath(path("a/b/..")))));
        QVERIFY(!a->Equals(refOf(item("c"))));
        QVERIFY(!a->Equals(refOf(item("a/b"))));
        QVERIFY(!a->Equals(fw::Ref<FSRef>()));
        // A zero-filled record designates nothing, so it is unequal even to a valid reference.
        QVERIFY(!a->Equals(fw::New<FSRef>())); // an empty record designates nothing
        // The link is an item of its own, not its target.
        QVERIFY(!refOf(item("link"))->Equals(refOf(item("a/b"))));
    }

    void parent() {
        // Parent works on the record, and its result must convert to the folder's path as well as
        // compare equal.
        const auto parentRef = refOf(item("a/b"))->Parent();
        QVERIFY(parentRef);
        QVERIFY(parentRef->Equals(refOf(item("a"))));
        QCOMPARE(parentRef->Path(), path("a"));
        QCOMPARE(parentRef->Operator_Convert()->ShellPath(), path("a"));
    }

    // An item reached by a path through a link to a folder: its parent is that folder, not the link.
    void parentThroughLink() {
        QVERIFY(MakeFolder(path("a/b/inner")));
        // The path goes through the link, yet the reference must equal the one made from the real
        // path.
        const auto inner = refOf(item("link/inner"));
        QVERIFY(inner->IsValid());
        QVERIFY(inner->Equals(refOf(item("a/b/inner"))));
        const auto parentRef = inner->Parent();
        QVERIFY(parentRef);
        QVERIFY(parentRef->Equals(refOf(item("a/b"))));
        QVERIFY(!parentRef->Equals(refOf(item("link"))));
        const fw::FolderItemRef parentItem = parentRef->Operator_Convert();
        QVERIFY(parentItem);
        QVERIFY(parentItem->Directory());
        QVERIFY(!parentItem->IsAlias());
        // Its FSSpec record names the folder that holds it.
        QCOMPARE(fw::New<FSSpec>(inner)->parID(), fw::MacDirID(item("a/b/inner")));
        // rmdir needs an empty folder, and it is skipped when an earlier check fails, because a
        // failed QVERIFY returns from the slot.
        QVERIFY(rmdir(path("a/b/inner").c_str()) == 0);
    }

    // Paths up to 255 bytes come back; one that needs more than 256 bytes with its terminator does not.
    void pathLength_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("answered");
        // clang-format off
        QTest::newRow("255 bytes") << 255 << true;
        QTest::newRow("256 bytes") << 256 << false;
        QTest::newRow("300 bytes") << 300 << false;
        // clang-format on
    }
    void pathLength() {
        QFETCH(int, length);
        QFETCH(bool, answered);
        std::string folder = path("long" + std::to_string(length));
        QVERIFY(MakeFolder(folder));
        // Components of up to 200 'x' are appended until the path is exactly length bytes long.
        // For example, with a 100-byte start and length 255, left = 255 − 100 − 1 = 154, so one
        // component of 154 bytes finishes it. The root path plus "/longN" must start out shorter
        // than length.
        while (static_cast<int>(folder.size()) < length) {
            const int left = length - static_cast<int>(folder.size()) - 1; // minus the "/"
            // If the path stopped one byte short, the next component would have no characters.
            QVERIFY(left >= 1);
            folder += "/" + std::string(static_cast<size_t>(std::min(left, 200)), 'x');
            QVERIFY(MakeFolder(folder));
        }
        QCOMPARE(static_cast<int>(folder.size()), length);
        const auto ref = refOf(fw::FolderItem::FromPath(folder));
        QVERIFY(ref->IsValid());
        // 255 bytes plus the terminator fits 256; anything longer makes Path answer empty, not a
        // cut-off path.
        QCOMPARE(ref->Path(), answered ? folder : std::string());
        QCOMPARE(ref->Operator_Convert()->ShellPath(), folder); // conversions have no such limit
    }

    void goneItems() {
        QVERIFY(MakeFolder(path("temp")));
        QVERIFY(MakeFolder(path("temp/inner")));
        const auto ref = refOf(item("temp/inner"));
        QVERIFY(ref->IsValid());
        // Once the tree is removed, every query answers empty, false or null, Equals fails even
        // against the reference itself, and only the FSSpec constructor throws.
        RemoveTree(path("temp"));
        QVERIFY(!ref->IsValid());
        QCOMPARE(ref->Path(), std::string());
        QCOMPARE(ref->Name(), std::string());
        QVERIFY(!ref->Operator_Convert());
        QVERIFY(!ref->Parent());
        QVERIFY(!ref->Equals(ref));
        try {
            FSSpec specRec(ref);
            QFAIL("no exception");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("FSGetCatalogInfo"));
            QCOMPARE(e.ErrorCode(), -43);
        }
        // The reference designates that folder, not whatever takes its place later.
        QVERIFY(MakeFolder(path("temp")));
        QVERIFY(MakeFolder(path("temp/inner")));
        // Folders recreated under the same path are different items, so the old reference stays
        // invalid.
        QVERIFY(!ref->IsValid());
    }

    // A FSSpec record may be made for an item that does not exist (yet).
    void fsSpecOfMissingItem() {
        const fw::FolderItemRef missing = item("a/not-yet");
        // Only the parent folder must exist: parID and vRefNum come from a, the same values a
        // sibling file in a gives.
        const auto specRec = fw::New<FSSpec>(missing);
        QCOMPARE(specRec->Name(), std::string("not-yet"));
        QCOMPARE(specRec->parID(), fw::MacDirID(item("a/file.txt")));
        QCOMPARE(specRec->vRefNum(), fw::MacVRefNum(item("a")));
        const fw::FolderItemRef converted = specRec->Operator_Convert();
        QVERIFY(converted);
        QCOMPARE(converted->ShellPath(), path("a/not-yet"));
        QVERIFY(!converted->Exists());
        try {
            // Turning the FSSpec of a missing item into a reference fails in FSpMakeFSRef, with
            // the code that gone items also give.
            FSRef ref(specRec);
            QFAIL("no exception");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("FSpMakeFSRef"));
            QCOMPARE(e.ErrorCode(), -43);
        }
    }

    void fsSpecErrors() {
        // A name longer than an FSSpec record holds.
        const std::string longName(64, 'n');
        // A 64-byte name exceeds the 63 an FSSpec name holds. The error code is only required to
        // differ from 0 and from the missing-item code.
        QVERIFY(MakeFolder(path(longName)));
        try {
            FSSpec specRec(item(longName));
            QFAIL("no exception");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("FSMakeFSSpec"));
            QVERIFY(e.ErrorCode() != 0 && e.ErrorCode() != -43);
        }
        // A parent folder whose FSSpec record cannot be made.
        FSSpec orphan;
        // The volume number is left zero. An invalid parent makes the conversion answer null
        // rather than throw.
        orphan.setLong(FSSpec::kParIDOffset, 0x7FFFFFF0);
        orphan.setPString(FSSpec::kNameOffset, "x");
        QVERIFY(!orphan.Operator_Convert());
    }

    // The name is read inside the 70 bytes of the record: a length byte above 63 cannot be read past its end.
    void fsSpecNameStaysInsideTheRecord_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("readable");
        // clang-format off
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("longest") << 63 << true;
        QTest::newRow("one too long") << 64 << false;
        QTest::newRow("longest length byte") << 255 << false;
        // clang-format on
    }
    void fsSpecNameStaysInsideTheRecord() {
        QFETCH(int, length);
        QFETCH(bool, readable);
        FSSpec specRec;
        // All 63 name bytes are filled with 'n' before the length byte is set. Because 63 reads
        // and 64 throws, the longest name ends exactly at the record's last byte.
        specRec.setStringValue(FSSpec::kNameOffset + 1, std::string(63, 'n'));
        specRec.setByte(FSSpec::kNameOffset, static_cast<uint8_t>(length));
        if (readable) {
            QCOMPARE(specRec.Name(), std::string(static_cast<size_t>(length), 'n'));
        } else {
            QVERIFY_THROWS_EXCEPTION(fw::OutOfBoundsException, specRec.Name());
        }
    }

    // Nil stands for the working folder (or a zero-filled FSSpec record, which is the same).
    void nilArguments() {
        // The working folder becomes a/b here. Every nil argument below is expected to resolve to
        // it, for both FSRef and FSSpec constructors.
        WorkingFolder here(path("a/b"));
        const std::string expected = path("a/b");
        QCOMPARE(FSRef(fw::FolderItemRef()).Path(), expected);
        QCOMPARE(FSRef(fw::Ref<FSSpec>()).Path(), expected);
        QCOMPARE(FSSpec(fw::FolderItemRef()).Operator_Convert()->ShellPath(), expected);
        QCOMPARE(FSSpec(fw::Ref<FSRef>()).Operator_Convert()->ShellPath(), expected);
        // The FSSpec made from a nil reference must match, byte for byte, the one made from the
        // folder's path.
        QCOMPARE(FSSpec(fw::Ref<FSRef>()).ToString(), FSSpec(fw::FolderItem::FromPath(expected)).ToString());
    }

    void zeroReference() {
        const auto zero = fw::New<FSRef>();
        QVERIFY(!zero->IsValid());
        QCOMPARE(zero->Path(), std::string());
        QVERIFY(!zero->Operator_Convert());
        try {
            // Unlike the queries, the FSSpec constructor throws for a zero reference. Only a
            // nonzero code is required, not a specific one.
            FSSpec specRec(zero);
            QFAIL("no exception");
        } catch (const MacOSException& e) {
            QCOMPARE(e.FunctionName(), std::string("FSGetCatalogInfo"));
            QVERIFY(e.ErrorCode() != 0);
        }
    }

    void alternateConstructorRefusesBeforeChanging_data() {
        QTest::addColumn<bool>("nil");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("nil") << true << "FSRef.Constructor: f cannot be nil";
        QTest::newRow("missing") << false << "FSRef.Constructor: f must exist.";
        // clang-format on
    }
    void alternateConstructorRefusesBeforeChanging() {
        QFETCH(bool, nil);
        QFETCH(QString, message);
        FSRef ref(item("a"));
        const std::string before = ref.ToString();
        try {
            ref.AlternateConstructor(nil ? fw::FolderItemRef() : item("a/missing"));
            QFAIL("no exception");
        } catch (const InvalidParameterException& e) {
            QCOMPARE(QString::fromStdString(e.Message), message);
            QCOMPARE(e.ClassName(), std::string("InvalidParameterException"));
        }
        // A refused call must leave all 80 bytes as they were, so the checks must run before the
        // record is written.
        QCOMPARE(ref.ToString(), before);
    }

    void invalidParameterMessages_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("methodName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("text") << "FSRef" << "Constructor" << "f cannot be nil" << "FSRef.Constructor: f cannot be nil.";
        // The three-part form gives "Class.Method: text." with the period added, even when the
        // text is empty. The single-argument form keeps its message as given.
        QTest::newRow("empty text") << "FSSpec" << "Name" << "" << "FSSpec.Name: .";
        // clang-format on
    }
    void invalidParameterMessages() {
        QFETCH(QString, className);
        QFETCH(QString, methodName);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const InvalidParameterException e(className.toStdString(), methodName.toStdString(), text.toStdString());
        QCOMPARE(QString::fromStdString(e.Message), message);
        QCOMPARE(QString::fromStdString(InvalidParameterException("as is").Message), QString("as is"));
        // ClassName is called through the base type, so the derived name must come back by virtual
        // dispatch.
        const fw::RuntimeException& base = e;
        QCOMPARE(base.ClassName(), std::string("InvalidParameterException"));
    }

    // Queries answer empty when a function is missing; constructors raise FunctionNotFoundException.
    void missingFunctions() {
        // These records are built before the override, while the functions are still found. Under
        // the override, every query answers empty, false or null instead of throwing.
        const auto ref = refOf(item("a"));
        const auto other = refOf(item("a"));
        const auto specRec = fw::New<FSSpec>(item("a/b"));
        LibraryOverride empty(QUARLIN_EMPTY_LIBRARY);
        QCOMPARE(ref->Path(), std::string());
        QVERIFY(!ref->Operator_Convert());
        QVERIFY(!ref->IsValid());
        QCOMPARE(ref->Name(), std::string());
        QVERIFY(!ref->Equals(other));
        QVERIFY(!ref->Parent());

        // Returns an empty string on success, otherwise what went wrong, so a failing QCOMPARE
        // shows the cause. The message must name the function in double quotes.
        const auto expectMissing = [](const std::function<void()>& call, const std::string& function) {
            try {
                call();
                return std::string("no exception");
            } catch (const fw::FunctionNotFoundException& e) {
                return e.Message.find("\"" + function + "\"") != std::string::npos ? std::string() : e.Message;
            }
        };
        QCOMPARE(expectMissing([&] { FSRef r(item("a")); }, "FSGetVolumeInfo"), std::string());
        QCOMPARE(expectMissing([&] { FSRef r(specRec); }, "FSpMakeFSRef"), std::string());
        QCOMPARE(expectMissing([&] { FSSpec s(ref); }, "FSGetCatalogInfo"), std::string());
        QCOMPARE(expectMissing([&] { FSSpec s(item("a")); }, "FSMakeFSSpec"), std::string());
        // Braces are needed: with parentheses this line would declare a function instead of
        // constructing a record. A nil reference means the working folder, so FSMakeFSSpec is the
        // function that must be missing.
        QCOMPARE(expectMissing([&] { FSSpec s{fw::Ref<FSRef>()}; }, "FSMakeFSSpec"), std::string());
        // Operator_Convert answers null for lookup failures elsewhere, but a missing function
        // makes it throw.
        QCOMPARE(expectMissing([&] { specRec->Operator_Convert(); }, "FSMakeFSSpec"), std::string());
        QCOMPARE(expectMissing([&] { FSRef r; r.AlternateConstructor(item("a/b")); }, "FSPathMakeRefWithOptions"),
                 std::string());
    }
};

QUARLIN_TEST_MAIN(TestFSRecords)
#include "test_fsrecords.moc"
