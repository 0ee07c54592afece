// XMLMgr: every function with its nil answers, the value forms, search by name, clearing, and folder
// references through a written and reloaded document.

#include "support/TestMain.h"

#include "settings/XMLMgr.h"

#include "platform/core/Base64.h"
#include "platform/core/FolderItem.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"

#include <climits>
#include <fstream>
#include <string>

using fw::XmlDocument;
using fw::XmlDocumentRef;
using fw::XmlNodeRef;

namespace {

// The walking test writes kManyChildren + 1 children, indices 0 through 20000, because its loop
// runs while i <= kManyChildren; a wanted index of kManyChildren therefore puts the element last.
constexpr int kManyChildren = 20000;

// A document loaded from text, as the settings and preferences readers get it.
XmlDocumentRef Load(const std::string& xml) { return fw::New<XmlDocument>(xml); }

} // namespace

// Each slot builds its own documents; tmp_ is the temporary folder that the folder-reference test
// writes its file into, and QTemporaryDir removes it with the object.
class TestXMLMgr : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

private slots:
    // Every XMLMgr entry point gets a nil node or a nil document in turn. Each read answers nil,
    // empty or false, and each write returns quietly. Only a folder-item write with a real node to
    // write into, and the conversion of a nil item, throw.
    void nilArgumentsGiveNilWithoutException() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = XMLMgr::CreateRoot("r", doc);
        // A nil parent or a nil document is enough on its own for AddNode to give nil.
        QVERIFY(XMLMgr::AddNode(XmlNodeRef(), "x", doc).IsNil());
        QVERIFY(XMLMgr::AddNode(root, "x", XmlDocumentRef()).IsNil());
        QVERIFY(XMLMgr::GetRoot("r", XmlDocumentRef()).IsNil());
        QCOMPARE(XMLMgr::GetTagContent(XmlNodeRef()), std::string());
        QVERIFY(XMLMgr::GetFirstTagByName(XmlNodeRef(), "x").IsNil());
        QVERIFY(XMLMgr::CreateRoot("r", XmlDocumentRef()).IsNil());
        QVERIFY(XMLMgr::GetFolderItemFromNode(XmlNodeRef()).IsNil());
        QVERIFY(XMLMgr::GetChildNodes(XmlNodeRef()).empty());
        XMLMgr::ClearNode(XmlNodeRef());
        QVERIFY(!XMLMgr::GetBooleanFromNode(XmlNodeRef()));
        XMLMgr::SetValueToNode(XmlNodeRef(), true, doc);
        XMLMgr::SetValueToNode(root, int32_t(5), XmlDocumentRef());
        XMLMgr::SetValueToNode(root, std::string("t"), XmlDocumentRef());
        XMLMgr::SetValueToNode(XmlNodeRef(), fw::FolderItemRef(), doc); // nothing to write into: no exception
        // This is checked before the throwing calls, so a write that reached root despite a nil
        // argument shows up here as a child.
        QCOMPARE(root->ChildCount(), 0);
        // A nil item with somewhere to write is the caller's fault.
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, XMLMgr::SetValueToNode(root, fw::FolderItemRef(), doc));
        // The throwing conversion needs no node or document, so this is the nil item's own rule,
        // separate from the write above.
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, XMLMgr::ConvertFolderItemToString(fw::FolderItemRef()));
        // The refused folder-item write left no partial child under root.
        QCOMPARE(root->ChildCount(), 0);
    }

    // Booleans are written as True and False, integers in signed decimal, and strings verbatim, a
    // tab included. The exact text also pins the declaration, the order of elements and the lack
    // of whitespace between them.
    void valueFormsAsWritten() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = XMLMgr::CreateRoot("Cataloger", doc);
        QVERIFY(root);
        // CreateRoot both makes the element and installs it as the document element.
        QVERIFY(doc->DocumentElement()->IsSameNode(root));
        XMLMgr::SetValueToNode(XMLMgr::AddNode(root, "On", doc), true, doc);
        XMLMgr::SetValueToNode(XMLMgr::AddNode(root, "Off", doc), false, doc);
        XMLMgr::SetValueToNode(XMLMgr::AddNode(root, "Level", doc), int32_t(-42), doc);
        XMLMgr::SetValueToNode(XMLMgr::AddNode(root, "Delimiter", doc), std::string("\t"), doc);
        // The expected text shows that a literal is written as its characters, not as True, which
        // is what a pointer converted to bool would give.
        XMLMgr::SetValueToNode(XMLMgr::AddNode(root, "Literal", doc), "text", doc);
        QCOMPARE(doc->ToString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cataloger><On>True</On>"
                                              "<Off>False</Off><Level>-42</Level><Delimiter>\t</Delimiter>"
                                              "<Literal>text</Literal></Cataloger>"));
        // And back from the text.
        auto back = Load(doc->ToString());
        // Reading goes through a loaded copy, so the written forms are shown to be readable and
        // not only present in memory.
        XmlNodeRef r = XMLMgr::GetRoot("Cataloger", back);
        QVERIFY(XMLMgr::GetBooleanFromNode(XMLMgr::GetFirstTagByName(r, "On")));
        QVERIFY(!XMLMgr::GetBooleanFromNode(XMLMgr::GetFirstTagByName(r, "Off")));
        QCOMPARE(XMLMgr::GetTagContent(XMLMgr::GetFirstTagByName(r, "Level")), std::string("-42"));
        QCOMPARE(XMLMgr::GetTagContent(XMLMgr::GetFirstTagByName(r, "Delimiter")), std::string("\t"));
        // An absent element arrives as a nil node and reads as false.
        QVERIFY(!XMLMgr::GetBooleanFromNode(XMLMgr::GetFirstTagByName(r, "Missing")));
    }

    // INT_MIN and INT_MAX pin the full width of the decimal text; INT_MIN is the one int whose
    // magnitude has no int of its own.
    void integerText_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<std::string>("text");
        QTest::newRow("zero") << 0 << std::string("0");
        QTest::newRow("negative") << -1 << std::string("-1");
        QTest::newRow("level end") << 255 << std::string("255");
        QTest::newRow("min") << INT_MIN << std::string("-2147483648");
        QTest::newRow("max") << INT_MAX << std::string("2147483647");
    }
    void integerText() {
        QFETCH(int, value);
        QFETCH(std::string, text);
        QCOMPARE(XMLMgr::IntegerToXML(value), text);
    }

    // Only the element's first child counts, and it must be a text exactly equal to True with
    // ASCII case ignored and nothing trimmed: blanks, digits, other words, longer words and an
    // element child in first place all read false.
    void booleanReading_data() {
        QTest::addColumn<std::string>("xml");
        QTest::addColumn<bool>("expected");
        QTest::newRow("True") << std::string("<b>True</b>") << true;
        QTest::newRow("lower case") << std::string("<b>true</b>") << true;
        QTest::newRow("capitals") << std::string("<b>TRUE</b>") << true;
        QTest::newRow("False") << std::string("<b>False</b>") << false;
        QTest::newRow("blank before") << std::string("<b> True</b>") << false;
        QTest::newRow("blank after") << std::string("<b>True </b>") << false;
        QTest::newRow("empty element") << std::string("<b></b>") << false;
        QTest::newRow("self-closed") << std::string("<b/>") << false;
        QTest::newRow("number") << std::string("<b>1</b>") << false;
        QTest::newRow("other word") << std::string("<b>yes</b>") << false;
        QTest::newRow("longer") << std::string("<b>Truely</b>") << false;
        // The inner element's own text is True, yet the outer reads false: the text is not
        // gathered from below.
        QTest::newRow("child element first") << std::string("<b><x>True</x></b>") << false;
        // The first child is the text True, so the later False is never looked at.
        QTest::newRow("first of two texts") << std::string("<b>True<x/>False</b>") << true;
    }
    void booleanReading() {
        QFETCH(std::string, xml);
        QFETCH(bool, expected);
        auto doc = Load(xml);
        QCOMPARE(XMLMgr::GetBooleanFromNode(doc->DocumentElement()), expected);
    }

    // GetRoot and GetFirstTagByName both compare names with case ignored, and the search answers
    // the earliest matching direct child.
    void searchByName() {
        auto doc = Load("<root><a>1</a><B>2</B><a>3</a><only><x>4</x></only></root>");
        XmlNodeRef root = XMLMgr::GetRoot("root", doc);
        QVERIFY(root);
        QVERIFY(XMLMgr::GetRoot("ROOT", doc)); // case ignored when read
        QVERIFY(XMLMgr::GetRoot("other", doc).IsNil());
        QCOMPARE(XMLMgr::GetTagContent(XMLMgr::GetFirstTagByName(root, "a")), std::string("1")); // the earlier one
        QCOMPARE(XMLMgr::GetTagContent(XMLMgr::GetFirstTagByName(root, "b")), std::string("2"));
        QVERIFY(XMLMgr::GetFirstTagByName(root, "c").IsNil());
        XmlNodeRef only = XMLMgr::GetFirstTagByName(root, "only");
        QCOMPARE(XMLMgr::GetTagContent(XMLMgr::GetFirstTagByName(only, "x")), std::string("4"));
        // An element is not its own match: searching x for x looks only at x's children, here a
        // single text node.
        QVERIFY(XMLMgr::GetFirstTagByName(XMLMgr::GetFirstTagByName(only, "x"), "x").IsNil());
        // root's first child is <a>, whose first child is the text node 1; GetTagContent of a text
        // node gives empty text.
        QCOMPARE(XMLMgr::GetTagContent(root->FirstChild()->FirstChild()), std::string()); // a text node has no child
        // An empty document has no root of any name.
        QVERIFY(XMLMgr::GetRoot("root", fw::New<XmlDocument>()).IsNil());
        QVERIFY(!XMLMgr::TextEquals("abc", "abd"));
        // A prefix does not match, so the lengths must agree as well as the letters.
        QVERIFY(!XMLMgr::TextEquals("abc", "abcd"));
        QVERIFY(XMLMgr::TextEquals("Recent_Items", "recent_items"));
        QVERIFY(!XMLMgr::TextEquals("\xC3\x84", "\xC3\xA4")); // only ASCII letters fold
    }

    // SetValueToNode appends a text child on each call instead of replacing the old one. A second
    // call leaves two children, and GetTagContent reads only the first.
    void twoValuesOnOneElement() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = XMLMgr::CreateRoot("r", doc);
        XmlNodeRef e = XMLMgr::AddNode(root, "e", doc);
        XMLMgr::SetValueToNode(e, std::string("first"), doc);
        XMLMgr::SetValueToNode(e, std::string("second"), doc);
        QCOMPARE(e->ChildCount(), 2);
        QCOMPARE(XMLMgr::GetTagContent(e), std::string("first"));
    }

    // GetChildNodes lists every element child in document order, whatever its name. ClearNode
    // detaches all of them, and handles taken before stay readable.
    void childListsAndClearing() {
        auto doc = Load("<r><items><i>a</i><other>b</other><i>c</i></items><empty/></r>");
        XmlNodeRef items = XMLMgr::GetFirstTagByName(doc->DocumentElement(), "items");
        std::vector<XmlNodeRef> children = XMLMgr::GetChildNodes(items);
        QCOMPARE(children.size(), size_t(3));
        QCOMPARE(XMLMgr::GetTagContent(children[0]), std::string("a"));
        QCOMPARE(children[1]->Name(), std::string("other"));
        QCOMPARE(XMLMgr::GetTagContent(children[2]), std::string("c"));
        XMLMgr::ClearNode(items);
        QCOMPARE(items->ChildCount(), 0);
        // The removed nodes are still readable through their handles.
        QCOMPARE(XMLMgr::GetTagContent(children[2]), std::string("c"));
        XmlNodeRef empty = XMLMgr::GetFirstTagByName(doc->DocumentElement(), "empty");
        XMLMgr::ClearNode(empty);
        QCOMPARE(empty->ChildCount(), 0);
        // Both the cleared element and the already empty one serialise self-closed, and nothing
        // else in the document moved.
        QCOMPARE(doc->ToString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><items/><empty/></r>"));
        // The node can be filled again after clearing.
        XMLMgr::SetValueToNode(XMLMgr::AddNode(items, "recent_item", doc), std::string("x"), doc);
        // A count of one shows that nothing from before the clearing came back.
        QCOMPARE(XMLMgr::GetChildNodes(items).size(), size_t(1));
    }

    // A look-up by name, a child list and a clearing each step over every child at most once, wherever
    // the wanted element stands among many others and whether it is there at all.
    void manyChildrenAreWalkedOnce_data() {
        // -1 never equals a loop index, so the missing row builds only <other/> children.
        QTest::addColumn<int>("wantedAt"); // index among the children; -1: not there
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << kManyChildren / 2;
        // kManyChildren is the last index the loop writes, so this row is the worst case for a
        // walk from the front.
        QTest::newRow("last") << kManyChildren;
        QTest::newRow("missing") << -1;
    }
    // SiblingSteps is a counter read through a static of XmlNode before and after each call. The
    // difference must stay within children + 1, 20002 here, one step per child plus one. A walk
    // that restarted from the front for each child would go far past that.
    void manyChildrenAreWalkedOnce() {
        QFETCH(int, wantedAt);
        std::string xml = "<r>";
        // The element is written as Wanted but searched as wanted, so the timed search also relies
        // on case folding.
        for (int i = 0; i <= kManyChildren; ++i) xml += i == wantedAt ? "<Wanted>yes</Wanted>" : "<other/>";
        xml += "</r>";
        auto doc = Load(xml);
        XmlNodeRef root = XMLMgr::GetRoot("r", doc);
        const uint64_t children = kManyChildren + 1;

        uint64_t before = fw::XmlNode::SiblingSteps();
        XmlNodeRef found = XMLMgr::GetFirstTagByName(root, "wanted");
        QVERIFY(fw::XmlNode::SiblingSteps() - before <= children + 1);
        // A missing element gives a nil handle, and reading it gives empty text.
        QCOMPARE(XMLMgr::GetTagContent(found), std::string(wantedAt < 0 ? "" : "yes"));
        QCOMPARE(found.IsNil(), wantedAt < 0);

        before = fw::XmlNode::SiblingSteps();
        const std::vector<XmlNodeRef> all = XMLMgr::GetChildNodes(root);
        QVERIFY(fw::XmlNode::SiblingSteps() - before <= children + 1);
        QCOMPARE(all.size(), size_t(children));
        // The list holds the very node the search found, at the index where it was written.
        if (wantedAt >= 0) QVERIFY(all[size_t(wantedAt)]->IsSameNode(found));

        before = fw::XmlNode::SiblingSteps();
        XMLMgr::ClearNode(root);
        QVERIFY(fw::XmlNode::SiblingSteps() - before <= children + 1);
        // A nil FirstChild shows the clearing went on to the last child within the same bound.
        QVERIFY(root->FirstChild().IsNil());
    }

    // A folder and an oddly named file go in as recent items, through the text and back, and must
    // resolve to the same paths. The stored text equals GetSaveInfo and still resolves after the
    // file is deleted, to an item that reports it does not exist.
    void folderItemsThroughTheDocument() {
        const std::string dir = tmp_.path().toStdString();
        // The name holds a tab, a newline and a byte 0xff, which is never valid UTF-8, so the
        // record must carry raw bytes that XML text could not hold as they are.
        const std::string odd = dir + "/odd\tname\n\xff.xml";
        {
            // The file is written so that it exists both when its reference is made and when that
            // reference is first resolved.
            std::ofstream out(odd);
            out << "x";
        }
        fw::FolderItemRef folder = fw::FolderItem::FromPath(dir);
        fw::FolderItemRef file = fw::FolderItem::FromPath(odd);
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = XMLMgr::CreateRoot("preferences", doc);
        XmlNodeRef items = XMLMgr::AddNode(root, "recent_items", doc);
        XMLMgr::SetValueToNode(XMLMgr::AddNode(items, "recent_item", doc), folder, doc);
        XMLMgr::SetValueToNode(XMLMgr::AddNode(items, "recent_item", doc), file, doc);
        const std::string text = doc->ToString();
        // The file name itself holds a newline, so any newline here would mean a raw name or a
        // wrapped encoding in the output.
        QVERIFY(text.find('\n') == std::string::npos); // Base64 without line breaks
        auto back = Load(text);
        std::vector<XmlNodeRef> entries =
            XMLMgr::GetChildNodes(XMLMgr::GetFirstTagByName(XMLMgr::GetRoot("preferences", back), "recent_items"));
        QCOMPARE(entries.size(), size_t(2));
        fw::FolderItemRef f0 = XMLMgr::GetFolderItemFromNode(entries[0]);
        fw::FolderItemRef f1 = XMLMgr::GetFolderItemFromNode(entries[1]);
        QVERIFY(f0 && f1);
        QCOMPARE(f0->AbsolutePath(), folder->AbsolutePath());
        QCOMPARE(f1->AbsolutePath(), file->AbsolutePath());
        // The element's content is exactly the conversion's text, with no wrapping or prefix added
        // when it is written.
        QCOMPARE(XMLMgr::ConvertFolderItemToString(file), XMLMgr::GetTagContent(entries[1]));
        // The text is the framework's own record.
        QCOMPARE(XMLMgr::ConvertFolderItemToString(file), file->GetSaveInfo());
        // The deletion shows that resolving works from the stored text alone, not from the file
        // being there.
        QVERIFY(file->Delete());
        fw::FolderItemRef gone = XMLMgr::GetFolderItemFromNode(entries[1]);
        QVERIFY(gone);
        QVERIFY(!gone->Exists());
    }

    // Empty text, text that is not Base64, a raw path, encoded text with another leading tag, and
    // a well-formed record whose whole path is absent must each resolve to nil.
    void unresolvableTextGivesNil_data() {
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << std::string();
        QTest::newRow("garbage") << std::string("not base64 at all");
        QTest::newRow("plain path") << std::string("/tmp");
        QTest::newRow("foreign record") << fw::Base64::Encode("alis:/tmp");
        // Unlike the deleted file of the test above, whose folder was still there, no part of this
        // path exists.
        QTest::newRow("nowhere") << fw::Base64::Encode("qsi1:/no/such/folder/at/all");
    }
    // Both the direct conversion and the read through an element are checked, so reading through a
    // node adds no fallback of its own.
    void unresolvableTextGivesNil() {
        QFETCH(std::string, text);
        QVERIFY(XMLMgr::ConvertStringToFolderItem(text).IsNil());
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef e = XMLMgr::CreateRoot("recent_item", doc);
        XMLMgr::SetValueToNode(e, text, doc);
        QVERIFY(XMLMgr::GetFolderItemFromNode(e).IsNil());
    }

    // A document takes one root only. The second CreateRoot throws XmlException, and the child
    // count shows that the first root was left alone.
    void createRootOnANonEmptyDocumentIsRefused() {
        auto doc = fw::New<XmlDocument>();
        QVERIFY(XMLMgr::CreateRoot("a", doc));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, XMLMgr::CreateRoot("b", doc));
        QCOMPARE(doc->ChildCount(), 1);
    }
};

// The .moc include after it supplies the Q_OBJECT meta code for a class defined in a .cpp file.
QUARLIN_TEST_MAIN(TestXMLMgr)
#include "test_xmlmgr.moc"
