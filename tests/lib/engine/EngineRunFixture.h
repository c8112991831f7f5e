// A model folder copied from tests/data/engine/models into a temporary home,
// opened as the program opens it, with the engine library loaded by the
// program's loader: the test calls the engine's entries with the host's
// callback table and parameter block, and solves with the program's solve
// entry, as a standard run does.
#pragma once

#include "host/EngineLibraries.h"
#include "host/HostRunControl.h"
#include "model/settings/ModelSettingValues.h"
#include "formats/TableFilTable.h"
#include "WeightExpected.h"
#include "platform/afx/String.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace enginetest
{

// Equal within 1e-6, relative to the expected value (absolute below 1).
inline bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

struct SolveResult
{
    int load = -1;
    int result = -1;
    double objective = 0;
};

class EngineRunFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the model folder (from tests/data/engine/models, or from the
    // folder given) and opens it; false when it cannot be opened.
    bool OpenModel(const std::string& name, const std::filesystem::path& from = {});
    // Copies the input files of examples/NAME and opens the copy.
    bool OpenExampleModel(const std::string& name);
    bool LoadCopiedModel();
    // The entries called from now on are the periodic edition's, for a
    // periodic model (model type 1 in the parameter block).
    bool UsePeriodicEdition();
    std::filesystem::path Folder() const { return m_home / m_model; }
    std::string File(const std::string& name) const { return (Folder() / name).string(); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Folder() / name); }
    std::string Read(const std::string& name) const;

    EngineCallResult Generate();
    EngineCallResult NextCase();
    EngineCallResult Recurse(const char* passCode);
    EngineCallResult Report(const char* listing, const char* kind, const char* firstText = "");
    EngineCallResult Validate(const char* listing);
    // LOAD, then one LP step, as the first case of a run.
    SolveResult Solve(bool load = true);
    // LOAD or MIPLOAD of the matrix generated last; the solver's result.
    int LoadGenerated(const char* keyword);
    // The integer phase of a run: MIPLOAD (when load), the relaxed MIPMODEL
    // step, then MIPSOLVE; the result and objective of MIPSOLVE.
    SolveResult SolveMip(bool load = true);
    // The base problem loaded again for the next case, as a run restores
    // the files it saved after its first MIPLOAD; true when loaded.
    bool LoadMipBaseAgain();
    // The base problem solved again from scratch (no MODIFY.DAT, no saved
    // solver state), as a run restores it before each case; true when solved,
    // with its objective in `objective` when one is asked for.
    bool SolveBaseAgain(double* objective = nullptr);

    // The column activities of SOLUTION.FIL, by column name.
    std::map<std::string, double> SolutionActivities() const;
    // Each named column's activity in SOLUTION.FIL equals the value given
    // (relative 1e-6); a failed expectation names the column.
    void ExpectActivities(const std::map<std::string, double>& want) const;

    // Messages the engine gave through slot 57 since the last call.
    struct Message
    {
        std::string code, text, table, row, column;
    };
    std::vector<Message> EngineMessages() const;
    void ClearEngineMessages() const;
    // The messages as text, one a line, for a failed expectation.
    std::string MessageText() const;
    // Whether a message names that table, row and column with `words` in its text.
    bool HasMessage(const std::string& table, const std::string& row, const std::string& column,
                    const std::string& words) const;

    // Makes case `number` current with the given cell values (table, row,
    // column, value), as the host's case walk does before QUORCAS1.
    struct CaseCell
    {
        const char* table;
        const char* row;
        const char* column;
        double value;
    };
    void SetCurrentCase(int number, const std::vector<CaseCell>& cells);
    // Makes case `number` of the model's own CASE tables current with its
    // cells; the number of cells, -1 when the tables cannot be read.
    int MakeModelCaseCurrent(int number);
    void ClearCurrentCase();
    // Case `number` of a twin's recorded cases run over the base problem
    // (loaded again by the caller): its one change made current, the case
    // entry, the LP (or, with `mip`, the integer phase) solved; the
    // objective and activities equal the twin's (relative 1e-6).
    void ExpectTwinCase(int number, const weighttest::WeightCase& c, bool mip);

    // The results export of the solved case over the model folder (the
    // solution collector installed for the call), the export's model
    // settings changed by `settings` when given; false with `error`.
    bool ExportResults(std::string& error, const std::function<void(CModelSettingValues&)>& settings = {});
    // The rows of a query of the folder's Results.Mdb, one a line, values
    // separated by "|" (read with python3's sqlite3).
    std::string QueryResults(const std::string& sql) const;

    CHeadlessMessagePresenter m_presenter;
    testsupport::TempFolder m_homeFolder{"qengine"};
    const std::filesystem::path m_home = m_homeFolder.path();
    std::string m_model;
    EngineEdition m_edition = EngineEdition::Standard;
    // Declared last: gone first (after TearDown), before the presenter it
    // uninstalls; settings folder, services, options, model and flags go back.
    testsupport::AppStateGuard m_state;
};

// A table of the classic table cache (tables.map, tables.fil) in `folder`.
bool ReadCachedTable(const std::string& folder, const char* name, CTableFilTable& table, std::string& error);

// The engine library under test (the build's libquorengine.so).
const char* EngineLibraryPath();

} // namespace enginetest
