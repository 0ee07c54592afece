// The error report written for an unhandled exception: its name (the SQL date and time of the moment),
// its place (the user's state folder, private modes), that it never writes through a link planted at its
// name, and its lines: the memory and object figures, the live objects' classes (the windows among them
// by their own class names) and the open cataloger windows' titles from the back-most to the front-most.

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Date.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Runtime.h"
#include "platform/core/TextOutputStream.h"
#include "platform/gui/Application.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Window.h"
#include "support/AppTestSupport.h"
#include "support/GuiTestMain.h"
#include "window/WindowMain.h"

namespace {

// A window of another kind, to stand between and in front of the cataloger windows.
class ReportOtherWindow : public fw::Window {
public:
    fw::WindowDesign Design() const override {
        fw::WindowDesign d;
        d.Title = "Not A Cataloger";
        return d;
    }
};

const char* const kName = "Quarlin 3 Error Report 2009-05-01 14:03:27.txt";

int ModeOf(const QString& path) {
    struct stat st {};
    if (lstat(path.toLocal8Bit().constData(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

bool IsLink(const QString& path) {
    struct stat st {};
    return lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QStringList ReadLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    if (!text.endsWith('\n')) return {"<no final line ending>"};
    text.chop(1);
    return text.split('\n');
}

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<App> app_;
    QByteArray stateHome_;

    QString ReportFolder() const { return QString::fromLocal8Bit(stateHome_) + "/quarlin"; }
    QString ReportPath() const { return ReportFolder() + "/" + kName; }

    void CloseAll() { quarlin_test::CloseAllWindows(*app_); }
    fw::Ref<WindowMain> Cataloger(const std::string& title) {
        const auto w = fw::Window::Make<WindowMain>();
        w->setTitle(title);
        w->Show();
        return w;
    }
    // Raises the event as the layer does and checks its answer.
    void Report() {
        QCOMPARE(app_->Event_UnhandledException(fw::NilObjectException()), false);
    }

private slots:
    void initTestCase() {
        stateHome_ = qgetenv("XDG_STATE_HOME");
        QVERIFY(!stateHome_.isEmpty());
        app_ = quarlin_test::MakeApp("test_error_report");
        fw::DialogTestHook::Install();
        fw::Date::SetNowForTesting(fw::Date::FromLocal(2009, 5, 1, 14, 3, 27).UnixSeconds());
    }
    void init() {
        qputenv("XDG_STATE_HOME", stateHome_);
        QDir(ReportFolder()).removeRecursively();
    }
    void cleanup() {
        CloseAll();
        qputenv("XDG_STATE_HOME", stateHome_);
    }
    void cleanupTestCase() {
        CloseAll();
        fw::Date::ClearNowForTesting();
        fw::DialogTestHook::Uninstall();
        quarlin_test::ReleaseApp(app_);
    }

    // The state folder comes from XDG_STATE_HOME when that is an absolute path, else ~/.local/state.
    void reportGoesIntoThePrivateStateFolder_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("folder");
        const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
        QTest::newRow("XDG_STATE_HOME set") << QByteArray("/ELSEWHERE") << QString("/ELSEWHERE/quarlin");
        QTest::newRow("XDG_STATE_HOME empty") << QByteArray("") << home + "/.local/state/quarlin";
        QTest::newRow("XDG_STATE_HOME relative") << QByteArray("state") << home + "/.local/state/quarlin";
    }
    void reportGoesIntoThePrivateStateFolder() {
        QFETCH(QByteArray, variable);
        QFETCH(QString, folder);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        if (variable.startsWith("/ELSEWHERE")) {
            const QString base = elsewhere.path() + "/nested/state"; // missing parents are made too
            variable = base.toLocal8Bit();
            folder = base + "/quarlin";
        }
        QDir(folder).removeRecursively();
        qputenv("XDG_STATE_HOME", variable);
        Report();
        const QString path = folder + "/" + kName;
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(ModeOf(folder), 0700);
        QCOMPARE(ModeOf(path), 0600);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
        // Nothing in the working folder.
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/" + kName));
    }

    void reportNameCarriesTheSqlDateAndTime() {
        fw::Date::SetNowForTesting(fw::Date::FromLocal(2026, 12, 4, 9, 5, 7).UnixSeconds());
        Report();
        fw::Date::SetNowForTesting(fw::Date::FromLocal(2009, 5, 1, 14, 3, 27).UnixSeconds());
        QCOMPARE(QDir(ReportFolder()).entryList(QDir::Files),
                 QStringList{"Quarlin 3 Error Report 2026-12-04 09:05:07.txt"});
    }

    void linesListFiguresClassesAndCatalogerTitlesBackToFront() {
        const auto back = Cataloger("Back Catalog");
        const auto other = fw::Window::Make<ReportOtherWindow>();
        other->Show();
        const auto front = Cataloger("Front Catalog");
        const auto topmost = fw::Window::Make<ReportOtherWindow>();
        topmost->Show();
        Report();

        const QStringList lines = ReadLines(ReportPath());
        QVERIFY2(lines.size() >= 4, qPrintable(lines.join('|')));
        QVERIFY2(QRegularExpression("^[0-9]+ used in heap1$").match(lines[0]).hasMatch(), qPrintable(lines[0]));
        QVERIFY2(QRegularExpression("^[1-9][0-9]* objects$").match(lines[1]).hasMatch(), qPrintable(lines[1]));
        QCOMPARE(lines.mid(lines.size() - 2), (QStringList{"Back Catalog", "Front Catalog"}));

        // The classes: every live tracked object once, in tracking order, the windows by their own classes.
        const QStringList classes = lines.mid(2, lines.size() - 4);
        QCOMPARE(lines[1], QString("%1 objects").arg(classes.size()));
        QCOMPARE(classes.count("WindowMain"), 2);
        QCOMPARE(classes.count("ReportOtherWindow"), 2);
        QVERIFY(classes.indexOf("WindowMain") < classes.indexOf("ReportOtherWindow"));
        for (const QString& c : classes) QVERIFY2(!c.isEmpty() && !c.contains(' '), qPrintable(c));
        QVERIFY(!classes.contains("Back Catalog"));
    }

    void withoutCatalogerWindowsTheReportEndsWithAClassName() {
        const auto other = fw::Window::Make<ReportOtherWindow>();
        other->Show();
        Report();
        const QStringList lines = ReadLines(ReportPath());
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines[1], QString("%1 objects").arg(lines.size() - 2));
        QCOMPARE(lines.last(), QString("ReportOtherWindow"));
        QVERIFY(!lines.contains("WindowMain"));
    }

    // A closed window that something still holds is a live object, but no longer an open cataloger.
    void aClosedButHeldCatalogerIsAnObjectWithoutATitleLine() {
        const auto closed = Cataloger("Closed Catalog");
        closed->Close();
        Report();
        const QStringList lines = ReadLines(ReportPath());
        QCOMPARE(lines.count("WindowMain"), 1);
        QVERIFY(!lines.contains("Closed Catalog"));
    }

    void aLinkPlantedAtTheReportNameIsNotFollowed() {
        QTemporaryDir outside;
        QVERIFY(outside.isValid());
        const QString target = outside.path() + "/victim.txt";
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me\n");
        }
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(QDir().mkpath(ReportFolder()));
        QVERIFY(QFile::link(target, ReportPath()));
        QVERIFY(IsLink(ReportPath()));

        Report();

        QFile victim(target);
        QVERIFY(victim.open(QIODevice::ReadOnly));
        QCOMPARE(victim.readAll(), QByteArray("keep me\n"));
        QCOMPARE(ModeOf(target), 0604);
        QVERIFY(!IsLink(ReportPath()));
        QCOMPARE(ModeOf(ReportPath()), 0600);
        QVERIFY(ReadLines(ReportPath()).value(0).endsWith(" used in heap1"));
    }

    void aFolderAtTheReportNameIsLeftAloneAndNoReportIsWritten() {
        QVERIFY(QDir().mkpath(ReportPath() + "/inner"));
        Report();
        QVERIFY(QFileInfo(ReportPath()).isDir());
        QVERIFY(QFileInfo::exists(ReportPath() + "/inner"));
    }

    void twoReportsInOneSecondShareTheNameAndTheSecondWins() {
        Report();
        const QStringList first = ReadLines(ReportPath());
        QVERIFY(!first.contains("Second Report Window"));
        const auto w = Cataloger("Second Report Window");
        Report();
        QCOMPARE(QDir(ReportFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{kName});
        QCOMPARE(ReadLines(ReportPath()).last(), QString("Second Report Window"));
        QCOMPARE(ModeOf(ReportPath()), 0600);
    }

    // The whole path: an exception that leaves program code through the layer's guard writes the report,
    // and the layer's default handling still follows (the handler answered False). The files being written
    // are gone by the time its message shows: nobody may answer it before the process is ended.
    void anExceptionThroughTheGuardWritesTheReportAndTheDefaultHandlingFollows() {
        QTemporaryDir saveFolder;
        QVERIFY(saveFolder.isValid());
        const QDir save(saveFolder.path());
        const auto writing = fw::TextOutputStream::Create(saveFolder.path().toStdString() + "/catalog.txt");
        QVERIFY(writing);
        QCOMPARE(save.entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden).size(), 1);
        QStringList leftWhenShown = {"(no message was shown)"};
        fw::DialogTestHook::WhenShown([&](const fw::DialogTestHook::Shown&) {
            leftWhenShown = save.entryList({"*.tmp-*"}, QDir::Files | QDir::Hidden);
        });
        int endStatus = -1;
        fw::Application::SetProcessEndHook([&endStatus](int status) { endStatus = status; });
        const auto w = Cataloger("Guarded Catalog");
        const bool ok = fw::Application::Guarded([] { throw fw::OutOfBoundsException(); });
        fw::Application::SetProcessEndHook(nullptr);
        fw::DialogTestHook::WhenShown(nullptr);
        QVERIFY(!ok);
        QCOMPARE(endStatus, 1);
        QCOMPARE(ReadLines(ReportPath()).last(), QString("Guarded Catalog"));
        QCOMPARE(leftWhenShown, QStringList());
    }
};

QUARLIN_GUI_TEST_MAIN(TestErrorReport, QApplication)
#include "test_error_report.moc"
