// The program from its command line: a folder named there is cataloged onto the Desktop, and with the
// quit-when-finished preference the program then ends on its own with status 0, saving its preferences,
// once every folder named has been cataloged; under the offscreen platform a message that nobody can
// answer also goes to the standard error, and so does each folder its catalog lacks. Runs the real
// executable in its own fresh home folder.

#include <QtTest>

#include <linux/capability.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstring>

#include "support/TestFiles.h"
#include "support/TestMain.h"

using quarlin_test::Write;

namespace {

// The large folder of the runs given together: many turns of the event loop, far more than the small
// folder's run takes to end.
constexpr int kLargeFolders = 20;
constexpr int kLargeFilesPerFolder = 1000;

// A fresh home below `folder` for one start of the program: a configuration folder holding the
// quit-when-finished preference (with the drag-and-drop-only switch as given) and a Desktop for the
// catalogs. Its path, or an empty text when any of it could not be made.
QString MakeHome(const QString& folder, bool dragAndDropOnly) {
    const QString home = folder + "/home";
    if (!QDir().mkpath(home + "/.config") || !QDir().mkpath(home + "/Desktop") ||
        !quarlin_test::WriteQuitWhenFinishedPreferences(home, dragAndDropOnly))
        return QString();
    return home;
}

// The program, beside this test executable's folder.
QString Program() { return QCoreApplication::applicationDirPath() + "/../quarlin"; }

// Starts the program on `arguments` in the fresh home below `dir` (made by the test), under `platform`;
// True once it runs.
bool StartProgram(QProcess& process, const QString& dir, const QStringList& arguments,
                  const QString& platform = "offscreen") {
    QProcessEnvironment environment = quarlin_test::FreshHomeEnvironment(dir);
    environment.insert("QT_QPA_PLATFORM", platform);
    process.setProcessEnvironment(environment);
    process.start(Program(), arguments);
    return process.waitForStarted(quarlin_test::kProgramStartTimeoutMs);
}

// The catalogs on a Desktop whose names begin with the folder's name.
QStringList CatalogsOf(const QString& desktop, const QString& folderName) {
    return QDir(desktop).entryList({folderName + "_Catalog_*.txt"}, QDir::Files);
}

// The lines of a catalog that name an item below root (its path field follows a TAB).
int ItemLinesBelow(const QString& catalogPath, const QString& root) {
    QFile f(catalogPath);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    const QByteArray mark = "\t" + root.toUtf8() + "/";
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.contains(mark)) ++n;
    return n;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        const QString home = dir_.path() + "/home";
        QVERIFY(QDir().mkpath(home + "/.config"));
        QVERIFY(QDir().mkpath(home + "/Desktop"));
        QVERIFY(QDir().mkpath(dir_.path() + "/Tree/sub"));
        QVERIFY(Write(dir_.path() + "/Tree/sub/one.txt", "one"));
        QVERIFY(Write(dir_.path() + "/Tree/two.txt", "two"));
        for (int d = 0; d < kLargeFolders; ++d) {
            const QString folder = dir_.path() + QStringLiteral("/Large/d%1").arg(d, 2, 10, QChar('0'));
            QVERIFY(QDir().mkpath(folder));
            for (int f = 0; f < kLargeFilesPerFolder; ++f)
                QVERIFY(Write(folder + QStringLiteral("/f%1").arg(f, 4, 10, QChar('0')), ""));
        }
        QVERIFY(QDir().mkpath(dir_.path() + "/Small"));
        QVERIFY(Write(dir_.path() + "/Small/one.txt", "one"));
    }

    void folderOnCommandLineIsCatalogedThenQuits() {
        const QString home = dir_.path() + "/home";
        QVERIFY(quarlin_test::WriteQuitWhenFinishedPreferences(home, true));
        // Dated in the past, so that the save at quit shows as a newer modification time.
        const QDateTime past = QDateTime::currentDateTime().addDays(-2);
        {
            QFile prefs(home + "/.config/org.quarlin.Quarlin");
            QVERIFY(prefs.open(QIODevice::ReadWrite));
            QVERIFY(prefs.setFileTime(past, QFileDevice::FileModificationTime));
        }
        QVERIFY(QFileInfo::exists(Program()));
        QProcess process;
        QVERIFY(StartProgram(process, dir_.path(), {dir_.path() + "/Tree"}));
        QVERIFY2(process.waitForFinished(quarlin_test::kRunEndPatienceMs), "the program did not end after its run");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Quitting saved the global preferences, with the switches as they were read.
        const QFileInfo prefsInfo(home + "/.config/org.quarlin.Quarlin");
        QVERIFY(prefsInfo.lastModified() > past.addSecs(60));
        QFile prefs(prefsInfo.filePath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        const QByteArray saved = prefs.readAll();
        QVERIFY(saved.contains("<quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"));
        QVERIFY(saved.contains("<on_drag_and_drop_only>True</on_drag_and_drop_only>"));

        const QStringList catalogs = QDir(home + "/Desktop").entryList({"Tree_Catalog_*.txt"}, QDir::Files);
        QCOMPARE(catalogs.size(), 1);
        QVERIFY(QRegularExpression("^Tree_Catalog_\\d{4}_[1-9]\\d?_[1-9]\\d?\\.txt$").match(catalogs[0]).hasMatch());
        QFile catalog(home + "/Desktop/" + catalogs[0]);
        QVERIFY(catalog.open(QIODevice::ReadOnly));
        const QByteArray text = catalog.readAll();
        QVERIFY(text.contains("one.txt"));
        QVERIFY(text.contains("two.txt"));
        QVERIFY(text.contains("sub"));
    }

    // Folders given together, with the quit preference: the first run to end does not quit while the
    // other is under way, whichever of them comes first; the program ends with 0 once both catalogs are
    // written.
    void everyFolderGivenIsCatalogedBeforeTheQuit_data() {
        QTest::addColumn<bool>("largeFirst");
        QTest::newRow("large, small") << true;
        QTest::newRow("small, large") << false;
    }
    void everyFolderGivenIsCatalogedBeforeTheQuit() {
        QFETCH(bool, largeFirst);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = MakeHome(dir.path(), true);
        QVERIFY(!home.isEmpty());
        const QString large = QDir(dir_.path() + "/Large").canonicalPath();
        const QString small = QDir(dir_.path() + "/Small").canonicalPath();

        QProcess process;
        QVERIFY(StartProgram(process, dir.path(), largeFirst ? QStringList{large, small} : QStringList{small, large}));
        QVERIFY2(process.waitForFinished(quarlin_test::kRunEndPatienceMs), "the program did not end after its runs");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);

        const QStringList largeCatalogs = CatalogsOf(home + "/Desktop", "Large");
        const QStringList smallCatalogs = CatalogsOf(home + "/Desktop", "Small");
        QCOMPARE(largeCatalogs.size(), 1);
        QCOMPARE(smallCatalogs.size(), 1);
        QCOMPARE(ItemLinesBelow(home + "/Desktop/" + largeCatalogs[0], large),
                 kLargeFolders * (1 + kLargeFilesPerFolder));
        QCOMPARE(ItemLinesBelow(home + "/Desktop/" + smallCatalogs[0], small), 1);
    }

    // Run from a shell under a platform with no screen, the program names on its standard error, once, each
    // folder its catalog lacks because it could not be read, and says nothing there after a clean run.
    // As root the program is started without the rights that let it read any folder, so that the closed
    // folder's mode counts for it as for an ordinary user.
    void aHeadlessRunNamesWhatItsCatalogLacks_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("closed");      // the tree holds a folder of mode 000
        QTest::addColumn<QString>("expected"); // the standard error; {closed}: that folder's path
        for (const char* platform : {"offscreen", "minimal"}) {
            QTest::addRow("%s, a clean run", platform) << platform << false << QString();
            QTest::addRow("%s, a folder that cannot be read", platform)
                << platform << true << QString("Folder could not be read: {closed} (%1)\n").arg(std::strerror(EACCES));
        }
    }
    void aHeadlessRunNamesWhatItsCatalogLacks() {
        QFETCH(QString, platform);
        QFETCH(bool, closed);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = MakeHome(dir.path(), false);
        QVERIFY(!home.isEmpty());
        const QString tree = QDir(dir.path()).canonicalPath() + "/Tree";
        QVERIFY(QDir().mkpath(tree + "/Open"));
        QVERIFY(Write(tree + "/Open/one.txt", "one"));
        if (closed) {
            QVERIFY(QDir().mkpath(tree + "/Closed"));
            QVERIFY(Write(tree + "/Closed/inside.txt", "inside"));
            QVERIFY(QFile::setPermissions(tree + "/Closed", QFileDevice::Permissions()));
        }
        expected.replace("{closed}", tree + "/Closed/");

        QProcess process;
        process.setChildProcessModifier([] {
            // Root's rights to read and search any folder go from what the program may have (fails
            // harmlessly for anyone else, for whom the mode counts anyway).
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        });
        QVERIFY(StartProgram(process, dir.path(), {tree}, platform));
        QVERIFY2(process.waitForFinished(quarlin_test::kRunEndPatienceMs), "the program did not end after its run");
        if (closed) QVERIFY(QFile::setPermissions(tree + "/Closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), expected);
        // The catalog holds what could be read, and nothing from inside the closed folder.
        const QStringList catalogs = QDir(home + "/Desktop").entryList({"Tree_Catalog_*.txt"}, QDir::Files);
        QCOMPARE(catalogs.size(), 1);
        QFile catalog(home + "/Desktop/" + catalogs[0]);
        QVERIFY(catalog.open(QIODevice::ReadOnly));
        const QByteArray text = catalog.readAll();
        QVERIFY(text.contains("one.txt"));
        QCOMPARE(text.contains("Closed"), closed);
        QVERIFY(!text.contains("inside.txt"));
    }

    // Run from a shell under a platform with no screen, a message that only informs is answered once its
    // text is on the standard error, and the program goes on: a file given that is not a settings document,
    // a path that names nothing, or a recent settings file too large to be one (opened at start-up) costs
    // none of the folders given with it, and the program ends with 0 once they are cataloged.
    void anUnseenMessageCostsNoFolderGivenWithIt_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QStringList>("arguments"); // below the test's own folder
        QTest::addColumn<bool>("openMostRecent");   // the newest recent item is Huge.xml, opened at start-up
        QTest::addColumn<QString>("expected");      // the standard error
        const QString missing = QString("\"file\" is not a settings document.\nIt cannot be read: %1.\n").arg(std::strerror(ENOENT));
        const QString notes = "\"notes.txt\" is not a settings document.\nIt is not well-formed XML.\n";
        for (const char* platform : {"offscreen", "minimal"}) {
            QTest::addRow("%s, a path that names nothing between two folders", platform)
                << platform << QStringList{"Small", "no/such/file", "Tree"} << false << missing;
            QTest::addRow("%s, a path that names nothing first", platform)
                << platform << QStringList{"no/such/file", "Small"} << false << missing;
            QTest::addRow("%s, a file that is not a settings document last", platform)
                << platform << QStringList{"Small", "Tree", "notes.txt"} << false << notes;
        }
        QTest::newRow("a recent settings file too large to be one")
            << "offscreen" << QStringList{"Small"} << true
            << "\"Huge.xml\" is not a settings document.\nIt is too large to be a settings file.\n";
    }
    void anUnseenMessageCostsNoFolderGivenWithIt() {
        QFETCH(QString, platform);
        QFETCH(QStringList, arguments);
        QFETCH(bool, openMostRecent);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = MakeHome(dir.path(), false);
        QVERIFY(!home.isEmpty());
        const QString root = QDir(dir.path()).canonicalPath();
        QVERIFY(QDir().mkpath(root + "/Small"));
        QVERIFY(Write(root + "/Small/one.txt", "one"));
        QVERIFY(QDir().mkpath(root + "/Tree/sub"));
        QVERIFY(Write(root + "/Tree/sub/two.txt", "two"));
        QVERIFY(Write(root + "/notes.txt", "just some notes"));
        if (openMostRecent) {
            // Larger than any settings file is read: refused without being read whole.
            QFile huge(root + "/Huge.xml");
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(qint64(1) << 30));
            huge.close();
            const QByteArray record = ("qsi1:" + root + "/Huge.xml").toUtf8().toBase64();
            QVERIFY(Write(home + "/.config/org.quarlin.Quarlin",
                          "<preferences><quit_when_cataloger_is_finished>True</quit_when_cataloger_is_finished>"
                          "<on_drag_and_drop_only>False</on_drag_and_drop_only><open_most_recent>True</open_most_recent>"
                          "<recent_items><recent_item>" +
                              record + "</recent_item></recent_items></preferences>"));
        }
        QStringList paths;
        for (const QString& a : arguments) paths << root + "/" + a;

        QProcess process;
        QVERIFY(StartProgram(process, dir.path(), paths, platform));
        const bool ended = process.waitForFinished(quarlin_test::kRunEndPatienceMs);
        if (!ended) process.kill();
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(ended, ("the program did not end after the runs of the folders it was given; it wrote:\n" + errors).constData());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(errors), expected);
        for (const QString& a : arguments) {
            if (!QFileInfo(root + "/" + a).isDir()) continue;
            const QStringList catalogs = CatalogsOf(home + "/Desktop", a);
            QCOMPARE(catalogs.size(), 1);
            QCOMPARE(ItemLinesBelow(home + "/Desktop/" + catalogs[0], root + "/" + a), a == "Small" ? 1 : 2);
        }
    }

    // Run from a shell under the offscreen platform, the program keeps a catalog that cannot be written (a
    // folder holds its name on the Desktop) in the catalog text window, its only copy, whatever the quit
    // preference says: the catalog file's status line and the message say why on the standard error.
    void anUnseenMessageSaysWhyTheProgramWaits_data() {
        QTest::addColumn<QString>("argument"); // below the test's own folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("a catalog that cannot be written")
            << "Blocked"
            << QString("Catalog file could not be written: {desktop}/{catalog} (%1)\n"
                       "There was a problem saving the file. The catalog data will placed into a text window. Be sure "
                       "to save the catalog data before closing the window.\n")
                   .arg(std::strerror(EISDIR));
    }
    void anUnseenMessageSaysWhyTheProgramWaits() {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = MakeHome(dir.path(), false);
        QVERIFY(!home.isEmpty());
        QVERIFY(Write(dir.path() + "/notes.txt", "just some notes"));
        QVERIFY(QDir().mkpath(dir.path() + "/Blocked"));
        QVERIFY(Write(dir.path() + "/Blocked/one.txt", "one"));
        // Today's catalog name (and tomorrow's, should the run start after midnight) is a folder's.
        for (const QDate day : {QDate::currentDate(), QDate::currentDate().addDays(1)})
            QVERIFY(QDir().mkpath(home + QStringLiteral("/Desktop/Blocked_Catalog_%1_%2_%3.txt")
                                             .arg(day.year())
                                             .arg(day.month())
                                             .arg(day.day())));

        QProcess process;
        QVERIFY(StartProgram(process, dir.path(), {dir.path() + "/" + argument}));
        // The catalog's name holds the day the run started: either of the two.
        const QString desktop = QDir(home + "/Desktop").canonicalPath();
        QStringList expectedTexts;
        for (const QDate day : {QDate::currentDate(), QDate::currentDate().addDays(1)})
            expectedTexts << QString(expected)
                                 .replace("{desktop}", desktop)
                                 .replace("{catalog}", QStringLiteral("Blocked_Catalog_%1_%2_%3.txt")
                                                           .arg(day.year())
                                                           .arg(day.month())
                                                           .arg(day.day()));
        auto seen = [&expectedTexts](const QByteArray& written) {
            for (const QString& e : expectedTexts)
                if (written.contains(e.toUtf8())) return true;
            return false;
        };
        QByteArray written;
        // Bounded well within the test framework's own limit on one test function, so that a copy that
        // never comes is a failure that says so rather than an abort.
        constexpr int kMessageWaitMs = 90 * 1000;
        QDeadlineTimer patience(kMessageWaitMs);
        while (!seen(written) && process.state() == QProcess::Running && !patience.hasExpired()) {
            process.waitForReadyRead(100);
            written += process.readAllStandardError();
        }
        const bool stillRunning = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished(quarlin_test::kProgramRunTimeoutMs);
        written += process.readAllStandardError();
        QVERIFY2(seen(written),
                 ("the message's copy did not reach the standard error (waited up to " +
                  QByteArray::number(kMessageWaitMs / 1000) + " s" + (stillRunning ? ", the program still waiting" : "") +
                  "); it holds:\n" + written)
                     .constData());
        QVERIFY(stillRunning); // the catalog text window holds the catalog, and with it the program
    }
};

QUARLIN_TEST_MAIN(TestStartup)
#include "test_startup.moc"
