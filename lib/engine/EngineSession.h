// One call of an engine entry: the work behind QUORMG1 (generation and the
// run files), QUORCAS1 (a case as modifications), QUORREC1 (a recursion
// pass), QUORRW1 (listings), QUORVS1 (validation) and QUORLS1 (matrix
// listing), over the host of that call. Every file is written whole under a
// temporary name, and a failed generation leaves no matrix or cache behind
// for the solver to read.
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"

#include <memory>
#include <string>
#include <vector>

namespace qengine
{

struct ScheduleDeviations;

class EngineSession
{
public:
    explicit EngineSession(const EngineHost& host) : m_host(host) {}

    // A plant of a global run leaves its files (matrix, table cache, model
    // index, ...) to a helper thread, which overlaps the next plant's
    // generation; FinishPlantWrites waits for them.
    int Generate();
    // Waits for the plants' files still being written; a failed write is
    // reported through `host` (ENGINE_FILE_ERROR), its plant's files removed.
    static int FinishPlantWrites(const EngineHost& host);
    int NextCase();
    int Recurse(const std::string& passCode);
    int Report(const std::string& listing, const std::string& kind, const std::string texts[4]);
    int Validate(const std::string& listing);
    int ListMatrix(const std::string& listing, const std::string& order, const std::string& matrixFile);
    // The older result tables of the solved case: 0, or 1 when the solution
    // could not be read or a table was not written whole.
    int WriteResultTables();
    // The same for a global model's own tables (GlobalResultTables.h).
    int WriteGlobalResultTables();
    // The branching order of the scheduling MIP (MIPORD.DAT) from the
    // model's integer columns and priorities, written again before the
    // scheduling run's integer solve: 0, or 1 when it could not be written.
    int WriteScheduleMipOrder();
    // The schedule's deviations as changes of the next solve (MODIFY.DAT):
    // kScheduleModified, kScheduleNeedsMip, or kScheduleModifyFailed (with
    // a message, nothing written) when the arrays do not agree.
    int ApplyScheduleDeviations(const ScheduleDeviations& deviations);

private:
    using ResultTablesWriter = int (*)(const EngineHost&, const GeneratedModel&, const SolutionFileData&);
    // The model of the solved case and its solution file, handed to a writer of result tables.
    int WriteTablesOfTheSolvedCase(ResultTablesWriter writer);
    // SPLIT: each plant's part of the global solution in its folder.
    int Split();
    void ReportIssues(const std::vector<EngineIssue>& issues, bool viaDisplayNames = false) const;
    // The table cache of the base (caseNumber -1) or of a case; a case's
    // record holds only the tables that differ from `matrixModel`'s, when
    // given (the generation of the matrix whose per-case files serve it).
    bool WriteCache(const GeneratedModel& model, int caseNumber, std::string& error,
                    const GeneratedModel* matrixModel = nullptr) const;
    void RemoveGeneratedFiles() const;
    // The identity of the matrix's per-case table index on disk (device,
    // inode, size, modification time); empty when it is missing.
    std::string CaseCacheStamp() const;
    bool WriteCaseState(int caseNumber, int pass, std::string& error) const;
    // MIPORD.DAT with the model's branching priorities (removed without any),
    // in the form the solver layer's order-file reader takes.
    bool WriteMipOrder(const GeneratedModel& model, std::string& error) const;
    // The input cells of the matrix's entries out of scale, for a solve that fails on one.
    bool WriteEntrySources(const GeneratedModel& model, std::string& error) const;
    // TRANS.DAT: the qualities the global model's transfers carry between
    // its plants' pools (a file of no records when none does).
    bool WriteTransferredQualities(const GeneratedModel& model, std::string& error) const;
    // The listing's path in the model folder; empty for "NUL".
    std::string ListingPath(const std::string& listing) const;
    bool AppendListing(const std::string& path, const std::string& text) const;
    int FileError(const std::string& what) const;
    static void QueuePlantWrites(const EngineHost& host, std::shared_ptr<const GeneratedModel> generated,
                                 std::vector<EngineIssue> issues);
    // The files of a new matrix, its case state that of `currentCase`;
    // false with `error` (the files removed when they could not all be
    // written). A plant's are written on a helper thread over a detached
    // host (EngineHost::Detached): nothing here may call a slot of the host.
    bool WriteGeneratedFiles(const std::shared_ptr<const GeneratedModel>& generated,
                             const std::vector<EngineIssue>& issues, int currentCase, std::string& error) const;
    // The flowsheet data file of the solved case (Result.flo and, with a
    // current case, Resul%03d.flo); a failure is a warning.
    void WriteFlowsheet(const GeneratedModel& model, const SolutionFileData& solution) const;

    const EngineHost& m_host;
};

} // namespace qengine
