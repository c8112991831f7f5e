/*
 * Selects penalty entries from a matrix, writes them as lines of two names and a value, and reads
 * such lines back. The matrix is walked column by column, and entries are chosen by the beginnings
 * of their names. Objective coefficients come from a separate array unless the view's flag says
 * that the objective is a matrix row.
 */
#include "formats/PenaltyFile.h"

#include "formats/FixedFields.h"

#include <initializer_list>

using namespace formats;

namespace
{

bool BeginsWithAny(std::string_view name, std::initializer_list<const char*> prefixes)
{
    for (const char* p : prefixes)
        if (StartsWith(name, p))
            return true;
    return false;
}

} // namespace

std::string CasePenaltyFileName(std::string_view digits)
{
    // Zeros are added only up to six characters: "42" gives penalty000042.dat, while "1234567" is
    // kept whole.
    std::string name(digits);
    if (name.size() < 6)
        name.insert(0, 6 - name.size(), '0');
    return "penalty" + name + ".dat";
}

std::string FormatPenaltyLine(std::string_view rowName, std::string_view columnName, double value)
{
    return FormatNamesValueLine(rowName, columnName, value);
}

bool IsPenaltyFileEntry(std::string_view rowName, std::string_view columnName)
{
    // Every name the file takes starts its row with O or E: the rest of a
    // matrix's entries are told apart by their first letter.
    if (rowName.empty() || (rowName[0] != 'O' && rowName[0] != 'E'))
        return false;
    // An OBJFN row also needs a listed column beginning, whereas the two E rows are taken with any
    // column.
    return (StartsWith(rowName, "OBJFN") &&
            BeginsWithAny(columnName, {"SELL", "PURC", "XPENALTY", "IDEF", "Z", "ICST", "IPRC"})) ||
           BeginsWithAny(rowName, {"Epenrow", "Epentrg"});
}

std::string BuildPenaltyFileText(const MatrixView& p)
{
    std::string out;
    const bool cut = p.objectiveInMatrix;
    // Names are cut to nine characters only when the objective is in the matrix. The result is a
    // view into the string passed in, which must outlive it.
    auto name = [cut](const std::string& s) { return cut ? std::string_view(s).substr(0, 9) : std::string_view(s); };
    for (int j = 0; j < p.ColumnCount(); ++j)
    {
        const std::string& col = p.colNames[j];
        if (!p.objectiveInMatrix && p.objective[j] != 0 && BeginsWithAny(col, {"SELL", "PURC", "XPENALTY", "Z"}))
            AppendNamesValueLine(out, "OBJFN", name(col), p.objective[j]);
        const int start = p.colStart[j];
        for (int k = start; k < start + p.colCount[j]; ++k)
        {
            const double v = p.values[k];
            const int row = p.rowIndex[k];
            // The range test must come before the row name is fetched, since the index is used
            // directly on the name list.
            if (v == 0 || row < 0 || row >= p.RowCount())
                continue;
            const std::string& rowName = p.rowNames[row];
            // The choice is made on the full names; only the written text is cut.
            if (IsPenaltyFileEntry(rowName, col))
                AppendNamesValueLine(out, name(rowName), name(col), v);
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
    std::vector<NamesValueLine> lines;
    // Both steps must succeed before anything is added, so a file that cannot be read or parsed
    // leaves the list empty.
    if (!ReadWholeFile(path, text, error) || !ParseNamesValueLines(text, path, 0, lines, error))
        return false;
    entries.reserve(lines.size());
    for (const NamesValueLine& l : lines)
        entries.push_back({CString(std::string(l.first)), CString(std::string(l.second)), l.value});
    return true;
}
