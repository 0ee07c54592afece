// The XML document model: exact round trips of any text (also bytes XML cannot carry) in a written form
// that a strict parser accepts, the written form, malformed input, external entities, and node handles
// that stay valid through moves, removals and reloads.

#include "support/StrictXml.h"
#include "support/TestMain.h"

#include "platform/core/XmlDocument.h"
#include "platform/core/XmlNode.h"

#include <fstream>
#include <string>

using fw::XmlDocument;
using fw::XmlDocumentRef;
using fw::XmlNodeRef;

namespace {

// <root><value>text</value></root>, written and read back in a new document.
std::string RoundTrip(const std::string& text, std::string* written = nullptr) {
    auto doc = fw::New<XmlDocument>();
    XmlNodeRef root = doc->AppendChild(doc->CreateElement("root"));
    XmlNodeRef value = root->AppendChild(doc->CreateElement("value"));
    value->AppendChild(doc->CreateTextNode(text));
    const std::string xml = doc->ToString();
    if (written) *written = xml;
    auto back = fw::New<XmlDocument>();
    back->LoadXml(xml);
    XmlNodeRef v = back->DocumentElement()->FirstChild();
    if (!v || v->Name() != "value") return "<structure lost>";
    if (v->ChildCount() != 1) return std::string("<children: ") + std::to_string(v->ChildCount()) + ">";
    return v->FirstChild()->Value();
}

// The value of an element's only text; "" when it has no child, "<n children>" when more than one.
std::string XmlValue(const XmlNodeRef& element) {
    const int32_t count = element->ChildCount();
    if (count > 1) return "<" + std::to_string(count) + " children>";
    return count == 0 ? std::string() : element->FirstChild()->Value();
}

} // namespace

class TestXmlDocument : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

private slots:
    // Every text comes back byte for byte, and what is written is well-formed XML 1.0. A text XML can
    // carry is written as it is; any other (not UTF-8, or holding a character XML does not allow) goes
    // as Base64 in its element, marked encoding="base64".
    void textSurvivesWriteAndLoad_data() {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("tab alone") << std::string("\t") << true;
        QTest::newRow("cr alone") << std::string("\r") << true;
        QTest::newRow("lf alone") << std::string("\n") << true;
        QTest::newRow("crlf inside") << std::string("a\r\nb") << true;
        QTest::newRow("blanks alone") << std::string("   ") << true;
        QTest::newRow("blanks around") << std::string("  x  ") << true;
        QTest::newRow("markup") << std::string("<a>&amp;</a>") << true;
        QTest::newRow("less and amp") << std::string("<&") << true;
        QTest::newRow("quotes") << std::string("\"'") << true;
        QTest::newRow("cdata end") << std::string("]]>") << true;
        QTest::newRow("non-ascii") << std::string("Grüße € \xF0\x9F\x98\x80") << true;
        QTest::newRow("delete and C1 controls") << std::string("a\x7F\xC2\x85z") << true;
        QTest::newRow("base64") << std::string("cXNpMTovdG1wL2E=") << true;
        QTest::newRow("control char") << std::string("a\x01z") << false;
        QTest::newRow("escape") << std::string("\x1B[0m") << false;
        QTest::newRow("latin-1 byte") << std::string("caf\xE9_Catalog_2024_1_2.txt") << false;
        QTest::newRow("lone continuation byte") << std::string("a\x80") << false;
        QTest::newRow("cut sequence") << std::string("a\xC3") << false;
        QTest::newRow("overlong slash") << std::string("\xC0\xAF") << false;
        QTest::newRow("encoded surrogate") << std::string("\xED\xA0\x80") << false;
        QTest::newRow("U+FFFE") << std::string("\xEF\xBF\xBE") << false;
        QTest::newRow("past U+10FFFF") << std::string("\xF4\x90\x80\x80") << false;
        QTest::newRow("NUL alone") << std::string(1, '\0') << false;
        QTest::newRow("NUL inside") << std::string("a\0b", 3) << false;
        QTest::newRow("NUL last") << std::string("ab\0", 3) << false;
        QTest::newRow("NUL, CR, TAB and a bad byte") << std::string("\0\r\t\xFF\n", 5) << false;
        std::string everyByte;
        for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
        QTest::newRow("every byte value") << everyByte << false;
    }
    void textSurvivesWriteAndLoad() {
        QFETCH(std::string, text);
        QFETCH(bool, plain);
        std::string written;
        QCOMPARE(RoundTrip(text, &written), text);
        QCOMPARE(quarlin_test::StrictXmlError(written), QString());
        QCOMPARE(written.find("encoding=\"base64\"") == std::string::npos, plain);
    }

    // Text beside other nodes in one element cannot be marked: what XML cannot carry becomes U+FFFD
    // there, and the document stays well-formed.
    void mixedContentIsWrittenWellFormed() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = doc->AppendChild(doc->CreateElement("root"));
        root->AppendChild(doc->CreateTextNode("a\x01"));
        root->AppendChild(doc->CreateElement("b"));
        root->AppendChild(doc->CreateTextNode("\xE9"));
        const std::string xml = doc->ToString();
        QCOMPARE(quarlin_test::StrictXmlError(xml), QString());
        auto back = fw::New<XmlDocument>(xml);
        QCOMPARE(back->DocumentElement()->Child(0)->Value(), std::string("a\xEF\xBF\xBD"));
        QCOMPARE(back->DocumentElement()->Child(2)->Value(), std::string("\xEF\xBF\xBD"));
        // The document itself keeps the text it was given.
        QCOMPARE(root->Child(0)->Value(), std::string("a\x01"));
    }

    // Texts holding NUL are kept whole in the document, whether set, changed or decoded on load.
    void nulBytesStayInTheDocument() {
        auto doc = fw::New<XmlDocument>();
        const std::string withNul("a\0b", 3);
        XmlNodeRef text = doc->CreateTextNode(withNul);
        QCOMPARE(text->Value(), withNul);
        text->setValue(std::string("\0\0", 2));
        QCOMPARE(text->Value(), std::string("\0\0", 2));
        text->setValue("plain");
        QCOMPARE(text->Value(), std::string("plain"));
        text->setValue(withNul);
        XmlNodeRef root = doc->AppendChild(doc->CreateElement("r"));
        root->AppendChild(doc->CreateElement("v"))->AppendChild(text);
        QCOMPARE(root->ToString(), std::string("<r><v encoding=\"base64\">YQBi</v></r>"));
        QCOMPARE(text->Value(), withNul); // writing changes nothing in the document
    }

    // What the writer marks as Base64 is decoded on load; a mark on anything that is not one valid Base64
    // text stays, with the text as it is, and such a text reads back the same after a save.
    void markedTextsOnLoad_data() {
        QTest::addColumn<std::string>("content");
        QTest::addColumn<std::string>("value");
        QTest::newRow("NUL") << std::string("AA==") << std::string(1, '\0');
        QTest::newRow("NUL inside") << std::string("YQBi") << std::string("a\0b", 3);
        QTest::newRow("tab") << std::string("CQ==") << std::string("\t");
        QTest::newRow("plain text") << std::string("YWJj") << std::string("abc");
        QTest::newRow("CDATA") << std::string("<![CDATA[AQ==]]>") << std::string("\x01");
        QTest::newRow("empty") << std::string("") << std::string();
        QTest::newRow("not Base64") << std::string("AA=") << std::string("AA=");
        QTest::newRow("blank inside") << std::string("AA ==") << std::string("AA ==");
    }
    void markedTextsOnLoad() {
        QFETCH(std::string, content);
        QFETCH(std::string, value);
        auto doc = fw::New<XmlDocument>("<r><v encoding=\"base64\">" + content + "</v></r>");
        QCOMPARE(XmlValue(doc->DocumentElement()->FirstChild()), value);
        // Written and loaded again, the same bytes.
        const std::string written = doc->ToString();
        QCOMPARE(quarlin_test::StrictXmlError(written), QString());
        auto back = fw::New<XmlDocument>(written);
        QCOMPARE(XmlValue(back->DocumentElement()->FirstChild()), value);
    }

    // An element that kept a mark its text did not fit writes any new text as Base64, so the reader never
    // decodes a plain text that only looks like Base64.
    void keptMarkWritesItsTextAsBase64() {
        auto doc = fw::New<XmlDocument>("<r><v encoding=\"base64\">not Base64</v></r>");
        XmlNodeRef text = doc->DocumentElement()->FirstChild()->FirstChild();
        QCOMPARE(text->Value(), std::string("not Base64"));
        text->setValue("QQ==");
        auto back = fw::New<XmlDocument>(doc->ToString());
        QCOMPARE(XmlValue(back->DocumentElement()->FirstChild()), std::string("QQ=="));
    }

    // Nothing that loads overflows the stack: loading, decoding the Base64 marks at the bottom, writing
    // (also through the copy that carries Base64), and freeing all work at any depth. The sanitizer
    // build gives each frame far more stack, so a recursion would fail here long before it would in
    // a release build.
    void deepDocumentLoadsWritesAndFrees() {
        constexpr int kDepth = 1000000;
        std::string xml = "<r>";
        for (int i = 0; i < kDepth; ++i) xml += "<a>";
        xml += "<v encoding=\"base64\">AA==</v>";
        for (int i = 0; i < kDepth; ++i) xml += "</a>";
        xml += "</r>";
        XmlNodeRef bottom;
        {
            auto doc = fw::New<XmlDocument>(xml);
            XmlNodeRef n = doc->DocumentElement();
            for (int i = 0; i < kDepth && n; ++i) n = n->FirstChild();
            QVERIFY(n);
            QCOMPARE(n->Name(), std::string("a"));
            bottom = n->FirstChild();
            QCOMPARE(bottom->Name(), std::string("v"));
            QCOMPARE(XmlValue(bottom), std::string(1, '\0'));
            // The NUL goes out as the Base64 it came in as: the written text is the loaded one.
            QVERIFY(doc->ToString() == "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml);
            // Written without any rewriting as well.
            bottom->FirstChild()->setValue("x");
            std::string plain;
            for (int i = 0; i < kDepth; ++i) plain += "<a>";
            plain += "<v>x</v>";
            for (int i = 0; i < kDepth; ++i) plain += "</a>";
            QVERIFY(doc->DocumentElement()->FirstChild()->ToString() == plain);
            // A new node can go in at the bottom (the check for a loop climbs every ancestor).
            bottom->AppendChild(doc->CreateElement("w"));
        }
        // The document object is gone; the tree stays for the handle, and goes with it.
        QCOMPARE(bottom->Parent()->Name(), std::string("a"));
        bottom = XmlNodeRef();
    }

    void writtenFormIsOnePieceWithoutIndentation() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = doc->AppendChild(doc->CreateElement("Cataloger"));
        XmlNodeRef a = root->AppendChild(doc->CreateElement("A"));
        a->AppendChild(doc->CreateTextNode("True"));
        root->AppendChild(doc->CreateElement("Empty"));
        QCOMPARE(doc->ToString(),
                 std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cataloger><A>True</A><Empty/></Cataloger>"));
        QCOMPARE(a->ToString(), std::string("<A>True</A>"));
        // An empty document writes only its declaration.
        QCOMPARE(fw::New<XmlDocument>()->ToString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }

    void loadKeepsStructureAndDropsLayoutWhitespace() {
        auto doc = fw::New<XmlDocument>(
            "<?xml version=\"1.0\"?>\n<!-- c -->\n<root>\n  <a>one</a>\n  <a>two</a>\n  <tab>\t</tab>\n  <e/>\n</root>\n");
        XmlNodeRef root = doc->DocumentElement();
        QVERIFY(root);
        QCOMPARE(root->Name(), std::string("root"));
        QCOMPARE(root->ChildCount(), 4);
        QCOMPARE(root->Child(0)->FirstChild()->Value(), std::string("one"));
        QCOMPARE(root->Child(1)->FirstChild()->Value(), std::string("two"));
        QCOMPARE(root->Child(2)->ChildCount(), 1);
        QCOMPARE(root->Child(2)->FirstChild()->Value(), std::string("\t"));
        QCOMPARE(root->Child(3)->ChildCount(), 0);
        QVERIFY(root->Child(3)->FirstChild().IsNil());
        QVERIFY(root->Child(4).IsNil());
        QVERIFY(root->Child(-1).IsNil());
        // Declarations and comments are not kept: the document's one child is its root.
        QCOMPARE(doc->ChildCount(), 1);
        QVERIFY(doc->Child(0)->IsSameNode(root));
        // The declaration is written once.
        const std::string out = doc->ToString();
        QCOMPARE(out.find("<?xml"), size_t(0));
        QCOMPARE(out.find("<?xml", 1), std::string::npos);
    }

    void malformedTextRaisesXmlException_data() {
        QTest::addColumn<std::string>("xml");
        QTest::newRow("empty") << std::string();
        QTest::newRow("blank") << std::string(" \n");
        QTest::newRow("unclosed") << std::string("<a>");
        QTest::newRow("mismatched") << std::string("<a></b>");
        QTest::newRow("plain text") << std::string("just text");
        QTest::newRow("two roots") << std::string("<a/><b/>");
        QTest::newRow("text after root") << std::string("<a>x</a>junk");
        QTest::newRow("text before root") << std::string("junk<a>x</a>");
        QTest::newRow("text after a trailing comment") << std::string("<a/><!-- c -->junk");
        QTest::newRow("bare ampersand attr") << std::string("<a x=1/>");
        QTest::newRow("bad tag") << std::string("<1a/>");
        QTest::newRow("truncated") << std::string("<a><b>text</b");
        QTest::newRow("comment only") << std::string("<!-- nothing -->");
    }
    void malformedTextRaisesXmlException() {
        QFETCH(std::string, xml);
        auto doc = fw::New<XmlDocument>("<old/>");
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->LoadXml(xml));
        // The document is left empty, never half-loaded.
        QCOMPARE(doc->ChildCount(), 0);
        QVERIFY(doc->DocumentElement().IsNil());
    }

    void externalEntitiesAreNeverLoaded() {
        const std::string secretPath = tmp_.path().toStdString() + "/secret.txt";
        {
            std::ofstream out(secretPath);
            out << "TOP-SECRET-CONTENT";
        }
        const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY xxe SYSTEM \"file://" + secretPath +
                                "\"><!ENTITY inner \"expanded\">]><root><v>&xxe;</v><w>&inner;</w></root>";
        auto doc = fw::New<XmlDocument>();
        try {
            doc->LoadXml(xml);
        } catch (const fw::XmlException&) {
            // Refusing the document is as good as not loading the entity.
        }
        const std::string out = doc->ToString();
        QVERIFY(out.find("TOP-SECRET") == std::string::npos);
        if (XmlNodeRef root = doc->DocumentElement()) {
            QVERIFY(root->Child(0)->ToString().find("TOP-SECRET") == std::string::npos);
        }
    }

    void appendChildRules() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = doc->AppendChild(doc->CreateElement("root"));
        // A second root element, text at the top, a node of another document, nil, a node into itself.
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->AppendChild(doc->CreateElement("second")));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->AppendChild(doc->CreateTextNode("t")));
        auto other = fw::New<XmlDocument>();
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, root->AppendChild(other->CreateElement("x")));
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, root->AppendChild(XmlNodeRef()));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, root->AppendChild(root));
        XmlNodeRef a = root->AppendChild(doc->CreateElement("a"));
        XmlNodeRef b = a->AppendChild(doc->CreateElement("b"));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, b->AppendChild(a));
        XmlNodeRef text = b->AppendChild(doc->CreateTextNode("t"));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, text->AppendChild(doc->CreateElement("c")));
        // Invalid names.
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->CreateElement(""));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->CreateElement("a b"));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->CreateElement("1a"));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->CreateElement("a<"));
        // Moving: appending a placed node moves it to the end.
        XmlNodeRef c = root->AppendChild(doc->CreateElement("c"));
        root->AppendChild(a);
        QCOMPARE(root->Child(0)->Name(), std::string("c"));
        QCOMPARE(root->Child(1)->Name(), std::string("a"));
        QVERIFY(a->Parent()->IsSameNode(root));
        QVERIFY(root->Parent()->IsSameNode(doc));
        QVERIFY(c->NextSibling()->IsSameNode(a));
        QVERIFY(a->PreviousSibling()->IsSameNode(c));
        QVERIFY(a->NextSibling().IsNil());
        QVERIFY(root->LastChild()->IsSameNode(a));
        QVERIFY(doc->LastChild()->IsSameNode(root));
        QCOMPARE(doc->ToString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><c/><a><b>t</b></a></root>"));
    }

    void unplacedAndRemovedNodesStayUsable() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = doc->AppendChild(doc->CreateElement("root"));
        XmlNodeRef loose = doc->CreateElement("loose");
        QVERIFY(loose->Parent().IsNil());
        QCOMPARE(root->ChildCount(), 0);
        QCOMPARE(doc->ChildCount(), 1); // unplaced nodes are nobody's children
        XmlNodeRef x = root->AppendChild(doc->CreateElement("x"));
        x->AppendChild(doc->CreateTextNode("kept"));
        root->RemoveChild(x);
        QCOMPARE(root->ChildCount(), 0);
        QVERIFY(x->Parent().IsNil());
        QCOMPARE(x->FirstChild()->Value(), std::string("kept"));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, root->RemoveChild(x));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, root->RemoveChild(loose));
        QVERIFY_THROWS_EXCEPTION(fw::NilObjectException, root->RemoveChild(XmlNodeRef()));
        root->AppendChild(x);
        QCOMPARE(doc->ToString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><x>kept</x></root>"));
        // Removing the root leaves an empty document that can take a new root.
        doc->RemoveChild(root);
        QCOMPARE(doc->ChildCount(), 0);
        QVERIFY(doc->DocumentElement().IsNil());
        doc->AppendChild(doc->CreateElement("other"));
        QCOMPARE(doc->DocumentElement()->Name(), std::string("other"));
    }

    void handlesOutliveTheDocumentAndReloads() {
        XmlNodeRef kept;
        {
            auto doc = fw::New<XmlDocument>("<root><a>alive</a></root>");
            kept = doc->DocumentElement()->FirstChild();
        }
        // The document object is gone; the tree it made is still there for the handle.
        QCOMPARE(kept->Name(), std::string("a"));
        QCOMPARE(kept->FirstChild()->Value(), std::string("alive"));
        QVERIFY(kept->OwnerDocument().IsNil());

        auto doc = fw::New<XmlDocument>("<root><a>first</a></root>");
        XmlNodeRef old = doc->DocumentElement()->FirstChild();
        QVERIFY(old->OwnerDocument() == doc);
        doc->LoadXml("<new><b>second</b></new>");
        QCOMPARE(old->FirstChild()->Value(), std::string("first")); // old tree still valid
        QCOMPARE(doc->DocumentElement()->Name(), std::string("new"));
        QVERIFY(doc->DocumentElement()->OwnerDocument() == doc);
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, doc->DocumentElement()->AppendChild(old));
    }

    void valuesOfNodeKinds() {
        auto doc = fw::New<XmlDocument>("<r><![CDATA[<raw>]]><!--note--></r>");
        XmlNodeRef r = doc->DocumentElement();
        QCOMPARE(r->Value(), std::string());
        QCOMPARE(r->ChildCount(), 1); // comments are not kept
        QVERIFY(r->Child(0)->Type() == fw::XmlNodeType::CData);
        QCOMPARE(r->Child(0)->Value(), std::string("<raw>"));
        QVERIFY(doc->Type() == fw::XmlNodeType::Document);
        XmlNodeRef t = doc->CreateTextNode("a");
        QVERIFY(t->Type() == fw::XmlNodeType::Text);
        QCOMPARE(t->Name(), std::string());
        t->setValue("b\tc");
        QCOMPARE(t->Value(), std::string("b\tc"));
        QVERIFY_THROWS_EXCEPTION(fw::XmlException, r->setValue("x"));
    }

    void largeDocument() {
        auto doc = fw::New<XmlDocument>();
        XmlNodeRef root = doc->AppendChild(doc->CreateElement("items"));
        for (int i = 0; i < 5000; ++i)
            root->AppendChild(doc->CreateElement("item"))->AppendChild(doc->CreateTextNode(std::to_string(i)));
        auto back = fw::New<XmlDocument>(doc->ToString());
        XmlNodeRef r = back->DocumentElement();
        QCOMPARE(r->ChildCount(), 5000);
        QCOMPARE(r->Child(4999)->FirstChild()->Value(), std::string("4999"));
        QCOMPARE(r->Child(1234)->FirstChild()->Value(), std::string("1234"));
    }
};

QUARLIN_TEST_MAIN(TestXmlDocument)
#include "test_xmldocument.moc"
