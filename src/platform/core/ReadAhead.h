#pragma once
// fw::ReadAhead: reads, ahead of a walk, what fw::FolderItem will ask of the entries of one folder listing:
// each entry's statx and (once the walk has asked for one) its Finder info, in batches in listing order,
// and the listings of the folders among them, which read ahead in turn. The walk takes the results in
// order and never waits for them: what is not ready when asked for, it reads itself, as without read-ahead.
// The values are the same a walk would read, taken a few milliseconds earlier.
//
// One per listing, owned by its fw::FolderListing. The work is done by a process-wide pool of threads (as
// many as the processors the process may use, less the walk's own); the threads end once there has been
// nothing to do for a moment. Read-ahead is bounded: a few batches per listing beyond the walk, and a few
// folders read ahead at once. QUARLIN_READ_AHEAD=0 in the environment turns it off; under a very small
// open-file limit a walk does not read ahead, and a worker that finds the process out of descriptors
// leaves its work to the walk (it never makes the walk's caches give theirs back).
//
// Threads. The pool's list of work names listings weakly: a listing the walk lets go is dropped with its
// results and its work. A worker holds the listing it reads only for one batch (at most 32 entries) or one
// folder; a listing let go meanwhile goes, and closes its descriptor, when that worker is done with it.
// Locks are taken in one order: the pool's, then a listing's read-ahead's, then the descriptor table's
// (fw::FolderListing); a listing may be destroyed under the first two, which takes the third. Waking:
// the walk wakes one waiting thread (or starts one) when it adds work, a woken thread wakes the next while
// work is left, and taking a folder read ahead wakes one when there is room for several more.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace fw {

class FolderListing;
struct ItemStat;
struct FinderInfo;

class ReadAhead {
public:
    // Whether listings read by path start reading ahead (the listings below inherit it).
    static bool Enabled();
    // Starts reading ahead for a listing just read (entries and a descriptor); `above` is the read-ahead
    // of the listing holding it at `entry`, or null for a listing read by path.
    static void Start(const std::shared_ptr<const FolderListing>& listing, const ReadAhead* above, size_t entry = 0);

    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The walk's side, for entry i (0-based) of the listing. Copies what was read ahead for it into stat
    // and finder (each left as it is when not read yet).
    void Take(const FolderListing& listing, size_t i, ItemStat& stat, FinderInfo& finder);
    // The listing of the folder at entry i, read ahead, or null (the caller reads it itself); `self` is
    // this read-ahead's own listing, which the listing below then holds.
    std::shared_ptr<const FolderListing> TakeListing(size_t i, const std::shared_ptr<const FolderListing>& self);
    // The walk asked for an entry's Finder info: read it ahead too from now on, here and below.
    void WantFinderInfo() {
        if (!wantFinder_->load(std::memory_order_relaxed)) wantFinder_->store(true, std::memory_order_relaxed);
    }

    struct Batch;
    struct Pool;
    // A place in the walk: the entries' numbers from the listing read by path down, the first levels only.
    using Place = std::vector<uint32_t>;

private:
    friend class WalkTesting;
    static void SetEnabled(std::optional<bool> on); // none: as the environment says
    static int ThreadCount();                       // worker threads alive now
    static uint64_t ItemsReadAhead();               // entries whose statx a worker read, this process
    static constexpr size_t kPlaceDepth = 16;
    Place PlaceOf(size_t entry) const; // the place of one of this listing's entries
    friend struct Pool;
    ReadAhead(std::weak_ptr<const FolderListing> listing, size_t count, std::shared_ptr<std::atomic<bool>> wantFinder);
    // A folder among the entries read ahead, until the walk takes it. It does not hold this listing (that
    // would keep the chain above alive after the walk has let it go); TakeListing links it.
    struct Folder {
        std::shared_ptr<const FolderListing> listing;
        enum State : uint8_t {
            kReading,
            kReady,
            kTaken
        } state = kReading;
    };
    bool Claimable() const; // with mutex_ held
    void DropFolders(std::map<size_t, Folder>::iterator from, std::map<size_t, Folder>::iterator to);

    std::weak_ptr<const FolderListing> listing_;
    const size_t count_;
    const std::shared_ptr<std::atomic<bool>> wantFinder_; // shared by a listing read by path and all below it
    Place place_;                                         // this listing's place; set before it is shared

    std::mutex mutex_;                            // guards what follows
    size_t claimed_ = 0;                          // batches below this are taken by a worker or left to the walk
    size_t walkBatch_ = 0;                        // the batch the walk is in; those below are dropped
    size_t walkNext_ = 0;                         // past the furthest entry the walk asked for
    std::vector<std::shared_ptr<Batch>> batches_; // batches being read or read, by number
    std::map<size_t, Folder> folders_;            // folders read ahead (or being read), by entry
    size_t foldersPushed_ = 0;                    // entries below this had their folders put on the list
    bool queued_ = false;                         // its batches are on the pool's list of work (guarded by the pool)
};

} // namespace fw
