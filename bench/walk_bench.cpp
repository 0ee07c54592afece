// quarlin_walk_bench TREE SAVE_FOLDER [PROPERTIES]: one cataloging run of TREE with every property a run
// records switched on (or only those of the comma-separated list PROPERTIES, such as "Name,Path,Size",
// to see what each costs), headless, written as SAVE_FOLDER/bench_catalog.txt. Prints the recorded items, the run's
// wall-clock seconds and the longest pause of the event loop while the run went on: the largest gap
// between two deliveries of an event that re-posts itself, so that every turn of the loop delivers
// one, the turn in which the run ends included. (A 1 ms timer's largest gap is printed too; timers may
// wait longer than posted events.) On the error output: when the longest pause ended and the last
// status line the run had written by then, which tells the step it came in. The window is shown and
// left to settle before the run starts, as a window on screen is when the user starts a run; the
// longest turn of its first showing is printed apart (window_show_ms).
//
// With QUARLIN_BENCH_VIEW set, the run has View Catalog on, and the program also measures the view's
// opening: from the first turn of the event loop after the walk's end (the status line "Time to
// catalog") through reading the catalog back and showing it until the view has found every line of it,
// and half a second more. It prints the catalog's bytes, the seconds that took and the longest pause of
// the event loop in that time. (The pause in which the walk ended counts as the run's, above.)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "engine/CatalogerObj.h"
#include "platform/core/FolderItem.h"
#include "platform/core/System.h"
#include "platform/gui/ReadOnlyTextView.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "window/WindowMain.h"
#include "window/WindowViewText.h"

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
    // A mark looked for at every turn; pauses from the turn where it first holds on are kept apart.
    void SetMark(std::function<bool()> mark) { mark_ = std::move(mark); }
    // What the program was at (read when a pause ends that is the longest so far), and when that was.
    void SetWhere(std::function<std::string()> where) { where_ = std::move(where); }
    const std::string& LongestWhere() const { return longestWhere_; }
    qint64 LongestAt() const { return longestAt_; }
    qint64 MarkedAt() const { return markedAt_; }
    qint64 LongestSinceMark() const { return longestSinceMark_; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        const qint64 now = clock_.nsecsElapsed();
        if (report_ && now - last_ > 15000000)
            std::fprintf(stderr, "loop pause %.1f ms ending at %.3f s\n", static_cast<double>(now - last_) / 1e6,
                         static_cast<double>(now) / 1e9);
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestAt_ = now;
            if (where_) longestWhere_ = where_();
        }
        if (markedAt_ >= 0 && now - last_ > longestSinceMark_) longestSinceMark_ = now - last_;
        if (markedAt_ < 0 && mark_ && mark_()) markedAt_ = now; // it came during this pause
        last_ = now;
        if (running_) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    const QElapsedTimer& clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    bool running_ = false;
    std::function<bool()> mark_;
    std::function<std::string()> where_;
    std::string longestWhere_;
    qint64 longestAt_ = 0;
    qint64 markedAt_ = -1;
    qint64 longestSinceMark_ = 0;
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
    fw::System::MapLibrary(fw::System::CarbonLibrary, QUARLIN_MACAPI_PATH);

    fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
    s.FO_StartLocation = fw::FolderItem::FromPath(tree);
    s.FO_SaveLocation = fw::FolderItem::FromPath(save);
    s.FO_SaveLocationName = "bench_catalog.txt";
    const bool view = qEnvironmentVariableIsSet("QUARLIN_BENCH_VIEW");
    s.FO_01_ViewCatalog = view; // the catalog view, when asked
    s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogNotSaved;
    s.FO_01_DateFormat = CatalogerSettingsMgrObj::kDateSQL;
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
    qint64 longestAt = 0; // when the longest pause ended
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
    {
        // The last line of the status log: which step of the run the longest pause ended in.
        fw::Ref<fw::TextArea> log = w->SL_StatusLogField();
        probe.SetWhere([log] {
            const std::string& text = log->Text();
            const size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
            const size_t newline = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
            const size_t from = newline == std::string::npos ? 0 : newline + 1;
            return text.substr(from, end - from);
        });
    }
    if (view) {
        // The walk is over once the run reports its time; reading the catalog back and viewing it follow.
        fw::Ref<fw::TextArea> log = w->SL_StatusLogField();
        probe.SetMark([log] {
            const std::string& text = log->Text();
            return text.size() > 64 && text.find("Time to catalog", text.size() - 64) != std::string::npos;
        });
    }
    // The window's first showing (polish, layout, first paint) is the window's, not the run's: it
    // comes before the run here, as when the user starts a run in a window on screen, and its longest
    // turn is printed on its own.
    qint64 windowShow = 0;
    {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            windowShow = std::max(windowShow, turn.nsecsElapsed());
            QThread::msleep(2);
        }
    }
    clock.start();
    tick.start();
    probe.Start();
    last = clock.nsecsElapsed();
    run->Run();
    const bool ended = fw::WaitForThread(run, 3600 * 1000);
    // The turn in which the run ended is a pause of its own: the probe's next delivery closes it.
    QCoreApplication::sendPostedEvents(&probe, QEvent::User);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    double viewSeconds = -1;
    if (view && ended) {
        // The newest catalog view, once it has found every line, and half a second after.
        fw::ReadOnlyTextView* widget = nullptr;
        for (int i = 0; i < fw::Application::Current()->WindowCount(); ++i)
            if (auto v = fw::Application::Current()->Window(i).As<WindowViewText>())
                widget = v->Control<fw::TextArea>("EditField1")->widget()->findChild<fw::ReadOnlyTextView*>();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (viewSeconds >= 0 || (widget && widget->indexing())) return;
            viewSeconds = static_cast<double>(clock.nsecsElapsed() - probe.MarkedAt()) / 1e9;
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
        });
        poll.start();
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    tick.stop();
    probe.Stop();
    const double timerGapMs = static_cast<double>(longest) / 1e6 - 1.0;
    std::printf("items %d seconds %.3f longest_pause_ms %.1f timer_gap_ms %.1f window_show_ms %.1f%s\n",
                run->itemCount, seconds, static_cast<double>(probe.Longest()) / 1e6, timerGapMs < 0 ? 0.0 : timerGapMs,
                static_cast<double>(windowShow) / 1e6, ended ? "" : " (did not end)");
    if (view) {
        fw::FolderItemRef catalog = fw::FolderItem::FromPath(save)->Child("bench_catalog.txt");
        std::printf("view_bytes %llu view_seconds %.3f view_pause_ms %.1f%s\n",
                    static_cast<unsigned long long>(catalog ? catalog->Length() : 0), viewSeconds,
                    static_cast<double>(probe.LongestSinceMark()) / 1e6, viewSeconds >= 0 ? "" : " (no view)");
    }
    std::fprintf(stderr, "the longest pause ended %.3f s after the start, after the status line \"%s\"\n",
                 static_cast<double>(probe.LongestAt()) / 1e9, probe.LongestWhere().c_str());
    std::fprintf(stderr, "the longest timer gap ended %.3f s after the start\n", static_cast<double>(longestAt) / 1e9);
    return ended ? 0 : 1;
}
