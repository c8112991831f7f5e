// A solved case's values as the listings and the flowsheet file describe
// them: the SOLUTION.FIL records by row and column name, and a blend's
// quality decoded from its N or X row as the results collector decodes it
// (slack / quantity / scale + limit, the slack being the right-hand side
// minus the row's activity), less what a violation column of the row took
// up when the blend's limit was broken at a penalty.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/GeneratedModel.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace qengine
{

class SolutionIndex
{
public:
    explicit SolutionIndex(const SolutionFileData& data);
    explicit SolutionIndex(SolutionFileData&&) = delete; // the index views the data's names

    const SolutionRecord* Row(const std::string& name) const { return Find(m_rows, name); }
    const SolutionRecord* Column(const std::string& name) const { return Find(m_columns, name); }
    // A column's activity (0 when the solution has no such column).
    double Activity(const std::string& column) const;
    // A row's activity and marginal value (0 when the solution has no such row).
    double RowActivity(const std::string& row) const;
    double RowMarginal(const std::string& row) const;

private:
    // Keyed by views of the records' own names: the data outlives the index.
    using Map = std::unordered_map<std::string_view, const SolutionRecord*>;
    static const SolutionRecord* Find(const Map& m, const std::string& name)
    {
        const auto it = m.find(name);
        return it == m.end() ? nullptr : it->second;
    }
    Map m_rows, m_columns;
};

// The blend's quality for one of its specifications; false when the blend
// was not made (or the solution lacks the row).
bool DecodeBlendQuality(const GeneratedModel& model, const SolutionIndex& solution, const Blend& blend,
                        const BlendSpec& spec, double& value);

} // namespace qengine
