// The workbooks the workbook library has read lately, kept for the process:
// a model's workbooks are opened for its submodel list, for every table the
// engine asks of them and for the cases, and each of those opens would
// otherwise inflate the package's parts and parse its sheets again.
//
// A workbook is handed out again only while its file holds what was read:
// the file's stamp (device, inode, size, modification and change times) is
// the same, and either the stamp was settled when the bytes were read (a
// later write cannot leave the same stamp) or the file's bytes, read again,
// are the same as those the workbook was read from. A stamp is settled once
// its modification time lies two seconds before the reading, or two ticks of
// the system's clock on a local file system that keeps file times to the
// nanosecond: a model copied or saved just before its run is read once, not
// again for each of its tables. Anything else opens the
// file anew, and the new reading takes the place of the old.
//
// Sheets are read when first asked for and shared: a sheet handed out stays
// whole while its holder keeps it, whatever the keeper lets go meanwhile.
// Each workbook keeps the sheets asked last (at least kKeptSheets, more
// while their cells stay within kKeptCells). The keeper holds at most
// kKeptWorkbooks workbooks of at most kKeptWorkbookBytes each (those used
// longest ago let go first): a model's own workbooks, a few kilobytes each,
// are read once a run, while a large workbook, whose cells would weigh on the
// run's memory to its end, is read as each open asks.
#pragma once

#include "platform/afx/String.h"
#include "platform/workbook/Workbook.h"
#include "tables/worksheet/WksFileStamp.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CSheetCells;

class CKeptWorkbook
{
public:
    // The sheet of that name (the first for an empty name); null with the
    // workbook's message in `error` when it cannot be had.
    std::shared_ptr<const CSheetCells> Sheet(const CString& name, CString& error);
    BOOL IsDate1904() const { return m_book.IsDate1904(); }
    // How many sheets are held read; for tests.
    int HeldSheetCount();

    static constexpr std::size_t kKeptSheets = 4;
    static constexpr std::size_t kKeptCells = 1024;

private:
    friend class CKeptWorkbooks;

    std::mutex m_mutex; // the workbook reads its sheets on first use
    CWorkbook m_book;
    WksFileStamp m_stamp;
    std::int64_t m_readNs = 0; // the wall clock just before the file's bytes were last read
    // How long before a reading the file's last write must lie for the stamp
    // to be settled: the file system's own tick where it is known, else 0
    // (the keeper's margin for any file system).
    std::int64_t m_settleNs = 0;
    std::vector<int> m_recent; // the sheets asked last, the latest at the end
};

// The workbook at `path`, read or kept; null with the reason (naming the
// file) in `error` when it cannot be opened.
std::shared_ptr<CKeptWorkbook> OpenKeptWorkbook(const CString& path, CString& error);
// How many times a workbook file was read into a new workbook, and how many
// times a file's bytes were read to be compared; for tests and benchmarks.
std::size_t KeptWorkbookReadings();
std::size_t KeptWorkbookComparisons();
// Lets every kept workbook go (their holders keep theirs).
void ReleaseKeptWorkbooks();

constexpr std::size_t kKeptWorkbooks = 8;
constexpr std::int64_t kKeptWorkbookBytes = std::int64_t{1} << 20; // the file's size
