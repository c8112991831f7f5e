/*
 * Drives the engine libraries and the LP solver from tests, on a model copied into a temporary
 * home. SetUp prepares the application's global state and loads the Standard edition, a model is
 * opened by copying and loading it, and the entry methods then hand padded names and the shared
 * host area to the engine. Solve and SolveMip work on the files in the model folder, and their
 * solution file and the engine's message list are what the checks read back. The application
 * object, host area and message list are global, so TearDown has to undo what a test left there.
 */
#include "EngineRunFixture.h"
#include "tests/support/TestData.h"

#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"
#include "formats/FixedFields.h"

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "cases/CaseTableReader.h"
#include "cases/RawCase.h"
#include "cases/CaseTable.h"
#include "host/EngineLibraries.h"
#include "host/EngineMessages.h"
#include "host/HostCallbackTable.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "results/QuorDbExport.h"
#include "results/collector/SolutionCollector.h"
#include "results/manager/DbManager.h"
#include "solvers/SolveLp.h"
#include "tables/worksheet/WksFile.h"
#include "tables/WksTbl.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace enginetest
{

// The map is read and parsed first, because its entry for the name is what leads to the table's
// block in tables.fil. Each failing step stops the read with its own text in error; on success
// error is left as the caller had it.
bool ReadCachedTable(const std::string& folder, const char* name, CTableFilTable& table, std::string& error)
{
    std::string map;
    CString err;
    if (!formats::ReadWholeFile(CString((folder + "/tables.map").c_str()), map, err))
    {
        error = err.str();
        return false;
    }
    formats::TableMapEntries entries;
    if (!formats::ParseClassicTableMap(map, 500, entries, err))
    {
        error = err.str();
        return false;
    }
    const CTableMap* entry = formats::FindTableMapEntry(entries, name);
    if (entry == nullptr)
    {
        error = std::string("no table ") + name;
        return false;
    }
    if (!formats::ReadClassicTableBlock(CString((folder + "/tables.fil").c_str()), *entry, 8, table, err))
    {
        error = err.str();
        return false;
    }
    return true;
}

const char* EngineLibraryPath()
{
    return QUOR_ENGINE_LIBRARY_PATH;
}

namespace
{

// Gives exactly width characters, cutting a longer text and filling a shorter one with blanks:
// "nul" at width 5 becomes "nul" and two blanks. The engine entries get a pointer and a width for
// each name, so the buffer must really hold that many characters.
std::string Padded(const std::string& s, int width)
{
    std::string out = s.substr(0, static_cast<std::size_t>(width));
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

} // namespace

void EngineRunFixture::SetUp()
{
    InstallWorksheetTableReaders();
    m_presenter.SetLogSink(nullptr);
    SetMessagePresenter(&m_presenter);
    EnableMessageBoxes(FALSE);
    theApp.m_bUnattended = true;
    ::setenv("QUOR_ENGINE_LIBRARY", EngineLibraryPath(), 1);
    // A failed load ends SetUp here, and the message list is then not emptied.
    ASSERT_TRUE(GetEngineLibraries().LoadEdition(EngineEdition::Standard)) << GetEngineLibraries().GetLastError();
    GetEngineMessages().RemoveAll();
}

// The Standard edition was loaded by SetUp, and a second one is held only if UsePeriodicEdition
// changed m_edition, so each loaded edition is released once.
void EngineRunFixture::TearDown()
{
    ClearCurrentCase();
    GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
    if (m_edition != EngineEdition::Standard)
        GetEngineLibraries().ReleaseEdition(m_edition);
    GetEngineMessages().RemoveAll();
    ReleaseWksFileCache(TRUE);
}

// Works on a copy, so whatever a run writes or deletes does not touch the source model. An empty
// from selects the model of that name in the test data. fs::copy is called without an error code,
// so a missing source throws rather than returning false.
bool EngineRunFixture::OpenModel(const std::string& name, const fs::path& from)
{
    m_model = name;
    const fs::path source = from.empty() ? fs::path(QUOR_TEST_DATA_DIR) / "engine" / "models" / name : from;
    fs::copy(source, Folder(), fs::copy_options::recursive);
    return LoadCopiedModel();
}

// Loading is not tried when the copy fails, so false can mean either step.
bool EngineRunFixture::OpenExampleModel(const std::string& name)
{
    m_model = name;
    return testsupport::CopyExampleModel(name, Folder()) && LoadCopiedModel();
}

// The home directory is given twice: to the program options, which must hold it before LoadModel
// runs, and to the parameter block that the engine calls receive.
bool EngineRunFixture::LoadCopiedModel()
{
    const std::string name = m_model;
    GetProgramOptions().HomeDirectory = CString(m_home.string().c_str());
    GetProgramOptions().Model = CString(name.c_str());
    if (!theApp.LoadModel())
        return false;
    // Set after the load, so that these values replace whatever the model's own settings held.
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseCplex.SetValue(1);
    s.m_IMETHOD.SetValue(0);
    s.m_NIALG.SetValue(3);
    s.m_LPMatrixRows.SetValue(100000);
    s.m_LPMatrixColumns.SetValue(100000);
    QuorEngineParameterBlock& p = GetHostArea().parameters;
    // Clearing the field and copying at most its size less one keeps the last byte zero, so even a
    // path that has to be cut stays terminated.
    std::memset(p.homeDirectory, 0, sizeof p.homeDirectory);
    std::strncpy(p.homeDirectory, m_home.c_str(), sizeof p.homeDirectory - 1);
    p.modelType = MODELTYPE_STANDARD;
    // The same 500 is used by ReadCachedTable to parse the table map and by ExportResults for its
    // model settings; change them together.
    p.modelTables = 500;
    // The listings' sections on, as the settings have them by default.
    for (const int section :
         {kSectionBlendsSectionOn, kSectionBoundsSectionOn, kSectionSubmodsSectionOn, kSectionRecurseSectionOn,
          kSectionSDMapSectionOn, kSectionUTMapSectionOn, kSectionPRMapSectionOn, kSectionBlValSectionOn})
        p.sectionFlags[section] = 1;
    theApp.SetIdle(FALSE); // a run is active
    return true;
}

// Call this after the model is opened, since LoadCopiedModel sets the model type back to Standard.
// If the library does not load, neither the edition nor the model type changes. The Standard
// edition stays loaded beside this one.
bool EngineRunFixture::UsePeriodicEdition()
{
    if (!GetEngineLibraries().LoadEdition(EngineEdition::Periodic))
        return false;
    m_edition = EngineEdition::Periodic;
    GetHostArea().parameters.modelType = MODELTYPE_PERIODIC;
    return true;
}

// Groups the cells by table, making a table at its first cell: cells of BUY, SELL and BUY give two
// tables, with two values in BUY. A model must be loaded, as the case takes its name. Each call
// adds another case to the list and makes it current; earlier ones stay until ClearCurrentCase.
void EngineRunFixture::SetCurrentCase(int number, const std::vector<CaseCell>& cells)
{
    CCaseState& state = GetCaseState(theApp);
    auto* c = new CAssembledCase(number, theApp.m_model->m_strModelName);
    for (const CaseCell& cell : cells)
    {
        CCaseTable* table = nullptr;
        for (int i = 0; i < c->m_arrTables.GetSize(); ++i)
            if (c->m_arrTables[i]->m_strName == cell.table)
                table = c->m_arrTables[i];
        if (table == nullptr)
        {
            table = new CCaseTable(cell.table);
            c->m_arrTables.Add(table);
        }
        // The last argument is the table's size before the value is added, so values are numbered
        // 0, 1, 2 within their own table.
        table->m_arrValues.Add(
            new CCaseValue(cell.row, cell.column, cell.value, nullptr, static_cast<int>(table->m_arrValues.GetSize())));
    }
    state.m_arrAssembledCases.Add(c);
    state.m_pCurrentCase = c;
}

// Reads the model's case tables into a state of its own and rebuilds the wanted case through
// SetCurrentCase. Returns the number of cells, or -1 if the tables cannot be read. A number the
// model does not hold gives 0, yet an empty case is still made current.
int EngineRunFixture::MakeModelCaseCurrent(int number)
{
    CCaseState state;
    state.m_pModel = theApp.m_model.get();
    CRawCaseArray cases;
    if (!ReadCaseTables(state, *theApp.m_model, cases, FALSE))
        return -1;
    struct Kept
    {
        std::string table, row, column;
        double value;
    };
    std::vector<Kept> kept; // the cells' texts while the case is made
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        if (cases[i]->m_nCase != number)
            continue;
        for (int t = 0; t < cases[i]->m_arrTables.GetSize(); ++t)
        {
            const CCaseTable* table = cases[i]->m_arrTables[t];
            for (int v = 0; v < table->m_arrValues.GetSize(); ++v)
            {
                const CCaseValue* value = table->m_arrValues[v];
                kept.push_back(
                    {table->m_strName.str(), value->m_strRow.str(), value->m_strColumn.str(), value->m_dValue});
            }
        }
    }
    // Built only once kept is complete: while kept still grows, its strings may move and pointers
    // taken with c_str() would no longer hold.
    std::vector<CaseCell> cells;
    for (const Kept& k : kept)
        cells.push_back({k.table.c_str(), k.row.c_str(), k.column.c_str(), k.value});
    SetCurrentCase(number, cells);
    return static_cast<int>(cells.size());
}

// TearDown calls this even if no model was ever opened, hence the early return. The current
// pointer is reset before the cases are deleted, so it does not point at a deleted one.
void EngineRunFixture::ClearCurrentCase()
{
    if (!theApp.m_model)
        return;
    CCaseState& state = GetCaseState(theApp);
    state.m_pCurrentCase = nullptr;
    state.m_arrAssembledCases.DeleteAll();
}

// Exports through a model object of its own, not the application's, so the settings callback
// changes nothing for later steps of the test. The callback runs after the defaults here and can
// override them. error is written only when the export fails.
bool EngineRunFixture::ExportResults(std::string& error, const std::function<void(CModelSettingValues&)>& settings)
{
    CQuorModelFile model;
    model.m_strModelName = CString(m_model.c_str());
    model.SetModelDirectory(CString(Folder().string().c_str()));
    model.m_settings.m_ModelTables.SetValue(500);
    model.m_settings.m_VOLBASIS.SetValue(1);
    if (settings)
        settings(model.m_settings);
    CQuorDbExport results;
    results.m_strBaseDirectory = CString(m_home.string().c_str());
    // results keeps the address of this local model, which is declared first and so outlives it.
    results.m_pMainModel = &model;
    results.m_pEngineParameters = &GetHostArea().parameters;
    collector::InstallSolutionCollector();
    results.BeginRun(46000.5);
    results.m_strRunStatusWord = "CONVERGED SOLUTION";
    results.m_nCase = 1;
    const bool exported = results.ExportCase(true, false, 1, CString(), 1, false, false) != FALSE;
    // The databases are closed and the global collector is removed whether or not the export
    // succeeded, so neither carries over to the next test step.
    results.CloseDatabases();
    CDbManager::SetSolutionCollector({});
    if (!exported)
        error = results.GetLastError().str();
    return exported;
}

// Results.Mdb is read as an SQLite database despite its extension; ExportResults has to come
// first.
std::string EngineRunFixture::QueryResults(const std::string& sql) const
{
    return testsupport::QuerySqlite(Folder() / "Results.Mdb", sql);
}

// Binary mode keeps line ends as written. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string EngineRunFixture::Read(const std::string& name) const
{
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The call runs inside a lambda that refers to locals such as the padded model name, so they must
// live until CallEngineEntry returns. The other entry methods follow the same pattern.
EngineCallResult EngineRunFixture::Generate()
{
    const EngineEntries& e = GetEngineLibraries().Entries(m_edition);
    const std::string model = Padded(m_model, kModelNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return e.generate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, &area.callbacks,
                              &area.parameters);
        });
}

// Takes no case number: the case is the one SetCurrentCase left in the application's state, so
// that has to be set before.
EngineCallResult EngineRunFixture::NextCase()
{
    const EngineEntries& e = GetEngineLibraries().Entries(m_edition);
    const std::string model = Padded(m_model, kModelNameWidth), listing = Padded("nul", kListingNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return e.nextCase(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, listing.data(),
                              kListingNameWidth, &area.callbacks, &area.parameters);
        });
}

// passCode is handed on without Padded, so the caller must supply at least kPassCodeWidth
// characters.
EngineCallResult EngineRunFixture::Recurse(const char* passCode)
{
    const EngineEntries& e = GetEngineLibraries().Entries(m_edition);
    const std::string model = Padded(m_model, kModelNameWidth), listing = Padded("nul", kListingNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return e.recurse(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, listing.data(),
                             kListingNameWidth, passCode, kPassCodeWidth, &area.callbacks, &area.parameters);
        });
}

EngineCallResult EngineRunFixture::Report(const char* listingName, const char* kind, const char* firstText)
{
    const EngineEntries& e = GetEngineLibraries().Entries(m_edition);
    const std::string model = Padded(m_model, kModelNameWidth), listing = Padded(listingName, kListingNameWidth);
    // The entry takes four text fields; only the first carries a text, and the other three share
    // this one blank buffer.
    const std::string k = Padded(kind, kReportKindWidth), text = Padded("", kReportTextWidth);
    const std::string first = Padded(firstText, kReportTextWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return e.report(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, listing.data(),
                            kListingNameWidth, k.data(), kReportKindWidth, first.data(), kReportTextWidth, text.data(),
                            kReportTextWidth, text.data(), kReportTextWidth, text.data(), kReportTextWidth,
                            &area.callbacks, &area.parameters);
        });
}

EngineCallResult EngineRunFixture::Validate(const char* listingName)
{
    const EngineEntries& e = GetEngineLibraries().Entries(m_edition);
    const std::string model = Padded(m_model, kModelNameWidth), listing = Padded(listingName, kListingNameWidth);
    QuorEngineHostArea& area = GetHostArea();
    return CallEngineEntry(
        [&]
        {
            return e.validate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, listing.data(),
                              kListingNameWidth, &area.callbacks, &area.parameters);
        });
}

// Goes back to the generated matrix without a case's changes: both files are removed, which is no
// error if they are absent, and the matrix is loaded afresh. objective may be null; otherwise it
// is written even when the solve fails, so check the return value first.
bool EngineRunFixture::SolveBaseAgain(double* objective)
{
    std::filesystem::remove(File("MODIFY.DAT"));
    std::filesystem::remove(File("lpcommon.sol"));
    const SolveResult r = Solve(true);
    if (objective != nullptr)
        *objective = r.objective;
    return r.result == 1;
}

namespace
{
// The solve settings; a MIP's integrality tolerance tight enough that a
// binary's rounding does not show in the objective's ninth digit.
void WriteSolveConfig(const std::string& path, bool mip = false)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before SolveLp is called.
    std::ofstream(path, std::ios::binary) << "PROBLEM       =MPSPROB.MPS\n"
                                             "SOLUTION      =SOLUTION.FIL\n"
                                             "MIN-MAX       =MAX\n"
                                             "ILAST = 0\n"
                                          << (mip ? "EPSINT = 1e-9\n" : "");
    // An earlier solve may have left a count or a stop request in the application object; each
    // solve starts without them.
    theApp.m_solveCount = -1;
    theApp.m_bStopRequested = false;
}
} // namespace

// Loads without solving, so that SolveMip(false) can follow.
bool EngineRunFixture::LoadMipBaseAgain()
{
    std::filesystem::remove(File("MODIFY.DAT"));
    std::filesystem::remove(File("lpcommon.sol"));
    WriteSolveConfig(File("CONFIG.LPS"), true);
    return SolveLp(Folder().string().c_str(), "nul", "MIPLOAD", false) == 1;
}

// The load reads the matrix generated last, as a run's first case does: a
// problem an earlier solve saved would be restored in its place.
int EngineRunFixture::LoadGenerated(const char* keyword)
{
    std::filesystem::remove(File("lpcommon.sol"));
    return SolveLp(Folder().string().c_str(), "nul", keyword, false);
}

SolveResult EngineRunFixture::SolveMip(bool load)
{
    WriteSolveConfig(File("CONFIG.LPS"), true);
    SolveResult r;
    const std::string folder = Folder().string();
    if (load)
        r.load = LoadGenerated("MIPLOAD");
    if (SolveLp(folder.c_str(), "nul", "MIPMODEL", false) != 1)
        return r;
    r.result = SolveLp(folder.c_str(), "nul", "MIPSOLVE", false, r.objective);
    return r;
}

// The solve goes ahead whatever the load returned, so a test that loads should look at r.load as
// well as r.result. Without load, the solver works from what an earlier call left.
SolveResult EngineRunFixture::Solve(bool load)
{
    WriteSolveConfig(File("CONFIG.LPS"));
    SolveResult r;
    const std::string folder = Folder().string();
    if (load)
        r.load = LoadGenerated("LOAD");
    r.result = SolveLp(folder.c_str(), "nul", "", false, r.objective);
    return r;
}

// Rows come first in the records, so the loop starts at the row count: with 3 rows and 8 records
// it takes records 3 to 7. A name that occurs twice keeps its last value. A failed read is
// reported but does not stop the test.
std::map<std::string, double> EngineRunFixture::SolutionActivities() const
{
    SolutionFileData data;
    CString error;
    EXPECT_TRUE(ReadSolutionFile(CString(File("SOLUTION.FIL").c_str()), data, error)) << error.str();
    std::map<std::string, double> got;
    for (std::size_t i = static_cast<std::size_t>(data.RowCount()); i < data.records.size(); ++i)
        got[data.records[i].name.str()] = data.records[i].values[0];
    return got;
}

// Checks just the names in want; other activities in the solution are ignored. A missing name ends
// the check at once, while a wrong value is reported and the loop goes on.
void EngineRunFixture::ExpectActivities(const std::map<std::string, double>& want) const
{
    const std::map<std::string, double> got = SolutionActivities();
    for (const auto& [name, value] : want)
    {
        const auto it = got.find(name);
        ASSERT_NE(it, got.end()) << name;
        // Relative tolerance for large values, absolute below 1: 250 may be off by 0.00025, and
        // 0.2 by 0.000001.
        EXPECT_LE(std::fabs(it->second - value), 1e-6 * std::max(1.0, std::fabs(value)))
            << name << " " << it->second << " expected " << value;
    }
}

// Copies the messages, so the result stays valid after the list is cleared. A message naming
// several tables keeps the first, and one naming none gets an empty table name.
std::vector<EngineRunFixture::Message> EngineRunFixture::EngineMessages() const
{
    std::vector<Message> out;
    const CEngineMessageList& list = GetEngineMessages();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        const CErrorMessage& m = list.GetAt(i);
        out.push_back({m.m_strCode.str(), m.m_strMessage.str(),
                       m.m_aTables.GetSize() > 0 ? m.m_aTables[0].str() : std::string(), m.m_strRow.str(),
                       m.m_strColumn.str()});
    }
    return out;
}

std::string EngineRunFixture::MessageText() const
{
    std::string out;
    for (const Message& m : EngineMessages())
        out += m.code + " " + m.text + " [" + m.table + "|" + m.row + "|" + m.column + "]\n";
    return out;
}

// Table, row and column must match exactly, so an empty one matches only messages without it;
// words may stand anywhere in the text.
bool EngineRunFixture::HasMessage(const std::string& table, const std::string& row, const std::string& column,
                                  const std::string& words) const
{
    for (const Message& m : EngineMessages())
        if (m.table == table && m.row == row && m.column == column && m.text.find(words) != std::string::npos)
            return true;
    return false;
}

// Runs one case from start to end: set it, let the engine make its changes, solve, compare. It
// solves without loading, so the base problem must have been loaded before, for instance by
// SolveBaseAgain or LoadMipBaseAgain. A failed ASSERT leaves before the case is cleared, and
// TearDown then clears it.
void EngineRunFixture::ExpectTwinCase(int number, const weighttest::WeightCase& c, bool mip)
{
    SCOPED_TRACE(c.name);
    SetCurrentCase(number, {{c.table.c_str(), c.row.c_str(), c.column.c_str(), c.value}});
    ASSERT_EQ(NextCase().result, 0) << MessageText();
    const SolveResult s = mip ? SolveMip(false) : Solve(false);
    ASSERT_EQ(s.result, 1);
    EXPECT_LE(std::fabs(s.objective - c.objective), 1e-6 * std::max(1.0, std::fabs(c.objective)))
        << s.objective << " expected " << c.objective;
    ExpectActivities(c.activities);
    ClearCurrentCase();
}

void EngineRunFixture::ClearEngineMessages() const
{
    GetEngineMessages().RemoveAll();
}

} // namespace enginetest
