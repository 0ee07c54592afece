// LanguageMgr's localizable text and the two file type sets.

#include "support/TestMain.h"

#include "settings/FileTypes1.h"
#include "settings/FinderItems.h"
#include "settings/LanguageMgr.h"

#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"
#include "platform/core/LocalizedText.h"

#include <fstream>
#include <string>

// QtTest runs the private slots in declaration order, and tmp_ supplies a scratch directory that
// is removed when the test object is destroyed.
class TestSettingsTexts : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

private slots:
    // The text is looked up on every call rather than cached, so setting an override changes the
    // very next result.
    void noLocationTextLooksUpEveryTime() {
        QCOMPARE(LanguageMgr::kLang_NoLocationSelected(), std::string("No location selected."));
        fw::LocalizedText::Set("LanguageMgr.kLang_NoLocationSelected", "Kein Ort gewählt.");
        QCOMPARE(LanguageMgr::kLang_NoLocationSelected(), std::string("Kein Ort gewählt."));
        // Removing the override brings back the English default and leaves the shared text table
        // clean for later tests.
        fw::LocalizedText::Remove("LanguageMgr.kLang_NoLocationSelected");
        QCOMPARE(LanguageMgr::kLang_NoLocationSelected(), std::string("No location selected."));
    }

    // This slot must stay ahead of the slots that call _Initialize, because its nil checks only
    // hold while neither type has been created yet.
    void typeListsBeforeAndAfterInitialisation() {
        // The lists are fixed texts, ending with a semicolon, whether or not the types exist.
        QVERIFY(FinderItems::pSpecialFolder.IsNil());
        QVERIFY(FileTypes1::pTextXml.IsNil());
        QCOMPARE(FinderItems::All(), std::string("special/folder;"));
        QCOMPARE(FileTypes1::All(), std::string("text/xml;"));
        FinderItems::_Initialize();
        FileTypes1::_Initialize();
        QCOMPARE(FinderItems::All(), std::string("special/folder;"));
        QCOMPARE(FileTypes1::All(), std::string("text/xml;"));
    }

    void typesHoldTheirFields() {
        FinderItems::_Initialize();
        FileTypes1::_Initialize();
        // Checking the reference first keeps the field reads below from dereferencing a null type.
        QVERIFY(FinderItems::pSpecialFolder);
        QCOMPARE(FinderItems::pSpecialFolder->Name, std::string("special/folder"));
        // The folder entry is matched by Mac type and creator with no extensions, while the XML
        // entry below is matched by its extension alone.
        QCOMPARE(FinderItems::pSpecialFolder->Extensions, std::string());
        QCOMPARE(FinderItems::pSpecialFolder->MacType, std::string("fold"));
        QCOMPARE(FinderItems::pSpecialFolder->MacCreator, std::string("MACS"));
        QVERIFY(FileTypes1::pTextXml);
        QCOMPARE(FileTypes1::pTextXml->Name, std::string("text/xml"));
        QCOMPARE(FileTypes1::pTextXml->Extensions, std::string(".xml"));
        QCOMPARE(FileTypes1::pTextXml->MacType, std::string());
        QCOMPARE(FileTypes1::pTextXml->MacCreator, std::string());
    }

    void listsSelectFoldersAndXmlFiles() {
        FinderItems::_Initialize();
        FileTypes1::_Initialize();
        const std::string dir = tmp_.path().toStdString();
        // Each std::ofstream temporary is closed at the end of its statement, so the file is
        // flushed to disk before FromPath reads it.
        std::ofstream(dir + "/settings.xml") << "<Cataloger/>";
        std::ofstream(dir + "/notes.txt") << "n";
        fw::FolderItemRef folder = fw::FolderItem::FromPath(dir);
        fw::FolderItemRef xml = fw::FolderItem::FromPath(dir + "/settings.xml");
        fw::FolderItemRef txt = fw::FolderItem::FromPath(dir + "/notes.txt");
        // The folder list accepts the directory but not an ordinary file, and it reports that it
        // takes folders.
        QVERIFY(fw::FileType::ListAccepts(FinderItems::All(), *folder));
        QVERIFY(!fw::FileType::ListAccepts(FinderItems::All(), *xml));
        QVERIFY(fw::FileType::ListAcceptsFolders(FinderItems::All()));
        QVERIFY(fw::FileType::ListAccepts(FileTypes1::All(), *xml));
        QVERIFY(!fw::FileType::ListAccepts(FileTypes1::All(), *txt));
        QVERIFY(!fw::FileType::ListAccepts(FileTypes1::All(), *folder));
        // The single extension ".xml" becomes the single pattern "*.xml".
        QCOMPARE(fw::FileType::ListPatterns(FileTypes1::All()), std::vector<std::string>{"*.xml"});
    }

    void initialisingAgainMakesAFreshType() {
        // Each _Initialize makes a new type and registers it, so after the final clean-up has released the
        // module's type, drop targets and dialogs never go on using a type the program has let go.
        FinderItems::_Initialize();
        FileTypes1::_Initialize();
        const fw::FileTypeRef oldFolder = FinderItems::pSpecialFolder;
        const fw::FileTypeRef oldXml = FileTypes1::pTextXml;
        // Clearing both references stands for the release at final clean-up, and All still returns
        // the same fixed text afterwards.
        FinderItems::pSpecialFolder = nullptr;
        FileTypes1::pTextXml = nullptr;
        QCOMPARE(FinderItems::All(), std::string("special/folder;"));
        QCOMPARE(FileTypes1::All(), std::string("text/xml;"));
        FinderItems::_Initialize();
        FileTypes1::_Initialize();
        // Differing raw pointers show that a new object was made, and Lookup by name returns that
        // new object, so registering it replaced the old entry.
        QVERIFY(FinderItems::pSpecialFolder.get() != oldFolder.get());
        QVERIFY(FileTypes1::pTextXml.get() != oldXml.get());
        QVERIFY(fw::FileType::Lookup("special/folder").get() == FinderItems::pSpecialFolder.get());
        QVERIFY(fw::FileType::Lookup("text/xml").get() == FileTypes1::pTextXml.get());
    }
};

QUARLIN_TEST_MAIN(TestSettingsTexts)
#include "test_settingstexts.moc"
