// The toolkit's messages under a platform with no screen: the application drops the three notices that
// the platform gives for every window (it keeps no size hints, it stacks no window), and passes every
// other message on to the handler that was there before it. QtTest takes every message with a handler
// of its own, installed when its run starts: the test makes the application inside that run, so that the
// handler there before the application's is QtTest's, whose record shows what the application passed
// on. A recording handler in front shows what reached the application's. Its main makes no application.

#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

#include "platform/gui/Application.h"
#include "support/TestMain.h"

namespace {

// The platform's notices for a window it cannot keep size hints for or stack.
const char* const kUnseenWindowNotices[] = {"This plugin does not support propagateSizeHints()",
                                            "This plugin does not support raise()",
                                            "This plugin does not support lower()"};

// What reached the handler in front of the application's, which passes each message on to it.
QStringList g_received;
QtMessageHandler g_applicationHandler = nullptr;

void RecordAndPassOn(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_received.append(text);
    g_applicationHandler(type, context, text);
}

} // namespace

class TestGuiAppMessages : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fw::Application> app_;

private slots:
    void initTestCase() {
        static char name[] = "test_gui_app_messages";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        app_ = std::make_unique<fw::Application>(argc, argv);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    }
    void init() {
        g_received.clear();
        g_applicationHandler = qInstallMessageHandler(RecordAndPassOn);
    }
    void cleanup() { qInstallMessageHandler(g_applicationHandler); }
    void cleanupTestCase() { app_.reset(); }

    void onlyTheNoticesOfUnseenWindowsAreDropped_data() {
        QTest::addColumn<int>("type"); // QtMsgType
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("passedOn");
        for (const char* notice : kUnseenWindowNotices)
            QTest::addRow("%s", notice) << int(QtWarningMsg) << QString(notice) << false;
        // clang-format off
        QTest::newRow("another warning") << int(QtWarningMsg) << "A warning of the program's own" << true;
        QTest::newRow("another notice of the platform")
            << int(QtWarningMsg) << "This plugin does not support setting window opacity" << true;
        QTest::newRow("a notice's text and more")
            << int(QtWarningMsg) << "This plugin does not support raise() for this window" << true;
        QTest::newRow("a critical message") << int(QtCriticalMsg) << "A critical message of the program's own" << true;
        QTest::newRow("a notice's text as a debug message")
            << int(QtDebugMsg) << "This plugin does not support propagateSizeHints()" << true;
        QTest::newRow("an information") << int(QtInfoMsg) << "An information of the program's own" << true;
        // clang-format on
    }
    void onlyTheNoticesOfUnseenWindowsAreDropped() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, passedOn);
        const auto msgType = static_cast<QtMsgType>(type);
        // A message that is passed on must reach QtTest's handler; one that is dropped must not.
        if (passedOn) QTest::ignoreMessage(msgType, qPrintable(text));
        else QTest::failOnWarning(qPrintable(text));
        QMessageLogger logger(__FILE__, __LINE__, Q_FUNC_INFO);
        switch (msgType) {
        case QtWarningMsg: logger.warning("%s", qPrintable(text)); break;
        case QtCriticalMsg: logger.critical("%s", qPrintable(text)); break;
        case QtDebugMsg: logger.debug("%s", qPrintable(text)); break;
        case QtInfoMsg: logger.info("%s", qPrintable(text)); break;
        default: QFAIL("no such row");
        }
        QCOMPARE(g_received, QStringList{text});
    }

    // The notices as the platform gives them, for a window shown, given new size limits, raised and
    // lowered: they come, and go no further.
    void theNoticesOfAShownWindowGoNoFurther() {
        for (const char* notice : kUnseenWindowNotices) QTest::failOnWarning(notice);
        QWidget window;
        window.resize(200, 150);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, quarlin_test::kPatienceMs));
        window.setMinimumSize(100, 80);
        window.raise();
        window.lower();
        for (const char* notice : kUnseenWindowNotices)
            QVERIFY2(g_received.contains(QLatin1String(notice)), qPrintable(g_received.join('\n')));
    }
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid() || !quarlin_test::UseFreshHome(home.path())) return 3;
    TestGuiAppMessages tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_gui_app_messages.moc"
