// The installed program: `cmake --install BUILD --prefix P` lays out the executable, its stand-in
// library, Resources, Help, the desktop entry and the icon; the installed executable finds its run-time
// folders from its own location and catalogs a folder headless, the stand-in library's package test
// included.

#include <QtTest>

#include "platform/core/SpecialFolder.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

using quarlin_test::Write;

// Runs `cmake --install` once into a temporary prefix in initTestCase; every later test reads that
// installed tree, so all of them rely on that first step having passed.
class TestInstall : public QObject {
    Q_OBJECT

private:
    // Owns the prefix, the fake home and the folder to catalog; the temporary folder and
    // everything in it is removed when the test object is destroyed.
    QTemporaryDir dir_;
    // Set in initTestCase to dir_/prefix, before any data function or test runs.
    QString prefix_;

    // A file that cannot be opened reads as the text "<missing>", so the desktop entry checks fail
    // on it instead of searching empty bytes.
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Paths relative to the folder for every regular file in all its subfolders, so a file at
    // folder/a/b.png appears as "a/b.png"; folders are not listed, and sorting makes the result
    // independent of iteration order.
    static QStringList FilesBelow(const QString& folder) {
        QStringList names;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
        names.sort();
        return names;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        prefix_ = dir_.path() + "/prefix";
        QProcess install;
        // Merged channels put the tool's error output into readAll, which becomes the failure
        // message below.
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QUARLIN_CMAKE, {"--install", QUARLIN_BUILD_DIR, "--prefix", prefix_});
        // waitForFinished returns false on timeout; a normal exit alone is not enough, the exit
        // code must also be 0.
        QVERIFY(install.waitForFinished(quarlin_test::kProgramRunTimeoutMs));
        QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
                 install.readAll().constData());
    }

    // Each path is relative to the prefix; adjacent string literals join the macros into one name
    // at compile time.
    void installedLayout_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/quarlin";
        QTest::newRow("stand-in library") << "lib/quarlin/libquarlin_macapi.so";
        QTest::newRow("Resources") << "share/quarlin/Resources/" QUARLIN_APP_ICON;
        QTest::newRow("Help") << "share/quarlin/Help/GettingStarted.html";
        QTest::newRow("desktop entry") << "share/applications/" QUARLIN_APP_ID ".desktop";
        QTest::newRow("icon") << "share/icons/hicolor/128x128/apps/" QUARLIN_APP_ID ".png";
    }
    void installedLayout() {
        QFETCH(QString, path);
        // isFile is false for a missing path and for a folder, so either case fails the row.
        QVERIFY2(QFileInfo(prefix_ + "/" + path).isFile(), qPrintable(path + " is not installed"));
    }

    void runTimeFilesAreComplete() {
        // Only the sets of relative file names are compared here, not the files' contents.
        QCOMPARE(FilesBelow(prefix_ + "/share/quarlin/Resources"), FilesBelow(QUARLIN_SOURCE_DIR "/Resources"));
        QCOMPARE(FilesBelow(prefix_ + "/share/quarlin/Help"), FilesBelow(QUARLIN_SOURCE_DIR "/Help"));
        QVERIFY(QFileInfo(prefix_ + "/bin/quarlin").isExecutable());
    }

    void desktopEntryNamesTheProgramAndItsIcon() {
        const QByteArray entry = Read(prefix_ + "/share/applications/" QUARLIN_APP_ID ".desktop");
        // The surrounding newlines make each key a whole line, which also means it cannot be the
        // first line or an unterminated last line.
        QVERIFY(entry.contains("\nExec=quarlin %F\n"));
        QVERIFY(entry.contains("\nIcon=" QUARLIN_APP_ID "\n"));
        // The theme's icon is the application's own.
        QCOMPARE(Read(prefix_ + "/share/icons/hicolor/128x128/apps/" QUARLIN_APP_ID ".png"),
                 Read(QUARLIN_SOURCE_DIR "/Resources/" QUARLIN_APP_ICON));
    }

    // Where an executable finds Resources and Help: beside its application folder (a build tree),
    // else in share/quarlin of its prefix (an installed program).
    void runTimeFoldersFromTheExecutablesPlace_data() {
        // Each row names the application folder to start from, the run-time folder's name and the
        // path expected back.
        QTest::addColumn<QString>("applicationFolder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The prefix that initTestCase installed into, so share/quarlin exists beneath it.
        const QString prefix = dir_.path() + "/prefix";
        QTest::newRow("installed Resources") << prefix << "Resources" << prefix + "/share/quarlin/Resources";
        QTest::newRow("installed Help") << prefix << "Help" << prefix + "/share/quarlin/Help";
        QTest::newRow("build tree Resources") << QUARLIN_APP_DIR << "Resources" << QUARLIN_APP_DIR "/Resources";
        QTest::newRow("build tree Help") << QUARLIN_APP_DIR << "Help" << QUARLIN_APP_DIR "/Help";
        // dir_ holds neither a Help folder nor share/quarlin beside it, so the answer falls back
        // to the application folder joined with the name.
        QTest::newRow("neither") << dir_.path() << "Help" << dir_.path() + "/Help";
    }
    void runTimeFoldersFromTheExecutablesPlace() {
        QFETCH(QString, applicationFolder);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(
                     fw::SpecialFolder::RunTimeFolderPath(applicationFolder.toStdString(), name.toStdString())),
                 expected);
    }

    void installedProgramCatalogsAFolderHeadless() {
        const QString home = dir_.path() + "/home";
        const QString tree = dir_.path() + "/Tree";
        // A fake home; the catalog is expected on its Desktop and an error report under its state
        // folder.
        QVERIFY(QDir().mkpath(home + "/.config"));
        QVERIFY(QDir().mkpath(home + "/Desktop"));
        QVERIFY(QDir().mkpath(tree + "/sub"));
        QVERIFY(QDir().mkpath(tree + "/Tool.app/Contents"));
        QVERIFY(Write(tree + "/sub/one.txt", "one"));
        QVERIFY(Write(tree + "/Tool.app/Contents/inside.txt", "in a package"));
        // Preferences that make the program quit when the cataloger finishes, so waitForFinished
        // below can return.
        QVERIFY(quarlin_test::WriteQuitWhenFinishedPreferences(home, true));
        QProcess program;
        // A fresh environment built from dir_; the checks below look for output under dir_/home.
        program.setProcessEnvironment(quarlin_test::FreshHomeEnvironment(dir_.path()));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setWorkingDirectory(dir_.path()); // nothing is found from the working folder
        program.start(prefix_ + "/bin/quarlin", {tree});
        QVERIFY(program.waitForStarted(quarlin_test::kProgramStartTimeoutMs));
        QVERIFY2(program.waitForFinished(quarlin_test::kRunEndPatienceMs), "the installed program did not end after its run");
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 program.readAll().constData());
        // The program's error report folder must not exist after a clean run.
        QVERIFY(!QDir(home + "/.local/state/quarlin").exists()); // no error report

        // Exactly one catalog named after the cataloged folder must appear.
        const QStringList catalogs = QDir(home + "/Desktop").entryList({"Tree_Catalog_*.txt"}, QDir::Files);
        QCOMPARE(catalogs.size(), 1);
        const QByteArray catalog = Read(home + "/Desktop/" + catalogs[0]);
        QVERIFY(catalog.contains("one.txt"));
        // The stand-in library answered the package test: the package is listed, its inside is not.
        QVERIFY(catalog.contains("Tool.app"));
        // The file inside the package folder is absent, so the walk did not descend into Tool.app.
        QVERIFY(!catalog.contains("inside.txt"));
    }
};

// A non-GUI test main for this class.
QUARLIN_TEST_MAIN(TestInstall)
#include "test_install.moc"
