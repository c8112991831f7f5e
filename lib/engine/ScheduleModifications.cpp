/*
 * Turns the underflows and overflows a schedule reports into tighter upper bounds on the planning
 * matrix's inventory columns, and decides whether the next solve must be an integer one.
 * CheckScheduleDeviations has to succeed first: ScheduleModificationRecords repeats none of its
 * tests and reads the raw arrays by the layout it confirmed. The second function works on a copy
 * of the earlier records, so reductions add up from pass to pass.
 */
#include "lib/engine/ScheduleModifications.h"

#include <algorithm>
#include <cmath>

namespace qengine
{
namespace
{

// Names arrive as fixed-width fields laid end to end, not as separate C strings, so field 2 of
// width 8 starts at character 16. Padding blanks go, and the text also ends at an embedded NUL. An
// all-blank field gives an empty string.
std::string Field(const char* text, int width, int index)
{
    std::string s(text + static_cast<std::ptrdiff_t>(width) * index, static_cast<std::size_t>(width));
    const std::size_t end = s.find_last_not_of(' ');
    s.erase(end == std::string::npos ? 0 : end + 1);
    const std::size_t nul = s.find('\0');
    if (nul != std::string::npos)
        s.erase(nul);
    return s;
}

// The period code a row name of the block names ("UNDER1", "OVER1"), or 0.
char RowPeriod(const std::string& name, const char* prefix, const std::string& periodCodes)
{
    const std::string p(prefix);
    if (name.size() != p.size() + 1 || name.compare(0, p.size(), p) != 0)
        return 0;
    return periodCodes.find(name.back()) != std::string::npos ? name.back() : 0;
}

// `column` is the matrix-wide number, with the row count already added.
ModifyRecord UpperBound(long column, double value, const std::string& name)
{
    ModifyRecord r;
    r.row = MODIFY_UPPER;
    r.column = column;
    r.value = value;
    r.rowName = "UP";
    r.columnName = CString(name.c_str());
    return r;
}

} // namespace

bool CheckScheduleDeviations(const ScheduleDeviations& d, const std::string& periodCodes, std::string& error)
{
    if (d.materials < 0 || d.rows < 0 || d.conflicts < 0)
    {
        error = "a count of materials, rows or conflicts is negative";
        return false;
    }
    // Zero rows pass, giving zero periods, and the loops over periods then do nothing.
    if (d.rows % 6 != 0)
    {
        error = "the rows (" + std::to_string(d.rows) + ") are not six a period";
        return false;
    }
    const int periods = d.rows / 6;
    if (periods > static_cast<int>(periodCodes.size()))
    {
        error =
            "the schedule has " + std::to_string(periods) + " periods, the model " + std::to_string(periodCodes.size());
        return false;
    }
    // Pointers and widths matter only for a count above zero, so a schedule without conflicts may
    // leave its conflict arrays null.
    if ((d.materials > 0 && (d.materialNames == nullptr || d.values == nullptr || d.materialNameLength != 8)) ||
        (d.rows > 0 && (d.rowNames == nullptr || d.rowNameLength != 8)) ||
        (d.conflicts > 0 && (d.conflictNames == nullptr || d.conflictValues == nullptr || d.conflictNameLength != 7)))
    {
        error = "names or values are missing, or their fields are not 8 (conflicts 7) characters wide";
        return false;
    }
    // The under rows come first, then the over rows: with 2 periods, rows 0 and 1 are under, 2 and
    // 3 over. Both names of a pair must end in the same code.
    for (int p = 0; p < periods && d.materials > 0; ++p)
    {
        const std::string under = Field(d.rowNames, d.rowNameLength, p);
        const std::string over = Field(d.rowNames, d.rowNameLength, periods + p);
        const char code = RowPeriod(under, "UNDER", periodCodes);
        if (code == 0 || RowPeriod(over, "OVER", periodCodes) != code)
        {
            error = "the rows " + under + " and " + over + " name no period of the model";
            return false;
        }
    }
    return true;
}

std::vector<ModifyRecord> ScheduleModificationRecords(const ScheduleDeviations& d, const LpMatrix& matrix,
                                                      const std::vector<ModifyRecord>& earlier, bool& needsMip)
{
    const int periods = d.rows / 6;
    std::vector<ModifyRecord> records = earlier;
    // The upper bound in force: the last record of the column, else the base's.
    const auto upperOf = [&](long column, double base)
    {
        // Searched from the back because a later record overrides an earlier one for the same
        // column.
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->column == column && it->row == MODIFY_UPPER)
                return it->value;
        return base;
    };
    const auto setUpper = [&](long column, double value, const std::string& name)
    {
        // Leaves one upper-bound record per changed column; its records of other kinds stay.
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [&](const ModifyRecord& r)
                                     { return r.column == column && r.row == MODIFY_UPPER; }),
                      records.end());
        records.push_back(UpperBound(column, value, name));
    };
    for (int k = 0; k < d.materials; ++k)
    {
        const std::string stream = Field(d.materialNames, d.materialNameLength, k);
        for (int p = 0; p < periods; ++p)
        {
            // Taking the last character relies on the check having found a period code there; an
            // empty name would have none.
            const char code = Field(d.rowNames, d.rowNameLength, p).back();
            const float* cells = d.values + static_cast<std::ptrdiff_t>(k) * d.rows;
            const double deviations[2] = {cells[p], cells[periods + p]}; // under, over
            const char* prefixes[2] = {"IDEF", "IEXC"};
            for (int which = 0; which < 2; ++which)
            {
                const double by = deviations[which];
                // NaN, infinite, zero and negative deviations change nothing.
                if (!std::isfinite(by) || by <= 0 || by >= kInfinity)
                    continue;
                const std::string name = prefixes[which] + stream + code;
                const int j = matrix.FindColumn(name);
                if (j < 0)
                    continue; // a tank the planning model keeps no inventory of
                // Columns are numbered after the rows: with 100 rows, column index 7 becomes 107.
                const long column = matrix.RowCount() + j;
                const double upper = upperOf(column, matrix.Column(j).upper);
                if (upper >= kInfinity)
                    continue; // no limit to narrow
                // An upper bound of 40 with a deviation of 15 becomes 25; a further 30 stops at 0
                // instead of going negative.
                setUpper(column, std::max(0.0, upper - by), name);
            }
        }
    }
    // Set afresh here, so the caller's earlier value has no effect.
    needsMip = false;
    for (int c = 0; c < d.conflicts; ++c)
        for (int p = 0; p < periods; ++p)
        {
            const float v = d.conflictValues[static_cast<std::ptrdiff_t>(c) * periods + p];
            needsMip = needsMip || (std::isfinite(v) && v > 0 && v < kInfinity);
        }
    return records;
}

} // namespace qengine
