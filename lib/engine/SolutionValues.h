// A solved case's values as the listings and the flowsheet file describe
// them: the SOLUTION.FIL records by row and column name, and a blend's
// quality decoded from its N or X row as the results collector decodes it
// (slack / quantity / scale + limit, the slack being the right-hand side
// minus the row's activity), less what a violation column of the row took
// up when the blend's limit was broken at a penalty.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"
#include "platform/afx/NameIndex.h"

#include <string>
#include <string_view>

namespace qengine
{

class SolutionIndex
{
public:
    explicit SolutionIndex(const SolutionFileData& data);
    explicit SolutionIndex(SolutionFileData&&) = delete; // the index views the data's names

    const SolutionRecord* Row(std::string_view name) const { return Find(m_rows, name); }
    const SolutionRecord* Column(std::string_view name) const { return Find(m_columns, name); }
    // A column's activity (0 when the solution has no such column).
    double Activity(const std::string& column) const;
    // A row's activity and marginal value (0 when the solution has no such row).
    double RowActivity(const std::string& row) const;
    double RowMarginal(const std::string& row) const;

private:
    // Positions in the records, read by their own names: the data outlives
    // the index. Of equal names the last record counts.
    const SolutionRecord* Find(const CNameIndex& index, std::string_view name) const
    {
        const std::uint32_t at = index.Find(name, NameAt{m_records});
        return at == CNameIndex::npos ? nullptr : &m_records[at];
    }
    struct NameAt
    {
        const std::vector<SolutionRecord>& records;
        std::string_view operator()(std::uint32_t at) const { return records[at].name.str(); }
    };
    const std::vector<SolutionRecord>& m_records;
    CNameIndex m_rows, m_columns;
};

// The blend's quality for one of its specifications; false when the blend
// was not made (or the solution lacks the row).
bool DecodeBlendQuality(const GeneratedModel& model, const SolutionIndex& solution, const Blend& blend,
                        const BlendSpec& spec, double& value);

} // namespace qengine
