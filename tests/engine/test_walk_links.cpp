// Links followed: every link's target folder is walked where the link stands, as often as links reach it,
// also under a level range; only a link leading back into a folder the walk is inside (the folder itself,
// one above it, the start folder) is recorded at its place, not walked, and named in one status line. A
// graph of links that reaches the same folders in many ways is walked once per way, and Stop ends it.

#include "support/GuiTestMain.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/DialogTestHook.h"
#include "support/EngineTestSupport.h"

using namespace enginetest;

namespace {

// A window that records name and path, links followed, no metadata.
fw::Ref<WindowMain> LinkWindow(const std::string& start, const std::string& save) {
    auto w = MakeWindow(start, save);
    CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
    NameAndPathOnly(s);
    s.CO_01_ResolveAliases = true;
    return w;
}

// The last component of a folder path ending with "/".
std::string LastName(const std::string& folder) {
    const std::string bare = folder.substr(0, folder.size() - 1);
    return bare.substr(bare.rfind('/') + 1);
}

} // namespace

class TestWalkLinks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fw::Date::SetNowForTesting(FixtureTime(7)); }
    void cleanupTestCase() { fw::Date::ClearNowForTesting(); }
    void init() { fw::DialogTestHook::Install(); }

    // T/A/B/C/via-deep and T/via-top lead to T/Shared; T/A/B/self, up and top lead back to B, A and T.
    // Each row: the level range, and the catalog lines as "name|path" with {T} for the start folder.
    void linksAreWalkedWhereTheyStand_data() {
        QTest::addColumn<int>("levelStart");
        QTest::addColumn<int>("levelEnd");
        QTest::addColumn<QStringList>("lines");

        // clang-format off
        QTest::newRow("every level") << 0 << 0 << QStringList{
            "A|{T}A/", "B|{T}A/B/", "C|{T}A/B/C/", "Shared|{T}Shared/", "s.txt|{T}Shared/s.txt",
            "B|{T}A/B/", "{name}|{T}", "A|{T}A/",
            "Shared|{T}Shared/", "s.txt|{T}Shared/s.txt",
            "Shared|{T}Shared/", "s.txt|{T}Shared/s.txt"};
        // The shared folder's level-4 and level-5 items are reached only through the deep link.
        QTest::newRow("levels 3 to 5") << 3 << 5 << QStringList{
            "C|{T}A/B/C/", "Shared|{T}Shared/", "s.txt|{T}Shared/s.txt",
            "B|{T}A/B/", "{name}|{T}", "A|{T}A/"};
        QTest::newRow("levels 2 to 2") << 2 << 2 << QStringList{
            "B|{T}A/B/", "s.txt|{T}Shared/s.txt", "s.txt|{T}Shared/s.txt"};
        // clang-format on
    }
    void linksAreWalkedWhereTheyStand() {
        QFETCH(int, levelStart);
        QFETCH(int, levelEnd);
        QFETCH(QStringList, lines);

        Tree tree;
        tree.Folder("A/B/C");
        tree.Folder("Shared");
        tree.File("Shared/s.txt", "s");
        tree.Link("via-top", "Shared");
        tree.Link("A/B/C/via-deep", "../../../Shared");
        tree.Link("A/B/self", ".");
        tree.Link("A/B/up", "..");
        tree.Link("A/B/top", tree.Root());
        Tree save;
        auto w = LinkWindow(tree.Root(), save.Root());
        CatalogerSettingsMgrObj& s = *w->CatalogerSettingsMgr();
        if (levelStart > 0) {
            s.CO_01_LevelsBetween = true;
            s.LevelStart = levelStart;
            s.LevelEnd = levelEnd;
        }
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());

        const std::map<std::string, std::string> names{{"T", tree.Root()}, {"name", LastName(tree.Root())}};
        std::string expected = "Name\tPath\t\n";
        for (const QString& line : lines) {
            const QStringList parts = line.split('|');
            expected += Fill(parts[0].toStdString(), names) + "\t" + Fill(parts[1].toStdString(), names) + "\t\n";
        }
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), expected);
        // The three links leading back, one line each, in walk order, whatever the level range.
        const std::string loops = CatalogerObj::FolderLoopLine(tree.Path("A/B/"), tree.Path("A/B/")) + "\n" +
                                  CatalogerObj::FolderLoopLine(tree.Root(), tree.Root()) + "\n" +
                                  CatalogerObj::FolderLoopLine(tree.Path("A/"), tree.Path("A/")) + "\n";
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Root(), lines.size(), loops));
    }

    // start/f0 and pool/f1 .. f4 each hold two links, a and b, to the next folder, and f5 holds the file
    // "end": every folder is walked once for each way the links reach it, 2, 4, ... 32 times.
    void aLinkGraphIsWalkedOncePerWay() {
        constexpr int kLast = 5;
        Tree tree;
        tree.Folder("start/f0");
        for (int i = 1; i <= kLast; ++i) tree.Folder("pool/f" + std::to_string(i));
        tree.File("pool/f" + std::to_string(kLast) + "/end", "e");
        for (int i = 0; i < kLast; ++i) {
            const std::string from = i == 0 ? "start/f0/" : "pool/f" + std::to_string(i) + "/";
            const std::string next = "f" + std::to_string(i + 1);
            tree.Link(from + "a", tree.Path("pool/" + next));               // absolute
            tree.Link(from + "b", (i == 0 ? "../../pool/" : "../") + next); // relative
        }
        Tree save;
        auto w = LinkWindow(tree.Path("start"), save.Root());
        auto run = RunToEnd(w);
        QVERIFY(run->Finished());

        std::string expected = "Name\tPath\t\nf0\t" + tree.Path("start/f0/") + "\t\n";
        int count = 1;
        std::function<void(int)> walk = [&](int i) { // the folder f<i> reached once more
            for (int link = 0; link < 2; ++link) {
                const std::string next = "f" + std::to_string(i + 1);
                expected += next + "\t" + tree.Path("pool/" + next + "/") + "\t\n";
                ++count;
                if (i + 1 == kLast) {
                    expected += "end\t" + tree.Path("pool/" + next + "/end") + "\t\n";
                    ++count;
                } else {
                    walk(i + 1);
                }
            }
        };
        walk(0);
        QCOMPARE(count, 1 + (2 + 4 + 8 + 16 + 32) + 32); // f0, the folders reached, an "end" in each f5
        QCOMPARE(ReadWhole(save.Path("catalog.txt")), expected);
        QCOMPARE(WithoutElapsed(StatusLog(w)), CompleteLog(tree.Path("start/"), count, ""));
    }

    // Thirty levels of two links each reach the last folder 2^30 times: the walk goes on until the user
    // stops it, at the usual check.
    void stopEndsAnEndlessLinkGraph() {
        constexpr int kLevels = 30;
        Tree tree;
        tree.Folder("start/f0");
        for (int i = 1; i <= kLevels; ++i) tree.Folder("pool/f" + std::to_string(i));
        for (int i = 0; i < kLevels; ++i) {
            const std::string from = i == 0 ? "start/f0/" : "pool/f" + std::to_string(i) + "/";
            tree.Link(from + "a", tree.Path("pool/f" + std::to_string(i + 1)));
            tree.Link(from + "b", tree.Path("pool/f" + std::to_string(i + 1)));
        }
        Tree save;
        auto w = LinkWindow(tree.Path("start"), save.Root());
        fw::DialogTestHook::AnswerButton(fw::DialogTestHook::ActionButton); // Stop
        auto run = RunToEnd<StopRequestingCataloger>(w, 250);
        QVERIFY(run->StoppedByUser());
        QCOMPARE(run->itemCount, 300);
        QCOMPARE(fw::DialogTestHook::Count(fw::DialogTestHook::Kind::MessageDialog), 1);
        QVERIFY(StatusLog(w).find("Cataloger stopped by user.") != std::string::npos);
    }
};

QUARLIN_GUI_TEST_MAIN(TestWalkLinks, App)
#include "test_walk_links.moc"
