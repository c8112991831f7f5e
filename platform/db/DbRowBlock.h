#pragma once

// The rows of a query stepped through once and kept packed, for readers that
// go over them by position again and again (several threads may read one
// block at once). A cell takes its kind and eight bytes; each distinct text
// or byte string is kept once however many cells hold it. A snapshot
// recordset keeps a whole value object per cell, ten times as much. The
// cells sit in chunks of a fixed size, so that a large block is never
// moved whole as it grows: a growing array would hold up to three times
// its rows for a moment (its old room, its new room, the copy cut to size).

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/db/DbTypes.h"
#include "platform/db/DbValue.h"

class CDbConnection;
class CDbStatement;

class CDbRowBlock
{
public:
    CDbRowBlock() = default;
    CDbRowBlock(const CDbRowBlock&) = delete;
    CDbRowBlock& operator=(const CDbRowBlock&) = delete;

    // Runs `statement` (prepared on `db`) with `params` and keeps its rows.
    void Read(CDbConnection& db, CDbStatement& statement, const std::vector<CDbValue>& params);

    long GetRecordCount() const { return m_rows; }
    int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
    // Position of a field, case-insensitive; -1 when there is none.
    int GetFieldIndex(const CString& strName) const;

    // A field of a row. Texts, byte strings and nulls are answered from the
    // block; a number or date is made in `scratch`, which the answer then is.
    const CDbValue& GetValueAt(long row, int field, CDbValue& scratch) const;
    CDbValue ValueAt(long row, int field) const
    {
        CDbValue scratch;
        return GetValueAt(row, field, scratch);
    }

private:
    // The cells of a chunk: a block's first chunk grows as it fills, the
    // others are taken whole.
    static constexpr unsigned kChunkBits = 12;
    static constexpr size_t kChunkCells = size_t{1} << kChunkBits;
    struct CChunk
    {
        std::vector<uint8_t> kinds;  // a cell's CDbValue::Kind, row after row
        std::vector<uint64_t> cells; // its integer or double bits, or its place in m_pool
    };

    std::vector<CDbColumnInfo> m_columns;
    long m_rows = 0;
    std::vector<CChunk> m_chunks;
    std::deque<CDbValue> m_pool; // the distinct texts and byte strings (they never move)
};
