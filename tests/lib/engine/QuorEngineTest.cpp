// The engine library through the program's loader and host: a generic LP
// given as ROWS and BOUNDS tables is generated, solved by the program's solve
// entry and reaches its optimum; the files it leaves are read back by the
// program's own readers; cases become MODIFY.DAT records the solve path
// applies; a stop or an abort during generation leaves nothing behind.
#include "EngineRunFixture.h"

#include "appcore/EventPump.h"
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "host/HostCallbackTable.h"
#include "host/HostFileServices.h"
#include "host/ModelTableReader.h"
#include "formats/ModelType.h"
#include "formats/ModifyFile.h"
#include "formats/MpsFileIo.h"
#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"

#include <gtest/gtest.h>

#include <cmath>

#include <dlfcn.h>

using enginetest::EngineRunFixture;

namespace
{

class QuorEngineRun : public EngineRunFixture
{
};

// Asks for a stop at the given dispatch, as the Stop command would.
class StopAfterPump : public IEventPump
{
public:
    explicit StopAfterPump(int stopAt) : m_stopAt(stopAt) {}
    void DispatchPendingEvents() override
    {
        if (++m_count == m_stopAt)
            theApp.RequestStop();
    }

private:
    int m_stopAt;
    int m_count = 0;
};

// A table request that ends the run through the abort slot, as the host does
// when the planner stops a run that cannot stop on its own.
int AbortingTableRequest(const char*, const char*, int, int, int, int, int, int, int*, int*, int*, char*, char*, char*,
                         float*, char*, char*, int)
{
    HostAbortRun(41);
}

} // namespace

TEST_F(QuorEngineRun, AGenericLpFromRowsAndBoundsReachesItsOptimum)
{
    ASSERT_TRUE(OpenModel("tiny"));
    const EngineCallResult g = Generate();
    ASSERT_FALSE(g.aborted) << g.failure.str();
    ASSERT_EQ(g.result, 0) << MessageText();
    for (const char* file : {"MPSPROB.MPS", "tables.map", "tables.fil", "Vtworg.dat", "modify00.dat", "case.fil"})
        EXPECT_TRUE(Exists(file)) << file;
    const enginetest::SolveResult s = Solve();
    EXPECT_EQ(s.load, 1);
    ASSERT_EQ(s.result, 1);
    EXPECT_NEAR(s.objective, 11.0, 1e-9);
    EXPECT_EQ(Recurse("    ").result, 0);
    EXPECT_FALSE(Exists("recurse.dat")) << "one pass: no further pass is asked for";
    EXPECT_EQ(Recurse("EXIT").result, 0);

    // The solution the solve path wrote from the engine's matrix.
    SolutionFileData solution;
    CString error;
    ASSERT_TRUE(ReadSolutionFile(CString(File("SOLUTION.FIL").c_str()), solution, error)) << error.str();
    EXPECT_EQ(solution.RowCount(), 3);
    EXPECT_EQ(solution.ColumnCount(), 2);
}

TEST_F(QuorEngineRun, TheMatrixAndTheCacheReadBackThroughTheProgramsReaders)
{
    ASSERT_TRUE(OpenModel("tiny"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const std::string mps = Read("MPSPROB.MPS");
    ASSERT_GT(mps.size(), 68u);
    EXPECT_EQ(static_cast<unsigned char>(mps[67]), 0xFF) << "the solver's marker byte";
    EXPECT_EQ(mps.find('\n'), 68u);
    EXPECT_EQ(mps.substr(69, 15), "ROWS\n N  OBJFN\n") << "the objective row first";
    EXPECT_NE(mps.find("    X1        LCAP                 1\n"), std::string::npos) << "one coefficient per record";

    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(CString(File("MPSPROB.MPS").c_str()), matrix, error)) << error.str();
    EXPECT_EQ(matrix.m_Rows.GetSize(), 3);
    ASSERT_EQ(matrix.m_Cols.GetSize(), 2);
    const CMpsCol* x1 = matrix.m_Cols.Find(CMpsCol("X1"));
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(x1->m_Values.GetSize(), 3);
    EXPECT_DOUBLE_EQ(x1->FindValue("OBJFN")->m_dValue, 3.0);
    const CMpsRowVal* rhs = matrix.m_Rhs.Find(CMpsRowVal("LRES"));
    ASSERT_NE(rhs, nullptr);
    EXPECT_DOUBLE_EQ(rhs->m_dValue, 6.0);
    ASSERT_EQ(matrix.m_Bounds.GetSize(), 1);
    EXPECT_EQ(matrix.m_Bounds[0]->m_nType, MPSBOUND_UP);

    CTableFilTable rows;
    std::string cacheError;
    ASSERT_TRUE(enginetest::ReadCachedTable(Folder().string(), "ROWS", rows, cacheError)) << cacheError;
    EXPECT_EQ(rows.GetRowCount(), 3);
    float value = 0;
    EXPECT_FALSE(rows.GetCellValue("LRES", "RHS", value));
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_TRUE(rows.IsCellMissing("OBJFN", "RHS"));
}

TEST_F(QuorEngineRun, ACaseBecomesModificationsAndTheCacheHoldsTheCase)
{
    ASSERT_TRUE(OpenModel("tiny"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_NEAR(Solve().objective, 11.0, 1e-9);

    // A right-hand side and a bound: max 3 X1 + 2 X2, X1 + X2 <= 4, X1 + 3 X2 <= 9, X1 <= 3.5
    // gives X1 = 3.5, X2 = 0.5: 11.5.
    SetCurrentCase(1, {{"ROWS", "LRES", "RHS", 9}, {"BOUNDS", "X1", "MAX", 3.5}});
    const EngineCallResult c = NextCase();
    ASSERT_EQ(c.result, 0) << MessageText();
    std::vector<ModifyRecord> records;
    CString error;
    ASSERT_TRUE(ReadModifyFile(CString(File("MODIFY.DAT").c_str()), records, error)) << error.str();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].row, 2); // LRES in matrix-file order
    EXPECT_EQ(records[0].column, MODIFY_RHS);
    EXPECT_EQ(records[0].value, 9.0);
    EXPECT_EQ(records[1].row, MODIFY_UPPER);
    EXPECT_EQ(records[1].column, 3); // X1: the first column after three rows
    const enginetest::SolveResult s = Solve(false);
    ASSERT_EQ(s.result, 1);
    EXPECT_NEAR(s.objective, 11.5, 1e-9);

    CTableFilTable rows;
    std::string cacheError;
    ASSERT_TRUE(enginetest::ReadCachedTable(Folder().string(), "ROWS", rows, cacheError)) << cacheError;
    float value = 0;
    rows.GetCellValue("LRES", "RHS", value);
    EXPECT_FLOAT_EQ(value, 9.0f) << "the cache describes the case";

    // No case left: no MODIFY.DAT, the run ends.
    ClearCurrentCase();
    EXPECT_EQ(NextCase().result, 0);
    EXPECT_FALSE(Exists("MODIFY.DAT"));
}

// The engine keeps the last generation's model for the calls that follow;
// each case must still be built from its own tables, whichever case, and
// whichever of its models, came before.
TEST_F(QuorEngineRun, EachCaseIsBuiltFromItsOwnTablesWhateverCameBefore)
{
    ASSERT_TRUE(OpenModel("tiny"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_NEAR(Solve().objective, 11.0, 1e-9);
    struct Step
    {
        std::vector<CaseCell> cells;
        std::vector<std::pair<int, int>> records; // row, column of each MODIFY.DAT record
    };
    const Step steps[] = {
        {{{"ROWS", "LRES", "RHS", 9}}, {{2, MODIFY_RHS}}},
        {{{"BOUNDS", "X1", "MAX", 3.5}}, {{MODIFY_UPPER, 3}}},
        {{{"BOUNDS", "X1", "MAX", 3.5}}, {{MODIFY_UPPER, 3}}}, // the same tables again
        {{}, {}},
        {{{"ROWS", "LRES", "RHS", 9}, {"BOUNDS", "X1", "MAX", 3.5}}, {{2, MODIFY_RHS}, {MODIFY_UPPER, 3}}},
    };
    int number = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE("case " + std::to_string(++number));
        SetCurrentCase(number, step.cells);
        ASSERT_EQ(NextCase().result, 0) << MessageText();
        std::vector<ModifyRecord> records;
        CString error;
        ASSERT_TRUE(ReadModifyFile(CString(File("MODIFY.DAT").c_str()), records, error)) << error.str();
        ASSERT_EQ(records.size(), step.records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            EXPECT_EQ(records[i].row, step.records[i].first);
            EXPECT_EQ(records[i].column, step.records[i].second);
        }
        // The recursion pass and the listing of the case see the case too.
        ASSERT_EQ(Solve(false).result, 1);
        ASSERT_EQ(Recurse("    ").result, 0) << MessageText();
        ASSERT_EQ(Report("CaseSummary.lst", "SUMMARY").result, 0) << MessageText();
    }
    const std::string listing = Read("CaseSummary.lst");
    EXPECT_NE(listing.find("11.5"), std::string::npos) << "the last case's optimum is listed";
}

TEST_F(QuorEngineRun, ACaseNeedingNewStructureIsSkippedNamingItsPlace)
{
    ASSERT_TRUE(OpenModel("tiny"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ClearEngineMessages();
    SetCurrentCase(2, {{"ROWS", "LRES", "X3", 1}});
    EXPECT_EQ(NextCase().result, 1) << "skip the case";
    bool named = false;
    for (const auto& m : EngineMessages())
        named = named || (m.table == "ROWS" && m.column == "X3");
    EXPECT_TRUE(named) << MessageText();

    // The skipped case is never solved: the cache still describes the base
    // and holds no record of the case.
    CTableFilTable rows;
    std::string cacheError;
    ASSERT_TRUE(enginetest::ReadCachedTable(Folder().string(), "ROWS", rows, cacheError)) << cacheError;
    EXPECT_LT(rows.FindColumn("X3"), 0);
    EXPECT_FALSE(Exists("tables000rec.map"));
    EXPECT_FALSE(Exists("tables000rec.fil"));
}

// A table with many bad rows: the first errors are reported one by one with
// their places, the others counted on one line, in the messages and the run log.
TEST_F(QuorEngineRun, ManyInputErrorsAreReportedUpToACapAndCounted)
{
    ASSERT_TRUE(OpenModel("tiny"));
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    log->ClearLines();
    ClearEngineMessages();
    constexpr int kBadRows = 250;
    std::vector<std::string> names;
    for (int i = 0; i < kBadRows; ++i)
        names.push_back("Q" + std::to_string(1000 + i)); // no row type begins with Q
    std::vector<CaseCell> cells;
    for (const std::string& name : names)
        cells.push_back({"ROWS", name.c_str(), "X1", 1});
    SetCurrentCase(1, cells);
    EXPECT_EQ(Generate().result, 2);

    const auto messages = EngineMessages();
    int placed = 0;
    for (const auto& m : messages)
        placed += m.table == "ROWS" && m.row.rfind("Q", 0) == 0 ? 1 : 0;
    EXPECT_EQ(placed, 100) << "the first errors, each with its row";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.find("150 more errors not listed"), std::string::npos) << MessageText();
    EXPECT_LE(messages.size(), 102u);

    int errorLines = 0;
    bool counted = false;
    for (const RunLogLine& line : log->GetLines())
    {
        errorLines += line.text.Find("*** Error:") == 0 ? 1 : 0;
        counted = counted || line.text.Find("150 more errors not listed") >= 0;
        if (line.text.Find("(table ROWS, row Q1000") >= 0)
        {
            EXPECT_EQ(line.severity, RUNMSG_ERROR) << "errors reach the console's echo";
        }
    }
    EXPECT_TRUE(counted);
    EXPECT_EQ(errorLines, 101) << "the same cap in the run log";
}

TEST_F(QuorEngineRun, StopDuringGenerationEndsPromptlyAndLeavesNoMatrix)
{
    ASSERT_TRUE(OpenModel("tiny"));
    Services::Get().SetEvents(std::make_unique<StopAfterPump>(2));
    const EngineCallResult g = Generate();
    Services::Get().SetEvents(nullptr);
    EXPECT_FALSE(g.aborted);
    EXPECT_EQ(g.result, 3) << "the engine's stopped code";
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    EXPECT_FALSE(Exists("tables.map"));
}

TEST_F(QuorEngineRun, AbortThroughTheEngineLeavesNothingOpen)
{
    ASSERT_TRUE(OpenModel("tiny"));
    QuorHostCallbackTable& callbacks = GetHostArea().callbacks;
    const QuorReadModelTableFn saved = callbacks.ReadModelTable;
    callbacks.ReadModelTable = &AbortingTableRequest;
    const EngineCallResult g = Generate();
    callbacks.ReadModelTable = saved;
    EXPECT_TRUE(g.aborted);
    EXPECT_EQ(g.abortCode, 41);
    EXPECT_EQ(CountOpenHostFileHandles(), 0);
    EXPECT_FALSE(Exists("MPSPROB.MPS"));
    // The host goes on: the next generation works.
    EXPECT_EQ(Generate().result, 0);
}

// Every edition refuses a model of a type another edition takes.
TEST_F(QuorEngineRun, EveryEditionLoadsAndRefusesAModelOfAnotherType)
{
    for (EngineEdition e : {EngineEdition::Periodic, EngineEdition::Global, EngineEdition::GlobalPeriodic})
    {
        const char* refusal = e == EngineEdition::Periodic ? "not a periodic model"
                              : e == EngineEdition::Global ? "not a global model"
                                                           : "not a global periodic model";
        ASSERT_TRUE(GetEngineLibraries().LoadEdition(e)) << GetEngineLibraries().GetLastError();
        const EngineEntries& entries = GetEngineLibraries().Entries(e);
        QuorEngineHostArea& area = GetHostArea();
        std::string model(kModelNameWidth, ' ');
        ClearEngineMessages();
        const EngineCallResult r = CallEngineEntry(
            [&]
            {
                return entries.generate(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth,
                                        &area.callbacks, &area.parameters);
            });
        EXPECT_EQ(r.result, 5);
        ASSERT_FALSE(EngineMessages().empty());
        EXPECT_NE(EngineMessages().front().text.find(refusal), std::string::npos);
        GetEngineLibraries().ReleaseEdition(e);
    }
    // The standard entries name a model of another type as such, and a type
    // number that is no model type as none.
    for (const auto& [type, refusal] :
         {std::pair<int, const char*>{MODELTYPE_PERIODIC, "model type 1 is not a standard model"},
          {7, "there is no model type 7"}})
    {
        GetHostArea().parameters.modelType = type;
        ClearEngineMessages();
        const EngineCallResult r = Generate();
        GetHostArea().parameters.modelType = MODELTYPE_STANDARD;
        EXPECT_EQ(r.result, 5);
        ASSERT_FALSE(EngineMessages().empty());
        EXPECT_EQ(EngineMessages().front().text, refusal);
    }
    // A report kind the entries do not have is named as none.
    ClearEngineMessages();
    EXPECT_EQ(Report("WIDE.LST", "WIDE").result, 0);
    ASSERT_FALSE(EngineMessages().empty());
    EXPECT_EQ(EngineMessages().front().text.rfind("there is no report kind WIDE", 0), 0u);
}

TEST_F(QuorEngineRun, SmallEntriesAnswerAsTheirCallersExpect)
{
    void* lib = ::dlopen(enginetest::EngineLibraryPath(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    // LAPACK: the dense solve of 2 x + y = 5, x + 3 y = 10 (column by column).
    auto lapack = reinterpret_cast<int (*)(int*, int*, double*, double*, int*)>(::dlsym(lib, "LAPACK"));
    ASSERT_NE(lapack, nullptr);
    int n = 2, nrhs = 1, pivots[2];
    double a[4] = {2, 1, 1, 3}, b[2] = {5, 10};
    EXPECT_EQ(lapack(&n, &nrhs, a, b, pivots), 0);
    EXPECT_NEAR(b[0], 1.0, 1e-12);
    EXPECT_NEAR(b[1], 3.0, 1e-12);
    double singular[4] = {1, 2, 2, 4}, c[2] = {1, 1};
    EXPECT_NE(lapack(&n, &nrhs, singular, c, pivots), 0);

    // Blend correlation 4 (CCAI) names its output and inputs; its
    // calculation gives the value and the derivative matrix. A number
    // outside the set names nothing.
    auto setCalc = reinterpret_cast<int (*)(int*, const char*, int, const char*, int, char*, int, int*, char*, int,
                                            int*, int*, void*, int*)>(::dlsym(lib, "VENKDORFSETCALC"));
    auto doCalc =
        reinterpret_cast<int (*)(int*, int*, int*, const char*, int, const char*, int, const double*, double*, void*)>(
            ::dlsym(lib, "VENKDORFDOCALC"));
    ASSERT_NE(setCalc, nullptr);
    ASSERT_NE(doCalc, nullptr);
    int equation = 4, outputs = 0, inputs = 0, handle = 0, nameLength = -1, one = 1;
    char out[400], in[400];
    int flags[100] = {-1};
    EXPECT_EQ(setCalc(&equation, "FUE", 3, " ", 1, out, 400, &outputs, in, 400, &inputs, &handle, flags, &nameLength),
              0);
    EXPECT_EQ(nameLength, 3);
    EXPECT_EQ(std::string(out, 3), "CCA");
    EXPECT_EQ(std::string(in, 6), "SPGVIS");
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(flags[0], 0);
    const double values[2] = {0.95, 380};
    double ccai = 0, matrix[2] = {};
    EXPECT_EQ(doCalc(&equation, &handle, &one, " ", 1, "FUE", 3, values, &ccai, matrix), 0);
    EXPECT_NEAR(ccai, 950 - 140.7 * std::log10(std::log10(380.85)) - 80.6, 1e-9);
    EXPECT_EQ(matrix[0], 1000);
    int unknown = 99;
    EXPECT_NE(setCalc(&unknown, "FUE", 3, " ", 1, out, 400, &outputs, in, 400, &inputs, &handle, flags, &nameLength),
              0);
    EXPECT_EQ(inputs, 0);

    auto dodb = reinterpret_cast<int (*)(const char*, int, int*, QuorHostCallbackTable*, QuorHandle)>(
        ::dlsym(lib, "DODBLOCAL"));
    ASSERT_NE(dodb, nullptr);
    // No model to describe: nothing is written, which the host takes as done
    // (1, not a failure that stops the run).
    int status = 0;
    EXPECT_EQ(dodb(std::string(256, ' ').c_str(), 256, &status, &GetHostArea().callbacks, 0), 1);
    ::dlclose(lib);
}

TEST_F(QuorEngineRun, TheMatrixListingListsEveryCoefficient)
{
    ASSERT_TRUE(OpenModel("tiny"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    const EngineEntries& e = GetEngineLibraries().Entries(EngineEdition::Standard);
    auto padded = [](const char* text, int width)
    {
        std::string s(text);
        s.resize(static_cast<std::size_t>(width), ' ');
        return s;
    };
    const std::string model = padded("tiny", kModelNameWidth), listing = padded("MATRIX.LST", kListingNameWidth);
    const std::string order = padded("FILE", 4), file = padded("MPSPROB.MPS", 256);
    QuorEngineHostArea& area = GetHostArea();
    const EngineCallResult r = CallEngineEntry(
        [&]
        {
            return e.listing(kProblemSizeWord, kProblemSizeWidth, model.data(), kModelNameWidth, listing.data(),
                             kListingNameWidth, order.data(), 4, file.data(), 256, &area.callbacks, &area.parameters);
        });
    EXPECT_EQ(r.result, 0) << MessageText();
    const std::string text = Read("MATRIX.LST");
    EXPECT_NE(text.find("3 rows, 2 columns"), std::string::npos) << text;
    const std::size_t objective = text.find("X1        OBJFN");
    const std::size_t capacity = text.find("X1        LCAP");
    ASSERT_NE(objective, std::string::npos) << text;
    ASSERT_NE(capacity, std::string::npos) << text;
    EXPECT_LT(objective, capacity) << "file order";
    EXPECT_NE(text.find("X2        LRES              3.000000"), std::string::npos) << text;
}
