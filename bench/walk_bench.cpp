// quarlin_walk_bench TREE SAVE_FOLDER [PROPERTIES]: one cataloging run of TREE with every property a run
// records switched on (or only those of the comma-separated list PROPERTIES, such as "Name,Path,Size",
// to see what each costs), headless, written as SAVE_FOLDER/bench_catalog.txt. Prints the recorded items, the run's
// wall-clock seconds and the longest pause of the event loop while the run went on: the largest gap
// between two deliveries of an event that re-posts itself, so that every turn of the loop delivers
// one. (A 1 ms timer's largest gap is printed too; timers may wait longer than posted events.)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/App.h"
#include "engine/CatalogerObj.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "window/WindowMain.h"

namespace {

// Counts the gaps between the turns of the event loop: each delivery posts the next event.
class LoopProbe : public QObject {
public:
    explicit LoopProbe(const QElapsedTimer& clock) : clock_(clock) {}
    void Start() {
        last_ = clock_.nsecsElapsed();
        running_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }
    void Stop() { running_ = false; }
    qint64 Longest() const { return longest_; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        const qint64 now = clock_.nsecsElapsed();
        if (report_ && now - last_ > 15000000)
            std::fprintf(stderr, "loop pause %.1f ms ending at %.3f s\n", static_cast<double>(now - last_) / 1e6,
                         static_cast<double>(now) / 1e9);
        if (now - last_ > longest_) longest_ = now - last_;
        last_ = now;
        if (running_) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    const QElapsedTimer& clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    bool running_ = false;
    const bool report_ = qEnvironmentVariableIsSet("QUARLIN_BENCH_GAPS");
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TREE SAVE_FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string tree = argv[1];
    const std::string save = argv[2];
    App app(argc, argv);
#ifdef QUARLIN_MACAPI_PATH
    fw::System::MapLibrary(fw::System::CarbonLibrary, QUARLIN_MACAPI_PATH);
#endif

    fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
    s.FO_StartLocation = fw::FolderItem::FromPath(tree);
    s.FO_SaveLocation = fw::FolderItem::FromPath(save);
    s.FO_SaveLocationName = "bench_catalog.txt";
    s.FO_01_ViewCatalog = qEnvironmentVariableIsSet("QUARLIN_BENCH_VIEW");   // the catalog view, when asked
    s.FO_01_SaveStatusLog = 0;
    s.FO_01_DateFormat = 2;
    const std::string only = argc > 3 ? std::string(",") + argv[3] + "," : "";
    auto on = [&only](const char* name) { return only.empty() || only.find(std::string(",") + name + ",") != std::string::npos; };
    s.CO_DP_Name = on("Name");
    s.CO_DP_Path = on("Path");
    s.CO_DP_Size = on("Size");
    s.CO_DP_CreatorCode = on("CreatorCode");
    s.CO_DP_TypeCode = on("TypeCode");
    s.CO_DP_Type = on("Type");
    s.CO_DP_CreationDate = on("CreationDate");
    s.CO_DP_ModificationDate = on("ModificationDate");
    s.CO_DP_Locked = on("Locked");
    s.CO_DP_Visible = on("Visible");
    s.CO_DP_DisplayedName = on("DisplayedName");
    s.CO_DP_Owner = on("Owner");
    s.CO_DP_Group = on("Group");
    s.CO_DP_Permissions = on("Permissions");

    auto run = std::make_shared<CatalogerObj>();
    run->Constructor(w);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestAt = 0;   // when the longest pause ended
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (qEnvironmentVariableIsSet("QUARLIN_BENCH_GAPS") && now - last > 15000000)
            std::fprintf(stderr, "gap %.1f ms ending at %.3f s\n", static_cast<double>(now - last) / 1e6,
                         static_cast<double>(now) / 1e9);
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
    });
    LoopProbe probe(clock);
    clock.start();
    tick.start();
    probe.Start();
    last = clock.nsecsElapsed();
    run->Run();
    const bool ended = fw::WaitForThread(run, 3600 * 1000);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    probe.Stop();
    const double timerGapMs = static_cast<double>(longest) / 1e6 - 1.0;
    std::printf("items %d seconds %.3f longest_pause_ms %.1f timer_gap_ms %.1f%s\n", run->itemCount, seconds,
                static_cast<double>(probe.Longest()) / 1e6, timerGapMs < 0 ? 0.0 : timerGapMs,
                ended ? "" : " (did not end)");
    std::fprintf(stderr, "the longest pause ended %.3f s after the start\n", static_cast<double>(longestAt) / 1e9);
    return ended ? 0 : 1;
}
