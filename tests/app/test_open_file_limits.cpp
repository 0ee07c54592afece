// The program under a low open-file limit, soft or hard: a folder named on its command line, a chain of
// folders deeper than the limit, is cataloged whole, and the program ends on its own with status 0. A
// soft limit far below what the toolkit needs to start is raised at start-up (nothing would work
// otherwise); under a low hard limit the walk's folder caches share what there is and give back what
// they hold when the system runs out. Runs the real executable in a fresh home.

#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestFiles.h"
#include "support/TestMain.h"

using quarlin_test::Write;

namespace {

constexpr int kLevels = 300;

std::string LevelName(int level) { return "level" + std::to_string(level); }

} // namespace

class TestOpenFileLimits : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // A chain of folders, each holding the file "f".
        std::string path = dir_.path().toStdString() + "/Chain";
        QCOMPARE(mkdir(path.c_str(), 0755), 0);
        for (int level = 1; level <= kLevels; ++level) {
            path += "/" + LevelName(level);
            QCOMPARE(mkdir(path.c_str(), 0755), 0);
            QVERIFY(Write(QString::fromStdString(path + "/f"), "f"));
        }
    }

    void aDeepChainIsCatalogedWhole_data() {
        QTest::addColumn<int>("soft");
        QTest::addColumn<int>("hard"); // 0: as it is
        QTest::newRow("soft limit 8") << 8 << 0;
        QTest::newRow("hard limit 24") << 24 << 24;
        QTest::newRow("hard limit 40") << 40 << 40;
    }
    void aDeepChainIsCatalogedWhole() {
        QFETCH(int, soft);
        QFETCH(int, hard);
        const QString row = dir_.path() + "/limit-" + QString::number(soft) + "-" + QString::number(hard);
        const QString home = row + "/home";
        QVERIFY(QDir().mkpath(home + "/.config"));
        QVERIFY(QDir().mkpath(home + "/Desktop"));
        QVERIFY(quarlin_test::WriteQuitWhenFinishedPreferences(home, false));
        const QString program = QCoreApplication::applicationDirPath() + "/../quarlin";
        QVERIFY(QFileInfo::exists(program));

        QProcess process;
        process.setProcessEnvironment(quarlin_test::FreshHomeEnvironment(row));
        process.setChildProcessModifier([soft, hard] {
            // The test's own descriptors beyond the standard three are not the program's.
            for (int fd = 3; fd < 1024; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
            struct rlimit rl {};
            getrlimit(RLIMIT_NOFILE, &rl);
            rl.rlim_cur = static_cast<rlim_t>(soft);
            if (hard > 0) rl.rlim_max = static_cast<rlim_t>(hard);
            setrlimit(RLIMIT_NOFILE, &rl);
        });
        process.start(program, {dir_.path() + "/Chain"});
        QVERIFY(process.waitForStarted(quarlin_test::kProgramStartTimeoutMs));
        QVERIFY2(process.waitForFinished(quarlin_test::kRunEndPatienceMs), "the program did not end after its run");
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, errors.constData());
        QVERIFY2(process.exitCode() == 0, errors.constData());

        const QStringList catalogs = QDir(home + "/Desktop").entryList({"Chain_Catalog_*.txt"}, QDir::Files);
        QCOMPARE(catalogs.size(), 1);
        QFile catalog(home + "/Desktop/" + catalogs[0]);
        QVERIFY(catalog.open(QIODevice::ReadOnly));
        const QByteArray text = catalog.readAll();
        QVERIFY2(text.contains("\n" + QByteArray::number(2 * kLevels) + " files and folders cataloged\n"),
                 text.left(400).constData());
        // The deepest folder and its file, at the end of the catalog.
        QByteArray deepest = dir_.path().toUtf8() + "/Chain";
        for (int level = 1; level <= kLevels; ++level) deepest += "/" + QByteArray::fromStdString(LevelName(level));
        QVERIFY(text.contains("\t" + deepest + "/\t"));
        QVERIFY(text.contains("\t" + deepest + "/f\t"));
    }
};

QUARLIN_TEST_MAIN(TestOpenFileLimits)
#include "test_open_file_limits.moc"
