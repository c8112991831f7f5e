/*
 * Renders a linear program held in a MatrixView as fixed-column MPS text and saves it to a file.
 * There are two forms: a full dump with rows, columns, right-hand sides, ranges and bounds, and a
 * reduced one holding the coefficients of a few row families. Both builders append line by line to
 * one string through the small formatters at the top. The writers call a builder first and pass
 * the finished text to WriteWholeFile, so a dump that cannot be built never reaches the disk.
 */
#include "formats/MatrixDump.h"

#include "formats/FixedFields.h"

#include <vector>

using namespace formats;

namespace
{

void Row(std::string& out, char type, std::string_view name)
{
    out += ' ';
    out += type;
    out += "  ";
    out += PadRight(name, 9);
    out += '\n';
}

// The blanks put the two names at columns 5 and 15 and the number at column 25, where fixed MPS
// expects them, as long as names have at most 9 characters.
void Value(std::string& out, std::string_view a, std::string_view b, double v)
{
    out += "    ";
    out += PadRight(a, 9);
    out += ' ';
    out += PadRight(b, 9);
    out += ' ';
    out += FormatDumpValue(v);
    out += '\n';
}

void Bound(std::string& out, const char* type, std::string_view column, double v)
{
    out += ' ';
    out += PadLeft(type, 2);
    out += ' ';
    out += PadRight("BND1", 9);
    out += ' ';
    out += PadRight(column, 9);
    out += ' ';
    out += FormatDumpValue(v);
    out += '\n';
}

// MPS has no row type for a range, so an 'R' row is declared 'L' and its width follows in the
// RANGES section.
char DumpRowType(char sense)
{
    return sense == 'R' ? 'L' : sense;
}

} // namespace

// Zero and negative numbers share the plain name; 7 gives MPSBCD007.MPS, and 1234 keeps all four
// digits.
CString MpsBcdFileName(int caseNumber)
{
    if (caseNumber <= 0)
        return "MPSBCD.MPS";
    CString name;
    name.Format("MPSBCD%03d.MPS", caseNumber);
    return name;
}

std::string FormatDumpValue(double value)
{
    return FormatShortest(value);
}

// Replaces what `out` held. On false, `error` is set and `out` holds only a partial ROWS section.
bool BuildMpsBcdDumpText(const MatrixView& p, std::string& out, CString& error)
{
    out = "NAME          BCDOUT\nROWS\n";
    Row(out, 'N', "OBJFN");
    if (!p.objectiveInMatrix)
    {
        if (p.FreeRowCount() > 0)
        {
            int nextFree = 0;
            for (int r : p.rowOrder)
            {
                // A negative entry only marks the place of a free row: its value is not used, and
                // the names are taken in sequence.
                if (r < 0)
                {
                    if (nextFree < p.FreeRowCount())
                        Row(out, 'N', p.freeRowNames[nextFree++]);
                    continue;
                }
                if (r >= p.rowCapacity || r >= p.RowCount())
                {
                    error.Format("rhs column coefficient %d >= %d", r, p.rowCapacity);
                    return false;
                }
                Row(out, DumpRowType(p.rowSense[r]), p.rowNames[r]);
            }
        }
        else
        {
            for (int r = 0; r < p.RowCount(); ++r)
                Row(out, DumpRowType(p.rowSense[r]), p.rowNames[r]);
        }
    }
    else
    {
        // Starts at 1 because the OBJFN line written above stands for row 0.
        for (int r = 1; r < p.RowCount(); ++r)
            Row(out, DumpRowType(p.rowSense[r]), p.rowNames[r]);
    }

    out += "COLUMNS\n";
    // Entries of the kept free rows by column, in free-row order.
    std::vector<std::vector<std::pair<int, double>>> freeEntries;
    if (!p.objectiveInMatrix && p.FreeRowCount() > 0)
    {
        freeEntries.resize(static_cast<std::size_t>(p.ColumnCount()));
        // Free rows are stored by row, with rowIndex holding column numbers, while MPS wants a
        // column's entries together, hence the regrouping. The walk ends at the first row not
        // marked 1.
        for (int f = 0; f < p.FreeRowCount() && p.freeRowKept[f] == 1; ++f)
        {
            for (int k = p.freeRowStart[f]; k < p.freeRowStart[f] + p.freeRowCount[f]; ++k)
            {
                const int col = p.rowIndex[k];
                if (col >= 0 && col < p.ColumnCount())
                    freeEntries[col].emplace_back(f, p.values[k]);
            }
        }
    }
    for (int j = 0; j < p.ColumnCount(); ++j)
    {
        const std::string& col = p.colNames[j];
        if (p.objective[j] != 0)
            Value(out, col, "OBJFN", p.objective[j]);
        for (int k = p.colStart[j]; k < p.colStart[j] + p.colCount[j]; ++k)
        {
            const int r = p.rowIndex[k];
            if (r < 0 || r >= p.RowCount())
                continue;
            const std::string& rowName = p.rowNames[r];
            // The objective was already written from p.objective, so its matrix copy is passed
            // over; a name such as OBJFN001 still goes out.
            if (p.objectiveInMatrix && StartsWith(rowName, "OBJFN") && !StartsWith(rowName, "OBJFN00"))
                continue;
            Value(out, col, rowName, p.values[k]);
        }
        if (!freeEntries.empty())
            for (const auto& [f, v] : freeEntries[j])
                Value(out, col, p.freeRowNames[f], v);
    }

    out += "RHS\n";
    for (int r = 0; r < p.RowCount(); ++r)
        if (p.rhs[r] != 0)
            Value(out, "RHS1", p.rowNames[r], p.rhs[r]);
    out += "RANGES\n";
    for (int r = 0; r < p.RowCount(); ++r)
        if (p.rowSense[r] == 'R')
            Value(out, "BND1", p.rowNames[r], p.range[r]);
    out += "BOUNDS\n";
    for (int j = 0; j < p.ColumnCount(); ++j)
    {
        const double l = p.lower[j], u = p.upper[j];
        const std::string& col = p.colNames[j];
        // Zero to infinity is the MPS default and needs no line; 1e20 and beyond counts as
        // infinite.
        if (l == 0 && u >= 1e20)
            continue;
        if (l <= -1e20 && u >= 1e20)
            Bound(out, "FR", col, 0);
        else if (l == u)
            Bound(out, "FX", col, l);
        else
        {
            // Bounds of 2 and 50 give an LO and a UP line; 0 and 50 give only UP.
            if (l > -1e20 && l != 0)
                Bound(out, "LO", col, l);
            if (u < 1e20)
                Bound(out, "UP", col, u);
        }
    }
    out += "ENDATA\n";
    return true;
}

bool WriteMpsBcdDump(const CString& path, const MatrixView& problem, CString& error)
{
    std::string text;
    if (!BuildMpsBcdDumpText(problem, text, error))
        return false;
    CString detail;
    if (!WriteWholeFile(path, text, detail))
    {
        error.Format("Error opening \"%s\"", path.GetString());
        return false;
    }
    return true;
}

// Has no ROWS section and selects rows by name prefix alone, so a column without a matching row
// leaves no line.
std::string BuildVrkMpsProbText(const MatrixView& p)
{
    std::string out = "NAME          MPSOUT FOR KRL VRK MODEL\nCOLUMNS\n";
    for (int j = 0; j < p.ColumnCount(); ++j)
    {
        for (int k = p.colStart[j]; k < p.colStart[j] + p.colCount[j]; ++k)
        {
            const int r = p.rowIndex[k];
            if (r < 0 || r >= p.RowCount())
                continue;
            const std::string& rowName = p.rowNames[r];
            if (StartsWith(rowName, "OBJFN") || StartsWith(rowName, "VBAL") || StartsWith(rowName, "WBAL") ||
                StartsWith(rowName, "UBAL") || StartsWith(rowName, "CCAP"))
                Value(out, p.colNames[j], rowName, p.values[k]);
        }
    }
    out += "ENDATA\n";
    return out;
}

bool WriteVrkMpsProb(const CString& path, const MatrixView& problem, CString& error)
{
    CString detail;
    if (!WriteWholeFile(path, BuildVrkMpsProbText(problem), detail))
    {
        error.Format("Error opening \"%s\"", path.GetString());
        return false;
    }
    return true;
}
