#pragma once
// fw::MimeTypeCache: the MIME type the shared MIME database gives a file by its name alone, answered
// from a cache so that a walk over many files asks the database once per kind of name, not once per
// file. Owned by the platform layer; FolderItem::Type uses it.
//
// The database matches a name against glob patterns of three kinds: whole names ("makefile"), endings
// ("*.tar.gz", "*~", "*.[1-9]") and other globs ("README*", "*.so.[0-9]*"). A name that no whole-name
// or other glob could possibly match gets its answer from its ending alone; the cache keys it by the
// longest ending of the name that is also the ending of some ending pattern (no pattern can look
// further back), so names that share that key get the same answer. A name that a whole-name or other
// glob might match, or whose deciding ending is not plain ASCII, is looked up in the database every time.
// The patterns are read from the database's glob files, byte for byte (and, unless Qt reads every MIME
// folder from the cache written with those files, from the database itself, type by type, which takes
// a while), on a thread of their own, only once something asks for them: a walk about to record file
// types (StartReading) or the first name asked about; until they are ready every name is looked up.
// KeyFor and Counts wait for them.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fw {

class MimeTypeCache {
public:
    // The type name for a file name (raw bytes), "" when no pattern matches (the database's default
    // type). Always the same answer as Lookup.
    static std::string TypeForName(std::string_view name);

    // Starts reading the patterns now, on their thread, unless they are read or being read: for a walk
    // about to ask for file types, so that they are ready soon after it starts.
    static void StartReading();
    // Stops a read under way at its next step (before the glob files, or the next type) and waits for its
    // thread, for the end of the process, before the toolkit goes: a moment at most. Does nothing when
    // nothing ever asked for the patterns.
    static void StopReading();

    // Straight from the database, uncached: the name of QMimeDatabase::mimeTypeForFile(name,
    // MatchExtension), "" for the default type.
    static std::string Lookup(std::string_view name);

    // The key under which the cache keeps the answer for this name; nullopt when the name is always
    // looked up. Names with equal keys get equal answers. (For tests and the benchmark.)
    static std::optional<std::string> KeyFor(std::string_view name);

    // How many patterns of each kind were read (for tests: the database was found and read).
    struct PatternCounts {
        size_t endings = 0;             // "*" followed by plain characters
        size_t wildEndings = 0;         // "*" followed by characters, "?" or "[...]"
        size_t wholeNames = 0;          // no wildcard at all
        size_t others = 0;              // anything else
        bool everyNameLookedUp = false; // a pattern the cache cannot reason about was found
        bool typeByType = false;        // asked of the database type by type, not from the glob files alone
    };
    static PatternCounts Counts();

    // For tests: whether anything has asked for the patterns in this process (a start, a name, KeyFor,
    // Counts) since it began or since ForgetForTesting; whether their thread is reading them now; whether
    // they are ready to answer from.
    static bool PatternsAsked();
    static bool Reading();
    static bool PatternsReady();
    // For tests: stops a read under way and forgets the patterns and that they were asked for, as in a
    // process that has just started.
    static void ForgetForTesting();
    // For tests: the reading thread waits, before it reads anything, until this is false again or it is
    // stopped.
    static void HoldReadingForTesting(bool hold);
    // For tests: the patterns are asked of the database type by type even where the glob files hold them.
    static void AskEveryTypeForTesting(bool every);
};

} // namespace fw
