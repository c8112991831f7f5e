// Parametric studies on a small problem held by the SLP solver: the steps of
// one group, two groups crossed, each step's optimum against the problem
// solved by hand, the step files, the result tables, and the faults (an
// unknown name, a step that cannot be solved, a stop between steps).
#include "analysis/parametric/ParametricAnalysis.h"
#include "appcore/QUOR32App.h"
#include "formats/ParametricOverrideFile.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/WksTbl.h"
#include "tables/worksheet/WksFile.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace
{

// Maximise a SELLAAA + 2 SELLBBB with SELLAAA + SELLBBB <= CAP, SELLAAA <= 8
// and SELLBBB <= u (a 3, CAP 10, u 8 at the base).
struct SmallProblem
{
    testsupport::TempFolder folder{"parametric-study"};
    CQuorModelFile model;
    IQLAV_Control control;
    IQVTMgr* problem = nullptr;
    int objective = 0, cap = 0, a = 0, b = 0;

    SmallProblem()
    {
        model.SetModelDirectory(CString(folder.path().string().c_str()));
        control.InitializeServer(folder.path().string(), folder.path().string(), 0);
        control.CreateProblem();
        control.AttachToProblem(problem);
        objective = problem->AddRow("OBJFN", 'N');
        a = problem->AddColumn("SELLAAA");
        b = problem->AddColumn("SELLBBB");
        problem->Columns()[static_cast<std::size_t>(a)].m_dUpper = 8;
        problem->Columns()[static_cast<std::size_t>(b)].m_dUpper = 8;
        auto& data = problem->GetModelData();
        data.SetCoefficient(objective, a, 3.0);
        data.SetCoefficient(objective, b, 2.0);
        cap = problem->AddRow("CAP", 'L');
        problem->Rows()[static_cast<std::size_t>(cap)].m_dRhs = 10;
        data.SetCoefficient(cap, a, 1.0);
        data.SetCoefficient(cap, b, 1.0);
        control.SetOption("OPTDIRECTION", "MAXIMIZE");
        control.Initialize();
        control.RunStep(kQlavStepSolve);
    }
};

// The optimum by hand: the dearer product fills the capacity first.
double Optimum(double priceA, double capacity, double upperB)
{
    double x = 0, y = 0;
    if (priceA >= 2)
    {
        x = std::min(8.0, capacity);
        y = std::min(upperB, capacity - x);
    }
    else
    {
        y = std::min(upperB, capacity);
        x = std::min(8.0, capacity - y);
    }
    return priceA * x + 2 * y;
}

ParametricParameter Parameter(const char* name, int type, double initial, double delta, double final, int group,
                              int xprod)
{
    ParametricParameter p;
    p.name = name;
    p.type = type;
    p.initial = initial;
    p.delta = delta;
    p.final = final;
    p.group = group;
    p.xprod = xprod;
    return p;
}

struct StudyRun
{
    std::map<CString, std::size_t> rows;
    std::vector<std::pair<int, double>> overrides; // step, SELLAAA's value in the step file
    std::vector<int> steps;
};

void StartStudy(CParametricAnalysis& study, SmallProblem& p, const std::vector<ParametricParameter>& parameters,
                StudyRun& run)
{
    study.m_nSolutionID = 7;
    study.m_nCaseID = 1;
    study.m_store = [&run](const AnalysisTableRows& rows, CString&)
    {
        run.rows[rows.table] = rows.rows.size();
        return TRUE;
    };
    const std::string file = p.folder.path().string() + "/ParametricOverrides.dat";
    study.m_onStep = [&run, file](int step, const CString&)
    {
        run.steps.push_back(step);
        CParametricOverrides overrides;
        CString error;
        double value = 1e30;
        if (overrides.Read(CString(file.c_str()), error))
            overrides.Find("SELLAAA", ".", "", "", value);
        run.overrides.emplace_back(step, value);
    };
    study.AttachControlObject(&p.control);
    study.AddParameters(parameters);
    theApp.SetIdle(FALSE); // a run is under way: no stop asked
}

const CParaObj& Object(const CParametricAnalysis& study, const char* name)
{
    for (const auto& o : study.m_dataObjects)
        if (o->m_strTag == name)
            return *o;
    throw std::runtime_error(name);
}

} // namespace

TEST(ParametricStudy, CrossedGroupsSolveEveryPairOfStepsWarmAndPutTheProblemBack)
{
    testsupport::AppStateGuard guard;
    SmallProblem p;
    CParametricAnalysis study(p.model, 0);
    StudyRun run;
    // Group 1 moves the price of AAA and the capacity together; group 2 the
    // upper bound of BBB; XPROD 0 crosses them: 3 x 3 steps.
    StartStudy(study, p,
               {Parameter("SELLAAA", 1, 3, -1, 1, 1, 0), Parameter("CAP", 3, 10, 1, 12, 1, 0),
                Parameter("SELLBBB", 4, 8, -2, 4, 2, 0)},
               run);
    ASSERT_TRUE(study.ProcessDataObjects());
    EXPECT_EQ(ParametricStepCount(study.m_hStudy), 9);
    study.LoadDisplays(p.model, {});
    ASSERT_EQ(study.m_displayObjects.size(), 1u);
    EXPECT_EQ(study.m_displayObjects[0]->m_strTag, "OBJFN");
    ASSERT_TRUE(study.Solve(0, 0));
    study.RetrieveResults();

    const CDisplayObj& objective = *study.m_displayObjects[0];
    ASSERT_EQ(objective.m_results.size(), 9u);
    const CParaObj& price = Object(study, "SELLAAA");
    const CParaObj& capacity = Object(study, "CAP");
    const CParaObj& upper = Object(study, "SELLBBB");
    ASSERT_EQ(price.m_results.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k)
    {
        const double a = price.m_results[k].m_dValue, c = capacity.m_results[k].m_dValue;
        const double u = upper.m_results[k].m_dValue;
        // The outer group moves every third step, the inner one each step.
        EXPECT_DOUBLE_EQ(a, 3.0 - static_cast<double>(k / 3));
        EXPECT_DOUBLE_EQ(c, 10.0 + static_cast<double>(k / 3));
        EXPECT_DOUBLE_EQ(u, 8.0 - 2.0 * static_cast<double>(k % 3));
        EXPECT_NEAR(objective.m_results[k].m_dValue, Optimum(a, c, u), 1e-6) << "step " << k + 1;
        EXPECT_EQ(objective.m_results[k].m_nParametricCaseID, static_cast<int>(k) + 1);
        EXPECT_EQ(objective.m_results[k].m_nXprodID, 0);
        EXPECT_DOUBLE_EQ(objective.m_results[k].m_dXprodValue, u);
        // The capacity row's activity: the products sold.
        EXPECT_NEAR(capacity.m_results[k].m_dActivity, std::min(c, 8.0 + u), 1e-6);
    }
    // Each step was exported with its parameter values in the step file,
    // which is gone afterwards.
    ASSERT_EQ(run.overrides.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k)
    {
        EXPECT_EQ(run.overrides[k].first, static_cast<int>(k) + 1);
        EXPECT_DOUBLE_EQ(run.overrides[k].second, price.m_results[k].m_dValue);
    }
    EXPECT_FALSE(std::filesystem::exists(p.folder.path() / "ParametricOverrides.dat"));
    // The problem is the base problem again.
    auto& data = p.problem->GetModelData();
    EXPECT_DOUBLE_EQ(data.FindCoefficient(p.objective, p.a)->m_dCoef, 3.0);
    EXPECT_DOUBLE_EQ(p.problem->Rows()[static_cast<std::size_t>(p.cap)].m_dRhs, 10.0);
    EXPECT_DOUBLE_EQ(p.problem->Columns()[static_cast<std::size_t>(p.b)].m_dUpper, 8.0);

    ASSERT_TRUE(study.WriteAnalysisHeader());
    const std::map<CString, std::size_t> want{{"PrSolutionAnalysis", 1}, {"PrParametricAnalysis", 1},
                                              {"PrParaObj", 3},          {"PrParaResult", 27},
                                              {"PrDisplay", 1},          {"PrDisplayResult", 9}};
    EXPECT_EQ(run.rows, want);
}

TEST(ParametricStudy, GroupsWithoutCrossProductAreStudiedOneAfterTheOther)
{
    testsupport::AppStateGuard guard;
    SmallProblem p;
    CParametricAnalysis study(p.model, 1);
    StudyRun run;
    // Fixed values of AAA (type 2) in group 1, then the capacity alone.
    StartStudy(study, p, {Parameter("SELLAAA", 2, 0, 4, 8, 1, -1), Parameter("CAP", 3, 6, 2, 10, 2, -1)}, run);
    ASSERT_TRUE(study.ProcessDataObjects());
    EXPECT_EQ(ParametricStepCount(study.m_hStudy), 6);
    study.LoadDisplays(p.model, {});
    ASSERT_TRUE(study.Solve(0, 0));
    study.RetrieveResults();
    const CDisplayObj& objective = *study.m_displayObjects[0];
    // Group 1: AAA fixed at 0, 4, 8 with CAP 10; group 2: CAP 6, 8, 10 with AAA free.
    const double want[] = {16, 24, 28, 18, 24, 28};
    ASSERT_EQ(objective.m_results.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k)
    {
        EXPECT_NEAR(objective.m_results[k].m_dValue, want[k], 1e-6) << "step " << k + 1;
    }
    EXPECT_EQ(Object(study, "SELLAAA").m_results.size(), 3u);
    EXPECT_EQ(Object(study, "CAP").m_results.size(), 3u);
    // The write flag keeps each step's solution.
    EXPECT_TRUE(std::filesystem::exists(p.folder.path() / "Parametric_006.kwr"));
    EXPECT_DOUBLE_EQ(p.problem->Columns()[static_cast<std::size_t>(p.a)].m_dLower, 0.0);
}

// The model's PARAOBJ table gives the study its parameters: the capacity
// stepped from 6 by 2 to 10 makes three steps; without the table there is
// nothing to study.
TEST(ParametricStudy, TheModelsParaObjTableGivesTheSteps)
{
    // Shows the input: PARAOBJ
    testsupport::AppStateGuard guard;
    InstallWorksheetTableReaders();
    SmallProblem p;
    ParaObjInput input;
    CString message;
    ReadParaObjInput(p.model, input);
    EXPECT_FALSE(CheckParaObjTable(input, message));

    CXlsxEditor editor;
    ASSERT_TRUE(editor.CreateNew("PARAOBJ"));
    const char* const header[] = {"ROWNAMES", "TEXT", "INITIAL", "DELTA", "FINAL", "TYPE", "GROUP"};
    for (int c = 0; c < 7; ++c)
        editor.SetText(0, 0, c, header[c]);
    editor.SetText(0, 1, 0, "CAP");
    editor.SetText(0, 1, 1, "Capacity");
    const double cells[] = {6, 2, 10, 3, 1};
    for (int c = 0; c < 5; ++c)
        editor.SetNumber(0, 1, c + 2, cells[c]);
    ASSERT_TRUE(editor.SaveAs((p.folder.path() / "Parametric.xlsx").string().c_str()));
    auto* table = new CQuorModelFileTable("PARAOBJ", 0);
    table->AddSourceText("Parametric.xlsx[PARAOBJ]", true, COleDateTime());
    p.model.m_tables.Add(table);
    p.model.SortTables();

    ASSERT_TRUE(ReadParaObjInput(p.model, input));
    ASSERT_TRUE(CheckParaObjTable(input, message)) << message.str();
    std::vector<CString> lines;
    const std::vector<ParametricParameter> parameters = ReadParametricParameters(input, 0, {}, lines);
    CParametricAnalysis study(p.model, 0);
    StudyRun run;
    StartStudy(study, p, parameters, run);
    ASSERT_TRUE(study.ProcessDataObjects());
    EXPECT_EQ(ParametricStepCount(study.m_hStudy), 3);
    study.LoadDisplays(p.model, {});
    ASSERT_TRUE(study.Solve(0, 0));
    study.RetrieveResults();
    const CDisplayObj& objective = *study.m_displayObjects[0];
    ASSERT_EQ(objective.m_results.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(objective.m_results[k].m_dValue, Optimum(3, 6 + 2.0 * k, 8), 1e-6) << "step " << k + 1;
    ReleaseWksFileCache(TRUE);
}

TEST(ParametricStudy, FaultsAreSaidAndTheRestGoesOn)
{
    testsupport::AppStateGuard guard;
    SmallProblem p;
    {
        // An unknown parameter is said and left out; an unknown display too,
        // and neither is stored; a step that cannot be solved (AAA fixed
        // above the capacity) is named and the others are kept.
        CParametricAnalysis study(p.model, 0);
        StudyRun run;
        StartStudy(study, p, {Parameter("SELLZZZ", 4, 1, 1, 2, 1, -1), Parameter("SELLAAA", 2, 6, 4, 14, 2, -1)}, run);
        ASSERT_TRUE(study.ProcessDataObjects());
        ASSERT_EQ(study.m_messages.size(), 1u);
        EXPECT_NE(study.m_messages.front().Find("SELLZZZ"), -1);
        ParametricDisplayRecord record;
        std::strcpy(record.name, "NOSUCH1X");
        ASSERT_TRUE(study.AddDisplayObject(record));
        study.m_displayObjects.push_back(std::make_unique<CDisplayObj>("NOSUCH1X"));
        study.LoadDisplays(p.model, {});
        study.ExcludeUnknownNames();
        EXPECT_TRUE(Object(study, "SELLZZZ").m_bExcluded);
        EXPECT_TRUE(study.m_displayObjects[0]->m_bExcluded);
        ASSERT_TRUE(study.Solve(0, 0));
        study.RetrieveResults();
        const CDisplayObj& objective = *study.m_displayObjects[1];
        ASSERT_EQ(objective.m_results.size(), 2u); // 6 and 10 solved, 14 not
        EXPECT_EQ(run.steps, (std::vector<int>{1, 2}));
        bool named = false;
        for (const CString& line : study.m_Lines)
            named = named || (line.Find("SELLAAA = 14") != -1 && line.Find("was not solved") != -1);
        EXPECT_TRUE(named);
        ASSERT_TRUE(study.WriteAnalysisHeader());
        EXPECT_EQ(run.rows["PrParaObj"], 1u);
        EXPECT_EQ(run.rows["PrDisplay"], 1u);
    }
    {
        // A stop between steps ends the study without results.
        CParametricAnalysis study(p.model, 0);
        StudyRun run;
        StartStudy(study, p, {Parameter("CAP", 3, 6, 1, 10, 1, -1)}, run);
        study.m_onStep = [&](int step, const CString&)
        {
            run.steps.push_back(step);
            theApp.m_bStopRequested = step == 2;
        };
        ASSERT_TRUE(study.ProcessDataObjects());
        study.LoadDisplays(p.model, {});
        EXPECT_FALSE(study.Solve(0, 0));
        EXPECT_EQ(run.steps, (std::vector<int>{1, 2}));
        theApp.m_bStopRequested = false;
        EXPECT_DOUBLE_EQ(p.problem->Rows()[static_cast<std::size_t>(p.cap)].m_dRhs, 10.0);
    }
    {
        // No parameter left: no study.
        CParametricAnalysis study(p.model, 0);
        StudyRun run;
        StartStudy(study, p, {Parameter("NOSUCH", 3, 1, 1, 2, 1, -1)}, run);
        EXPECT_FALSE(study.ProcessDataObjects());
    }
}
