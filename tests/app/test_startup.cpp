// The program from its command line: a folder named there is cataloged onto the Desktop, and with the
// quit-when-finished preference the program then ends on its own with status 0, saving its preferences.
// Runs the real executable in its own fresh home folder.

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
};

QUARLIN_TEST_MAIN(TestStartup)
#include "test_startup.moc"
