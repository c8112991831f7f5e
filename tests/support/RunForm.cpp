/*
 * Rewrites a matrix model as MPS text with the sign of the objective flipped. WriteRunForm reads
 * the source into a model first, so a source that cannot be read leaves the target untouched;
 * RunFormText then builds the text in memory, section by section. Names go through the same
 * helpers in each section, so a row or column is spelled alike wherever it appears.
 */
#include "tests/support/RunForm.h"

#include "platform/lp/MpsReader.h"

#include <charconv>
#include <fstream>

namespace lptest
{
namespace
{

std::string Num(double v)
{
    char buf[40];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double: 0.1 becomes "0.1".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::string Name(std::string s)
{
    for (char& c : s)
        if (c == ' ')
            c = '_';
    return s;
}

// A name field of at least 9 characters, as the system's matrix writer pads it.
std::string Pad(const std::string& s)
{
    return s.size() >= 9 ? s : s + std::string(9 - s.size(), ' ');
}

} // namespace

std::string RunFormText(const lp::MpsModel& m)
{
    const int obj = m.objectiveRow;
    auto rowName = [&](int i) { return i == obj ? std::string("OBJFN") : Name(m.rowNames[i]); };
    std::string out = "NAME          MPSPROB";
    // The text so far has 21 characters; blanks fill it up to 67, so that the byte appended next
    // lands at offset 67.
    out.resize(67, ' ');
    out += '\xFF';
    out += "\nROWS\n N  OBJFN\n";
    for (int i = 0; i < m.NumRows(); ++i)
        if (i != obj)
            out += std::string(" ") + m.rowTypes[i] + "  " + Pad(rowName(i)) + "\n";
    out += "COLUMNS\n";
    bool inInt = false;
    for (int j = 0; j < m.NumCols(); ++j)
    {
        const bool isInt = m.colType[j] == 'I' || m.colType[j] == 'B';
        // Markers are written only where the kind changes, so neighbouring integer columns share
        // one INTORG/INTEND pair; a group still open after the last column is closed below the
        // loop.
        if (isInt != inInt)
        {
            out += isInt ? "    MARKER  'MARKER'  'INTORG'\n" : "    MARKER  'MARKER'  'INTEND'\n";
            inInt = isInt;
        }
        for (int k = m.colStart[j]; k < m.colStart[j + 1]; ++k)
        {
            const int r = m.rowIndex[k];
            const double v = r == obj ? -m.value[k] : m.value[k];
            out += "    " + Pad(Name(m.colNames[j])) + " " + Pad(rowName(r)) + " " + Num(v) + "\n";
        }
    }
    if (inInt)
        out += "    MARKER  'MARKER'  'INTEND'\n";
    out += "RHS\n";
    for (int i = 0; i < m.NumRows(); ++i)
        if (m.rhs[i] != 0)
            out += "    RHS1      " + Pad(rowName(i)) + " " + Num(i == obj ? -m.rhs[i] : m.rhs[i]) + "\n";
    out += "RANGES\n";
    for (int i = 0; i < m.NumRows(); ++i)
        if (m.hasRange[i])
            out += "    BND1      " + Pad(rowName(i)) + " " + Num(m.range[i]) + "\n";
    out += "BOUNDS\n";
    for (int j = 0; j < m.NumCols(); ++j)
    {
        const std::string c = Pad(Name(m.colNames[j]));
        const double lo = m.colLower[j], up = m.colUpper[j];
        if (m.colType[j] == 'B')
        {
            out += " BV BND1      " + c + "\n";
            continue;
        }
        if (lo <= -1e30 && up >= 1e30)
        {
            out += " FR BND1      " + c + "\n";
            continue;
        }
        if (lo == up)
        {
            out += " FX BND1      " + c + " " + Num(lo) + "\n";
            continue;
        }
        // A lower bound of 0 is the MPS default and is left out: bounds 0 and 1e30 write nothing,
        // 2 and 10 write LO 2 and UP 10, -1e30 and 5 write MI and UP 5.
        if (lo <= -1e30)
            out += " MI BND1      " + c + "\n";
        else if (lo != 0)
            out += " LO BND1      " + c + " " + Num(lo) + "\n";
        if (up < 1e30)
            out += std::string(m.colType[j] == 'S' ? " SC" : " UP") + " BND1      " + c + " " + Num(up) + "\n";
    }
    out += "ENDATA\n";
    return out;
}

bool WriteRunForm(const std::string& sourcePath, const std::string& targetPath, std::string& error)
{
    lp::MpsModel m;
    if (!lp::MpsReader().Read(sourcePath, m, error))
        return false;
    std::ofstream out(targetPath, std::ios::binary);
    out << RunFormText(m);
    if (!out)
    {
        error = "cannot write " + targetPath;
        return false;
    }
    return true;
}

} // namespace lptest
