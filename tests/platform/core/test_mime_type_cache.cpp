// MimeTypeCache answers exactly what the MIME database answers for a name: a table of awkward names,
// every pattern of the database turned into names, names sharing a cache key, and the lowering fact
// the key relies on. Its patterns are read on a thread that stops when asked and gives up when memory
// runs short, the answers staying the database's meanwhile. A user's own package is typed as Qt types
// it, whether Qt reads it from its cache or from the package itself.

#include "support/TestMain.h"

#include "platform/core/FolderItem.h"
#include "platform/core/MemoryReserve.h"
#include "platform/core/MimeTypeCache.h"
#include "support/Patience.h"
#include "support/TestCopy.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using fw::MimeTypeCache;

namespace {

// What the file type lookup did before any cache: the database asked directly.
std::string Database(const std::string& name) {
    const QMimeDatabase db;
    const QMimeType t = db.mimeTypeForFile(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                           QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault()) return std::string();
    return t.name().toStdString();
}

std::string Utf8(char32_t c) { return QString::fromUcs4(&c, 1).toStdString(); }

// Names made from a glob: each "*" becomes `stem`, "?" a digit, "[...]" one of its members.
std::string NameFromPattern(const QString& pattern, const std::string& stem) {
    std::string out;
    const std::u32string p = pattern.toStdU32String();
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == U'*') {
            out += stem;
        } else if (p[i] == U'?') {
            out += '7';
        } else if (p[i] == U'[') {
            size_t j = i + 1;
            if (j < p.size() && (p[j] == U'!' || p[j] == U'^')) {
                out += 'q'; // most characters are not in a negated set
                while (j < p.size() && p[j] != U']') ++j;
                i = j;
                continue;
            }
            out += Utf8(p[j]);
            while (j < p.size() && p[j] != U']') ++j;
            i = j;
        } else {
            out += Utf8(p[i]);
        }
    }
    return out;
}

std::vector<std::string> NamesFromEveryPattern() {
    const std::vector<std::string> stems = {"", "x", "X", "a.b", "\xC3\xA9t\xC3\xA9", "Makefile", "readme", "\xFF"};
    std::set<std::string> names;
    const QMimeDatabase db;
    for (const QMimeType& t : db.allMimeTypes()) {
        for (const QString& g : t.globPatterns()) {
            for (const QString& form : {g, g.toUpper(), g.toLower()}) {
                for (const std::string& stem : stems) {
                    const std::string name = NameFromPattern(form, stem);
                    names.insert(name);
                    names.insert("z" + name);
                    names.insert(name + "z");
                }
            }
        }
    }
    names.erase(std::string());
    return std::vector<std::string>(names.begin(), names.end());
}

// A copy of this test run with this variable in its environment takes the folder it names as its data
// home: the parent has made a MIME folder there.
constexpr char kDataHomeCopy[] = "QUARLIN_TEST_MIME_DATA_HOME";

// A user's own package: a pattern that ends in a blank, and patterns holding ':' (globs2 writes a
// case-sensitive one with its flag after one more ':').
constexpr char kUserPackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-quarlin-test-blank\">\n"
    "    <comment>ends in a blank</comment>\n"
    "    <glob pattern=\"*.sp \"/>\n"
    "  </mime-type>\n"
    "  <mime-type type=\"application/x-quarlin-test-colon\">\n"
    "    <comment>holds a colon</comment>\n"
    "    <glob pattern=\"*.a:b\"/>\n"
    "    <glob pattern=\"*.c:cs\" case-sensitive=\"true\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// The same package as it was before: what an out-of-date globs2 still says.
constexpr char kOlderPackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-quarlin-test-older\">\n"
    "    <comment>older</comment>\n"
    "    <glob pattern=\"*.stale\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// Writes the package into mimeFolder/packages and compiles the folder with update-mime-database.
bool CompilePackage(const QString& updater, const QString& mimeFolder, const char* package) {
    QFile f(mimeFolder + "/packages/quarlin-test.xml");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(package) < 0) return false;
    f.close();
    QProcess update;
    update.setStandardOutputFile(QProcess::nullDevice());
    update.setStandardErrorFile(QProcess::nullDevice()); // it notes that the folder is not searched
    update.start(updater, {mimeFolder});
    return update.waitForFinished(quarlin_test::kPatienceMs) && update.exitStatus() == QProcess::NormalExit &&
           update.exitCode() == 0;
}

} // namespace

class TestMimeTypeCache : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A copy checking a user's own package finds it from the database's first question on.
        if (qEnvironmentVariableIsSet(kDataHomeCopy)) qputenv("XDG_DATA_HOME", qgetenv(kDataHomeCopy));
        // Waits until the patterns are read, so that the cache (not the start-up fall-back) answers.
        const MimeTypeCache::PatternCounts counts = MimeTypeCache::Counts();
        QVERIFY2(counts.endings > 100, "the MIME database's patterns were not found");
        QVERIFY(counts.wholeNames > 0);
        QVERIFY(!counts.everyNameLookedUp);
    }

    void answersLikeTheDatabase_data() {
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("expected"); // "?": whatever the database says
        auto row = [](const char* tag, const std::string& name, const std::string& expected) {
            QTest::newRow(tag) << name << expected;
        };
        row("multi-dot suffix", "a.tar.gz", "application/x-compressed-tar");
        row("multi-dot suffix, upper case", "BACKUP.TAR.GZ", "application/x-compressed-tar");
        row("shorter suffix of the same ending", "a.gz", "application/gzip");
        row("suffix that is the whole name", ".tar.gz", "?");
        row("ending alone", ".gz", "?");
        row("no dot", "gz", "?");
        row("literal glob", "Makefile", "text/x-makefile");
        row("literal glob, lower case", "makefile", "text/x-makefile");
        row("literal glob with a prefix", "GNUmakefile", "text/x-makefile");
        row("literal name inside a longer name", "notMakefile", "?");
        row("prefix glob", "README", "text/x-readme");
        row("prefix glob with an extension", "README.md", "?");
        row("prefix glob, lower case", "readme.txt", "?");
        row("case-sensitive suffix, upper", "x.C", "text/x-c++src");
        row("case-sensitive suffix, lower", "x.c", "text/x-csrc");
        row("case-sensitive literal", "core", "?");
        row("case-sensitive literal, other case", "Core", "?");
        row("upper-case extension", "photo.JPG", "image/jpeg");
        row("lower-case extension", "photo.jpg", "image/jpeg");
        row("no extension", "notes", "");
        row("hidden file", ".hidden", "");
        row("hidden file with extension", ".config.xml", "application/xml");
        row("dot at the end", "name.", "");
        row("two dots at the end", "name..", "");
        row("backup tilde", "notes.txt~", "?");
        row("digit ending glob", "ls.1", "?");
        row("digit ending glob, two digits", "ls.12", "?");
        row("animation glob", "x.anim1", "?");
        row("animation glob, letter", "x.animj", "?");
        row("shared library glob", "libz.so.1", "?");
        row("shared library glob, longer", "libz.so.1.2.13", "?");
        row("three digits glob", "123.vdr", "?");
        row("three digits glob, too many", "1234.vdr", "?");
        row("comma ending", "file.c,v", "?");
        row("percent ending", "file%", "?");
        row("non-ASCII stem", "\xC3\xA9t\xC3\xA9.txt", "text/plain");
        row("Japanese stem", "\xE6\x97\xA5\xE6\x9C\xAC.pdf", "application/pdf");
        row("invalid UTF-8 stem", "bad\xFF\xFE.txt", "text/plain");
        row("invalid UTF-8 ending", "bad.tx\xFF", "?");
        row("Kelvin sign lowering to k", "x.\xE2\x84\xAAml", "?");
        row("dotted capital I", "\xC4\xB0NSTALL", "?");
        row("Kelvin sign in a literal", "Ma\xE2\x84\xAA"
                                        "efile",
            "?");
        row("sigma before the ending", "\xCE\xA3.txt", "?");
        row("space in name", "report final 00012.txt", "text/plain");
        row("tab in name", "a\tb.xml", "application/xml");
        row("newline in name", "a\nb.html", "text/html");
        row("leading dash", "-rf.txt", "text/plain");
        row("very long name", std::string(250, 'a') + ".mp3", "audio/mpeg");
    }

    void answersLikeTheDatabase() {
        QFETCH(std::string, name);
        QFETCH(std::string, expected);
        const std::string truth = Database(name);
        if (expected != "?") QCOMPARE(truth, expected);
        QCOMPARE(MimeTypeCache::Lookup(name), truth);
        QCOMPARE(MimeTypeCache::TypeForName(name), truth); // may fill the cache
        QCOMPARE(MimeTypeCache::TypeForName(name), truth); // from the cache where the name has a key
    }

    void keysAreShortForOrdinaryNamesAndAbsentForRiskyOnes() {
        const auto plain = MimeTypeCache::KeyFor("report 00012.txt");
        QVERIFY(plain.has_value());
        QVERIFY(plain->size() < std::string("report 00012.txt").size());
        QCOMPARE(MimeTypeCache::KeyFor("photo 99.txt"), plain);
        QCOMPARE(MimeTypeCache::KeyFor("\xC3\xA9t\xC3\xA9 00012.txt"), plain); // non-ASCII before the ending
        QVERIFY(MimeTypeCache::KeyFor("a.tar.gz") != MimeTypeCache::KeyFor("a.gz"));
        QVERIFY(MimeTypeCache::KeyFor(".gz") != MimeTypeCache::KeyFor("x.gz"));
        QVERIFY(!MimeTypeCache::KeyFor("Makefile").has_value());
        QVERIFY(!MimeTypeCache::KeyFor("makefile").has_value());
        QVERIFY(!MimeTypeCache::KeyFor("README.md").has_value());
        QVERIFY(!MimeTypeCache::KeyFor("x.\xE2\x84\xAAml").has_value());
        QVERIFY(!MimeTypeCache::KeyFor("\xC4\xB0NSTALL").has_value());
        QVERIFY(!MimeTypeCache::KeyFor("dir/name.txt").has_value());
    }

    // The core claim: names that share a key get the same answer from the database. Every pattern of
    // the database is turned into names (with stems, in upper and lower case, with text before and
    // after), and each group of names sharing a key must agree; the cache must answer each as the
    // database does whichever name of its group filled it.
    void namesSharingAKeyShareTheAnswer() {
        const std::vector<std::string> names = NamesFromEveryPattern();
        QVERIFY(names.size() > 1000);
        std::map<std::string, std::pair<std::string, std::string>> groups; // key -> (first name, its answer)
        size_t keyed = 0;
        for (const std::string& name : names) {
            const std::string truth = Database(name);
            const auto key = MimeTypeCache::KeyFor(name);
            if (key) {
                ++keyed;
                auto [it, fresh] = groups.emplace(*key, std::make_pair(name, truth));
                if (!fresh && it->second.second != truth)
                    QFAIL(qPrintable(QStringLiteral("\"%1\" and \"%2\" share a key but not their type: %3 / %4")
                                         .arg(QString::fromStdString(it->second.first), QString::fromStdString(name),
                                              QString::fromStdString(it->second.second),
                                              QString::fromStdString(truth))));
            }
            QCOMPARE(MimeTypeCache::TypeForName(name), truth);
        }
        QVERIFY(keyed > names.size() / 2); // the cache does serve most names
        // Asked again in the other order, each answer comes from a cache entry another name filled.
        for (auto it = names.rbegin(); it != names.rend(); ++it) QCOMPARE(MimeTypeCache::TypeForName(*it), Database(*it));
    }

    // The keys rely on Qt's lowering turning no character other than ASCII letters, U+0130 and U+212A
    // into anything that holds ASCII.
    void lowercasingAddsNoAsciiExceptTwoCharacters() {
        std::vector<char32_t> found;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) continue;
            const QString lowered = QString::fromUcs4(&c, 1).toLower();
            for (QChar ch : lowered)
                if (ch.unicode() < 0x80) {
                    found.push_back(c);
                    break;
                }
        }
        QCOMPARE(found, (std::vector<char32_t>{0x0130, 0x212A}));
    }

    // The glob files stand for the database's every type where they hold every pattern: the keys they give
    // are those that asking every type gives, for names made from every pattern the database knows.
    void theGlobFilesGiveTheKeysThatEveryTypeGives() {
        const std::vector<std::string> names = NamesFromEveryPattern();
        std::vector<std::optional<std::string>> keys;
        MimeTypeCache::ForgetForTesting();
        for (const std::string& name : names) keys.push_back(MimeTypeCache::KeyFor(name));
        MimeTypeCache::ForgetForTesting();
        MimeTypeCache::AskEveryTypeForTesting(true);
        QVERIFY(MimeTypeCache::Counts().endings > 100); // read type by type now
        MimeTypeCache::AskEveryTypeForTesting(false);
        for (size_t i = 0; i < names.size(); ++i)
            if (MimeTypeCache::KeyFor(names[i]) != keys[i])
                QFAIL(qPrintable(QString::fromStdString("\"" + names[i] + "\" has another key from the glob files")));
        MimeTypeCache::ForgetForTesting();
    }

    // A user's own package compiled into the data home's MIME folder: every name is typed as Qt types it.
    // Where Qt reads the folder's cache the patterns come from the globs2 written with it, each kept as
    // it is (a blank at its end, a ':' inside); where Qt cannot use the cache (another version, cut
    // short, empty) it reads the package itself, which the out-of-date globs2 left beside that cache
    // does not describe, and the patterns are asked of Qt type by type. Qt finds its MIME folders when
    // first asked, so each case runs in a copy of this test, with the folder as its data home.
    void aUsersOwnPackageIsTypedAsQtTypesIt_data() {
        QTest::addColumn<qint64>("cacheSize");     // the cache cut to this size; -1: as written
        QTest::addColumn<QByteArray>("cacheHead"); // written over the cache's first bytes
        QTest::addColumn<bool>("typeByType");
        QTest::newRow("the cache Qt reads") << qint64(-1) << QByteArray() << false;
        QTest::newRow("a cache of version 1.3") << qint64(-1) << QByteArray("\0\1\0\3", 4) << true;
        QTest::newRow("a cache of version 2.2") << qint64(-1) << QByteArray("\0\2\0\2", 4) << true;
        QTest::newRow("a cache cut short") << qint64(2) << QByteArray() << true;
        QTest::newRow("an empty cache") << qint64(0) << QByteArray() << true;
    }
    void aUsersOwnPackageIsTypedAsQtTypesIt() {
        QFETCH(qint64, cacheSize);
        QFETCH(QByteArray, cacheHead);
        QFETCH(bool, typeByType);
        if (qEnvironmentVariableIsSet(kDataHomeCopy)) {
            // The copy: the package is in force and its older self is not.
            QCOMPARE(Database("a.sp "), std::string("application/x-quarlin-test-blank"));
            QCOMPARE(Database("a.stale"), std::string());
            // Every name typed as Qt types it; one that would share a key with another Qt tells apart comes
            // first. Then the patterns came from where they had to: the glob files alone where Qt reads
            // every cache, every type otherwise.
            const std::vector<std::string> names = {"a.sp ", "x ", "notes.", "a.txt.", "a.txt", "b.SP ", "a.sp",
                                                    " ", "x.a:b", "y:b", "x.A:B", "x.c:cs", "y:cs", "x.C:CS",
                                                    "x.c", "a.stale", "Makefile ", "a.tar.gz "};
            std::map<std::string, std::string> firstWithKey;
            for (const std::string& name : names) {
                const std::string truth = Database(name);
                if (const auto key = MimeTypeCache::KeyFor(name)) {
                    const auto [it, fresh] = firstWithKey.emplace(*key, name);
                    if (!fresh && Database(it->second) != truth)
                        QFAIL(qPrintable(QStringLiteral("\"%1\" and \"%2\" share a key but not their type")
                                             .arg(QString::fromStdString(it->second), QString::fromStdString(name))));
                }
                const std::string typed = MimeTypeCache::TypeForName(name);
                QVERIFY2(typed == truth, ("\"" + name + "\" typed \"" + typed + "\", by Qt \"" + truth + "\"").c_str());
            }
            QCOMPARE(MimeTypeCache::Counts().typeByType, typeByType);
            return;
        }
        const QString updater = QStandardPaths::findExecutable("update-mime-database");
        QVERIFY2(!updater.isEmpty(), "update-mime-database (shared-mime-info) is not installed");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString mime = home.path() + "/mime";
        QVERIFY(QDir().mkpath(mime + "/packages"));
        QVERIFY(CompilePackage(updater, mime, kOlderPackage));
        QVERIFY(QFile::copy(mime + "/globs2", home.path() + "/older-globs2"));
        QVERIFY(CompilePackage(updater, mime, kUserPackage));
        if (typeByType) { // the globs2 beside a cache Qt cannot use is out of date
            QVERIFY(QFile::remove(mime + "/globs2"));
            QVERIFY(QFile::copy(home.path() + "/older-globs2", mime + "/globs2"));
        }
        QFile cache(mime + "/mime.cache");
        if (cacheSize >= 0) QVERIFY(cache.resize(cacheSize));
        if (!cacheHead.isEmpty()) {
            QVERIFY(cache.open(QIODevice::ReadWrite));
            QCOMPARE(cache.write(cacheHead), cacheHead.size());
            cache.close();
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kDataHomeCopy, home.path());
        const QString test = QStringLiteral("aUsersOwnPackageIsTypedAsQtTypesIt");
        QByteArray output;
        QVERIFY2(quarlin_test::RunTestCopy(test + ":" + QTest::currentDataTag(), env, output), output.constData());
        QVERIFY2(output.contains(("PASS   : TestMimeTypeCache::" + test + "(" + QTest::currentDataTag() + ")").toUtf8()),
                 output.constData());
    }

    // A read under way when the program ends is stopped (quitting does not wait for the rest of it) and
    // leaves no index; names are still answered, and a later start reads them all.
    void aStoppedReadLeavesNoIndex_data() {
        QTest::addColumn<bool>("everyType");
        QTest::newRow("the glob files") << false;
        QTest::newRow("every type, at its next type") << true;
    }
    void aStoppedReadLeavesNoIndex() {
        QFETCH(bool, everyType);
        MimeTypeCache::ForgetForTesting();
        MimeTypeCache::AskEveryTypeForTesting(everyType);
        MimeTypeCache::StopReading(); // nothing under way: nothing to do
        QVERIFY(!MimeTypeCache::PatternsAsked());
        MimeTypeCache::HoldReadingForTesting(true); // the read is under way when it is stopped
        MimeTypeCache::StartReading();
        QVERIFY(MimeTypeCache::PatternsAsked());
        QVERIFY(MimeTypeCache::Reading());
        MimeTypeCache::StopReading();
        MimeTypeCache::HoldReadingForTesting(false);
        QVERIFY(!MimeTypeCache::Reading());
        QVERIFY(!MimeTypeCache::PatternsReady());
        QCOMPARE(MimeTypeCache::TypeForName("a.tar.gz"), std::string("application/x-compressed-tar"));
        MimeTypeCache::StartReading();
        QTRY_VERIFY_WITH_TIMEOUT(MimeTypeCache::PatternsReady(), quarlin_test::kPatienceMs);
        MimeTypeCache::AskEveryTypeForTesting(false);
        QTRY_VERIFY_WITH_TIMEOUT(!MimeTypeCache::Reading(), quarlin_test::kPatienceMs);
        QVERIFY(MimeTypeCache::KeyFor("report 00012.txt").has_value());
    }

    // The database fails an allocation in places that cannot pass the failure on: with memory short, the
    // thread gives up before it asks anything, and the names are looked up uncached.
    void aReadShortOfMemoryGivesUp() {
        MimeTypeCache::ForgetForTesting();
        fw::MemoryReserve::SetHeadroomForTesting(size_t(1) << 62); // more than any process can have
        MimeTypeCache::StartReading();
        QTRY_VERIFY_WITH_TIMEOUT(!MimeTypeCache::Reading(), quarlin_test::kPatienceMs);
        fw::MemoryReserve::SetHeadroomForTesting(0);
        QVERIFY(!MimeTypeCache::PatternsReady());
        QCOMPARE(MimeTypeCache::TypeForName("photo.JPG"), std::string("image/jpeg"));
        QCOMPARE(MimeTypeCache::TypeForName("x.C"), Database("x.C"));
        // The next run's start tries again, with memory to spare.
        MimeTypeCache::StartReading();
        QTRY_VERIFY_WITH_TIMEOUT(MimeTypeCache::PatternsReady(), quarlin_test::kPatienceMs);
    }

    void folderItemTypeUsesTheSameAnswers() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const std::string root = tmp.path().toStdString();
        const std::vector<std::string> files = {"a.tar.gz", "b.TAR.GZ", "Makefile", "notes", ".hidden.txt", "c.C"};
        for (const std::string& f : files) std::ofstream(root + "/" + f) << "x";
        QDir().mkdir(tmp.path() + "/folder.txt");
        fw::FolderItemRef folder = fw::FolderItem::FromPath(root);
        QCOMPARE(folder->Count(), static_cast<int32_t>(files.size() + 1));
        for (int32_t i = 1; i <= folder->Count(); ++i) {
            fw::FolderItemRef item = folder->TrueItem(i);
            const std::string expected = item->Directory() ? "inode/directory" : Database(item->Name());
            QCOMPARE(item->Type(), expected);
            QCOMPARE(fw::FolderItem::FromPath(root + "/" + item->Name())->Type(), expected);
        }
        QCOMPARE(fw::FolderItem::FromPath(root + "/a.tar.gz")->Type(), std::string("application/x-compressed-tar"));
    }
};

QUARLIN_TEST_MAIN(TestMimeTypeCache)
#include "test_mime_type_cache.moc"
