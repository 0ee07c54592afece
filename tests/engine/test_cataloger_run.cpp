// One cataloging run from start to end: its status lines, the window's running and not-running states,
// the beep, the stop sheet with Stop and Continue, conditions of the file system that must not end a run
// (a vanished child, a link back into the walk, an unreadable folder, a package test on a folder that
// has gone), packages, two windows running at once, and the quit decision.
#include "support/GuiTestMain.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>

#include "app/PreferencesMgr.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/ProgressWheel.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/Toolbar.h"
#include "support/EngineTestSupport.h"
#include "support/StandardErrorCapture.h"
#include "window/Toolbar1.h"
#include "window/WindowViewText.h"

using namespace enginetest;

namespace {

// A run that makes stop requests and records what its progress checks saw.
class ObservedCataloger : public CatalogerObj {
public:
    // Item counts at which CatalogItem sets CancelCataloger, just after recording that item. With
    // {50, 150} the requests are made at the 50th and at the 150th recorded item.
    std::vector<int> requestAtItem; // set CancelCataloger when this many items are recorded
    // -1 means no such request. It is set after the base check has already run, so that check
    // never sees it and a later check does. It fires once and then goes back to -1.
    int requestAfterCheckAt = -1;   // set it right after the progress check at this count
    // Filled in UboundCheck before the base check runs, and only when the count is a multiple of
    // 100 with a request pending. stopAndContinue compares it with each row's expected sheet
    // counts.
    std::vector<int> sheetsAt;      // counts at which a check met a request
    // One status bar text for each sheet answered Continue, read after the base check returns with
    // the request cleared. After a Stop the request is still set, so nothing is read.
    std::vector<std::string> statusAtSheet;
    // Called after every recorded item, after any request for that count has been set. Tests use
    // it to change the tree, the settings or the window at a chosen point of the walk.
    std::function<void(CatalogerObj&, const fw::FolderItemRef&)> onRecorded;
    // The window's state seen when the first item was recorded.
    bool sawRunning = false, sawWheel = false, sawStartEnabled = true, sawStopEnabled = false,
         sawCancel = true;
    // The status log as it read at the first recorded item, so completeRun can check the lines
    // written before the walk reached any item.
    std::string sawLog;

protected:
    // The base decides first. An item it does not record returns false at once, so itemCount, the
    // requests and onRecorded all follow recorded items only. With kFilesOnly, stopAndContinue's
    // counts match the file numbers alone.
    bool CatalogItem(const fw::FolderItemRef& item) override {
        const bool recorded = CatalogerObj::CatalogItem(item);
        if (!recorded) return false;
        // Sampled once, at the first item, after the run has passed its start. Later items are not
        // sampled.
        if (itemCount == 1) {
            sawRunning = CatalogerSettingsMgr->CatalogerRunning;
            sawCancel = CatalogerSettingsMgr->CancelCataloger;
            sawWheel = ParentWindow->ProgressWheel1()->Visible();
            auto bar = ParentWindow->Control<fw::Toolbar>("Toolbar11");
            sawStartEnabled = bar->Item(Toolbar1::kStartItemIndex)->Enabled();
            sawStopEnabled = bar->Item(Toolbar1::kStopItemIndex)->Enabled();
            sawLog = StatusLog(ParentWindow);
        }
        // Any entry equal to the new count sets the request. The run itself reads it only at a
        // later progress check.
        if (std::find(requestAtItem.begin(), requestAtItem.end(), itemCount) != requestAtItem.end())
            CatalogerSettingsMgr->CancelCataloger = true;
        if (onRecorded) onRecorded(*this, item);
        return true;
    }
    // A coroutine around the base check. The pending request is noted before the await, because a
    // Stop leaves CancelCataloger set and a Continue clears it. Only the state before the await
    // shows that this check met a request.
    fw::Task UboundCheck() override {
        if (itemCount % 100 == 0 && CatalogerSettingsMgr->CancelCataloger) sheetsAt.push_back(itemCount);
        co_await CatalogerObj::UboundCheck();
        // True only after a Continue: a request was pending at this count, it is gone now, and no
        // status text has been taken for the newest sheet yet. Example: a sheet at 100 answered
        // Continue gives one entry, "100 files cataloged.".
        if (itemCount % 100 == 0 && CatalogerSettingsMgr->CancelCataloger == false && !sheetsAt.empty() &&
            statusAtSheet.size() < sheetsAt.size())
            statusAtSheet.push_back(ParentWindow->StatusBarText()->Text());
        // Handled after the base check, so this check passes without the request. With 100 files
        // and a value of 100, the last check at 100 sets it and the check at the folder end meets
        // it.
        if (itemCount == requestAfterCheckAt) {
            requestAfterCheckAt = -1;
            CatalogerSettingsMgr->CancelCataloger = true;
        }
    }
};

// Counts the turns of the event loop: each delivery of its event posts the next.
class LoopTurns : public QObject {
public:
    // Posts the first event. From then on each delivered event posts one more, so exactly one is
    // queued at any time.
    LoopTurns() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    int Count() const { return count_; }

protected:
    // Other event types go to QObject. A User event adds a turn and queues the next one, so Count
    // rises only while the event loop is delivering posted events.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        ++count_;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }

private:
    int count_ = 0;
};

// Makes n files named f0000, f0001 and so on, each holding the single byte "x", after creating the
// folder. An empty folder name puts the files straight into the tree's top folder. The four-digit
// padding keeps text order equal to numeric order up to 10000 files.
void ManyFiles(Tree& tree, const std::string& folder, int n) {
    if (!folder.empty()) tree.Folder(folder);
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%04d", i);
        tree.File(folder.empty() ? name : folder + "/" + name, "x");
    }
}

// A run whose reset of its lists a test can call.
class ResettableCataloger : public CatalogerObj {
public:
    // Opens the protected ResetVariables to resetVariablesEmptiesTheListsAndShowsIdle.
    void Reset() { ResetVariables(); }
};

// Turns on all fourteen CO_DP properties. That test later sums the lengths of the fourteen
// matching arrays after Reset.
void SetEveryRecordedProperty(CatalogerSettingsMgrObj& s) {
    s.CO_DP_Name = s.CO_DP_Path = s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = s.CO_DP_Type = true;
    s.CO_DP_CreationDate = s.CO_DP_ModificationDate = s.CO_DP_Locked = s.CO_DP_Visible = true;
    s.CO_DP_DisplayedName = s.CO_DP_Owner = s.CO_DP_Group = s.CO_DP_Permissions = true;
}

// Counts the open application windows that are WindowViewText views, shared or not.
// finishingAfterStop uses it to tell whether the finishing step opened one.
int OpenViews() {
    int n = 0;
    for (int i = 0; i < fw::Application::Current()->WindowCount(); ++i)
        if (fw::Application::Current()->Window(i).As<WindowViewText>()) ++n;
    return n;
}

// Counts newline characters only, so a last line without one is not counted: "a\nb" gives 1 and
// "a\nb\n" gives 2.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace

// Qt Test runs these private slots in the order they are declared. initTestCase runs once before
// all tests, init runs before each test and cleanupTestCase runs after all of them. Each name_data
// slot supplies the rows its test is run once for.
class TestCatalogerRun : public QObject {
    Q_OBJECT
private slots:
    // Fixes the clock every test reads. Names built from the current date, such as the status log
    // file expected in finishingAfterStop and problemLinesGoToTheStandardErrorWhereNobodySeesThem,
    // then come out the same on every run.
    void initTestCase() {
        fw::DialogTestHook::Install();
        fw::Thread::SetTimeSlice(0, 1);
        fw::Date::SetNowForTesting(FixtureTime(7));
    }
    // Gives back the real clock once every test has run.
    void cleanupTestCase() { fw::Date::ClearNowForTesting(); }
    // Installed again before each test function, because completeRun, stopAndContinue and others
    // count the dialogs recorded since that point.
    void init() { fw::DialogTestHook::Install(); }

    void completeRun_data() {
        QTest::addColumn<bool>("beep");
        QTest::newRow("without beep") << false;
        QTest::newRow("with beep") << true;
    }
    // Runs a three-item tree to its end, once without the beep and once with it. It checks the
    // window both from inside the run and after the run.
    void completeRun() {
        QFETCH(bool, beep);
        // Three items: the folder sub, the file sub/a and the file b.
        Tree tree;
        tree.Folder("sub");
        tree.File("sub/a", "1");
        tree.File("b", "22");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.FO_01_Beep = beep;
        s.CancelCataloger = true; // a request made before the run is dropped at its start
        w->SL_StatusLogField()->setText("the log of an earlier run\n");
        const int beeps = fw::BeepCount();

        // The observing subclass records the window's state at the first item, where a plain run
        // could not.
        auto run = RunToEnd<ObservedCataloger>(w);
        QVERIFY(run->Finished());
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 3));
        // The running state, seen from inside the run.
        QVERIFY(run->sawRunning);
        QVERIFY(run->sawWheel);
        QVERIFY(!run->sawStartEnabled);
        QVERIFY(run->sawStopEnabled);
        QVERIFY(!run->sawCancel);
        // At the first item only the start line, the header block and "Cataloging files." have
        // been written.
        QCOMPARE(run->sawLog, "Cataloger started.\n" + HeaderText(tree.Root()) + "\nCataloging files.\n");
        QVERIFY(run->sheetsAt.empty());
        // The not-running state.
        QVERIFY(!s.CatalogerRunning);
        QVERIFY(!s.CancelCataloger);
        QVERIFY(!w->ProgressWheel1()->Visible());
        QVERIFY(w->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStartItemIndex)->Enabled());
        QVERIFY(!w->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStopItemIndex)->Enabled());
        // Exactly one beep when FO_01_Beep is on, and none when it is off.
        QCOMPARE(fw::BeepCount() - beeps, beep ? 1 : 0);
        // On the complete path the run's count reaches the settings. stopAndContinue expects it to
        // stay 0 after a Stop.
        QCOMPARE(s.itemCount, 3);
        // The status bar shows the last line.
        const std::string log = StatusLog(w);
        // The log ends in a newline, so the search for the newline before the last line starts one
        // character earlier. Example: "x\nyz\n" has size 5. rfind from 3 finds index 1, the last
        // line starts at 2 and runs 5 - 2 - 1 = 2 characters, giving "yz".
        const size_t lastLine = log.rfind('\n', log.size() - 2) + 1;
        QCOMPARE(w->StatusBarText()->Text(), log.substr(lastLine, log.size() - lastLine - 1));
        // clang-format off
        QCOMPARE(ReadWhole(save.Path("catalog.txt")),
                 HeaderText(tree.Root()) + "\n3 files and folders cataloged\n"
                                           "Name\tPath\tSize\tCreator Code\tType Code\t\n"
                                           "b\t" + tree.Path("b") + "\t2\t****\t****\t\n"
                                           "sub\t" + tree.Path("sub/") + "\t0\t****\t****\t\n"
                                           "a\t" + tree.Path("sub/a") + "\t1\t****\t****\t\n");
        // clang-format on
        QCOMPARE(fw::DialogTestHook::Record().size(), size_t(0));
    }

    // The menu starts a run that the window keeps no reference to. The run must still reach its
    // end, write the catalog and clear CatalogerRunning.
    void aRunStartedByTheWindowKeepsItselfAlive() {
        Tree tree;
        tree.File("a", "1");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        QVERIFY(w->HandleMenu("CatalogCatalogFolder")); // the window drops its reference at once
        QVERIFY(!w->CatalogerSettingsMgr()->RunningCataloger);
        QVERIFY(w->CatalogerSettingsMgr()->CatalogerRunning);
        // Polls while letting the event loop turn, until the run clears the running flag or the
        // timeout passes.
        QTRY_VERIFY_WITH_TIMEOUT(!w->CatalogerSettingsMgr()->CatalogerRunning, kRunTimeoutMs);
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 1));
        QVERIFY(Exists(save.Path("catalog.txt")));
    }

    // An empty start folder still goes through the start, the walk, the saving and the end, and
    // records nothing.
    void emptyStartFolderGoesThroughEveryStep() {
        Tree tree;
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());
        QCOMPARE(run->itemCount, 0);
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 0));
        // The header, the count of 0, and then a single empty line with no item lines after it.
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), HeaderText(tree.Root()) + "\n0 files and folders cataloged\n\n");
        // -1 is the upper bound of an empty catalog list.
        // resetVariablesEmptiesTheListsAndShowsIdle expects 1 for two entries.
        QCOMPARE(run->GetCatalogUbound(), -1);
    }

    // Each row gives the number of files and the item counts at which requests are made. It also
    // gives a count at which a request is made just after the check, the answers in order, the
    // counts at which a check meets a request, whether the run ends stopped, and how many items it
    // records.
    void stopAndContinue_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<QList<int>>("requests");
        QTest::addColumn<int>("requestAfterCheck");
        QTest::addColumn<QList<int>>("answers"); // 0 Stop, 2 Continue
        QTest::addColumn<QList<int>>("sheets");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("recorded");

        // The request at item 50 waits for the check at 100, which shows the sheet. Stop ends the
        // run with 100 items recorded.
        QTest::newRow("stop at 100") << 250 << QList<int>{50} << -1 << QList<int>{0} << QList<int>{100} << true << 100;
        // The first request is met at 100 and answered Continue. The second, at 150, is met at 200
        // and answered Stop.
        QTest::newRow("continue at 100, stop at 200")
            << 250 << QList<int>{50, 150} << -1 << QList<int>{2, 0} << QList<int>{100, 200} << true << 200;
        // The request at 150 is met at 200. After Continue the walk records the last 50 files and
        // finishes normally.
        QTest::newRow("continue at 200") << 250 << QList<int>{150} << -1 << QList<int>{2} << QList<int>{200} << false
                                         << 250;
        // The request at 201 comes after the last multiple of 100 that a 250-file walk reaches.
        // The row expects no sheet, not even at the folder end at 250, and the run finishes with
        // the request still set.
        QTest::newRow("a request no check meets is not seen")
            << 250 << QList<int>{201} << -1 << QList<int>{} << QList<int>{} << false << 250;
        // With 100 files, the last check at 100 passes with no request and sets one just after.
        // The check at the folder end, still at 100, meets it.
        QTest::newRow("a request after the last check is met at the folder end")
            << 100 << QList<int>{} << 100 << QList<int>{0} << QList<int>{100} << true << 100;
        // Five files in b, and a request set just after the first check at count 0. The row
        // expects the sheet at 0 with nothing recorded.
        QTest::newRow("a request before the first item is met at a folder end")
            << 5 << QList<int>{} << 0 << QList<int>{0} << QList<int>{0} << true << 0;
    }
    void stopAndContinue() {
        QFETCH(int, files);
        QFETCH(QList<int>, requests);
        QFETCH(int, requestAfterCheck);
        QFETCH(QList<int>, answers);
        QFETCH(QList<int>, sheets);
        QFETCH(bool, stopped);
        QFETCH(int, recorded);

        Tree tree;
        // The first empty folder's end is a check at 0 that sets the request. The second empty
        // folder's end is a later check, still at 0, that meets it before any file of b is
        // recorded.
        if (requestAfterCheck == 0) {
            // An empty folder first: its end is the first progress check, with nothing recorded yet.
            tree.Folder("a_empty");
            tree.Folder("a_empty2");
            ManyFiles(tree, "b", files);
        } else {
            // Every file sits straight in the top folder.
            ManyFiles(tree, "", files);
        }
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        // Only files are recorded, so the folder b of the zero row never counts and the counts
        // match the file numbers.
        s.CO_01_FilesAndFolders = CatalogerSettingsMgrObj::kFilesOnly;
        s.FO_01_Beep = true;
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogInCatalog; // on the stop path the log goes to the shared text window
        // Queued in order, one answer for each sheet the row expects. Stop maps to the action
        // button and Continue to the cancel button.
        for (int a : answers)
            fw::DialogTestHook::AnswerButton(a == 0 ? fw::DialogTestHook::ActionButton
                                                    : fw::DialogTestHook::CancelButton);
        const int beeps = fw::BeepCount();

        // Built by hand rather than through RunToEnd, so the request fields are in place before
        // Constructor and Run.
        auto run = std::make_shared<ObservedCataloger>();
        for (int r : requests) run->requestAtItem.push_back(r);
        run->requestAfterCheckAt = requestAfterCheck;
        run->Constructor(w);
        run->Run();
        // Waits until the run's thread has ended or the timeout has passed.
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));

        QCOMPARE(QList<int>(run->sheetsAt.begin(), run->sheetsAt.end()), sheets);
        QCOMPARE(run->itemCount, recorded);
        // Exactly one message dialog for each expected sheet, so a request that no check meets
        // shows none.
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), static_cast<int>(sheets.size()));
        for (const auto& shown : fw::DialogTestHook::Record()) {
            if (shown.kind != fw::DialogTestHook::Kind::MessageDialog) continue;
            QCOMPARE(shown.message, std::string("Do you want to stop cataloging?"));
            QCOMPARE(shown.explanation,
                     std::string("All cataloging information collected will be handled as determined in these "
                                 "settings.\n\nThe cataloger will begin cataloging at the Start Folder the next "
                                 "time the cataloger is run."));
            QCOMPARE(shown.buttons, (std::vector<std::string>{"Stop", "Continue"}));
            QCOMPARE(shown.icon, 1);
            QCOMPARE(shown.windowTitle, w->Title());
            // The sheet is shown without blocking, with this window's title.
            QVERIFY(shown.async);
        }
        // Only a Continue fills statusAtSheet, and each entry names the count of its own sheet,
        // such as "100 files cataloged." after a Continue at 100.
        for (size_t i = 0; i < run->statusAtSheet.size(); ++i)
            QCOMPARE(run->statusAtSheet[i], std::to_string(run->sheetsAt[i]) + " files cataloged.");
        // One beep, whether the run was stopped or finished.
        QCOMPARE(fw::BeepCount() - beeps, 1);
        QVERIFY(!s.CatalogerRunning);
        QVERIFY(!w->ProgressWheel1()->Visible());
        QVERIFY(w->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStartItemIndex)->Enabled());
        QVERIFY(!w->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStopItemIndex)->Enabled());

        // After Stop the run is suspended, not finished. Its log ends with the stop line, no
        // catalog is written and its writer is gone.
        if (stopped) {
            QVERIFY(run->StoppedByUser());
            QVERIFY(!run->Finished());
            QVERIFY(run->Suspended());
            const std::string log = "Cataloger started.\n" + HeaderText(tree.Root()) +
                                    "\nCataloging files.\nCataloger stopped by user.\n";
            QCOMPARE(StatusLog(w), log);
            QVERIFY(!Exists(save.Path("catalog.txt")));
            QVERIFY(!run->CatalogWriter);
            QCOMPARE(s.itemCount, 0);   // not copied on the stop path
            QVERIFY(s.CancelCataloger); // Stop leaves the request
            // With kStatusLogInCatalog and no catalog written, the log lands at the end of the
            // shared text window. That window may already hold earlier text, so only its tail is
            // compared.
            auto shared = WindowViewText::Shared();
            const std::string text = shared->Control<fw::TextArea>("EditField1")->Text();
            // Keeps substr from receiving a start position past the end of the text, which would
            // throw.
            QVERIFY(text.size() >= log.size());
            QCOMPARE(text.substr(text.size() - log.size()), log);
            // Closes the shared window this row caused to be shown.
            shared->Close();
        } else {
            // A finished run writes its catalog. With 250 files and a status log of L lines, the
            // expected newline count is 4 + 1 + 250 + L + 1 = 256 + L.
            QVERIFY(run->Finished());
            QVERIFY(!run->StoppedByUser());
            const std::string catalog = ReadWhole(save.Path("catalog.txt"));
            // Metadata (4 lines) + column line + one line per file, then the status log.
            QVERIFY(catalog.find("\n" + std::to_string(files) + " files and folders cataloged\n") != std::string::npos);
            QCOMPARE(LineCount(catalog), 4 + 1 + files + LineCount(StatusLog(w)) + 1);
            // Only the row with the request at 201 ends with the request still set. The other
            // finished row answered Continue, which cleared it.
            QCOMPARE(s.CancelCataloger, requests.contains(201)); // an unseen request stays
        }
    }

    void vanishedChildGivesItsLineAndTheRunGoesOn() {
        // The file must go between the listing and the walk's look at it; a worker reading ahead may look
        // first (the walk then records the file as it was a moment before), so this run reads nothing ahead.
        const quarlin_test::WithoutReadAhead withoutReadAhead;
        Tree tree;
        tree.File("a.txt", "1");
        tree.File("b.txt", "22");
        tree.File("c.txt", "333");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        // No metadata, so the catalog begins with the column line.
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        auto run = std::make_shared<ObservedCataloger>();
        // Removes b.txt right after a.txt is recorded, when the listing has already named b.txt.
        run->onRecorded = [&tree](CatalogerObj&, const fw::FolderItemRef& item) {
            if (item->Name() == "a.txt") tree.Remove("b.txt");
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(run->Finished());
        // The line this test expects for the vanished child. Two items are counted: a.txt and
        // c.txt.
        const std::string line = "File NilObjectException: a.txt, " + tree.Path("a.txt") + ", 1, ****, ****, \n";
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 2, line));
        // clang-format off
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), "Name\tPath\tSize\tCreator Code\tType Code\t\n"
                                                      "a.txt\t" + tree.Path("a.txt") + "\t1\t****\t****\t\n"
                                                      "c.txt\t" + tree.Path("c.txt") + "\t3\t****\t****\t\n");
        // clang-format on
    }

    // Files removed, renamed and added and a folder moved while the run walks: the run ends with its
    // catalog, which holds every item of the folder nobody touched.
    void aTreeChangedDuringTheRunStillGivesACatalog() {
        Tree tree;
        // Four folders of 300 files each, plus 50 more files two levels down inside d1.
        const int kFolders = 4, kFiles = 300;
        for (int f = 0; f < kFolders; ++f) ManyFiles(tree, "d" + std::to_string(f), kFiles);
        tree.Folder("d1/inner");
        ManyFiles(tree, "d1/inner/more", 50);
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        // Set by the test once the run has ended. The mutator reads it at the top of each round.
        std::atomic<bool> stop{false};
        // The mutator runs alongside the walk until it is stopped, so which changes the walk meets
        // differs from run to run.
        std::thread mutator([&] {
            for (int round = 0; !stop.load(); ++round) {
                char name[32];
                // 37 and 300 share no factor, so over 300 rounds the index reaches every file name
                // once. Round 1 takes f0037 and round 2 takes f0074.
                std::snprintf(name, sizeof name, "f%04d", (round * 37) % kFiles);
                // 1 + round % 3 is always 1, 2 or 3. d0 is never touched, so each of its files
                // must reach the catalog.
                const std::string f = tree.Path("d" + std::to_string(1 + round % (kFolders - 1)) + "/" + name);
                // Even rounds delete and odd rounds rename. When the name is already gone the call
                // fails, and its result is not checked.
                if (round % 2 == 0) ::unlink(f.c_str());
                else ::rename(f.c_str(), (f + "-renamed").c_str());
                // Adds a new empty file to d2 each round, so the walk may meet files that were not
                // in the listing it started from.
                std::FILE* added = std::fopen(tree.Path("d2/new" + std::to_string(round)).c_str(), "w");
                if (added) std::fclose(added);
                // Rounds 25, 125, 225 and so on move d1/inner to d1/inner-moved, and rounds 75,
                // 175 and so on move it back. The folder keeps changing its path while the walk
                // may be inside it.
                if (round % 50 == 25) {
                    const std::string inner = tree.Path(round % 100 == 25 ? "d1/inner" : "d1/inner-moved");
                    ::rename(inner.c_str(), tree.Path(round % 100 == 25 ? "d1/inner-moved" : "d1/inner").c_str());
                }
                std::this_thread::yield();
            }
        });
        auto run = RunToEnd(w);
        // Set only after RunToEnd returns, and joined before tree leaves scope, because the thread
        // uses tree by reference.
        stop = true;
        mutator.join();
        QVERIFY(run->Finished());
        const std::string catalog = ReadWhole(save.Path("catalog.txt"));
        // The column line must be present. On failure the first 300 characters of the catalog are
        // shown.
        QVERIFY2(catalog.find("\nName\tPath\tSize\t") != std::string::npos, catalog.substr(0, 300).c_str());
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%04d", i);
            // Each d0 file is expected with its path and its size of 1 byte.
            const std::string line = "\n" + std::string(name) + "\t" + tree.Path("d0/" + std::string(name)) + "\t1\t";
            QVERIFY2(catalog.find(line) != std::string::npos, name);
        }
        // The run reached the end of its walk.
        QVERIFY(StatusLog(w).find("Cataloging complete.\n") != std::string::npos);
    }

    // Going down a chain of nested folders gives the window its turns between one level and the next,
    // not only once the whole chain has been walked down.
    void aChainOfFoldersGivesWayOnTheWayDown() {
        // Twelve folders, each nested inside the one before, with no files.
        const int kLevels = 12;
        Tree tree;
        std::string chain;
        for (int d = 0; d < kLevels; ++d) {
            chain += chain.empty() ? "d" : "/d";
            tree.Folder(chain);
        }
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        // Starts counting before the run, on the event loop of this test's thread.
        LoopTurns turns;
        std::vector<int> turnsAtItem;
        auto run = std::make_shared<ObservedCataloger>();
        // Notes the turn count each time a folder is recorded. Twelve folders give twelve samples.
        run->onRecorded = [&](CatalogerObj&, const fw::FolderItemRef&) { turnsAtItem.push_back(turns.Count()); };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QCOMPARE(turnsAtItem.size(), size_t(kLevels));
        // Each sample must be larger than the one before it, so at least one turn passed between
        // recording one level and the next.
        for (size_t i = 1; i < turnsAtItem.size(); ++i)
            QVERIFY2(turnsAtItem[i] > turnsAtItem[i - 1], ("no turn before level " + std::to_string(i)).c_str());
    }

    void linksLeadingBackAreRecordedButNotWalkedAgain() {
        Tree tree;
        tree.Folder("A");
        tree.Folder("A/deeper");
        tree.Folder("B");
        tree.File("B/f", "f");
        // An absolute link from deep inside A back to A, a relative link from A to its sibling B,
        // and a link from A to the top folder.
        tree.Link("A/deeper/toA", tree.Path("A"));
        tree.Link("A/side", "../B");
        tree.Link("A/up", tree.Root());
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        // The catalog holds only the Name and Path columns here.
        NameAndPathOnly(s);
        // Links are followed to their targets.
        s.CO_01_ResolveAliases = true;
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());
        // Root ends in a slash. Cutting it off lets fileName return the top folder's own name,
        // which the line for the link up carries.
        const std::string rootName = QFileInfo(QString::fromStdString(tree.Root().substr(0, tree.Root().size() - 1)))
                                         .fileName()
                                         .toStdString();
        // clang-format off
        QCOMPARE(ReadWhole(save.Path("catalog.txt")),
                 "Name\tPath\t\n"
                 "A\t" + tree.Path("A/") + "\t\n"
                 "deeper\t" + tree.Path("A/deeper/") + "\t\n"
                 "A\t" + tree.Path("A/") + "\t\n"
                 "B\t" + tree.Path("B/") + "\t\n"
                 "f\t" + tree.Path("B/f") + "\t\n" +
                 rootName + "\t" + tree.Root() + "\t\n"
                 "B\t" + tree.Path("B/") + "\t\n"
                 "f\t" + tree.Path("B/f") + "\t\n");
        // clang-format on
        const std::string walkLines = CatalogerObj::FolderLoopLine(tree.Path("A/"), tree.Path("A/")) + "\n" +
                                      CatalogerObj::FolderLoopLine(tree.Root(), tree.Root()) + "\n";
        // Eight items: A, deeper, toA recorded as A, side recorded as B with B's file f walked, up
        // recorded as the top folder, and the top-level B and f. Only toA and up lead back into
        // the walk, and each gives one loop line instead of a second walk.
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 8, walkLines));

        // Without resolving, a link is recorded as itself and never walked.
        s.CO_01_ResolveAliases = false;
        // Sizes are turned on to show that each link is recorded as the link itself.
        s.CO_DP_Size = true;
        // Each link's expected size equals the length of its target text: "../B" gives 4, and toA
        // and up give the lengths of the paths they were made with.
        RunToEnd(w);
        // clang-format off
        QCOMPARE(ReadWhole(save.Path("catalog.txt")),
                 "Name\tPath\tSize\t\n"
                 "A\t" + tree.Path("A/") + "\t0\t\n"
                 "deeper\t" + tree.Path("A/deeper/") + "\t0\t\n"
                 "toA\t" + tree.Path("A/deeper/toA") + "\t" + std::to_string(tree.Path("A").size()) + "\t\n"
                 "side\t" + tree.Path("A/side") + "\t4\t\n"
                 "up\t" + tree.Path("A/up") + "\t" + std::to_string(tree.Root().size()) + "\t\n"
                 "B\t" + tree.Path("B/") + "\t0\t\n"
                 "f\t" + tree.Path("B/f") + "\t1\t\n");
        // clang-format on
    }

    void unreadableFolderGivesOneLineAndTheRunGoesOn() {
        Tree tree;
        // Mode 0000 takes away the read right on this folder.
        tree.Folder("closed", 0000);
        tree.File("open.txt", "o");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        fw::Ref<CatalogerObj> run;
        {
            // Scoped so the rights come back before the checks. The test is skipped where the
            // process cannot give them up.
            WithoutReadRights limited;
            if (!limited.Active()) QSKIP("the test cannot give up the right to read every folder");
            run = RunToEnd(w);
        }
        // The unreadable folder is still recorded, with size 0, and the walk goes on to open.txt.
        QVERIFY(run->Finished());
        const std::string log = StatusLog(w);
        // After the path and the open parenthesis comes the system's text for EACCES, which is
        // checked next.
        const std::string prefix = "Cataloging files.\nFolder could not be read: " + tree.Path("closed/") + " (";
        QVERIFY2(log.find(prefix) != std::string::npos, log.c_str());
        QVERIFY(log.find(std::strerror(EACCES)) != std::string::npos);
        // clang-format off
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), "Name\tPath\tSize\tCreator Code\tType Code\t\n"
                                                      "closed\t" + tree.Path("closed/") + "\t0\t****\t****\t\n"
                                                      "open.txt\t" + tree.Path("open.txt") + "\t1\t****\t****\t\n");
        // clang-format on
    }

    // Where nobody sees the window (no screen), each status line naming what the run could not read,
    // walk, test or write also goes to the standard error, once, as it is reported; the run's other lines
    // stay in the status log, so a clean run writes nothing there.
    void problemLinesGoToTheStandardErrorWhereNobodySeesThem_data() {
        // Six rows: one with no problem, and five that each cause exactly one problem line.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("line"); // {root}: the start folder's path, {save}: the save folder's
        // clang-format off
        QTest::newRow("none") << "none" << "";
        QTest::newRow("a folder that cannot be read")
            << "unreadable" << QString("Folder could not be read: {root}closed/ (%1)").arg(std::strerror(EACCES));
        // Gone is removed once it is recorded, so the package test meets a folder that no longer
        // exists.
        QTest::newRow("a package test on a folder that has gone")
            << "gone" << "Package test failed, folder not walked: {root}Gone/ (FSMakeFSRefUnicode error -43)";
        // sub/up links to the top folder, which the walk is already inside.
        QTest::newRow("a link back into the walk")
            << "loop" << "Folder not walked again: {root} (it leads back into {root})";
        // The whole line: with only name and path recorded, it ends after the path field.
        QTest::newRow("a child that vanished")
            << "vanished" << "File NilObjectException: a.txt, {root}a.txt, ";
        // A folder with the log file's name stands where the file would go.
        QTest::newRow("a status log file that cannot be written")
            << "status log" << "Status log file could not be written: {save}{log}";
        // clang-format on
    }
    void problemLinesGoToTheStandardErrorWhereNobodySeesThem() {
        QFETCH(QString, problem);
        QFETCH(QString, line);
        const QString platform = QGuiApplication::platformName();
        // Runs only on the offscreen and minimal platforms, where nobody sees the window.
        if (platform != "offscreen" && platform != "minimal") QSKIP("the test runs where messages can be seen");
        // A file must go between the listing and the walk's look at it: nothing is read ahead.
        const quarlin_test::WithoutReadAhead withoutReadAhead;
        Tree tree;
        tree.File("a.txt", "1");
        tree.File("b.txt", "22");
        tree.Folder("sub");
        tree.File("sub/c.txt", "333");
        if (problem == "unreadable") tree.Folder("closed", 0000);
        if (problem == "gone") tree.Folder("Gone");
        if (problem == "loop") tree.Link("sub/up", tree.Root());
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        // A window left open holding a status log that could not be written would keep every later run
        // of this process from quitting.
        struct CloseAtEnd {
            fw::Ref<WindowMain> window;
            ~CloseAtEnd() { window->Close(); }
        } closeAtEnd{w};
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        NameAndPathOnly(s);
        // Links are resolved, so the loop row's link is followed back to the top folder.
        s.CO_01_ResolveAliases = true;
        s.FO_01_SaveStatusLog = CatalogerSettingsMgrObj::kStatusLogFile;
        // Uses the fixed clock, so the name matches the one the run builds.
        const std::string logName = s.StatusLogFileName(fw::Date());
        if (problem == "status log") save.Folder(logName); // a folder of the log's name is never replaced
        // Fills {root}, {save} and {log} in the row's line with the two paths and the log name.
        const std::string expected =
            Fill(line.toStdString(), {{"root", tree.Root()}, {"save", save.Root()}, {"log", logName}});

        auto run = std::make_shared<ObservedCataloger>();
        // Removes Gone right after it is recorded, and b.txt right after a.txt, each only in its
        // own row.
        run->onRecorded = [&tree, &problem](CatalogerObj&, const fw::FolderItemRef& item) {
            if (problem == "gone" && item->Name() == "Gone") tree.Remove("Gone");
            if (problem == "vanished" && item->Name() == "a.txt") tree.Remove("b.txt");
        };
        run->Constructor(w);
        std::string written;
        {
            // Held only in the unreadable row, and dropped with this block so read rights return
            // before the checks.
            std::optional<WithoutReadRights> limited;
            if (problem == "unreadable") {
                limited.emplace();
                if (!limited->Active()) QSKIP("the test cannot give up the right to read every folder");
            }
            // Catches the standard error only while the run is going.
            quarlin_test::StandardErrorCapture capture;
            QVERIFY(capture.Active());
            run->Run();
            const bool ended = fw::WaitForThread(run, kRunTimeoutMs);
            // Taken before the wait's result is checked, so the text is kept even if the wait
            // timed out.
            written = capture.Take();
            QVERIFY(ended);
        }
        QVERIFY(run->Finished());
        const std::string log = StatusLog(w);
        // The row without a problem must write nothing to the standard error.
        if (expected.empty()) {
            QCOMPARE(written, std::string());
            return;
        }
        // Exactly the one expected line with its newline, and nothing else.
        QCOMPARE(written, expected + "\n");
        // The line the status log holds, once: the two say the same.
        const size_t at = log.find("\n" + expected + "\n");
        QVERIFY2(at != std::string::npos, log.c_str());
        QCOMPARE(log.find("\n" + expected + "\n", at + 1), std::string::npos);
    }

    void packageTestOnAFolderThatHasGone() {
        Tree tree;
        tree.Folder("Gone");
        tree.File("Gone/inside", "i");
        tree.File("later", "l");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        // Only names are recorded and no metadata is written, so the catalog is three short lines.
        s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = s.CO_DP_Path = false;
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        auto run = std::make_shared<ObservedCataloger>();
        run->onRecorded = [&tree](CatalogerObj&, const fw::FolderItemRef& item) {
            // Removes Gone right after it is recorded, before the walk tests whether it is a
            // package.
            if (item->Name() == "Gone") tree.Remove("Gone");
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(run->Finished());
        const std::string line =
            CatalogerObj::PackageTestFailedLine(tree.Path("Gone/"), "FSMakeFSRefUnicode error -43") + "\n";
        // Two items are counted, Gone and later. Gone/inside is never reached, and the failure
        // gives one line.
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 2, line));
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("Name\t\nGone\t\nlater\t\n"));
    }

    void packagesAreRecordedButWalkedOnlyWhenAsked_data() {
        QTest::addColumn<bool>("scan");
        QTest::newRow("package scan off") << false;
        QTest::newRow("package scan on") << true;
    }
    void packagesAreRecordedButWalkedOnlyWhenAsked() {
        QFETCH(bool, scan);
        Tree tree;
        // In both rows Tool.APP is expected as a package. It is always recorded, and only with
        // package scan on is its binary recorded as well.
        tree.Folder("Tool.APP");
        tree.File("Tool.APP/binary", "b");
        tree.Folder("plain");
        tree.File("plain/file", "f");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = s.CO_DP_Path = false;
        s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        s.CO_01_PackageScan = scan;
        RunToEnd(w);
        QCOMPARE(ReadWhole(save.Path("catalog.txt")),
                 std::string("Name\t\nTool.APP\t\n") + (scan ? "binary\t\n" : "") + "plain\t\nfile\t\n");
    }

    void twoWindowsRunAtOnceWithoutTouchingEachOther() {
        Tree treeA;
        // The two windows share one save folder but write a.txt and b.txt. A has 3 files and B has
        // 250.
        ManyFiles(treeA, "", 3);
        Tree treeB;
        ManyFiles(treeB, "", 250);
        Tree save;
        auto a = MakeWindow(treeA.Root(), save.Root(), "a.txt");
        auto b = MakeWindow(treeB.Root(), save.Root(), "b.txt");
        a->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        b->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;

        // The letters of the two runs, in the order their items were recorded.
        std::vector<char> order;
        bool aIdleWhileBRan = false;
        auto runA = std::make_shared<ObservedCataloger>();
        runA->onRecorded = [&order](CatalogerObj&, const fw::FolderItemRef&) { order.push_back('a'); };
        auto runB = std::make_shared<ObservedCataloger>();
        // At B's 200th item, A must already be done: not running, wheel hidden, Start enabled, and
        // its log holding the time line.
        runB->onRecorded = [&](CatalogerObj& r, const fw::FolderItemRef&) {
            order.push_back('b');
            if (r.itemCount == 200)
                aIdleWhileBRan = !a->CatalogerSettingsMgr()->CatalogerRunning && !a->ProgressWheel1()->Visible() &&
                                 a->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStartItemIndex)->Enabled() &&
                                 StatusLog(a).find("Time to catalog: ") != std::string::npos;
        };
        runA->Constructor(a);
        runB->Constructor(b);
        // B starts first, so its first item comes before any item of A.
        runB->Run();
        runA->Run();
        QVERIFY(fw::WaitForThread(runA, kRunTimeoutMs));
        QVERIFY(fw::WaitForThread(runB, kRunTimeoutMs));

        // The runs took turns: A recorded items after B had begun.
        QVERIFY(!order.empty() && order.front() == 'b');
        QVERIFY(std::find(order.begin(), order.end(), 'a') != order.end());
        QVERIFY(aIdleWhileBRan);
        QVERIFY(runB->sawRunning && runB->sawWheel);
        QCOMPARE(WithoutElapsed(StatusLog(a)), CompleteLog(treeA.Root(), 3));
        QCOMPARE(WithoutElapsed(StatusLog(b)), CompleteLog(treeB.Root(), 250));
        QCOMPARE(a->CatalogerSettingsMgr()->itemCount, 3);
        QCOMPARE(b->CatalogerSettingsMgr()->itemCount, 250);
        // No metadata: the column line plus one line per file, so 3 + 1 for A and 250 + 1 for B.
        QCOMPARE(LineCount(ReadWhole(save.Path("a.txt"))), 4);
        QCOMPARE(LineCount(ReadWhole(save.Path("b.txt"))), 251);
        // A's catalog names no path from B's tree.
        QVERIFY(ReadWhole(save.Path("a.txt")).find(treeB.Root()) == std::string::npos);
    }

    void closingTheWindowDoesNotEndItsRun() {
        Tree tree;
        // The window is closed at the tenth item. The run must still finish, write all 120 files
        // and open its view.
        ManyFiles(tree, "", 120);
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
        w->CatalogerSettingsMgr()->FO_01_ViewCatalog = true;
        auto run = std::make_shared<ObservedCataloger>();
        run->onRecorded = [](CatalogerObj& r, const fw::FolderItemRef&) {
            // Close must succeed even while the run is going.
            if (r.itemCount == 10) QVERIFY(r.ParentWindow->Close());
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(run->Finished());
        QVERIFY(w->IsClosed());
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), 120));
        // The column line plus 120 file lines.
        QCOMPARE(LineCount(ReadWhole(save.Path("catalog.txt"))), 121);
        QVERIFY(!w->CatalogerSettingsMgr()->CatalogerRunning);
        // The view of the closed window's run still opens, placed by the closed window.
        fw::Ref<WindowViewText> view;
        // Takes the first WindowViewText found among the open windows.
        for (int i = 0; i < fw::Application::Current()->WindowCount() && !view; ++i)
            view = fw::Application::Current()->Window(i).As<WindowViewText>();
        QVERIFY(view);
        QVERIFY(view->ParentWindow == w);
        // A view of its own, not the shared text window.
        QVERIFY(!view->IsShared());
        QCOMPARE(LineCount(view->Control<fw::TextArea>("EditField1")->Text()), 121);
        view->Close();
    }

    // What the finishing step does after Stop: the status log and the view take the save folder as it
    // is, where no catalog of this run was written.
    void finishingAfterStop_data() {
        // Each row gives the status log mode, whether a view of the catalog is asked for, whether
        // an older catalog.txt is there first, and whether the save location is cleared during the
        // run.
        QTest::addColumn<int>("statusLogMode");
        QTest::addColumn<bool>("view");
        QTest::addColumn<bool>("olderCatalog");
        QTest::addColumn<bool>("clearSaveFolder");
        // An older catalog with the same name is in the save folder, and the view shows it.
        QTest::newRow("the view shows the older catalog of that name") << 0 << true << true << false;
        QTest::newRow("no catalog of that name: no view") << 0 << true << false << false;
        // Mode 1 here expects a status log file in the save folder, named after the start folder.
        QTest::newRow("status log file beside where the catalog goes") << 1 << false << false << false;
        // The window is hidden first and the save location is cleared at the 50th item, so the
        // finishing step has no save folder.
        QTest::newRow("no save folder: the cataloger window is shown") << 0 << true << false << true;
    }
    void finishingAfterStop() {
        QFETCH(int, statusLogMode);
        QFETCH(bool, view);
        QFETCH(bool, olderCatalog);
        QFETCH(bool, clearSaveFolder);
        Tree tree;
        ManyFiles(tree, "", 100);
        Tree save;
        if (olderCatalog) save.File("catalog.txt", "the older catalog\n");
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        s.FO_01_SaveStatusLog = statusLogMode;
        s.FO_01_ViewCatalog = view;
        if (clearSaveFolder) {
            // Hidden first, so the later check that the window is visible shows that the finishing
            // step brought it back.
            w->Hide();
            QVERIFY(!w->Visible());
        }
        // Counted first, because views left open by earlier tests may still be there.
        const int viewsBefore = OpenViews();
        // The one sheet, met at the check at 100, is answered Stop.
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton);
        auto run = std::make_shared<ObservedCataloger>();
        run->requestAtItem = {50};
        // Cleared at the 50th item, the same item that makes the stop request, since the request
        // is set before onRecorded runs.
        run->onRecorded = [clearSaveFolder](CatalogerObj& r, const fw::FolderItemRef&) {
            if (clearSaveFolder && r.itemCount == 50) r.CatalogerSettingsMgr->FO_SaveLocation = nullptr;
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(run->StoppedByUser());
        const std::string log = StatusLog(w);
        QCOMPARE(log, "Cataloger started.\n" + HeaderText(tree.Root()) + "\nCataloging files.\nCataloger stopped by user.\n");

        // The save folder holds what it held before, and the status log file when one was asked for.
        QStringList expectedFiles;
        if (olderCatalog) expectedFiles << "catalog.txt";
        // The start folder's own name, which the status log file name begins with.
        const std::string rootName =
            QDir(QString::fromStdString(tree.Root())).dirName().toStdString();
        // The ending comes from the fixed clock set in initTestCase.
        const std::string logName = rootName + "_StatusLog_2009_3_7.txt";
        if (statusLogMode == 1) expectedFiles << QString::fromStdString(logName);
        expectedFiles.sort();
        // Hidden entries are listed too, so any extra file left in the save folder fails the
        // check.
        QCOMPARE(QDir(QString::fromStdString(save.Root())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 expectedFiles);
        if (olderCatalog) QCOMPARE(ReadWhole(save.Path("catalog.txt")), std::string("the older catalog\n"));
        // The file holds the status log followed by one extra newline.
        if (statusLogMode == 1) QCOMPARE(ReadWhole(save.Path(logName)), log + "\n");

        // A view opens only when one was asked for and a catalog with that name exists. In the
        // first row it shows the older file.
        const bool viewMade = view && olderCatalog;
        QCOMPARE(OpenViews(), viewsBefore + (viewMade ? 1 : 0));
        if (viewMade) {
            fw::Ref<WindowViewText> made;
            for (int i = 0; i < fw::Application::Current()->WindowCount() && !made; ++i)
                made = fw::Application::Current()->Window(i).As<WindowViewText>();
            QVERIFY(made);
            QCOMPARE(made->Control<fw::TextArea>("EditField1")->Text(), std::string("the older catalog\n"));
            // The title is the save folder's name, a colon and the file name.
            QCOMPARE(made->Title(), QDir(QString::fromStdString(save.Root())).dirName().toStdString() + ":catalog.txt");
            QVERIFY(made->ParentWindow == w);
            made->Close();
        }
        // With no save folder, the cataloger window is shown again.
        if (clearSaveFolder) QVERIFY(w->Visible());
        w->Close();
    }

    // The run catches no exception: one raised inside it (here the save folder was taken away during the
    // walk) ends it, reaches the application's unhandled-exception handling, and leaves the window in its
    // running state with no line about the failure.
    void anExceptionEndsTheRunAndLeavesTheWindowRunning() {
        Tree tree;
        tree.File("a", "1");
        tree.File("b", "22");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        int endStatus = -1;
        // Records the status the unhandled exception would end the process with, instead of ending
        // it.
        fw::Application::SetProcessEndHook([&endStatus](int status) { endStatus = status; });
        const int unhandledBefore = fw::Application::UnhandledCount();
        auto run = std::make_shared<ObservedCataloger>();
        // Clears the save location at every recorded item. The run fails only later, once it goes
        // to save.
        run->onRecorded = [](CatalogerObj& r, const fw::FolderItemRef&) {
            r.CatalogerSettingsMgr->FO_SaveLocation = nullptr;
        };
        run->Constructor(w);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        // Removed right away, because the hook refers to endStatus, a local of this test.
        fw::Application::SetProcessEndHook(nullptr);
        QVERIFY(run->Finished());
        QCOMPARE(fw::Application::UnhandledCount(), unhandledBefore + 1);
        QCOMPARE(endStatus, 1);
        // The log stops after "Saving catalog.", with no line about the failure and no end lines.
        QCOMPARE(StatusLog(w), "Cataloger started.\n" + HeaderText(tree.Root()) +
                                   "\nCataloging files.\nCataloging complete.\n2 files cataloged.\nSaving catalog.\n");
        QVERIFY(s.CatalogerRunning);
        QVERIFY(w->ProgressWheel1()->Visible());
        QVERIFY(!w->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStartItemIndex)->Enabled());
        QVERIFY(w->Control<fw::Toolbar>("Toolbar11")->Item(Toolbar1::kStopItemIndex)->Enabled());
        // The count never reached the settings, there is no writer, and no catalog file exists.
        QCOMPARE(s.itemCount, 0);
        QVERIFY(!run->CatalogWriter);
        QVERIFY(!Exists(save.Path("catalog.txt")));
        // Cleared by hand so the window no longer counts as running before it is closed.
        s.CatalogerRunning = false;
        w->Close();
    }

    void resetVariablesEmptiesTheListsAndShowsIdle() {
        Tree tree;
        tree.Folder("sub");
        tree.File("sub/a", "1");
        Tree save;
        auto w = MakeWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        // All fourteen properties and a hierarchical catalog, over two items: sub and sub/a.
        SetEveryRecordedProperty(s);
        s.FO_01_Hierarchical = true;
        auto run = RunToEnd<ResettableCataloger>(w);
        QVERIFY(run->Finished());
        // Two entries give an upper bound of 1.
        QCOMPARE(run->GetCatalogUbound(), 1);
        QVERIFY(!run->HeaderData.empty());
        run->Reset();
        QVERIFY(run->HeaderData.empty());
        QCOMPARE(run->GetCatalogUbound(), -1);
        QCOMPARE(run->CO_DP_NameArray.Count() + run->CO_DP_PathArray.Count() + run->CO_DP_SizeArray.Count() +
                     run->CO_DP_CreatorCodeArray.Count() + run->CO_DP_TypeCodeArray.Count() +
                     run->CO_DP_TypeArray.Count() + run->CO_DP_CreationDateArray.Count() +
                     run->CO_DP_ModificationDateArray.Count() + run->CO_DP_LockedArray.Count() +
                     run->CO_DP_VisibleArray.Count() + run->CO_DP_DisplayedNameArray.Count() +
                     run->CO_DP_OwnerArray.Count() + run->CO_DP_GroupArray.Count() +
                     run->CO_DP_PermissionsArray.Count(),
                 0);
        // The reset also puts "Idle." in the status bar.
        QCOMPARE(w->StatusBarText()->Text(), std::string("Idle."));
        // The indentation list, the count and the level stay as they were.
        QCOMPARE(run->LevelArray.Count(), 2);
        QCOMPARE(run->itemCount, 2);
        QCOMPARE(run->Level, 0);
    }

    // A window closed during its run is held by the run alone: it lives, hidden, until the run has
    // ended, and goes with the run. A run the user stopped stays suspended for good, yet holds nothing:
    // it goes at once with its frames, its folders and its window.
    void aClosedWindowLivesUntilItsRunEndsAndGoesWithIt_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("the run completes") << false;
        QTest::newRow("the user stops the run") << true;
    }
    void aClosedWindowLivesUntilItsRunEndsAndGoesWithIt() {
        QFETCH(bool, stop);
        Tree tree;
        ManyFiles(tree, "", 150);
        Tree save;
        // Weak pointers, so after the block only the run and what it holds keep the window and the
        // run alive.
        std::weak_ptr<WindowMain> window;
        std::weak_ptr<ObservedCataloger> running;
        {
            auto w = MakeWindow(tree.Root(), save.Root());
            w->CatalogerSettingsMgr()->FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
            w->CatalogerSettingsMgr()->FO_01_Beep = true;
            auto run = std::make_shared<ObservedCataloger>();
            run->onRecorded = [](CatalogerObj& r, const fw::FolderItemRef&) {
                // Closes the window at the tenth item.
                if (r.itemCount == 10) QVERIFY(r.ParentWindow->Close());
            };
            if (stop) {
                run->requestAtItem = {5}; // made before the close, met at the hundredth item
                // The one sheet is answered Stop.
                fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton);
            }
            run->Constructor(w);
            run->Run();
            // shared() gives the window's shared pointer, which the weak pointer watches.
            window = w.shared();
            running = run;
        }
        // Both outlive the block: the run keeps itself and its window alive.
        QVERIFY(!running.expired());
        QVERIFY(!window.expired());
        const int beeps = fw::BeepCount();
        // The run goes once it has ended, finished or stopped, and the window must go with it.
        QTRY_VERIFY_WITH_TIMEOUT(running.expired(), kRunTimeoutMs);
        QVERIFY(window.expired());
        QCOMPARE(fw::BeepCount() - beeps, 1); // the end of the run still reached the closed window
        if (stop) {
            QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1);
            QVERIFY(!Exists(save.Path("catalog.txt")));
        } else {
            // No metadata, so the file starts with the column line. Its first 11 characters are
            // "Name", a tab, "Path", a tab and "S".
            QCOMPARE(ReadWhole(save.Path("catalog.txt")).substr(0, 11), std::string("Name\tPath\tS"));
            // 150 file lines plus the column line.
            QCOMPARE(LineCount(ReadWhole(save.Path("catalog.txt"))), 151);
        }
    }

    void quitDecision_data() {
        // The columns are the quit preference, the drag-and-drop-only preference, whether the
        // window was opened with the app by a drag-and-drop start, and the expected answer.
        QTest::addColumn<bool>("quitPreference");
        QTest::addColumn<bool>("dragAndDropOnly");
        QTest::addColumn<bool>("dragAndDropStart");
        QTest::addColumn<bool>("quits");
        QTest::newRow("off, off, made by the user") << false << false << false << false;
        QTest::newRow("off, off, opened with the app") << false << false << true << false;
        QTest::newRow("off, only d&d, made by the user") << false << true << false << false;
        QTest::newRow("off, only d&d, opened with the app") << false << true << true << false;
        QTest::newRow("on, any, made by the user") << true << false << false << true;
        QTest::newRow("on, any, opened with the app") << true << false << true << true;
        // With drag-and-drop only set, a window the user made does not quit even when the
        // preference is on.
        QTest::newRow("on, only d&d, made by the user") << true << true << false << false;
        QTest::newRow("on, only d&d, opened with the app") << true << true << true << true;
    }
    // QuitWanted is called on the class, so the table is checked without any window or run.
    void quitDecision() {
        QFETCH(bool, quitPreference);
        QFETCH(bool, dragAndDropOnly);
        QFETCH(bool, dragAndDropStart);
        QFETCH(bool, quits);
        QCOMPARE(CatalogerObj::QuitWanted(quitPreference, dragAndDropOnly, dragAndDropStart), quits);
    }

    // Last: the run that quits ends the application's event loop.
    void zz_runEndsWithTheQuitTest() {
        // Three runs with both quit preferences on: a window the user made, a drag-and-drop window
        // the user stops, and a drag-and-drop window that finishes. Only the last may quit.
        Tree tree;
        tree.File("a", "1");
        Tree save;
        PreferencesMgr::QuitWhenCatalogerFinished = true;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = true;
        auto w = MakeWindow(tree.Root(), save.Root());
        RunToEnd(w);
        QTest::qWait(kSettleMs);                          // a quit asked by the run would be taken up by now
        QVERIFY(!fw::Application::Current()->Quitting()); // a window the user made does not quit

        Tree hundred;
        ManyFiles(hundred, "", 100);
        auto stopped = MakeWindow(hundred.Root(), save.Root());
        // Marks the window as opened by a drag-and-drop start. With both preferences on, this
        // window would quit if its run finished.
        stopped->CatalogerSettingsMgr()->DragAndDropStart = true;
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton);
        auto run = std::make_shared<ObservedCataloger>();
        // With 100 files, the request at item 100 is met by the check at 100 and answered Stop.
        run->requestAtItem = {100};
        run->Constructor(stopped);
        run->Run();
        QVERIFY(fw::WaitForThread(run, kRunTimeoutMs));
        QVERIFY(run->StoppedByUser());
        QTest::qWait(kSettleMs);
        QVERIFY(!fw::Application::Current()->Quitting()); // a stopped run does not quit

        auto dropped = MakeWindow(tree.Root(), save.Root());
        dropped->CatalogerSettingsMgr()->DragAndDropStart = true;
        RunToEnd(dropped);
        // The quit is asked inside the run and taken up by the event loop once the run has ended.
        QVERIFY2(QTest::qWaitFor([] { return fw::Application::Current()->Quitting(); }, quarlin_test::kRunEndPatienceMs),
                 "the quit the finished run asked for did not come");
        // The preferences are static, so they are set back for anything that runs afterwards.
        PreferencesMgr::QuitWhenCatalogerFinished = false;
        PreferencesMgr::QuitWhenCatalogerFinishedDragAndDropOnly = false;
    }
};

// Builds the test program's main function for this class. The moc include that follows supplies
// the Qt meta-object code for the Q_OBJECT class declared in this file.
QUARLIN_GUI_TEST_MAIN(TestCatalogerRun, App)
#include "test_cataloger_run.moc"
