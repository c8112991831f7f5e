/*
 * Writes and reads the solution file: a two-part header and then one fixed-size record per row and
 * column, in a narrow layout with floats or a wide one with doubles. The writer collects the bytes
 * in memory, header first, then the records, then Save. For the narrow layout it also collects the
 * same numbers as doubles for a companion file, tied to the main file by a digest. Readers check
 * sizes before touching records and take the companion's values only if it matches; otherwise the
 * floats stay in use.
 */
#include "formats/SolutionFile.h"

#include "formats/FixedFields.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace formats;

namespace
{

constexpr std::size_t kNarrowName = 9;
constexpr std::size_t kWideName = 61;
// Exactly the length of "Unique OPTIMAL Basic Solution", the longest text SetProblemStatus sets.
constexpr std::size_t kStatusTextWidth = 29;

std::size_t NameBytes(SolutionLayout layout)
{
    return layout == SolutionLayout::Wide ? kWideName : kNarrowName;
}
std::size_t ValueBytes(SolutionLayout layout)
{
    return layout == SolutionLayout::Wide ? 8 : 4;
}
// Four int32 fields (16), the objective (4 or 8) and 52 bytes of status text make 72 in the narrow
// layout. The wide one comes to 76 and is filled up with 4 blanks to 80.
std::size_t Header1Bytes(SolutionLayout layout)
{
    return layout == SolutionLayout::Wide ? 80 : 72;
}
std::size_t Header2Bytes(SolutionLayout layout)
{
    return layout == SolutionLayout::Wide ? 40 : 32;
}

void AppendValue(std::string& out, SolutionLayout layout, double v)
{
    if (layout == SolutionLayout::Wide)
        AppendFloat64LE(out, v);
    else
        AppendFloat32LE(out, ToNearestFloat(v));
}

double ReadValue(const char* p, SolutionLayout layout)
{
    return layout == SolutionLayout::Wide ? ReadFloat64LE(p) : static_cast<double>(ReadFloat32LE(p));
}

constexpr char kDoublesTag[8] = {'Q', 'S', 'O', 'L', 'D', 'B', 'L', '1'};
// Tag and digest, 16 bytes in all; the doubles start right after them.
constexpr std::size_t kDoublesHead = sizeof kDoublesTag + 8;

std::uint64_t BytesDigest(const std::string& bytes)
{
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    constexpr std::uint64_t kPrime = 1099511628211ull;
    // Read as unsigned bytes, so that values from 0x80 up are not sign-extended into the hash. The
    // multiplication wraps modulo 2^64, as the digest intends.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    // Byte by byte as the digest is defined, four bytes a loop step.
    for (; i + 4 <= n; i += 4)
    {
        h = (h ^ p[i]) * kPrime;
        h = (h ^ p[i + 1]) * kPrime;
        h = (h ^ p[i + 2]) * kPrime;
        h = (h ^ p[i + 3]) * kPrime;
    }
    for (; i < n; ++i)
        h = (h ^ p[i]) * kPrime;
    return h;
}

void AppendUInt64LE(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t ReadUInt64LE(const char* p)
{
    std::uint64_t v = 0;
    // Starts from the highest byte, so each shift makes room for the next lower one; the inverse
    // of AppendUInt64LE.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

} // namespace

CString SolutionDoublesPath(const CString& solutionPath)
{
    const int slash = std::max(solutionPath.ReverseFind('/'), solutionPath.ReverseFind('\\'));
    const int dot = solutionPath.ReverseFind('.');
    // True for a name without a dot, a dot that belongs to a folder, or a name that starts with
    // its only dot; the extension is then added, not replaced. "a.b/sol" becomes "a.b/sol.DBL".
    if (dot <= slash + 1)
        return solutionPath + ".DBL";
    const CString ext = solutionPath.Mid(dot + 1);
    CString lower = ext;
    lower.MakeLower();
    // The new extension follows the case of the old one: "SOLUTION.FIL" gives "SOLUTION.DBL" and
    // "run.fil" gives "run.dbl". A mixed-case extension gives ".DBL".
    return solutionPath.Left(dot) + (ext == lower ? ".dbl" : ".DBL");
}

const char* SolutionStatusListingCode(int status)
{
    switch (status)
    {
    case SOLSTAT_FREE: return "FR";
    case SOLSTAT_BASIC: return "BS";
    case SOLSTAT_FIXED: return "EQ";
    case SOLSTAT_UPPER: return "UL";
    case SOLSTAT_LOWER: return "LL";
    case SOLSTAT_INFEASIBLE: return "**";
    case SOLSTAT_UNBOUNDED: return "++";
    // Two blanks keep the code at its usual width for a status outside the list.
    default: return "  ";
    }
}

// Sets only the code and the text; the label and gap fields keep their values. Infeasible and
// Other share the code "NO", so the text is what tells them apart later.
void SolutionHeader::SetProblemStatus(SolutionProblemStatus status)
{
    switch (status)
    {
    case SolutionProblemStatus::Optimal:
        statusCode = "OP";
        statusText = "Unique OPTIMAL Basic Solution";
        break;
    case SolutionProblemStatus::Unbounded:
        statusCode = "UN";
        statusText = "UNBOUNDED Objective Function";
        break;
    case SolutionProblemStatus::Infeasible:
        statusCode = "NO";
        statusText = "INFEASIBLE Problem";
        break;
    case SolutionProblemStatus::NotStarted:
        // Built with a length because assigning the literal "\0\0" would stop at its first NUL and
        // give an empty string.
        statusCode = std::string(2, '\0');
        statusText = "NON-OPTIMAL Solution";
        break;
    case SolutionProblemStatus::Other:
        statusCode = "NO";
        statusText = "NON-OPTIMAL Solution";
        break;
    }
}

CString SolutionHeader::ListingStatusText() const
{
    if (statusCode == "OP")
        return "OPTIMAL Basic Solution";
    // The short wordings apply only when the gap field is five blanks. With anything else there,
    // or with another code, the stored text is returned without its trailing blanks.
    if (statusGap == "     ")
    {
        if (statusCode == "UN")
            return "UNBOUNDED Solution";
        // An infeasible end and any other non-optimal end share the code;
        // the listing says which it was.
        if (statusCode == "NO")
            return statusText.rfind("INFEASIBLE", 0) == 0 ? "INFEASIBLE Solution" : "NON-OPTIMAL Solution";
    }
    return CString(std::string(TrimRightBlanks(statusText)));
}

bool IsSolutionPlusInfinity(double value)
{
    // Two exact comparisons are needed: 1e30 rounded to float and widened again is a different
    // double from 1e30. The narrow layout yields the rounded one, the wide layout and the
    // companion file the other.
    return value == 1e30 || value == static_cast<double>(1e30f);
}

bool IsSolutionMinusInfinity(double value)
{
    return value == -1e30 || value == -static_cast<double>(1e30f);
}

std::size_t SolutionHeaderBytes(SolutionLayout layout)
{
    return Header1Bytes(layout) + Header2Bytes(layout);
}

std::size_t SolutionRecordBytes(SolutionLayout layout)
{
    // Index, name, status and six values: 4 + 9 + 4 + 24 = 41 bytes narrow, 4 + 61 + 4 + 48 = 117
    // wide.
    return 4 + NameBytes(layout) + 4 + 6 * ValueBytes(layout);
}

CSolutionFileWriter::CSolutionFileWriter(SolutionLayout layout) : m_layout(layout) {}

// Starts a new file and discards everything collected, so it must come before the first WriteSoln.
// The counts are written as given; totalRecords has to equal the number of records that follow, or
// ParseSolutionFile will refuse the file by its size.
void CSolutionFileWriter::WriteSolutionHeader(const SolutionHeader& h)
{
    m_bytes.clear();
    m_records = 0;
    AppendInt32LE(m_bytes, h.rowRecords);
    AppendInt32LE(m_bytes, h.totalRecords);
    AppendInt32LE(m_bytes, h.nonzeros);
    AppendInt32LE(m_bytes, h.iterations);
    AppendValue(m_bytes, m_layout, h.objective);
    AppendBlankPadded(m_bytes, h.statusCode, 2);
    AppendBlankPadded(m_bytes, h.statusLabel, 16);
    AppendBlankPadded(m_bytes, h.statusGap, 5);
    AppendBlankPadded(m_bytes, h.statusText, kStatusTextWidth);
    if (m_layout == SolutionLayout::Wide)
        m_bytes.append(4, ' ');
    // Header record 2: the optimality tolerance, then blanks.
    AppendValue(m_bytes, m_layout, h.tolerance);
    m_bytes.append(Header2Bytes(m_layout) - ValueBytes(m_layout), ' ');
    m_doubles.clear();
    if (m_layout == SolutionLayout::Narrow)
    {
        // Objective and tolerance lead the companion's doubles, in the order in which
        // ApplySolutionDoubles takes them back.
        AppendFloat64LE(m_doubles, h.objective);
        AppendFloat64LE(m_doubles, h.tolerance);
    }
}

void CSolutionFileWriter::WriteSoln(int index, const char* name, int status, double v1, double v2, double v3, double v4,
                                    double v5, double v6)
{
    constexpr double kInf = 1e30;
    // Large magnitudes become exactly 1e30, the value the infinity tests look for. v1 is treated
    // on both sides from 1e20; v3 only downwards and v4 only upwards, each from 1e10. So 2e10
    // becomes 1e30 in v4 but stays as it is in v3.
    if (v1 <= -1e20)
        v1 = -kInf;
    else if (v1 >= 1e20)
        v1 = kInf;
    if (v3 <= -1e10)
        v3 = -kInf;
    if (v4 >= 1e10)
        v4 = kInf;
    // The record is laid out in place and appended in one piece (the files
    // hold a record for every row and column of each solve).
    const bool wide = m_layout == SolutionLayout::Wide;
    const std::size_t nameBytes = NameBytes(m_layout);
    // Sized for the wide record; a narrow one fills only its first 41 bytes.
    char record[4 + kWideName + 4 + 6 * 8];
    char* at = record;
    // The argument's type decides how many bytes are written, hence the int32 casts and the
    // separate float and double calls below.
    const auto put = [&at](const auto& value)
    {
        static_assert(std::endian::native == std::endian::little, "the solution file is stored little-endian");
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
    };
    put(static_cast<std::int32_t>(index));
    // A null name becomes an empty view, and with it a field of blanks; building a string_view
    // from a null pointer is undefined.
    const std::string_view text = name ? std::string_view(name) : std::string_view();
    const std::size_t n = std::min(nameBytes, text.size());
    if (n > 0)
        std::memcpy(at, text.data(), n);
    std::memset(at + n, ' ', nameBytes - n);
    at += nameBytes;
    put(static_cast<std::int32_t>(status));
    // Taken after the limits above were applied, so the companion holds the same 1e30 as the
    // record.
    const double values[6] = {v1, v2, v3, v4, v5, v6};
    for (const double v : values)
        if (wide)
            put(v);
        else
            put(ToNearestFloat(v));
    m_bytes.append(record, static_cast<std::size_t>(at - record));
    if (!wide)
        m_doubles.append(reinterpret_cast<const char*>(values), sizeof values);
    ++m_records;
}

void CSolutionFileWriter::WriteRecord(const SolutionRecord& r)
{
    WriteSoln(r.index, r.name, r.status, r.values[0], r.values[1], r.values[2], r.values[3], r.values[4], r.values[5]);
}

std::string CSolutionFileWriter::DoublesBytes() const
{
    std::string out;
    out.reserve(sizeof kDoublesTag + 8 + m_doubles.size());
    out.append(kDoublesTag, sizeof kDoublesTag);
    // The digest covers the bytes collected so far, so this has to run after the last record.
    AppendUInt64LE(out, BytesDigest(m_bytes));
    out += m_doubles;
    return out;
}

bool CSolutionFileWriter::Save(const CString& path, CString& error) const
{
    if (!WriteWholeFile(path, m_bytes, error))
        return false;
    if (m_layout == SolutionLayout::Narrow)
    {
        // A companion that cannot be written does not fail the save, since the main file is
        // complete without it. An older companion left beside new contents is told apart by its
        // digest.
        CString ignored;
        WriteWholeFile(SolutionDoublesPath(path), DoublesBytes(), ignored);
    }
    return true;
}

bool WriteNullSolutionFile(const CString& path, const SolutionHeader& header, const std::vector<std::string>& rowNames,
                           const std::vector<std::string>& colNames, CString& error)
{
    CSolutionFileWriter writer;
    writer.WriteSolutionHeader(header);
    // One index runs through rows and columns: three rows and two columns get 0 to 2 and 3 to 4.
    int index = 0;
    for (const auto& name : rowNames)
        writer.WriteSoln(index++, name.c_str(), SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    for (const auto& name : colNames)
        writer.WriteSoln(index++, name.c_str(), SOLSTAT_FREE, 0, 0, 0, 0, 0, 0);
    return writer.Save(path, error);
}

bool ReadSolutionFile(const CString& path, SolutionFileData& data, CString& error, SolutionLayout layout)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error))
        return false;
    return ParseSolutionFile(bytes, path, data, error, layout);
}

bool ParseSolutionFile(const std::string& bytes, const CString& displayName, SolutionFileData& data, CString& error,
                       SolutionLayout layout)
{
    // Cleared first, and the records are sized only after all the checks, so a refused file leaves
    // none behind.
    data = SolutionFileData();
    const std::size_t headerBytes = SolutionHeaderBytes(layout);
    const std::size_t recordBytes = SolutionRecordBytes(layout);
    if (bytes.size() < headerBytes)
    {
        error.Format("Solution file \"%s\" is damaged: %zu bytes, shorter than its header of %zu bytes",
                     displayName.GetString(), bytes.size(), headerBytes);
        return false;
    }
    const char* p = bytes.data();
    SolutionHeader& h = data.header;
    h.rowRecords = ReadInt32LE(p);
    h.totalRecords = ReadInt32LE(p + 4);
    h.nonzeros = ReadInt32LE(p + 8);
    h.iterations = ReadInt32LE(p + 12);
    h.objective = ReadValue(p + 16, layout);
    // Offset of the status fields: 20 in the narrow layout, 24 in the wide one.
    const std::size_t s = 16 + ValueBytes(layout);
    h.statusCode.assign(p + s, 2);
    h.statusLabel.assign(p + s + 2, 16);
    h.statusGap.assign(p + s + 18, 5);
    h.statusText.assign(p + s + 23, kStatusTextWidth);
    h.tolerance = ReadValue(p + Header1Bytes(layout), layout);
    // Also rules out a negative total before it is converted to an unsigned size below.
    if (h.rowRecords < 0 || h.totalRecords < h.rowRecords)
    {
        error.Format("Solution file \"%s\" is damaged: %d row records of %d records", displayName.GetString(),
                     static_cast<int>(h.rowRecords), static_cast<int>(h.totalRecords));
        return false;
    }
    const std::size_t expected = headerBytes + recordBytes * static_cast<std::size_t>(h.totalRecords);
    // The size must match exactly, which keeps every record read below inside the buffer. Three
    // narrow records need 104 + 3 * 41 = 227 bytes.
    if (bytes.size() != expected)
    {
        error.Format("Solution file \"%s\" is damaged: %zu bytes where %d records need %zu", displayName.GetString(),
                     bytes.size(), static_cast<int>(h.totalRecords), expected);
        return false;
    }
    data.records.resize(static_cast<std::size_t>(h.totalRecords));
    const std::size_t nameBytes = NameBytes(layout);
    for (std::size_t i = 0; i < data.records.size(); ++i)
    {
        const char* r = p + headerBytes + i * recordBytes;
        SolutionRecord& rec = data.records[i];
        rec.index = ReadInt32LE(r);
        rec.name = FixedFieldText(r + 4, nameBytes);
        rec.status = ReadInt32LE(r + 4 + nameBytes);
        // An unknown status does not fail the read. The note is made before the status is
        // overwritten, so the original number is still reported.
        if (rec.status < SOLSTAT_FREE || rec.status > SOLSTAT_UNBOUNDED)
        {
            CString note;
            note.Format("%s ISTAT= %d", rec.name.GetString(), static_cast<int>(rec.status));
            data.notes.push_back(note);
            rec.status = SOLSTAT_UNKNOWN;
        }
        const char* v = r + 8 + nameBytes;
        for (int k = 0; k < 6; ++k)
            rec.values[k] = ReadValue(v + k * ValueBytes(layout), layout);
    }
    return true;
}

bool ApplySolutionDoubles(const std::string& narrowBytes, const std::string& doubles, SolutionFileData& data)
{
    const std::size_t values = 2 + 6 * data.records.size();
    // The size is tested first, so the tag and digest reads stay in range. Three records need 2 +
    // 18 doubles, 16 + 160 = 176 bytes. All tests come before the first assignment: a mismatch
    // returns false with the data untouched.
    if (doubles.size() != kDoublesHead + 8 * values ||
        doubles.compare(0, sizeof kDoublesTag, kDoublesTag, sizeof kDoublesTag) != 0 ||
        ReadUInt64LE(doubles.data() + sizeof kDoublesTag) != BytesDigest(narrowBytes))
        return false;
    const char* p = doubles.data() + kDoublesHead;
    data.header.objective = ReadFloat64LE(p);
    data.header.tolerance = ReadFloat64LE(p + 8);
    p += 16;
    for (SolutionRecord& r : data.records)
        for (double& v : r.values)
        {
            v = ReadFloat64LE(p);
            p += 8;
        }
    return true;
}

bool ReadSolutionFileWithDoubles(const CString& path, SolutionFileData& data, CString& error)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error) || !ParseSolutionFile(bytes, path, data, error))
        return false;
    std::string doubles;
    CString ignored;
    // A missing, unreadable or mismatched companion is no error: the values parsed from the main
    // file stay, and the result is still true.
    if (ReadWholeFile(SolutionDoublesPath(path), doubles, ignored))
        ApplySolutionDoubles(bytes, doubles, data);
    return true;
}
