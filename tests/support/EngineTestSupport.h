#pragma once
// Shared helpers of the engine tests: fixture trees built in a temporary folder, a cataloger window set
// up for a run, running a cataloger to its end, and filling placeholders of expected texts.

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/CatalogerObj.h"
#include "platform/core/Date.h"
#include "platform/core/FolderItem.h"
#include "platform/gui/DialogTestHook.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/Thread.h"
#include "platform/gui/Window.h"
#include "settings/CatalogerSettingsMgrObj.h"
#include "support/Patience.h"
#include "support/ReadAheadWait.h"
#include "window/WindowMain.h"

namespace enginetest {

// How long a test waits for a cataloger run to end: only a run that hangs takes that long.
constexpr int kRunTimeoutMs = quarlin_test::kPatienceMs;
// Long enough for the event loop to take up what a run or a closed window left posted.
constexpr int kSettleMs = 50;

// A fixed modification time for fixture items: 7 March 2009 10:20:30 local time plus `offset` seconds.
inline int64_t FixtureTime(int offset = 0) {
    return QDateTime(QDate(2009, 3, 7), QTime(10, 20, 30)).toSecsSinceEpoch() + offset;
}

// A tree of files and folders in a temporary folder. Paths are relative to the tree's root.
class Tree {
public:
    Tree() { QVERIFY(dir_.isValid()); }
    std::string Root() const { return QDir(dir_.path()).canonicalPath().toStdString() + "/"; }
    std::string Path(const std::string& rel) const { return Root() + rel; }

    void Folder(const std::string& rel, int mode = 0755, int64_t mtime = FixtureTime()) {
        QVERIFY(QDir().mkpath(QString::fromStdString(Path(rel))));
        Stamp(rel, mode, mtime);
        folders_.push_back({rel, mode, mtime});
    }
    // Puts back the folders' times, which adding their children changed (deepest last made first).
    void Finish() {
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) Stamp(it->rel, it->mode, it->mtime);
    }
    void File(const std::string& rel, const std::string& content, int mode = 0644, int64_t mtime = FixtureTime()) {
        QFile f(QString::fromStdString(Path(rel)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content.data(), static_cast<qint64>(content.size())), static_cast<qint64>(content.size()));
        f.close();
        Stamp(rel, mode, mtime);
    }
    // A file of `size` bytes that takes no room on the disk.
    void SparseFile(const std::string& rel, uint64_t size) {
        QFile f(QString::fromStdString(Path(rel)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize(static_cast<qint64>(size)));
        f.close();
    }
    void Link(const std::string& rel, const std::string& target) {
        QCOMPARE(::symlink(target.c_str(), Path(rel).c_str()), 0);
    }
    // Finder information with the given type and creator codes (and flags); False when the file
    // system keeps no extended attributes.
    bool FinderInfo(const std::string& rel, const std::string& type, const std::string& creator, uint16_t flags = 0) {
        unsigned char info[32] = {0};
        for (size_t i = 0; i < 4 && i < type.size(); ++i) info[i] = static_cast<unsigned char>(type[i]);
        for (size_t i = 0; i < 4 && i < creator.size(); ++i) info[4 + i] = static_cast<unsigned char>(creator[i]);
        info[8] = static_cast<unsigned char>(flags >> 8);
        info[9] = static_cast<unsigned char>(flags & 0xff);
        return ::lsetxattr(Path(rel).c_str(), "user.com.apple.FinderInfo", info, sizeof info, 0) == 0;
    }
    void Remove(const std::string& rel) {
        const QString p = QString::fromStdString(Path(rel));
        if (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink())
            QVERIFY(QDir(p).removeRecursively());
        else
            QVERIFY(QFile::remove(p));
    }

private:
    void Stamp(const std::string& rel, int mode, int64_t mtime) {
        const std::string p = Path(rel);
        QCOMPARE(::chmod(p.c_str(), static_cast<mode_t>(mode)), 0);
        struct timeval tv[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
        QCOMPARE(::utimes(p.c_str(), tv), 0);
    }
    struct Made {
        std::string rel;
        int mode;
        int64_t mtime;
    };
    std::vector<Made> folders_;
    QTemporaryDir dir_;
};

// A new cataloger window whose settings name the start folder, the save folder and the catalog file, with
// the catalog view off (its starting value is on).
inline fw::Ref<WindowMain> MakeWindow(const std::string& start, const std::string& saveFolder,
                                      const std::string& catalogName = "catalog.txt") {
    fw::Ref<WindowMain> w = fw::Window::Make<WindowMain>();
    fw::Ref<CatalogerSettingsMgrObj> s = w->CatalogerSettingsMgr();
    s->FO_StartLocation = fw::FolderItem::FromPath(start);
    s->FO_SaveLocation = fw::FolderItem::FromPath(saveFolder);
    s->FO_SaveLocationName = catalogName;
    s->FO_01_ViewCatalog = false;
    return w;
}

// Settings whose catalog is the name and path of each item and nothing else: no other property, no metadata.
inline void NameAndPathOnly(CatalogerSettingsMgrObj& s) {
    s.CO_DP_Size = s.CO_DP_CreatorCode = s.CO_DP_TypeCode = false;
    s.FO_01_SaveMetadata = CatalogerSettingsMgrObj::kMetadataNone;
}

// Starts a run of class C on the window and waits until it has finished or is suspended for good.
template <class C = CatalogerObj, class... A>
fw::Ref<C> RunToEnd(const fw::Ref<WindowMain>& w, A&&... args) {
    auto run = std::make_shared<C>(std::forward<A>(args)...);
    run->Constructor(w);
    run->Run();
    if (!fw::WaitForThread(run, kRunTimeoutMs)) QTest::qFail("the run did not end", __FILE__, __LINE__);
    return fw::Ref<C>(run);
}

inline std::string ReadWhole(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing " + path + ">";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

inline bool Exists(const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); }

// Replaces every "{key}" in text by its value.
inline std::string Fill(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        const std::string mark = "{" + key + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

// The header lines a run writes for a start folder, with the fixed test clock.
inline std::string HeaderText(const std::string& root) {
    const char* home = std::getenv("HOME");
    return std::string("User: ") + (home ? home : "") + "\nTimestamp: " + fw::Date().SQLDateTime() + "\nRoot: " + root;
}

// Runs the test's code without the rights that let root read any folder, so that a folder's mode
// counts; the rights come back when it goes. The rights are the calling thread's: threads reading ahead
// below the walk are let end first, so that those the run starts take this thread's reduced rights (a
// real user's rights are the same in every thread), and again after, so that none outlives them.
class WithoutReadRights {
public:
    WithoutReadRights() {
        WaitForReadAheadThreadsToEnd();
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadRights() {
        WaitForReadAheadThreadsToEnd();
        if (active_) ::syscall(SYS_capset, &header_, saved_);
    }
    bool Active() const { return active_; }

private:
    static void WaitForReadAheadThreadsToEnd() {
        QVERIFY2(quarlin_test::ReadAheadThreadsEnd(), "threads reading ahead did not end");
    }
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool active_ = false;
};

inline std::string StatusLog(const fw::Ref<WindowMain>& w) { return w->SL_StatusLogField()->Text(); }

// The status log of a run that went to its end: its own lines, the walk's lines between, and the time line
// as WithoutElapsed leaves it.
inline std::string CompleteLog(const std::string& root, int count, const std::string& walkLines = "") {
    return "Cataloger started.\n" + HeaderText(root) + "\nCataloging files.\n" + walkLines +
           "Cataloging complete.\n" + std::to_string(count) +
           " files cataloged.\nSaving catalog.\nCollecting catalog data for writing\nCataloger stopped.\n"
           "Time to catalog: # seconds\n";
}

// A run that asks for a stop once it has recorded this many items (the stop sheet then asks at the next
// check).
class StopRequestingCataloger : public CatalogerObj {
public:
    explicit StopRequestingCataloger(int at) : requestAt_(at) {}

protected:
    bool CatalogItem(const fw::FolderItemRef& item) override {
        const bool recorded = CatalogerObj::CatalogItem(item);
        if (recorded && itemCount == requestAt_) CatalogerSettingsMgr->CancelCataloger = true;
        return recorded;
    }

private:
    const int requestAt_;
};

// The status log without its time line's figure, which depends on the clock: "Time to catalog: N
// seconds" becomes "Time to catalog: # seconds" after checking that N is a whole number.
inline std::string WithoutElapsed(const std::string& log) {
    const std::string mark = "Time to catalog: ";
    const size_t at = log.find(mark);
    if (at == std::string::npos) return log;
    size_t end = at + mark.size();
    size_t digits = end;
    while (digits < log.size() && log[digits] >= '0' && log[digits] <= '9') ++digits;
    if (digits == end) return log;
    return log.substr(0, end) + "#" + log.substr(digits);
}

// Lets the event loop take up what was posted so far: a quit asked inside a run is taken up before a
// timer posted after it. False when the loop did not come round within the test's patience.
inline bool Settle() {
    bool turned = false;
    QTimer::singleShot(0, qApp, [&turned] { turned = true; });
    QDeadlineTimer patience(quarlin_test::kPatienceMs);
    while (!turned && !patience.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return turned;
}

// How often a quit asked the front window its save question. A front window with changes answers it with
// Cancel (the dialog hook's answer when none is queued): a quit that happens shows as that question, and
// ends nothing.
inline int QuitsAskedOf(const fw::Ref<WindowMain>& front) {
    const std::string question = "Do you want to save the changes you made in the document " + front->Title() + "?";
    int n = 0;
    for (const auto& shown : fw::DialogTestHook::Record())
        if (shown.kind == fw::DialogTestHook::Kind::MessageDialog && shown.message == question) ++n;
    return n;
}

} // namespace enginetest
