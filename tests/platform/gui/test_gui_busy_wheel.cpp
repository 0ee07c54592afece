// The progress wheel: it turns while it is shown and the event loop runs (its phase advances and its
// picture changes), its timer stands still while the wheel or its window is hidden, and it is drawn in
// the palette's colours over the window's background, in a light and in a dark scheme.

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <QtTest>

#include "platform/gui/BusyWheel.h"
#include "platform/gui/ProgressWheel.h"
#include "platform/gui/Window.h"
#include "support/DarkPalette.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

// A bound that only stops a hung test.
constexpr int kHungMs = 60000;

class WheelWindow : public Window {
public:
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Wheel";
        d.Width = 200;
        d.Height = 100;
        return d;
    }
    void CreateControls() override { AddControl<ProgressWheel>("Wheel", 20, 20, 16, 16); }
};

BusyWheel* WheelOf(const Ref<Window>& w) {
    auto* wheel = dynamic_cast<BusyWheel*>(w->Control<ProgressWheel>("Wheel")->widget());
    if (!wheel) qFatal("the progress wheel's widget is no BusyWheel");
    return wheel;
}

// The wheel as it shows on screen: the window's content, cut to the wheel's place.
QImage Shot(const Ref<Window>& w) {
    const QWidget* wheel = WheelOf(w);
    QApplication::processEvents();
    return w->contentWidget()->grab(wheel->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How far a pixel lies from every blend of two colours (the largest channel difference from the nearest
// blend), and how far along from `from` to `to` that blend is (0 to 1).
void Blend(const QColor& pixel, const QColor& from, const QColor& to, int& distance, double& share) {
    const double d[3] = {double(to.red() - from.red()), double(to.green() - from.green()), double(to.blue() - from.blue())};
    const double p[3] = {double(pixel.red() - from.red()), double(pixel.green() - from.green()),
                         double(pixel.blue() - from.blue())};
    const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    share = len2 > 0 ? std::clamp((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / len2, 0.0, 1.0) : 0.0;
    distance = 0;
    for (int c = 0; c < 3; ++c) distance = std::max(distance, int(std::lround(std::abs(p[c] - share * d[c]))));
}

} // namespace

class TestGuiBusyWheel : public QObject {
    Q_OBJECT

private:
    QPalette light_;

private slots:
    void initTestCase() {
        QApplication::setStyle(QStringLiteral("Fusion"));
        light_ = QApplication::style()->standardPalette();
    }
    void cleanup() { QApplication::setPalette(light_); }

    void turnsWhileShown() {
        auto w = Window::Make<WheelWindow>();
        w->Show();
        BusyWheel* wheel = WheelOf(w);
        QVERIFY(wheel->turning());
        const int first = wheel->phase();
        const QImage before = Shot(w);
        QTRY_VERIFY_WITH_TIMEOUT(wheel->phase() != first, kHungMs);
        QVERIFY(Shot(w) != before); // the picture turns with the phase
        // It keeps turning: every phase comes round.
        QSet<int> seen;
        QTRY_VERIFY_WITH_TIMEOUT((seen.insert(wheel->phase()), seen.size() == BusyWheel::kSpokes), kHungMs);
        w->Close();
    }

    void standsStillWhileHidden() {
        auto w = Window::Make<WheelWindow>();
        w->Show();
        const auto control = w->Control<ProgressWheel>("Wheel");
        BusyWheel* wheel = WheelOf(w);
        QVERIFY(wheel->turning());

        control->setVisible(false);
        QVERIFY(!wheel->turning());
        const int phase = wheel->phase();
        QTest::qWait(3 * BusyWheel::kStepMilliseconds);
        QCOMPARE(wheel->phase(), phase);

        control->setVisible(true);
        QVERIFY(wheel->turning());
        // A hidden window hides its wheel as well, and showing the window turns it again.
        w->Hide();
        QVERIFY(!wheel->turning());
        w->Show();
        QVERIFY(wheel->turning());
        w->Close();
        QVERIFY(!wheel->turning());
    }

    // A control that starts hidden (the cataloger window's wheel until a run starts) never runs its timer.
    void hiddenFromTheStartNeverTurns() {
        auto w = Window::Make<WheelWindow>();
        w->Control<ProgressWheel>("Wheel")->setVisible(false);
        w->Show();
        QVERIFY(!WheelOf(w)->turning());
        w->Close();
    }

    void drawnInThePalettesColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("light") << false << true;
        QTest::newRow("dark") << true << true;
        QTest::newRow("light disabled") << false << false;
        QTest::newRow("dark disabled") << true << false;
    }
    void drawnInThePalettesColours() {
        QFETCH(bool, dark);
        QFETCH(bool, enabled);
        const QPalette palette = dark ? quarlin_test::DarkPalette() : light_;
        QApplication::setPalette(palette);
        auto w = Window::Make<WheelWindow>();
        w->Control<ProgressWheel>("Wheel")->setEnabled(enabled);
        w->Show();
        const auto group = enabled ? QPalette::Active : QPalette::Disabled;
        const QColor background = palette.color(group, QPalette::Window);
        const QColor ink = palette.color(group, QPalette::WindowText);
        const QImage shot = Shot(w);
        QCOMPARE(shot.size(), QSize(16, 16));
        int strong = 0, marked = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = QColor::fromRgb(shot.pixel(x, y));
                int distance = 0;
                double share = 0;
                Blend(pixel, background, ink, distance, share);
                QVERIFY2(distance <= 6, qPrintable(QString("pixel (%1, %2) is %3, no blend of %4 and %5")
                                                       .arg(x)
                                                       .arg(y)
                                                       .arg(pixel.name(), background.name(), ink.name())));
                if (share > 0.1) ++marked;
                if (share > 0.85) ++strong;
            }
        // The leading spoke in the full text colour, the others fainter: a wheel, not a filled square.
        QVERIFY2(strong >= 3, qPrintable(QString("%1 pixels in the text colour").arg(strong)));
        QVERIFY2(marked >= 30 && marked <= 16 * 16 / 2, qPrintable(QString("%1 pixels drawn").arg(marked)));
        w->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiBusyWheel, fw::Application)
#include "test_gui_busy_wheel.moc"
