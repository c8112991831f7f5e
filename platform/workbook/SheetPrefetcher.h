// Reads sheets of a workbook ahead of their use on a few helper threads, for
// a source that reads distinct sheets concurrently (CWorkbook starts one when
// a workbook of several sheets is read sheet after sheet). The helpers are
// threads of the process that every prefetcher shares, started when first
// needed and kept: a run reads its input workbooks again for every case, and
// starting and ending a prefetcher's own threads for each read cost the
// kernel more than the reads they saved. A prefetcher that goes waits for
// its reads under way (a sheet each at most) and drops every result not
// taken.
//
// A read made ahead keeps its warnings and its failure for the caller that
// takes it: nothing of it shows before the sheet is asked for.
#pragma once

#include "platform/workbook/WorkbookSource.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CSheetPrefetcher
{
public:
    // One sheet's read, as ReadSheet gave it.
    struct Read
    {
        std::unique_ptr<CSheetCells> sheet; // finished when the read succeeded
        std::vector<CString> warnings;
        CWorkbookSource::SheetResult result;
    };

    // `source` must outlive the prefetcher; `names` are the sheets' names.
    CSheetPrefetcher(CWorkbookSource& source, const CString& path, const std::vector<CString>& names, int helpers);
    ~CSheetPrefetcher();
    CSheetPrefetcher(const CSheetPrefetcher&) = delete;
    CSheetPrefetcher& operator=(const CSheetPrefetcher&) = delete;

    // The read of sheet `index` made ahead, waited for when under way (an
    // exception the read threw is thrown here). FALSE when the sheet was not
    // planned or its read has not begun: it is then off the plan, and the
    // caller reads it.
    BOOL Take(int index, Read& read);
    // The sheets to read ahead, the likeliest next first. Reads of sheets no
    // longer planned are dropped (a read under way when it ends).
    void Plan(const std::vector<int>& sheets);

    // How many sheets are planned, under way or read and not taken.
    size_t GetHeldCount() const;

    // The helpers for this machine: one core is the caller's, and a few are
    // enough to stay ahead of it.
    static int HelperCount();
    // How many helper threads the process has started for prefetchers (for
    // tests and benchmarks).
    static size_t HelperThreadsStarted();

private:
    enum class State
    {
        Queued,
        Running,
        Done
    };
    struct Entry
    {
        State state = State::Queued;
        bool wanted = true; // FALSE for a read under way that is no longer planned
        Read read;
        std::exception_ptr error;
    };

    // Reads queued sheets on a shared helper until the queue is empty or the
    // prefetcher stops; `leave` frees the helper for other work.
    void Help(const std::function<void()>& leave);
    // Hands the queued sheets to more helpers, up to this prefetcher's number (under m_lock).
    void EngageHelpersLocked();

    CWorkbookSource& m_source;
    const CString m_strPath;
    const std::vector<CString> m_names;
    mutable std::mutex m_lock;
    std::condition_variable m_ready; // to a caller in Take: a read has ended
    std::map<int, Entry> m_entries;  // by sheet index
    std::deque<int> m_queue;         // the queued sheets in the order to read them
    bool m_bStop = false;
    int m_nHelpers = 0;            // how many helpers may read for this prefetcher at once
    int m_nEngaged = 0;            // helpers reading for it now, or handed its work
    std::condition_variable m_idle; // to the destructor: the last engaged helper has left
};
