#include "formats/TvPropFile.h"

#include "formats/FixedFields.h"

using namespace formats;

namespace
{

constexpr std::size_t kNameBytes = 8;
constexpr std::size_t kRecordBytes = 2 * kNameBytes + 4;

} // namespace

std::string BuildTvPropFile(const std::vector<CTvPropRecord>& records)
{
    std::string out;
    out.reserve(records.size() * kRecordBytes);
    for (const CTvPropRecord& r : records)
    {
        AppendBlankPadded(out, r.firstName, kNameBytes);
        AppendBlankPadded(out, r.secondName, kNameBytes);
        AppendFloat32LE(out, r.value);
    }
    return out;
}

bool ParseTvPropFile(const std::string& bytes, const CString& name, std::vector<CTvPropRecord>& records, CString& error)
{
    records.clear();
    const std::size_t whole = bytes.size() / kRecordBytes;
    if (bytes.size() % kRecordBytes != 0)
    {
        error.Format("%s: the file ends inside record %zu (byte %zu of %zu)", name.GetString(), whole + 1,
                     whole * kRecordBytes, bytes.size());
        return false;
    }
    records.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i)
    {
        const char* r = bytes.data() + i * kRecordBytes;
        records.push_back({FixedFieldText(r, kNameBytes).GetString(),
                           FixedFieldText(r + kNameBytes, kNameBytes).GetString(), ReadFloat32LE(r + 2 * kNameBytes)});
    }
    return true;
}

bool ReadTvPropFile(const CString& path, std::vector<CTvPropRecord>& records, CString& error, bool* missing)
{
    records.clear();
    std::string bytes;
    return ReadWholeFile(path, bytes, error, missing) && ParseTvPropFile(bytes, path, records, error);
}

bool WriteTvPropFile(const CString& path, const std::vector<CTvPropRecord>& records, CString& error)
{
    return WriteWholeFile(path, BuildTvPropFile(records), error);
}
