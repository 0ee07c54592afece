// The program's windows on a desktop: the fixed windows tell the window manager they cannot be resized,
// every text of the cataloger, Preferences and About windows shows whole at the default font and at
// larger ones, the About window has no title, every window carries the application's icon, the level
// fields show stored values whole, and Escape stops a run whatever had the keyboard.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QWindow>
#include <QtTest>

#include <functional>

#include "app/WindowAbout.h"
#include "app/WindowPrefs.h"
#include "platform/core/SpecialFolder.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TabPanel.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/AppTestSupport.h"
#include "support/WindowTestSupport.h"
#include "window/WindowViewText.h"

namespace {

using MakeWindow = std::function<fw::Ref<fw::Window>()>;

fw::Ref<fw::Window> MakeMain() { return NewWindow(); }
fw::Ref<fw::Window> MakePrefs() { return WindowPrefs::Instance(); }
fw::Ref<fw::Window> MakeAbout() { return WindowAbout::Instance(); }
fw::Ref<fw::Window> MakeView() {
    auto w = fw::Window::Make<WindowViewText>();
    w->Show();
    return w;
}

// Every text of a window that does not show whole, as "name: why", measured by Qt's own size hints
// and font metrics (independently of how the layer fits them).
QStringList CutTexts(QWidget* window) {
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QFontMetrics fm(w->font());
        const QString name = w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty()) continue;
            const QRect r = l->contentsRect();
            if (l->wordWrap()) {
                if (l->heightForWidth(r.width()) > r.height()) cut << name + ": wrapped text taller than the label";
            } else if (l->sizeHint().width() > r.width() || fm.height() > r.height()) {
                cut << name + ": text wider or taller than the label";
            }
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->sizeHint().width() > b->width() || fm.height() > b->height()) cut << name + ": caption wider than the button";
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            const int margin = p->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p);
            if (fm.horizontalAdvance(p->text()) + 2 * margin > p->width() || fm.height() > p->height())
                cut << name + ": caption wider than the button";
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A row too long for the face even at the smallest size ends in "..." (the list shows it whole).
            QStyleOptionComboBox opt;
            opt.initFrom(c);
            const QSize need = c->style()->sizeFromContents(
                QStyle::CT_ComboBox, &opt, QSize(fm.horizontalAdvance(c->currentText()), fm.height()), c);
            if (need.width() > c->width() && c->font().pointSizeF() > 7.0) cut << name + ": row cut off at a readable size";
            if (fm.height() > c->height()) cut << name + ": row taller than the pop-up";
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            // Inside the window: the panel reaches past the window's edges.
            const QRect visible = QRect(t->mapTo(window, QPoint(0, 0)), t->size()) & window->rect();
            if (t->sizeHint().width() > visible.width()) cut << name + ": captions wider than the window";
            if (t->sizeHint().height() > t->height()) cut << name + ": captions taller than the bar";
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (fm.horizontalAdvance(g->title()) + 16 > g->width()) cut << name + ": caption wider than the box";
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            QStyleOptionFrame opt;
            opt.initFrom(e);
            opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
            const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
            if (fm.horizontalAdvance(e->text()) > r.width() - 4 || fm.height() > r.height())
                cut << name + ": text wider or taller than the field";
        }
    }
    return cut;
}

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

class TestWindowDesktop : public QObject {
    Q_OBJECT

private:
    QFont defaultFont_;

    void CloseAll() { quarlin_test::CloseAllWindows(TheTestApp()); }

private slots:
    void initTestCase() {
        fw::DialogTestHook::Install();
        QApplication::setStyle(QStringLiteral("Fusion"));
        defaultFont_ = QApplication::font();
    }
    void cleanup() {
        CloseAll();
        QApplication::setFont(defaultFont_);
    }
    void cleanupTestCase() { fw::DialogTestHook::Uninstall(); }

    void windowManagerHints_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<int>("contentHeight");
        QTest::newRow("cataloger window") << MakeWindow(MakeMain) << true << 640 << 500;
        QTest::newRow("Preferences") << MakeWindow(MakePrefs) << true << 400 << 200;
        QTest::newRow("About") << MakeWindow(MakeAbout) << true << 300 << 337;
        QTest::newRow("catalog view (resizable)") << MakeWindow(MakeView) << false << 480 << 360;
    }
    void windowManagerHints() {
        QFETCH(MakeWindow, make);
        QFETCH(bool, fixed);
        QFETCH(int, contentWidth);
        QFETCH(int, contentHeight);
        const auto w = make();
        QMainWindow* frame = w->widget();
        QVERIFY(frame->isVisible());
        QCOMPARE(w->contentWidget()->size(), QSize(contentWidth, contentHeight));
        // What the window manager is told: the frame's minimum and maximum, menu bar and toolbar included.
        QCOMPARE(frame->minimumSize(), frame->size());
        if (fixed) {
            QCOMPARE(frame->maximumSize(), frame->size());
            QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        } else {
            QVERIFY(frame->maximumWidth() > frame->width());
            QVERIFY(frame->maximumHeight() > frame->height());
        }
        // A fixed window keeps its size when asked for another.
        frame->resize(frame->width() + 50, frame->height() + 40);
        QApplication::processEvents();
        if (fixed) QCOMPARE(frame->size(), frame->minimumSize());
    }

    void noTextCutOff_data() {
        QTest::addColumn<MakeWindow>("make");
        QTest::addColumn<int>("points");
        const std::pair<const char*, MakeWindow> windows[] = {
            {"cataloger", MakeWindow(MakeMain)}, {"Preferences", MakeWindow(MakePrefs)}, {"About", MakeWindow(MakeAbout)}};
        // The default font and fonts up to three points larger (a desktop's own default may be 12).
        for (const auto& [name, make] : windows)
            for (int points : {9, 10, 11, 12})
                QTest::newRow(qPrintable(QString("%1 at %2 pt").arg(name).arg(points))) << make << points;
    }
    void noTextCutOff() {
        QFETCH(MakeWindow, make);
        QFETCH(int, points);
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), points));
        const auto w = make();
        if (const auto main = w.As<WindowMain>()) {
            // The status line as a run leaves it, and a path in each location text.
            main->StatusBarText()->setText("1234567 files cataloged.");
            main->FO_StartLocationText()->setText("/home/someone/Documents/Projects/2024/Catalog of everything/");
        }
        const QStringList cut = CutTexts(w->widget());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
    }

    // A font that grows while the window is open: the texts fit again.
    void textsFitAgainWhenTheFontChanges() {
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        const auto w = NewWindow();
        QVERIFY(CutTexts(w->widget()).isEmpty());
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        QApplication::processEvents();
        const QStringList cut = CutTexts(w->widget());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        // Texts that fit at the designed size keep it.
        QCOMPARE(w->Control("CO_DP_NameCheck")->widget()->font().pointSize(), 12);
    }

    void aboutWindowShowsNoTitle() {
        const auto about = WindowAbout::Instance();
        QCOMPARE(about->Title(), std::string());
        // The title the platform gets: not empty (an empty one is replaced by the application's name),
        // yet nothing to read.
        const QString native = about->widget()->windowHandle()->title();
        QVERIFY(!native.isEmpty());
        QVERIFY(native.trimmed().isEmpty());
        // Other windows keep their titles.
        const auto w = NewWindow();
        QVERIFY(w->widget()->windowHandle()->title().startsWith("Untitled"));
    }

    void everyWindowCarriesTheApplicationIcon() {
        // The program's own Resources, as the executable finds them beside it.
        fw::SpecialFolder::SetApplicationFolderForTesting(QUARLIN_SOURCE_DIR);
        const MakeWindow makers[] = {MakeMain, MakePrefs, MakeAbout, MakeView};
        const QImage expected = QImage(QUARLIN_SOURCE_DIR "/Resources/QV_1_3_App_Icon_128x128.png")
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (const auto& make : makers) {
            const auto w = make();
            const QIcon icon = w->widget()->windowIcon();
            QVERIFY(!icon.isNull());
            QCOMPARE(icon.pixmap(128, 128).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        }
        fw::SpecialFolder::SetApplicationFolderForTesting("");
    }

    void levelFieldsShowStoredValuesWhole_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("four digits") << 1000 << 7999;
        QTest::newRow("largest") << 2147483647 << 2147483647;
        QTest::newRow("negative") << -12 << 255;
    }
    void levelFieldsShowStoredValuesWhole() {
        QFETCH(int, start);
        QFETCH(int, end);
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        s->LevelStart = start;
        s->LevelEnd = end;
        {
            App::OpeningScope opening;
            s->SetInterfaceFromCatalogerSettings();
        }
        QCOMPARE(w->CO_DP_LevelStart()->Text(), std::to_string(start));
        QCOMPARE(w->CO_DP_LevelEnd()->Text(), std::to_string(end));
        QCOMPARE(static_cast<QLineEdit*>(w->CO_DP_LevelStart()->widget())->text(), QString::number(start));
        QCOMPARE(static_cast<QLineEdit*>(w->CO_DP_LevelEnd()->widget())->text(), QString::number(end));
        // Typing still stops at three digits in the stop field.
        w->CO_01_LevelsBetween()->setValue(true);
        auto* stop = static_cast<QLineEdit*>(w->CO_DP_LevelEnd()->widget());
        w->CO_DP_LevelEnd()->setText("");
        stop->setFocus();
        QTest::keyClicks(stop, "12345");
        QCOMPARE(stop->text(), QString("123"));
    }

    void escapeStopsARunWhateverHadTheKeyboard_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("menu bar after a menu closed with Escape") << "menu bar";
        QTest::newRow("date format pop-up") << "FO_01_DateFormat";
        QTest::newRow("status log") << "SL_StatusLogField";
        QTest::newRow("check box") << "FO_01_Beep";
        QTest::newRow("custom delimiter field") << "FO_01_CustomDelimiter_EF";
        QTest::newRow("Select button") << "FO_StartLocationSelect";
    }
    void escapeStopsARunWhateverHadTheKeyboard() {
        QFETCH(QString, holder);
        const auto w = NewWindow();
        w->widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->widget(), quarlin_test::kPatienceMs));
        const auto s = w->CatalogerSettingsMgr();
        QWidget* focus = nullptr;
        if (holder == "menu bar") {
            // A menu opened from the bar and closed with Escape leaves the bar with the keyboard.
            QMenuBar* bar = w->widget()->menuBar();
            QAction* file = bar->actions().first();
            bar->setActiveAction(file);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, quarlin_test::kPatienceMs);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == nullptr, quarlin_test::kPatienceMs);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(bar), quarlin_test::kPatienceMs);
            focus = bar;
        } else {
            const auto control = w->Control(holder.toStdString());
            control->setEnabled(true);
            w->TabPanel1()->setValue(control->PanelIndex() > 0 ? control->PanelIndex() - 1 : 0);
            control->SetFocus();
            focus = control->widget();
            QTRY_VERIFY_WITH_TIMEOUT(focus->hasFocus(), quarlin_test::kPatienceMs);
        }
        // Not running: the key is not the window's, and nothing is asked to stop.
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!s->CancelCataloger);
        if (holder == "menu bar") {
            // That Escape let the bar go; take it back for the run.
            QMenuBar* bar = w->widget()->menuBar();
            bar->setActiveAction(bar->actions().first());
            QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() != nullptr, quarlin_test::kPatienceMs);
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(bar), quarlin_test::kPatienceMs);
        }
        s->CatalogerRunning = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(s->CancelCataloger);
        s->CatalogerRunning = false;
        s->CancelCataloger = false;
    }

    // The level fields take only digits and editing keys: their own key filter uses Escape up first.
    void levelFieldsKeepEscapeToThemselves() {
        const auto w = NewWindow();
        const auto s = w->CatalogerSettingsMgr();
        w->CO_01_LevelsBetween()->setValue(true);
        s->CatalogerRunning = true;
        QTest::keyClick(w->CO_DP_LevelEnd()->widget(), Qt::Key_Escape);
        QVERIFY(!s->CancelCataloger);
        s->CatalogerRunning = false;
    }
};

QUARLIN_GUI_TEST_MAIN(TestWindowDesktop, TestApp)
#include "test_window_desktop.moc"
