/*
 * Finds the coefficients that differ in a period from what the unit tables give. Each cell of a
 * unit's table is looked up in the matrix once per period code, and where the matrix holds another
 * number, that number is kept. Rows starting with P go to a list, the others are gathered by name
 * and laid out as the ROWSORG table.
 */
#include "platform/engine/PeriodCoefficients.h"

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
    for (const InputTable& t : model.tables)
    {
        if (std::find(model.units.begin(), model.units.end(), t.Name()) == model.units.end())
            continue;
        for (int r = 0; r < t.RowCount(); ++r)
        {
            const std::string& row = t.Row(r);
            const bool report = !row.empty() && row[0] == 'P';
            for (const char code : model.periodCodes)
            {
                const int i = m.FindRow(row + code);
                if (i < 0)
                    continue; // a bound or a comment row: no matrix row
                for (int c = 0; c < t.ColumnCount(); ++c)
                {
                    const std::string& vector = t.Column(c);
                    if (!t.Has(r, c) || vector.empty() || vector.size() > 3)
                        continue;
                    const double typed = t.Value(r, c);
                    // Cells of 999 or -999 are not compared.
                    if (std::fabs(typed) == 999)
                        continue;
                    // Matrix names are the table's name, the column's name and the period code:
                    // table SABC, column XYZ and code 1 give SABCXYZ1.
                    const int j = m.FindColumn(t.Name() + vector + code);
                    const double* held = j < 0 ? nullptr : m.Find(j, i);
                    // The tolerance is relative above 1 and absolute below: 2e-7 for a typed 200,
                    // 1e-9 for a typed 0.5. A cell without a coefficient in the matrix is skipped
                    // too.
                    if (held == nullptr || std::fabs(*held - typed) <= 1e-9 * std::max(1.0, std::fabs(typed)))
                        continue;
                    if (report)
                        found.tvProp.push_back({t.Name() + vector + code, row + code, static_cast<float>(*held)});
                    else
                        cells[row + code][t.Name() + vector + code] = *held;
                }
            }
        }
    }
    // Rows come out sorted by name, columns in the order the sorted rows first use them.
    std::vector<std::string> rows, columns;
    for (const auto& [row, byColumn] : cells)
    {
        rows.push_back(row);
        for (const auto& [column, value] : byColumn)
            if (std::find(columns.begin(), columns.end(), column) == columns.end())
                columns.push_back(column);
    }
    std::vector<float> values(rows.size() * columns.size(), InputTable::kMissing);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const auto& [column, value] : cells[rows[r]])
        {
            const auto c =
                static_cast<std::size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
            // With 3 columns, row 1 and column 2 fill value 5; pairs that did not differ stay
            // kMissing.
            values[r * columns.size() + c] = static_cast<float>(value);
        }
    // Sized here because the next statement moves the rows away.
    std::vector<std::string> texts(rows.size());
    found.rowsOrg = InputTable("ROWSORG", std::move(rows), std::move(columns), std::move(texts), std::move(values));
    return found;
}

} // namespace qengine
