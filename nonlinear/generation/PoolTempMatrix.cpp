/*
 * Reads a binary matrix of rows and columns, groups its entries by the pool that each column
 * names, and uses them to carry a quality column's bounds on to the pools it feeds. ReadFile must
 * succeed before WidenPoolBounds has anything to follow. Widening one column calls the same step
 * for that column, so a change travels from pool to pool until no bound moves.
 */
#include "nonlinear/generation/PoolTempMatrix.h"

#include "formats/ModelType.h"
#include "formats/NlpFile.h"
#include "nonlinear/generation/NLPExport.h"
#include "platform/os/Path.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

std::uint32_t ReadUint32(const unsigned char* p)
{
    // The lowest byte comes first: 01 02 00 00 gives 513. Each byte is made unsigned 32-bit before
    // its shift, so a high last byte cannot overflow an int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The pool a column names: characters 5-7 of an "S" column, 2-4 of a "B"
// column; empty for any other.
std::string PoolOfColumn(const std::string& name)
{
    if (name.size() >= 7 && name[0] == 'S')
        return name.substr(4, 3);
    if (name.size() >= 4 && name[0] == 'B')
        return name.substr(1, 3);
    return std::string();
}

// Compares addresses, not names, and runs backwards so that a removal does not shift entries still
// to be visited. WidenPoolBounds goes on using the record afterwards, so RemoveAt on these lists
// must not destroy it.
template <class T>
void RemoveRecord(CRecordArray<T>& list, const T* record)
{
    for (int i = list.GetSize() - 1; i >= 0; --i)
        if (list[i] == record)
            list.RemoveAt(i);
}

} // namespace

BOOL CPoolTempMatrix::ReadFile(const CString& folder, const CString& name)
{
    // Cleared first and filled only at the very end, so a failed read leaves no pools behind,
    // neither old nor partial ones.
    m_Columns.clear();
    CString actual;
    if (!FindFileInFolder(folder, name, actual))
        return FALSE;
    std::ifstream in(PathToUtf8(JoinPath(folder, actual)), std::ios::binary);
    if (!in)
        return FALSE;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12)
        return FALSE;
    const std::uint64_t rows = ReadUint32(&bytes[0]), cols = ReadUint32(&bytes[4]), values = ReadUint32(&bytes[8]);
    // The sum is in 64 bits and cannot wrap. 2 rows, 3 columns and 4 values need 12 + 40 + 48 =
    // 100 bytes; a longer file is accepted. All reads below rely on this test.
    if (rows == 0 || cols == 0 || values == 0 || rows > 0x7fffffff || cols > 0x7fffffff ||
        12 + 8 * (rows + cols) + 12 * values > bytes.size())
        return FALSE;
    auto name8 = [&](std::size_t at)
    {
        std::string n(reinterpret_cast<const char*>(&bytes[at]), 8);
        // For an all-blank name the search gives npos, and adding 1 makes it 0, so the name
        // becomes empty.
        n.erase(n.find_last_not_of(' ') + 1);
        return n;
    };
    std::vector<std::string> rowNames, colNames;
    std::size_t at = 12;
    for (std::uint64_t i = 0; i < rows; ++i, at += 8)
        rowNames.push_back(name8(at));
    for (std::uint64_t i = 0; i < cols; ++i, at += 8)
        colNames.push_back(name8(at));
    std::map<std::string, std::vector<std::pair<std::string, float>>> columns;
    for (const std::string& c : colNames)
        if (const std::string pool = PoolOfColumn(c); !pool.empty())
            columns[pool];
    for (std::uint64_t i = 0; i < values; ++i, at += 12)
    {
        const std::uint32_t row = ReadUint32(&bytes[at]), col = ReadUint32(&bytes[at + 4]);
        // The engine numbers from 1; a number outside the names makes the file unusable.
        if (row == 0 || row > rows || col == 0 || col > cols)
            return FALSE;
        float value = 0;
        std::memcpy(&value, &bytes[at + 8], sizeof value);
        const std::string pool = PoolOfColumn(colNames[col - 1]);
        const std::string& rowName = rowNames[row - 1];
        if (pool.empty() || rowName.rfind("RBAL", 0) == 0)
            continue;
        columns[pool].emplace_back(rowName, value);
    }
    m_Columns = std::move(columns);
    return TRUE;
}

// Takes the quality from characters 2-4 of the column's name and the pool from 5-7. The work shows
// in the file and the converter; the result is FALSE on every path. Equal bounds are not passed
// on.
BOOL CPoolTempMatrix::WidenPoolBounds(CNLPFile& file, const CString& column, double lower, double upper,
                                      CNLPExport& converter)
{
    const std::string name = column.str();
    if (lower == upper || name.size() < 7)
        return FALSE;
    const auto pool = m_Columns.find(name.substr(4, 3));
    if (pool == m_Columns.end())
        return FALSE;
    const std::string period = IsPeriodicModelType(converter.m_nModelType) ? name.substr(name.size() - 1) : "";
    const std::string quality = name.substr(1, 3);
    for (const auto& [row, value] : pool->second)
    {
        (void)value;
        if (row.size() < 4 || row.compare(1, 3, quality) != 0)
            continue;
        const std::string rest = row.substr(1);
        // Row RSPGXYZ with period 1 leads to column QSPGXYZ1 and row RSPGXYZ1. The stored value is
        // not used; that the entry exists is enough.
        CNLPCol* c = file.m_NlpCols.BinarySearch(CNLPCol(CString(("Q" + rest + period).c_str())));
        if (c == nullptr)
            continue;
        if (CNLPRow* r = file.m_NlpRows.BinarySearch(CNLPRow(CString(("R" + rest + period).c_str())));
            r != nullptr && r->m_cType == 'N')
        {
            // A free row turns into an equation even if the bounds below need no change.
            r->m_cType = 'E';
            RemoveRecord(converter.m_SiRows, r);
        }
        // An unset bound (1e30) takes part as the number it is.
        if (lower < c->m_dLower || upper > c->m_dUpper)
        {
            if (lower < c->m_dLower)
                c->m_dLower = lower;
            if (upper > c->m_dUpper)
                c->m_dUpper = upper;
            // WriteNexf leaves columns on this list out of its complement sets, so the removal has
            // to happen before the file is written.
            RemoveRecord(converter.m_CsExcludedCols, c);
            // Bounds only widen: the chain ends.
            WidenPoolBounds(file, c->m_strName, c->m_dLower, c->m_dUpper, converter);
        }
    }
    return FALSE;
}
