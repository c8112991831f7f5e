/*
 * Finds the submodel coefficients whose value in the joined matrix differs from the one typed in
 * the unit's table. It walks the cells of table ROWS, works out which unit table and which periods
 * each one touches, and compares the matrix's value with the typed one. Differences in report rows
 * become TVPROP records at once; the others are gathered by row and column and laid out as table
 * ROWSORG at the end.
 */
#include "lib/engine/PeriodCoefficients.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace qengine
{

PeriodCoefficients FindPeriodCoefficients(const GeneratedModel& model)
{
    PeriodCoefficients found;
    std::map<std::string, std::map<std::string, double>> cells; // row -> column -> value
    const LpMatrix& m = model.matrix;
    const std::string& codes = model.periodCodes;
    // A period's coefficient differs from the typed one only where a ROWS
    // cell sets it: those cells are the only ones looked at.
    const InputTable* rowsTable = codes.empty() ? nullptr : model.FindTable("ROWS");
    // Cuts the period code off an eight-character name and returns it, or returns a zero character
    // and leaves the name alone. With codes "12", "EABCDEF2" becomes "EABCDEF" and gives '2'.
    const auto strip = [&](std::string& name)
    {
        if (name.size() != 8 || codes.find(name.back()) == std::string::npos)
            return '\0';
        const char code = name.back();
        name.pop_back();
        return code;
    };
    for (int r = 0; rowsTable != nullptr && r < rowsTable->RowCount(); ++r)
        for (int c = 0; c < rowsTable->ColumnCount(); ++c)
        {
            if (!rowsTable->Has(r, c))
                continue;
            std::string row = rowsTable->Row(r), column = rowsTable->Column(c);
            const char rowCode = strip(row), columnCode = strip(column);
            // A row of one period and a column of another never meet in the matrix.
            if (rowCode != '\0' && columnCode != '\0' && rowCode != columnCode)
                continue;
            // A submodel column is S and three characters for the unit table, then the vector:
            // "SABCXYZ" is column XYZ of table SABC.
            if (column.size() < 5 || column[0] != 'S')
                continue;
            const std::string unit = column.substr(0, 4), vector = column.substr(4);
            if (std::find(model.units.begin(), model.units.end(), unit) == model.units.end())
                continue;
            const InputTable* t = model.FindTable(unit);
            if (t == nullptr)
                continue;
            const int tr = t->FindRow(row), tc = t->FindColumn(vector);
            if (!t->Has(tr, tc) || std::fabs(t->Value(tr, tc)) == 999)
                continue; // no typed value to replace, or a recursed one
            const double typed = t->Value(tr, tc);
            const bool report = row[0] == 'P';
            for (const char code : codes)
            {
                // A code on either name limits the cell to that period; with none on both, each
                // period is compared.
                const char only = rowCode != '\0' ? rowCode : columnCode;
                if (only != '\0' && code != only)
                    continue;
                const int i = m.FindRow(row + code), j = m.FindColumn(column + code);
                const double* held = i < 0 || j < 0 ? nullptr : m.Find(j, i);
                // The tolerance is relative above 1 and absolute below: 1e-9 for a typed 0.5, 2e-6
                // for a typed 2000. A coefficient the matrix lacks is passed over.
                if (held == nullptr || std::fabs(*held - typed) <= 1e-9 * std::max(1.0, std::fabs(typed)))
                    continue;
                if (report)
                    found.tvProp.push_back({column + code, row + code, static_cast<float>(*held)});
                else
                    cells[row + code][column + code] = *held;
            }
        }
    std::vector<std::string> rows, columns;
    for (const auto& [row, byColumn] : cells)
    {
        rows.push_back(row);
        for (const auto& [column, value] : byColumn)
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    }
    // Sized before the names are moved into the table below. Rows are in the map's sorted order
    // and columns in the order they are first met, so pairs with no difference stay missing.
    std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const auto& [column, value] : cells[rows[r]])
        {
            const auto c =
                static_cast<std::size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
            values[r * columns.size() + c] = static_cast<float>(value);
        }
    std::vector<std::string> texts(rows.size());
    found.rowsOrg = InputTable("ROWSORG", std::move(rows), std::move(columns), std::move(texts), std::move(values));
    return found;
}

} // namespace qengine
