// The engine's table cache: every table the matrix generation read, as the
// engine used it, in an index and a data file, with a trailer of facts about
// the model after the index. Readers and writers of both forms:
//
// Classic form ("tables.map", "tables.fil"), little-endian, N tables in M
// slots, M = the model's table capacity (setting ModelTables) or N when the
// cache holds more tables than that (ClassicTableSlots), so that a model of
// any number of tables has its cache and every reader finds M from the
// setting and the file's own N:
//   0        int32 N
//   4        M names of 8 bytes, blank-padded
//   4 + 8M   8 bytes not used
//   12 + 8M  M int32 block positions in tables.fil, in 4-byte words
//   12 + 12M M int32 row counts;  12 + 16M M int32 column counts
//   12 + 20M M int32 row-text flags (above 0: the block has row texts)
//   12 + 24M the trailer (ReadClassicTrailer)
//   A block: R row names and C column names of W bytes (W = 8; 9 for ROWS of
//   a global periodic model, each name list then padded to a multiple of 4
//   bytes), R row texts of 24 bytes when flagged, R x C float32 row by row.
//
// Per-case form: an index of int32 K, int32 L, L bytes of K zero-terminated
// names, then K int32 byte positions, rows, columns and row-text flags,
// followed by the per-case trailer; a block is int32 L + L bytes of R
// zero-terminated row names, the same for the C column names, for flagged
// blocks the same for the row texts (in the OEM code page), then R x C
// float32. A case that reuses another case's matrix keeps its changed tables
// in records (int32 key = case number, int32 length, bytes) of the serving
// case's case-record files.
//
// Every count is checked against the bytes that are left before anything is
// allocated or read: a damaged file gives false and a message naming the
// file and the place, never a partial table.
#pragma once

#include "formats/RunFiles.h"
#include "formats/TableFilTable.h"
#include "formats/TableMap.h"
#include "formats/TableMapSummary.h"
#include "platform/afx/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace formats
{

using TableMapEntries = std::vector<std::unique_ptr<CTableMap>>;

constexpr const char* kTableMapFileName = runfiles::kTableMap;
constexpr const char* kTableFilFileName = runfiles::kTableFile;
constexpr const char* kTableTmpFileName = "tables.tmp";

// The four files of a case in the per-case form.
enum class CaseTableFileRole
{
    Data,        // the case's data file
    Index,       // the case's index file
    RecordData,  // records of the cases served by this case's matrix: their data
    RecordIndex, // the same: their index
};
// "tablesNNN.fil", "tablesNNN.map", "tablesNNNrec.fil", "tablesNNNrec.map"
// with the case number in at least three digits.
CString CaseTableFileName(CaseTableFileRole role, int nCase);

// The name width of a table's block: 9 for "ROWS" of a global periodic model
// (type 3), else 8.
int TableCacheNameWidth(const CString& strTable, int nModelType);

// Sorts entries by name (plain byte comparison) and finds one by binary search.
void SortTableMapEntries(TableMapEntries& entries);
const CTableMap* FindTableMapEntry(const TableMapEntries& entries, const CString& strName);

// --- Classic form -----------------------------------------------------------

// The number of table slots M of a classic index of N tables for a model of
// the given table capacity: the capacity, or N when N is larger.
int ClassicTableSlots(int nCapacity, int nTables);

// Reads the index part of tables.map (entries sorted by name). `source`
// names the file in messages. `nCapacity` is the model's table capacity.
bool ParseClassicTableMap(std::string_view bytes, int nCapacity, TableMapEntries& entries, CString& error,
                          const CString& source = kTableMapFileName);

enum class TrailerResult
{
    Complete,
    // The file ended at the long-name or text list (older engines did not
    // write all of the summary): what was read is kept.
    EndedEarly,
    Damaged, // the summary is freed
};
TrailerResult ReadClassicTrailer(std::string_view bytes, int nCapacity, CTableMapSummary& summary, CString& error,
                                 const CString& source = kTableMapFileName);

// Reads one block of tables.fil (the whole file's bytes, or the file at the
// path). The table is emptied first and filled only when the whole block is there.
bool ParseClassicTableBlock(std::string_view fileBytes, const CTableMap& entry, int nNameWidth, CTableFilTable& table,
                            CString& error, const CString& source = kTableFilFileName);
bool ReadClassicTableBlock(const CString& strPath, const CTableMap& entry, int nNameWidth, CTableFilTable& table,
                           CString& error);
// The same with the path's UTF-8 form made by the caller (a reader of many
// tables of one file makes it once).
bool ReadClassicTableBlock(const CString& strPath, const std::string& utf8Path, const CTableMap& entry, int nNameWidth,
                           CTableFilTable& table, CString& error);

// Builds both files: tables in the given order, blocks one after another.
// `trailer`, when given, is the map's trailer ClassicTableMapTrailer made of
// this summary before (a writer of several caches of one summary makes it once).
bool BuildClassicTableCache(const std::vector<const CTableFilTable*>& tables, int nCapacity, int nModelType,
                            const CTableMapSummary& summary, std::string& mapBytes, std::string& filBytes,
                            CString& error, const std::string* trailer = nullptr);
// Writes them (each through a temporary file and a rename). `trailerKey`,
// when not zero, names the bytes of `trailer` for good (a different trailer
// never has the same key): the thread's map buffer, which ends in the trailer
// of the last key it was built with, then keeps those bytes for the next
// cache of the key instead of copying them again.
bool WriteClassicTableCache(const CString& strMapPath, const CString& strFilPath,
                            const std::vector<const CTableFilTable*>& tables, int nCapacity, int nModelType,
                            const CTableMapSummary& summary, CString& error, const std::string* trailer = nullptr,
                            std::uint64_t trailerKey = 0);
// How many times a map's trailer was copied into the built bytes; for tests and benchmarks.
std::size_t ClassicTrailersCopied();
// The map's trailer of the summary, as the map holds it after the index;
// false when the summary's counts exceed its lists.
bool ClassicTableMapTrailer(const CTableMapSummary& summary, std::string& trailer, CString& error);

// --- Per-case form ----------------------------------------------------------

// The nonlinear-model name lists of the per-case trailer (lists numbered 1 to
// 15 as the model's nonlinear lists object numbers them).
struct CaseTrailerLists
{
    std::vector<std::pair<CString, CString>> pairs; // block 1: lists 4 and 8
    std::vector<std::vector<CString>> groups;       // block 2: four each, lists 6, 7, 9, 10
    std::vector<CString> list3;                     // block 3
    std::vector<CString> list1;                     // block 4
    struct MapEntry
    {
        CString name;
        std::int32_t nValue = 0;
        double dValue = 0;
    };
    std::vector<MapEntry> mapEntries; // block 5, values in the order of the names
    std::vector<CString> list12;      // block 6
};

// Parses a per-case index at `offset` (advanced past it). Entries are appended
// for names not among those present before the call, with m_bInCaseRecord set
// from the flag.
bool ParseCaseTableMap(std::string_view bytes, std::size_t& offset, bool bInCaseRecord, TableMapEntries& entries,
                       CString& error, const CString& source);
// Parses the per-case trailer at `offset`; on failure the summary is freed.
bool ParseCaseTrailer(std::string_view bytes, std::size_t offset, CTableMapSummary& summary, CaseTrailerLists& lists,
                      CString& error, const CString& source);
// Reads one per-case block at the entry's byte position.
bool ParseCaseTableBlock(std::string_view data, const CTableMap& entry, CTableFilTable& table, CString& error,
                         const CString& source);

// Builds a per-case index (with the trailer when a summary is given) and its
// data, tables in the given order.
bool BuildCaseTableCache(const std::vector<const CTableFilTable*>& tables, const CTableMapSummary* pSummary,
                         const CaseTrailerLists* pLists, std::string& indexBytes, std::string& dataBytes,
                         CString& error);

// Case-record files. Find: the bytes of the first record with the key (false
// without a message when there is none; false with a message when the file
// cannot be read or is damaged before the record is found).
bool FindCaseRecord(std::string_view fileBytes, std::int32_t nKey, std::string_view& record, bool& bDamaged,
                    CString& error, const CString& source);
bool ListCaseRecordKeys(std::string_view fileBytes, std::vector<std::int32_t>& keys, CString& error,
                        const CString& source);
// Replaces the records of the key in the file (created when missing) by one
// new record, keeping the others in order.
bool WriteCaseRecord(const CString& strPath, std::int32_t nKey, std::string_view bytes, CString& error);

// Writes case nCase's own index (with the trailer when a summary is given)
// and data file into the folder, data first.
bool WriteCaseTableCache(const CString& strFolder, int nCase, const std::vector<const CTableFilTable*>& tables,
                         const CTableMapSummary* pSummary, const CaseTrailerLists* pLists, CString& error);
// Writes the tables case nCase changed as its records in the record files of
// the case whose matrix serves it.
bool WriteCaseTableRecord(const CString& strFolder, int nServingCase, int nCase,
                          const std::vector<const CTableFilTable*>& tables, const CTableMapSummary* pSummary,
                          const CaseTrailerLists* pLists, CString& error);

// Row texts of the per-case form are in the OEM code page (850).
std::string OemToAnsi(std::string_view oem);
std::string AnsiToOem(std::string_view ansi);

} // namespace formats
