/*
 * Turns spreadsheet report data into a flat run of bytes and back, and moves those bytes to and
 * from disk. The encoder appends fields to one string in a fixed order and the decoder takes them
 * back in that same order, so a change to one needs the matching change in the other. Decoding
 * fills a separate object and hands it over only at the end, so a failed read leaves the caller's
 * data as it was. The file functions wrap this pair with path conversion and error text.
 */
#include "reports/ReportDataFile.h"

#include "platform/afx/Codepage.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// Callers name T outright because it fixes the field's width in the file: Put<int16_t> adds two
// bytes whatever the argument's own type.
template <typename T>
void Put(std::string& out, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // The file is little-endian whatever the machine.
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    out.append(reinterpret_cast<const char*>(bytes), sizeof(T));
}

void PutString(std::string& out, const std::string& text)
{
    // The length prefix is a signed 16-bit number, so 32767 is the most it can state: a text of
    // 40000 bytes is stored as its first 32767.
    const size_t n = std::min<size_t>(text.size(), 0x7fff);
    Put<int16_t>(out, static_cast<int16_t>(n));
    out.append(text, 0, n);
}

// Keeps a reference to the bytes, not a copy, so they must outlive the reader.
class CReader
{
public:
    explicit CReader(const std::string& bytes) : m_bytes(bytes) {}

    template <typename T>
    bool Get(T& value)
    {
        // m_at moves only after a check like this one, so it stays within the size and the
        // unsigned subtraction cannot wrap.
        if (m_bytes.size() - m_at < sizeof(T))
            return false;
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, m_bytes.data() + m_at, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    bool GetString(std::string& text)
    {
        int16_t n = 0;
        if (!Get(n) || n < 0 || m_bytes.size() - m_at < static_cast<size_t>(n))
            return false;
        text.assign(m_bytes, m_at, static_cast<size_t>(n));
        m_at += static_cast<size_t>(n);
        return true;
    }
    size_t Left() const { return m_bytes.size() - m_at; }

private:
    const std::string& m_bytes;
    size_t m_at = 0;
};

} // namespace

std::string EncodeReportData(const CReportData& data)
{
    std::string out;
    PutString(out, data.unused);
    PutString(out, data.workbookPath);
    Put<int32_t>(out, data.columns);
    Put<int32_t>(out, static_cast<int32_t>(data.rows.size()));
    for (const CReportDataRow& row : data.rows)
    {
        Put<int32_t>(out, row.row);
        Put<int32_t>(out, static_cast<int32_t>(row.cells.size()));
        for (const CReportDataCell& cell : row.cells)
        {
            Put<int32_t>(out, cell.column);
            Put<int16_t>(out, cell.type);
            // A cell of another type ends after its column and type; the decoder branches on the
            // same values to stay in step.
            if (cell.type == 0)
            {
                Put<double>(out, cell.number);
                Put<int16_t>(out, cell.precision);
            }
            else if (cell.type == 1 || cell.type == 2)
                PutString(out, cell.text);
        }
    }
    return out;
}

bool DecodeReportData(const std::string& bytes, CReportData& data, CString& error)
{
    CReportData read;
    CReader in(bytes);
    int32_t rowCount = 0;
    const auto truncated = [&error]()
    {
        error = "the data file is shorter than its counts say";
        return false;
    };
    if (!in.GetString(read.unused) || !in.GetString(read.workbookPath) || !in.Get(read.columns) || !in.Get(rowCount))
        return truncated();
    // A row takes at least 8 bytes: a count beyond what is left is not believed.
    if (read.columns < 0 || rowCount < 0 || static_cast<size_t>(rowCount) > in.Left() / 8)
        return truncated();
    read.rows.reserve(static_cast<size_t>(rowCount));
    for (int32_t r = 0; r < rowCount; ++r)
    {
        CReportDataRow row;
        int32_t cellCount = 0;
        // The smallest cell is a 4-byte column and a 2-byte type: with 20 bytes left, a count of 4
        // is refused. Checking before the resize keeps a damaged count from claiming huge memory.
        if (!in.Get(row.row) || !in.Get(cellCount) || cellCount < 0 || static_cast<size_t>(cellCount) > in.Left() / 6)
            return truncated();
        row.cells.resize(static_cast<size_t>(cellCount));
        for (CReportDataCell& cell : row.cells)
        {
            if (!in.Get(cell.column) || !in.Get(cell.type))
                return truncated();
            if (cell.type == 0 && (!in.Get(cell.number) || !in.Get(cell.precision)))
                return truncated();
            if ((cell.type == 1 || cell.type == 2) && !in.GetString(cell.text))
                return truncated();
        }
        read.rows.push_back(std::move(row));
    }
    // Bytes after the last row are ignored.
    data = std::move(read);
    return true;
}

bool WriteReportDataFile(const CString& path, const CReportData& data, CString& error)
{
    CAtomicFile file;
    std::string err;
    file.SetSync(false);
    // The steps run left to right and stop at the first failure, so Commit is reached only after
    // the full content is written.
    if (!file.Open(PathToUtf8(path), err) || !file.Write(EncodeReportData(data), err) || !file.Commit(err))
    {
        error = CString(err.c_str());
        return false;
    }
    return true;
}

bool ReadReportDataFile(const CString& path, CReportData& data, CString& error)
{
    // Binary mode keeps line-end bytes inside numbers from being translated on Windows.
    std::ifstream in(PathToUtf8(path), std::ios::binary);
    if (!in)
    {
        error = "cannot be opened";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeReportData(bytes, data, error);
}

CReportDataCell ReportTextCell(int32_t column, const CString& text)
{
    CReportDataCell cell;
    cell.column = column;
    cell.type = 1;
    cell.text = Cp1252ToUtf8(text.GetString());
    return cell;
}

// The type stays at its default of 0, which marks a number.
CReportDataCell ReportNumberCell(int32_t column, double value, int16_t precision)
{
    CReportDataCell cell;
    cell.column = column;
    // A zero is shown as 0, whichever sign the results database kept.
    cell.number = value == 0 ? 0.0 : value;
    cell.precision = precision;
    return cell;
}
