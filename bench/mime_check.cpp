// quarlin_mime_check TREE: for every name in TREE (files and folders, links not followed), the cached
// MIME type answer against the database asked directly. Prints how many names were compared, how many
// the cache keyed and under how many keys, and every name whose answers differ; exits 1 when any does.
#include <QCoreApplication>

#include <cstdio>
#include <set>
#include <string>

#include "platform/core/FolderItem.h"
#include "platform/core/MimeTypeCache.h"

namespace {

struct Tally {
    long names = 0;
    long keyed = 0;
    long mismatches = 0;
    std::set<std::string> keys;
};

void Walk(const fw::FolderItemRef& folder, Tally& t) {
    const int32_t n = folder->Count();
    for (int32_t i = 1; i <= n; ++i) {
        fw::FolderItemRef item = folder->TrueItem(i);
        if (!item) continue;
        const std::string name = item->Name();
        ++t.names;
        const auto key = fw::MimeTypeCache::KeyFor(name);
        if (key) {
            ++t.keyed;
            t.keys.insert(*key);
        }
        const std::string cached = fw::MimeTypeCache::TypeForName(name);
        const std::string direct = fw::MimeTypeCache::Lookup(name);
        if (cached != direct) {
            ++t.mismatches;
            std::printf("MISMATCH %s: cached \"%s\", database \"%s\"\n", item->AbsolutePath().c_str(), cached.c_str(),
                        direct.c_str());
        }
        if (item->Directory()) Walk(item, t);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    (void)fw::MimeTypeCache::Counts(); // the patterns are read: the cache answers from here on
    Tally t;
    Walk(fw::FolderItem::FromPath(argv[1]), t);
    std::printf("names %ld keyed %ld keys %zu mismatches %ld\n", t.names, t.keyed, t.keys.size(), t.mismatches);
    return t.mismatches == 0 ? 0 : 1;
}
