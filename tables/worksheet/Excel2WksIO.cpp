/*
 * Loads an early Excel worksheet as a stream of BIFF records, answers questions about its cells,
 * and writes it back with changes merged in. LoadStore checks the records and keeps the bytes in
 * m_store; BeginRead then gathers formats, widths and the first cell position, and ReadAllRecords
 * builds the row index that FindCell starts from, so the three run in that order. PutLabel,
 * PutNumber and SetCellFormat leave m_store alone and keep whole replacement records in m_edits,
 * which FindCell prefers over the file's records. SaveTo copies m_store and splices those edits in
 * at their row and column. Record layouts depend on m_nGeneration throughout.
 */
#include "tables/worksheet/Excel2WksIO.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "tables/worksheet/WksCellValues.h"
#include "tables/worksheet/WksRecords.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <istream>
#include <iterator>

using namespace WksRec;

// Reads from the start of the stream whatever its current position. A null stream, or one already
// in a failed state, gives false and leaves data as it was; an empty stream succeeds with no
// bytes, and LoadStore then refuses it.
bool excel2WksIO::ReadWholeStream(std::istream* stream, std::vector<unsigned char>& data)
{
    if (!stream || !*stream)
        return false;
    stream->clear();
    stream->seekg(0, std::ios::beg);
    data.assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
    return !stream->bad();
}

excel2WksIO::excel2WksIO(LPCTSTR path) : TWksIOInnards(path) {}

excel2WksIO::excel2WksIO(std::istream* stream, LPCTSTR path) : TWksIOInnards(path)
{
    // Must be set before LoadStore, because IsValidRecord picks the record layouts by it.
    m_nGeneration = 2;
    std::vector<unsigned char> data;
    if (!ReadWholeStream(stream, data))
    {
        Fail("the file could not be read");
        return;
    }
    LoadStore(std::move(data));
}

// NPOS marks a position not found yet. Clearing m_widths makes GetColumnWidth answer -1 until
// ReadHeaderRecords fills in the 256 columns. The generation is left as it is.
void excel2WksIO::ResetState()
{
    m_store.clear();
    m_eofPos = m_firstCellPos = m_endOfCells = m_selectionPos = m_firstFormatPos = m_firstRowPos = m_lastXfPos = NPOS;
    m_cursor = 0;
    m_nFormats = 0;
    m_xfs.clear();
    m_nFileXfs = 0;
    m_formatFlags.clear();
    m_widths.clear();
    m_columnStarts.clear();
    m_rowIndex.clear();
    m_edits.clear();
    m_nRows = m_nColumns = m_nFileRows = m_nFileColumns = 0;
    m_bHasFormulas = m_bProtected = m_bDate1904 = FALSE;
    ResetLookup();
}

// Walks the records up to the first EOF and takes over the data only when each one passes
// IsValidRecord, so a damaged file leaves m_store unchanged. Bytes behind the EOF record are not
// checked but stay in m_store, and SaveTo writes them back.
BOOL excel2WksIO::LoadStore(std::vector<unsigned char>&& data)
{
    RecordWalker walk(data.data(), data.size());
    size_t eof = NPOS;
    while (walk.Next())
    {
        if (!IsValidRecord(walk.Record()))
        {
            CString reason;
            reason.Format("the file is damaged (record 0x%04X at offset %u)", static_cast<unsigned>(walk.Type()),
                          static_cast<unsigned>(walk.Position()));
            return Fail(reason);
        }
        if (walk.Type() == Eof)
        {
            eof = walk.Position();
            break;
        }
    }
    if (eof == NPOS)
        return Fail(data.empty() ? "the file is empty" : "the file is damaged or truncated (no end-of-file record)");
    m_store = std::move(data);
    m_eofPos = eof;
    m_cursor = 0;
    return TRUE;
}

// Guarantees the body lengths that the later code relies on when it reads at fixed offsets without
// testing again. Types it does not list are accepted, since their bodies are merely copied or
// passed over.
bool excel2WksIO::IsValidRecord(const unsigned char* rec) const
{
    uint16_t type = Type(rec);
    size_t length = BodyLength(rec);
    const unsigned char* body = rec + 4;
    // Row and column are read as signed 16-bit values, so a valid cell lies in 0 to 32767 and can
    // index a vector directly.
    auto cellOk = [&](size_t minimum) { return length >= minimum && S16(body) >= 0 && S16(body + 2) >= 0; };
    switch (type)
    {
    case Protect: return length >= 2;
    case Selection: return length >= 5;
    case DefColWidth: return length >= 2;
    case Format2: return m_nGeneration > 3 || (length >= 1 && 1u + body[0] <= length);
    default: break;
    }
    if (m_nGeneration == 2)
    {
        switch (type)
        {
        case Blank2: return cellOk(7);
        case Integer2: return cellOk(9);
        case Number2: return cellOk(15);
        // The text length byte must fit the body: with body[7] = 5 the record needs at least 13
        // bytes.
        case Label2: return cellOk(8) && 8u + body[7] <= length;
        case BoolErr2: return cellOk(9);
        case Formula2: return cellOk(15);
        case String2: return length >= 1 && 1u + body[0] <= length;
        case ColWidth: return length >= 4;
        default: return true;
        }
    }
    switch (type)
    {
    case Blank: return cellOk(6);
    case Number: return cellOk(14);
    case Label:
    case RString: return cellOk(8) && 8u + U16(body + 6) <= length;
    case Rk: return cellOk(10);
    case BoolErr: return cellOk(8);
    case Formula3:
    case Formula4: return cellOk(14);
    case Formula2: return cellOk(14); // a cell record in every generation from BIFF3 on
    case String: return length >= 2 && 2u + U16(body) <= length;
    case ColInfo: return length >= 6;
    case Dimensions: return length >= 8;
    // An XF record is measured just in the generation that stores it; the minimum covers the
    // alignment byte GetCellFormat reads.
    case Xf3: return m_nGeneration != 3 || length >= 6;
    case Xf4: return m_nGeneration != 4 || length >= 5;
    case Xf5: return m_nGeneration != 5 || length >= 7;
    case Format4: return m_nGeneration < 4 || (length >= 3 && 3u + body[2] <= length);
    default: return true;
    }
}

// Cells that carry a value, as used for the sheet's extent, the sort order and the row index.
// Blank and BOOLERR cells are left out, so they do not enlarge the sheet.
bool excel2WksIO::IsCellRecord(uint16_t type) const
{
    if (m_nGeneration == 2)
        return type == Integer2 || type == Number2 || type == Label2 || type == Formula2;
    return type == Formula2 || type == RString || type == Number || type == Label || type == Formula3 || type == Rk ||
           type == Formula4;
}

// Adds blank cells, so FindCell can return one for its formatting. The BIFF2 test relies on the
// cell record numbers running without a gap from BLANK to FORMULA.
bool excel2WksIO::IsLookupCell(uint16_t type) const
{
    if (m_nGeneration == 2)
        return type >= Blank2 && type <= Formula2;
    return type == Blank || IsCellRecord(type);
}

// Records FindCell steps over while looking for a cell. A type that is neither skipped nor a
// lookup cell ends the search as not found.
bool excel2WksIO::IsLookupSkip(uint16_t type) const
{
    if (m_nGeneration == 2)
        return type != Eof && !IsLookupCell(type); // STRING, and rows or notes among the cells
    return type == Uncalced || type == BoolErr || type == String || type == Array;
}

// Decides whether a following STRING record belongs to the cell, so sorting, editing and saving
// keep the two together by this test.
bool excel2WksIO::IsFormulaRecord(uint16_t type) const
{
    if (m_nGeneration == 2)
        return type == Formula2;
    return type == Formula3 || type == Formula4 || (m_nGeneration == 5 && type == Formula2);
}

// Marks where the header part ends. Blank cells do not stop it, so m_firstCellPos may lie behind
// leading blanks.
bool excel2WksIO::IsBeginReadStop(uint16_t type) const
{
    switch (m_nGeneration)
    {
    case 2: return type == Integer2 || type == Number2 || type == Label2 || type == Formula2;
    case 4:
        return type == RString || type == Number || type == Label || type == Formula3 || type == String || type == Rk ||
               type == Formula4;
    default:
        return type == Formula2 || type == RString || type == Number || type == Label || type == Formula3 ||
               type == String || type == Rk || type == Formula4;
    }
}

// The offset of the following record, or NPOS when that would run past the data. The last record
// yields m_store.size(), which is not readable, so loops also compare the result with m_eofPos.
size_t excel2WksIO::NextPosition(size_t pos) const
{
    if (pos >= m_store.size())
        return NPOS;
    size_t next = pos + RecordLength(m_store.data() + pos);
    return next <= m_store.size() ? next : NPOS;
}

// Puts the cursor behind the first record, or at 0 when there is no record to step over.
void excel2WksIO::RewindCursor()
{
    m_cursor = m_store.empty() ? 0 : NextPosition(0);
    if (m_cursor == NPOS)
        m_cursor = 0;
}

// Measures the sheet and returns 1 when some cell comes before its predecessor: (2,3) followed by
// (2,1) gives 1, while two neighbours at the same cell do not count. With no cells at all the
// extent is still one row and one column.
int excel2WksIO::CheckCellOrder()
{
    int maxRow = 0, maxColumn = 0;
    int lastRow = -1, lastColumn = -1;
    int outOfOrder = 0;
    for (size_t pos = 0; pos != NPOS && pos <= m_eofPos; pos = NextPosition(pos))
    {
        const unsigned char* rec = RecordAt(pos);
        uint16_t type = Type(rec);
        if (type == Eof)
            break;
        if (!IsCellRecord(type))
            continue;
        int row = S16(rec + 4), column = S16(rec + 6);
        maxRow = std::max(maxRow, row);
        maxColumn = std::max(maxColumn, column);
        if (row < lastRow || (row == lastRow && column < lastColumn))
            outOfOrder = 1;
        lastRow = row;
        lastColumn = column;
    }
    m_nRows = m_nFileRows = maxRow + 1;
    m_nColumns = m_nFileColumns = maxColumn + 1;
    return outOfOrder;
}

// Rebuilds m_store, so offsets taken before are void apart from m_eofPos, which is updated here.
// BeginRead therefore runs it before ReadHeaderRecords collects positions.
void excel2WksIO::PutCellsInOrder()
{
    // The records before the first cell stay; the cells (each with the STRING
    // record of a text formula) follow in row and column order, a later record
    // replacing an earlier one at the same cell; every other record after the
    // first cell keeps its order behind them.
    size_t first = NPOS;
    for (size_t pos = 0; pos != NPOS && pos < m_eofPos; pos = NextPosition(pos))
        if (IsCellRecord(Type(RecordAt(pos))))
        {
            first = pos;
            break;
        }
    if (first == NPOS)
        return;
    struct Item
    {
        int row, column;
        size_t seq;
        size_t from, to;
    };
    std::vector<Item> cells;
    std::vector<std::pair<size_t, size_t>> others;
    size_t pos = first;
    while (pos != NPOS && pos <= m_eofPos)
    {
        const unsigned char* rec = RecordAt(pos);
        size_t next = NextPosition(pos);
        if (IsCellRecord(Type(rec)))
        {
            size_t to = next;
            // The STRING record directly behind a formula holds its text result; moved apart from
            // it, the formula would lose its text.
            if (IsFormulaRecord(Type(rec)) && next != NPOS && next < m_eofPos &&
                Type(RecordAt(next)) == StringRecordType())
                to = NextPosition(next);
            cells.push_back({S16(rec + 4), S16(rec + 6), cells.size(), pos, to});
            next = to;
        }
        else
        {
            // The EOF record is collected here too, which puts it behind the sorted cells.
            others.emplace_back(pos, next);
        }
        if (pos == m_eofPos)
            break;
        pos = next;
    }
    // The sort must be stable: records of one cell keep their file order, and the duplicate test
    // below relies on the last one being the newest.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Item& a, const Item& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    std::vector<unsigned char> out(m_store.begin(), m_store.begin() + static_cast<std::ptrdiff_t>(first));
    for (size_t i = 0; i < cells.size(); ++i)
    {
        // With three records at (4,2) the first two are skipped and the third is written.
        if (i + 1 < cells.size() && cells[i + 1].row == cells[i].row && cells[i + 1].column == cells[i].column)
            continue; // the later record at this cell wins
        out.insert(out.end(), m_store.begin() + static_cast<std::ptrdiff_t>(cells[i].from),
                   m_store.begin() + static_cast<std::ptrdiff_t>(cells[i].to));
    }
    size_t eof = NPOS;
    for (auto& [from, to] : others)
    {
        // Where the EOF record lands in the new buffer; dropping duplicates may have moved it
        // forward.
        if (from == m_eofPos)
            eof = out.size();
        out.insert(out.end(), m_store.begin() + static_cast<std::ptrdiff_t>(from),
                   m_store.begin() + static_cast<std::ptrdiff_t>(to));
    }
    // Bytes behind the EOF record are carried over unchanged.
    out.insert(out.end(), m_store.begin() + static_cast<std::ptrdiff_t>(m_eofPos + RecordLength(RecordAt(m_eofPos))),
               m_store.end());
    m_store = std::move(out);
    m_eofPos = eof;
}

// Needs a loaded store and goes on from m_cursor. BIFF2 cells are sorted when needed, since
// FindCell and SaveTo expect ascending rows and columns; from BIFF4 on the extent comes from the
// DIMENSIONS record instead of CheckCellOrder.
void excel2WksIO::BeginRead()
{
    if (m_bFailed)
        return;
    if (m_nGeneration == 2)
    {
        if (CheckCellOrder() == 1)
            PutCellsInOrder();
    }
    else if (m_nGeneration == 3)
    {
        CheckCellOrder(); // BIFF3 relies on the file's order
    }
    ReadHeaderRecords();
}

// Collects everything ahead of the first value cell and leaves m_cursor there for ReadAllRecords.
// Cached format flags are dropped because they depend on the FORMAT records counted here.
void excel2WksIO::ReadHeaderRecords()
{
    m_nFormats = 0;
    m_selectionPos = m_firstFormatPos = m_firstRowPos = m_lastXfPos = NPOS;
    m_xfs.clear();
    m_formatFlags.clear();
    // Each column starts at 9 characters until a width record says otherwise.
    m_widths.assign(256, 9);
    size_t pos = m_cursor;
    while (pos != NPOS && pos <= m_eofPos)
    {
        const unsigned char* rec = RecordAt(pos);
        uint16_t type = Type(rec);
        if (type == Eof || IsBeginReadStop(type))
            break;
        BeginReadRecord(rec, pos);
        pos = NextPosition(pos);
    }
    // In a sheet without cells this is the EOF record, so SaveTo still has a place to insert new
    // cells.
    m_firstCellPos = pos == NPOS ? m_eofPos : pos;
    m_cursor = m_firstCellPos;
    // XFs from this index on are additions made by FindOrAddXf; SaveHeader uses the boundary to
    // write just those.
    m_nFileXfs = static_cast<int>(m_xfs.size());
}

// Clips the range to columns 0 to 255, so a record covering 250 to 256 sets 250 to 255. A range
// whose first column exceeds its last sets nothing. m_widths must already have its 256 entries.
void excel2WksIO::SetColumnRange(int first, int last, int width)
{
    if (last > 255)
        last = 255;
    for (int i = std::max(first, 0); i <= last; ++i)
        m_widths[static_cast<size_t>(i)] = width;
}

void excel2WksIO::BeginReadRecord(const unsigned char* rec, size_t pos)
{
    const unsigned char* body = rec + 4;
    uint16_t type = Type(rec);
    switch (type)
    {
    case Row2:
        if (m_nGeneration == 2 && m_firstRowPos == NPOS)
            m_firstRowPos = pos;
        break;
    case Protect: m_bProtected = U16(body) == 1; break;
    case DateMode:
        if (BodyLength(rec) >= 2)
            m_bDate1904 = U16(body) == 1;
        break;
    case Format2:
    case Format4:
        // FORMAT records count just in the layout of this generation: in BIFF3 a Format4 record
        // compares false with true and is passed over.
        if ((type == Format2) == (m_nGeneration <= 3))
        {
            if (m_firstFormatPos == NPOS)
                m_firstFormatPos = pos;
            ++m_nFormats;
        }
        break;
    case ColWidth:
        if (m_nGeneration == 2)
            SetColumnRange(body[0], body[1], WidthToCharacters(U16(body + 2)));
        break;
    case ColInfo:
        if (m_nGeneration >= 3)
            SetColumnRange(U16(body), U16(body + 2), WidthToCharacters(U16(body + 4)));
        break;
    // Replaces the width of each column, so single column widths hold when their records follow
    // this one.
    case DefColWidth: m_widths.assign(256, U16(body)); break;
    case Xf3:
    case Xf4:
    case Xf5:
        if ((type == Xf3 && m_nGeneration == 3) || (type == Xf4 && m_nGeneration == 4) ||
            (type == Xf5 && m_nGeneration == 5))
        {
            // The record is kept with its 4-byte header, so it can be compared and written back
            // byte for byte; offsets into it in GetCellFormat count the header.
            m_xfs.emplace_back(rec, rec + RecordLength(rec));
            m_lastXfPos = pos;
        }
        break;
    case Dimensions:
        if (m_nGeneration >= 4)
        {
            // The stored bounds are one past the last row and column, so they serve as counts
            // without adding 1.
            m_nRows = m_nFileRows = U16(body + 2);
            m_nColumns = m_nFileColumns = U16(body + 6);
        }
        break;
    default: break;
    }
}

// Fills m_rowIndex so that entry r holds the position of the first value cell in row r or, when
// that row is empty, in the next filled one. It scans from the first cell that BeginRead found and
// leaves m_cursor where it is.
void excel2WksIO::ReadAllRecords()
{
    if (m_bFailed)
        return;
    int lastFilled = -1;
    for (size_t pos = m_cursor; pos != NPOS && pos <= m_eofPos; pos = NextPosition(pos))
    {
        const unsigned char* rec = RecordAt(pos);
        uint16_t type = Type(rec);
        if (type == Eof)
            break;
        if (type == Selection)
            m_selectionPos = pos;
        if (!IsCellRecord(type))
            continue;
        int row = S16(rec + 4), column = S16(rec + 6);
        // A sheet whose DIMENSIONS understate its cells is read whole.
        if (row >= m_nFileRows)
        {
            m_nFileRows = row + 1;
            m_nRows = std::max(m_nRows, m_nFileRows);
        }
        if (column >= m_nFileColumns)
        {
            m_nFileColumns = column + 1;
            m_nColumns = std::max(m_nColumns, m_nFileColumns);
        }
        if (static_cast<int>(m_rowIndex.size()) <= row)
            m_rowIndex.resize(static_cast<size_t>(row) + 1, NPOS);
        // With cells in rows 0 and 3, entries 1, 2 and 3 all point at the first cell of row 3; a
        // search for row 1 meets row 3 at once and stops. Later cells of a row change nothing,
        // because lastFilled has already reached it.
        for (int r = lastFilled + 1; r <= row; ++r)
            m_rowIndex[static_cast<size_t>(r)] = pos;
        lastFilled = std::max(lastFilled, row);
        // The last value cell so far; SaveTo ends its merge behind it.
        m_endOfCells = pos;
        if (IsFormulaRecord(type))
            m_bHasFormulas = TRUE;
    }
    // Rows declared but without a cell behind them get NPOS, which FindCell takes as not found.
    if (static_cast<int>(m_rowIndex.size()) < m_nFileRows)
        m_rowIndex.resize(static_cast<size_t>(m_nFileRows), NPOS);
    ResetLookup();
}

// Looks among the file's records first and then lets an edit of the same cell replace the result.
// rec is null when there is no such cell; next is the record behind it, needed for the text of a
// formula. Both point into m_store or into an edit, so they must not be used after that storage
// changes.
excel2WksIO::Cell excel2WksIO::FindCell(int row, int column)
{
    Cell cell;
    if (row < 0 || column < 0 || m_bFailed)
        return cell;
    size_t pos;
    // A found cell serves as the start for the same or a later column of its row: after (5,2), a
    // search for (5,4) goes on from there instead of from the start of row 5. A column to the left
    // needs the row index again.
    if (m_lookupState == 2 && m_lookupRow == row && m_lookupColumn <= column)
        pos = m_lookupPos;
    else
        pos = row < static_cast<int>(m_rowIndex.size()) ? m_rowIndex[static_cast<size_t>(row)] : NPOS;
    int state = 0;
    while (pos != NPOS && pos < m_eofPos)
    {
        const unsigned char* rec = RecordAt(pos);
        uint16_t type = Type(rec);
        if (IsLookupSkip(type))
        {
            pos = NextPosition(pos);
            continue;
        }
        if (!IsLookupCell(type))
        {
            pos = NPOS;
            break;
        }
        // Rows and columns ascend, so the first cell beyond the wanted one proves that it is
        // absent.
        int r = S16(rec + 4), c = S16(rec + 6);
        if (r > row)
        {
            pos = NPOS;
            break;
        }
        if (r == row && c > column)
        {
            state = 1;
            break;
        }
        if (r == row && c == column)
        {
            state = 2;
            cell.rec = rec;
            size_t next = NextPosition(pos);
            cell.next = next != NPOS ? RecordAt(next) : nullptr;
            break;
        }
        pos = NextPosition(pos);
    }
    m_lookupState = state;
    m_lookupRow = row;
    m_lookupColumn = column;
    m_lookupPos = pos;

    // An edit may lie in a row the file does not have, so this test runs whatever the search
    // found. A blob longer than its first record carries the STRING record of a formula behind it.
    if (row < static_cast<int>(m_edits.size()))
    {
        auto& edits = m_edits[static_cast<size_t>(row)];
        auto it = edits.find(column);
        if (it != edits.end())
        {
            const std::vector<unsigned char>& blob = it->second;
            cell.rec = blob.data();
            size_t first = RecordLength(blob.data());
            cell.next = blob.size() > first ? blob.data() + first : nullptr;
        }
    }
    return cell;
}

// BIFF2 keeps the formatting in three bytes of the cell itself; later generations keep an XF index
// there. An index beyond the XFs read gives alignment 0, unlocked and format 0.
void excel2WksIO::GetCellFormat(const unsigned char* rec, int& alignment, bool& locked, int& formatIndex) const
{
    alignment = 0;
    locked = false;
    formatIndex = 0;
    if (m_nGeneration == 2)
    {
        // Attribute bytes 0x40, 0x85 and 0x0B give locked, format 0x85 & 0x3F = 5 and alignment
        // 0x0B & 7 = 3.
        alignment = rec[10] & 7;
        locked = (rec[8] & 0x40) != 0;
        formatIndex = rec[9] & 0x3F;
        return;
    }
    size_t xf = U16(rec + 8);
    if (xf >= m_xfs.size())
        return;
    const unsigned char* x = m_xfs[xf].data();
    switch (m_nGeneration)
    {
    case 3:
    case 4:
        formatIndex = x[5];
        locked = (x[6] & 1) != 0;
        alignment = x[8] & 7;
        break;
    default:
        formatIndex = U16(x + 6);
        locked = (x[8] & 1) != 0;
        alignment = x[10] & 7;
        break;
    }
}

// The index counts FORMAT records in file order from the first one, so they must follow one
// another without other records between them. An index out of range gives an empty text.
CString excel2WksIO::GetFormatText(int index)
{
    if (index < 0 || index >= m_nFormats || m_firstFormatPos == NPOS)
        return CString();
    uint16_t formatType = m_nGeneration <= 3 ? Format2 : Format4;
    size_t pos = m_firstFormatPos;
    for (int i = 0; i < index && pos != NPOS; ++i)
        pos = NextPosition(pos);
    const unsigned char* rec = pos != NPOS && pos < m_eofPos ? RecordAt(pos) : nullptr;
    if (!rec || Type(rec) != formatType)
        return CString(); // the FORMAT records are not consecutive
    if (formatType == Format2)
        return CString(reinterpret_cast<const char*>(rec + 5), rec[4]);
    return CString(reinterpret_cast<const char*>(rec + 7), rec[6]);
}

int excel2WksIO::ClassifyFormat(int length, const char* text)
{
    return ClassifyFormatText(length, text);
}

// Classifies each format once and remembers the result; -1 means not classified yet. This saves
// walking the FORMAT records for each number cell.
int excel2WksIO::FormatFlags(int formatIndex)
{
    if (formatIndex < 0)
        return 0;
    if (static_cast<int>(m_formatFlags.size()) <= formatIndex)
        m_formatFlags.resize(static_cast<size_t>(formatIndex) + 1, -1);
    int& flags = m_formatFlags[static_cast<size_t>(formatIndex)];
    if (flags < 0)
    {
        CString text = GetFormatText(formatIndex);
        flags = ClassifyFormat(text.GetLength(), text.GetString());
    }
    return flags;
}

// The one place where a cell's content is decoded. It returns alignment, lock and type flags, sets
// value to WKS_NO_NUMBER unless the cell is numeric, and fills text for text cells when text is
// not null. Missing and blank cells return 0, without their alignment.
int excel2WksIO::ValueFlags(const Cell& cell, double& value, CString* text)
{
    value = WKS_NO_NUMBER;
    if (!cell.rec)
        return 0;
    const unsigned char* rec = cell.rec;
    int alignment, formatIndex;
    bool locked;
    GetCellFormat(rec, alignment, locked, formatIndex);
    // A locked cell is reported as locked just when the sheet is protected.
    int flags = alignment | ((locked && m_bProtected) ? WksFlags::Locked : 0);
    uint16_t type = Type(rec);
    const unsigned char* result = nullptr;
    if (m_nGeneration == 2)
    {
        switch (type)
        {
        // BIFF2 integers are unsigned, 0 to 65535. The value starts at offset 11: 4 header bytes,
        // 4 for row and column and 3 for attributes; later layouts have a 2-byte XF index and
        // start at 10.
        case Integer2: value = U16(rec + 11); return flags | WksFlags::Number | FormatFlags(formatIndex);
        case Number2: value = F64(rec + 11); return flags | WksFlags::Number | FormatFlags(formatIndex);
        case Label2:
            if (text)
                *text = CString(reinterpret_cast<const char*>(rec + 12), rec[11]);
            return flags | WksFlags::Text;
        case Formula2: result = rec + 11; break;
        default: return 0;
        }
    }
    else
    {
        switch (type)
        {
        case Number: value = F64(rec + 10); return flags | WksFlags::Number | FormatFlags(formatIndex);
        case Rk: value = DecodeRk(U32(rec + 10)); return flags | WksFlags::Number | FormatFlags(formatIndex);
        case Label:
        case RString:
            if (text)
                *text = CString(reinterpret_cast<const char*>(rec + 12), U16(rec + 10));
            return flags | WksFlags::Text;
        case Formula3:
        case Formula4: result = rec + 10; break;
        case Formula2:
            if (m_nGeneration == 5)
            {
                result = rec + 10;
                break;
            }
            return 0;
        default: return 0;
        }
    }
    // The 8 result bytes are normally a double. 0xFF in both top bytes would make it a NaN, so
    // that pattern marks a result that is not a number; first byte 0 then means text, held in the
    // following STRING record.
    if (result[6] == 0xFF && result[7] == 0xFF)
    {
        if (result[0] == 0 && cell.next && Type(cell.next) == StringRecordType())
        {
            if (text)
            {
                if (m_nGeneration == 2)
                    *text = CString(reinterpret_cast<const char*>(cell.next + 5), cell.next[4]);
                else
                    *text = CString(reinterpret_cast<const char*>(cell.next + 6), U16(cell.next + 4));
            }
            return flags | WksFlags::Formula | WksFlags::Text;
        }
        return flags; // a logical or error result: no value
    }
    value = F64(result);
    return flags | WksFlags::Formula | WksFlags::Number | FormatFlags(formatIndex);
}

// The flags tell whether value was set; for text or a missing cell it is WKS_NO_NUMBER.
int excel2WksIO::GetNumber(int row, int column, double& value)
{
    return ValueFlags(FindCell(row, column), value, nullptr);
}

namespace
{
// Cuts the text to fit and ends it with a zero: "Quarterly" in a buffer of 8 becomes "Quarter". A
// null buffer or a size of 0 is left alone.
void CopyText(const CString& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    int n = std::min(text.GetLength(), size - 1);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
    buffer[n] = 0;
}
} // namespace

// The text as displayed, with the cell's number format applied. The width limit is the column's
// width or, without useColumnWidth, the buffer size. The buffer is emptied first, so a cell
// without a value leaves an empty string.
int excel2WksIO::GetCellText(int row, int column, char* buffer, int size, BOOL useColumnWidth)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    Cell cell = FindCell(row, column);
    double value;
    CString text;
    int flags = ValueFlags(cell, value, &text);
    if (flags & WksFlags::Number)
    {
        int alignment, formatIndex;
        bool locked;
        GetCellFormat(cell.rec, alignment, locked, formatIndex);
        CString format = GetDisplayFormatText(formatIndex);
        int width = useColumnWidth ? GetColumnWidth(column) : size;
        WksFormatNumber(format.GetString(), format.GetLength(), value, width, buffer, size);
    }
    else if (flags & WksFlags::Text)
    {
        CopyText(text, buffer, size);
    }
    return flags;
}

// The text for entry or transfer: numbers ignore the cell's format, and labels may get a prefix.
// Mode -2 puts an alignment character before each label, mode -3 adds nothing, and other modes
// mark just the labels that could be taken for numbers. Text results of formulas get no prefix.
int excel2WksIO::FormatCellText(int row, int column, char* buffer, int size, int labelMode)
{
    if (buffer && size > 0)
        buffer[0] = 0;
    Cell cell = FindCell(row, column);
    double value;
    CString text;
    int flags = ValueFlags(cell, value, &text);
    if (flags & WksFlags::Number)
    {
        if (m_nGeneration == 2 && Type(cell.rec) == Integer2)
            text.Format("%u", static_cast<unsigned>(value));
        else
            text = WksGeneralNumberText(value);
        CopyText(text, buffer, size);
    }
    else if (flags & WksFlags::Text)
    {
        if (!(flags & WksFlags::Formula))
        {
            if (labelMode == -2)
            {
                int alignment = flags & WksFlags::AlignMask;
                // "Total" with alignment 2 becomes "^Total"; alignments without a character of
                // their own get an apostrophe.
                const char* prefix = alignment == 2 ? "^" : alignment == 3 ? "\"" : alignment == 4 ? "\\" : "'";
                text = CString(prefix) + text;
            }
            else if (labelMode != -3 && !text.IsEmpty())
            {
                char c = text[0];
                // "2024 plan" becomes "'2024 plan", which keeps it apart from a number.
                if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')
                    text = CString("'") + text;
            }
        }
        CopyText(text, buffer, size);
    }
    return flags;
}

// Takes a complete record and replaces an earlier edit of the same cell. Row and column must not
// be negative; the callers see to that. m_nFileRows stays as it was, because SaveTo uses it to
// tell rows to merge from rows to append.
void excel2WksIO::InsertEdit(int row, int column, std::vector<unsigned char>&& rec)
{
    if (static_cast<int>(m_edits.size()) < row + 1)
        m_edits.resize(static_cast<size_t>(std::max(row, m_nFileRows - 1)) + 11);
    m_edits[static_cast<size_t>(row)][column] = std::move(rec);
    m_nRows = std::max(m_nRows, row + 1);
    m_nColumns = std::max(m_nColumns, column + 1);
    ResetLookup();
}

// BIFF2 only: the three attribute bytes for a replacement cell. An existing cell passes its own
// on, so new content keeps the number format and lock. Alignment -1 keeps the inherited alignment.
void excel2WksIO::GetNewCellAttributes(int row, int column, int alignment, unsigned char attributes[3])
{
    attributes[0] = attributes[1] = attributes[2] = 0;
    Cell cell = FindCell(row, column);
    if (cell.rec)
    {
        std::memcpy(attributes, cell.rec + 8, 3);
    }
    else if (m_firstRowPos != NPOS)
    {
        // The default attributes of the row's ROW record.
        for (size_t pos = m_firstRowPos; pos != NPOS && pos < m_eofPos; pos = NextPosition(pos))
        {
            const unsigned char* rec = RecordAt(pos);
            if (Type(rec) != Row2 || BodyLength(rec) < 11)
                continue;
            if (S16(rec + 4) >= row)
            {
                // The byte at rec[14] tells whether the row has default attributes. They take body
                // bytes 13 to 15, hence the length of 16 on top of the 11 tested above.
                if (rec[14] && BodyLength(rec) >= 16)
                    std::memcpy(attributes, rec + 17, 3);
                break;
            }
        }
    }
    if (alignment != -1)
        attributes[2] = static_cast<unsigned char>((attributes[2] & 0xF8) | (alignment & 7));
}

// Returns the index of an XF that differs from xf in alignment alone. Cells share XFs, so the
// given one is not changed in place; an identical one is reused, otherwise a copy is appended.
// With 21 XFs and no match the result is 21. An index out of range comes back unchanged.
int excel2WksIO::FindOrAddXf(int xf, int alignment)
{
    if (xf < 0 || xf >= static_cast<int>(m_xfs.size()))
        return xf;
    size_t offset = m_nGeneration == 5 ? 10 : 8;
    const std::vector<unsigned char>& rec = m_xfs[static_cast<size_t>(xf)];
    if ((rec[offset] & 7) == (alignment & 7))
        return xf;
    std::vector<unsigned char> candidate = rec;
    candidate[offset] = static_cast<unsigned char>((candidate[offset] & 0xF8) | (alignment & 7));
    for (size_t i = 0; i < m_xfs.size(); ++i)
        if (m_xfs[i] == candidate)
            return static_cast<int>(i);
    m_xfs.push_back(std::move(candidate));
    return static_cast<int>(m_xfs.size()) - 1;
}

// A new cell keeps the XF of the cell it replaces and takes XF 0 where there was none. Alignment
// -1 leaves that choice alone.
int excel2WksIO::GetNewCellXf(int row, int column, int alignment)
{
    Cell cell = FindCell(row, column);
    int xf = cell.rec ? U16(cell.rec + 8) : 0;
    if (alignment != -1)
        xf = FindOrAddXf(xf, alignment);
    return xf;
}

// Must run before InsertEdit, since it takes the formatting from the cell being replaced. The
// fixed part is 8 bytes in both layouts: 3 attribute bytes and a 1-byte length in BIFF2, a 2-byte
// XF index and a 2-byte length later. "Total" makes a 13-byte body. The caller has already limited
// the text to MaxLabelLength.
std::vector<unsigned char> excel2WksIO::MakeLabelRecord(int row, int column, const CString& text, int alignment)
{
    size_t length = static_cast<size_t>(text.GetLength());
    std::vector<unsigned char> body(8 + length);
    PutU16(body.data(), static_cast<uint16_t>(row));
    PutU16(body.data() + 2, static_cast<uint16_t>(column));
    if (m_nGeneration == 2)
    {
        GetNewCellAttributes(row, column, alignment, body.data() + 4);
        body[7] = static_cast<unsigned char>(length);
        std::memcpy(body.data() + 8, text.GetString(), length);
        return MakeRecord(Label2, body.data(), body.size());
    }
    PutU16(body.data() + 4, static_cast<uint16_t>(GetNewCellXf(row, column, alignment)));
    PutU16(body.data() + 6, static_cast<uint16_t>(length));
    std::memcpy(body.data() + 8, text.GetString(), length);
    return MakeRecord(Label, body.data(), body.size());
}

// The body has 15 bytes in BIFF2 and 14 later, because three attribute bytes give way to a 2-byte
// XF index. Like MakeLabelRecord it reads the old cell's formatting.
std::vector<unsigned char> excel2WksIO::MakeNumberRecord(int row, int column, double value, int alignment)
{
    unsigned char body[15];
    PutU16(body, static_cast<uint16_t>(row));
    PutU16(body + 2, static_cast<uint16_t>(column));
    if (m_nGeneration == 2)
    {
        GetNewCellAttributes(row, column, alignment, body + 4);
        PutF64(body + 7, value);
        return MakeRecord(Number2, body, 15);
    }
    PutU16(body + 4, static_cast<uint16_t>(GetNewCellXf(row, column, alignment)));
    PutF64(body + 6, value);
    return MakeRecord(Number, body, 14);
}

// A null text is stored as an empty label. FALSE means that nothing was changed.
BOOL excel2WksIO::PutLabel(int row, int column, LPCTSTR text, int alignment)
{
    CString value(text ? text : "");
    // A row or column outside the 16-bit fields, or a text longer than a label
    // holds, is refused rather than cut.
    if (m_bFailed || row < 0 || column < 0 || row > 0x7FFF || column > 0x7FFF ||
        static_cast<size_t>(value.GetLength()) > MaxLabelLength())
        return FALSE;
    InsertEdit(row, column, MakeLabelRecord(row, column, value, alignment));
    return TRUE;
}

// Takes the same row and column limits as PutLabel, 0 to 32767, which keep the signed fields of
// the record from turning negative.
BOOL excel2WksIO::PutNumber(int row, int column, double value, int alignment)
{
    if (m_bFailed || row < 0 || column < 0 || row > 0x7FFF || column > 0x7FFF)
        return FALSE;
    InsertEdit(row, column, MakeNumberRecord(row, column, value, alignment));
    return TRUE;
}

// Changes the alignment of an existing cell by making an edit from a copy of its record; the value
// stays. Without a cell, or when the alignment already matches, no edit is made.
void excel2WksIO::SetCellFormat(int row, int column, int alignment)
{
    Cell cell = FindCell(row, column);
    if (!cell.rec)
        return;
    std::vector<unsigned char> copy(cell.rec, cell.rec + RecordLength(cell.rec));
    if (m_nGeneration == 2)
    {
        if ((copy[10] & 7) == (alignment & 7))
            return;
        copy[10] = static_cast<unsigned char>((copy[10] & 0xF8) | (alignment & 7));
    }
    else
    {
        int xf = U16(cell.rec + 8);
        int newXf = FindOrAddXf(xf, alignment);
        if (newXf == xf)
            return;
        PutU16(copy.data() + 8, static_cast<uint16_t>(newXf));
    }
    // A text formula keeps its STRING record with it.
    if (IsFormulaRecord(Type(cell.rec)) && cell.next && Type(cell.next) == StringRecordType())
        copy.insert(copy.end(), cell.next, cell.next + RecordLength(cell.next));
    InsertEdit(row, column, std::move(copy));
}

// Gives (0,0) when the sheet has no SELECTION record. The row starts at offset 5 because one byte
// precedes it in the body.
void excel2WksIO::GetActiveCell(int& row, int& column)
{
    row = column = 0;
    if (m_selectionPos == NPOS)
        return;
    const unsigned char* rec = RecordAt(m_selectionPos);
    row = U16(rec + 5);
    column = U16(rec + 7);
}

// Overwrites the fields in m_store itself. The record keeps its length, so the stored positions
// stay valid. Without a SELECTION record the call has no effect.
void excel2WksIO::SetActiveCell(int row, int column)
{
    if (m_selectionPos == NPOS)
        return;
    unsigned char* rec = m_store.data() + m_selectionPos;
    PutU16(rec + 5, static_cast<uint16_t>(row));
    PutU16(rec + 7, static_cast<uint16_t>(column));
}

// Returns -1 for a column outside 0 to 255 and also before the header records are read.
int excel2WksIO::GetColumnWidth(int column)
{
    if (column < 0 || column > 255 || column >= static_cast<int>(m_widths.size()))
        return -1;
    return m_widths[static_cast<size_t>(column)];
}

// Changes the width that GetCellText uses, not the width records in m_store.
void excel2WksIO::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column <= 255 && column < static_cast<int>(m_widths.size()))
        m_widths[static_cast<size_t>(column)] = width;
}

// An empty range or an NPOS bound counts as success with nothing written, so callers need not test
// for it.
bool excel2WksIO::WriteRange(std::ostream& out, size_t from, size_t to) const
{
    if (from == NPOS || to == NPOS || to <= from)
        return true;
    to = std::min(to, m_store.size());
    out.write(reinterpret_cast<const char*>(m_store.data() + from), static_cast<std::streamsize>(to - from));
    return static_cast<bool>(out);
}

// Writes the header changes that edits make necessary in BIFF3 and BIFF4. w is the offset up to
// which m_store has been dealt with; SaveTo goes on from there, so bytes skipped here stay out of
// the output.
bool excel2WksIO::SaveHeader(std::ostream& out, size_t& w)
{
    if (m_nGeneration < 3 || m_nGeneration > 4)
        return true;
    bool addedXfs = static_cast<int>(m_xfs.size()) > m_nFileXfs;
    if (!IsModified() && !addedXfs)
        return true;
    bool uncalced = false;
    size_t pos = 0;
    for (int i = 0; i < 5 && pos != NPOS && pos < m_eofPos; ++i, pos = NextPosition(pos))
    {
        uint16_t type = Type(RecordAt(pos));
        if (type == Uncalced)
            uncalced = true;
        // INDEX holds file positions, which inserted records would make wrong, so it is dropped.
        // An UNCALCED record takes its place unless one has already been met. The search covers
        // the first five records.
        if (type == Index)
        {
            if (!WriteRange(out, w, pos))
                return false;
            w = NextPosition(pos);
            if (!uncalced)
            {
                static const unsigned char record[6] = {0x5E, 0x00, 0x02, 0x00, 0x00, 0x00};
                out.write(reinterpret_cast<const char*>(record), 6);
            }
            break;
        }
    }
    // Added XFs go directly behind the last one in the file, so their order matches the indexes
    // FindOrAddXf gave out: index 21 must be the 22nd XF.
    if (addedXfs && m_lastXfPos != NPOS && m_lastXfPos >= w)
    {
        size_t after = NextPosition(m_lastXfPos);
        if (!WriteRange(out, w, after))
            return false;
        w = after;
        for (size_t i = static_cast<size_t>(m_nFileXfs); i < m_xfs.size(); ++i)
            out.write(reinterpret_cast<const char*>(m_xfs[i].data()), static_cast<std::streamsize>(m_xfs[i].size()));
    }
    return static_cast<bool>(out);
}

// Neither the store nor the edits change, so editing and saving can go on afterwards.
BOOL excel2WksIO::Save(LPCTSTR path)
{
    if (m_bFailed || !path)
        return FALSE;
    // The whole file is made in memory and replaces the target only when
    // complete; a failed save leaves the target as it was.
    std::ostringstream out(std::ios::binary);
    if (!SaveTo(out))
        return FALSE;
    std::string error;
    return WriteFileAtomically(PathToUtf8(CString(path)), std::move(out).str(), error) ? TRUE : FALSE;
}

// Merges m_store with the edits in one forward pass: for each edit it copies the bytes up to the
// edit's place, skips the record being replaced and writes the new one. This needs the rows and
// columns of both sides in ascending order.
bool excel2WksIO::SaveTo(std::ostream& out)
{
    if (m_bFailed)
        return false;
    size_t w = 0;
    bool ok = SaveHeader(out, w);
    // The merge ends behind the last value cell. Without one, new cells go where the first cell
    // would be, ahead of the EOF record.
    size_t cellsEnd = m_endOfCells != NPOS     ? NextPosition(m_endOfCells)
                      : m_firstCellPos != NPOS ? m_firstCellPos
                                               : m_eofPos;

    // Rows the file knows are merged here; the rows beyond them are appended further down.
    int fileRows = std::min(m_nFileRows, static_cast<int>(m_edits.size()));
    for (int row = 0; ok && row < fileRows; ++row)
    {
        const auto& edits = m_edits[static_cast<size_t>(row)];
        if (edits.empty())
            continue;
        // For an empty row the index gives the first cell of the next filled row, which is just
        // where a new cell has to go.
        size_t search = row < static_cast<int>(m_rowIndex.size()) ? m_rowIndex[static_cast<size_t>(row)] : NPOS;
        if (search == NPOS || search > cellsEnd)
            search = cellsEnd;
        for (const auto& [column, blob] : edits)
        {
            // The place of this column among the file's cells.
            size_t place = std::max(search, w);
            bool exists = false;
            while (place < cellsEnd)
            {
                const unsigned char* rec = RecordAt(place);
                uint16_t type = Type(rec);
                // FindCell steps over BOOLERR records in later generations, but here they hold a
                // place, so an edit of such a cell replaces the record instead of standing beside
                // it.
                bool cellShaped = IsLookupCell(type) || (m_nGeneration > 2 && type == BoolErr);
                if (!cellShaped)
                {
                    if (IsLookupSkip(type))
                    {
                        place = NextPosition(place);
                        continue;
                    }
                    break;
                }
                int r = S16(rec + 4), c = S16(rec + 6);
                // With file columns 1 and 5 and an edit at 3, the search stops at column 5: column
                // 1 is copied, the edit follows, and column 5 remains for the next copy.
                if (r > row || (r == row && c > column))
                    break;
                if (r == row && c == column)
                {
                    exists = true;
                    break;
                }
                place = NextPosition(place);
            }
            ok = ok && WriteRange(out, w, place);
            if (exists)
            {
                bool formula = IsFormulaRecord(Type(RecordAt(place)));
                w = NextPosition(place);
                if (formula && w < m_eofPos && Type(RecordAt(w)) == StringRecordType())
                    w = NextPosition(w); // a text formula goes with its STRING record
            }
            else
            {
                // A new cell replaces nothing, so copying goes on with the record at this place.
                w = place;
            }
            search = w;
            out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
        }
    }
    // Replacing a last formula together with its STRING record can put w past cellsEnd, and then
    // there is nothing left to copy here.
    if (ok && w < cellsEnd)
    {
        ok = WriteRange(out, w, cellsEnd);
        w = cellsEnd;
    }
    // Rows past the file's last one follow its cells in ascending order, so the output stays
    // sorted.
    for (size_t row = static_cast<size_t>(std::max(m_nFileRows, 0)); ok && row < m_edits.size(); ++row)
        for (const auto& [column, blob] : m_edits[row])
            out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
    // The remainder holds the records behind the cells, the EOF record and whatever follows it.
    ok = ok && WriteRange(out, w, m_store.size());
    // The edit records are written without a test of their own; the stream's fail state reports an
    // error in any of them.
    return ok && !out.fail();
}
