#pragma once

// The rows of a query stepped through once and kept packed, for readers that
// go over them by position again and again (several threads may read one
// block at once). A cell takes its kind and eight bytes; each distinct text
// or byte string is kept once however many cells hold it. A snapshot
// recordset keeps a whole value object per cell, ten times as much. A
// distinct text takes its bytes and four more in the block's text room. The
// cells sit in chunks of a fixed size, so that a large block is never
// moved whole as it grows: a growing array would hold up to three times
// its rows for a moment (its old room, its new room, the copy cut to size).

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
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
    // Keeps, as an SQLite query whose result columns are `columns` (each a
    // column of one table, its declared type in m_strTypeName) would read
    // them, rows the file was given in `batches`: each row after row of
    // `width` values, result column i taken from place `from[i]` of each
    // row. False,
    // the block as it was, when a value is one SQLite may store otherwise
    // than given or read back otherwise than kept here (a text that is not
    // plain ASCII, a figure given to a text or whole-number column, -0, a
    // NaN, a date, bytes), or a column's type is not a plain number or text.
    bool ReadStoredRows(const std::vector<CDbColumnInfo>& columns, const std::vector<size_t>& from, size_t width,
                        const std::vector<std::vector<CDbValue>>& batches);
    // Orders the rows by `fields` (ascending, the first first) when the order
    // is the one SQLite's ORDER BY of them gives whatever the rows' order
    // before: every value of the fields a whole number or an ASCII text
    // (compared as numbers, and as bytes), one kind in each field, and no
    // two rows alike in all of them. False, the rows as they were, otherwise.
    bool OrderBy(const std::vector<int>& fields);

    long GetRecordCount() const { return m_rows; }
    int GetFieldCount() const { return static_cast<int>(m_columns.size()); }
    // Position of a field, case-insensitive; -1 when there is none.
    int GetFieldIndex(const CString& strName) const;

    // A field of a row. Byte strings and nulls are answered from the block;
    // a text, number or date is made in `scratch`, which the answer then is.
    const CDbValue& GetValueAt(long row, int field, CDbValue& scratch) const;
    CDbValue ValueAt(long row, int field) const
    {
        CDbValue scratch;
        return GetValueAt(row, field, scratch);
    }
    // A field of a row read in place, without a value object: its kind and,
    // for a number, its figure, for a text, its bytes (valid while the block
    // lives). A byte string answers its kind alone; a date its figure.
    struct CCell
    {
        CDbValue::Kind kind = CDbValue::kindNull;
        long long integer = 0; // a bool or an integer
        double number = 0;     // a double or a date
        std::string_view text;
    };
    CCell CellAt(long row, int field) const;

private:
    // Clears the block and keeps the rows `produce` hands to its sink; it
    // answers the rows' columns.
    template <class Produce>
    void Keep(const Produce& produce);

    // The cells of a chunk: a block's first chunk grows as it fills, the
    // others are taken whole.
    static constexpr unsigned kChunkBits = 12;
    static constexpr size_t kChunkCells = size_t{1} << kChunkBits;
    struct CChunk
    {
        std::vector<uint8_t> kinds;  // a cell's CDbValue::Kind, row after row
        std::vector<uint64_t> cells; // its integer or double bits, its text's place, or its place in m_binaries
    };
    // The distinct texts, each its length (four bytes) and its bytes, in
    // pieces of room that never move: a text cell holds the address of its
    // length. A piece is twice the one before, up to kMostTextRoom.
    static constexpr size_t kFirstTextRoom = 1024;
    static constexpr size_t kMostTextRoom = 64 * 1024;
    const char* KeepText(std::string_view text);

    std::vector<CDbColumnInfo> m_columns;
    long m_rows = 0;
    std::vector<CChunk> m_chunks;
    std::vector<std::unique_ptr<char[]>> m_textRoom;
    size_t m_textRoomStep = 0;       // the size of the last piece taken in steps
    size_t m_textRoomSize = 0;       // the size of the last piece (larger for a long text)
    size_t m_textRoomUsed = 0;       // the bytes of it in use
    std::deque<CDbValue> m_binaries; // the distinct byte strings (they never move)
};
