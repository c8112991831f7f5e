#include "formats/PenaltyFile.h"

#include "formats/FixedFields.h"

#include <initializer_list>

using namespace formats;

namespace {

bool BeginsWithAny(std::string_view name, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (StartsWith(name, p))
            return true;
    return false;
}

}  // namespace

std::string FormatPenaltyLine(std::string_view rowName, std::string_view columnName, double value)
{
    return PadLeft(rowName, 9) + ' ' + PadLeft(columnName, 9) + ' ' + PadLeft(FormatExp(value, 5, true), 12) + '\n';
}

std::string BuildPenaltyFileText(const MatrixView& p)
{
    std::string out;
    const bool cut = p.objectiveInMatrix;
    auto name = [cut](const std::string& s) { return cut ? std::string_view(s).substr(0, 9) : std::string_view(s); };
    for (int j = 0; j < p.ColumnCount(); ++j)
    {
        const std::string& col = p.colNames[j];
        if (!p.objectiveInMatrix && p.objective[j] != 0 && BeginsWithAny(col, {"SELL", "PURC", "XPENALTY", "Z"}))
            out += FormatPenaltyLine("OBJFN", name(col), p.objective[j]);
        const int start = p.colStart[j];
        for (int k = start; k < start + p.colCount[j]; ++k)
        {
            const double v = p.values[k];
            const int row = p.rowIndex[k];
            if (v == 0 || row < 0 || row >= p.RowCount())
                continue;
            const std::string& rowName = p.rowNames[row];
            const bool listed =
                (StartsWith(rowName, "OBJFN") &&
                 BeginsWithAny(col, {"SELL", "PURC", "XPENALTY", "IDEF", "Z", "ICST", "IPRC"})) ||
                BeginsWithAny(rowName, {"Epenrow", "Epentrg"});
            if (listed)
                out += FormatPenaltyLine(name(rowName), name(col), v);
        }
    }
    return out;
}

bool WritePenaltyFile(const CString& path, const MatrixView& problem, CString& error)
{
    CString detail;
    if (!WriteWholeFile(path, BuildPenaltyFileText(problem), detail))
    {
        error.Format("Error opening \"%s \" for writing", path.GetString());
        return false;
    }
    return true;
}

bool ReadPenaltyFile(const CString& path, std::vector<PenaltyEntry>& entries, CString& error)
{
    entries.clear();
    std::string text;
    if (!ReadWholeFile(path, text, error))
        return false;
    const auto lines = SplitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const auto f = SplitFields(lines[i]);
        if (f.empty())
            continue;
        PenaltyEntry e;
        if (f.size() != 3 || !ParseDoubleField(f[2], e.value))
        {
            error = FileLineMessage(path, static_cast<int>(i) + 1, "expected a row name, a column name and a value");
            return false;
        }
        e.rowName = CString(std::string(f[0]));
        e.columnName = CString(std::string(f[1]));
        entries.push_back(std::move(e));
    }
    return true;
}
