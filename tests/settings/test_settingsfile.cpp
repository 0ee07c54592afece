// The cataloger settings file: the document a window writes (element for element), a round trip of
// non-default settings through the disk, the reading rules, and which files count as settings documents.

#include "support/GuiTestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/gui/CheckBox.h"
#include "support/SettingsFixture.h"

using namespace settings_test;

namespace {

// One property set of the default CatalogerOptions, in written order.
const std::vector<std::string> kDefaultCatalogerOptions = {
    "Comment=False", "CreationDate=False", "CreatorCode=True", "DisplayedName=False", "FileVersion=False",
    "Group=False", "Kind=False", "Locked=False", "ModificationDate=False", "Name=True", "Owner=False",
    "Path=True", "Permissions=False", "ProductVersion=False", "Size=True", "Stationery=False", "Type=False",
    "TypeCode=True", "Version=False", "Visible=False", "FilesAndFolders=0", "InvisibleFiles=False",
    "PackageScan=False", "ResolveAliases=False", "LevelsAll=True", "LevelsBetween=False", "LevelStart=0",
    "LevelEnd=255"};

const std::vector<std::string> kDefaultFileOptions = {
    "Beep=False", "CustomDelimiterFlag=False", "DateFormat=0", "Delimiter=\t", "Hierarchical=False",
    "LineNumbers=False", "SaveMetadata=0", "SaveStatusLog=0", "ViewCatalog=True"};

} // namespace

// Test class for the settings file; each test makes its windows through windows_, and cleanup
// closes them, so no window outlives the test that made it.
class TestSettingsFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Real folders made once in initTestCase and shared by every test; tests that write folder
    // options need them to exist so that Item resolves to an existing folder.
    fw::FolderItemRef folderA_, folderB_, folderC_;
    TestWindows windows_;

    // Hands out a new window from windows_; cleanup closes it after the test.
    fw::Ref<WindowMain> Window() { return windows_.Make(); }
    // Every file a test writes lives under the temporary directory, so tests leave nothing behind.
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // mkpath creates A, B and C and also succeeds if they already exist; "gone" is never
        // created.
        for (const char* name : {"A", "B", "C"}) QVERIFY(QDir().mkpath(Path(name)));
        folderA_ = Item(Path("A"));
        folderB_ = Item(Path("B"));
        folderC_ = Item(Path("C"));
        // A folder that has gone still gives a well-formed record, which the framework resolves to an
        // item that does not exist; the settings file must not take it for a folder.
        auto gone = XMLMgr::ConvertStringToFolderItem(XMLMgr::ConvertFolderItemToString(Item(Path("gone"))));
        // The record still parses to an item, so "nil" cannot be the test for a vanished folder;
        // the %GONE% row of readingRules depends on this.
        QVERIFY(!gone.IsNil());
        QVERIFY(!gone->Exists());
    }
    void cleanup() {
        // Runs after each test function and each data row, so every test starts with no windows
        // open.
        windows_.CloseAll();
    }

    // MakeData both returns the built document and stores it in CatalogerSettingsFileData; the
    // identity check below proves it is the same object, not a copy.
    void freshWindowWritesEveryElement() {
        auto w = Window();
        fw::Ref<fw::XmlDocument> doc = w->CatalogerSettingsFileMgr()->MakeData();
        QVERIFY(doc == w->CatalogerSettingsFileMgr()->CatalogerSettingsFileData);

        fw::XmlNodeRef root = doc->DocumentElement();
        QCOMPARE(root->Name(), std::string("Cataloger"));
        // Sections must appear in exactly this order; ChildNames compares the list in order.
        const std::vector<std::string> sections = {"FolderOptions", "CatalogerOptions", "FileOptions", "WindowOptions"};
        QCOMPARE(ChildNames(root), sections);
        // Without folders only the switch is written.
        const std::vector<std::string> folderOptions = {"SaveCatalogInStartFolder=False"};
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "FolderOptions")), folderOptions);
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "CatalogerOptions")), kDefaultCatalogerOptions);
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "FileOptions")), kDefaultFileOptions);
        // WindowOptions is always written, but empty; readingRules shows its content is also
        // ignored on reading.
        QCOMPARE(XMLMgr::GetFirstTagByName(root, "WindowOptions")->ChildCount(), 0);
        // Each value element holds exactly one text node.
        for (const auto& section : XMLMgr::GetChildNodes(root))
            for (const auto& element : XMLMgr::GetChildNodes(section)) {
                // One text child per element, even for empty values, so no element is written
                // self-closing or split into several nodes.
                QCOMPARE(element->ChildCount(), 1);
                QVERIFY(element->FirstChild()->Type() == fw::XmlNodeType::Text);
            }
    }

    // With every folder and the name set, FolderOptions holds five elements in this order, and
    // each folder is written as its ConvertFolderItemToString record.
    void foldersAreWrittenWhenSet() {
        auto w = Window();
        auto s = w->CatalogerSettingsMgr();
        s->FO_StartLocation = folderA_;
        s->FO_SaveLocation = folderB_;
        s->FO_SaveLocationName = "Cat.txt";
        s->FO_SaveCatalogInStartFolder = true;
        s->FO_SaveCatalogInStartFolderLocation = folderC_;
        auto root = w->CatalogerSettingsFileMgr()->MakeData()->DocumentElement();
        const std::vector<std::string> expected = {
            "StartLocation=" + XMLMgr::ConvertFolderItemToString(folderA_),
            "SaveLocation=" + XMLMgr::ConvertFolderItemToString(folderB_), "SaveLocationName=Cat.txt",
            "SaveCatalogInStartFolder=True",
            "SaveCatalogInStartFolderLocation=" + XMLMgr::ConvertFolderItemToString(folderC_)};
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "FolderOptions")), expected);
    }

    // A name without a save folder is dropped together with the missing folder, leaving only
    // StartLocation and the switch: two elements instead of four.
    void saveLocationNameNeedsASaveFolder() {
        auto w = Window();
        auto s = w->CatalogerSettingsMgr();
        s->FO_StartLocation = folderA_;
        s->FO_SaveLocationName = "Orphan.txt"; // no save folder: neither element is written
        auto root = w->CatalogerSettingsFileMgr()->MakeData()->DocumentElement();
        const std::vector<std::string> expected = {"StartLocation=" + XMLMgr::ConvertFolderItemToString(folderA_),
                                                   "SaveCatalogInStartFolder=False"};
        QCOMPARE(ChildSummary(XMLMgr::GetFirstTagByName(root, "FolderOptions")), expected);
    }

    // SaveFile writes the text of CatalogerSettingsFileData byte for byte, so the file and
    // ToString must match in full.
    void savedFileIsTheDocumentText() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFile = Item(Path("fresh.xml"));
        QVERIFY(mgr->SaveFile());
        const std::string text = ReadText(Path("fresh.xml"));
        QCOMPARE(text, mgr->CatalogerSettingsFileData->ToString());
        QVERIFY(!text.empty() && text.back() == '>'); // no line ending added
    }

    // A fresh window's default Delimiter is a tab; the reading window first changes it to "X" so
    // that an unchanged value cannot pass by accident.
    void tabDelimiterSurvivesSaveAndLoad() {
        auto w = Window();
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_Delimiter, std::string("\t"));
        w->CatalogerSettingsFileMgr()->CatalogerSettingsFile = Item(Path("tab.xml"));
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());

        auto other = Window();
        other->CatalogerSettingsMgr()->FO_01_Delimiter = "X";
        // LoadSettingsDocument is static and returns nil for any file it does not accept, as
        // whichFilesAreSettingsDocuments spells out.
        auto doc = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(Path("tab.xml")));
        QVERIFY(!doc.IsNil());
        other->CatalogerSettingsFileMgr()->CatalogerSettingsFileData = doc;
        {
            // Every ReadFile in this file runs inside an App::OpeningScope; the scope ends before
            // the values are checked.
            App::OpeningScope opening;
            other->CatalogerSettingsFileMgr()->ReadFile();
        }
        QCOMPARE(other->CatalogerSettingsMgr()->FO_01_Delimiter, std::string("\t"));
    }

    // Rows are text that XML cannot carry as plain character data or that a parser may alter:
    // whitespace-only values, line endings, markup characters, bytes outside UTF-8 and control
    // characters including NUL.
    void textValuesComeBackExactly_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("tab") << QByteArray("\t");
        QTest::newRow("one blank") << QByteArray(" ");
        QTest::newRow("blanks around") << QByteArray("  a b  ");
        QTest::newRow("carriage return") << QByteArray("\r");
        QTest::newRow("line feed") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("markup characters") << QByteArray("<&>\"'");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("non-ASCII") << QByteArray("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
        QTest::newRow("looks like markup") << QByteArray("<b>x</b>");
        // A catalog named after a start folder whose name is not valid UTF-8.
        QTest::newRow("not valid UTF-8") << QByteArray("caf\xE9_Catalog_2009_3_7.txt");
        QTest::newRow("control character") << QByteArray("\x01");
        // Lengths are given explicitly because a C string literal would stop at the first NUL.
        QTest::newRow("NUL") << QByteArray("\0", 1);
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3);
        QTest::newRow("control characters") << QByteArray("\x01\x1B\x1F\x7F");
        QTest::newRow("NUL, CR, TAB, bad UTF-8") << QByteArray("\0\r\t\xFF\xC3", 5);
    }
    // The same bytes go into two fields in two sections; SaveLocation is set because, as
    // saveLocationNameNeedsASaveFolder shows, the name is not written without a save folder.
    void textValuesComeBackExactly() {
        QFETCH(QByteArray, text);
        auto w = Window();
        w->CatalogerSettingsMgr()->FO_01_Delimiter = text.toStdString();
        w->CatalogerSettingsMgr()->FO_SaveLocation = folderB_;
        w->CatalogerSettingsMgr()->FO_SaveLocationName = text.toStdString();
        w->CatalogerSettingsFileMgr()->CatalogerSettingsFile = Item(Path("text.xml"));
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());

        auto other = Window();
        auto mgr = other->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFileData = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(Path("text.xml")));
        QVERIFY(!mgr->CatalogerSettingsFileData.IsNil());
        {
            App::OpeningScope opening;
            mgr->ReadFile();
        }
        // Compared as QByteArray so that embedded NULs and invalid UTF-8 bytes are compared in
        // full.
        QCOMPARE(QByteArray::fromStdString(other->CatalogerSettingsMgr()->FO_01_Delimiter), text);
        QCOMPARE(QByteArray::fromStdString(other->CatalogerSettingsMgr()->FO_SaveLocationName), text);
    }

    // A Base64 value written by hand (or by this program) is read as its bytes, NUL included, and saved
    // again in the same form.
    void base64ValueIsDecoded() {
        // A hand-written file whose Delimiter carries encoding="base64"; the test expects it to
        // read back as a single NUL byte.
        WriteText(Path("nul.xml"), "<Cataloger><FileOptions><Delimiter encoding=\"base64\">AA==</Delimiter>"
                                   "</FileOptions></Cataloger>");
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFileData = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(Path("nul.xml")));
        QVERIFY(!mgr->CatalogerSettingsFileData.IsNil());
        {
            App::OpeningScope opening;
            mgr->ReadFile();
        }
        QCOMPARE(w->CatalogerSettingsMgr()->FO_01_Delimiter, std::string(1, '\0'));
        // Saving to the same file must write the NUL back as the same base64 element, so the
        // writer picks that form itself for such bytes.
        mgr->CatalogerSettingsFile = Item(Path("nul.xml"));
        QVERIFY(mgr->SaveFile());
        QVERIFY(ReadText(Path("nul.xml")).find("<Delimiter encoding=\"base64\">AA==</Delimiter>") != std::string::npos);
    }

    // A settings file with a very deep or very wide part that the reader ignores (or has to step over)
    // opens, and its values are read; each look-up steps over a section's children once (the counter
    // tells a walk over n children from one over n*n without timing anything).
    void deepOrWideFilesAreRead_data() {
        // Filler for the WindowOptions section, which the reader ignores.
        QTest::addColumn<QByteArray>("windowOptions");
        // Filler placed before the values in both sections, so each look-up has to step over it.
        QTest::addColumn<QByteArray>("beforeValues"); // in CatalogerOptions and FileOptions
        QTest::addColumn<QByteArray>("afterValues");
        // Each row puts one kind of filler, deep or wide as its name says, in exactly one place
        // and leaves the other two empty.
        QTest::newRow("100,000 levels in WindowOptions") << QByteArray::fromStdString(Nested(100000)) << QByteArray() << QByteArray();
        QTest::newRow("100,000 levels before the values") << QByteArray() << QByteArray::fromStdString(Nested(100000)) << QByteArray();
        QTest::newRow("20,000 elements before the values") << QByteArray() << QByteArray::fromStdString(Many(20000)) << QByteArray();
        QTest::newRow("20,000 elements after the values") << QByteArray() << QByteArray() << QByteArray::fromStdString(Many(20000));
    }
    void deepOrWideFilesAreRead() {
        QFETCH(QByteArray, windowOptions);
        QFETCH(QByteArray, beforeValues);
        QFETCH(QByteArray, afterValues);
        const std::string before = beforeValues.toStdString();
        const std::string after = afterValues.toStdString();
        // Both value sections hold the same filler around two values each, so the look-ups in both
        // sections are measured.
        WriteText(Path("big.xml"), "<Cataloger><CatalogerOptions>" + before +
                                       "<Owner>True</Owner><LevelEnd>9</LevelEnd>" + after +
                                       "</CatalogerOptions><FileOptions>" + before +
                                       "<Delimiter>;</Delimiter><Beep>True</Beep>" + after +
                                       "</FileOptions><WindowOptions>" + windowOptions.toStdString() +
                                       "</WindowOptions></Cataloger>");
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        // SiblingSteps is a process-wide counter, so only the difference across loading and
        // reading is checked.
        const uint64_t stepsBefore = fw::XmlNode::SiblingSteps();
        mgr->CatalogerSettingsFileData = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(Path("big.xml")));
        QVERIFY(!mgr->CatalogerSettingsFileData.IsNil());
        {
            App::OpeningScope opening;
            mgr->ReadFile();
        }
        // About 45 look-ups, each over at most every child of a section once.
        const uint64_t steps = fw::XmlNode::SiblingSteps() - stepsBefore;
        // The bound is 100 look-ups times 20,100 children, or 2,010,000 steps; a quadratic walk
        // over 20,000 children would need about 400,000,000 steps for a single section.
        QVERIFY2(steps <= 100 * (20000 + 100), std::to_string(steps).c_str());
        auto s = w->CatalogerSettingsMgr();
        QCOMPARE(s->CO_DP_Owner, true);
        // Name defaults to True, but a present section gives missing elements empty values, so it
        // reads as False; ViewCatalog below works the same way.
        QCOMPARE(s->CO_DP_Name, false); // missing in the file
        QCOMPARE(s->LevelEnd, 9);
        QCOMPARE(s->FO_01_Delimiter, std::string(";"));
        QCOMPARE(s->FO_01_Beep, true);
        QCOMPARE(s->FO_01_ViewCatalog, false);
    }

    // SetSentinel sets the starting values, then the assignments below change a further set, so
    // that no read value can match by chance.
    void roundTripOfNonDefaultSettings() {
        auto w = Window();
        auto s = w->CatalogerSettingsMgr();
        SetSentinel(*s, folderA_, folderB_, folderC_);
        // Alternate the Booleans so that a swapped pair of elements would show.
        s->CO_DP_Comment = false;
        s->CO_DP_DisplayedName = false;
        s->CO_DP_Kind = false;
        s->CO_DP_ModificationDate = false;
        s->CO_DP_Owner = false;
        s->CO_DP_Permissions = false;
        s->CO_DP_Size = false;
        s->CO_DP_Type = false;
        s->CO_DP_Version = false;
        s->CO_01_PackageScan = false;
        s->CO_01_LevelsAll = false;
        s->FO_01_CustomDelimiterFlag = false;
        s->FO_01_LineNumbers = false;
        // A negative start and the largest 32-bit int as the end check that the full integer range
        // survives.
        s->LevelStart = -5;
        s->LevelEnd = 2147483647;
        s->FO_01_DateFormat = 1;
        s->FO_01_SaveStatusLog = 2;
        s->FO_01_SaveMetadata = 1;
        s->FO_SaveLocationName = "Photos_Catalog_2009_3_7.txt";
        w->CatalogerSettingsFileMgr()->CatalogerSettingsFile = Item(Path("roundtrip.xml"));
        QVERIFY(w->CatalogerSettingsFileMgr()->SaveFile());

        auto other = Window();
        // What the file does not store, the reading window keeps as it had it.
        other->CatalogerSettingsMgr()->CO_DP_Label = true;
        other->CatalogerSettingsMgr()->CO_DP_NilValue = "keep";
        other->CatalogerSettingsMgr()->itemCount = 5;
        // Snapshot taken before reading, so the values the file does not carry can be carried into
        // the expected dump.
        const Dump otherBefore = DumpSettings(*other->CatalogerSettingsMgr());
        auto mgr = other->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFileData = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(Path("roundtrip.xml")));
        QVERIFY(!mgr->CatalogerSettingsFileData.IsNil());
        {
            App::OpeningScope opening;
            mgr->ReadFile();
        }
        Dump expected = DumpSettings(*s);
        // These five settings are not stored in the file, so the reader's own values are expected
        // for them; every other setting must equal the writer's.
        for (const char* kept : {"CO_DP_Label", "CO_DP_NilValue", "FO_StatusLogLocation", "itemCount", "DragAndDropStart"})
            expected[kept] = otherBefore.at(kept);
        QCOMPARE_DUMPS(DumpSettings(*other->CatalogerSettingsMgr()), expected);
        // The controls show what was read.
        QCOMPARE(other->CO_DP_OwnerCheck()->Value(), false);
        QCOMPARE(other->CO_DP_PathCheck()->Value(), true);
    }

    // The expected dump starts from the sentinel values, then takes MissingValues for each
    // assigned section, then the listed values on top.
    void readingRules_data() {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QStringList>("assignedSections"); // sections whose missing elements get empty values
        QTest::addColumn<QStringList>("values");           // then these "Property=value" on top

        // A Cataloger root with no sections assigns nothing, so every sentinel value stays.
        QTest::newRow("empty root: nothing assigned") << "<Cataloger/>" << QStringList() << QStringList();
        QTest::newRow("folder section with the switch only")
            << "<Cataloger><FolderOptions><SaveCatalogInStartFolder>True</SaveCatalogInStartFolder></FolderOptions></Cataloger>"
            << QStringList{"FolderOptions"} << QStringList{"FO_SaveCatalogInStartFolder=True"};
        // Only LevelStart and Name are given, yet LevelEnd becomes 0 from MissingValues because
        // its section is present.
        QTest::newRow("present section without LevelEnd gives 0")
            << "<Cataloger><CatalogerOptions><LevelStart>5</LevelStart><Name>True</Name></CatalogerOptions></Cataloger>"
            << QStringList{"CatalogerOptions"} << QStringList{"LevelStart=5", "CO_DP_Name=True"};
        // Only FileOptions is present, so the CatalogerOptions and FolderOptions settings keep
        // their sentinel values.
        QTest::newRow("missing section leaves its settings")
            << "<Cataloger><FileOptions><Delimiter>,</Delimiter></FileOptions></Cataloger>"
            << QStringList{"FileOptions"} << QStringList{"FO_01_Delimiter=,"};
        // Root, section and element names match in any letter case, and so does "True" (true,
        // TRUE).
        QTest::newRow("names in other letter case")
            << "<CATALOGER><fileoptions><DELIMITER>|</DELIMITER><beep>true</beep><ViewCatalog>TRUE</ViewCatalog>"
               "<dateformat>2</dateformat></fileoptions></CATALOGER>"
            << QStringList{"FileOptions"}
            << QStringList{"FO_01_Delimiter=|", "FO_01_Beep=True", "FO_01_ViewCatalog=True", "FO_01_DateFormat=2"};
        // When a name repeats, the first element wins: DateFormat reads 1, not 2.
        QTest::newRow("first of two equal names counts")
            << "<Cataloger><FileOptions><DateFormat>1</DateFormat><DateFormat>2</DateFormat></FileOptions></Cataloger>"
            << QStringList{"FileOptions"} << QStringList{"FO_01_DateFormat=1"};
        QTest::newRow("order does not matter, extra elements ignored")
            << "<Cataloger><Extra>1</Extra><FileOptions><Unknown>x</Unknown><SaveStatusLog>2</SaveStatusLog></FileOptions>"
               "<CatalogerOptions><LevelEnd>9</LevelEnd><LevelsAll>True</LevelsAll></CatalogerOptions></Cataloger>"
            << QStringList{"FileOptions", "CatalogerOptions"}
            << QStringList{"FO_01_SaveStatusLog=2", "LevelEnd=9", "CO_01_LevelsAll=True"};
        QTest::newRow("Version is read, Label is not")
            << "<Cataloger><CatalogerOptions><Version>True</Version><Label>False</Label></CatalogerOptions></Cataloger>"
            << QStringList{"CatalogerOptions"} << QStringList{"CO_DP_Version=True"};
        // Case is ignored but nothing else is: "yes", " True" with a leading blank, "1" and an
        // empty element all read as False.
        QTest::newRow("only True is True")
            << "<Cataloger><FileOptions><Beep>yes</Beep><Hierarchical> True</Hierarchical><LineNumbers>1</LineNumbers>"
               "<ViewCatalog>True</ViewCatalog><CustomDelimiterFlag/></FileOptions></Cataloger>"
            << QStringList{"FileOptions"} << QStringList{"FO_01_ViewCatalog=True"};
        // Element names inside WindowOptions that match other settings still change nothing.
        QTest::newRow("window options are ignored")
            << "<Cataloger><WindowOptions><Beep>False</Beep><LevelEnd>1</LevelEnd></WindowOptions></Cataloger>"
            << QStringList() << QStringList();
        // StartLocation text that resolves to nothing reads as nil; %B% is replaced by folder B's
        // record in the XML and by its absolute path in the expected values.
        QTest::newRow("folder text that resolves to nothing is nil")
            << "<Cataloger><FolderOptions><StartLocation>not a record</StartLocation><SaveLocation>%B%</SaveLocation>"
               "<SaveLocationName>n.txt</SaveLocationName></FolderOptions></Cataloger>"
            << QStringList{"FolderOptions"} << QStringList{"FO_SaveLocation=%B%", "FO_SaveLocationName=n.txt"};
        // A record for a folder that no longer exists (see initTestCase) gives nil for both
        // StartLocation and SaveCatalogInStartFolderLocation.
        QTest::newRow("folder that has gone is nil")
            << "<Cataloger><FolderOptions><StartLocation>%GONE%</StartLocation><SaveLocation>%B%</SaveLocation>"
               "<SaveCatalogInStartFolderLocation>%GONE%</SaveCatalogInStartFolderLocation></FolderOptions></Cataloger>"
            << QStringList{"FolderOptions"} << QStringList{"FO_SaveLocation=%B%"};
        // "12abc" gives 12, so integers take their leading digits and ignore the rest.
        QTest::newRow("integers")
            << "<Cataloger><CatalogerOptions><FilesAndFolders>1</FilesAndFolders><LevelStart>-3</LevelStart>"
               "<LevelEnd>12abc</LevelEnd></CatalogerOptions></Cataloger>"
            << QStringList{"CatalogerOptions"}
            << QStringList{"CO_01_FilesAndFolders=1", "LevelStart=-3", "LevelEnd=12"};
        // No values are listed, so both elements are expected to hold exactly what MissingValues
        // gives for FileOptions.
        QTest::newRow("integer text that is no number gives 0")
            << "<Cataloger><FileOptions><DateFormat>two</DateFormat><SaveMetadata></SaveMetadata></FileOptions></Cataloger>"
            << QStringList{"FileOptions"} << QStringList();
        // Sections under any root other than Cataloger are not applied.
        QTest::newRow("another root applies nothing")
            << "<preferences><FileOptions><Beep>False</Beep></FileOptions></preferences>" << QStringList() << QStringList();
    }
    void readingRules() {
        QFETCH(QString, xml);
        QFETCH(QStringList, assignedSections);
        QFETCH(QStringList, values);

        auto w = Window();
        auto s = w->CatalogerSettingsMgr();
        // The save folder here is folder A, so a SaveLocation of %B% read from the file differs
        // from the sentinel.
        SetSentinel(*s, folderA_, folderA_, folderC_);
        Dump expected = DumpSettings(*s);
        for (const QString& section : assignedSections)
            for (const auto& [key, value] : MissingValues(section.toStdString())) expected[key] = value;
        for (const QString& v : values) {
            // The expected values name folder B by its absolute path, while the XML text below
            // names it by its record.
            std::string line = Replace(v.toStdString(), "%B%", folderB_->AbsolutePath());
            size_t eq = line.find('=');
            // Guards against a row that names an unknown property, which would otherwise add a key
            // that no dump ever has.
            QVERIFY2(expected.count(line.substr(0, eq)) == 1, line.c_str());
            expected[line.substr(0, eq)] = line.substr(eq + 1);
        }

        auto mgr = w->CatalogerSettingsFileMgr();
        const std::string text = Replace(Replace(xml.toStdString(), "%B%", XMLMgr::ConvertFolderItemToString(folderB_)),
                                         "%GONE%", XMLMgr::ConvertFolderItemToString(Item(Path("gone"))));
        // Parses the text directly, skipping LoadSettingsDocument and the disk, so only ReadFile's
        // rules are tested.
        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>(text);
        {
            App::OpeningScope opening;
            mgr->ReadFile();
        }
        QCOMPARE_DUMPS(DumpSettings(*s), expected);
    }

    // ReadFile refreshes the controls only when the document's root is Cataloger; a nil document
    // or another root leaves them as they are.
    void controlsAreRefreshedOnlyForASettingsDocument() {
        auto w = Window();
        auto mgr = w->CatalogerSettingsFileMgr();
        App::OpeningScope opening;
        w->CatalogerSettingsMgr()->CO_DP_Owner = false;
        // The check box is set opposite to the setting, so any refresh would show as a change.
        w->CO_DP_OwnerCheck()->setValue(true);

        // A Cataloger element nested below another root does not count; only the root element is
        // examined.
        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<preferences><Cataloger/></preferences>");
        mgr->ReadFile();
        QCOMPARE(w->CO_DP_OwnerCheck()->Value(), true); // not a settings document: nothing refreshed

        mgr->CatalogerSettingsFileData = nullptr;
        mgr->ReadFile();
        QCOMPARE(w->CO_DP_OwnerCheck()->Value(), true);

        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<Cataloger/>");
        // Even with no sections, a Cataloger root refreshes the controls from the unchanged
        // settings, so the check box drops to False.
        mgr->ReadFile(); // no section, yet the controls show the settings
        QCOMPARE(w->CO_DP_OwnerCheck()->Value(), false);
    }

    // ReadFile must not change the window title, clear the modified mark or set
    // CatalogerSettingsFile; it only applies values.
    void readFileLeavesTitleAndModifiedMark() {
        auto w = Window();
        w->setTitle("Mine");
        w->setWindowNeedsSaving(true);
        auto mgr = w->CatalogerSettingsFileMgr();
        mgr->CatalogerSettingsFileData = fw::New<fw::XmlDocument>("<Cataloger><FileOptions><Beep>True</Beep></FileOptions></Cataloger>");
        {
            App::OpeningScope opening;
            mgr->ReadFile();
        }
        QCOMPARE(w->Title(), std::string("Mine"));
        QVERIFY(w->WindowNeedsSaving());
        QVERIFY(mgr->CatalogerSettingsFile.IsNil());
    }

    // One row for each kind of file that LoadSettingsDocument must accept or reject, including
    // very deep nesting and a document-type declaration.
    void whichFilesAreSettingsDocuments_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // "<folder>" makes a folder, "<none>" no file at all
        QTest::addColumn<bool>("accepted");
        QTest::newRow("settings document") << "good.xml" << QByteArray("<Cataloger><FileOptions/></Cataloger>") << true;
        QTest::newRow("root in other letter case") << "lower.xml" << QByteArray("<cataloger/>") << true;
        QTest::newRow("with declaration") << "decl.xml" << QByteArray("<?xml version=\"1.0\"?><Cataloger/>") << true;
        QTest::newRow("another root") << "prefs.xml" << QByteArray("<preferences/>") << false;
        QTest::newRow("not well-formed") << "bad.xml" << QByteArray("<Cataloger><FileOptions></Cataloger>") << false;
        QTest::newRow("truncated") << "cut.xml" << QByteArray("<Cataloger><FileOptions><Beep>Tr") << false;
        QTest::newRow("empty file") << "empty.xml" << QByteArray("") << false;
        QTest::newRow("binary") << "bin.xml" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11) << false;
        QTest::newRow("plain text") << "plain.xml" << QByteArray("just some words") << false;
        QTest::newRow("a folder") << "folder.xml" << QByteArray("<folder>") << false;
        QTest::newRow("no such file") << "missing.xml" << QByteArray("<none>") << false;
        QTest::newRow("1,000,000 levels deep")
            << "deep.xml" << QByteArray::fromStdString("<Cataloger>" + Nested(1000000) + "</Cataloger>") << true;
        // Cutting off the first three characters unbalances the nesting, so the document is no
        // longer well-formed and must be rejected.
        QTest::newRow("1,000,000 levels, one not closed")
            << "deepcut.xml" << QByteArray::fromStdString("<Cataloger>" + Nested(1000000).substr(3) + "</Cataloger>")
            << false;
        // A declared external entity is allowed and the document is accepted, but the entity must
        // not be expanded from the named file.
        QTest::newRow("external entity is not loaded")
            << "entity.xml"
            << QByteArray("<!DOCTYPE Cataloger [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Cataloger><FileOptions>"
                          "<Delimiter>&e;</Delimiter></FileOptions></Cataloger>")
            << true;
    }
    void whichFilesAreSettingsDocuments() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        // Every row writes under the docs subfolder; mkpath succeeds again when the folder already
        // exists.
        const QString path = Path("docs/" + name);
        QVERIFY(QDir().mkpath(Path("docs")));
        // The two marker values stand for a folder in place of the file and for no file at all.
        if (content == "<folder>")
            QVERIFY(QDir().mkpath(path));
        else if (content != "<none>")
            WriteText(path, content.toStdString());

        fw::Ref<fw::XmlDocument> doc;
        // A throw from loading fails only this row, with its message, instead of escaping the test
        // function.
        try {
            doc = CatalogerSettingsFileMgrObj::LoadSettingsDocument(Item(path));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // Acceptance is judged only by whether a document came back: nil means rejected.
        QCOMPARE(!doc.IsNil(), accepted);
        // Only accepted documents are searched; if the elements are absent, the look-up gives
        // empty content and the check passes.
        if (doc) {
            // Whatever it holds, nothing from outside the file got in.
            auto delimiter = XMLMgr::GetFirstTagByName(XMLMgr::GetFirstTagByName(doc->DocumentElement(), "FileOptions"), "Delimiter");
            QVERIFY(XMLMgr::GetTagContent(delimiter).find("root:") == std::string::npos);
        }
    }
};

// Builds the test program's entry point for this class with App as the application type.
QUARLIN_GUI_TEST_MAIN(TestSettingsFile, App)
#include "test_settingsfile.moc"
