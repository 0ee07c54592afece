// The catalog file a run writes: the walk's filters and level range, the columns, line numbers,
// indentation, delimiters, date forms (and dates of every month as the C library reads them) and metadata
// positions, compared as whole files with text built here; 64-bit sizes; Finder codes; replacing an older
// catalog, synced before it is renamed; the text-window fall-back, after which the run does not quit the
// application; an allocation failure while the catalog is written, which leaves no temporary file; the
// status log beside or inside the catalog, written while the event loop goes on, and never into a FIFO or
// a device; the catalog view; and lists that stay one entry per item when a switch changes during the run.
#include "support/GuiTestMain.h"

#include "support/EngineTestSupport.h"
#include "support/SpecialFiles.h"

#include <QLocale>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "app/PreferencesMgr.h"
#include "platform/core/TextOutputStream.h"
#include "platform/gui/Desktop.h"
#include "window/WindowViewText.h"

using namespace enginetest;

namespace {

// The fixture items, numbered as the walk meets them with every item recorded.
struct FixtureItem {
    int number;
    const char* rel;
    bool folder;
    const char* content;
    int mode;
};
const FixtureItem kItems[] = {
    {1, ".hidden", true, "", 0755},
    {2, ".hidden/inner.txt", false, "abc", 0644},
    {3, "Deep", true, "", 0755},
    {4, "Deep/L2", true, "", 0750},
    {5, "Deep/L2/L3", true, "", 0755},
    {6, "Deep/L2/L3/deep.txt", false, "deep!", 0600},
    {7, "Letters", true, "", 0700},
    {8, "Letters/.secret", false, "s", 0600},
    {9, "Letters/a.txt", false, "hello", 0644},
    {10, "notes.txt", false, "twelve bytes", 0640},
};

int64_t ItemTime(int number) { return FixtureTime(number * 90061); }

std::string DateText(const fw::Date& d, int form) {
    if (form == 0) return d.ShortDate() + " " + d.ShortTime();
    if (form == 2) return d.SQLDateTime();
    return d.LongDate() + " " + d.LongTime();
}

void BuildFixture(Tree& tree) {
    for (const auto& item : kItems) {
        if (item.folder)
            tree.Folder(item.rel, item.mode, ItemTime(item.number));
        else
            tree.File(item.rel, item.content, item.mode, ItemTime(item.number));
    }
    tree.Finish();
}

// Placeholders: {R} the root path, {HEADER} the header lines, {OWNER} and {GROUP}, {Dn:k} the
// modification date of item k in date form n, {Cn:k} its creation date (empty where the file system
// keeps none).
std::map<std::string, std::string> Placeholders(const Tree& tree) {
    std::map<std::string, std::string> v;
    v["R"] = tree.Root();
    v["HEADER"] = HeaderText(tree.Root());
    const QFileInfo rootInfo(QString::fromStdString(tree.Root()));
    v["OWNER"] = rootInfo.owner().toStdString();
    v["GROUP"] = rootInfo.group().toStdString();
    for (const auto& item : kItems) {
        const QFileInfo info(QString::fromStdString(tree.Path(item.rel)));
        const QDateTime birth = info.birthTime();
        for (int form = 0; form < 3; ++form) {
            v["D" + std::to_string(form) + ":" + std::to_string(item.number)] =
                DateText(fw::Date::FromUnix(ItemTime(item.number)), form);
            v["C" + std::to_string(form) + ":" + std::to_string(item.number)] =
                birth.isValid() ? DateText(fw::Date::FromUnix(birth.toSecsSinceEpoch()), form) : "";
        }
    }
    return v;
}

void SetProperties(CatalogerSettingsMgrObj& s, const QString& props) {
    const QStringList p = props.split(',', Qt::SkipEmptyParts);
    s.CO_DP_Name = p.contains("Name");
    s.CO_DP_Path = p.contains("Path");
    s.CO_DP_Size = p.contains("Size");
    s.CO_DP_CreatorCode = p.contains("CreatorCode");
    s.CO_DP_TypeCode = p.contains("TypeCode");
    s.CO_DP_Type = p.contains("Type");
    s.CO_DP_CreationDate = p.contains("CreationDate");
    s.CO_DP_ModificationDate = p.contains("ModificationDate");
    s.CO_DP_Locked = p.contains("Locked");
    s.CO_DP_Visible = p.contains("Visible");
    s.CO_DP_DisplayedName = p.contains("DisplayedName");
    s.CO_DP_Owner = p.contains("Owner");
    s.CO_DP_Group = p.contains("Group");
    s.CO_DP_Permissions = p.contains("Permissions");
    // Switches of properties a run never records: they must not make columns appear.
    s.CO_DP_Comment = p.contains("Comment");
    s.CO_DP_Kind = p.contains("Kind");
    s.CO_DP_Label = p.contains("Label");
    s.CO_DP_Stationery = p.contains("Stationery");
    s.CO_DP_ProductVersion = p.contains("ProductVersion");
    s.CO_DP_FileVersion = p.contains("FileVersion");
}

const char* const kDefaultProps = "Name,Path,Size,CreatorCode,TypeCode";

// A run that changes settings at chosen recorded items, as a user would while the run goes on.
class ChangingCataloger : public CatalogerObj {
public:
    std::function<void(CatalogerSettingsMgrObj&, int32_t count)> change;

protected:
    bool CatalogItem(const fw::FolderItemRef& item) override {
        const bool recorded = CatalogerObj::CatalogItem(item);
        if (recorded && change) change(*CatalogerSettingsMgr, itemCount);
        return recorded;
    }
};

// A run whose catalog cannot be put in place: its temporary file is taken away while the catalog is
// being written, so that the final rename fails.
class LosingCataloger : public CatalogerObj {
public:
    std::string saveFolder;

protected:
    void WriteMetadata() override {
        CatalogerObj::WriteMetadata();
        const QDir dir(QString::fromStdString(saveFolder));
        for (const QString& name : dir.entryList({".catalog.txt.tmp-*"}, QDir::Files | QDir::Hidden))
            QVERIFY(QFile::remove(dir.filePath(name)));
    }
};

// A run that runs out of memory while its catalog is being written: every line is in the file or its
// buffer, and the metadata was to come last.
class StarvedWriter : public CatalogerObj {
protected:
    void WriteMetadata() override { throw std::bad_alloc(); }
};

// Files in a chain of folders with long names, so that the catalog of their names and paths takes more
// than one of the writer's buffers (over 1 MB) and reaches its file before the file is closed.
void LongCatalogTree(Tree& tree) {
    std::string chain;
    for (int level = 0; level < 14; ++level) chain += (chain.empty() ? "" : "/") + std::string(240, char('a' + level));
    tree.Folder(chain);
    for (int i = 0; i < 400; ++i) tree.File(chain + "/f" + std::to_string(1000 + i), "");
}

// Sets the quit preferences for as long as it lives: quit when a run has finished, only for windows made
// for a document opened with the application.
struct QuitWhenFinished {
    QuitWhenFinished() {
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = true;
    }
    ~QuitWhenFinished() {
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = false;
    }
};

// Counts the turns of the event loop from Start until the run has finished (each delivery posts the
// next) and presses Stop at each, as a user would while the run finishes.
class StopAtEveryTurn : public QObject {
public:
    StopAtEveryTurn(CatalogerSettingsMgrObj& settings, std::shared_ptr<CatalogerObj> run)
        : settings_(settings), run_(std::move(run)) {}
    void Start() {
        if (running_) return;
        running_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    void Stop() { running_ = false; }
    int turns = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (!running_ || run_->Finished()) return true;
        ++turns;
        settings_.CancelCataloger = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    CatalogerSettingsMgrObj& settings_;
    std::shared_ptr<CatalogerObj> run_;
    bool running_ = false;
};

bool EndsWithLine(const std::string& log, const std::string& start) {
    const size_t from = log.rfind('\n', log.size() >= 2 ? log.size() - 2 : 0);
    return log.compare(from == std::string::npos ? 0 : from + 1, start.size(), start) == 0;
}

// The name of today's status-log file of a run that starts at a folder named "Photos".
std::string PhotosStatusLogName() {
    const fw::Date today;
    return "Photos_StatusLog_" + std::to_string(today.Year()) + "_" + std::to_string(today.Month()) + "_" +
           std::to_string(today.Day()) + ".txt";
}

QStringList HiddenEntries(const std::string& folder) {
    return QDir(QString::fromStdString(folder)).entryList(QStringList{".*"}, QDir::Files | QDir::Hidden);
}

} // namespace

class TestCatalogFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        fw::DialogTestHook::Install();
        fw::Thread::SetTimeSlice(0, 1); // every yield gives way: the runs take the event loop's turns
        fw::Date::SetNowForTesting(FixtureTime(42));
    }
    void cleanupTestCase() { fw::Date::ClearNowForTesting(); }
    void init() { fw::DialogTestHook::ClearRecord(); }

    void optionSets_data() {
        QTest::addColumn<QString>("props");
        QTest::addColumn<int>("filesAndFolders");
        QTest::addColumn<bool>("invisible");
        QTest::addColumn<int>("levelStart"); // -1: all levels
        QTest::addColumn<int>("levelEnd");
        QTest::addColumn<bool>("lineNumbers");
        QTest::addColumn<bool>("hierarchical");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<int>("dateFormat");
        QTest::addColumn<int>("metadata");
        QTest::addColumn<QString>("expected");

        QTest::newRow("default properties, metadata at the beginning")
            << kDefaultProps << 0 << false << -1 << -1 << false << false << "\t" << 0 << 0
            << "{HEADER}\n"
               "8 files and folders cataloged\n"
               "Name\tPath\tSize\tCreator Code\tType Code\t\n"
               "inner.txt\t{R}.hidden/inner.txt\t3\t****\t****\t\n"
               "Deep\t{R}Deep/\t0\t****\t****\t\n"
               "L2\t{R}Deep/L2/\t0\t****\t****\t\n"
               "L3\t{R}Deep/L2/L3/\t0\t****\t****\t\n"
               "deep.txt\t{R}Deep/L2/L3/deep.txt\t5\t****\t****\t\n"
               "Letters\t{R}Letters/\t0\t****\t****\t\n"
               "a.txt\t{R}Letters/a.txt\t5\t****\t****\t\n"
               "notes.txt\t{R}notes.txt\t12\t****\t****\t\n";

        QTest::newRow("line numbers, indentation and a comma")
            << "Name,Locked,Visible" << 0 << false << -1 << -1 << true << true << "," << 0 << 0
            << "{HEADER}\n"
               "8 files and folders cataloged\n"
               "Key\tName\t(Un)Locked\t(In)Visible\t\n"
               "1,    inner.txt,Unlocked,Visible,\n"
               "2,  Deep,Unlocked,Visible,\n"
               "3,    L2,Unlocked,Visible,\n"
               "4,      L3,Unlocked,Visible,\n"
               "5,        deep.txt,Unlocked,Visible,\n"
               "6,  Letters,Unlocked,Visible,\n"
               "7,    a.txt,Unlocked,Visible,\n"
               "8,  notes.txt,Unlocked,Visible,\n";

        QTest::newRow("files only, a long delimiter, metadata at the end")
            << "Name,Size" << 1 << false << -1 << -1 << false << false << " | " << 0 << 1
            << "Name\tSize\t\n"
               "inner.txt | 3 | \n"
               "deep.txt | 5 | \n"
               "a.txt | 5 | \n"
               "notes.txt | 12 | \n"
               "{HEADER}\n"
               "4 files and folders cataloged\n";

        QTest::newRow("folders only with invisible ones, empty delimiter, no metadata")
            << "Name,Permissions" << 2 << true << -1 << -1 << false << false << "" << 0 << 2
            << "Name\tPermissions\t\n"
               ".hidden493\n"
               "Deep493\n"
               "L2488\n"
               "L3493\n"
               "Letters448\n";

        QTest::newRow("invisible items included")
            << "Name,Visible" << 0 << true << -1 << -1 << false << false << "\t" << 0 << 2
            << "Name\t(In)Visible\t\n"
               ".hidden\tInvisible\t\n"
               "inner.txt\tVisible\t\n"
               "Deep\tVisible\t\n"
               "L2\tVisible\t\n"
               "L3\tVisible\t\n"
               "deep.txt\tVisible\t\n"
               "Letters\tVisible\t\n"
               ".secret\tInvisible\t\n"
               "a.txt\tVisible\t\n"
               "notes.txt\tVisible\t\n";

        QTest::newRow("levels 2 to 3")
            << "Name" << 0 << false << 2 << 3 << true << false << "\t" << 0 << 2
            << "Key\tName\t\n"
               "1\tinner.txt\t\n"
               "2\tL2\t\n"
               "3\tL3\t\n"
               "4\ta.txt\t\n";

        QTest::newRow("a level range that is empty records nothing")
            << "Name" << 0 << false << 3 << 2 << true << false << "\t" << 0 << 0
            << "{HEADER}\n"
               "0 files and folders cataloged\n"
               "Key\t\n";

        QTest::newRow("an unknown item kind records nothing")
            << "Name" << 3 << false << -1 << -1 << false << false << "\t" << 0 << 2 << "\n";

        QTest::newRow("no property and indentation")
            << "" << 0 << false << -1 << -1 << false << true << "\t" << 0 << 2
            << "\n"
               "    \n"
               "  \n"
               "    \n"
               "      \n"
               "        \n"
               "  \n"
               "    \n"
               "  \n";

        QTest::newRow("no property, line numbers and indentation")
            << "" << 1 << false << 1 << 2 << true << true << ";" << 0 << 2
            << "Key\t\n"
               "1;    \n"
               "2;    \n"
               "3;  \n";

        QTest::newRow("switches of unrecorded properties add no column")
            << "Name,Comment,Kind,Label,Stationery,ProductVersion,FileVersion" << 1 << false << 1 << 1 << false
            << false << "\t" << 0 << 2
            << "Name\t\n"
               "notes.txt\t\n";

        QTest::newRow("SQL dates, type, displayed name")
            << "Name,ModificationDate,Type,DisplayedName" << 0 << false << 1 << 2 << false << false << "\t" << 2
            << 2
            << "Name\tModification Date\tType\tDisplayed Name\t\n"
               "inner.txt\t{D2:2}\ttext/plain\tinner.txt\t\n"
               "Deep\t{D2:3}\tinode/directory\tDeep\t\n"
               "L2\t{D2:4}\tinode/directory\tL2\t\n"
               "Letters\t{D2:7}\tinode/directory\tLetters\t\n"
               "a.txt\t{D2:9}\ttext/plain\ta.txt\t\n"
               "notes.txt\t{D2:10}\ttext/plain\tnotes.txt\t\n";

        QTest::newRow("long dates, owner, group, permissions")
            << "CreationDate,ModificationDate,Locked,Owner,Group,Permissions" << 1 << false << -1 << -1 << false
            << false << "\t" << 1 << 2
            << "Creation Date\tModification Date\t(Un)Locked\tOwner\tGroup\tPermissions\t\n"
               "{C1:2}\t{D1:2}\tUnlocked\t{OWNER}\t{GROUP}\t420\t\n"
               "{C1:6}\t{D1:6}\tUnlocked\t{OWNER}\t{GROUP}\t384\t\n"
               "{C1:9}\t{D1:9}\tUnlocked\t{OWNER}\t{GROUP}\t420\t\n"
               "{C1:10}\t{D1:10}\tUnlocked\t{OWNER}\t{GROUP}\t416\t\n";

        QTest::newRow("short dates")
            << "ModificationDate" << 1 << false << 1 << 1 << false << false << "\t" << 0 << 2
            << "Modification Date\t\n"
               "{D0:10}\t\n";

        QTest::newRow("an unknown date form is the long one, an unknown metadata place writes none")
            << "ModificationDate" << 1 << false << 1 << 1 << false << false << "\t" << 7 << 9
            << "Modification Date\t\n"
               "{D1:10}\t\n";

        QTest::newRow("every recorded property, in column order")
            << "Name,Path,Size,CreatorCode,TypeCode,Type,CreationDate,ModificationDate,Locked,Visible,"
               "DisplayedName,Owner,Group,Permissions"
            << 1 << false << 1 << 1 << true << false << "\t" << 2 << 1
            << "Key\tName\tPath\tSize\tCreation Date\tModification Date\tType\t(Un)Locked\t(In)Visible\t"
               "Displayed Name\tOwner\tGroup\tPermissions\tCreator Code\tType Code\t\n"
               "1\tnotes.txt\t{R}notes.txt\t12\t{C2:10}\t{D2:10}\ttext/plain\tUnlocked\tVisible\tnotes.txt\t"
               "{OWNER}\t{GROUP}\t416\t****\t****\t\n"
               "{HEADER}\n"
               "1 files and folders cataloged\n";
    }
    void optionSets() {
        QFETCH(QString, props);
        QFETCH(int, filesAndFolders);
        QFETCH(bool, invisible);
        QFETCH(int, levelStart);
        QFETCH(int, levelEnd);
        QFETCH(bool, lineNumbers);
        QFETCH(bool, hierarchical);
        QFETCH(QString, delimiter);
        QFETCH(int, dateFormat);
        QFETCH(int, metadata);
        QFETCH(QString, expected);

        Tree tree;
        BuildFixture(tree);
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, props);
        s.CO_01_FilesAndFolders = filesAndFolders;
        s.CO_01_Invisible = invisible;
        s.CO_01_LevelsBetween = levelStart >= 0;
        s.CO_01_LevelsAll = levelStart < 0;
        if (levelStart >= 0) {
            s.LevelStart = levelStart;
            s.LevelEnd = levelEnd;
        }
        s.FO_01_LineNumbers = lineNumbers;
        s.FO_01_Hierarchical = hierarchical;
        s.FO_01_Delimiter = delimiter.toStdString();
        s.FO_01_DateFormat = dateFormat;
        s.FO_01_SaveMetadata = metadata;

        auto run = RunToEnd(w);
        QVERIFY(run->Finished());
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), Fill(expected.toStdString(), Placeholders(tree)));
        QVERIFY(run->CatalogWriter);
        QCOMPARE(s.itemCount, run->itemCount);
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(0));
    }

    // A file modified in each month of a year: every date form in the catalog names the day and time that
    // the C library reads for that moment in local time (the locale's forms of that day and time; the SQL
    // form as strftime writes it).
    void datesOfEveryMonthAsTheCLibraryReadsThem_data() {
        QTest::addColumn<int>("dateFormat");
        QTest::newRow("short") << int(CatalogerSettingsMgrObj::kDateShort);
        QTest::newRow("long") << int(CatalogerSettingsMgrObj::kDateLong);
        QTest::newRow("SQL") << int(CatalogerSettingsMgrObj::kDateSQL);
    }
    void datesOfEveryMonthAsTheCLibraryReadsThem() {
        QFETCH(int, dateFormat);
        Tree tree;
        std::string expected = "Name\tModification Date\t\n";
        const QLocale loc = QLocale::system();
        for (int month = 1; month <= 12; ++month) {
            struct tm wanted {};
            wanted.tm_year = 2009 - 1900;
            wanted.tm_mon = month - 1;
            wanted.tm_mday = 15;
            wanted.tm_hour = 13;
            wanted.tm_min = 14;
            wanted.tm_sec = 15;
            wanted.tm_isdst = -1;
            const time_t t = mktime(&wanted);
            struct tm local {};
            QVERIFY(localtime_r(&t, &local));
            QCOMPARE(local.tm_mon, month - 1);
            char sql[32];
            QVERIFY(strftime(sql, sizeof sql, "%Y-%m-%d %H:%M:%S", &local) > 0);
            const QDate day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            const QTime time(local.tm_hour, local.tm_min, local.tm_sec);
            std::string text = sql;
            if (dateFormat == CatalogerSettingsMgrObj::kDateShort)
                text = (loc.toString(day, QLocale::ShortFormat) + " " + loc.toString(time, QLocale::ShortFormat)).toStdString();
            else if (dateFormat == CatalogerSettingsMgrObj::kDateLong)
                text = (loc.toString(day, QLocale::LongFormat) + " " + loc.toString(time, QLocale::LongFormat)).toStdString();
            const std::string name = "month" + std::string(month < 10 ? "0" : "") + std::to_string(month);
            tree.File(name, "", 0644, static_cast<int64_t>(t));
            expected += name + "\t" + text + "\t\n";
        }
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,ModificationDate");
        s.FO_01_DateFormat = dateFormat;
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        RunToEnd(w);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), expected);
    }

    void sizesAbove4GiBAreWrittenWhole() {
        Tree tree;
        tree.SparseFile("a_3GiB", 3221225472ull);
        tree.SparseFile("b_4GiB", 4294967296ull);
        tree.SparseFile("c_5GiB_plus_one", 5368709121ull);
        tree.File("d_small", "xy");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        SetProperties(*w->CatalogerSettingsMgr(), "Name,Size");
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        RunToEnd(w);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\tSize\t\n"
                                                                  "a_3GiB\t3221225472\t\n"
                                                                  "b_4GiB\t4294967296\t\n"
                                                                  "c_5GiB_plus_one\t5368709121\t\n"
                                                                  "d_small\t2\t\n"));
    }

    void pathsOfOddNamesAndDeepFoldersAreWrittenWhole() {
        // Names with a TAB, a line feed and a byte that is no UTF-8 (made with the raw bytes), folders of
        // 250-byte names two deep, and a file at the start folder's own level after them: every path is
        // written byte for byte, whichever folder the walk has come back to.
        Tree tree;
        const std::string root = tree.Root();
        const std::string l(250, 'l'), m(250, 'm');
        const std::vector<std::string> folders = {"a\tb", "bad\xff", l, l + "/" + m};
        const std::vector<std::string> files = {"a\tb/in\nner", "bad\xff/x", l + "/" + m + "/f", "z"};
        for (const std::string& folder : folders) QCOMPARE(::mkdir((root + folder).c_str(), 0755), 0);
        for (const std::string& file : files) {
            const int fd = ::open((root + file).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::close(fd), 0);
        }
        Tree save;
        auto w = MakeWindow(root, save.Root());
        SetProperties(*w->CatalogerSettingsMgr(), "Name,Path,DisplayedName");
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        RunToEnd(w);
        const std::string catalog = ReadWhole(save.Path("catalog.txt"));
        // The temporary folder's own clean-up goes through text names and cannot take a name that is no UTF-8.
        for (const std::string& file : files) QCOMPARE(::unlink((root + file).c_str()), 0);
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) QCOMPARE(::rmdir((root + *it).c_str()), 0);

        std::string expected = "Name\tPath\tDisplayed Name\t\n";
        auto line = [&](const std::string& name, const std::string& rel, const std::string& shown) {
            expected += name + "\t" + root + rel + "\t" + shown + "\t\n";
        };
        line("a\tb", "a\tb/", "a\tb");
        line("in\nner", "a\tb/in\nner", "in\nner");
        line("bad\xff", "bad\xff/", "bad\xef\xbf\xbd");
        line("x", "bad\xff/x", "x");
        line(l, l + "/", l);
        line(m, l + "/" + m + "/", m);
        line("f", l + "/" + m + "/f", "f");
        line("z", "z", "z");
        QCOMPARE(catalog, expected);
    }

    void finderCodesAndFlags() {
        Tree tree;
        tree.File("doc", "x");
        tree.File("hiddenByFlag", "x");
        tree.File("plain", "x");
        if (!tree.FinderInfo("doc", "TEXT", "ttxt") || !tree.FinderInfo("hiddenByFlag", "APPL", "mine", 0x4000))
            QSKIP("the file system keeps no extended attributes");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        SetProperties(*w->CatalogerSettingsMgr(), "Name,CreatorCode,TypeCode");
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        RunToEnd(w);
        // The item the Finder flag makes invisible is left out while invisible items are excluded.
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\tCreator Code\tType Code\t\n"
                                                                  "doc\tttxt\tTEXT\t\n"
                                                                  "plain\t****\t****\t\n"));
        w->CatalogerSettingsMgr()->CO_01_Invisible = true;
        RunToEnd(w);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\tCreator Code\tType Code\t\n"
                                                                  "doc\tttxt\tTEXT\t\n"
                                                                  "hiddenByFlag\tmine\tAPPL\t\n"
                                                                  "plain\t****\t****\t\n"));
    }

    void olderCatalogIsReplaced() {
        Tree tree;
        tree.File("one", "1");
        Tree save;
        save.File("catalog.txt", std::string(5000, 'o'));
        auto w = MakeWindow(tree.Root(), save.Root());
        SetProperties(*w->CatalogerSettingsMgr(), "Name");
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        RunToEnd(w);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\t\none\t\n"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(QString::fromStdString(save.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"catalog.txt"});
    }

    // The catalog file cannot be written: one status line names it and says why, and the catalog goes
    // into the shared text window.
    void fallBackToTheSharedTextWindow_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("reason"); // in the status line naming the catalog file
        const QString notAFileName = CatalogerObj::kNotAFileName;
        QTest::newRow("save folder missing") << "missing" << QString(std::strerror(ENOENT));
        QTest::newRow("save folder is a file") << "file" << QString(std::strerror(ENOTDIR));
        QTest::newRow("a folder has the catalog's name") << "folder" << QString(std::strerror(EISDIR));
        QTest::newRow("catalog name is not a plain file name") << "badname" << notAFileName;
        QTest::newRow("catalog name is empty") << "emptyname" << notAFileName;
        QTest::newRow("catalog name is ..") << "dotdot" << notAFileName;
        QTest::newRow("catalog name is .") << "dot" << notAFileName;
        QTest::newRow("save folder is read-only") << "readonly" << QString(std::strerror(EACCES));
    }
    void fallBackToTheSharedTextWindow() {
        QFETCH(QString, which);
        QFETCH(QString, reason);
        Tree tree;
        tree.File("a.txt", "hello");
        tree.File("b.txt", "hi");
        Tree save;
        std::string saveFolder = save.Root();
        std::string name = "catalog.txt";
        if (which == "missing") saveFolder = save.Path("not/there");
        if (which == "file") {
            save.File("plain", "x");
            saveFolder = save.Path("plain");
        }
        if (which == "folder") {
            save.Folder("catalog.txt");
            save.File("catalog.txt/keep", "kept");
        }
        if (which == "badname") name = "sub/catalog.txt";
        if (which == "emptyname") name = "";
        if (which == "dotdot") name = "..";
        if (which == "dot") name = ".";
        if (which == "readonly") {
            save.Folder("ro", 0555);
            saveFolder = save.Path("ro");
        }
        // Without the rights that let root write anywhere, the read-only folder's mode counts.
        std::unique_ptr<WithoutReadRights> limited;
        if (which == "readonly") {
            limited = std::make_unique<WithoutReadRights>();
            if (!limited->Active()) QSKIP("the test cannot give up the right to write into every folder");
        }

        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Root(), saveFolder, name);
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,Size");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataLast; // the window shows the metadata first whatever this says
        s.FO_01_LineNumbers = true;
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());
        QVERIFY(!run->CatalogWriter);

        const std::string catalog = HeaderText(tree.Root()) +
                                    "\n2 files and folders cataloged\n"
                                    "Key\tName\tSize\t\n"
                                    "1\ta.txt\t5\t\n"
                                    "2\tb.txt\t2\t\n";
        auto shared = WindowViewText::Shared();
        QCOMPARE(shared->Control<fw::TextArea>("EditField1")->Text(), catalog);
        QVERIFY(!shared->ParentWindow);
        QCOMPARE(shared->Title(), std::string("Catalog"));

        const auto& shown = fw::DialogTestHook::Record();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].kind, fw::DialogTestHook::Kind::MsgBox);
        QCOMPARE(shown[0].message, std::string("There was a problem saving the file. The catalog data will placed "
                                               "into a text window. Be sure to save the catalog data before "
                                               "closing the window."));
        const std::string folderPath = saveFolder.back() == '/' ? saveFolder : saveFolder + "/";
        const std::string notWritten = CatalogerObj::CatalogNotWrittenLine(folderPath + name, reason.toStdString());
        QVERIFY2(StatusLog(w).find("Saving catalog.\n" + notWritten + "\nCollecting catalog data for writing\nCataloger stopped.\n") !=
                     std::string::npos,
                 StatusLog(w).c_str());
        if (which == "folder") QCOMPARE(ReadWhole(save.Path("catalog.txt/keep")), std::string("kept"));
        // Nothing, not even a temporary file, is left in the save folder.
        if (which == "readonly" || which == "badname" || which == "emptyname" || which == "dot" || which == "dotdot")
            QVERIFY(QDir(QString::fromStdString(saveFolder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

        // A second fall-back while the window is open adds below the first.
        RunToEnd(w);
        QCOMPARE(WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text(), catalog + catalog);
        QCOMPARE(CountOpen<WindowViewText>(), 1);
        CloseSharedTextWindows();
    }

    // Runs whose catalogs cannot be written fall back at the same time: the shared window takes one catalog
    // at a time, each one whole (its metadata, column line, items, and its status log when that goes at the
    // end of the catalog), one after the other, whatever turns the runs take; a run stopped meanwhile with
    // its status log going to the window waits for its turn too.
    void fallBacksAtOnceGoInOneCatalogAtATime_data() {
        QTest::addColumn<int>("statusLogMode");
        QTest::addColumn<int>("runs");
        QTest::newRow("two runs") << int(CatalogerSettingsMgrObj::kStatusLogNotSaved) << 2;
        QTest::newRow("three runs") << int(CatalogerSettingsMgrObj::kStatusLogNotSaved) << 3;
        QTest::newRow("two runs, each status log at the end of its catalog")
            << int(CatalogerSettingsMgrObj::kStatusLogInCatalog) << 2;
    }
    void fallBacksAtOnceGoInOneCatalogAtATime() {
        QFETCH(int, statusLogMode);
        QFETCH(int, runs);
        constexpr int kFiles = 40;
        Tree save;
        std::vector<std::unique_ptr<Tree>> trees;
        std::vector<fw::Ref<WindowMain>> windows;
        std::vector<std::shared_ptr<CatalogerObj>> started;
        CloseSharedTextWindows();
        for (int r = 0; r < runs; ++r) {
            trees.push_back(std::make_unique<Tree>());
            for (int i = 0; i < kFiles; ++i) trees[r]->File(std::string(1, char('a' + r)) + std::to_string(100 + i), "x");
            auto w = MakeWindow(trees[r]->Root(), save.Path("missing"), "catalog.txt");
            SetProperties(*w->CatalogerSettingsMgr(), "Name,Path");
            w->CatalogerSettingsMgr()->FO_01_SaveStatusLog = statusLogMode;
            windows.push_back(w);
        }
        for (const auto& w : windows) {
            auto run = std::make_shared<CatalogerObj>();
            run->Constructor(w);
            run->Run();
            started.push_back(run);
        }
        for (const auto& run : started) QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QCOMPARE(WindowViewText::SharedTurnHolder(), nullptr);

        // Each run's catalog as it goes into the window alone.
        std::vector<std::string> blocks;
        for (int r = 0; r < runs; ++r) {
            std::string block = HeaderText(trees[r]->Root()) + "\n" + std::to_string(kFiles) +
                                " files and folders cataloged\nName\tPath\t\n";
            for (int i = 0; i < kFiles; ++i) {
                const std::string name = std::string(1, char('a' + r)) + std::to_string(100 + i);
                block += name + "\t" + trees[r]->Path(name) + "\t\n";
            }
            if (statusLogMode == CatalogerSettingsMgrObj::kStatusLogInCatalog) block += StatusLog(windows[r]);
            blocks.push_back(block);
        }
        const std::string text = WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text();
        // In the order the runs came to the window, which the test does not fix: every order is tried.
        std::vector<int> order(static_cast<size_t>(runs));
        for (int r = 0; r < runs; ++r) order[static_cast<size_t>(r)] = r;
        bool whole = false;
        do {
            std::string expected;
            for (int r : order) expected += blocks[static_cast<size_t>(r)];
            whole = whole || text == expected;
        } while (std::next_permutation(order.begin(), order.end()));
        QVERIFY2(whole, text.c_str());
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), runs);
        QCOMPARE(CountOpen<WindowViewText>(), 1);
        CloseSharedTextWindows();
    }

    // A run stopped for good while another run's catalog goes into the shared window: its status log, which
    // goes to the end of its catalog and so into the window, waits until that catalog is whole.
    void aStoppedRunsStatusLogWaitsForTheCatalogGoingIn() {
        // A's catalog takes far more turns to go in than B takes to reach its first stop check (100 items).
        constexpr int kFiles = 400;
        Tree save;
        Tree treeA;
        for (int i = 0; i < kFiles; ++i) treeA.File("a" + std::to_string(1000 + i), "x");
        Tree treeB;
        for (int i = 0; i < 300; ++i) treeB.File("b" + std::to_string(1000 + i), "x");
        CloseSharedTextWindows();
        auto a = MakeWindow(treeA.Root(), save.Path("missing"), "catalog.txt");
        SetProperties(*a->CatalogerSettingsMgr(), "Name");
        auto b = MakeWindow(treeB.Root(), save.Path("missing"), "catalog.txt");
        SetProperties(*b->CatalogerSettingsMgr(), "Name");
        b->CatalogerSettingsMgr()->FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogInCatalog;
        auto runA = std::make_shared<CatalogerObj>();
        runA->Constructor(a);
        runA->Run();
        // B asks to stop once A's catalog has begun to go in; its stop question is answered Stop at once.
        QTRY_VERIFY_WITH_TIMEOUT(WindowViewText::SharedIsOpen(), kRunTimeoutMs);
        auto runB = std::make_shared<CatalogerObj>();
        runB->Constructor(b);
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton);
        runB->Run();
        b->CatalogerSettingsMgr()->CancelCataloger = true;
        QVERIFY(fw::WaitForThread(runA, kRunTimeoutMs));
        QVERIFY(fw::WaitForThread(runB, kRunTimeoutMs));
        QVERIFY(runB->StoppedByUser());

        std::string catalogA = HeaderText(treeA.Root()) + "\n" + std::to_string(kFiles) + " files and folders cataloged\nName\t\n";
        for (int i = 0; i < kFiles; ++i) catalogA += "a" + std::to_string(1000 + i) + "\t\n";
        QCOMPARE(WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text(), catalogA + StatusLog(b));
        QCOMPARE(WindowViewText::SharedTurnHolder(), nullptr);
        CloseSharedTextWindows();
    }

    void aCatalogThatCannotBePutInPlaceFallsBackAndLeavesTheOlderOne_data() {
        QTest::addColumn<int>("statusLogMode");
        QTest::newRow("without the status log") << 0;
        QTest::newRow("with the status log at its end") << 2;
    }
    void aCatalogThatCannotBePutInPlaceFallsBackAndLeavesTheOlderOne() {
        QFETCH(int, statusLogMode);
        Tree tree;
        tree.File("a.txt", "hello");
        Tree save;
        save.File("catalog.txt", "the older catalog\n");
        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveStatusLog = statusLogMode;
        auto run = std::make_shared<LosingCataloger>();
        run->saveFolder = save.Root();
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(run->Finished());
        QVERIFY(!run->CatalogWriter);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("the older catalog\n"));
        std::string expected = HeaderText(tree.Root()) + "\n1 files and folders cataloged\nName\t\na.txt\t\n";
        if (statusLogMode == 2) expected += StatusLog(w);
        QCOMPARE(WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text(), expected);
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 1);
        // "Collecting catalog data for writing" is reported once.
        const std::string log = StatusLog(w);
        QCOMPARE(log.find("Collecting catalog data for writing"), log.rfind("Collecting catalog data for writing"));
        QVERIFY(!s.CatalogerRunning);
        CloseSharedTextWindows();
    }

    // Under a file-size limit (a full disk as the process sees it) the catalog write fails like any other:
    // the process goes on, the run takes the text-window fall-back, the older catalog stays, and the
    // temporary file is gone before the fall-back window opens, not only when the run has ended.
    void aWritePastTheFileSizeLimitTakesTheFallBack() {
        Tree tree;
        // Enough text that the catalog reaches the disk before it is closed (more than one buffer).
        const std::string longName(200, 'n');
        for (int i = 0; i < 3000; ++i) tree.File(longName + std::to_string(i), "");
        Tree save;
        save.File("catalog.txt", "the older catalog\n");
        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Root(), save.Root());
        SetProperties(*w->CatalogerSettingsMgr(), "Name,Path");
        const QDir saveDir(QString::fromStdString(save.Root()));
        const auto temps = [&saveDir] { return saveDir.entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden); };

        // While the run goes on, each turn of the event loop looks at the save folder once the fall-back
        // window is open.
        QStringList seenWhileFallingBack;
        bool fallBackSeen = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (CountOpen<WindowViewText>() == 0) return;
            fallBackSeen = true;
            seenWhileFallingBack += temps();
        });
        watch.start(0);

        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        small.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        auto run = std::make_shared<CatalogerObj>();
        run->Constructor(w);
        run->Run();
        const bool ended = fw::WaitForThread(run, kRunTimeoutMs);
        setrlimit(RLIMIT_FSIZE, &saved);
        watch.stop();

        QVERIFY(ended);
        QVERIFY(run->Finished());
        QVERIFY(fallBackSeen);
        QCOMPARE(seenWhileFallingBack, QStringList());
        QCOMPARE(temps(), QStringList());
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("the older catalog\n"));
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 1);
        const std::string shown = WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text();
        QVERIFY(shown.find(longName + "2999\t") != std::string::npos);
        QVERIFY(!w->CatalogerSettingsMgr()->CatalogerRunning);
        CloseSharedTextWindows();
    }

    // With the quit preference on, a run whose catalog went into the text window does not quit the
    // application, whichever way it got there: that window holds the catalog's only copy. Nor does a run
    // while that window still holds an earlier run's catalog. A run whose catalog was written quits as
    // before. A window with changes, in front of the run's own, answers the
    // save question of a quit with Cancel, so a quit that is asked shows as that question and ends nothing.
    void aCatalogInTheTextWindowKeepsTheApplication_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("statusLogMode");
        QTest::addColumn<bool>("earlier"); // the text window holds an earlier run's catalog
        QTest::addColumn<bool>("quits");
        const int inCatalog = CatalogerSettingsMgrObj::kStatusLogInCatalog;
        QTest::newRow("catalog written") << "written" << 0 << false << true;
        QTest::newRow("catalog written, status log at its end") << "written" << inCatalog << false << true;
        QTest::newRow("catalog written, an earlier one in the text window") << "written" << 0 << true << false;
        QTest::newRow("catalog cannot be created") << "missing" << 0 << false << false;
        QTest::newRow("catalog cannot be created, status log at its end") << "missing" << inCatalog << false << false;
        QTest::newRow("a write of the catalog fails") << "write" << 0 << false << false;
        QTest::newRow("catalog cannot be put in place") << "place" << 0 << false << false;
        QTest::newRow("catalog cannot be put in place, status log at its end") << "place" << inCatalog << false << false;
    }
    void aCatalogInTheTextWindowKeepsTheApplication() {
        QFETCH(QString, way);
        QFETCH(int, statusLogMode);
        QFETCH(bool, earlier);
        QFETCH(bool, quits);
        Tree tree;
        tree.File("a.txt", "hello");
        if (way == "write") LongCatalogTree(tree);
        Tree save;
        save.File("catalog.txt", "the older catalog\n");
        CloseSharedTextWindows();
        const std::string earlierCatalog = "an earlier run's catalog\n";
        if (earlier) WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->AppendText(earlierCatalog);
        auto w = MakeWindow(tree.Root(), way == "missing" ? save.Path("missing") : save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,Path");
        s.FO_01_SaveStatusLog = statusLogMode;
        s.DragAndDropStart = true; // as a window made for a folder opened with the application
        const auto asked = fw::Window::Make<WindowMain>();
        asked->setWindowNeedsSaving(true);
        fw::DialogTestHook::Install();
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::CancelButton);
        const QuitWhenFinished preferences;

        std::shared_ptr<CatalogerObj> run;
        if (way == "place") {
            auto losing = std::make_shared<LosingCataloger>();
            losing->saveFolder = save.Root();
            run = losing;
        } else {
            run = std::make_shared<CatalogerObj>();
        }
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        if (way == "write") {
            struct rlimit small = saved;
            small.rlim_cur = 64 * 1024;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        run->Constructor(w);
        run->Run();
        const bool ended = fw::WaitForThread(run, kRunTimeoutMs);
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(ended);
        QVERIFY(run->Finished());
        QVERIFY(Settle());
        QCOMPARE(QuitsAskedOf(asked), quits ? 1 : 0);
        QVERIFY(!fw::Application::Current()->Quitting());
        if (way == "written") {
            QVERIFY(run->CatalogWriter);
            const std::string head = HeaderText(tree.Root()) + "\n1 files and folders cataloged\nName\tPath\t\na.txt\t" +
                                     tree.Path("a.txt") + "\t\n";
            QCOMPARE(ReadWhole(save.Path("catalog.txt")).substr(0, head.size()), head);
            QCOMPARE(CountOpen<WindowViewText>(), earlier ? 1 : 0);
            if (earlier)
                QCOMPARE(WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text(), earlierCatalog);
            QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 0);
        } else {
            QVERIFY(!run->CatalogWriter);
            QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("the older catalog\n"));
            QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 1);
            QCOMPARE(CountOpen<WindowViewText>(), 1);
            const std::string shown = WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text();
            const int count = run->itemCount;
            const std::string head = HeaderText(tree.Root()) + "\n" + std::to_string(count) +
                                     " files and folders cataloged\nName\tPath\t\na.txt\t" + tree.Path("a.txt") + "\t\n";
            QCOMPARE(shown.substr(0, head.size()), head);
            QCOMPARE(LineCountOf(shown), 5 + count + (statusLogMode == CatalogerSettingsMgrObj::kStatusLogInCatalog ? LineCountOf(StatusLog(w)) : 0));
        }
        asked->setWindowNeedsSaving(false);
        asked->Close();
        CloseSharedTextWindows();
        fw::DialogTestHook::Install(); // the Cancel that no quit took
    }

    // An allocation failure while the catalog is being written ends the process through the error report
    // and the message, which run no destructor: the temporary file is gone before the process ends, and
    // the older catalog stays as it was.
    void anAllocationFailureWhileTheCatalogIsWrittenLeavesNoTemporaryFile() {
        Tree tree;
        LongCatalogTree(tree);
        Tree save;
        save.File("catalog.txt", "the older catalog\n");
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,Path");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataLast;
        const QDir saveDir(QString::fromStdString(save.Root()));
        const auto temps = [&saveDir] { return saveDir.entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden); };
        int endStatus = -1;
        QStringList tempsAtTheEnd = {"(the process was not ended)"};
        fw::Application::SetProcessEndHook([&](int status) {
            endStatus = status;
            tempsAtTheEnd = temps();
        });
        const int unhandled = fw::Application::UnhandledCount();

        auto run = std::make_shared<StarvedWriter>();
        run->Constructor(w);
        run->Run();
        const bool ended = fw::WaitForThread(run, kRunTimeoutMs);
        fw::Application::SetProcessEndHook(nullptr);
        QVERIFY(ended);
        QCOMPARE(fw::Application::UnhandledCount(), unhandled + 1);
        QCOMPARE(endStatus, 1);
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 1);
        QVERIFY(run->CatalogWriter); // still open, held by the run, as the end of the process found it
        QVERIFY(run->CatalogWriter->Path() == save.Path("catalog.txt"));
        QCOMPARE(tempsAtTheEnd, QStringList());
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("the older catalog\n"));
        s.CatalogerRunning = false; // the failure left the window in its running state
        w->Close();
    }

    // A catalog and a status log kept as symbolic links stay links: the files they lead to are replaced,
    // in their own folder, and a dangling link's target is created.
    void catalogAndStatusLogAreWrittenThroughLinks() {
        Tree tree;
        tree.Folder("Photos");
        tree.File("Photos/p.jpg", "jpg");
        Tree save;
        save.Folder("kept");
        save.File("kept/catalog.txt", "the older catalog\n");
        save.Link("Photos_Catalog.txt", "kept/catalog.txt");
        const fw::Date today;
        const std::string logName = "Photos_StatusLog_" + std::to_string(today.Year()) + "_" +
                                    std::to_string(today.Month()) + "_" + std::to_string(today.Day()) + ".txt";
        save.Link(logName, "kept/new-log.txt"); // dangling
        auto w = MakeWindow(tree.Path("Photos"), save.Root(), "Photos_Catalog.txt");
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        RunToEnd(w);
        QVERIFY(QFileInfo(QString::fromStdString(save.Path("Photos_Catalog.txt"))).isSymLink());
        QVERIFY(QFileInfo(QString::fromStdString(save.Path(logName))).isSymLink());
        QCOMPARE(ReadWhole(save.Path("kept/catalog.txt")), std::string("Name\t\np.jpg\t\n"));
        QCOMPARE(ReadWhole(save.Path("kept/new-log.txt")), StatusLog(w) + "\n");
        const QStringList hidden = QDir(QString::fromStdString(save.Path("kept"))).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(hidden, (QStringList{"catalog.txt", "new-log.txt"}));
    }

    void statusLogModesThatKeepNoLog_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("not saved") << 0;
        QTest::newRow("an unknown mode") << 3;
        QTest::newRow("a negative mode") << -1;
    }
    void statusLogModesThatKeepNoLog() {
        QFETCH(int, mode);
        Tree tree;
        tree.File("a.txt", "hello");
        Tree save;
        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.FO_01_SaveStatusLog = mode;
        RunToEnd(w);
        // The catalog alone: no status log file beside it, none at its end, no shared text window.
        QCOMPARE(QDir(QString::fromStdString(save.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"catalog.txt"});
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\t\na.txt\t\n"));
        QCOMPARE(CountOpen<WindowViewText>(), 0);
    }

    void statusLogFileBesideTheCatalog() {
        Tree tree;
        tree.Folder("Photos");
        tree.File("Photos/p.jpg", "jpg");
        Tree save;
        auto w = MakeWindow(tree.Path("Photos"), save.Root(), "Photos_Catalog.txt");
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        const fw::Date today;
        const std::string logName = "Photos_StatusLog_" + std::to_string(today.Year()) + "_" +
                                    std::to_string(today.Month()) + "_" + std::to_string(today.Day()) + ".txt";
        save.File(logName, "an older log of the same day");
        RunToEnd(w);
        QVERIFY(Exists(save.Path("Photos_Catalog.txt")));
        // The file holds the whole log and one more line ending.
        QCOMPARE(ReadWhole(save.Path(logName)), StatusLog(w) + "\n");
        QVERIFY(StatusLog(w).rfind("Cataloger started.\n", 0) == 0);
        QVERIFY(StatusLog(w).find("Time to catalog: ") != std::string::npos);
    }

    void statusLogFileThatCannotBeWrittenIsReportedAndTheRunEnds() {
        Tree tree;
        tree.Folder("Photos");
        Tree save;
        auto w = MakeWindow(tree.Path("Photos"), save.Root(), "cat.txt");
        w->CatalogerSettingsMgr()->FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        const fw::Date today;
        const std::string logName = "Photos_StatusLog_" + std::to_string(today.Year()) + "_" +
                                    std::to_string(today.Month()) + "_" + std::to_string(today.Day()) + ".txt";
        save.Folder(logName); // a folder of the log's name is never replaced
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());
        QVERIFY(!w->CatalogerSettingsMgr()->CatalogerRunning);
        QVERIFY(QFileInfo(QString::fromStdString(save.Path(logName))).isDir());
        QVERIFY(StatusLog(w).find("\n" + CatalogerObj::StatusLogNotSavedLine(save.Path(logName)) + "\n") !=
                std::string::npos);
    }

    // A FIFO with a reader waiting, or a device, where the catalog (with the status log at its end) or
    // the status-log file goes is refused as a folder there is: it is never opened for writing, nothing
    // arrives at the reader, it stays, and the run takes its usual way out (the catalog and its log to
    // the shared text window; the status log's not-saved line).
    void noCatalogOrStatusLogGoesIntoAFifoOrADevice_data() {
        QTest::addColumn<bool>("catalog"); // else the status-log file
        QTest::addColumn<bool>("fifo");    // else a device
        QTest::newRow("catalog named by a FIFO with a reader") << true << true;
        QTest::newRow("catalog named by a device") << true << false;
        QTest::newRow("status-log file named by a FIFO with a reader") << false << true;
        QTest::newRow("status-log file named by a device") << false << false;
    }
    void noCatalogOrStatusLogGoesIntoAFifoOrADevice() {
        QFETCH(bool, catalog);
        QFETCH(bool, fifo);
        Tree tree;
        tree.Folder("Photos");
        tree.File("Photos/a.txt", "hello");
        Tree save;
        const std::string special = save.Path(catalog ? "cat.txt" : PhotosStatusLogName());
        if (fifo)
            QCOMPARE(mkfifo(special.c_str(), 0644), 0);
        else if (!quarlin_test::MakeNullDevice(special))
            QSKIP("the test may not make a device");
        std::unique_ptr<quarlin_test::FifoReader> reader;
        if (fifo) {
            reader = std::make_unique<quarlin_test::FifoReader>(special);
            QVERIFY(reader->Attached());
        }
        quarlin_test::WriteOpenWatch watch(special);
        QVERIFY(watch.Active());
        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Path("Photos/"), save.Root(), "cat.txt");
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.FO_01_SaveStatusLog = catalog ? CatalogerSettingsMgrObj::kStatusLogInCatalog : CatalogerSettingsMgrObj::kStatusLogFile;
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());

        QVERIFY(!watch.OpenedForWriting());
        if (reader) QCOMPARE(reader->Received(), std::string());
        struct stat st {};
        QCOMPARE(lstat(special.c_str(), &st), 0);
        QCOMPARE(st.st_mode & S_IFMT, fifo ? mode_t(S_IFIFO) : mode_t(S_IFCHR));
        const std::string log = StatusLog(w);
        if (catalog) {
            QCOMPARE(WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text(),
                     HeaderText(tree.Path("Photos/")) + "\n1 files and folders cataloged\nName\t\na.txt\t\n" + log);
            QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 1);
        } else {
            QCOMPARE(ReadWhole(save.Path("cat.txt")), std::string("Name\t\na.txt\t\n"));
            QVERIFY(log.find("\n" + CatalogerObj::StatusLogNotSavedLine(special) + "\n") != std::string::npos);
            QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MsgBox), 0);
        }
        QCOMPARE(HiddenEntries(save.Root()), QStringList()); // nothing temporary left
        CloseSharedTextWindows();
    }

    // The catalog and the status-log file each reach the disk before they take their names, so that a
    // crash leaves the older file or the whole new one.
    void catalogAndStatusLogAreSyncedBeforeTheyAreRenamed() {
        Tree tree;
        tree.Folder("Photos");
        tree.File("Photos/a.txt", "hello");
        Tree save;
        save.File("cat.txt", "the older catalog\n");
        auto w = MakeWindow(tree.Path("Photos/"), save.Root(), "cat.txt");
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        fw::TextOutputStream::RecordPlacementForTesting(true);
        RunToEnd(w);
        const std::vector<std::string> steps = fw::TextOutputStream::PlacementRecordForTesting();
        fw::TextOutputStream::RecordPlacementForTesting(false);
        const std::string catalog = save.Path("cat.txt");
        const std::string log = save.Path(PhotosStatusLogName());
        QCOMPARE(steps, (std::vector<std::string>{"sync " + catalog, "rename " + catalog, "sync " + log, "rename " + log}));
        QCOMPARE(ReadWhole(log), StatusLog(w) + "\n");
    }

    void statusLogAtTheEndOfTheCatalog() {
        Tree tree;
        tree.File("a.txt", "hello");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataLast;
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogInCatalog;
        s.FO_01_ViewCatalog = true;
        const int before = CountOpen<WindowViewText>();
        RunToEnd(w);
        const std::string log = StatusLog(w);
        const std::string expected = "Name\t\na.txt\t\n" + HeaderText(tree.Root()) +
                                     "\n1 files and folders cataloged\n" + log + "\n";
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), expected);
        QVERIFY(WithoutElapsed(log).size() > 0);
        QCOMPARE(WithoutElapsed(log), "Cataloger started.\n" + HeaderText(tree.Root()) +
                                          "\nCataloging files.\nCataloging complete.\n1 files cataloged.\n"
                                          "Saving catalog.\nCollecting catalog data for writing\n"
                                          "Cataloger stopped.\nTime to catalog: # seconds\n");
        // The view made by the same run shows the catalog with its log.
        QCOMPARE(CountOpen<WindowViewText>(), before + 1);
        auto view = FrontView();
        QCOMPARE(view->Control<fw::TextArea>("EditField1")->Text(), expected);
        view->Close();
    }

    // The catalog and the status log reach the disk while the event loop goes on (after the time line,
    // the status log file or the catalog that ends with the log): Stop pressed at every turn from
    // "Saving catalog." to the end changes no byte and asks nothing.
    void theEndGivesWayAndStopThereChangesNothing_data() {
        QTest::addColumn<int>("statusLogMode");
        QTest::addColumn<bool>("turnsAfterTimeLine");
        QTest::newRow("no status log") << 0 << false;
        QTest::newRow("status log file") << 1 << true;
        QTest::newRow("status log in the catalog") << 2 << true;
    }
    void theEndGivesWayAndStopThereChangesNothing() {
        QFETCH(int, statusLogMode);
        QFETCH(bool, turnsAfterTimeLine);
        Tree tree;
        tree.Folder("Photos");
        tree.File("Photos/a.txt", "hello");
        tree.File("Photos/b.txt", "");
        Tree save;
        CloseSharedTextWindows();
        fw::DialogTestHook::ClearRecord();
        auto w = MakeWindow(tree.Path("Photos/"), save.Root(), "cat.txt");
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.FO_01_SaveStatusLog = statusLogMode;
        auto run = std::make_shared<CatalogerObj>();
        run->Constructor(w);
        StopAtEveryTurn stopper(s, run);
        int turnsAtTimeLine = -1;
        w->SL_StatusLogField()->TextChange = [&] {
            if (EndsWithLine(StatusLog(w), "Saving catalog.")) stopper.Start();
            if (EndsWithLine(StatusLog(w), "Time to catalog: ")) turnsAtTimeLine = stopper.turns;
        };
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        stopper.Stop();
        w->SL_StatusLogField()->TextChange = nullptr;
        QVERIFY(run->Finished());
        QVERIFY(stopper.turns > 0);
        QVERIFY(turnsAtTimeLine >= 0);
        if (turnsAfterTimeLine) QVERIFY(stopper.turns > turnsAtTimeLine);
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(0));
        const std::string log = StatusLog(w);
        QCOMPARE(WithoutElapsed(log), "Cataloger started.\n" + HeaderText(tree.Path("Photos/")) +
                                          "\nCataloging files.\nCataloging complete.\n2 files cataloged.\n"
                                          "Saving catalog.\nCollecting catalog data for writing\n"
                                          "Cataloger stopped.\nTime to catalog: # seconds\n");
        const std::string catalog = "Name\t\na.txt\t\nb.txt\t\n";
        QCOMPARE(ReadWhole(save.Path("cat.txt")), statusLogMode == 2 ? catalog + log + "\n" : catalog);
        QStringList expected{"cat.txt"};
        if (statusLogMode == 1) {
            const fw::Date today;
            const std::string logName = "Photos_StatusLog_" + std::to_string(today.Year()) + "_" +
                                        std::to_string(today.Month()) + "_" + std::to_string(today.Day()) + ".txt";
            QCOMPARE(ReadWhole(save.Path(logName)), log + "\n");
            expected << QString::fromStdString(logName);
        }
        QStringList entries =
            QDir(QString::fromStdString(save.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        entries.sort();
        expected.sort();
        QCOMPARE(entries, expected); // nothing temporary left
    }

    // The run goes (the program quits, say) while its status log is on its way to the disk: the file is
    // whole, nothing temporary is left, and the closing thread is not left behind.
    void aRunThatGoesWhileItsStatusLogIsClosedLeavesItWhole() {
        Tree tree;
        tree.Folder("Photos");
        tree.File("Photos/a.txt", "hello");
        Tree save;
        auto w = MakeWindow(tree.Path("Photos/"), save.Root(), "cat.txt");
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        auto run = std::make_shared<CatalogerObj>();
        std::weak_ptr<CatalogerObj> weak = run;
        bool released = false;
        w->SL_StatusLogField()->TextChange = [&] {
            if (!EndsWithLine(StatusLog(w), "Time to catalog: ")) return;
            // Comes before the run's next turn: the status log has been handed to its closing thread.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    fw::Thread::ReleaseAll();
                    run.reset();
                    released = true;
                },
                Qt::QueuedConnection);
        };
        run->Constructor(w);
        run->Run();
        QTRY_VERIFY_WITH_TIMEOUT(released, quarlin_test::kPatienceMs);
        w->SL_StatusLogField()->TextChange = nullptr;
        QVERIFY(weak.expired());
        QVERIFY(s.CatalogerRunning); // it went before its end
        s.CatalogerRunning = false;
        const fw::Date today;
        const std::string logName = "Photos_StatusLog_" + std::to_string(today.Year()) + "_" +
                                    std::to_string(today.Month()) + "_" + std::to_string(today.Day()) + ".txt";
        QCOMPARE(ReadWhole(save.Path(logName)), StatusLog(w) + "\n");
        QCOMPARE(ReadWhole(save.Path("cat.txt")), std::string("Name\t\na.txt\t\n"));
        QCOMPARE(HiddenEntries(save.Root()), QStringList());
    }

    void statusLogIntoTheSharedWindowWhenTheCatalogFellBack() {
        Tree tree;
        tree.File("a.txt", "hello");
        Tree save;
        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Root(), save.Path("missing"));
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogInCatalog;
        RunToEnd(w);
        const std::string text = WindowViewText::Shared()->Control<fw::TextArea>("EditField1")->Text();
        QCOMPARE(text, HeaderText(tree.Root()) + "\n1 files and folders cataloged\nName\t\na.txt\t\n" + StatusLog(w));
        CloseSharedTextWindows();
    }

    void catalogView() {
        Tree tree;
        tree.File("a.txt", "hello");
        Tree saveParent;
        saveParent.Folder("Desktop");
        auto w = MakeWindow(tree.Root(), saveParent.Path("Desktop"), "Photos_Catalog_2009_3_7.txt");
        w->setLeft(100);
        w->setTop(120);
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.FO_01_ViewCatalog = true;
        const int before = CountOpen<WindowViewText>();
        RunToEnd(w);
        QCOMPARE(CountOpen<WindowViewText>(), before + 1);
        auto view = FrontView();
        QCOMPARE(view->Title(), std::string("Desktop:Photos_Catalog_2009_3_7.txt"));
        QCOMPARE(view->Control<fw::TextArea>("EditField1")->Text(), std::string("Name\t\na.txt\t\n"));
        QVERIFY(view->ParentWindow == w);
        QCOMPARE(view->Top(), w->Top() + 20);
        QCOMPARE(view->Left(), w->Left() + 20);
        QVERIFY(view->Control<fw::TextArea>("EditField1")->ReadOnly());

        // Each run makes a window of its own.
        RunToEnd(w);
        QCOMPARE(CountOpen<WindowViewText>(), before + 2);
        auto second = FrontView();
        QVERIFY(second != view);
        second->Close();
        view->Close();
    }

    void catalogViewOfALargerCatalogHoldsItExactly() {
        // A catalog of many pieces as the run reads it back, with names of many bytes.
        Tree tree;
        const std::string name(120, 'n');
        for (int i = 0; i < 800; ++i) tree.File(name + "\xC3\xA9 " + std::to_string(i), "x");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,Path,Size");
        s.FO_01_ViewCatalog = true;
        const int before = CountOpen<WindowViewText>();
        RunToEnd(w);
        QCOMPARE(CountOpen<WindowViewText>(), before + 1);
        const std::string catalog = ReadWhole(save.Path("catalog.txt"));
        QVERIFY(catalog.size() > 200000);
        auto view = FrontView();
        QVERIFY(view->Control<fw::TextArea>("EditField1")->Text() == catalog);
        view->Close();
    }

    void noViewWhenTheCatalogCannotBeReadBack() {
        Tree tree;
        tree.File("a.txt", "hello");
        Tree save;
        CloseSharedTextWindows();
        auto w = MakeWindow(tree.Root(), save.Path("missing"));
        w->CatalogerSettingsMgr()->FO_01_ViewCatalog = true;
        RunToEnd(w);
        // Only the fall-back's shared window is open: no view was made.
        QCOMPARE(CountOpen<WindowViewText>(), 1);
        QVERIFY(!WindowViewText::Shared()->ParentWindow);
        CloseSharedTextWindows();
    }

    void listsStayOneEntryPerItemWhenSwitchesChange() {
        Tree tree;
        for (int i = 1; i <= 6; ++i) tree.File("f" + std::to_string(i), std::string(static_cast<size_t>(i), 'x'));
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,Size");
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        auto run = std::make_shared<ChangingCataloger>();
        run->change = [](CatalogerSettingsMgrObj& settings, int32_t count) {
            if (count == 2) settings.CO_DP_Size = false;        // items 3.. get no size
            if (count == 3) settings.CO_DP_Permissions = true;  // items 4.. get permissions
            if (count == 4) settings.FO_01_Hierarchical = true; // items 5.. get an indentation
            if (count == 5) settings.CO_DP_Size = true;         // item 6 gets its size again
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QCOMPARE(run->itemCount, 6);
        QCOMPARE(run->CO_DP_NameArray.Count(), 6);
        QCOMPARE(run->CO_DP_SizeArray.Count(), 6);
        QCOMPARE(run->CO_DP_PermissionsArray.Count(), 6);
        QCOMPARE(run->LevelArray.Count(), 6);
        QCOMPARE(run->CO_DP_OwnerArray.Count(), 0);
        QCOMPARE(run->GetCatalogUbound(), 5);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\tSize\tPermissions\t\n"
                                                                  "f1\t1\t\t\n"
                                                                  "f2\t2\t\t\n"
                                                                  "f3\t\t\t\n"
                                                                  "f4\t\t420\t\n"
                                                                  "  f5\t\t420\t\n"
                                                                  "  f6\t6\t420\t\n"));
    }

    void previousItemTextOfAMissingChildUsesEveryOnSwitch() {
        // With a switch turned on before any entry exists, its field is empty.
        Tree tree;
        tree.File("a", "1");
        tree.File("b", "22");
        tree.Link("c", "nowhere"); // dangling: followed, it gives no item
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        SetProperties(s, "Name,Size,Visible,Permissions");
        s.CO_01_ResolveAliases = true;
        auto run = std::make_shared<ChangingCataloger>();
        run->change = [](CatalogerSettingsMgrObj& settings, int32_t count) {
            if (count == 2) settings.CO_DP_ModificationDate = true;
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(StatusLog(w).find("\nFile NilObjectException: b, 2, , True, 420, \n") != std::string::npos);
    }

private:
    static int LineCountOf(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }
    template <class W>
    static int CountOpen() {
        int n = 0;
        for (int i = 0; i < fw::Application::Current()->WindowCount(); ++i)
            if (fw::Application::Current()->Window(i).As<W>()) ++n;
        return n;
    }
    static fw::Ref<WindowViewText> FrontView() {
        for (int i = 0; i < fw::Application::Current()->WindowCount(); ++i)
            if (auto v = fw::Application::Current()->Window(i).As<WindowViewText>()) return v;
        return nullptr;
    }
    static void CloseSharedTextWindows() {
        while (auto v = FrontView()) v->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestCatalogFile, App)
#include "test_catalog_file.moc"
