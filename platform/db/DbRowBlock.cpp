/*
 * Packs rows into chunks of cells, a kind byte and 64 bits each, and reads them back by row and
 * field. Keep does the filling: it empties the block and hands a sink to a producer, either a
 * statement being stepped or values already in memory. Equal texts share one copy, whose address
 * is the cell's bits; byte strings lie in m_binaries and the cell holds their index. Cells are
 * therefore meaningless without these stores, and views or references into the block end with the
 * next filling. OrderBy can rearrange the filled cells in place.
 */
#include "platform/db/DbRowBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/db/DbBackend.h"
#include "platform/db/DbConnection.h"
#include "platform/afx/NameIndex.h"

// The producer must deliver the cells of a row in column order, call EndRow after each row and
// return the columns. Readers find a cell as row * column count + field, so one cell too few would
// shift all that follow. The columns are set only when the producer returns.
template <class Produce>
void CDbRowBlock::Keep(const Produce& produce)
{
    m_columns.clear();
    m_rows = 0;
    m_chunks.clear();
    m_textRoom.clear();
    m_textRoomStep = 0;
    m_textRoomSize = 0;
    m_textRoomUsed = 0;
    m_binaries.clear();
    // The kept texts by their bytes while reading, the index reading the
    // kept bytes themselves; byte strings apart (a text and the same bytes
    // are different values).
    std::vector<const char*> kept;
    CNameIndex texts;
    std::unordered_map<std::string, uint64_t> binaries;
    const auto keptText = [&](uint32_t at)
    {
        // A kept text is a 4-byte length followed by its bytes, without a terminator. Every reader
        // of text cells in this code relies on that layout.
        uint32_t length = 0;
        std::memcpy(&length, kept[at], sizeof length);
        return std::string_view(kept[at] + sizeof length, length);
    };
    // Gives the cell bits of a text: the address of its one kept copy. Growing the kept list moves
    // only pointers, not the bytes, so addresses already in cells stay valid. One address per
    // distinct text also lets OrderBy recognise equal texts without reading them.
    const auto pooledText = [&](std::string_view text)
    {
        const uint32_t at = texts.Find(text, keptText);
        if (at != CNameIndex::npos)
            return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(kept[at]));
        kept.push_back(KeepText(text));
        texts.Add(text, static_cast<uint32_t>(kept.size() - 1), keptText);
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(kept.back()));
    };
    const auto add = [&](CDbValue::Kind kind, uint64_t bits)
    {
        // Cells are numbered through the whole block, so a chunk is filled to the last cell and a
        // row may begin in one chunk and end in the next.
        if (m_chunks.empty() || m_chunks.back().cells.size() == kChunkCells)
        {
            m_chunks.emplace_back();
            // The first chunk grows as needed, so a small result does not take the room of a full
            // chunk. From the second on, a chunk gets its full size at once and is not copied
            // while it fills.
            if (m_chunks.size() > 1)
            {
                m_chunks.back().kinds.reserve(kChunkCells);
                m_chunks.back().cells.reserve(kChunkCells);
            }
        }
        CChunk& chunk = m_chunks.back();
        chunk.kinds.push_back(static_cast<uint8_t>(kind));
        chunk.cells.push_back(bits);
    };
    // The values are packed as they are fetched: a text by its bytes, kept
    // once, without a value made of it first.
    class CSink : public CDbCellSink
    {
    public:
        CSink(const decltype(add)& add, const decltype(pooledText)& pooled, long& rows,
              std::unordered_map<std::string, uint64_t>& binaries, std::deque<CDbValue>& kept)
            : m_add(add), m_pooled(pooled), m_rows(rows), m_binaries(binaries), m_kept(kept)
        {
        }
        void Text(std::string_view text) override { m_add(CDbValue::kindText, m_pooled(text)); }
        void Null() override { m_add(CDbValue::kindNull, 0); }
        void Int(long long value) override { m_add(CDbValue::kindInt, static_cast<uint64_t>(value)); }
        void Double(double value) override
        {
            uint64_t bits = 0;
            // The bit pattern is kept, not a converted number: 1.0 becomes 0x3FF0000000000000,
            // where a cast would give 1 and lose any fraction. CellAt and GetValueAt copy the bits
            // back the same way.
            std::memcpy(&bits, &value, sizeof bits);
            m_add(CDbValue::kindDouble, bits);
        }
        void EndRow() override { ++m_rows; }
        void Value(const CDbValue& value) override
        {
            uint64_t bits = 0;
            switch (value.GetKind())
            {
            case CDbValue::kindNull: break;
            case CDbValue::kindBool:
            // A bool becomes 0 or 1. A negative whole number wraps to its two's complement
            // pattern, and the cast back to long long on reading restores it.
            case CDbValue::kindInt: bits = static_cast<uint64_t>(value.AsInt()); break;
            case CDbValue::kindDouble:
            case CDbValue::kindDate:
            {
                // Dates are stored as their double too; only the kind byte tells them from
                // numbers.
                const double d = value.GetKind() == CDbValue::kindDate ? value.AsDate() : value.AsDouble();
                std::memcpy(&bits, &d, sizeof bits);
                break;
            }
            case CDbValue::kindText: bits = m_pooled(value.TextRef().str()); break;
            case CDbValue::kindBinary:
            {
                const std::vector<unsigned char>& b = value.AsBinary();
                // The size before the insertion is the index the new value will get. With two byte
                // strings kept, an unknown third one is entered as 2 and then pushed to that
                // place, while a known one answers its earlier index and adds nothing.
                auto [it, added] = m_binaries.try_emplace(std::string(b.begin(), b.end()), m_kept.size());
                if (added)
                    m_kept.push_back(value);
                bits = it->second;
                break;
            }
            }
            m_add(value.GetKind(), bits);
        }

    private:
        // These references point at locals of Keep, so a producer must not hold on to the sink
        // after it returns.
        const decltype(add)& m_add;
        const decltype(pooledText)& m_pooled;
        long& m_rows;
        std::unordered_map<std::string, uint64_t>& m_binaries;
        std::deque<CDbValue>& m_kept;
    };
    CSink sink(add, pooledText, m_rows, binaries, m_binaries);
    m_columns = produce(static_cast<CDbCellSink&>(sink));
    // Only the last chunk has room to spare.
    if (!m_chunks.empty())
    {
        m_chunks.back().kinds.shrink_to_fit();
        m_chunks.back().cells.shrink_to_fit();
    }
    m_chunks.shrink_to_fit();
}

void CDbRowBlock::Read(CDbConnection& db, CDbStatement& statement, const std::vector<CDbValue>& params)
{
    Keep([&](CDbCellSink& sink) { return db.StepRows(statement, params, sink); });
}

namespace
{

// SQLite's affinity of a column by its declared type.
enum class Affinity
{
    integer,
    text,
    none,
    real,
    numeric
};

// The order of the tests decides, since a name can match several: POINT contains INT and is an
// integer column whatever else it contains. VARCHAR(20) gives text, and DECIMAL(10,2) matches no
// test and falls through to numeric. Only a to z are raised to capitals, so the result does not
// depend on a locale.
Affinity AffinityOf(const CString& declared)
{
    std::string type = declared.GetString();
    for (char& c : type)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const auto has = [&](const char* part) { return type.find(part) != std::string::npos; };
    if (has("INT"))
        return Affinity::integer;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return Affinity::text;
    if (has("BLOB") || type.empty())
        return Affinity::none;
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return Affinity::real;
    return Affinity::numeric;
}

// What an SQLite read of a stored value hands its sink (as the SQLite
// back end's FetchCells does), for a value stored as given.
struct CStoredCell
{
    enum Kind
    {
        null,
        integer,
        number,
        text
    } kind = null;
    long long whole = 0;
    double figure = 0;
};

// The cell a value given to a column reads back as; false when SQLite may
// store it otherwise or it is read back through a value (dates, bits,
// bytes), where the block's own reading is the one to trust.
bool StoredCellOf(const CDbValue& value, Affinity affinity, short type, CStoredCell& cell)
{
    namespace T = DbSqlType;
    const bool figures =
        type == T::Real || type == T::Float || type == T::Double || type == T::Numeric || type == T::Decimal;
    // Tested before the value, so even a null in a date or bit column is refused.
    if (T::IsDateTime(type) || type == T::Bit)
        return false;
    switch (value.GetKind())
    {
    case CDbValue::kindNull: cell.kind = CStoredCell::null; return true;
    case CDbValue::kindInt:
    {
        const long long whole = value.AsInt();
        // A text column would turn the number 12 into the text "12".
        if (affinity == Affinity::text)
            return false;
        if (affinity == Affinity::real)
        {
            // Kept as a floating-point figure: exact up to 2^53.
            constexpr long long kExact = 1LL << 53;
            // Beyond 2^53 a double skips whole numbers: 2^53 + 1 has no double of its own and
            // would come back changed.
            if (whole > kExact || whole < -kExact)
                return false;
            cell.kind = CStoredCell::number;
            cell.figure = static_cast<double>(whole);
            return true;
        }
        // The declared type asks for figures although SQLite may store a whole number here, so the
        // cell is a double: 5 in a DECIMAL column is handed on as 5.0.
        if (figures)
        {
            cell.kind = CStoredCell::number;
            cell.figure = static_cast<double>(whole);
            return whole <= (1LL << 53) && whole >= -(1LL << 53);
        }
        cell.kind = CStoredCell::integer;
        cell.whole = whole;
        return true;
    }
    case CDbValue::kindDouble:
    {
        const double figure = value.AsDouble();
        // A NaN is stored as a null; -0 as a whole zero, read back as +0.
        if (!std::isfinite(figure) || (figure == 0 && std::signbit(figure)))
            return false;
        // Integer and numeric columns store a figure such as 3.0 as the whole number 3, and a text
        // column stores it as text, so neither is predicted here.
        if (affinity != Affinity::real && affinity != Affinity::none)
            return false;
        cell.kind = CStoredCell::number;
        cell.figure = figure;
        return true;
    }
    case CDbValue::kindText:
    {
        // In an integer, real or numeric column SQLite converts a text that looks like a number,
        // for instance "12" to 12.
        if (affinity != Affinity::text && affinity != Affinity::none)
            return false;
        const std::string_view text = value.TextRef().str();
        // Only texts made of the bytes 1 to 127 are taken; one zero byte or one byte from 128 up
        // makes the whole batch go the other way.
        for (const char c : text)
            if (c == '\0' || static_cast<unsigned char>(c) >= 0x80)
                return false;
        cell.kind = CStoredCell::text;
        return true;
    }
    default: return false;
    }
}

} // namespace

// Fills the block from values given to an insert, as if they had been read back. Each source row
// has width values, and from[i] is the place of column i in it: with width 3 and from {2, 0}, a
// batch of 6 values gives 2 rows of 2 cells, the first cell of the second row coming from value 5.
// False means that the block still has its former contents.
bool CDbRowBlock::ReadStoredRows(const std::vector<CDbColumnInfo>& columns, const std::vector<size_t>& from,
                                 size_t width, const std::vector<std::vector<CDbValue>>& batches)
{
    // These tests keep batch[at + from[i]] in range below: each from[i] is less than width, and
    // each batch is made of whole rows. They also rule out a division by zero.
    if (columns.empty() || from.size() != columns.size() || width == 0 ||
        std::any_of(from.begin(), from.end(), [&](size_t at) { return at >= width; }) ||
        std::any_of(batches.begin(), batches.end(),
                    [&](const std::vector<CDbValue>& batch) { return batch.size() % width != 0; }))
        return false;
    std::vector<Affinity> affinities;
    for (const CDbColumnInfo& c : columns)
    {
        // AffinityOf would answer none for an empty name and let texts and numbers through, so a
        // column of undeclared type is refused before that.
        if (c.m_strTypeName.IsEmpty())
            return false;
        affinities.push_back(AffinityOf(c.m_strTypeName));
    }
    // Every value is looked at before the block is touched.
    std::vector<CStoredCell> cells;
    size_t count = 0;
    for (const std::vector<CDbValue>& batch : batches)
        count += batch.size() / width * columns.size();
    cells.reserve(count);
    for (const std::vector<CDbValue>& batch : batches)
        for (size_t at = 0; at < batch.size(); at += width)
            for (size_t i = 0; i < columns.size(); ++i)
            {
                cells.emplace_back();
                if (!StoredCellOf(batch[at + from[i]], affinities[i], columns[i].m_nSqlType, cells.back()))
                    return false;
            }
    Keep(
        [&](CDbCellSink& sink)
        {
            // k runs through the cells in the order the check above made them, batch by batch, row
            // by row, column by column. The two loops must keep the same nesting, or values would
            // land under the wrong kind.
            size_t k = 0;
            for (const std::vector<CDbValue>& batch : batches)
                for (size_t at = 0; at < batch.size(); at += width)
                {
                    for (size_t i = 0; i < columns.size(); ++i, ++k)
                    {
                        const CStoredCell& cell = cells[k];
                        switch (cell.kind)
                        {
                        case CStoredCell::null: sink.Null(); break;
                        case CStoredCell::integer: sink.Int(cell.whole); break;
                        case CStoredCell::number: sink.Double(cell.figure); break;
                        case CStoredCell::text: sink.Text(batch[at + from[i]].TextRef().str()); break;
                        }
                    }
                    sink.EndRow();
                }
            return columns;
        });
    return true;
}

// Sorts the rows by the given fields, the first being the most significant. It answers false for
// no fields, a field out of range, mixed or unsupported kinds, texts outside ASCII, or two rows
// with equal keys. Each of these is found before the first cell moves, so on false the rows stand
// as they were. With fewer than two rows and valid fields it answers true without looking at the
// values.
bool CDbRowBlock::OrderBy(const std::vector<int>& fields)
{
    const size_t columns = m_columns.size();
    if (fields.empty() || std::any_of(fields.begin(), fields.end(),
                                      [&](int field) { return field < 0 || static_cast<size_t>(field) >= columns; }))
        return false;
    if (m_rows < 2)
        return true;
    const auto cell = [&](long row, int field, uint8_t& kind) -> uint64_t
    {
        const size_t at = static_cast<size_t>(row) * columns + static_cast<size_t>(field);
        const CChunk& chunk = m_chunks[at >> kChunkBits];
        kind = chunk.kinds[at & (kChunkCells - 1)];
        return chunk.cells[at & (kChunkCells - 1)];
    };
    const auto text = [](uint64_t bits)
    {
        const char* kept = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits));
        uint32_t length = 0;
        std::memcpy(&length, kept, sizeof length);
        return std::string_view(kept + sizeof length, length);
    };
    // Each field's values all whole numbers or all ASCII texts, taken out
    // of the chunks once, row after row: a whole number with its sign bit
    // flipped (so that the keys compare as unsigned), a text as the address
    // of its length.
    const size_t width = fields.size();
    std::vector<uint8_t> kinds(width);
    std::vector<uint64_t> keys(static_cast<size_t>(m_rows) * width);
    for (size_t k = 0; k < width; ++k)
    {
        uint8_t first = 0;
        cell(0, fields[k], first);
        // The first row sets the kind for the whole field, so a single null among whole numbers
        // makes the answer false.
        if (first != CDbValue::kindInt && first != CDbValue::kindText)
            return false;
        for (long row = 0; row < m_rows; ++row)
        {
            uint8_t kind = 0;
            const uint64_t bits = cell(row, fields[k], kind);
            if (kind != first)
                return false;
            if (kind == CDbValue::kindText)
            {
                for (const char c : text(bits))
                    if (static_cast<unsigned char>(c) >= 0x80)
                        return false;
                keys[static_cast<size_t>(row) * width + k] = bits;
            }
            else
                keys[static_cast<size_t>(row) * width + k] = bits ^ (uint64_t{1} << 63);
        }
        kinds[k] = first;
    }
    const auto compare = [&](size_t a, size_t b)
    {
        const uint64_t* x = &keys[a * width];
        const uint64_t* y = &keys[b * width];
        for (size_t k = 0; k < width; ++k)
        {
            // Equal texts share one address, so this comparison settles equality for both kinds
            // and the bytes are read only for texts that differ.
            if (x[k] == y[k])
                continue;
            if (kinds[k] == CDbValue::kindInt)
                return x[k] < y[k] ? -1 : 1;
            if (const int c = text(x[k]).compare(text(y[k])); c != 0)
                return c < 0 ? -1 : 1;
        }
        return 0;
    };
    // Rows read in their order already (most sections' rows come out of
    // their key's index so) stay as they are: each strictly before the
    // next, so that no two are alike.
    bool ascending = true;
    for (size_t row = 1; row < static_cast<size_t>(m_rows) && ascending; ++row)
        ascending = compare(row - 1, row) < 0;
    if (ascending)
        return true;
    std::vector<uint32_t> order(static_cast<size_t>(m_rows));
    for (long row = 0; row < m_rows; ++row)
        order[static_cast<size_t>(row)] = static_cast<uint32_t>(row);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
    // After sorting, rows with equal keys are neighbours, so one pass finds them. std::sort does
    // not keep the order of equals, so no order is given for them.
    for (size_t i = 1; i < order.size(); ++i)
        if (compare(order[i - 1], order[i]) == 0)
            return false;
    // The rows moved in place, a cycle of the order at a time (a second
    // block of a large case's rows would be as large as the first): row i
    // takes the row that was at order[i].
    const auto at = [&](size_t row, size_t field) -> std::pair<uint8_t&, uint64_t&>
    {
        const size_t cell = row * columns + field;
        CChunk& chunk = m_chunks[cell >> kChunkBits];
        return {chunk.kinds[cell & (kChunkCells - 1)], chunk.cells[cell & (kChunkCells - 1)]};
    };
    std::vector<bool> placed(order.size(), false);
    std::vector<std::pair<uint8_t, uint64_t>> held(columns);
    for (size_t start = 0; start < order.size(); ++start)
    {
        // Skips rows moved as part of an earlier cycle and rows that already stand in their place.
        if (placed[start] || order[start] == start)
            continue;
        for (size_t field = 0; field < columns; ++field)
        {
            // Row start is overwritten first but needed last, so its cells are set aside.
            const auto [kind, bits] = at(start, field);
            held[field] = {kind, bits};
        }
        size_t row = start;
        for (;;)
        {
            placed[row] = true;
            // With order {2, 0, 1}: row 0 takes row 2, row 2 takes row 1, and row 1 wants row 0,
            // which is the start and comes from held. Each row is read before it is overwritten,
            // and the cycle closes there.
            const size_t from = order[row];
            for (size_t field = 0; field < columns; ++field)
            {
                auto [kind, bits] = at(row, field);
                if (from == start)
                    std::tie(kind, bits) = held[field];
                else
                {
                    const auto [fromKind, fromBits] = at(from, field);
                    kind = fromKind;
                    bits = fromBits;
                }
            }
            if (from == start)
                break;
            row = from;
        }
    }
    return true;
}

// Copies a text into the current room and returns the address of its length. A room is not
// enlarged once made, because cells hold addresses into it; when a text does not fit, a new room
// is added and the rest of the old one stays unused.
const char* CDbRowBlock::KeepText(std::string_view text)
{
    const size_t need = sizeof(uint32_t) + text.size();
    if (m_textRoom.empty() || need > m_textRoomSize - m_textRoomUsed)
    {
        // Rooms double from kFirstTextRoom up to kMostTextRoom, so few texts take little memory
        // and many need few allocations. A text larger than the step gets a room of exactly its
        // own need.
        m_textRoomStep = m_textRoomStep == 0 ? kFirstTextRoom : std::min(m_textRoomStep * 2, kMostTextRoom);
        m_textRoomSize = std::max(m_textRoomStep, need);
        m_textRoom.push_back(std::make_unique_for_overwrite<char[]>(m_textRoomSize));
        m_textRoomUsed = 0;
    }
    char* at = m_textRoom.back().get() + m_textRoomUsed;
    const uint32_t length = static_cast<uint32_t>(text.size());
    // Entries follow each other without padding: "abc" takes 7 bytes, so the next length starts at
    // offset 7. It has to be copied byte-wise, here and on reading, since the address may not be
    // aligned for a uint32_t.
    std::memcpy(at, &length, sizeof length);
    if (!text.empty())
        std::memcpy(at + sizeof length, text.data(), text.size());
    m_textRoomUsed += need;
    return at;
}

int CDbRowBlock::GetFieldIndex(const CString& strName) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].m_strName.CompareNoCase(strName) == 0)
            return static_cast<int>(i);
    return -1;
}

// Reads a cell without building a CDbValue. Row and field must lie inside the block, as nothing
// checks them here. The text of the answer is a view of the kept bytes and ends when the block is
// filled again. For a null or a byte string only the kind is filled in.
CDbRowBlock::CCell CDbRowBlock::CellAt(long row, int field) const
{
    const size_t cell = static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(field);
    // The shift picks the chunk and the mask the place in it, which requires kChunkCells to be 2
    // to the power kChunkBits. With 5 columns, row 3 and field 2 are cell 17.
    const CChunk& chunk = m_chunks[cell >> kChunkBits];
    const size_t at = cell & (kChunkCells - 1);
    const uint64_t bits = chunk.cells[at];
    CCell answer;
    answer.kind = static_cast<CDbValue::Kind>(chunk.kinds[at]);
    switch (answer.kind)
    {
    case CDbValue::kindBool: answer.integer = bits != 0; break;
    case CDbValue::kindInt: answer.integer = static_cast<long long>(bits); break;
    case CDbValue::kindDouble:
    case CDbValue::kindDate: std::memcpy(&answer.number, &bits, sizeof answer.number); break;
    case CDbValue::kindText:
    {
        const char* kept = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits));
        uint32_t length = 0;
        std::memcpy(&length, kept, sizeof length);
        answer.text = std::string_view(kept + sizeof length, length);
        break;
    }
    default: break;
    }
    return answer;
}

// The caller must use the returned reference, not scratch: a null and a byte string come from
// storage that outlives the call and leave scratch untouched, while the other kinds are built in
// scratch and last until it is used again. Row and field must be in range, as for CellAt.
const CDbValue& CDbRowBlock::GetValueAt(long row, int field, CDbValue& scratch) const
{
    static const CDbValue kNull;
    const size_t cell = static_cast<size_t>(row) * m_columns.size() + static_cast<size_t>(field);
    const CChunk& chunk = m_chunks[cell >> kChunkBits];
    const size_t at = cell & (kChunkCells - 1);
    const uint64_t bits = chunk.cells[at];
    const uint8_t kind = chunk.kinds[at];
    switch (static_cast<CDbValue::Kind>(kind))
    {
    case CDbValue::kindNull: return kNull;
    case CDbValue::kindBool: scratch = CDbValue(bits != 0); return scratch;
    case CDbValue::kindInt: scratch = CDbValue(static_cast<long long>(bits)); return scratch;
    case CDbValue::kindDouble:
    case CDbValue::kindDate:
    {
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        scratch = kind == CDbValue::kindDate ? CDbValue::FromDate(d) : CDbValue(d);
        return scratch;
    }
    case CDbValue::kindText:
    {
        const char* kept = reinterpret_cast<const char*>(static_cast<uintptr_t>(bits));
        uint32_t length = 0;
        std::memcpy(&length, kept, sizeof length);
        scratch = CDbValue(CString(std::string_view(kept + sizeof length, length)));
        return scratch;
    }
    case CDbValue::kindBinary: return m_binaries[bits];
    }
    return kNull;
}
