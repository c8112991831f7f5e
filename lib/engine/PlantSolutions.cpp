#include "lib/engine/PlantSolutions.h"

#include "formats/FixedFields.h"
#include "formats/RunFiles.h"
#include "formats/engine/EngineResult.h"
#include "lib/engine/GenerationKeeper.h"
#include "lib/engine/GlobalGenerator.h"
#include "lib/engine/RecursionPass.h"
#include "lib/engine/SolutionValues.h"

#include <filesystem>

namespace qengine
{

namespace
{

// A side file of the global folder whose lines list the plants' own names
// (the plant code at `position` of the second name: penalty.dat,
// proclim.dat), read once for all plants: each line with that second name.
struct GlobalSideFile
{
    const char* name = nullptr;
    bool missing = false;
    std::string error; // why it could not be read
    std::vector<std::pair<std::string, std::string>> lines;
};

GlobalSideFile ReadGlobalSideFile(const EngineHost& host, const char* name)
{
    GlobalSideFile file;
    file.name = name;
    std::string text;
    CString error;
    if (!formats::ReadWholeFile(CString(host.RunFile(name).c_str()), text, error, &file.missing))
    {
        if (!file.missing)
            file.error = error.str();
        return file;
    }
    for (const std::string_view line : formats::SplitLines(text))
    {
        std::vector<formats::NamesValueLine> entry;
        CString ignored;
        if (formats::ParseNamesValueLines(line, CString(name), 0, entry, ignored) && entry.size() == 1)
            file.lines.emplace_back(std::string(line), std::string(entry.front().second));
    }
    return file;
}

// The plant's lines of a global side file, written as they stand to the
// plant's folder, where the results read the plant's file; without the
// global file the plant's goes too. FALSE with why when the global file
// could not be read or the plant's cannot be written.
bool WritePlantLines(const GlobalSideFile& file, const EngineHost& plantHost, char code, std::size_t position,
                     std::string& why)
{
    if (!file.error.empty())
    {
        why = file.error;
        return false;
    }
    if (file.missing)
    {
        plantHost.RemoveRunFile(file.name);
        return true;
    }
    std::string own;
    for (const auto& [line, second] : file.lines)
        if (second.size() > position && second[position] == code)
            own.append(line).push_back('\n');
    CString error;
    if (formats::WriteWholeFile(CString(plantHost.RunFile(file.name).c_str()), own, error))
        return true;
    why = error.str();
    return false;
}

} // namespace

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
        if (formats::ReadWholeFile(CString(host.RunFile(runfiles::kCaseState).c_str()), text, e) &&
            !state.Parse(text, error))
            state = RecursionState();
    }
    const GlobalSideFile sideFiles[] = {ReadGlobalSideFile(host, runfiles::kPenalty),
                                        ReadGlobalSideFile(host, runfiles::kProcessLimits)};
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
        if (GenerationKeeper::Generate(plantHost, nullptr, GenerationKeeper::Use::Reuse, generated, issues) !=
            ENGINE_OK)
        {
            failures.push_back(plant.model + ": its matrix could not be generated");
            continue;
        }
        const LpMatrix& m = generated->matrix;
        const std::string code(1, plant.code);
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
        for (int j = 0; j < m.ColumnCount(); ++j)
            if (const double* c = m.Find(j, 0))
                objective += *c * sol.Activity(m.Column(j).name + code);
        SolutionRecord top = record(nullptr, 0, m.Row(0).name);
        top.status = SOLSTAT_FREE;
        const double values[6] = {objective, -objective, -1e30, 1e30, 1, 1};
        std::copy(values, values + 6, top.values);
        records.push_back(top);
        for (int i = 1; i < m.RowCount(); ++i)
            records.push_back(record(sol.Row(m.Row(i).name + code), i, m.Row(i).name));
        for (int j = 0; j < m.ColumnCount(); ++j)
            records.push_back(record(sol.Column(m.Column(j).name + code), m.RowCount() + j, m.Column(j).name));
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
        // The plant's penalties and process-limit bounds of the case, under
        // the global names (the code after the name, and after the period in
        // a periodic plant).
        const std::size_t position = type == MODELTYPE_PERIODIC ? 8 : 7;
        for (const GlobalSideFile& file : sideFiles)
            if (std::string why; !WritePlantLines(file, plantHost, plant.code, position, why))
                failures.push_back(plant.model + ": " + why);
    }
    return failures;
}

} // namespace qengine
