// fw::MimeTypeCache on Qt's MIME database.
//
// Why the key decides the answer. The database (QMimeDatabase, MatchExtension) picks its answer from
// the set of glob patterns that match the name: whole-name patterns compared with the name, ending
// patterns compared with the name's end, other globs matched against the whole name; each pattern
// either case-sensitively (against the name) or not (against the name and the pattern both lowered
// with QString::toLower). So two names that match the same patterns get the same answer.
//
//  - Whole-name and other globs: a name is "looked up every time" unless it provably matches none of
//    them. Each such pattern needs a plain run of characters in the name (a whole-name pattern: the
//    name itself; a glob that starts with plain characters: that start; any other: its longest plain
//    run). The test compares the name with its ASCII letters lowered against the runs lowered. That is
//    exact for the lowered name as Qt lowers it, because Qt lowers ASCII letters alike and no other
//    character lowers to anything holding ASCII, except U+0130 and U+212A: names holding those are
//    looked up every time (a test checks that list against Qt's tables over all of Unicode).
//  - Ending patterns ("*" then characters, "?" or "[...]", no other "*"): their matching depends on
//    the last few characters only. Walking the name from its end, k grows while the last k characters
//    (ASCII letters lowered) are the ending of some pattern's tail; no pattern longer than k can match,
//    and every pattern of length <= k is decided by those k characters. The walk looks only at ASCII
//    bytes (ASCII bytes decode to the same characters whatever surrounds them); when it would have to
//    look at any other byte the name is looked up every time. The key also says whether k reached the
//    start of the name, since a match may depend on whether anything comes before the ending.
//
// The patterns: every pattern of the globs2 file of each MIME folder that Qt reads from its mime.cache,
// byte for byte, and, unless those are known to hold every pattern Qt matches names against, every
// pattern of every type Qt knows (QMimeType::globPatterns). Extra patterns only make the keys finer,
// never wrong; a pattern missing or changed (a blank trimmed off its end) makes names share a key that
// Qt tells apart. The glob files are enough when Qt reads each MIME folder from its mime.cache:
// update-mime-database writes the cache's patterns and the folder's globs2 from the same source, in the
// same run. Where Qt cannot use a folder's cache (another version, cut short) it reads the folder's XML
// packages instead, which the globs2 beside that cache need not match. Asking Qt for every type's
// patterns costs a few tenths of a second and hundreds of files, under the database's lock, which the
// walk's own look-ups wait for meanwhile; the glob files cost a millisecond.

#include "platform/core/MimeTypeCache.h"

#include "platform/core/MemoryReserve.h"
#include "platform/core/ThreadStart.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace fw {

namespace {

// Look-ups under way (waiting for the database's lock or holding it) on threads other than the index
// builder's; the builder asks the database nothing new while there are any.
std::atomic<int> g_lookupsUnderWay{0};

inline unsigned char AsciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// A set of ASCII characters (lowered); non-ASCII characters are never members.
struct CharSet {
    std::array<uint64_t, 2> bits{0, 0};
    void Add(char32_t c) {
        if (c < 0x80) {
            const unsigned char l = AsciiLower(static_cast<unsigned char>(c));
            bits[l >> 6] |= uint64_t(1) << (l & 63);
        }
    }
    void AddAll() { bits = {~uint64_t(0), ~uint64_t(0)}; }
    bool Has(unsigned char lowered) const { return (bits[lowered >> 6] >> (lowered & 63)) & 1; }
};

struct Token {
    enum Kind {
        Literal,
        Any,
        Set,
        Star
    } kind;
    char32_t c = 0; // Literal
    CharSet set;    // Set (Any: every ASCII character)
};

// Splits a glob into tokens; false when it holds something this analysis does not model.
bool Tokenize(const std::u32string& p, std::vector<Token>& out) {
    out.clear();
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'\\') return false;
        if (c == U'*') {
            out.push_back({Token::Star, 0, {}});
        } else if (c == U'?') {
            Token t{Token::Any, 0, {}};
            t.set.AddAll();
            out.push_back(t);
        } else if (c == U'[') {
            size_t j = i + 1;
            bool plain = true;
            if (j < p.size() && (p[j] == U'!' || p[j] == U'^')) {
                plain = false;
                ++j;
            }
            if (j < p.size() && p[j] == U']') {
                plain = false;
                ++j;
            }
            while (j < p.size() && p[j] != U']') ++j;
            if (j >= p.size()) return false; // no closing bracket
            Token t{Token::Set, 0, {}};
            const std::u32string body = p.substr(i + 1, j - i - 1);
            for (char32_t b : body)
                if (b >= 0x80 || b == U'[' || b == U'\\') plain = false;
            if (!plain) {
                t.set.AddAll(); // negated or unusual: any character may match here
            } else {
                for (size_t k = 0; k < body.size(); ++k) {
                    if (k + 2 < body.size() && body[k + 1] == U'-') {
                        for (char32_t m = body[k]; m <= body[k + 2]; ++m) t.set.Add(m);
                        k += 2;
                    } else {
                        t.set.Add(body[k]);
                    }
                }
            }
            out.push_back(t);
            i = j;
        } else {
            out.push_back({Token::Literal, c, {}});
        }
    }
    return true;
}

// Lowered UTF-8 of a run of literal characters; `ascii` tells whether every character was ASCII.
std::string LoweredRun(const std::vector<Token>& tokens, size_t from, size_t to, bool& ascii) {
    std::u32string run;
    ascii = true;
    for (size_t i = from; i < to; ++i) {
        run += tokens[i].c;
        if (tokens[i].c >= 0x80) ascii = false;
    }
    std::string out = QString::fromUcs4(run.data(), static_cast<qsizetype>(run.size())).toUtf8().toStdString();
    for (char& ch : out) ch = static_cast<char>(AsciiLower(static_cast<unsigned char>(ch)));
    return out;
}

// Reversed endings of the plain ending patterns, ASCII letters lowered; child 128 stands for any
// non-ASCII character.
class EndingTrie {
public:
    EndingTrie() : nodes_(1) {}
    void Insert(const std::vector<Token>& tokens, size_t from) {
        int32_t node = 0;
        for (size_t i = tokens.size(); i > from; --i) {
            const char32_t c = tokens[i - 1].c;
            const uint8_t key = c < 0x80 ? AsciiLower(static_cast<unsigned char>(c)) : 128;
            int32_t next = Child(node, key);
            if (next < 0) {
                next = static_cast<int32_t>(nodes_.size());
                auto& kids = nodes_[static_cast<size_t>(node)];
                kids.insert(std::lower_bound(kids.begin(), kids.end(), std::make_pair(key, int32_t(0))),
                            std::make_pair(key, next));
                nodes_.emplace_back();
            }
            node = next;
        }
    }
    int32_t Child(int32_t node, uint8_t key) const {
        const auto& kids = nodes_[static_cast<size_t>(node)];
        auto it = std::lower_bound(kids.begin(), kids.end(), std::make_pair(key, int32_t(0)));
        return (it != kids.end() && it->first == key) ? it->second : -1;
    }
    bool HasChildren(int32_t node) const { return !nodes_[static_cast<size_t>(node)].empty(); }

private:
    std::vector<std::vector<std::pair<uint8_t, int32_t>>> nodes_;
};

class PatternIndex {
public:
    // Reads every pattern; with `stop`, gives up (null) as soon as it is set, or when the process is short
    // of memory, between two types (for the reading thread, which has nothing to report a failure to).
    static std::unique_ptr<PatternIndex> Read(const std::atomic<bool>* stop = nullptr);

    MimeTypeCache::PatternCounts counts;

    // True when some whole-name or other glob might match the name.
    bool MayMatchWholeName(std::string_view name) const {
        if (counts.everyNameLookedUp) return true;
        bool ascii = true;
        for (unsigned char b : name)
            if (b >= 0x80) {
                ascii = false;
                break;
            }
        if (!ascii) {
            if (nonAsciiRunsSeen_) return true;
            const QString q = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            for (QChar ch : q)
                if (ch.unicode() == 0x0130 || ch.unicode() == 0x212A) return true;
        }
        thread_local std::string lowered;
        lowered.assign(name.data(), name.size());
        for (char& ch : lowered) ch = static_cast<char>(AsciiLower(static_cast<unsigned char>(ch)));
        if (wholeNames_.count(lowered)) return true;
        const std::string_view l(lowered);
        for (const std::string& p : starts_)
            if (l.substr(0, p.size()) == p) return true;
        for (const std::string& r : runs_)
            if (l.find(r) != std::string_view::npos) return true;
        return false;
    }

    // The length of the ending that decides the ending patterns' matches; nullopt when a non-ASCII
    // byte would have to be looked at.
    std::optional<size_t> DecidingEnding(std::string_view name) const {
        int32_t node = 0; // -1: off the trie
        thread_local std::vector<char> alive;
        alive.assign(wild_.size(), 1);
        const size_t n = name.size();
        size_t k = 0;
        while (k < n) {
            bool more = node >= 0 && trie_.HasChildren(node);
            for (size_t w = 0; w < wild_.size() && !more; ++w)
                if (alive[w] && k < wild_[w].size()) more = true;
            if (!more) break;
            const unsigned char b = static_cast<unsigned char>(name[n - 1 - k]);
            if (b >= 0x80) return std::nullopt;
            const unsigned char c = AsciiLower(b);
            bool advanced = false;
            if (node >= 0) {
                node = trie_.Child(node, c);
                advanced = node >= 0;
            }
            for (size_t w = 0; w < wild_.size(); ++w) {
                if (!alive[w]) continue;
                if (k < wild_[w].size() && wild_[w][k].Has(c))
                    advanced = true;
                else
                    alive[w] = 0;
            }
            if (!advanced) break;
            ++k;
        }
        return k;
    }

private:
    PatternIndex() = default;
    void Add(const QString& pattern);

    EndingTrie trie_;
    std::vector<std::vector<CharSet>> wild_;     // wildcard endings, last position first
    std::unordered_set<std::string> wholeNames_; // lowered
    std::vector<std::string> starts_;            // lowered plain starts of other globs
    std::vector<std::string> runs_;              // lowered plain runs of other globs
    bool nonAsciiRunsSeen_ = false;              // then every non-ASCII name is looked up
};

// Tests: the reading thread waits before it reads anything; the reading asks every type.
std::atomic<bool> g_holdForTesting{false};
std::atomic<bool> g_everyTypeForTesting{false};

// Whether Qt reads this MIME folder from its mime.cache, by the test Qt makes: the file opens and maps,
// and its header holds version 1.1 or 1.2 (bytes past the end of a shorter file read as zero, as in the
// mapped page Qt looks at). Otherwise Qt reads the folder's XML packages, which the folder's globs2 need
// not match.
bool QtReadsTheCache(const QString& folder) {
    QFile cache(folder + QStringLiteral("/mime.cache"));
    if (!cache.exists() || !cache.open(QIODevice::ReadOnly)) return false;
    const uchar* data = cache.map(0, cache.size());
    if (!data) return false;
    std::array<uchar, 4> head{0, 0, 0, 0};
    std::copy_n(data, std::min<qint64>(cache.size(), 4), head.begin());
    const int major = head[0] << 8 | head[1];
    const int minor = head[2] << 8 | head[3];
    return major == 1 && minor >= 1 && minor <= 2;
}

// The glob files to read, and whether they hold every pattern that Qt matches names against: Qt reads
// every MIME folder from its mime.cache (Qt decides folder by folder), each of those folders has its
// globs2, and the freedesktop.org package is among them (without it Qt may add a database of its own).
struct GlobFiles {
    QStringList paths;
    bool holdEveryPattern = false;
};

GlobFiles FindGlobFiles() {
    const bool cacheAllowed = qEnvironmentVariableIsEmpty("QT_NO_MIME_CACHE");
    const QStringList folders = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                          QStandardPaths::LocateDirectory);
    GlobFiles found;
    bool everyFolder = cacheAllowed && !g_everyTypeForTesting.load();
    bool freedesktop = false;
    for (const QString& folder : folders) {
        const QString globs2 = folder + QStringLiteral("/globs2");
        if (cacheAllowed && QtReadsTheCache(folder) && QFileInfo(globs2).isFile())
            found.paths += globs2;
        else
            everyFolder = false;
        if (QFileInfo::exists(folder + QStringLiteral("/packages/freedesktop.org.xml"))) freedesktop = true;
    }
    found.holdEveryPattern = everyFolder && freedesktop;
    return found;
}

// The patterns of a globs2 file, each byte for byte as update-mime-database wrote it. A line is
// "weight:type:pattern", then ":flags" when the pattern has any; a pattern may hold ':' itself, written as
// it is, so the text after the type is kept whole and also cut at each of its ':' (one of them is the
// pattern; the others are extra patterns, which only make the keys finer). Only the line end is taken
// off: a blank at either end belongs to the pattern. (update-mime-database 2.2 also writes each
// case-sensitive pattern a second time without its flag; nothing here relies on that.)
void ReadGlobs2(QFile& file, QStringList& patterns) {
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n')) line.chop(1);
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype weightEnd = line.indexOf(':');
        const qsizetype typeEnd = weightEnd < 0 ? -1 : line.indexOf(':', weightEnd + 1);
        if (typeEnd < 0) continue;
        const QByteArray rest = line.mid(typeEnd + 1);
        patterns += QString::fromUtf8(rest);
        for (qsizetype cut = rest.indexOf(':'); cut >= 0; cut = rest.indexOf(':', cut + 1))
            patterns += QString::fromUtf8(rest.left(cut));
    }
}

std::unique_ptr<PatternIndex> PatternIndex::Read(const std::atomic<bool>* stop) {
    // Qt's database answers an allocation failure in places that cannot pass it on (the process would
    // end): the thread goes on only while there is room to spare, as a run does between two steps.
    const auto givenUp = [stop] {
        return stop && (stop->load(std::memory_order_relaxed) || !MemoryReserve::HasHeadroom());
    };
    while (stop && g_holdForTesting.load() && !stop->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (givenUp()) return nullptr;
    std::unique_ptr<PatternIndex> index(new PatternIndex());
    QStringList patterns;
    const QMimeDatabase db;
    const GlobFiles globFiles = FindGlobFiles();
    index->counts.typeByType = !globFiles.holdEveryPattern;
    const QList<QMimeType> types = globFiles.holdEveryPattern ? QList<QMimeType>() : db.allMimeTypes();
    for (const QMimeType& t : types) {
        if (givenUp()) return nullptr;
        // Each question holds the database's lock, which is not fair: a look-up waiting for it (the GUI
        // thread's, during a walk) goes first, so that it waits at most for the one question under way
        // and not for a run of them while its thread is slow to wake (a busy machine). The wait is
        // short: a walk looks up names all the time, and the index must still be made while it does.
        for (int rest = 0; rest < 4 && g_lookupsUnderWay.load(std::memory_order_acquire) > 0; ++rest)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        patterns += t.globPatterns();
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    if (givenUp()) return nullptr;
    for (const QString& path : globFiles.paths) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) ReadGlobs2(f, patterns);
    }
    // Each pattern as written (case-sensitive matching) and as Qt lowers it (the other kind).
    QSet<QString> seen;
    for (const QString& p : patterns) {
        for (const QString& form : {p, p.toLower()}) {
            if (seen.contains(form)) continue;
            seen.insert(form);
            index->Add(form);
        }
    }
    return index;
}

void PatternIndex::Add(const QString& pattern) {
    const QList<uint> ucs = pattern.toUcs4();
    std::u32string p;
    for (uint u : ucs) p += static_cast<char32_t>(u);
    std::vector<Token> tokens;
    if (!Tokenize(p, tokens)) {
        counts.everyNameLookedUp = true;
        ++counts.others;
        return;
    }
    size_t stars = 0;
    bool wild = false;
    for (const Token& t : tokens) {
        if (t.kind == Token::Star) ++stars;
        if (t.kind == Token::Any || t.kind == Token::Set) wild = true;
    }
    bool ascii = true;
    if (stars == 0 && !wild) {
        ++counts.wholeNames;
        const std::string run = LoweredRun(tokens, 0, tokens.size(), ascii);
        if (ascii) wholeNames_.insert(run);
        else nonAsciiRunsSeen_ = true;
        return;
    }
    if (stars == 1 && tokens.front().kind == Token::Star) {
        if (!wild) {
            ++counts.endings;
            trie_.Insert(tokens, 1);
        } else {
            ++counts.wildEndings;
            std::vector<CharSet> fromEnd;
            for (size_t i = tokens.size(); i > 1; --i) {
                const Token& t = tokens[i - 1];
                CharSet s = t.set;
                if (t.kind == Token::Literal) s.Add(t.c); // a non-ASCII literal leaves the set empty
                fromEnd.push_back(s);
            }
            wild_.push_back(std::move(fromEnd));
        }
        return;
    }
    ++counts.others;
    if (tokens.front().kind == Token::Literal) {
        size_t end = 0;
        while (end < tokens.size() && tokens[end].kind == Token::Literal) ++end;
        const std::string start = LoweredRun(tokens, 0, end, ascii);
        if (ascii) starts_.push_back(start);
        else nonAsciiRunsSeen_ = true;
        return;
    }
    size_t bestFrom = 0, bestTo = 0;
    for (size_t i = 0; i < tokens.size();) {
        if (tokens[i].kind != Token::Literal) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < tokens.size() && tokens[j].kind == Token::Literal) ++j;
        if (j - i > bestTo - bestFrom) {
            bestFrom = i;
            bestTo = j;
        }
        i = j;
    }
    if (bestTo == bestFrom) {
        counts.everyNameLookedUp = true; // nothing plain to look for: any name might match
        return;
    }
    const std::string run = LoweredRun(tokens, bestFrom, bestTo, ascii);
    if (ascii) runs_.push_back(run);
    else nonAsciiRunsSeen_ = true;
}

// Reading every type's patterns takes Qt a tenth of a second or more (it parses each type's file), too
// long a pause for the event loop: the index is built on a thread of its own, and names are looked up
// uncached until it is ready. Only a walk that asks for file types has any use for it, so nothing reads
// the patterns until one is about to (StartReading, at the start of a run recording the type) or asks
// (the first question, when the type is switched on during a run). The thread can be stopped between two
// types, so that the end of the process never waits for the rest of a read. The builder outlives Qt's
// database statics' users: it is made after the database's own process-wide state, so it is destroyed
// (and its thread stopped) before that state goes.
class IndexBuilder {
public:
    static IndexBuilder& Get() {
        static IndexBuilder builder;
        return builder;
    }
    // The builder when one has been made, else null (nothing was ever asked of the patterns).
    static IndexBuilder* Made() { return made_.load(std::memory_order_acquire); }

    const PatternIndex* Ready() const { return ready_.load(std::memory_order_acquire); }
    // Starts reading on the thread unless the index is ready or being read. Without a thread, or without
    // the memory for the index, names are looked up uncached; the next start tries again.
    void Start() {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.store(true, std::memory_order_relaxed);
        if (Ready()) return;
        if (worker_.joinable()) {
            if (Reading()) return;
            worker_.join(); // it gave up: this start tries again
        }
        stop_.store(false, std::memory_order_relaxed);
        reading_.store(true, std::memory_order_relaxed);
        worker_ = ThreadStart::Try([this] {
            try {
                if (std::unique_ptr<PatternIndex> index = PatternIndex::Read(&stop_))
                    ready_.store(index.release(), std::memory_order_release);
            } catch (const std::bad_alloc&) {
            }
            reading_.store(false, std::memory_order_release);
        });
        if (!worker_.joinable()) reading_.store(false, std::memory_order_relaxed);
    }
    bool Reading() const { return reading_.load(std::memory_order_acquire); }
    // Start for the first question only: a cheap look for every later one.
    void StartAtFirstQuestion() {
        if (!asked_.load(std::memory_order_relaxed)) Start();
    }
    // Stops a read under way at its next type and waits for the thread.
    void Stop() {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true, std::memory_order_relaxed);
        if (worker_.joinable()) worker_.join();
    }
    bool Asked() const { return asked_.load(std::memory_order_relaxed); }
    void Forget() {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true, std::memory_order_relaxed);
        if (worker_.joinable()) worker_.join();
        delete ready_.exchange(nullptr);
        asked_.store(false, std::memory_order_relaxed);
    }
    // The index, read here when the thread did not (or could not) make it.
    const PatternIndex& Wait() {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.store(true, std::memory_order_relaxed);
        if (worker_.joinable()) worker_.join();
        if (!Ready()) ready_.store(PatternIndex::Read().release(), std::memory_order_release);
        return *Ready();
    }
    ~IndexBuilder() {
        Stop();
        made_.store(nullptr, std::memory_order_release);
        delete ready_.load();
    }
    IndexBuilder(const IndexBuilder&) = delete;
    IndexBuilder& operator=(const IndexBuilder&) = delete;

private:
    IndexBuilder() {
        (void)MimeTypeCache::Lookup(""); // brings Qt's database state into being first
        made_.store(this, std::memory_order_release);
    }
    static inline std::atomic<IndexBuilder*> made_{nullptr};
    std::mutex mutex_;
    std::thread worker_;
    std::atomic<bool> asked_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> reading_{false}; // the thread is reading
    std::atomic<const PatternIndex*> ready_{nullptr};
};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

constexpr size_t kMaxCachedKeys = 1 << 16;

std::optional<std::string> KeyOf(const PatternIndex& index, std::string_view name) {
    if (name.find('/') != std::string_view::npos) return std::nullopt; // Qt would look at the last part
    if (index.MayMatchWholeName(name)) return std::nullopt;
    const std::optional<size_t> k = index.DecidingEnding(name);
    if (!k) return std::nullopt;
    // The first byte tells whether the deciding ending is the whole name ('\1') or something comes
    // before it ('\2'): an ending pattern may match one and not the other.
    std::string key(1, *k == name.size() ? '\1' : '\2');
    key.append(name.substr(name.size() - *k));
    return key;
}

} // namespace

std::string MimeTypeCache::Lookup(std::string_view name) {
    struct UnderWay {
        UnderWay() { g_lookupsUnderWay.fetch_add(1, std::memory_order_acq_rel); }
        ~UnderWay() { g_lookupsUnderWay.fetch_sub(1, std::memory_order_acq_rel); }
    } underWay;
    static thread_local QMimeDatabase db;
    const QMimeType t = db.mimeTypeForFile(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                                           QMimeDatabase::MatchExtension);
    if (!t.isValid() || t.isDefault()) return std::string();
    return t.name().toStdString();
}

std::optional<std::string> MimeTypeCache::KeyFor(std::string_view name) {
    return KeyOf(IndexBuilder::Get().Wait(), name);
}

std::string MimeTypeCache::TypeForName(std::string_view name) {
    IndexBuilder& builder = IndexBuilder::Get();
    const PatternIndex* index = builder.Ready();
    if (!index) {
        builder.StartAtFirstQuestion();
        return Lookup(name);
    }
    const std::optional<std::string> key = KeyOf(*index, name);
    if (!key) return Lookup(name);
    static thread_local std::unordered_map<std::string, std::string, KeyHash, KeyEqual> cache;
    auto it = cache.find(std::string_view(*key));
    if (it != cache.end()) return it->second;
    std::string type = Lookup(name);
    if (cache.size() >= kMaxCachedKeys) cache.clear();
    cache.emplace(*key, type);
    return type;
}

void MimeTypeCache::StartReading() { IndexBuilder::Get().Start(); }

void MimeTypeCache::StopReading() {
    if (IndexBuilder* builder = IndexBuilder::Made()) builder->Stop();
}

bool MimeTypeCache::PatternsAsked() {
    IndexBuilder* builder = IndexBuilder::Made();
    return builder && builder->Asked();
}

bool MimeTypeCache::Reading() {
    IndexBuilder* builder = IndexBuilder::Made();
    return builder && builder->Reading();
}

bool MimeTypeCache::PatternsReady() {
    IndexBuilder* builder = IndexBuilder::Made();
    return builder && builder->Ready();
}

void MimeTypeCache::ForgetForTesting() {
    if (IndexBuilder* builder = IndexBuilder::Made()) builder->Forget();
}

void MimeTypeCache::HoldReadingForTesting(bool hold) { g_holdForTesting.store(hold); }

void MimeTypeCache::AskEveryTypeForTesting(bool every) { g_everyTypeForTesting.store(every); }

MimeTypeCache::PatternCounts MimeTypeCache::Counts() { return IndexBuilder::Get().Wait().counts; }

} // namespace fw
