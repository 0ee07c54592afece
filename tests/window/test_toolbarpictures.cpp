// The toolbar pictures: each accessor loads its file from the application's Resources folder once and
// then hands out the same picture; a missing file gives nil and is looked for again on the next call, and
// so does one that is no regular file (a FIFO is never waited on).

#include "support/FifoWatchdog.h"
#include "support/GuiTestMain.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "app/App.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Picture.h"
#include "platform/gui/ToolButton.h"
#include "window/Toolbar1.h"
#include "window/ToolbarPictures.h"
#include "window/WindowMain.h"

namespace {

struct Accessor {
    const char* file;
    std::function<fw::Ref<fw::Picture>()> get;
};

const Accessor kAccessors[] = {
    {"Icon_FolderSaveMac_32x32.png", Icon_FolderSaveMac_32x32},
    {"Icon_FolderStartMac_32x32.png", Icon_FolderStartMac_32x32},
    {"Icon_HelpMac_32x32.png", Icon_HelpMac_32x32},
    {"Icon_HelpMac_32x32_MASK.png", Icon_HelpMac_32x32_MASK},
    {"Icon_ResetCatalogerMac_32x32.png", Icon_ResetCatalogerMac_32x32},
    {"Icon_SaveStatusMac_32x32.png", Icon_SaveStatusMac_32x32},
    {"Icon_StartCatalogerMac_32x32.png", Icon_StartCatalogerMac_32x32},
    {"Icon_StopCatalogerMac_32x32.png", Icon_StopCatalogerMac_32x32},
};

const QString kSourceResources = QStringLiteral(QUARLIN_SOURCE_RESOURCES);

} // namespace

class TestToolbarPictures : public QObject {
    Q_OBJECT

    QTemporaryDir app_; // a stand-in application folder: <app>/Resources
    QString Resources() const { return app_.path() + "/Resources"; }

    void CopyPicture(const QString& file) {
        QFile::remove(Resources() + "/" + file);
        QVERIFY2(QFile::copy(kSourceResources + "/" + file, Resources() + "/" + file), qPrintable(file));
    }

private slots:
    void initTestCase() {
        QVERIFY(app_.isValid());
        fw::SpecialFolder::SetApplicationFolderForTesting(app_.path().toStdString());
    }
    void cleanupTestCase() { fw::SpecialFolder::SetApplicationFolderForTesting(""); }

    void withoutResourcesFolderEveryAccessorGivesNil() {
        QVERIFY(!QFileInfo::exists(Resources()));
        for (const Accessor& a : kAccessors) QVERIFY2(a.get().IsNil(), a.file);
    }

    void everyPictureFileIsOurs() {
        // The files the program asks for are in the source tree's Resources folder and are 32 x 32 images.
        for (const Accessor& a : kAccessors) {
            auto picture = fw::Picture::FromFile((kSourceResources + "/" + a.file).toStdString());
            QVERIFY2(!picture.IsNil(), a.file);
            QCOMPARE(picture->Width(), 32);
            QCOMPARE(picture->Height(), 32);
        }
    }

    void missingFileIsLookedForAgainUntilItLoads() {
        QVERIFY(QDir().mkpath(Resources()));
        fw::Ref<fw::Picture> slot;
        QVERIFY(ToolbarPictures::Load(slot, "Icon_StartCatalogerMac_32x32.png").IsNil());
        QVERIFY(slot.IsNil());
        QVERIFY(ToolbarPictures::Load(slot, "Icon_StartCatalogerMac_32x32.png").IsNil());

        // Not an image: still nil, nothing raised.
        QFile junk(Resources() + "/Icon_StartCatalogerMac_32x32.png");
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("this is not a picture");
        junk.close();
        QVERIFY(ToolbarPictures::Load(slot, "Icon_StartCatalogerMac_32x32.png").IsNil());

        // Put back: the next call loads it, and from then on the file is not read again.
        CopyPicture("Icon_StartCatalogerMac_32x32.png");
        fw::Ref<fw::Picture> first = ToolbarPictures::Load(slot, "Icon_StartCatalogerMac_32x32.png");
        QVERIFY(!first.IsNil());
        QVERIFY(slot == first);
        QVERIFY(QFile::remove(Resources() + "/Icon_StartCatalogerMac_32x32.png"));
        QVERIFY(ToolbarPictures::Load(slot, "Icon_StartCatalogerMac_32x32.png") == first);
    }

    void pictureThatIsNoRegularFileIsMissing_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "FIFO";
        QTest::newRow("link to /dev/zero") << "zero";
    }
    void pictureThatIsNoRegularFileIsMissing() {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(Resources()));
        const QString path = Resources() + "/Icon_StopCatalogerMac_32x32.png";
        QFile::remove(path);
        if (kind == "FIFO") QCOMPARE(mkfifo(path.toStdString().c_str(), 0644), 0);
        else QVERIFY(QFile::link("/dev/zero", path));
        fw::Ref<fw::Picture> slot;
        {
            quarlin_test::FifoWatchdog watchdog({path.toStdString()});
            QVERIFY(ToolbarPictures::Load(slot, "Icon_StopCatalogerMac_32x32.png").IsNil());
            QVERIFY(fw::Picture::FromFile(path.toStdString()).IsNil());
            QVERIFY2(!watchdog.Fired(), "the picture file was waited on");
        }
        QVERIFY(slot.IsNil());
        QVERIFY(QFile::remove(path));
    }

    void accessorsLoadOnceAndShareThePicture() {
        QVERIFY(QDir().mkpath(Resources()));
        for (const Accessor& a : kAccessors) CopyPicture(a.file);

        std::set<fw::Picture*> distinct;
        for (const Accessor& a : kAccessors) {
            fw::Ref<fw::Picture> first = a.get();
            QVERIFY2(!first.IsNil(), a.file);
            QCOMPARE(first->Width(), 32);
            QCOMPARE(first->Height(), 32);
            distinct.insert(first.get());
            // Every later caller (every window's toolbar) gets the same object, also once the file has gone.
            QVERIFY(QFile::remove(Resources() + "/" + a.file));
            QVERIFY2(a.get() == first, a.file);
        }
        QCOMPARE(int(distinct.size()), 8);
    }

    void everyCatalogerWindowsToolbarSharesThePictures() {
        // Runs after the pictures were loaded (and their files removed): the windows' toolbars show them.
        std::map<std::string, fw::Ref<fw::Picture>> expected = {
            {"ToolStartLoc", Icon_FolderStartMac_32x32()},
            {"ToolSaveLoc", Icon_FolderSaveMac_32x32()},
            {"ToolStartCat", Icon_StartCatalogerMac_32x32()},
            {"ToolStopCat", Icon_StopCatalogerMac_32x32()},
            {"ToolReset", Icon_ResetCatalogerMac_32x32()},
            {"ToolSaveStatus", Icon_SaveStatusMac_32x32()},
            {"ToolHelp", Icon_HelpMac_32x32()}};
        fw::Ref<WindowMain> windows[2];
        {
            App::OpeningScope opening;
            windows[0] = fw::Window::Make<WindowMain>();
            windows[1] = fw::Window::Make<WindowMain>();
        }
        for (const auto& w : windows) {
            int found = 0;
            for (int i = 0; i < w->Toolbar11()->Count(); ++i) {
                auto item = w->Toolbar11()->Item(i);
                auto it = expected.find(item->Name());
                if (it == expected.end()) continue;
                ++found;
                QVERIFY(!it->second.IsNil());
                QVERIFY2(item->Icon() == it->second, item->Name().c_str());
            }
            QCOMPARE(found, 7);
            w->setWindowNeedsSaving(false);
            w->Close();
        }
    }

    void changeToAPictureIsSeenByLaterCallers() {
        // Runs after the pictures were loaded: the toolbar draws the Help mask into the Help picture's mask.
        fw::Ref<fw::Picture> help = Icon_HelpMac_32x32();
        QVERIFY(!help.IsNil());
        fw::Ref<fw::Picture> mask = help->Mask(true);
        mask->Graphics()->DrawPicture(Icon_HelpMac_32x32_MASK(), 0, 0);
        QVERIFY(Icon_HelpMac_32x32()->HasMask());
        QVERIFY(Icon_HelpMac_32x32()->Mask(false) == mask);
        // The mask is white (clear) in the corner and black (opaque) in the middle.
        QCOMPARE(Icon_HelpMac_32x32()->PixelARGB(0, 0) >> 24, 0u);
        QCOMPARE(Icon_HelpMac_32x32()->PixelARGB(16, 16) >> 24, 0xFFu);
    }
};

QUARLIN_GUI_TEST_MAIN(TestToolbarPictures, App)
#include "test_toolbarpictures.moc"
