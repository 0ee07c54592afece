// Pictures: loaded from files, shared by reference, a mask that makes parts transparent, drawing.

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/gui/Graphics.h"
#include "platform/gui/Picture.h"
#include "platform/gui/ToolButton.h"
#include "support/Colours.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {
// Takes the top 8 bits of a 32-bit ARGB value, so 0x80FF0000 gives 0x80.
uint32_t Alpha(uint32_t argb) { return argb >> 24; }
uint32_t Rgb(uint32_t argb) { return argb & quarlin_test::kRgbBits; }
// Alpha values.
constexpr uint32_t kOpaque = 0xFF;
constexpr uint32_t kTransparent = 0;
} // namespace

// Each slot builds its own pictures, so no state carries from one test to the next.
class TestGuiPicture : public QObject {
    Q_OBJECT

private slots:
    void loadFromFile() {
        QTemporaryDir dir;
        // The picture's size comes from the image data and not from the file name: the name says
        // 32x32, but Width and Height must read 32 and 16.
        QImage img(32, 16, QImage::Format_ARGB32);
        img.fill(QColor::fromRgb(quarlin_test::kBlue));
        const QString path = dir.path() + "/Icon_HelpMac_32x32.png";
        QVERIFY(img.save(path));
        auto pic = Picture::Open(FolderItem::FromPath(path.toStdString()));
        QVERIFY(pic);
        QCOMPARE(pic->Width(), 32);
        QCOMPARE(pic->Height(), 16);
        QCOMPARE(Rgb(pic->PixelARGB(3, 3)), quarlin_test::kBlue);
        // Each failing case must give a null picture rather than throw: a path that does not
        // exist, a null item, bytes that are not an image, and a folder.
        QVERIFY(!Picture::Open(FolderItem::FromPath((dir.path() + "/missing.png").toStdString())));
        QVERIFY(!Picture::Open(nullptr));
        QFile bad(dir.path() + "/bad.png");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not an image");
        bad.close();
        QVERIFY(!Picture::FromFile((dir.path() + "/bad.png").toStdString()));
        QVERIFY(!Picture::Open(FolderItem::FromPath(dir.path().toStdString()))); // a folder
    }

    void maskMakesTransparent() {
        auto pic = New<Picture>(4, 4);
        auto g = pic->Graphics();
        g->setForeColor(quarlin_test::kRed);
        g->FillRect(0, 0, 4, 4);
        QVERIFY(!pic->HasMask());
        QCOMPARE(pic->PixelARGB(1, 1), (kOpaque << 24) | quarlin_test::kRed);
        auto mask = pic->Mask(); // made on request: all opaque
        QVERIFY(mask);
        QCOMPARE(pic->Mask().get(), mask.get()); // the same object every time
        QCOMPARE(Alpha(pic->PixelARGB(1, 1)), kOpaque);
        // The revision is taken before the mask is drawn into, to show that changing the mask
        // alone counts as a change to the picture.
        const uint64_t before = pic->Revision();
        // Draw a white picture into the top-left quarter of the mask: transparent there.
        auto white = New<Picture>(2, 2);
        // The 2x2 white picture covers pixels (0,0) to (1,1) of the mask, which makes them
        // transparent; (3,3) lies outside it, so it stays opaque and keeps its red.
        mask->Graphics()->DrawPicture(white, 0, 0);
        QVERIFY(pic->Revision() != before);
        QCOMPARE(Alpha(pic->PixelARGB(0, 0)), kTransparent);
        QCOMPARE(Alpha(pic->PixelARGB(1, 1)), kTransparent);
        QCOMPARE(Alpha(pic->PixelARGB(3, 3)), kOpaque);
        QCOMPARE(Rgb(pic->PixelARGB(3, 3)), quarlin_test::kRed);
        // Passing false asks only for an existing mask, so a fresh picture with no mask gives null
        // instead of a new mask.
        QVERIFY(!New<Picture>(2, 2)->Mask(false));
    }

    void drawingAMaskedPictureKeepsWhatIsBehind() {
        auto back = New<Picture>(4, 4);
        back->Graphics()->setForeColor(quarlin_test::kGreen);
        back->Graphics()->FillRect(0, 0, 4, 4);
        auto front = New<Picture>(4, 4);
        auto fg = front->Graphics();
        fg->setForeColor(quarlin_test::kBlue);
        fg->FillRect(0, 0, 4, 4);
        auto mask = front->Mask();
        mask->Graphics()->ClearRect(0, 0, 2, 4); // left half transparent
        back->Graphics()->DrawPicture(front, 0, 0);
        // Column 0 lies in the cleared half of the mask, so the green behind shows through; column
        // 3 shows the blue of the front picture.
        QCOMPARE(Rgb(back->PixelARGB(0, 0)), quarlin_test::kGreen);
        QCOMPARE(Rgb(back->PixelARGB(3, 0)), quarlin_test::kBlue);
    }

    void sharedPictureSeenByEveryHolder() {
        auto pic = New<Picture>(2, 2);
        auto a = New<ToolButton>();
        auto b = New<ToolButton>();
        a->setIcon(pic);
        b->setIcon(pic);
        // Only the picture's mask is changed here, never the buttons, yet both buttons see the
        // change because they hold the same picture object.
        pic->Mask()->Graphics()->ClearRect(0, 0, 2, 2);
        QCOMPARE(Alpha(a->Icon()->PixelARGB(1, 1)), kTransparent);
        QCOMPARE(b->Icon().get(), a->Icon().get());
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiPicture, fw::Application)
#include "test_gui_picture.moc"
