// Base64, Date, file types, localized texts and special folders.

#include "support/TestFiles.h"
#include "support/TestMain.h"

#include "platform/core/Base64.h"
#include "platform/core/Date.h"
#include "platform/core/FileType.h"
#include "platform/core/FolderItem.h"
#include "platform/core/LocalizedText.h"
#include "platform/core/SpecialFolder.h"

#include <QDate>
#include <QLocale>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void SetZone(const char* tz) {
    // The third argument, 1, overwrites any TZ already set. tzset then makes the C library read
    // the new zone before the next local-time call.
    setenv("TZ", tz, 1);
    tzset();
}

// The C library's own text of a moment in local time, in a strftime format.
std::string CLocalText(int64_t seconds, const char* format) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    // If localtime_r fails, the result is a marker with no digits, and stoi in CLocalPart throws
    // on it instead of returning a number.
    if (!localtime_r(&t, &local)) return "<no local time>";
    char buf[128];
    // strftime returns 0 when the buffer is too small, so an overlong result becomes an empty
    // string.
    const size_t n = strftime(buf, sizeof buf, format, &local);
    return std::string(buf, n);
}

// This reads one numeric field, such as "%m", as an int. For example, "03" becomes 3.
int CLocalPart(int64_t seconds, const char* format) { return std::stoi(CLocalText(seconds, format)); }

using quarlin_test::WriteFile;

} // namespace

class TestCoreUtils : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;

private slots:
    // ---- Base64
    void base64Vectors_data() {
        QTest::addColumn<std::string>("bytes");
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << std::string() << std::string();
        QTest::newRow("f") << std::string("f") << std::string("Zg==");
        QTest::newRow("fo") << std::string("fo") << std::string("Zm8=");
        QTest::newRow("foo") << std::string("foo") << std::string("Zm9v");
        QTest::newRow("foob") << std::string("foob") << std::string("Zm9vYg==");
        QTest::newRow("fooba") << std::string("fooba") << std::string("Zm9vYmE=");
        QTest::newRow("foobar") << std::string("foobar") << std::string("Zm9vYmFy");
        // These rows use bytes outside ASCII and an embedded NUL. Both need the length-taking
        // constructor so they are not cut at the first zero byte.
        QTest::newRow("high bytes") << std::string("\xff\xfe\xfd", 3) << std::string("//79");
        QTest::newRow("nul") << std::string("\0", 1) << std::string("AA==");
    }
    void base64Vectors() {
        QFETCH(std::string, bytes);
        QFETCH(std::string, text);
        QCOMPARE(fw::Base64::Encode(bytes), text);
        // Starting from "junk" shows that Decode replaces the output instead of appending to it.
        std::string decoded = "junk";
        QVERIFY(fw::Base64::Decode(text, decoded));
        QVERIFY(decoded == bytes);
    }

    void base64RoundTripsEveryByteWithoutLineBreaks() {
        std::string all;
        // The string holds every byte value 0 to 255, four times over, 1024 bytes in all.
        for (int i = 0; i < 256 * 4; ++i) all += static_cast<char>(i & 0xFF);
        for (size_t len = 0; len < 70; ++len) {
            // Lengths step by 13, which is 1 more than a multiple of 3, so they cycle through
            // remainders 0, 1 and 2 modulo 3. That covers no padding, two pads and one pad. The
            // longest part, 897 bytes, encodes to 1196 characters, long enough that any line
            // wrapping would show.
            const std::string part = all.substr(0, len * 13);
            const std::string text = fw::Base64::Encode(part);
            QVERIFY(text.find('\n') == std::string::npos);
            // Padding always brings the encoded length to a multiple of 4.
            QCOMPARE(text.size() % 4, size_t(0));
            std::string back;
            QVERIFY(fw::Base64::Decode(text, back));
            QVERIFY(back == part);
        }
    }

    void base64StrictDecodeRefuses_data() {
        QTest::addColumn<std::string>("text");
        QTest::newRow("short padding") << std::string("Zg=");
        QTest::newRow("no padding") << std::string("Zg");
        QTest::newRow("three pads") << std::string("Z===");
        // With two pads only 8 of the 12 bits carried by the two characters are used. The 4
        // leftover bits must be zero, and here they are not. The one-pad row is the same case with
        // 2 leftover bits.
        QTest::newRow("nonzero pad bits 2") << std::string("Zh==");
        QTest::newRow("nonzero pad bits 1") << std::string("Zm9=");
        QTest::newRow("line break") << std::string("Zm9v\nZm9v");
        QTest::newRow("space") << std::string("Zm 9v");
        QTest::newRow("padding in the middle") << std::string("Zg==Zg==");
        QTest::newRow("leading pad") << std::string("=Zg=");
        QTest::newRow("url alphabet -") << std::string("Zm-v");
        QTest::newRow("url alphabet _") << std::string("Zm_v");
        QTest::newRow("pad then char") << std::string("Zg=a");
        QTest::newRow("nul") << std::string("Zm9\0", 4);
    }
    void base64StrictDecodeRefuses() {
        QFETCH(std::string, text);
        // Presetting the output shows that a refused decode clears it, and DecodeBase64 gives an
        // empty string on refusal.
        std::string out = "previous";
        QVERIFY(!fw::Base64::Decode(text, out));
        QCOMPARE(out, std::string());
        QCOMPARE(fw::DecodeBase64(text), std::string());
    }

    // ---- Date
    void sqlForms_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qlonglong>("seconds");
        QTest::addColumn<std::string>("sqlDate");
        QTest::addColumn<std::string>("sqlDateTime");
        QTest::newRow("epoch utc") << "UTC0" << 0ll << std::string("1970-01-01") << std::string("1970-01-01 00:00:00");
        QTest::newRow("2009 utc") << "UTC0" << 1234567890ll << std::string("2009-02-13") << std::string("2009-02-13 23:31:30");
        // In the POSIX TZ form, "XXX-1" is one hour east of UTC. So 23:31:30 UTC on the 13th reads
        // as 00:31:30 on the 14th.
        QTest::newRow("2009 plus one hour crosses midnight")
            << "XXX-1" << 1234567890ll << std::string("2009-02-14") << std::string("2009-02-14 00:31:30");
        QTest::newRow("before epoch") << "UTC0" << -86400ll << std::string("1969-12-31") << std::string("1969-12-31 00:00:00");
        QTest::newRow("past 2038") << "UTC0" << 4102444800ll << std::string("2100-01-01") << std::string("2100-01-01 00:00:00");
        // Years below 1000 are padded to four digits, so 999 prints as 0999 and 5 as 0005.
        QTest::newRow("three-digit year") << "UTC0" << -30610224001ll << std::string("0999-12-31") << std::string("0999-12-31 23:59:59");
        QTest::newRow("one-digit year") << "UTC0" << -62003991233ll << std::string("0005-03-04") << std::string("0005-03-04 05:06:07");
        QTest::newRow("five-digit year") << "UTC0" << 253402300800ll << std::string("10000-01-01") << std::string("10000-01-01 00:00:00");
    }
    void sqlForms() {
        QFETCH(QString, zone);
        QFETCH(qlonglong, seconds);
        QFETCH(std::string, sqlDate);
        QFETCH(std::string, sqlDateTime);
        SetZone(zone.toLatin1().constData());
        const fw::Date d = fw::Date::FromUnix(seconds);
        QCOMPARE(d.SQLDate(), sqlDate);
        QCOMPARE(d.SQLDateTime(), sqlDateTime);
        // The year has four digits or more; the other parts are counted from the end.
        const size_t y = sqlDate.size() - 6;
        QCOMPARE(d.Year(), std::stoi(sqlDate.substr(0, y)));
        QCOMPARE(d.Month(), std::stoi(sqlDate.substr(y + 1, 2)));
        QCOMPARE(d.Day(), std::stoi(sqlDate.substr(y + 4, 2)));
        QCOMPARE(d.Hour(), std::stoi(sqlDateTime.substr(y + 7, 2)));
        QCOMPARE(d.Minute(), std::stoi(sqlDateTime.substr(y + 10, 2)));
        QCOMPARE(d.Second(), std::stoi(sqlDateTime.substr(y + 13, 2)));
        // The zone goes back to UTC so later tests do not inherit the row's zone.
        SetZone("UTC0");
    }

    // One row per month of a year: every form names the day and time that the C library reads for the
    // same moment in local time. The moment is 22:30:45 UTC on the 15th, seen three hours east of UTC,
    // so the day and the hour come from the local time, not from UTC.
    void everyMonthAsTheCLibraryReadsIt_data() {
        QTest::addColumn<int>("month");
        for (int month = 1; month <= 12; ++month)
            QTest::newRow(qPrintable(QString("2009-%1").arg(month, 2, 10, QLatin1Char('0')))) << month;
    }
    void everyMonthAsTheCLibraryReadsIt() {
        QFETCH(int, month);
        // Three hours east of UTC, 22:30:45 on the 15th is 01:30:45 on the 16th. Every month has a
        // 16th, so the month stays the same.
        SetZone("XXX-3");
        struct tm utc {};
        utc.tm_year = 2009 - 1900;
        utc.tm_mon = month - 1;
        utc.tm_mday = 15;
        utc.tm_hour = 22;
        utc.tm_min = 30;
        utc.tm_sec = 45;
        // timegm reads the struct as UTC whatever TZ is set, which gives a fixed moment to compare
        // local readings against.
        const int64_t seconds = static_cast<int64_t>(timegm(&utc));
        QCOMPARE(CLocalPart(seconds, "%m"), month); // the 16th, local time, is in the same month
        const fw::Date d = fw::Date::FromUnix(seconds);

        QCOMPARE(d.SQLDate(), CLocalText(seconds, "%Y-%m-%d"));
        QCOMPARE(d.SQLDateTime(), CLocalText(seconds, "%Y-%m-%d %H:%M:%S"));
        std::string appended = "a line, then ";
        d.AppendSQLDateTime(appended);
        QCOMPARE(appended, "a line, then " + CLocalText(seconds, "%Y-%m-%d %H:%M:%S"));
        QCOMPARE(d.Year(), CLocalPart(seconds, "%Y"));
        QCOMPARE(d.Month(), CLocalPart(seconds, "%m"));
        QCOMPARE(d.Day(), CLocalPart(seconds, "%d"));
        QCOMPARE(d.Hour(), CLocalPart(seconds, "%H"));
        QCOMPARE(d.Minute(), CLocalPart(seconds, "%M"));
        QCOMPARE(d.Second(), CLocalPart(seconds, "%S"));

        // The locale's forms of the C library's day and time.
        const QDate day(CLocalPart(seconds, "%Y"), CLocalPart(seconds, "%m"), CLocalPart(seconds, "%d"));
        const QTime time(CLocalPart(seconds, "%H"), CLocalPart(seconds, "%M"), CLocalPart(seconds, "%S"));
        const QLocale loc = QLocale::system();
        QCOMPARE(QString::fromStdString(d.ShortDate()), loc.toString(day, QLocale::ShortFormat));
        QCOMPARE(QString::fromStdString(d.LongDate()), loc.toString(day, QLocale::LongFormat));
        QCOMPARE(QString::fromStdString(d.ShortTime()), loc.toString(time, QLocale::ShortFormat));
        QCOMPARE(QString::fromStdString(d.LongTime()), loc.toString(time, QLocale::LongFormat));
        SetZone("UTC0");
    }

    // The expected texts come from QLocale::system(), so this test passes under any system locale.
    // Only the year and the minutes are checked as literal digits.
    void localeFormsFollowTheSystemLocale() {
        SetZone("UTC0");
        const fw::Date d = fw::Date::FromUnix(1234567890);
        const QLocale loc = QLocale::system();
        QCOMPARE(QString::fromStdString(d.ShortDate()), loc.toString(QDate(2009, 2, 13), QLocale::ShortFormat));
        QCOMPARE(QString::fromStdString(d.LongDate()), loc.toString(QDate(2009, 2, 13), QLocale::LongFormat));
        QCOMPARE(QString::fromStdString(d.ShortTime()), loc.toString(QTime(23, 31, 30), QLocale::ShortFormat));
        QCOMPARE(QString::fromStdString(d.LongTime()), loc.toString(QTime(23, 31, 30), QLocale::LongFormat));
        QVERIFY(d.LongDate().find("2009") != std::string::npos);
        QVERIFY(d.ShortTime().find("31") != std::string::npos);
    }

    void fromLocalAndInjectableNow() {
        SetZone("XXX-2");
        // The fields are read as local time in the zone two hours east of UTC.
        const fw::Date d = fw::Date::FromLocal(2009, 3, 7, 14, 5, 9);
        QCOMPARE(d.SQLDateTime(), std::string("2009-03-07 14:05:09"));
        QCOMPARE(d.UnixSeconds(), int64_t(1236434709 - 2 * 3600)); // 14:05:09 UTC is 1236434709
        // 1236427509 is the same moment as d: 12:05:09 UTC, which is 14:05:09 local. So the pinned
        // "now" falls on 2009-03-07.
        fw::Date::SetNowForTesting(1236427509);
        QCOMPARE(fw::Date().UnixSeconds(), int64_t(1236427509));
        QCOMPARE(fw::Date().SQLDate(), std::string("2009-03-07"));
        // Clearing the pin sends Date() back to the real clock, which the next check brackets.
        fw::Date::ClearNowForTesting();
        // Between two readings of the system's clock, however long the machine took between them (a
        // second to spare either way: time() may read a coarser clock).
        const int64_t before = static_cast<int64_t>(time(nullptr));
        const int64_t got = fw::Date().UnixSeconds();
        const int64_t after = static_cast<int64_t>(time(nullptr));
        QVERIFY(got >= before - 1 && got <= after + 1);
        SetZone("UTC0");
    }

    // ---- File types
    void fileTypeLists() {
        // The folder type has only Mac type and creator codes and no extensions. The xml type has
        // only extensions.
        auto folderType = fw::New<fw::FileType>();
        folderType->Name = "test/folder";
        folderType->MacType = "fold";
        folderType->MacCreator = "MACS";
        auto xmlType = fw::New<fw::FileType>();
        xmlType->Name = "test/xml";
        // One extension has a leading dot and one does not. Both forms have to match.
        xmlType->Extensions = ".xml;txml";
        fw::FileType::Register(folderType);
        fw::FileType::Register(xmlType);

        const std::string dir = tmp_.path().toStdString();
        // This is a folder whose name ends in a registered extension. It shows that the folder
        // type matches it and the xml type refuses it, since it is not a file.
        mkdir((dir + "/folder.xml").c_str(), 0755);
        WriteFile(dir + "/a.XML", "<a/>");
        WriteFile(dir + "/b.txml", "<a/>");
        WriteFile(dir + "/c.txt", "c");
        // A name that is nothing but the extension is not accepted as having that extension.
        WriteFile(dir + "/.xml", "");
        auto item = [&](const char* n) { return fw::FolderItem::FromPath(dir + "/" + n); };

        QVERIFY(fw::FileType::ListAccepts("test/folder;", *item("folder.xml")));
        QVERIFY(!fw::FileType::ListAccepts("test/folder;", *item("a.XML")));
        // "a.XML" matches ".xml", so extensions are compared without regard to case.
        QVERIFY(fw::FileType::ListAccepts("test/xml;", *item("a.XML")));
        QVERIFY(fw::FileType::ListAccepts("test/xml;", *item("b.txml")));
        QVERIFY(!fw::FileType::ListAccepts("test/xml;", *item("c.txt")));
        QVERIFY(!fw::FileType::ListAccepts("test/xml;", *item("folder.xml")));
        QVERIFY(!fw::FileType::ListAccepts("test/xml;", *item(".xml")));
        QVERIFY(fw::FileType::ListAccepts("test/folder;test/xml;", *item("a.XML")));
        // An empty list accepts nothing.
        QVERIFY(!fw::FileType::ListAccepts("", *item("a.XML")));
        // A name nobody registered matches by MIME type.
        QVERIFY(fw::FileType::ListAccepts("text/plain;", *item("c.txt")));
        QVERIFY(fw::FileType::ListAcceptsFolders("x;test/folder;"));
        QVERIFY(!fw::FileType::ListAcceptsFolders("test/xml;"));
        // Only the xml type adds patterns, in its own order. The folder type has no extensions and
        // adds none.
        QCOMPARE(fw::FileType::ListPatterns("test/xml;test/folder;"), (std::vector<std::string>{"*.xml", "*.txml"}));
        // Entries are trimmed of spaces, and empty ones from ";;" are dropped.
        QCOMPARE(fw::FileType::ParseList(" a ; b;;c"), (std::vector<std::string>{"a", "b", "c"}));
        // Names that are not registered are left out of TypesOf, so only test/xml counts.
        QCOMPARE(fw::FileType::TypesOf("test/xml;unknown;").size(), size_t(1));
        fw::FileType::Unregister("test/xml");
        QVERIFY(fw::FileType::Lookup("test/xml").IsNil());
        QVERIFY(!fw::FileType::ListAccepts("test/xml;", *item("a.XML")));
        // Both types are unregistered so the shared registry is left as it was found.
        fw::FileType::Unregister("test/folder");
    }

    // ---- Localized texts
    void localizedTextFallsBackToDefault() {
        QCOMPARE(fw::LocalizedText::Lookup("Some.Key", "Default text."), std::string("Default text."));
        // Setting a key overrides the default passed to Lookup. Removing it brings the default
        // back.
        fw::LocalizedText::Set("Some.Key", "Übersetzt.");
        QCOMPARE(fw::LocalizedText::Lookup("Some.Key", "Default text."), std::string("Übersetzt."));
        QCOMPARE(fw::LocalizedText::Lookup("Other.Key", "Other."), std::string("Other."));
        fw::LocalizedText::Remove("Some.Key");
        QCOMPARE(fw::LocalizedText::Lookup("Some.Key", "Default text."), std::string("Default text."));
    }

    // ---- Special folders
    void preferencesFolderIsCreatedPrivate() {
        // The folder does not exist yet. Preferences creates it, with access for the owner only
        // (0700).
        const std::string config = tmp_.path().toStdString() + "/cfg-new";
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
        fw::FolderItemRef prefs = fw::SpecialFolder::Preferences();
        QCOMPARE(prefs->ShellPath(), config);
        QVERIFY(prefs->Directory());
        QCOMPARE(prefs->Permissions(), 0700);
        // Without the variable: ~/.config
        qunsetenv("XDG_CONFIG_HOME");
        QCOMPARE(fw::SpecialFolder::Preferences()->ShellPath(), qgetenv("HOME").toStdString() + "/.config");
        // The variable is restored so later tests see the environment they started with.
        qputenv("XDG_CONFIG_HOME", saved);
    }

    void desktopFolder() {
        const std::string home = qgetenv("HOME").toStdString();
        const std::string config = qgetenv("XDG_CONFIG_HOME").toStdString();
        // The test home has a Desktop folder and no user-dirs file.
        QCOMPARE(fw::SpecialFolder::Desktop()->ShellPath(), home + "/Desktop");
        // A user-dirs entry naming an existing folder wins.
        mkdir((home + "/Bureau").c_str(), 0755);
        // $HOME in the entry is expanded to the home folder, and lines starting with # are
        // skipped.
        WriteFile(config + "/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
        QCOMPARE(fw::SpecialFolder::Desktop()->ShellPath(), home + "/Bureau");
        // One naming a missing folder gives the home folder.
        WriteFile(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Nowhere\"\n");
        QCOMPARE(fw::SpecialFolder::Desktop()->ShellPath(), home);
        unlink((config + "/user-dirs.dirs").c_str());
        // With no user-dirs file and no Desktop folder, the home folder is used.
        rmdir((home + "/Desktop").c_str());
        QCOMPARE(fw::SpecialFolder::Desktop()->ShellPath(), home);
        // The Desktop folder is made again because this test's first check expects it.
        mkdir((home + "/Desktop").c_str(), 0755);
    }

    void applicationFolderComesFromTheExecutable() {
        const std::string exeDir = QCoreApplication::applicationDirPath().toStdString();
        QCOMPARE(fw::SpecialFolder::ExecutableFile()->ShellPath(), QCoreApplication::applicationFilePath().toStdString());
        // The application folder is the parent of the executable's folder. With the executable in
        // /x/app/bin, it is /x/app, and Resources and Help sit under it.
        QCOMPARE(fw::SpecialFolder::ApplicationFolder()->ShellPath(), exeDir.substr(0, exeDir.rfind('/')));
        QCOMPARE(fw::SpecialFolder::Resources()->ShellPath(), exeDir.substr(0, exeDir.rfind('/')) + "/Resources");
        // Independent of the working folder.
        const std::string cwd = QDir::currentPath().toStdString();
        QVERIFY(chdir("/") == 0);
        QCOMPARE(fw::SpecialFolder::Help()->ShellPath(), exeDir.substr(0, exeDir.rfind('/')) + "/Help");
        QVERIFY(chdir(cwd.c_str()) == 0);
        // This override replaces the folder taken from the executable. An empty string removes the
        // override.
        fw::SpecialFolder::SetApplicationFolderForTesting("/opt/app");
        QCOMPARE(fw::SpecialFolder::Resources()->ShellPath(), std::string("/opt/app/Resources"));
        fw::SpecialFolder::SetApplicationFolderForTesting("");
        QCOMPARE(fw::SpecialFolder::ApplicationFolder()->ShellPath(), exeDir.substr(0, exeDir.rfind('/')));
    }
};

QUARLIN_TEST_MAIN(TestCoreUtils)
#include "test_coreutils.moc"
