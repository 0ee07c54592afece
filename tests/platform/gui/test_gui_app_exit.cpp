// The end of the application object: once it has deleted the QApplication it made, none of Qt's pool
// threads is left in the process, not even one that is slow on its way out. (A pool thread still leaving
// when the process exits loses its per-thread clean-up, a leak at exit.) The file-type patterns' read has
// stopped before the QApplication goes. The test makes and deletes the application itself, so its main
// makes none.

#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/core/MimeTypeCache.h"
#include "platform/gui/Application.h"
#include "support/TestMain.h"

namespace {

// How long a pool thread is held on its way out: its pool loop is over by then, so deleting the
// QApplication no longer waits for it.
constexpr auto kSlowLeave = std::chrono::milliseconds(1500);

std::atomic<pid_t> g_poolThread{0};        // the pool thread that ran the task
std::atomic<bool> g_poolThreadLeft{false}; // set as that thread's last step of its own

// Made on a pool thread; its destructor runs when that thread ends, after Qt has let the thread go.
struct SlowToLeave {
    ~SlowToLeave() {
        std::this_thread::sleep_for(kSlowLeave);
        g_poolThreadLeft.store(true);
    }
};

bool ThreadExists(pid_t tid) { return QFileInfo::exists(QStringLiteral("/proc/self/task/%1").arg(tid)); }

QString ThreadName(pid_t tid) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
    if (!comm.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(comm.readAll()).trimmed();
}

} // namespace

class TestGuiAppExit : public QObject {
    Q_OBJECT

private slots:
    void poolThreadsHaveLeftOnceTheApplicationIsDeleted() {
        char name[] = "test_gui_app_exit";
        char* argv[] = {name, nullptr};
        int argc = 1;
        auto app = std::make_unique<fw::Application>(argc, argv);
        QVERIFY(app->qApplication());

        // The pool painting uses; its thread records who it is and then goes back to the pool.
        QThreadPool::globalInstance()->start([] {
            thread_local SlowToLeave slow;
            (void)slow;
            g_poolThread.store(::gettid());
        });
        QTRY_VERIFY_WITH_TIMEOUT(g_poolThread.load() != 0, 120000);
        const pid_t tid = g_poolThread.load();
        QVERIFY(ThreadExists(tid));
        QCOMPARE(ThreadName(tid), QStringLiteral("Thread (pooled)")); // the name the wait goes by

        app.reset();
        QVERIFY(g_poolThreadLeft.load());
        QVERIFY(!ThreadExists(tid));
    }

    // A run recording file types may leave the patterns' thread reading (it asks the toolkit's database):
    // it has stopped before the QApplication goes.
    void thePatternsReadIsStoppedBeforeTheToolkitGoes() {
        char name[] = "test_gui_app_exit";
        char* argv[] = {name, nullptr};
        int argc = 1;
        auto app = std::make_unique<fw::Application>(argc, argv);
        QVERIFY(app->qApplication());
        bool readingAsTheToolkitWent = true;
        bool toolkitGone = false;
        QObject::connect(app->qApplication(), &QObject::destroyed, [&] {
            toolkitGone = true;
            readingAsTheToolkitWent = fw::MimeTypeCache::Reading();
        });
        fw::MimeTypeCache::HoldReadingForTesting(true); // the read stays under way until it is stopped
        fw::MimeTypeCache::StartReading();
        const bool reading = fw::MimeTypeCache::Reading();
        app.reset();
        fw::MimeTypeCache::StopReading(); // whatever the verdict, no thread is left held
        fw::MimeTypeCache::HoldReadingForTesting(false);
        QVERIFY(reading);
        QVERIFY(toolkitGone);
        QVERIFY(!readingAsTheToolkitWent);
    }
};

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid() || !quarlin_test::UseFreshHome(home.path())) return 3;
    TestGuiAppExit tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "test_gui_app_exit.moc"
