/*
 * Splits the solution of a joined global model into a solution file and a factor file in each
 * plant's folder. Each plant's matrix is generated under its own names, and its values are found
 * in the global solution under those names with the plant code appended. A plant that fails adds a
 * line to the returned list and the loop goes on with the next one.
 */
#include "platform/engine/PlantSolutions.h"

#include "formats/FixedFields.h"
#include "formats/engine/EngineResult.h"
#include "platform/engine/GenerationKeeper.h"
#include "platform/engine/GlobalGenerator.h"
#include "platform/engine/RecursionPass.h"
#include "platform/engine/SolutionValues.h"

#include <filesystem>

namespace qengine
{

std::vector<std::string> WritePlantSolutions(const EngineHost& host, const SolutionFileData& global)
{
    std::vector<std::string> failures;
    const SolutionIndex sol(global);
    const int type = host.ModelType() == MODELTYPE_GLOBAL_PERIODIC ? MODELTYPE_PERIODIC : MODELTYPE_STANDARD;
    // The estimates the global recursion ended with; a plant's pool is the
    // global pool of its name with the plant code.
    RecursionState state;
    if (host.RunFileExists(runfiles::kCaseState))
    {
        std::string text, error;
        CString e;
        // A state that does not parse is emptied, so no half-read estimates are used; the plants'
        // own estimates then stand in below.
        if (formats::ReadWholeFile(CString(host.RunFile(runfiles::kCaseState).c_str()), text, e) &&
            !state.Parse(text, error))
            state = RecursionState();
    }
    for (const GlobalPlant& plant : GlobalGenerator::Plants(host))
    {
        const EngineHost plantHost = host.PlantHost(plant.model, type);
        std::error_code ec;
        if (!std::filesystem::is_directory(plantHost.Folder(), ec))
        {
            failures.push_back(plant.model + ": its folder " + plantHost.Folder() + " does not exist");
            continue;
        }
        std::shared_ptr<const GeneratedModel> generated;
        std::vector<EngineIssue> issues;
        // With no recursion state given, a kept generation is taken again only when it was made
        // with empty estimates and distributions and its tables still read the same.
        if (GenerationKeeper::Generate(plantHost, nullptr, GenerationKeeper::Use::Reuse, generated, issues) !=
            ENGINE_OK)
        {
            failures.push_back(plant.model + ": its matrix could not be generated");
            continue;
        }
        const LpMatrix& m = generated->matrix;
        const std::string code(1, plant.code);
        // Copies the global record but gives it the plant's own position and name; a name the
        // global solution lacks gets the status unknown.
        const auto record = [&](const SolutionRecord* from, int index, const std::string& name)
        {
            SolutionRecord r;
            if (from != nullptr)
                r = *from;
            else
                r.status = SOLSTAT_UNKNOWN;
            r.index = index;
            r.name = CString(name.c_str());
            return r;
        };
        std::vector<SolutionRecord> records;
        double objective = 0;
        // The plant's share of the objective comes from its own row 0: coefficients 3 and -2 with
        // activities 10 and 4 give 22.
        for (int j = 0; j < m.ColumnCount(); ++j)
            if (const double* c = m.Find(j, 0))
                objective += *c * sol.Activity(m.Column(j).name + code);
        SolutionRecord top = record(nullptr, 0, m.Row(0).name);
        top.status = SOLSTAT_FREE;
        const double values[6] = {objective, -objective, -1e30, 1e30, 1, 1};
        std::copy(values, values + 6, top.values);
        records.push_back(top);
        // Starts at 1 because the objective's record, computed above, is already in place.
        for (int i = 1; i < m.RowCount(); ++i)
            records.push_back(record(sol.Row(m.Row(i).name + code), i, m.Row(i).name));
        // Columns are numbered on after the rows: with 5 rows, column 0 gets index 5.
        for (int j = 0; j < m.ColumnCount(); ++j)
            records.push_back(record(sol.Column(m.Column(j).name + code), m.RowCount() + j, m.Column(j).name));
        // The rest of the header stays the global one's; the counts and objective must match the
        // records written here. Stored zeros count as nonzeros.
        SolutionHeader header = global.header;
        header.rowRecords = m.RowCount();
        header.totalRecords = m.RowCount() + m.ColumnCount();
        header.nonzeros = 0;
        for (int j = 0; j < m.ColumnCount(); ++j)
            header.nonzeros += static_cast<std::int32_t>(m.Column(j).entries.size());
        header.objective = objective;
        CSolutionFileWriter w;
        w.WriteSolutionHeader(header);
        for (const SolutionRecord& r : records)
            w.WriteRecord(r);
        CString error;
        if (!w.Save(CString(plantHost.RunFile(runfiles::kSolution).c_str()), error))
        {
            failures.push_back(plant.model + ": " + error.str());
            continue;
        }
        const RecursionStructure& rs = generated->recursion;
        // The factors use the estimate the global recursion ended with, found under the pool's
        // name plus the plant code (pool ABC of plant X as ABCX), else the estimate of the plant's
        // generation. Period codes are passed only for periodic plants.
        const CPvtwFile pvtw = VolumeToWeightFactors(
            *generated, type == MODELTYPE_PERIODIC ? generated->periodCodes : std::string(),
            [&](std::size_t p, std::size_t q)
            {
                const PoolQuality& pq = rs.pools[p].qualities[q];
                const auto it = state.estimates.find(RecursionState::Key(rs.pools[p].name + code, pq.quality));
                return it != state.estimates.end() ? it->second : pq.estimate;
            });
        if (!WritePvtwFile(CString(plantHost.RunFile(runfiles::kPvtw).c_str()), pvtw, RecursionPrecision::Single,
                           error))
            failures.push_back(plant.model + ": " + error.str());
    }
    return failures;
}

} // namespace qengine
