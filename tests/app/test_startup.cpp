// The program from its command line: a folder named there is cataloged onto the Desktop, and with the
// quit-when-finished preference the program then ends on its own with status 0, saving its preferences;
// under the offscreen platform a message that nobody can answer also goes to the standard error. Runs the
// real executable in its own fresh home folder.

#include <QtTest>

#include "support/TestFiles.h"
#include "support/TestMain.h"

using quarlin_test::Write;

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
        const QString program = QCoreApplication::applicationDirPath() + "/../quarlin";
        QVERIFY(QFileInfo::exists(program));
        QProcess process;
        process.setProcessEnvironment(quarlin_test::FreshHomeEnvironment(dir_.path()));
        process.start(program, {dir_.path() + "/Tree"});
        QVERIFY(process.waitForStarted(quarlin_test::kProgramStartTimeoutMs));
        QVERIFY2(process.waitForFinished(quarlin_test::kProgramRunTimeoutMs), "the program did not end after its run");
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

    // Run from a shell under the offscreen platform, the program waits for an answer to a message that
    // nobody sees; it says why on its standard error: a file given that is not a settings document, or a
    // catalog that cannot be written (a folder holds its name on the Desktop) with the quit preference on.
    void anUnseenMessageSaysWhyTheProgramWaits_data() {
        QTest::addColumn<QString>("argument"); // below the test's own folder
        QTest::addColumn<QString>("expected");
        QTest::newRow("a file that is not a settings document")
            << "notes.txt"
            << "\"notes.txt\" is not a settings document.\nIt is not well-formed XML.\n";
        QTest::newRow("a catalog that cannot be written")
            << "Blocked"
            << "There was a problem saving the file. The catalog data will placed into a text window. Be sure to "
               "save the catalog data before closing the window.\n";
    }
    void anUnseenMessageSaysWhyTheProgramWaits() {
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString home = dir.path() + "/home";
        QVERIFY(QDir().mkpath(home + "/.config"));
        QVERIFY(QDir().mkpath(home + "/Desktop"));
        QVERIFY(quarlin_test::WriteQuitWhenFinishedPreferences(home, false));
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
        process.setProcessEnvironment(quarlin_test::FreshHomeEnvironment(dir.path()));
        process.start(QCoreApplication::applicationDirPath() + "/../quarlin", {dir.path() + "/" + argument});
        QVERIFY(process.waitForStarted(quarlin_test::kProgramStartTimeoutMs));
        QByteArray written;
        // Bounded well within the test framework's own limit on one test function, so that a copy that
        // never comes is a failure that says so rather than an abort.
        constexpr int kMessageWaitMs = 90 * 1000;
        QDeadlineTimer patience(kMessageWaitMs);
        while (!written.contains(expected.toUtf8()) && process.state() == QProcess::Running && !patience.hasExpired()) {
            process.waitForReadyRead(100);
            written += process.readAllStandardError();
        }
        const bool stillRunning = process.state() == QProcess::Running;
        process.kill();
        process.waitForFinished(quarlin_test::kProgramRunTimeoutMs);
        written += process.readAllStandardError();
        QVERIFY2(written.contains(expected.toUtf8()),
                 ("the message's copy did not reach the standard error (waited up to " +
                  QByteArray::number(kMessageWaitMs / 1000) + " s" + (stillRunning ? ", the program still waiting" : "") +
                  "); it holds:\n" + written)
                     .constData());
        QVERIFY(stillRunning); // waiting for the answer, as before
    }
};

QUARLIN_TEST_MAIN(TestStartup)
#include "test_startup.moc"
