// fw::ReadAhead on Linux: statx and the Finder-info attribute relative to the listing's descriptor, and
// folders read with fw::FolderListing::Read, by a pool of detached threads that end when idle.

#include "platform/core/ReadAhead.h"

#include "platform/core/DescriptorBudget.h"
#include "platform/core/FinderInfo.h"
#include "platform/core/FolderListing.h"
#include "platform/core/ItemStat.h"
#include "platform/core/System.h"
#include "platform/core/ThreadStart.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace fw {

namespace {

constexpr size_t kBatch = 32;                             // entries a worker reads in one go
constexpr size_t kWindow = 8;                             // batches read beyond the walk's, per listing
constexpr auto kIdleEnd = std::chrono::milliseconds(250); // a thread with nothing to do that long ends
constexpr int kFoldersPerWake = 8;                        // room for this many more folders wakes a waiting thread
// The least descriptor budget of the listings under which a walk reads ahead. A worker holds one or two
// descriptors while it reads, which a walk under a very small open-file limit would have to do without
// (it would find the process out of descriptors, give back its caches and open its folders again): there
// the walk reads everything itself.
constexpr int kLeastListingBudget = 8;

std::atomic<int> g_enabledOverride{-1}; // -1: as the environment says
std::atomic<uint64_t> g_itemsReadAhead{0};

} // namespace

// One batch of a listing's entries, shared by the worker filling it and the listing, which lets the walk
// take each entry as soon as it is read.
struct ReadAhead::Batch {
    size_t first = 0;
    size_t size = 0;
    std::atomic<size_t> ready{0};       // entries read so far, in order: those below are complete
    std::atomic<bool> abandoned{false}; // the walk has gone past it
    ItemStat stat[kBatch];
    FinderInfo finder[kBatch];
};

// The worker threads and their list of work, in the order the walk will want it: by the place in the
// walk, the entries' numbers from the top folder down (a walk goes depth first and in listing order).
struct ReadAhead::Pool {
    struct Work {
        std::weak_ptr<const FolderListing> listing;
        size_t entry; // kBatches: the listing's next batch; else the folder at that entry, to be read
        Place place;  // where in the walk it is wanted
    };
    static constexpr size_t kBatches = SIZE_MAX;

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Work> work;
    int threads = 0;
    int idle = 0;
    const int maxThreads = MaxThreads();
    // Folders read ahead and not yet taken: each holds a descriptor, so at most half the listings' budget.
    const int maxFolders = std::min(8 * maxThreads, DescriptorBudget::ForListings() / 2);
    std::atomic<int> folders{0};

    static Pool& Shared() {
        static Pool* pool = new Pool; // never destroyed: its threads may outlive static destruction
        return *pool;
    }
    static int MaxThreads() {
        return static_cast<int>(std::clamp(System::UsableProcessors(), 2u, 16u)) - 1;
    }

    // With mutex held: puts work on the list at its place (before work of the same place: with places
    // cut short in deep trees, the deeper, newer work comes first).
    void Push(Work w) {
        const auto at = std::lower_bound(work.begin(), work.end(), w.place,
                                         [](const Work& a, const Place& p) { return a.place < p; });
        work.insert(at, std::move(w));
    }
    // With mutex held: makes sure a thread will see the work: one waiting is woken (it wakes the next if
    // there is more, so that the walk's thread pays for one wake-up at most), or one more is started.
    void Wake() {
        if (idle > 0) {
            wake.notify_one();
        } else if (threads < maxThreads) {
            std::thread thread = ThreadStart::Try([this] { Loop(); });
            if (!thread.joinable()) return; // no thread: the walk reads everything itself
            thread.detach();
            ++threads;
        }
    }

    // The folders among the listing's entries up to the end of the window go on the list of work (the
    // entries' types tell them), and the listing's batches if there are some to read and they are not there.
    void Requeue(ReadAhead& ahead, const FolderListing& listing) {
        std::lock_guard<std::mutex> guard(mutex);
        size_t from = 0, to = 0, next = 0;
        bool batches = false;
        {
            std::lock_guard<std::mutex> inner(ahead.mutex_);
            batches = !ahead.queued_ && ahead.Claimable();
            next = ahead.claimed_ * kBatch;
            from = std::max(ahead.foldersPushed_, ahead.walkNext_);
            to = std::min(ahead.count_, (ahead.walkBatch_ + kWindow) * kBatch);
            if (to > ahead.foldersPushed_) ahead.foldersPushed_ = to;
        }
        const size_t before = work.size();
        for (size_t e = from; e < to; ++e)
            if (listing.Type(e) == DT_DIR) Push({ahead.listing_, e, ahead.PlaceOf(e)});
        if (batches) {
            ahead.queued_ = true;
            Push({ahead.listing_, kBatches, ahead.PlaceOf(next)});
        }
        if (work.size() > before) Wake();
    }

    struct Task {
        std::shared_ptr<const FolderListing> listing;
        size_t entry = 0; // kBatches: read `batch`
        std::shared_ptr<Batch> batch;
    };

    // With mutex held: the most urgent work there is, dropping what has become useless.
    bool Pick(Task& task) {
        for (size_t j = 0; j < work.size();) {
            std::shared_ptr<const FolderListing> listing = work[j].listing.lock();
            if (!listing || !listing->Ahead()) {
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(j));
                continue;
            }
            const auto drop = [this, j] { work.erase(work.begin() + static_cast<std::ptrdiff_t>(j)); };
            ReadAhead& ahead = *listing->Ahead();
            const size_t entry = work[j].entry;
            if (entry == kBatches) {
                bool more = false;
                bool got = false;
                {
                    std::lock_guard<std::mutex> inner(ahead.mutex_);
                    if (ahead.Claimable()) {
                        const size_t k = ahead.claimed_++;
                        task.batch = std::make_shared<Batch>();
                        task.batch->first = k * kBatch;
                        task.batch->size = std::min(kBatch, ahead.count_ - task.batch->first);
                        if (ahead.batches_.size() <= k) ahead.batches_.resize(k + 1);
                        ahead.batches_[k] = task.batch;
                        got = true;
                        more = ahead.Claimable();
                    }
                }
                if (!more) {
                    ahead.queued_ = false;
                    drop();
                } else {
                    ++j;
                }
                if (!got) continue;
                task.listing = std::move(listing);
                task.entry = kBatches;
                return true;
            }
            if (folders.load() >= maxFolders) { // left for when the walk has taken some
                ++j;
                continue;
            }
            bool wanted = false;
            {
                std::lock_guard<std::mutex> inner(ahead.mutex_);
                if (entry >= ahead.walkNext_)
                    wanted = ahead.folders_.emplace(entry, Folder()).second;
            }
            drop();
            if (!wanted) continue;
            folders.fetch_add(1);
            task.listing = std::move(listing);
            task.entry = entry;
            return true;
        }
        return false;
    }

    // Pick, where a lack of memory means nothing to do for now (what is left the walk reads itself).
    bool PickIfRoom(Task& task) {
        try {
            return Pick(task);
        } catch (const std::bad_alloc&) {
            task = Task();
            return false;
        }
    }

    void Loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            Task task;
            while (!PickIfRoom(task)) {
                ++idle;
                const bool woken = wake.wait_for(lock, kIdleEnd) == std::cv_status::no_timeout;
                --idle;
                if (!woken && !PickIfRoom(task)) {
                    --threads;
                    return;
                }
                if (task.listing) break;
            }
            if (!work.empty()) Wake(); // more to do: the next thread
            lock.unlock();
            try {
                if (task.entry == kBatches) {
                    ReadBatch(task.listing, *task.batch);
                } else {
                    ReadFolder(task.listing, task.entry);
                }
            } catch (const std::bad_alloc&) {
                // No memory for what it read: the walk reads that itself (a folder left "being read" is).
                if (task.entry != kBatches) folders.fetch_sub(1);
            }
            task.batch.reset();
            task.listing.reset(); // may be the last hold on it: let it go without the lock
            lock.lock();
        }
    }

    // Reads the batch's entries in order, each made available to the walk as soon as it is complete.
    void ReadBatch(const std::shared_ptr<const FolderListing>& listing, Batch& batch) {
        ReadAhead& ahead = *listing->Ahead();
        // Short of descriptors, a worker takes none from the walk's caches: the walk reads what it cannot.
        const FolderListing::Descriptor folder = listing->Open(FolderListing::OnShortage::kFail);
        if (folder.fd() < 0) return; // gone, or not reachable now: the walk will see for itself
        const bool finder = ahead.wantFinder_->load(std::memory_order_relaxed);
        for (size_t s = 0; s < batch.size; ++s) {
            if (batch.abandoned.load(std::memory_order_relaxed)) return;
            const char* name = listing->Name(batch.first + s).data();
            ItemStat::LoadAt(folder.fd(), name, batch.stat[s]);
            if (finder && batch.stat[s].exists && !FinderInfo::ReadAt(folder.fd(), name, batch.finder[s]))
                batch.finder[s] = FinderInfo(); // the walk reads it its own way
            batch.ready.store(s + 1, std::memory_order_release);
            g_itemsReadAhead.fetch_add(1, std::memory_order_relaxed);
        }
    }

    void ReadFolder(const std::shared_ptr<const FolderListing>& listing, size_t entry) {
        ReadAhead& ahead = *listing->Ahead();
        std::shared_ptr<const FolderListing> below = FolderListing::ReadDetached(listing, entry);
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
        return !off && System::UsableProcessors() > 1;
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

ReadAhead::Place ReadAhead::PlaceOf(size_t entry) const {
    Place place = place_;
    if (place.size() < kPlaceDepth) place.push_back(static_cast<uint32_t>(std::min<size_t>(entry, UINT32_MAX)));
    return place;
}

void ReadAhead::Start(const std::shared_ptr<const FolderListing>& listing, const ReadAhead* above, size_t entry) {
    if (listing->Count() == 0 || listing->Error() != 0) return;
    if (!above && DescriptorBudget::ForListings() < kLeastListingBudget) return; // the listings below follow
    auto wantFinder = above ? above->wantFinder_ : std::make_shared<std::atomic<bool>>(false);
    listing->ahead_.reset(new ReadAhead(listing, listing->Count(), std::move(wantFinder)));
    if (above) listing->ahead_->place_ = above->PlaceOf(entry);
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
        walkNext_ = std::max(walkNext_, i + 1);
        if (!folders_.empty() && folders_.begin()->first < i) DropFolders(folders_.begin(), folders_.lower_bound(i));
        if (k > walkBatch_) {
            for (size_t j = walkBatch_; j < std::min(k, batches_.size()); ++j) {
                if (!batches_[j]) continue;
                batches_[j]->abandoned.store(true, std::memory_order_relaxed);
                batches_[j].reset();
            }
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
            if (s < batch.ready.load(std::memory_order_acquire)) {
                if (batch.stat[s].loaded) stat = batch.stat[s];
                if (batch.finder[s].loaded) finder = batch.finder[s];
            }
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
    // Threads wait while the folders read ahead are as many as allowed; one is woken when there is room
    // for a few more (not for each: a wake-up costs the walk's thread a system call).
    const bool roomAgain = pool.folders.fetch_sub(1) == pool.maxFolders - kFoldersPerWake + 1;
    below->Adopt(self);
    if (roomAgain) {
        std::lock_guard<std::mutex> guard(pool.mutex);
        if (pool.idle > 0 && !pool.work.empty()) pool.wake.notify_one();
    }
    return below;
}

void ReadAhead::SetEnabled(std::optional<bool> on) { g_enabledOverride.store(on ? (*on ? 1 : 0) : -1); }

int ReadAhead::ThreadCount() {
    Pool& pool = Pool::Shared();
    std::lock_guard<std::mutex> guard(pool.mutex);
    return pool.threads;
}

uint64_t ReadAhead::ItemsReadAhead() { return g_itemsReadAhead.load(); }

} // namespace fw
