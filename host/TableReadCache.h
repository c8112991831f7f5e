// The tables as read from their workbooks, kept between requests: a
// generation, every case and every recursion pass ask for the same tables,
// and unzipping and parsing a sheet costs far more than copying the table it
// gave. An entry is the request's buffers as the sources filled them, before
// the current case's values are laid over them (that merge is applied anew
// on every request), under the table's name, its sources (path and sheet),
// the request's capacities and widths and the workbook open mode.
//
// An entry answers only while every source file keeps the stamp it had
// when it was read (WksFileStamp): a workbook written again, by the planner,
// a simulation server or another program, is read again. A file is kept only
// once its stamp is settled (written more than the margin before the read),
// so that a second write within one tick of the file system's clock cannot
// pass for the first. Tables whose names are expanded (extended tags) and
// tables a model database delivered are never kept: their rows depend on
// more than the workbook. The entries are bounded in bytes; the least
// recently used go first.
#pragma once

#include "formats/engine/TableRequest.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "tables/worksheet/WksFileStamp.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class CTableReadCache
{
public:
    static CTableReadCache& Get();

    // The key of a request: table, sources and the request's shape.
    static std::string KeyOf(const CString& tableName, const CStringArray& paths, const CStringArray& sheets,
                             const EngineTableRequest& req, int openMode);

    // Fills the request's buffers from the entry when every source still has
    // the stamp it was read with; FALSE (nothing written) otherwise. `result`
    // gets the read's result: TABLE_OK, or the answer that the buffers were
    // too small (TABLE_TOO_MANY_ROWS, TABLE_TOO_MANY_COLUMNS,
    // TABLE_VALUES_FULL) with the error fields as the read left them.
    BOOL Restore(const std::string& key, const std::vector<WksFileStamp>& stamps, const EngineTableRequest& req,
                 BOOL& valueOutOfRange, int* result = nullptr);
    // Keeps the request's buffers as the sources filled them. Nothing is kept
    // when a stamp is not settled at `nowNs` or the buffers hold values past
    // the table (they could not be given back as they are). Besides a table
    // delivered (TABLE_OK), a read that found the buffers too small is kept:
    // a new process asks with small buffers first, and the answer is the
    // same as long as the sources are. True when the table was kept.
    bool Store(const std::string& key, const std::vector<WksFileStamp>& stamps, std::int64_t nowNs,
               const EngineTableRequest& req, BOOL valueOutOfRange, int result = 0);
    // The results Store keeps.
    static bool IsKeptResult(int result);
    // Drops every entry and sets the counts below to 0.
    void Clear();

    // One table as kept: the request's buffers as the sources filled them
    // (only the table's own region) and the stamps of its sources.
    struct Entry
    {
        std::string key;
        std::vector<WksFileStamp> stamps;
        int rows = 0, columns = 0, textColumns = 0;
        BOOL valueOutOfRange = FALSE;
        BOOL blankTexts = FALSE; // every text blank: no bytes kept
        int result = 0;          // TABLE_OK, or the buffers were too small
        std::string errorFields; // with such a result: the two error fields (16 bytes)
        std::string rowKeys, columnKeys, texts;
        std::vector<float> values;
        std::size_t Bytes() const;
    };
    // The entry of a key; null when none is kept. Valid until the next change.
    const Entry* Find(const std::string& key) const;
    // Keeps an entry made elsewhere (the tables kept in a model's folder by an
    // earlier process), unless the key has one already or it is too large.
    void Insert(Entry&& entry);
    // Drops the entry of a key, if one is kept.
    void Erase(const std::string& key);

    // How long before a read a file must have been written to be kept.
    void SetSettleMarginNs(std::int64_t margin) { m_marginNs = margin; }
    std::int64_t SettleMarginNs() const { return m_marginNs; }
    // The bound of the entries' bytes; entries beyond it are dropped.
    void SetCapacityBytes(std::size_t bytes);

    std::size_t Hits() const { return m_hits; }
    std::size_t Stores() const { return m_stores; }
    std::size_t Entries() const { return m_entries.size(); }
    std::size_t Bytes() const { return m_bytes; }

    static constexpr std::int64_t kDefaultSettleMarginNs = 2'000'000'000; // coarse file clocks tick in 2 s
    static constexpr std::size_t kDefaultCapacityBytes = 64u << 20;

private:
    using List = std::list<Entry>;

    void Keep(Entry&& entry);
    void Drop(List::iterator it);
    void Trim();

    List m_entries; // most recently used first
    std::unordered_map<std::string, List::iterator> m_index;
    std::size_t m_bytes = 0;
    std::size_t m_capacity = kDefaultCapacityBytes;
    std::int64_t m_marginNs = kDefaultSettleMarginNs;
    std::size_t m_hits = 0, m_stores = 0;
};
