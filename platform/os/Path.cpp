#include "platform/os/Path.h"

#include "platform/afx/Codepage.h"
#include "platform/afx/PathBytes.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HeldWorkFiles.h"
#include "platform/os/NameFold.h"

#include <dirent.h>
#include <time.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace
{

bool IsSep(char c)
{
    return c == '\\' || c == '/';
}

std::string EnvOr(const std::string& name, const char* fallback)
{
    const char* v = std::getenv(name.c_str());
    return v && *v ? std::string(v) : std::string(fallback);
}

std::string CollapseSeparators(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
    {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    return out;
}

std::vector<std::string> SplitParts(const std::string& s)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= s.size())
    {
        size_t next = pos;
        while (next < s.size() && !IsSep(s[next]))
            ++next;
        if (next > pos)
            parts.push_back(s.substr(pos, next - pos));
        pos = next + 1;
    }
    return parts;
}

bool Exists(const std::string& p)
{
    struct stat st
    {
    };
    return ::lstat(p.c_str(), &st) == 0;
}

std::string JoinFs(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// The entries of folders looked up without regard to case, each folder's
// names folded once: a run looks up many absent work files in its model
// folder, and reading the whole folder for each was a large part of a small
// run. On a local file system a listing is kept in step with the folder by
// the kernel's notices of its entries (inotify): each entry made, removed or
// renamed is queued by the call that changes it, before that call returns,
// and the queue is read before every look-up, so the run's own changes of
// its folder leave the listing right instead of making it be read again.
// The folders an absolute path passes through are watched too, for their
// own moves and removals: until one comes, the path names the listed folder
// without a look at it for each look-up.
// Elsewhere (a network folder, whose server's changes send no notice), or
// when the notices overflow, a listing is kept while the folder's
// modification time stays as it was, which any entry made, removed or
// renamed changes; a listing read while that time was recent is not kept,
// since a change within the same tick of the file system's clock would
// leave the time as it was.
class FolderListings
{
public:
    ~FolderListings()
    {
        if (m_notices >= 0)
            ::close(m_notices);
    }

    // The smallest entry of `dir` whose folded Windows-1252 form is `wanted`.
    bool Find(const std::string& dir, const std::string& wanted, std::string& found)
    {
        const char* path = dir.empty() ? "." : dir.c_str();
        struct stat st
        {
        };
        if (::stat(path, &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        TakeNotices();
        auto it = std::find_if(m_listings.begin(), m_listings.end(), [&](const Listing& l) { return l.dir == dir; });
        if (it == m_listings.end() || !it->Current(st))
        {
            if (it != m_listings.end())
                Drop(it);
            Listing fresh;
            // Its own watch is not let go with another listing's path meanwhile.
            struct Reading
            {
                int& watch;
                ~Reading() { watch = -1; }
            } reading{m_readingWatch};
            fresh.watch = Watch(path, st, fresh);
            if (!Read(path, st, fresh))
            {
                ReleasePath(fresh);
                Unwatch(fresh.watch);
                return false;
            }
            // Notices of the entries changed while the folder was read.
            TakeNotices(&fresh);
            if (!fresh.keep)
            {
                ReleasePath(fresh);
                Unwatch(fresh.watch);
                return Pick(fresh, wanted, found);
            }
            if (m_listings.size() >= kListings)
                Drop(m_listings.begin());
            fresh.dir = dir;
            m_listings.push_back(std::move(fresh));
            it = m_listings.end() - 1;
        }
        return Pick(*it, wanted, found);
    }

    // Known without the look at the folder (HintFromFolderListing). The
    // queue of notices is read first only when this process has changed
    // that name since it was last read: a hint's caller copes with a wrong
    // answer, and what this process itself changes is the answer a hint
    // would most often get wrong without the read (a save of the same name
    // again). So a loop of hints about names the run has not changed since
    // (the files of a case linked in one by one) reads the queue once, not
    // once for each.
    int Hint(const std::string& dir, const std::string& wanted, const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (WatchedListing(dir) == m_listings.end())
            return -1;
        if (!m_changedUnread.empty() && m_changedUnread.count(path) != 0)
            TakeNotices();
        const auto it = WatchedListing(dir);
        if (it == m_listings.end())
            return -1;
        const auto hit = it->byFolded.find(wanted);
        return hit == it->byFolded.end() || hit->second.empty() ? 0 : 1;
    }

    // A file of `dir` this process has just made, removed or renamed, by its
    // path as spelled: a hint asked by that spelling reads the queue first
    // (see Hint; one asked by another spelling answers from the listing as
    // it stands, as a hint may). Only for a kept listing.
    void NoteChanged(const std::string& dir, const std::string& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (WatchedListing(dir) != m_listings.end())
            m_changedUnread.insert(path);
    }

    // Known for several names of one folder, with one look at it.
    std::vector<int> KnownMany(const std::string& dir, const std::vector<std::string>& wanted)
    {
        std::vector<int> known(wanted.size(), -1);
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = WatchedListing(dir);
        if (it == m_listings.end() || !StillTheFolder(lock, dir, it))
            return known;
        for (std::size_t i = 0; i < wanted.size(); ++i)
            if (!wanted[i].empty())
            {
                const auto hit = it->byFolded.find(wanted[i]);
                known[i] = hit == it->byFolded.end() || hit->second.empty() ? 0 : 1;
            }
        return known;
    }

    // From a listing kept in step by the folder's notices: 1 with the entry
    // of `dir` spelled `part` (failing it, the smallest whose folded form is
    // `wanted`), 0 when the folder has none, -1 when no such listing is kept
    // (the folder is then looked at itself). So a name the run knows to be
    // absent costs no failed look-up.
    int Known(const std::string& dir, const std::string& part, const std::string& wanted, std::string& found)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = WatchedListing(dir);
        if (it == m_listings.end() || !StillTheFolder(lock, dir, it))
            return -1;
        const auto hit = it->byFolded.find(wanted);
        if (hit == it->byFolded.end() || hit->second.empty())
            return 0;
        found = hit->second.count(part) != 0 ? part : *hit->second.begin();
        return 1;
    }

    // Whether `dir`'s kept listing surely holds no entry `wanted`; a name it
    // holds costs no look at the folder.
    bool KnownAbsent(const std::string& dir, const std::string& wanted)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto it = WatchedListing(dir);
        if (it == m_listings.end())
            return false;
        const auto holds = [&] { return it->byFolded.count(wanted) != 0; };
        if (!it->pathWatched)
        {
            TakeNotices();
            it = WatchedListing(dir);
            if (it == m_listings.end() || holds())
                return false;
        }
        return StillTheFolder(lock, dir, it) && !holds();
    }

    static inline std::atomic<std::size_t> s_folderLooks{0};

private:
    static constexpr std::size_t kListings = 8;

    // How long before the listing is read the folder's last change must be
    // for the listing to be kept. A change is stamped with the system's
    // coarse clock, at most one of its ticks behind the time: a change made
    // after the listing is read is then stamped later than a change two
    // ticks before the reading. (A network folder is stamped by its
    // server's clock; one running behind ours by more than that could let a
    // listing be kept that a change within the server's tick leaves out.)
    static long long SettledNanoseconds()
    {
        static const long long settled = []
        {
            struct timespec tick
            {
            };
            if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
                return 50'000'000LL;
            return std::max(2 * (static_cast<long long>(tick.tv_sec) * 1'000'000'000LL + tick.tv_nsec), 1'000'000LL);
        }();
        return settled;
    }

    struct Listing
    {
        std::string dir;
        dev_t device = 0;
        ino_t inode = 0;
        struct timespec modified
        {
        };
        bool keep = false;
        int watch = -1; // kept in step by the folder's notices; -1: by its modification time
        // The watches of the folders the path passes through, each named as
        // the path spells it, when the path is absolute and none is a
        // symbolic link: a move or removal of any of them is noticed, so the
        // path names the listed folder until such a notice comes.
        std::vector<int> pathWatches;
        bool pathWatched = false;
        int parentWatch = -1; // the folder's parent's watch, and the folder's name there
        std::string leaf;
        std::unordered_map<std::string, std::set<std::string>> byFolded; // folded name -> entries
        bool Current(const struct stat& st) const
        {
            if (st.st_dev != device || st.st_ino != inode)
                return false;
            return watch >= 0 || (st.st_mtim.tv_sec == modified.tv_sec && st.st_mtim.tv_nsec == modified.tv_nsec);
        }
        void Add(const char* name)
        {
            // A name that is not Windows-1252 text matches no name looked up.
            std::string cp;
            if (Utf8ToCp1252Strict(name, cp))
                byFolded[quor_os::FoldName(cp)].insert(name);
        }
        void Remove(const char* name)
        {
            std::string cp;
            if (!Utf8ToCp1252Strict(name, cp))
                return;
            const auto slot = byFolded.find(quor_os::FoldName(cp));
            if (slot != byFolded.end() && slot->second.erase(name) && slot->second.empty())
                byFolded.erase(slot);
        }
    };

    std::vector<Listing>::iterator WatchedListing(const std::string& dir)
    {
        return std::find_if(m_listings.begin(), m_listings.end(),
                            [&](const Listing& l) { return l.dir == dir && l.watch >= 0; });
    }

    bool StillTheFolder(std::unique_lock<std::mutex>& lock, const std::string& dir, std::vector<Listing>::iterator& it)
    {
        if (it->pathWatched)
        {
            TakeNotices();
            it = WatchedListing(dir);
            return it != m_listings.end();
        }
        lock.unlock();
        s_folderLooks.fetch_add(1, std::memory_order_relaxed);
        struct stat st
        {
        };
        const bool folder = ::stat(dir.empty() ? "." : dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        lock.lock();
        if (!folder)
            return false;
        TakeNotices();
        it = WatchedListing(dir);
        return it != m_listings.end() && it->Current(st);
    }

    // Watches the folders an absolute path passes through before its own,
    // for their moves (noticed as they are made); false, with no such
    // promise, for a relative path or one through a symbolic link. The
    // folder's parent is watched for its entries removed or moved as well: a
    // folder removed (or moved over) while something still holds it is
    // noticed gone only once that lets go, but its parent's entry changes at
    // once (and a folder higher up is removed only once those below it are).
    bool WatchPath(const std::string& dir, Listing& listing)
    {
        if (dir.empty() || dir[0] != '/')
            return false;
        std::vector<std::size_t> ends;
        for (std::size_t end = 0; end != std::string::npos && end + 1 < dir.size(); end = dir.find('/', end + 1))
            ends.push_back(end);
        for (std::size_t i = 0; i < ends.size(); ++i)
        {
            const std::string prefix = ends[i] == 0 ? std::string("/") : dir.substr(0, ends[i]);
            const bool parent = i + 1 == ends.size();
            const int watch =
                ::inotify_add_watch(m_notices, prefix.c_str(),
                                    IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR | IN_MASK_ADD |
                                        (parent ? IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO : 0));
            if (watch < 0)
                return false;
            listing.pathWatches.push_back(watch);
            ++m_pathUses[watch];
            if (parent)
            {
                listing.parentWatch = watch;
                listing.leaf = dir.substr(ends[i] + 1);
            }
        }
        return listing.parentWatch >= 0 && !listing.leaf.empty() && listing.leaf.find('/') == std::string::npos;
    }

    // File systems whose every change of a folder's entries is noticed here.
    static bool NoticesEveryChange(const char* path)
    {
        struct statfs fs
        {
        };
        if (::statfs(path, &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type))
        {
        case 0xEF53UL:     // ext2, ext3, ext4
        case 0x58465342UL: // xfs
        case 0x9123683EUL: // btrfs
        case 0x01021994UL: // tmpfs
            return true;
        default: return false;
        }
    }

    // A watch of the folder's entries before it is read; -1 when none. The
    // listing's path is watched as well where it can be (`listing`).
    int Watch(const char* path, const struct stat& st, Listing& listing)
    {
        if (!NoticesEveryChange(path))
            return -1;
        if (m_notices < 0)
            m_notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_notices < 0)
            return -1;
        constexpr uint32_t kEntries =
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
        // The folder itself first, not through a symbolic link: the link's
        // own move would not be noticed.
        int watch = ::inotify_add_watch(m_notices, path, kEntries | IN_DONT_FOLLOW);
        const bool direct = watch >= 0;
        if (!direct)
            watch = ::inotify_add_watch(m_notices, path, kEntries);
        if (watch < 0)
            return -1;
        m_readingWatch = watch;
        listing.pathWatches.clear();
        listing.parentWatch = -1;
        listing.leaf.clear();
        listing.pathWatched = direct && WatchPath(path, listing);
        // The folder the path names now: one that the path reached before
        // the watch was set up is read without it.
        struct stat now
        {
        };
        if (::stat(path, &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        {
            ReleasePath(listing);
            Unwatch(watch);
            return -1;
        }
        // Another listing of the same folder (by another spelling of its
        // path) shares the watch: it is dropped.
        for (auto other = m_listings.begin(); other != m_listings.end(); ++other)
            if (other->watch == watch)
            {
                other->watch = -1;
                Drop(other);
                break;
            }
        return watch;
    }

    // A watch that is also one of a kept path's stays.
    void Unwatch(int watch)
    {
        if (watch >= 0 && m_notices >= 0 && m_pathUses.count(watch) == 0)
            ::inotify_rm_watch(m_notices, watch);
    }

    // Lets go of the watches of a listing's path; one no other listing's
    // path uses, and no listing's own, is removed.
    void ReleasePath(Listing& listing)
    {
        for (const int watch : listing.pathWatches)
        {
            const auto use = m_pathUses.find(watch);
            if (use == m_pathUses.end() || --use->second > 0)
                continue;
            m_pathUses.erase(use);
            if (watch != listing.watch && watch != m_readingWatch &&
                std::none_of(m_listings.begin(), m_listings.end(), [&](const Listing& l) { return l.watch == watch; }))
                Unwatch(watch);
        }
        listing.pathWatches.clear();
        listing.pathWatched = false;
        listing.parentWatch = -1;
        listing.leaf.clear();
    }

    std::vector<Listing>::iterator Drop(std::vector<Listing>::iterator it)
    {
        ReleasePath(*it);
        Unwatch(it->watch);
        return m_listings.erase(it);
    }

    // Applies the queued notices to the listings they are for (and to
    // `reading`, one being read); a listing whose folder went away, or every
    // listing kept by notices when the queue overflowed, is dropped.
    void TakeNotices(Listing* reading = nullptr)
    {
        if (m_notices < 0)
            return;
        alignas(inotify_event) char buffer[16384];
        // A read that leaves room for the largest notice took every notice
        // queued when it was made: the queue is not read again to find it
        // empty (a look-up had cost two reads of it, one to find nothing).
        constexpr ssize_t kDrained = static_cast<ssize_t>(sizeof buffer - (sizeof(inotify_event) + NAME_MAX + 1));
        for (;;)
        {
            const ssize_t n = ::read(m_notices, buffer, sizeof buffer);
            s_noticeReads.fetch_add(1, std::memory_order_relaxed);
            if (n <= 0)
            {
                // Every change noted so far was queued before its note, so
                // the queue now drained holds them all.
                m_changedUnread.clear();
                return;
            }
            for (ssize_t at = 0; at < n;)
            {
                const auto* notice = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + notice->len);
                if (notice->mask & IN_Q_OVERFLOW)
                {
                    for (auto it = m_listings.begin(); it != m_listings.end();)
                        it = it->watch >= 0 ? Drop(it) : it + 1;
                    if (reading && reading->watch >= 0)
                        reading->keep = false;
                    continue;
                }
                // A folder on a kept listing's path moved or removed: the
                // path may name another folder now.
                constexpr uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
                if ((notice->mask & kGone) && m_pathUses.count(notice->wd))
                {
                    const auto onPath = [&](const Listing& l) {
                        return std::find(l.pathWatches.begin(), l.pathWatches.end(), notice->wd) != l.pathWatches.end();
                    };
                    if (reading && onPath(*reading))
                        reading->keep = false;
                    for (auto it = m_listings.begin(); it != m_listings.end();)
                        it = onPath(*it) && it->watch != notice->wd ? Drop(it) : it + 1;
                }
                // A listed folder removed or moved away from its parent, or
                // another moved over it.
                if ((notice->mask & IN_ISDIR) && (notice->mask & (IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) &&
                    notice->len != 0)
                {
                    const auto gone = [&](const Listing& l)
                    { return l.parentWatch == notice->wd && l.leaf == notice->name; };
                    if (reading && gone(*reading))
                        reading->keep = false;
                    for (auto it = m_listings.begin(); it != m_listings.end();)
                        it = gone(*it) ? Drop(it) : it + 1;
                }
                Listing* listing = reading && reading->watch == notice->wd ? reading : nullptr;
                auto it = m_listings.end();
                if (!listing)
                {
                    it = std::find_if(m_listings.begin(), m_listings.end(),
                                      [&](const Listing& l) { return l.watch == notice->wd; });
                    if (it == m_listings.end())
                        continue;
                    listing = &*it;
                }
                if (notice->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT))
                {
                    if (listing == reading)
                        reading->keep = false;
                    else
                        Drop(it);
                    continue;
                }
                if (notice->len == 0)
                    continue;
                if (notice->mask & (IN_CREATE | IN_MOVED_TO))
                    listing->Add(notice->name);
                else if (notice->mask & (IN_DELETE | IN_MOVED_FROM))
                    listing->Remove(notice->name);
            }
            if (n <= kDrained)
            {
                m_changedUnread.clear();
                return;
            }
        }
    }

    static bool Read(const char* path, const struct stat& st, Listing& listing)
    {
        struct timespec now
        {
        };
        ::clock_gettime(CLOCK_REALTIME, &now);
        DIR* d = ::opendir(path);
        if (!d)
            return false;
        s_reads.fetch_add(1, std::memory_order_relaxed);
        listing.device = st.st_dev;
        listing.inode = st.st_ino;
        listing.modified = st.st_mtim;
        const long long sinceChange = (static_cast<long long>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000LL +
                                      (now.tv_nsec - st.st_mtim.tv_nsec);
        listing.keep = listing.watch >= 0 || sinceChange > SettledNanoseconds();
        while (dirent* e = ::readdir(d))
            listing.Add(e->d_name);
        ::closedir(d);
        return true;
    }

    static bool Pick(const Listing& listing, const std::string& wanted, std::string& found)
    {
        const auto hit = listing.byFolded.find(wanted);
        if (hit == listing.byFolded.end() || hit->second.empty())
            return false;
        found = *hit->second.begin();
        return true;
    }

public:
    static inline std::atomic<std::size_t> s_reads{0};
    static inline std::atomic<std::size_t> s_noticeReads{0};

private:
    std::mutex m_mutex;
    std::vector<Listing> m_listings;
    std::map<int, int> m_pathUses; // the watches of the folders on kept listings' paths, by how many use each
    int m_notices = -1;            // the inotify queue, made with the first watch
    int m_readingWatch = -1;       // the own watch of a listing being read
    // The paths of the files this process changed since the queue was last
    // drained, by its own calls that note them (NoteOwnChangeInFolderListing).
    std::unordered_set<std::string> m_changedUnread;
};

FolderListings& Listings()
{
    static FolderListings listings;
    return listings;
}

// The entry of `dir` that matches `part` (UTF-8) without regard to case;
// `spelledAbsent`: a look at `part` as spelled has just failed.
bool MatchInDir(const std::string& dir, const std::string& part, std::string& found, bool spelledAbsent = false)
{
    if (part == "." || part == "..")
    {
        found = part;
        return Exists(JoinFs(dir.empty() ? "." : dir, part));
    }
    std::string wanted;
    const bool text = Utf8ToCp1252Strict(part, wanted);
    if (text)
    {
        wanted = quor_os::FoldName(wanted);
        if (const int known = Listings().Known(dir, part, wanted, found); known >= 0)
            return known == 1;
    }
    if (!spelledAbsent && Exists(JoinFs(dir, part)))
    {
        found = part;
        return true;
    }
    if (!text)
        return false;
    return Listings().Find(dir, wanted, found);
}

// Walks `parts` below `base` (UTF-8, "" for the current folder). `actual`
// gets the spelling of each part found; returns how many were found.
size_t Walk(const std::string& base, const std::vector<std::string>& parts, std::vector<std::string>& actual)
{
    std::string cur = base;
    actual.clear();
    for (const auto& part : parts)
    {
        std::string found;
        if (!MatchInDir(cur, part, found))
            break;
        actual.push_back(found);
        cur = JoinFs(cur, found);
    }
    return actual.size();
}

} // namespace

long long FileTimeSettleNanoseconds(int fd, long long modifiedNs)
{
    if (modifiedNs % 1'000'000'000LL == 0)
        return 0;
    struct statfs fs
    {
    };
    if (::fstatfs(fd, &fs) != 0)
        return 0;
    switch (static_cast<unsigned long>(fs.f_type))
    {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
    case 0x01021994UL: // tmpfs
        break;
    default: return 0;
    }
    static const long long settle = []
    {
        struct timespec tick
        {
        };
        if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
            return 0LL;
        return std::max(2 * (static_cast<long long>(tick.tv_sec) * 1'000'000'000LL + tick.tv_nsec), 1'000'000LL);
    }();
    return settle;
}

std::string PathToUtf8(const CString& path)
{
    // A path already in this system's form (no backslash, no doubled
    // separator, no drive letter), as most paths a run hands over are, is
    // only converted to UTF-8, without a copy walked a character at a time.
    const std::string& given = path.str();
    const bool driveLetter = given.size() >= 2 && given[1] == ':' &&
                             ((given[0] >= 'A' && given[0] <= 'Z') || (given[0] >= 'a' && given[0] <= 'z'));
    if (!driveLetter && given.find('\\') == std::string::npos && given.find("//") == std::string::npos)
        return Cp1252PathToUtf8(given);
    std::string s = given;
    if (s.size() >= 4 && IsSep(s[0]) && IsSep(s[1]) && s[2] == '?' && IsSep(s[3]))
    {
        s.erase(0, 4);
        if (s.size() >= 4 && (s.compare(0, 3, "UNC") == 0 || s.compare(0, 3, "unc") == 0) && IsSep(s[3]))
            s = "\\\\" + s.substr(4);
    }
    std::string prefix;
    if (s.size() >= 3 && IsSep(s[0]) && IsSep(s[1]) && !IsSep(s[2]))
    {
        prefix = EnvOr("QUOR_UNC_ROOT", "/net");
        s = "/" + s.substr(2);
    }
    else if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
    {
        char letter = static_cast<char>(s[0] & ~0x20);
        prefix = EnvOr(std::string("QUOR_DRIVE_") + letter, "");
        s = "/" + s.substr(2);
    }
    std::string joined = CollapseSeparators(prefix.empty() ? s : prefix + s);
    return Cp1252PathToUtf8(joined);
}

CString PathFromUtf8(std::string_view utf8, bool* pLossy)
{
    // Every byte of the path is kept (Utf8PathToCp1252): nothing is lost.
    if (pLossy)
        *pLossy = false;
    return CString(Utf8PathToCp1252(utf8));
}

void KeepFolderListing(const CString& folder)
{
    std::string dir = PathToUtf8(folder);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // No entry's folded name is empty: the folder is read and kept, nothing found.
    std::string found;
    (void)Listings().Find(dir, std::string(), found);
}

BOOL FindFileInFolderOnce(const CString& folder, const CString& name, CString& actual)
{
    const std::string dir = PathToUtf8(folder);
    const std::string part = Cp1252PathToUtf8(name.str());
    std::string wanted;
    if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos ||
        !Utf8ToCp1252Strict(part, wanted))
        return FindFileInFolder(folder, name, actual);
    wanted = quor_os::FoldName(wanted);
    // A listing kept of the folder already answers.
    std::string found;
    if (const int known = Listings().Known(dir, part, wanted, found); known >= 0)
    {
        if (known == 1)
            actual = PathFromUtf8(found);
        return known == 1 ? TRUE : FALSE;
    }
    if (Exists(JoinFs(dir, part)))
    {
        actual = PathFromUtf8(part);
        return TRUE;
    }
    // The folder's entries read once, kept by nobody: the smallest spelling
    // in byte order that matches, as a kept listing picks it.
    DIR* entries = ::opendir(dir.empty() ? "." : dir.c_str());
    if (entries == nullptr)
        return FALSE;
    bool any = false;
    std::string best;
    while (const dirent* entry = ::readdir(entries))
    {
        const std::string_view entryName(entry->d_name);
        std::string cp;
        if (entryName == "." || entryName == ".." || !Utf8ToCp1252Strict(entry->d_name, cp) ||
            quor_os::FoldName(cp) != wanted)
            continue;
        if (!any || entryName < best)
            best = entryName;
        any = true;
    }
    ::closedir(entries);
    if (any)
        actual = PathFromUtf8(best);
    return any ? TRUE : FALSE;
}

BOOL FindFileInFolder(const CString& folder, const CString& name, CString& actual)
{
    std::string path = Cp1252PathToUtf8(name.str());
    // A bare name, as nearly every look-up gives, is looked up without being
    // taken apart, in the folder converted once for the look-ups there that
    // follow (a run looks in its model folder hundreds of times).
    // (The separators looked for one at a time: a search for either of the
    // two looks for both at every character.)
    if (!path.empty() && path != "." && path.find('/') == std::string::npos && path.find('\\') == std::string::npos)
    {
        struct LastFolder
        {
            std::string given, utf8, held;
            bool kept = false;
        };
        // The last few folders looked in: a run's look-ups go back and forth
        // between its model folder and its run folders.
        constexpr std::size_t kKeptFolders = 4;
        thread_local LastFolder kept[kKeptFolders];
        thread_local std::size_t next = 0;
        const std::string& given = folder.str();
        LastFolder* hit = nullptr;
        for (LastFolder& k : kept)
            if (k.kept && k.given == given)
            {
                hit = &k;
                break;
            }
        if (hit == nullptr)
        {
            hit = &kept[next];
            next = (next + 1) % kKeptFolders;
            // Only a folder already in this system's form is kept: the
            // conversion of another depends on the environment.
            hit->kept = given.find('\\') == std::string::npos && given.find("//") == std::string::npos &&
                        given.find(':') == std::string::npos;
            if (hit->kept)
                hit->given = given;
            hit->utf8 = PathToUtf8(folder);
        }
        LastFolder& last = *hit;
        // A work file the run holds in memory is there as the name spells it.
        last.held.assign(last.utf8);
        if (!last.held.empty() && last.held.back() != '/')
            last.held += '/';
        last.held += path;
        if (heldfiles::InMemory(last.held))
        {
            actual = PathFromUtf8(path);
            return TRUE;
        }
        std::string found;
        if (!MatchInDir(last.utf8, path, found))
            return FALSE;
        actual = PathFromUtf8(found);
        return TRUE;
    }
    std::vector<std::string> parts = SplitParts(path);
    parts.erase(std::remove(parts.begin(), parts.end(), std::string(".")), parts.end());
    if (parts.empty())
        return FALSE;
    const std::string dir = PathToUtf8(folder);
    // A work file the run holds in memory is there as the name spells it.
    if (parts.size() == 1 && heldfiles::InMemory(JoinFs(dir, parts[0])))
    {
        actual = PathFromUtf8(parts[0]);
        return TRUE;
    }
    std::vector<std::string> found;
    if (Walk(dir, parts, found) != parts.size())
        return FALSE;
    std::string joined;
    for (const auto& f : found)
    {
        if (!joined.empty())
            joined += '/';
        joined += f;
    }
    actual = PathFromUtf8(joined);
    return TRUE;
}

int KnownInFolderListing(const std::string& utf8Path)
{
    const std::size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos || slash + 1 == utf8Path.size())
        return -1;
    const std::string dir = slash == 0 ? std::string("/") : utf8Path.substr(0, slash);
    const std::string part = utf8Path.substr(slash + 1);
    std::string wanted;
    if (part == "." || part == ".." || !Utf8ToCp1252Strict(part, wanted))
        return -1;
    wanted = quor_os::FoldName(wanted);
    std::string found;
    return Listings().Known(dir, part, wanted, found);
}

int HintFromFolderListing(const std::string& utf8Path)
{
    const std::size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos || slash + 1 == utf8Path.size())
        return -1;
    const std::string part = utf8Path.substr(slash + 1);
    std::string wanted;
    if (part == "." || part == ".." || !Utf8ToCp1252Strict(part, wanted))
        return -1;
    return Listings().Hint(slash == 0 ? std::string("/") : utf8Path.substr(0, slash), quor_os::FoldName(wanted),
                           utf8Path);
}

void NoteOwnChangeInFolderListing(const std::string& utf8Path)
{
    const std::size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos || slash + 1 == utf8Path.size())
        return;
    Listings().NoteChanged(slash == 0 ? std::string("/") : utf8Path.substr(0, slash), utf8Path);
}

bool KnownAbsentInFolderListing(const std::string& utf8Path)
{
    const std::size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos || slash + 1 == utf8Path.size())
        return false;
    const std::string part = utf8Path.substr(slash + 1);
    std::string wanted;
    if (part == "." || part == ".." || !Utf8ToCp1252Strict(part, wanted))
        return false;
    return Listings().KnownAbsent(slash == 0 ? std::string("/") : utf8Path.substr(0, slash), quor_os::FoldName(wanted));
}

std::vector<int> KnownInFolderListing(const std::string& utf8Folder, const std::vector<std::string>& names)
{
    std::vector<std::string> wanted(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] != "." && names[i] != ".." && names[i].find('/') == std::string::npos &&
            Utf8ToCp1252Strict(names[i], wanted[i]))
            wanted[i] = quor_os::FoldName(wanted[i]);
        else
            wanted[i].clear(); // not answered: -1
    std::string dir = utf8Folder;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return Listings().KnownMany(dir, wanted);
}

std::size_t FolderReadsForLookUps()
{
    return FolderListings::s_reads.load(std::memory_order_relaxed);
}

std::size_t FolderLooksForLookUps()
{
    return FolderListings::s_folderLooks.load(std::memory_order_relaxed);
}

std::size_t FolderNoticeReadsForLookUps()
{
    return FolderListings::s_noticeReads.load(std::memory_order_relaxed);
}

BOOL ResolvePathNoCase(const CString& path, CString& resolved)
{
    std::string p = PathToUtf8(path);
    // A work file the run holds in memory is there as the path spells it.
    if (heldfiles::InMemory(p))
    {
        resolved = path;
        return TRUE;
    }
    bool absolute = !p.empty() && p[0] == '/';
    std::vector<std::string> parts = SplitParts(p);
    std::vector<std::string> found;
    // A path that exists as spelled resolves to itself, and one whose folder
    // exists as spelled needs only its last part matched: a look-up or two
    // instead of one per part (the walk keeps every part that exists as
    // spelled, so the result is the same).
    size_t n = 0;
    std::string folder = absolute ? "/" : "";
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        folder = JoinFs(folder, parts[i]);
    std::string last;
    // The folder's listing kept by its notices answers for the last part
    // (and that the folder is there as spelled) without a look at the file.
    int known = -1;
    std::string wanted;
    if (parts.size() > 1 && Utf8ToCp1252Strict(parts.back(), wanted) && parts.back() != "." && parts.back() != "..")
        known = Listings().Known(folder, parts.back(), quor_os::FoldName(wanted), last);
    if (known >= 0)
    {
        found.assign(parts.begin(), parts.end() - 1);
        if (known == 1)
            found.push_back(last);
        n = found.size();
    }
    else if (!parts.empty() && Exists(p))
    {
        found = parts;
        n = parts.size();
    }
    else if (parts.size() > 1 && Exists(folder))
    {
        found.assign(parts.begin(), parts.end() - 1);
        if (MatchInDir(folder, parts.back(), last, true))
            found.push_back(last);
        n = found.size();
    }
    else
        n = Walk(absolute ? "/" : "", parts, found);
    std::string out = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            out += '/';
        out += i < n ? found[i] : parts[i];
    }
    if (!p.empty() && p.back() == '/' && out.size() > 1)
        out += '/';
    resolved = PathFromUtf8(out);
    return n == parts.size();
}

BOOL PathExists(const CString& path)
{
    std::error_code ec;
    return fs::exists(PathToUtf8(path), ec);
}

BOOL IsDirectoryPath(const CString& path)
{
    std::error_code ec;
    return fs::is_directory(PathToUtf8(path), ec);
}

BOOL IsFilePath(const CString& path)
{
    const std::string p = PathToUtf8(path);
    if (heldfiles::InMemory(p))
        return TRUE;
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

BOOL MakeDirectories(const CString& path)
{
    std::error_code ec;
    fs::path p(PathToUtf8(path));
    fs::create_directories(p, ec);
    return fs::is_directory(p, ec);
}

BOOL MakeOwnFolder(const CString& path)
{
    const std::string p = PathToUtf8(path);
    if (::mkdir(p.c_str(), 0777) != 0)
        return FALSE;
    HoldOwnFolder(p);
    return TRUE;
}

BOOL HoldOwnFolderMadeWhenNeeded(const CString& path)
{
    const std::string p = PathToUtf8(path);
    struct stat st
    {
    };
    if (!KnownAbsentInFolderListing(p) && (::lstat(p.c_str(), &st) == 0 || errno != ENOENT))
        return FALSE;
    HoldOwnFolder(p, true);
    return TRUE;
}

BOOL RemovePath(const CString& path)
{
    const std::string p = PathToUtf8(path);
    ReleaseOwnFolder(p);
    // A held folder's file made without a name goes with its descriptor.
    if (DropHeldUnnamedFile(p))
        return TRUE;
    // A work file held in memory goes from there, and a copy an earlier step
    // left in the folder with it.
    const bool held = heldfiles::Remove(p);
    // Nothing to remove where the folder's kept listing holds no such name.
    if (KnownAbsentInFolderListing(p))
        return held;
    struct stat st
    {
    };
    if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
    {
        const bool removed = RemoveFileReleasingLater(p) == 0;
        if (removed)
            NoteOwnChangeInFolderListing(p);
        return removed || held;
    }
    if (held)
        return TRUE;
    std::error_code ec;
    return fs::remove(p, ec) && !ec;
}

BOOL RemovePathTree(const CString& path)
{
    std::error_code ec;
    std::string p = PathToUtf8(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    ReleaseOwnFolder(p);
    // Nothing to remove where the folder's kept listing holds no such name.
    if (KnownAbsentInFolderListing(p))
        return FALSE;
    auto n = fs::remove_all(p, ec);
    return !ec && n != static_cast<std::uintmax_t>(-1) && n > 0;
}

namespace
{
BOOL RenameOnDisk(const std::string& a, const std::string& b, BOOL replaceExisting)
{
    if (replaceExisting)
        return ::rename(a.c_str(), b.c_str()) == 0;
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0)
        return TRUE;
    if (errno != EINVAL && errno != ENOSYS)
        return FALSE;
    // File systems without the no-replace flag: check first.
    if (Exists(b))
        return FALSE;
    return ::rename(a.c_str(), b.c_str()) == 0;
}
} // namespace

BOOL RenamePath(const CString& from, const CString& to, BOOL replaceExisting)
{
    const std::string a = PathToUtf8(from), b = PathToUtf8(to);
    // A folder moved away is no longer the one held there; a name moved into one is there.
    ReleaseOwnFolder(a);
    NoteMadeInOwnFolder(b);
    // A held folder's file made without a name where it goes is linked in.
    bool moved = false;
    if (MoveHeldUnnamedFile(a, b, replaceExisting != FALSE, moved))
    {
        if (moved)
            heldfiles::Remove(b);
        return moved ? TRUE : FALSE;
    }
    if (!RenameOnDisk(a, b, replaceExisting))
        return FALSE;
    NoteOwnChangeInFolderListing(a);
    NoteOwnChangeInFolderListing(b);
    // The renamed file takes the place of a copy the run held in memory.
    heldfiles::Remove(b);
    return TRUE;
}

CString WithTrailingSeparator(const CString& folder)
{
    if (folder.IsEmpty() || IsSep(folder[folder.GetLength() - 1]))
        return folder;
    // The folder's own spelling (model data and stored settings are written
    // Windows-style), so the paths the program shows are spelled as the file
    // system spells them.
    return folder + SeparatorFor(folder.GetString());
}

char SeparatorFor(std::string_view folder)
{
    return folder.find('\\') != std::string_view::npos || (folder.size() >= 2 && folder[1] == ':') ? '\\' : '/';
}

CString JoinPath(const CString& folder, const CString& name)
{
    if (folder.IsEmpty())
        return name;
    return WithTrailingSeparator(folder) + name;
}
