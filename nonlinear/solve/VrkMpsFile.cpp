/*
 * Builds the extract's text in memory, first grouping the linear terms by row and then writing the
 * rows whose names carry a wanted prefix.
 */
#include "nonlinear/solve/VrkMpsFile.h"

#include "formats/NexfFile.h"
#include "lib/nlmodel/QVTMgr.h"

#include <vector>

namespace
{

bool Written(const std::string& row)
{
    // Searching backwards from position 0 can match only at the start, so "VBAL01" is accepted and
    // "XVBAL" is not.
    for (const char* prefix : {"VBAL", "WBAL", "UBAL", "CCAP", "OBJFN"})
        if (row.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A name padded with blanks to 9 characters; a longer one whole.
std::string Padded(const std::string& name)
{
    return name.size() < 9 ? name + std::string(9 - name.size(), ' ') : name;
}

} // namespace

std::string BuildVrkMpsText(const IQVTMgr& problem)
{
    std::string out = "NAME          MPSOUT FOR KRL VRK MODEL\nCOLUMNS\n";
    // The linear coefficients by row, each row's in the store's order.
    std::vector<std::vector<const CQVTTerm*>> byRow(problem.Rows().size());
    // Terms that are not linear, or whose row index lies outside the row list, are left out here,
    // so the writing loop can index byRow without further checks.
    for (const CQVTTerm& term : problem.Terms())
        if (term.IsLinear() && term.m_nRow >= 0 && static_cast<std::size_t>(term.m_nRow) < byRow.size())
            byRow[static_cast<std::size_t>(term.m_nRow)].push_back(&term);
    for (std::size_t i = 0; i < problem.Rows().size(); ++i)
    {
        const std::string& row = problem.Rows()[i].m_strName;
        if (!Written(row))
            continue;
        for (const CQVTTerm* term : byRow[i])
        {
            const std::string& column = problem.Columns()[static_cast<std::size_t>(term->m_nColumn)].m_strName;
            out += "    " + Padded(column) + " " + Padded(row) + " " + FormatShiftedValue(term->m_dCoef) + "\n";
        }
    }
    out += "ENDATA\n";
    return out;
}
