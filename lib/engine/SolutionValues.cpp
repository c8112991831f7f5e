/*
 * Splits a solved case's records into rows and columns by name and works out a blend's quality
 * from them. The constructor fills both indexes, and the accessors read an absent name as 0.
 * DecodeBlendQuality joins those values with the generated matrix's right-hand side and
 * coefficients.
 */
#include "lib/engine/SolutionValues.h"

#include "formats/Negligible.h"

#include <algorithm>

namespace qengine
{

SolutionIndex::SolutionIndex(const SolutionFileData& data) : m_records(data.records)
{
    // Rows come first in the records. Clamping the count to 0..size keeps the subtraction below
    // from wrapping: 10 records with a count of 12 give 10 rows and 0 columns.
    const std::size_t rows = std::min(static_cast<std::size_t>(std::max(data.RowCount(), 0)), m_records.size());
    m_rows.Reserve(rows);
    m_columns.Reserve(m_records.size() - rows);
    const NameAt nameAt{m_records};
    for (std::size_t i = 0; i < m_records.size(); ++i)
        (i < rows ? m_rows : m_columns).Add(m_records[i].name.str(), static_cast<std::uint32_t>(i), nameAt, true);
}

double SolutionIndex::Activity(const std::string& column) const
{
    const SolutionRecord* r = Column(column);
    return r ? ZeroIfNegligible(r->values[0]) : 0.0;
}

double SolutionIndex::RowActivity(const std::string& row) const
{
    const SolutionRecord* r = Row(row);
    return r ? ZeroIfNegligible(r->values[0]) : 0.0;
}

double SolutionIndex::RowMarginal(const std::string& row) const
{
    const SolutionRecord* r = Row(row);
    return r ? ZeroIfNegligible(r->values[4]) : 0.0;
}

bool DecodeBlendQuality(const GeneratedModel& model, const SolutionIndex& solution, const Blend& blend,
                        const BlendSpec& spec, double& value)
{
    constexpr double kSmallQuantity = 1e-9;
    const double quantity = solution.Activity((spec.byWeight ? "BWBL" : "BVBL") + blend.name);
    // A blend without a column reads as quantity 0 and stops here too, before the divisions; value
    // stays untouched.
    if (solution.Row(spec.row) == nullptr || quantity <= kSmallQuantity)
        return false;
    const int row = model.matrix.FindRow(spec.row);
    const double rhs = row >= 0 ? model.matrix.Row(row).rhs : 0.0;
    const double slack = rhs - solution.RowActivity(spec.row);
    // With rhs 0, activity -50, quantity 100, scale 1 and limit 90: 50 / 100 / 1 + 90 = 90.5.
    value = slack / quantity / spec.scale + spec.value;
    // A broken specification: the row's violation column took up the
    // difference, which belongs to the blend's quality. A limit converted
    // through a property formula has none.
    if (!spec.input.empty())
        return true;
    const int violation =
        model.matrix.FindColumn(std::string(1, spec.kind == 'N' ? 'n' : 'x') + spec.quality + blend.name);
    // Without the column, the matrix row or an entry where they meet, value keeps the slack
    // result.
    if (const double* coefficient = violation >= 0 && row >= 0 ? model.matrix.Find(violation, row) : nullptr)
        value += *coefficient * solution.Activity(model.matrix.Column(violation).name) / quantity / spec.scale;
    return true;
}

} // namespace qengine
