// Text colours: every kind of control that shows text draws it in the palette's colour, in a light and
// in a dark scheme; black, the framework's default text colour, stands for the palette's; a disabled
// control draws with the palette's disabled colour; a colour chosen on purpose (red) stays while the
// control is enabled; a link's blue is the palette's link colour.

#include <QApplication>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <QtTest>

#include <functional>

#include "platform/gui/Application.h"
#include "platform/gui/CheckBox.h"
#include "platform/gui/ClickableText.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/StyledText.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Window.h"
#include "support/Colours.h"
#include "support/DarkPalette.h"
#include "support/GuiTestMain.h"

using namespace fw;

namespace {

// A full block: its glyph is solid, so the text colour shows unblended.
const std::string kBlock = "\u2588\u2588\u2588";

// The colours a control's text adds to its picture: the pixels that differ between the control drawn
// with its text and drawn without it, counted by colour.
QMap<QRgb, int> TextColours(QWidget* w, const std::function<void(bool withText)>& setText) {
    setText(false);
    QApplication::processEvents();
    const QImage without = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    setText(true);
    QApplication::processEvents();
    const QImage with = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QMap<QRgb, int> counts;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) ++counts[with.pixel(x, y) & quarlin_test::kRgbBits];
    return counts;
}

QRgb MostCommon(const QMap<QRgb, int>& counts) {
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

int PixelsNear(const QMap<QRgb, int>& counts, const QColor& colour) {
    int n = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const QColor c = QColor::fromRgb(it.key());
        if (qAbs(c.red() - colour.red()) <= 8 && qAbs(c.green() - colour.green()) <= 8 &&
            qAbs(c.blue() - colour.blue()) <= 8)
            n += it.value();
    }
    return n;
}

class ColourWindow : public Window {
public:
    WindowDesign Design() const override {
        WindowDesign d;
        d.Title = "Colours";
        d.Width = 400;
        d.Height = 320;
        return d;
    }
    void CreateControls() override {
        // Every text colour as program code sets it: black, the framework's default, given explicitly.
        auto label = AddControl<StaticText>("Label", 10, 10, 120, 20);
        label->setTextColor(quarlin_test::kBlack);
        auto styled = AddControl<StyledText>("Styled", 140, 10, 120, 20);
        styled->setTextSize(10);
        styled->setTextColor(quarlin_test::kBlack);
        auto link = AddControl<ClickableText>("Link", 270, 10, 120, 20);
        link->setTextColor(quarlin_test::kBlue);
        auto field = AddControl<TextField>("Field", 10, 40, 120, 22);
        field->setTextColor(quarlin_test::kBlack);
        auto red = AddControl<TextField>("RedField", 140, 40, 120, 22);
        red->setTextColor(quarlin_test::kRed);
        auto area = AddControl<TextArea>("Area", 270, 40, 120, 60);
        area->setTextColor(quarlin_test::kBlack);
        AddControl<CheckBox>("Check", 10, 110, 120, 20);
        AddControl<RadioButton>("Radio", 140, 110, 120, 20);
        AddControl<PushButton>("Button", 270, 110, 120, 22);
        AddControl<PopupMenu>("Popup", 10, 150, 120, 22);
        AddControl<GroupBox>("Group", 140, 150, 250, 100);
    }
};

// How to give each control its text, or none.
std::function<void(bool)> TextSetter(const Ref<Control>& c) {
    if (auto x = c.As<StaticText>()) return [x](bool on) { x->setText(on ? kBlock : ""); };
    if (auto x = c.As<TextField>()) return [x](bool on) { x->setText(on ? kBlock : ""); };
    if (auto x = c.As<TextArea>()) return [x](bool on) { x->setText(on ? kBlock : ""); };
    if (auto x = c.As<CheckBox>()) return [x](bool on) { x->setCaption(on ? kBlock : ""); };
    if (auto x = c.As<RadioButton>()) return [x](bool on) { x->setCaption(on ? kBlock : ""); };
    if (auto x = c.As<PushButton>()) return [x](bool on) { x->setCaption(on ? kBlock : ""); };
    if (auto x = c.As<GroupBox>()) return [x](bool on) { x->setCaption(on ? kBlock : ""); };
    if (auto x = c.As<PopupMenu>())
        return [x](bool on) {
            x->DeleteAllRows();
            x->AddRow(on ? kBlock : "");
            x->setListIndex(0);
        };
    return nullptr;
}

} // namespace

class TestGuiColours : public QObject {
    Q_OBJECT

private:
    QPalette light_;

private slots:
    void initTestCase() {
        QApplication::setStyle(QStringLiteral("Fusion"));
        light_ = QApplication::style()->standardPalette();
    }
    void cleanupTestCase() { QApplication::setPalette(light_); }

    void textDrawnInThePalettesColours_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("role"); // the palette role expected; -1: the colour below
        QTest::addColumn<QColor>("colour");
        const struct {
            const char* control;
            QPalette::ColorRole role;
            // clang-format off
        } kinds[] = {
            {"Label", QPalette::WindowText}, {"Styled", QPalette::WindowText}, {"Link", QPalette::Link},
            {"Field", QPalette::Text},       {"Area", QPalette::Text},         {"Check", QPalette::WindowText},
            {"Radio", QPalette::WindowText}, {"Button", QPalette::ButtonText}, {"Popup", QPalette::ButtonText},
            {"Group", QPalette::WindowText},
        };
        // clang-format on
        for (bool dark : {false, true})
            for (bool enabled : {true, false}) {
                const QString scheme = QString(dark ? "dark" : "light") + (enabled ? "" : " disabled");
                for (const auto& k : kinds)
                    QTest::newRow(qPrintable(QString("%1 %2").arg(k.control, scheme)))
                        << k.control << dark << enabled << int(k.role) << QColor();
                // Red on purpose: red while enabled, the palette's disabled text colour when disabled.
                QTest::newRow(qPrintable("RedField " + scheme))
                    << "RedField" << dark << enabled << (enabled ? -1 : int(QPalette::Text)) << QColor(Qt::red);
            }
    }
    void textDrawnInThePalettesColours() {
        QFETCH(QString, control);
        QFETCH(bool, dark);
        QFETCH(bool, enabled);
        QFETCH(int, role);
        QFETCH(QColor, colour);
        const QPalette palette = dark ? quarlin_test::DarkPalette() : light_;
        QApplication::setPalette(palette);
        auto w = Window::Make<ColourWindow>();
        w->Show();
        const auto c = w->Control(control.toStdString());
        c->setEnabled(enabled);
        const auto group = enabled ? QPalette::Active : QPalette::Disabled;
        const QColor expected = role >= 0 ? palette.color(group, QPalette::ColorRole(role)) : colour;
        const QMap<QRgb, int> drawn = TextColours(c->widget(), TextSetter(c));
        QVERIFY2(!drawn.isEmpty(), "the text drew nothing");
        // The blocks' solid insides: dozens of pixels of exactly the text colour.
        const int solid = PixelsNear(drawn, expected);
        QVERIFY2(solid >= 30, qPrintable(QString("%1 pixels of %2; mostly drawn %3")
                                             .arg(solid)
                                             .arg(expected.name(), QColor::fromRgb(MostCommon(drawn)).name())));
        w->Close();
    }

    // The program's colour stays what it set, whatever is drawn.
    void textColorPropertiesKeepTheirValues() {
        auto w = Window::Make<ColourWindow>();
        QCOMPARE(w->Control<StaticText>("Label")->TextColor(), quarlin_test::kBlack);
        QCOMPARE(w->Control<ClickableText>("Link")->TextColor(), quarlin_test::kBlue);
        QCOMPARE(w->Control<TextField>("RedField")->TextColor(), quarlin_test::kRed);
        // Back to black: the palette's colour again, also in a dark scheme.
        QApplication::setPalette(quarlin_test::DarkPalette());
        auto red = w->Control<TextField>("RedField");
        red->setTextColor(quarlin_test::kBlack);
        w->Show();
        QVERIFY(PixelsNear(TextColours(red->widget(), TextSetter(red)), Qt::white) >= 30);
        QApplication::setPalette(light_);
        w->Close();
    }
};

QUARLIN_GUI_TEST_MAIN(TestGuiColours, fw::Application)
#include "test_gui_colours.moc"
