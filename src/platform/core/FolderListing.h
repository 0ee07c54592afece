#pragma once
// fw::FolderListing: one folder as fw::FolderItem reads it: its entry names, read once and sorted by their
// bytes, where the folder is (the listing that holds it and its name there, or the absolute path it was
// read from), its identity, and a descriptor for calls relative to it. Shared by the folder's item and
// its children; a listing keeps the listings above it alive, so a deep item's path is never stored whole
// but put together from the names when asked.
//
// Open descriptors are a process-wide budget (fw::DescriptorBudget). Past it, the listing
// used least recently gives its descriptor up; a listing that needs one again reopens it relative to
// the nearest listing above it that still has one (never by its whole path, which may be longer than
// the system takes), and only when the folder found there is still the one that was read. When a
// listing goes while the one above it has no descriptor, it hands over its folder's parent (".."), so
// a walk climbing back out of a deep tree reopens nothing. When the process runs out of descriptors
// all the same (the limit is shared with everything else in it), the walk's caches give back every
// descriptor nobody is using (fw::DescriptorShortage) and the folder is opened once more; the read-ahead
// threads never do that: what they cannot open, the walk opens for itself.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class ReadAhead;

class FolderListing {
public:
    // Reads the folder `name` of the listing `up` (a name kept, NUL-ended, by `up`).
    // `entry` is the name's number in `up` where known (it orders the work reading ahead).
    static std::shared_ptr<const FolderListing> Read(std::shared_ptr<const FolderListing> up, std::string_view name,
                                                     size_t entry = 0);
    // Reads the folder at an absolute path, of any length (a final link is not followed).
    static std::shared_ptr<const FolderListing> ReadPath(const std::string& path);
    // Closes every listing's descriptor that no call is using now: the process has run out of descriptors
    // (fw::DescriptorShortage). They are opened again when needed.
    static void GiveBackDescriptors();
    // Read reads ahead below a listing that does (see fw::ReadAhead); ReadPath starts it where enabled.
    // ReadDetached is Read for the read-ahead: the listing does not hold `up` (which would keep the
    // listings above alive through the read-ahead results they hold) until Adopt gives it back.
    static std::shared_ptr<const FolderListing> ReadDetached(const std::shared_ptr<const FolderListing>& up, size_t entry);
    void Adopt(std::shared_ptr<const FolderListing> up) const;
    ReadAhead* Ahead() const { return ahead_.get(); }
    // The listing of something that is not a folder: no entries and no error.
    static std::shared_ptr<const FolderListing> None();

    size_t Count() const { return entries_.size(); }
    // Entry i (0-based) of the sorted names: its bytes (followed by a NUL in memory) and its d_type.
    std::string_view Name(size_t i) const {
        return std::string_view(names_).substr(entries_[i].offset, entries_[i].length);
    }
    uint8_t Type(size_t i) const { return entries_[i].type; }
    int Error() const { return error_; } // errno when the names could not be read, else 0

    const std::shared_ptr<const FolderListing>& Up() const { return up_; }
    std::string_view NameInUp() const { return name_; }
    // The folder's absolute path, ending with "/" (the root folder is "/").
    void AppendPath(std::string& out) const;

    // The folder's descriptor, open for as long as this object lives. fd() is -1 when the folder cannot be
    // reached again (removed, or another folder now at its place, or no descriptor to be had even after
    // the walk's caches gave theirs back); errno then says why.
    class Descriptor {
    public:
        Descriptor(const FolderListing* listing, int fd) : listing_(listing), fd_(fd) {}
        Descriptor(Descriptor&& other) noexcept : listing_(other.listing_), fd_(other.fd_) { other.listing_ = nullptr; }
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        ~Descriptor();
        int fd() const { return fd_; }

    private:
        const FolderListing* listing_; // pinned while held; null when there is nothing to release
        int fd_;
    };
    Descriptor Open() const;

    FolderListing() = default; // public for std::make_shared only
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

private:
    struct Entry {
        uint32_t offset;
        uint32_t length;
        uint8_t type;
    };
    friend struct DescriptorTable;
    friend class ReadAhead;
    friend class WalkTesting;
    static int OpenDescriptorCount();
    // What a call that finds the process out of descriptors does: the walk's calls give back what the
    // caches hold and try once more; the read-ahead threads' calls fail (the walk tries for itself).
    enum class OnShortage {
        kGiveBack,
        kFail
    };
    Descriptor Open(OnShortage onShortage) const;
    // Opens the folder `name` of `up` for reading; -1 with errno set when it cannot.
    static int OpenFolderIn(const FolderListing& up, std::string_view name, OnShortage onShortage);
    // Reads the names from fd (open on the folder), takes its identity and keeps fd as its descriptor.
    void ReadFrom(int fd);

    // The listing that holds this folder; null for one read by path (or read ahead and not yet taken). Set
    // again only under the descriptor table's lock, by Adopt.
    mutable std::shared_ptr<const FolderListing> up_;
    std::string_view name_;           // this folder's name in up_ (kept there)
    std::string path_;                // without up_: the absolute path, ending with "/"
    uint64_t device_ = 0, inode_ = 0; // the folder that was read
    int error_ = 0;
    std::string names_;                        // the names, each followed by a NUL
    std::vector<Entry> entries_;               // sorted by name bytes
    mutable std::unique_ptr<ReadAhead> ahead_; // set once, before the listing is shared

    // The descriptor's state, guarded by the process-wide descriptor table. The descriptor is also looked at
    // without the lock, once, as the listing goes: a -1 stored (with release) by a thread that closed it
    // while holding the lock means that thread is done with this listing, so its memory may go.
    mutable std::atomic<int> fd_ = -1;
    mutable int pins_ = 0;
    mutable const FolderListing* newer_ = nullptr; // neighbours in the table's order of use
    mutable const FolderListing* older_ = nullptr;
};

} // namespace fw
