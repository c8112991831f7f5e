/*
 * Hands out parsed workbooks by path and reads a file again only when the kept workbook can't be
 * shown to match it. An open first compares file stamps under the keeper's lock, then, outside it,
 * reads the bytes and either confirms the kept workbook or parses a new one. Each workbook in turn
 * reads and drops its own sheets under its own lock. The two locks are never held together, so
 * neither can wait on the other in a cycle.
 */
#include "tables/worksheet/KeptWorkbooks.h"

#include "platform/os/Path.h"
#include "platform/workbook/SheetCells.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// As the table cache's: coarse file clocks tick in 2 s.
constexpr std::int64_t kSettleMarginNs = 2'000'000'000;

// Atomic because they are raised outside the keeper's lock.
std::atomic<std::size_t> g_readings{0};
std::atomic<std::size_t> g_comparisons{0};

// The file's bytes with the stamp they were read under: unset when the
// file could not be read or changed while it was. `settleNs`: the margin
// its file system's clock allows (FileTimeSettleNanoseconds).
WksFileStamp ReadWholeFile(const CString& path, std::vector<unsigned char>& bytes, std::int64_t& settleNs)
{
    const int fd = ::open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return WksFileStamp();
    // Taken from the descriptor rather than the path, so it describes the very file being read
    // even if the path is given to another one meanwhile.
    WksFileStamp before = GetWksFileStampOfDescriptor(fd);
    bool ok = before.IsSet();
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(before.size));
        std::size_t got = 0;
        while (ok && got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n > 0)
                got += static_cast<std::size_t>(n);
            else
                ok = n < 0 && errno == EINTR;
        }
        unsigned char more = 0;
        // One more byte is asked for to find a file that has grown, and the stamp is compared to
        // find one written in place.
        ok = ok && ::read(fd, &more, 1) == 0 && GetWksFileStampOfDescriptor(fd) == before;
    }
    settleNs = ok ? FileTimeSettleNanoseconds(fd, before.modifiedNs) : 0;
    ::close(fd);
    return ok ? before : WksFileStamp();
}
} // namespace

class CKeptWorkbooks
{
public:
    static CKeptWorkbooks& Get()
    {
        static CKeptWorkbooks keeper;
        return keeper;
    }

    // The file is read and its workbook made outside the keeper's lock: a
    // thread opening one workbook does not wait for another's.
    std::shared_ptr<CKeptWorkbook> Open(const CString& path, CString& error)
    {
        const WksFileStamp now = GetWksFileStamp(path);
        std::shared_ptr<CKeptWorkbook> kept;
        WksFileStamp keptStamp;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = Find(path);
            if (it != m_kept.end())
            {
                // The copy keeps the workbook alive after the lock is gone, even if another thread
                // drops it from the list.
                kept = *it;
                keptStamp = kept->m_stamp;
                const std::int64_t margin = kept->m_settleNs > 0 ? kept->m_settleNs : kSettleMarginNs;
                if (now.IsSet() && keptStamp == now && IsWksFileStampSettled(now, kept->m_readNs, margin))
                {
                    m_kept.erase(it);
                    m_kept.push_back(kept);
                    return kept;
                }
            }
        }
        // Taken before the reading starts, so a write during the reading counts as later than it.
        const std::int64_t readNs = WksWallClockNs();
        std::vector<unsigned char> bytes;
        std::int64_t settleNs = 0;
        const WksFileStamp stamp = now.IsSet() ? ReadWholeFile(path, bytes, settleNs) : WksFileStamp();
        if (!stamp.IsSet())
        {
            // Whatever was kept for the path no longer describes its file and is dropped.
            Keep(path, nullptr);
            return OpenUnkept(path, error);
        }
        if (kept && keptStamp == stamp)
        {
            ++g_comparisons;
            bool same = false;
            {
                // Another thread may be reading a sheet into this workbook, so its own lock is
                // needed for the comparison.
                std::lock_guard<std::mutex> held(kept->m_mutex);
                same = kept->m_book.HoldsFileBytes(bytes);
            }
            if (same)
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Another thread may have confirmed the workbook with a later reading, and the
                // time must not go back. With the later time the stamp may count as settled, which
                // spares the next open the comparison.
                kept->m_readNs = std::max(kept->m_readNs, readNs);
                KeepLocked(path, kept);
                return kept;
            }
        }
        ++g_readings;
        auto fresh = std::make_shared<CKeptWorkbook>();
        if (!fresh->m_book.OpenFileBytes(path, std::move(bytes)))
        {
            error = fresh->m_book.GetErrorMessage();
            Keep(path, nullptr);
            return nullptr;
        }
        fresh->m_stamp = stamp;
        fresh->m_readNs = readNs;
        fresh->m_settleNs = settleNs;
        // The size comes from the stamp because the bytes have been moved away. A file over 1 MiB
        // is still returned to the caller, but the path then keeps no workbook.
        Keep(path, stamp.size <= kKeptWorkbookBytes ? fresh : nullptr);
        return fresh;
    }

    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kept.clear();
    }

private:
    std::vector<std::shared_ptr<CKeptWorkbook>>::iterator Find(const CString& path)
    {
        return std::find_if(m_kept.begin(), m_kept.end(),
                            [&](const std::shared_ptr<CKeptWorkbook>& k) { return k->m_book.GetPath() == path; });
    }

    // The workbook kept for the path in place of the one before (none: the
    // path keeps none), as the one used last.
    void Keep(const CString& path, const std::shared_ptr<CKeptWorkbook>& workbook)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        KeepLocked(path, workbook);
    }
    void KeepLocked(const CString& path, const std::shared_ptr<CKeptWorkbook>& workbook)
    {
        // Removing the old entry first keeps one entry a path and moves a workbook used again to
        // the end.
        if (auto it = Find(path); it != m_kept.end())
            m_kept.erase(it);
        if (!workbook)
            return;
        m_kept.push_back(workbook);
        while (m_kept.size() > kKeptWorkbooks)
            m_kept.erase(m_kept.begin());
    }

    // A file that is not there or cannot be read whole: opened as the
    // workbook library opens it, for its message, and not kept.
    static std::shared_ptr<CKeptWorkbook> OpenUnkept(const CString& path, CString& error)
    {
        ++g_readings;
        auto fresh = std::make_shared<CKeptWorkbook>();
        if (!fresh->m_book.Open(path))
        {
            error = fresh->m_book.GetErrorMessage();
            return nullptr;
        }
        return fresh;
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<CKeptWorkbook>> m_kept; // the one used last at the end
};

std::shared_ptr<const CSheetCells> CKeptWorkbook::Sheet(const CString& name, CString& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = name.IsEmpty() ? (m_book.GetSheetCount() > 0 ? 0 : -1) : m_book.FindSheet(name);
    // The sheet is asked for by name before it is shared, so that the workbook's message can be
    // passed on if that fails.
    if (!m_book.GetSheet(name) || index < 0)
    {
        error = m_book.GetErrorMessage();
        return nullptr;
    }
    std::shared_ptr<const CSheetCells> sheet = m_book.ShareSheet(index);
    // Each index stands in the list once, so the sum below counts no sheet's cells twice.
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), index), m_recent.end());
    m_recent.push_back(index);
    std::size_t cells = 0;
    for (int i : m_recent)
        if (const CSheetCells* held = m_book.GetSheet(i))
            cells += held->GetCells().size();
    // Both limits must be passed before a sheet goes. Five sheets of 300 cells make 1500, so the
    // oldest is released and the loop stops at four, although 1200 cells remain; ten sheets of 100
    // cells all stay. The sheet just asked for is at the end and is not reached.
    while (m_recent.size() > kKeptSheets && cells > kKeptCells)
    {
        // The smaller of the two is taken so that the unsigned count can't wrap below zero.
        if (const CSheetCells* held = m_book.GetSheet(m_recent.front()))
            cells -= std::min(cells, held->GetCells().size());
        m_book.ReleaseSheet(m_recent.front());
        m_recent.erase(m_recent.begin());
    }
    return sheet;
}

int CKeptWorkbook::HeldSheetCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_book.GetReadSheetCount();
}

std::shared_ptr<CKeptWorkbook> OpenKeptWorkbook(const CString& path, CString& error)
{
    return CKeptWorkbooks::Get().Open(path, error);
}

std::size_t KeptWorkbookReadings()
{
    return g_readings;
}

std::size_t KeptWorkbookComparisons()
{
    return g_comparisons;
}

void ReleaseKeptWorkbooks()
{
    CKeptWorkbooks::Get().Release();
}
