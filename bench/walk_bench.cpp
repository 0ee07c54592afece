// quarlin_walk_bench TREE SAVE_FOLDER: one cataloging run of TREE with every property a run records
// switched on, headless, written as SAVE_FOLDER/bench_catalog.txt. Prints the recorded items, the run's
// wall-clock seconds and the longest pause of the event loop while the run went on (a 1 ms timer's
// largest gap between two firings, less its interval).
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "app/App.h"
#include "engine/CatalogerObj.h"
#include "platform/core/FolderItem.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "window/WindowMain.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TREE SAVE_FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string tree = argv[1];
    const std::string save = argv[2];
    App app(argc, argv);

    fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
    s.FO_StartLocation = fw::FolderItem::FromPath(tree);
    s.FO_SaveLocation = fw::FolderItem::FromPath(save);
    s.FO_SaveLocationName = "bench_catalog.txt";
    s.FO_01_ViewCatalog = false;
    s.FO_01_SaveStatusLog = 0;
    s.FO_01_DateFormat = 2;
    s.CO_DP_Name = s.CO_DP_Path = s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = s.CO_DP_Type = true;
    s.CO_DP_CreationDate = s.CO_DP_ModificationDate = s.CO_DP_Locked = s.CO_DP_Visible = true;
    s.CO_DP_DisplayedName = s.CO_DP_Owner = s.CO_DP_Group = s.CO_DP_Permissions = true;

    auto run = std::make_shared<CatalogerObj>();
    run->Constructor(w);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last > longest) longest = now - last;
        last = now;
    });
    clock.start();
    tick.start();
    last = clock.nsecsElapsed();
    run->Run();
    const bool ended = fw::WaitForThread(run, 3600 * 1000);
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    tick.stop();
    const double pauseMs = static_cast<double>(longest) / 1e6 - 1.0;
    std::printf("items %d seconds %.3f longest_pause_ms %.1f%s\n", run->itemCount, seconds,
                pauseMs < 0 ? 0.0 : pauseMs, ended ? "" : " (did not end)");
    return ended ? 0 : 1;
}
