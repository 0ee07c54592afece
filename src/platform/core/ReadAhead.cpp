// fw::ReadAhead on Linux: statx and the Finder-info attribute relative to the listing's descriptor, and
// folders read with fw::FolderListing::Read, by a pool of detached threads that end when idle.

#include "platform/core/ReadAhead.h"

#include "platform/core/FinderInfo.h"
#include "platform/core/FolderListing.h"
#include "platform/core/ItemStat.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace fw {

namespace {

constexpr size_t kBatch = 32;                             // entries a worker reads in one go
constexpr size_t kWindow = 8;                             // batches read beyond the walk's, per listing
constexpr auto kIdleEnd = std::chrono::milliseconds(250); // a thread with nothing to do that long ends

std::atomic<int> g_enabledOverride{-1}; // -1: as the environment says
std::atomic<uint64_t> g_itemsReadAhead{0};

} // namespace

struct ReadAhead::Batch {
    size_t first = 0;
    size_t size = 0;
    ItemStat stat[kBatch];
    FinderInfo finder[kBatch];
};

// The worker threads and their list of work, most urgent last: a walk goes depth first, so the folders
// found most recently are entered soonest.
struct ReadAhead::Pool {
    struct Work {
        std::weak_ptr<const FolderListing> listing;
        size_t entry; // kBatches: the listing's next batch; else the folder at that entry, to be read
    };
    static constexpr size_t kBatches = SIZE_MAX;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Work> work;
    int threads = 0;
    int idle = 0;
    const int maxThreads = MaxThreads();
    const int maxFolders = 4 + 2 * maxThreads; // folders read ahead and not yet taken
    std::atomic<int> folders{0};

    static Pool& Shared() {
        static Pool* pool = new Pool; // never destroyed: its threads may outlive static destruction
        return *pool;
    }
    static int MaxThreads() {
        const unsigned cores = std::thread::hardware_concurrency();
        return static_cast<int>(std::clamp(cores, 2u, 16u)) - 1;
    }

    static bool Same(const std::weak_ptr<const FolderListing>& a, const std::weak_ptr<const FolderListing>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    }

    // With mutex held: puts work on the list and makes sure a thread will see it.
    void Push(Work w) {
        work.push_back(std::move(w));
        Wake();
    }
    void Wake() {
        if (idle > 0) {
            wake.notify_one();
        } else if (threads < maxThreads) {
            try {
                std::thread([this] { Loop(); }).detach();
                ++threads;
            } catch (...) {
                // No thread: the walk reads everything itself.
            }
        }
    }

    // The folders among the listing's entries up to the end of the window are put on the list of work (the
    // entries' types tell them; the first folder goes last, to be read first), and above them the listing's
    // batches, if there are some to read.
    void Requeue(ReadAhead& ahead, const FolderListing& listing) {
        std::lock_guard<std::mutex> guard(mutex);
        size_t from = 0, to = 0;
        bool batches = false;
        {
            std::lock_guard<std::mutex> inner(ahead.mutex_);
            batches = ahead.Claimable();
            from = std::max(ahead.foldersPushed_, ahead.walkStarted_ ? ahead.walkEntry_ + 1 : 0);
            to = std::min(ahead.count_, (ahead.walkBatch_ + kWindow) * kBatch);
            if (to > ahead.foldersPushed_) ahead.foldersPushed_ = to;
        }
        // Below the listing's folders already on the list, which are nearer the walk.
        size_t at = work.size();
        for (size_t j = 0; j < work.size(); ++j) {
            if (work[j].entry != kBatches && Same(work[j].listing, ahead.listing_)) {
                at = j;
                break;
            }
        }
        std::vector<Work> found;
        for (size_t e = to; e-- > from;)
            if (listing.Type(e) == DT_DIR) found.push_back({ahead.listing_, e});
        if (!found.empty()) {
            work.insert(work.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(found.begin()),
                        std::make_move_iterator(found.end()));
            Wake();
        }
        if (!batches) return;
        // The listing the walk is in comes first: its next entries are wanted now.
        if (ahead.queued_) {
            for (size_t j = work.size(); j-- > 0;) {
                if (work[j].entry == kBatches && Same(work[j].listing, ahead.listing_)) {
                    Work w = std::move(work[j]);
                    work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
                    work.push_back(std::move(w));
                    break;
                }
            }
        } else {
            ahead.queued_ = true;
            Push({ahead.listing_, kBatches});
        }
    }

    struct Task {
        std::shared_ptr<const FolderListing> listing;
        size_t entry = 0; // kBatches: read batch `batch`
        size_t batch = 0;
    };

    // With mutex held: the most urgent work there is, dropping what has become useless.
    bool Pick(Task& task) {
        for (size_t j = work.size(); j-- > 0;) {
            std::shared_ptr<const FolderListing> listing = work[j].listing.lock();
            if (!listing || !listing->Ahead()) {
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
                continue;
            }
            ReadAhead& ahead = *listing->Ahead();
            const size_t entry = work[j].entry;
            if (entry == kBatches) {
                bool more = false;
                bool got = false;
                {
                    std::lock_guard<std::mutex> inner(ahead.mutex_);
                    if (ahead.Claimable()) {
                        task.batch = ahead.claimed_++;
                        got = true;
                        more = ahead.Claimable();
                    }
                }
                if (!more) {
                    ahead.queued_ = false;
                    work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
                }
                if (!got) continue;
                task.listing = std::move(listing);
                task.entry = kBatches;
                return true;
            }
            if (folders.load() >= maxFolders) continue; // left for when the walk has taken some
            bool wanted = false;
            {
                std::lock_guard<std::mutex> inner(ahead.mutex_);
                if (!ahead.walkStarted_ || entry > ahead.walkEntry_)
                    wanted = ahead.folders_.emplace(entry, Folder()).second;
            }
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
            if (!wanted) continue;
            folders.fetch_add(1);
            task.listing = std::move(listing);
            task.entry = entry;
            return true;
        }
        return false;
    }

    void Loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            Task task;
            while (!Pick(task)) {
                ++idle;
                const bool woken = wake.wait_for(lock, kIdleEnd) == std::cv_status::no_timeout;
                --idle;
                if (!woken && !Pick(task)) {
                    --threads;
                    return;
                }
                if (task.listing) break;
            }
            lock.unlock();
            if (task.entry == kBatches) {
                ReadBatch(task.listing, task.batch);
            } else {
                ReadFolder(task.listing, task.entry);
            }
            task.listing.reset(); // may be the last hold on it: let it go without the lock
            lock.lock();
        }
    }

    void ReadBatch(const std::shared_ptr<const FolderListing>& listing, size_t k) {
        ReadAhead& ahead = *listing->Ahead();
        auto batch = std::make_unique<Batch>();
        batch->first = k * kBatch;
        batch->size = std::min(kBatch, ahead.count_ - batch->first);
        {
            const FolderListing::Descriptor folder = listing->Open();
            if (folder.fd() < 0) return; // gone, or not reachable now: the walk will see for itself
            const bool finder = ahead.wantFinder_->load(std::memory_order_relaxed);
            for (size_t s = 0; s < batch->size; ++s) {
                const char* name = listing->Name(batch->first + s).data();
                ItemStat::LoadAt(folder.fd(), name, batch->stat[s]);
                if (finder && batch->stat[s].exists && !FinderInfo::ReadAt(folder.fd(), name, batch->finder[s]))
                    batch->finder[s] = FinderInfo(); // the walk reads it its own way
            }
        }
        g_itemsReadAhead.fetch_add(batch->size, std::memory_order_relaxed);
        std::lock_guard<std::mutex> inner(ahead.mutex_);
        if (k < ahead.walkBatch_) return; // the walk has gone past it
        if (ahead.batches_.size() <= k) ahead.batches_.resize(k + 1);
        ahead.batches_[k] = std::move(batch);
    }

    void ReadFolder(const std::shared_ptr<const FolderListing>& listing, size_t entry) {
        ReadAhead& ahead = *listing->Ahead();
        std::shared_ptr<const FolderListing> below = FolderListing::ReadDetached(listing, listing->Name(entry));
        if (!below) { // could not be read: the walk tries for itself, and says why
            folders.fetch_sub(1);
            return;
        }
        std::lock_guard<std::mutex> inner(ahead.mutex_);
        const auto slot = ahead.folders_.find(entry);
        if (slot != ahead.folders_.end() && slot->second.state == Folder::kReading) {
            slot->second.listing = std::move(below);
            slot->second.state = Folder::kReady;
            return;
        }
        folders.fetch_sub(1); // not wanted any more: dropped here (outside the lock, by the caller's reset)
    }
};

bool ReadAhead::Enabled() {
    const int forced = g_enabledOverride.load();
    if (forced >= 0) return forced == 1;
    static const bool fromEnvironment = [] {
        const char* value = std::getenv("QUARLIN_READ_AHEAD");
        const bool off = value && (std::strcmp(value, "0") == 0 || std::strcmp(value, "off") == 0);
        return !off && std::thread::hardware_concurrency() > 1;
    }();
    return fromEnvironment;
}

ReadAhead::ReadAhead(std::weak_ptr<const FolderListing> listing, size_t count,
                     std::shared_ptr<std::atomic<bool>> wantFinder)
    : listing_(std::move(listing)), count_(count), wantFinder_(std::move(wantFinder)) {}

ReadAhead::~ReadAhead() { DropFolders(folders_.begin(), folders_.end()); }

void ReadAhead::DropFolders(std::map<size_t, Folder>::iterator from, std::map<size_t, Folder>::iterator to) {
    int ready = 0;
    for (auto it = from; it != to; ++it)
        if (it->second.state == Folder::kReady) ++ready;
    if (ready > 0) Pool::Shared().folders.fetch_sub(ready);
    folders_.erase(from, to);
}

void ReadAhead::Start(const std::shared_ptr<const FolderListing>& listing, const ReadAhead* above) {
    if (listing->Count() == 0 || listing->Error() != 0) return;
    auto wantFinder = above ? above->wantFinder_ : std::make_shared<std::atomic<bool>>(false);
    listing->ahead_.reset(new ReadAhead(listing, listing->Count(), std::move(wantFinder)));
    Pool::Shared().Requeue(*listing->ahead_, *listing);
}

bool ReadAhead::Claimable() const {
    const size_t batches = (count_ + kBatch - 1) / kBatch;
    return claimed_ < batches && claimed_ < walkBatch_ + kWindow;
}

void ReadAhead::Take(const FolderListing& listing, size_t i, ItemStat& stat, FinderInfo& finder) {
    bool moved = false;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const size_t k = i / kBatch;
        if (!walkStarted_ || i > walkEntry_) walkEntry_ = i;
        walkStarted_ = true;
        if (!folders_.empty() && folders_.begin()->first < i) DropFolders(folders_.begin(), folders_.lower_bound(i));
        if (k > walkBatch_) {
            for (size_t j = walkBatch_; j < std::min(k, batches_.size()); ++j) batches_[j].reset();
            walkBatch_ = k;
            moved = true;
        }
        if (claimed_ <= k) { // the walk is ahead of the workers: they go on after it
            claimed_ = k + 1;
            moved = true;
        }
        if (k >= walkBatch_ && k < batches_.size() && batches_[k]) {
            const Batch& batch = *batches_[k];
            const size_t s = i - batch.first;
            if (batch.stat[s].loaded) stat = batch.stat[s];
            if (batch.finder[s].loaded) finder = batch.finder[s];
        }
    }
    if (moved) Pool::Shared().Requeue(*this, listing);
}

std::shared_ptr<const FolderListing> ReadAhead::TakeListing(size_t i, const std::shared_ptr<const FolderListing>& self) {
    std::shared_ptr<const FolderListing> below;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto slot = folders_.find(i);
        if (slot != folders_.end()) {
            if (slot->second.state == Folder::kReady) {
                below = std::move(slot->second.listing);
                folders_.erase(slot);
            } else {
                slot->second.state = Folder::kTaken; // being read: its reader drops it
            }
        }
    }
    if (!below) return below;
    Pool& pool = Pool::Shared();
    pool.folders.fetch_sub(1);
    below->Adopt(self);
    {
        std::lock_guard<std::mutex> guard(pool.mutex);
        if (!pool.work.empty()) pool.wake.notify_one(); // room for one more folder
    }
    return below;
}

void ReadAhead::Testing::SetEnabled(std::optional<bool> on) { g_enabledOverride.store(on ? (*on ? 1 : 0) : -1); }

int ReadAhead::Testing::Threads() {
    Pool& pool = Pool::Shared();
    std::lock_guard<std::mutex> guard(pool.mutex);
    return pool.threads;
}

uint64_t ReadAhead::Testing::ItemsReadAhead() { return g_itemsReadAhead.load(); }

} // namespace fw
