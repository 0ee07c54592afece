// The About window: its designed window and four texts, the version text built from the application's
// four numbers, one shared window that keeps its place while open and is centred again when made anew,
// the owner notice that opens its address when the mouse is released on it (through the desktop's opener,
// which gets the open-file limit the application was started with), and the icon painted through its mask
// from pictures read once.

#include <QtTest>

#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>

#include <QProcess>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/WindowAbout.h"
#include "platform/core/Date.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/Picture.h"
#include "platform/gui/Screen.h"
#include "platform/gui/StyledText.h"
#include "platform/gui/Window.h"
#include "support/AppTestSupport.h"
#include "support/Colours.h"
#include "support/GuiTestMain.h"
#include "support/TestCopy.h"
#include "support/VirtualDisplay.h"

namespace {

// Set in the copy of this test that clicks the owner notice on a display of its own; its value is the file
// the stand-in opener writes.
constexpr char kOpenerCopy[] = "QUARLIN_TEST_OPENER_FILE";

// The stand-in for the desktop's opener, first on the PATH: it writes its soft open-file limit and the
// address it was given, as one line, into the file named in kOpenerCopy.
constexpr char kStandInOpener[] = "#!/bin/sh\n"
                                  "printf '%s %s\\n' \"$(ulimit -Sn)\" \"$1\" > \"$QUARLIN_TEST_OPENER_FILE.part\"\n"
                                  "mv \"$QUARLIN_TEST_OPENER_FILE.part\" \"$QUARLIN_TEST_OPENER_FILE\"\n";

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<App> app_;
    QTemporaryDir appFolder_; // stands in for <app>: Resources and Help live here

    void CloseAll() {
        for (int guard = 0; guard < 100 && app_->WindowCount() > 0; ++guard) app_->Window(0)->Close();
    }
    int AboutWindowCount() const {
        int n = 0;
        for (int i = 0; i < app_->WindowCount(); ++i)
            if (app_->Window(i).As<WindowAbout>()) ++n;
        return n;
    }
    fw::Ref<WindowAbout> ChooseAbout() {
        const bool handled = app_->HandleMenu("HelpAboutThisApp");
        if (handled) return nullptr; // the command reports False
        return app_->Window(0).As<WindowAbout>();
    }
    QRgb PixelAt(const fw::Ref<fw::Picture>& p, int x, int y) { return p->PixelARGB(x, y); }

private slots:
    void initTestCase() {
        QVERIFY(appFolder_.isValid());
        QVERIFY(QDir().mkpath(appFolder_.path() + "/Resources"));
        fw::SpecialFolder::SetApplicationFolderForTesting(appFolder_.path().toStdString());
        app_ = quarlin_test::MakeApp("test_about");
        fw::DialogTestHook::Install();
    }
    void cleanup() {
        CloseAll();
        fw::Date::ClearNowForTesting();
    }
    void cleanupTestCase() {
        CloseAll();
        fw::DialogTestHook::Uninstall();
        fw::SpecialFolder::SetApplicationFolderForTesting("");
        quarlin_test::ReleaseApp(app_);
    }

    void versionText_data() {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("bug");
        QTest::addColumn<int>("nonRelease");
        QTest::addColumn<QString>("expected");
        QTest::newRow("3.0.2.5") << 3 << 0 << 2 << 5 << "v3.0 (3.0.2.5)";
        QTest::newRow("two digits, zeros") << 10 << 12 << 0 << 0 << "v10.12 (10.12.0.0)";
        QTest::newRow("no leading zeros") << 1 << 7 << 30 << 104 << "v1.7 (1.7.30.104)";
    }
    void versionText() {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, bug);
        QFETCH(int, nonRelease);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(WindowAbout::VersionText(major, minor, bug, nonRelease)), expected);
        // The window reads the application object's own numbers.
        app_->MajorVersion = major;
        app_->MinorVersion = minor;
        app_->BugVersion = bug;
        app_->NonReleaseVersion = nonRelease;
        const auto w = ChooseAbout();
        QVERIFY(w);
        QCOMPARE(QString::fromStdString(w->Control<fw::StaticText>("VersionText")->Text()), expected);
    }

    void windowAndTextsAsDesigned() {
        fw::Date::SetNowForTesting(fw::Date::FromLocal(2031, 6, 2, 10).UnixSeconds());
        const auto w = ChooseAbout();
        QVERIFY(w);
        QCOMPARE(w->Title(), std::string());
        QCOMPARE(w->Width(), 300);
        QCOMPARE(w->Height(), 337);
        QVERIFY(w->Visible());
        // A dialog to the window manager, so that it offers no minimising or maximising; still non-modal.
        QCOMPARE(w->widget()->windowType(), Qt::Dialog);
        QVERIFY(!(w->widget()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(w->widget()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QCOMPARE(w->widget()->windowModality(), Qt::NonModal);

        struct Expected {
            const char* name;
            int top, height, size;
            bool bold, underline, multiline;
            uint32_t color;
            int align;
            std::string text;
        };
        const Expected expected[] = {
            {"TitleText", 171, 20, 14, true, false, false, 0x000000, 1, "Quarlin"},
            {"VersionText", 203, 20, 10, false, false, true, 0x000000, 1, w->Control<fw::StaticText>("VersionText")->Text()},
            {"DescriptionText", 235, 30, 10, false, false, true, 0x000000, 0,
             "An easy-to-use application that will catalog every file and subfolder within any folder."},
            {"OwnerNoticeText", 277, 40, 10, true, true, true, 0x0000FF, 1,
             "Copyright \u00A9 2031 the Quarlin authors\nRead the Quarlin help pages"},
        };
        for (int i = 0; i < 4; ++i) {
            const Expected& e = expected[i];
            const auto t = w->Control<fw::StyledText>(e.name);
            QCOMPARE(t->Left(), 20);
            QCOMPARE(t->Width(), 260);
            QCOMPARE(t->Top(), e.top);
            QCOMPARE(t->Height(), e.height);
            QCOMPARE(t->TabIndex(), i);
            QCOMPARE(t->TextSize(), e.size);
            QCOMPARE(t->Bold(), e.bold);
            QCOMPARE(t->Underline(), e.underline);
            QCOMPARE(t->Multiline(), e.multiline);
            QCOMPARE(t->TextColor(), e.color);
            QCOMPARE(t->TextAlign(), e.align);
            QCOMPARE(t->Text(), e.text);
            // Drawn at the designed size, or a little smaller where this platform's font would not
            // fit the designed box (the design's sizes assume the framework's narrower system font).
            QVERIFY(t->widget()->font().pointSizeF() <= e.size);
            QVERIFY(t->widget()->font().pointSizeF() >= 7.0);
            QCOMPARE(t->widget()->font().bold(), e.bold);
            QCOMPARE(t->widget()->font().underline(), e.underline);
        }
        QVERIFY(w->Control<fw::StaticText>("VersionText")->Text().rfind("v", 0) == 0);
    }

    void oneSharedWindowThatKeepsItsPlaceAndIsCentredWhenMadeAnew() {
        const fw::Screen screen(0);
        const auto first = ChooseAbout();
        QVERIFY(first);
        QCOMPARE(AboutWindowCount(), 1);
        // Centred by App.CenterWindow while it was built, before it was first shown; the layer's
        // Left and Top may then differ by the frame that showing adds (a few pixels).
        const int centredLeft = first->Left(), centredTop = first->Top();
        QVERIFY2(std::abs(centredLeft - (screen.AvailableWidth() - 300) / 2) <= 4, qPrintable(QString::number(centredLeft)));
        QVERIFY2(std::abs(centredTop - (screen.AvailableHeight() - 337) / 2) <= 40, qPrintable(QString::number(centredTop)));

        first->setLeft(first->Left() + 137);
        const int movedLeft = first->Left();
        const auto again = ChooseAbout();
        QCOMPARE(again.get(), first.get());
        QCOMPARE(AboutWindowCount(), 1);
        QCOMPARE(again->Left(), movedLeft);

        first->Close();
        QCOMPARE(AboutWindowCount(), 0);
        const auto fresh = ChooseAbout();
        QVERIFY(fresh);
        QVERIFY(fresh.get() != first.get());
        QCOMPARE(fresh->Left(), centredLeft);
        QCOMPARE(fresh->Top(), centredTop);
    }

    void releasingTheMouseOnTheOwnerNoticeOpensItsAddressOnce() {
        const auto w = ChooseAbout();
        QVERIFY(w);
        const QString url = QString::fromStdString(WindowAbout::OwnerNoticeURL());
        QCOMPARE(url, "file://" + appFolder_.path() + "/Help/GettingStarted.html");

        QWidget* notice = w->Control<fw::StaticText>("OwnerNoticeText")->widget();
        fw::ShowURL("sentinel");
        QTest::mousePress(notice, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(QString::fromStdString(fw::LastShownURL()), QString("sentinel")); // not on the press
        QTest::mouseRelease(notice, Qt::LeftButton, {}, QPoint(200, 30));
        QCOMPARE(QString::fromStdString(fw::LastShownURL()), url);

        // A release without a press on the notice opens nothing; clicks elsewhere do nothing.
        fw::ShowURL("sentinel");
        QTest::mouseRelease(notice, Qt::LeftButton, {}, QPoint(5, 5));
        QWidget* surface = w->Control<fw::Canvas>("PaintSurface")->widget();
        QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(150, 100));
        QTest::mouseClick(w->Control<fw::StaticText>("TitleText")->widget(), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(fw::LastShownURL()), QString("sentinel"));
    }

    // Releasing the mouse on the notice has the toolkit start the desktop's opener (xdg-open), which starts
    // the browser: programs that use select() break above 1,024 descriptors, so the opener gets the soft
    // open-file limit the application was started with, not the one it raised for itself. A copy of this
    // test, started with a soft limit below its hard limit on a display of its own (the toolkit starts no
    // opener without one), clicks the notice; a stand-in opener writes down what it got.
    void theOpenerGetsTheOpenFileLimitTheApplicationWasStartedWith() {
        if (qEnvironmentVariableIsSet(kOpenerCopy)) {
            struct rlimit own {};
            QCOMPARE(getrlimit(RLIMIT_NOFILE, &own), 0);
            QCOMPARE(own.rlim_cur, own.rlim_max); // the application raised its own limit
            const auto w = ChooseAbout();
            QVERIFY(w);
            fw::DialogTestHook::Uninstall(); // the address is opened for real
            QWidget* notice = w->Control<fw::StaticText>("OwnerNoticeText")->widget();
            QTest::mousePress(notice, Qt::LeftButton, {}, QPoint(5, 5));
            QTest::mouseRelease(notice, Qt::LeftButton, {}, QPoint(5, 5));
            fw::DialogTestHook::Install();
            QCOMPARE(fw::LastShownURL(), WindowAbout::OwnerNoticeURL());
            return;
        }
        struct rlimit limit {};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        if (limit.rlim_max < 64) QSKIP("the hard open-file limit leaves no room below it");
        const rlim_t started = std::min<rlim_t>(1024, limit.rlim_max / 2);
        if (!quarlin_test::VirtualDisplay::Installed()) QSKIP("Xvfb is not installed (scripts/bootstrap installs it)");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkpath(dir.path() + "/bin"));
        const QString opener = dir.path() + "/bin/xdg-open";
        {
            QFile f(opener);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write(kStandInOpener) > 0);
        }
        QVERIFY(QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString written = dir.path() + "/opened";

        quarlin_test::VirtualDisplay display;
        QString why;
        QVERIFY2(display.Start(why), qPrintable(why));

        QProcessEnvironment env = quarlin_test::FreshHomeEnvironment(dir.path());
        display.Use(env);
        env.insert("PATH", dir.path() + "/bin:" + env.value("PATH"));
        env.insert(kOpenerCopy, written);
        QByteArray output;
        const bool passed = quarlin_test::RunTestCopy("theOpenerGetsTheOpenFileLimitTheApplicationWasStartedWith", env,
                                                      output, [started] {
                                                          struct rlimit rl {};
                                                          getrlimit(RLIMIT_NOFILE, &rl);
                                                          rl.rlim_cur = started;
                                                          setrlimit(RLIMIT_NOFILE, &rl);
                                                      });
        QVERIFY2(passed, output.constData());
        // The opener runs on its own, detached: it may write a moment after the copy has ended.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), quarlin_test::kPatienceMs);
        QFile f(written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields[0], QByteArray::number(static_cast<qulonglong>(started)));
        QVERIFY2(fields[1].startsWith("file://") && fields[1].endsWith("/Help/GettingStarted.html"), fields[1].constData());
    }

    void theAddressOfAFolderWithBlanksIsEncoded() {
        QTemporaryDir odd;
        QVERIFY(odd.isValid());
        const QString folder = odd.path() + "/my app #1";
        QVERIFY(QDir().mkpath(folder));
        fw::SpecialFolder::SetApplicationFolderForTesting(folder.toStdString());
        const std::string url = WindowAbout::OwnerNoticeURL();
        fw::SpecialFolder::SetApplicationFolderForTesting(appFolder_.path().toStdString());
        QCOMPARE(QString::fromStdString(url),
                 "file://" + odd.path() + "/my%20app%20%231/Help/GettingStarted.html");
    }

    // Runs before any icon file exists: the icon's place stays the window's background.
    void withoutTheIconNothingIsDrawn() {
        const auto w = ChooseAbout();
        QVERIFY(w);
        const auto canvas = w->Control<fw::Canvas>("PaintSurface");
        const auto picture = canvas->Render();
        QCOMPARE(picture->Width(), 300);
        QCOMPARE(picture->Height(), 337);
        QCOMPARE(PixelAt(picture, 150, 80), PixelAt(picture, 5, 5));
    }

    void theIconIsPaintedThroughItsMaskFromPicturesReadOnce() {
        const QString resources = appFolder_.path() + "/Resources/";
        const QRgb iconColour = qRgb(200, 10, 20);
        constexpr int iconSize = 128, half = iconSize / 2;
        constexpr int iconLeft = 86, iconTop = 20; // where the window paints the icon
        QImage icon(iconSize, iconSize, QImage::Format_RGB32);
        icon.fill(iconColour);
        QVERIFY(icon.save(resources + "QV_1_3_App_Icon_128x128.png"));
        QImage mask(iconSize, iconSize, QImage::Format_RGB32);
        mask.fill(Qt::black);
        for (int y = 0; y < iconSize; ++y)
            for (int x = half; x < iconSize; ++x) mask.setPixel(x, y, qRgb(255, 255, 255)); // right half transparent
        QVERIFY(mask.save(resources + "QV_1_3_App_Icon_128x128_MASK.png"));

        const auto w = ChooseAbout();
        QVERIFY(w);
        const auto canvas = w->Control<fw::Canvas>("PaintSurface");
        for (int round = 0; round < 2; ++round) {
            const auto picture = canvas->Render();
            const QRgb background = PixelAt(picture, 5, 5);
            QCOMPARE(PixelAt(picture, iconLeft, iconTop), iconColour);                           // top-left corner
            QCOMPARE(PixelAt(picture, iconLeft + half - 1, iconTop + iconSize - 1), iconColour); // last opaque column, last row
            QCOMPARE(PixelAt(picture, iconLeft + half, iconTop), background);                    // masked out
            QCOMPARE(PixelAt(picture, iconLeft - 1, iconTop), background);                       // left of the icon
            QCOMPARE(PixelAt(picture, iconLeft, iconTop - 1), background);                       // above it
            QCOMPARE(PixelAt(picture, iconLeft, iconTop + iconSize), background);                // below it
            // What the screen shows is that drawing.
            const QImage shown = canvas->widget()->grab().toImage();
            QCOMPARE(shown.pixel(iconLeft + 10, iconTop + 10), iconColour);
            QCOMPARE(shown.pixel(iconLeft + 100, iconTop + 10) & quarlin_test::kRgbBits, background & quarlin_test::kRgbBits);
            // The pictures were read once: without their files the next paint is the same.
            if (round == 0) {
                QVERIFY(QFile::remove(resources + "QV_1_3_App_Icon_128x128.png"));
                QVERIFY(QFile::remove(resources + "QV_1_3_App_Icon_128x128_MASK.png"));
            }
        }
        QVERIFY(QV_1_3_App_Icon_128x128());
        QVERIFY(QV_1_3_App_Icon_128x128_MASK());
    }
};

QUARLIN_GUI_TEST_MAIN(TestAbout, QApplication)
#include "test_about.moc"
