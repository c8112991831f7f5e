#include "analysis/ranging/FeedRangeMain.h"

#include "analysis/base/AnalysisProblem.h"
#include "analysis/basket/FeedBasketMain.h"
#include "analysis/basket/MinimumFeedstock.h"
#include "analysis/outside/QVTOperations.h"
#include "appcore/RunLog.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "lib/nlmodel/QVTMgr.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "lib/slp/QLAV_Control.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>

namespace
{

const char kRangeRow[] = "FEEDOBJFCN";
const char kMinimumRow[] = "MINFEEDOBJFCN";
constexpr double kAtBound = 0.001;
constexpr double kFloorMargin = 1e-4;

void RemoveRowTerms(IQVTMgr& problem, int row)
{
    auto& terms = problem.Terms();
    terms.erase(
        std::remove_if(terms.begin(), terms.end(), [&](const CQVTTerm& t) { return t.IsLinear() && t.m_nRow == row; }),
        terms.end());
}

// A minimum-feedstock phase given up: its objective row empty, every 0-1
// column fixed at 1 and every big-M row out of the problem, so that nothing
// of the phase limits the feedstocks any more.
void DropMinimumFeedstockModel(IQVTMgr& problem, const std::vector<std::string>& feeds, const char* row)
{
    if (const int r = problem.FindRow(row); r >= 0)
        RemoveRowTerms(problem, r);
    CQVTModelData& data = problem.GetModelData();
    for (const std::string& feed : feeds)
    {
        if (CQVTColumn* binary = data.FindColumn("Y_" + feed))
            binary->m_dLower = binary->m_dUpper = binary->m_dValue = 1;
        if (CQVTRow* bigM = data.FindRow("M_" + feed))
            bigM->m_cType = 'N';
    }
}

CString WithPeriod(const CString& name, const CString& period, bool beforeLast)
{
    if (period.IsEmpty())
        return name;
    if (beforeLast && name.GetLength() > 0)
        return name.Left(name.GetLength() - 1) + period + name.Right(1);
    return name + period;
}

// A column held for the run, with the bounds it comes back to.
struct HeldColumn
{
    int column;
    double lower, upper;
};

// Brings the held columns' bounds back when it goes.
struct HeldBack
{
    IQVTMgr& problem;
    std::vector<HeldColumn>& held;
    ~HeldBack()
    {
        for (const HeldColumn& h : held)
        {
            CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(h.column)];
            c.m_dLower = h.lower;
            c.m_dUpper = h.upper;
        }
    }
};

// The earlier periods' columns fixed at what the base solution (`start`)
// made of them, their bounds kept in `holds`.
void HoldEarlierPeriods(CQVTModelData& data, IQLAV_Control& control, const std::vector<CString>& fixedColumns,
                        const std::vector<double>& start, std::vector<HeldColumn>& holds)
{
    for (const CString& name : fixedColumns)
        if (CQVTColumn* c = data.FindColumn(name.str()))
        {
            holds.push_back({c->m_nIndex, c->m_dLower, c->m_dUpper});
            double level = 0;
            if (static_cast<std::size_t>(c->m_nIndex) < start.size())
                level = start[static_cast<std::size_t>(c->m_nIndex)];
            else if (name.Right(4) == IQVTOperations::kLevelSuffix)
                control.GetRowActivity(name.Left(name.GetLength() - 4).str(), level);
            c->m_dLower = c->m_dUpper = c->m_dValue = level;
        }
}

// Holds the ranged column at the value found (with the floor's margin
// when the value lies inside its bounds); the bound it had.
double HoldRangedColumn(IQVTMgr& problem, int index, bool maximise, double held)
{
    CQVTColumn& column = problem.Columns()[static_cast<std::size_t>(index)];
    const double savedBound = maximise ? column.m_dLower : column.m_dUpper;
    const bool inside = column.m_dLower < held && column.m_dUpper > held;
    if (maximise)
        column.m_dLower = inside ? held - kFloorMargin : held;
    else
        column.m_dUpper = inside ? held + kFloorMargin : held;
    return savedBound;
}

} // namespace

int CompareFeedstockInfos(const CFeedstockInfo& a, const CFeedstockInfo& b)
{
    if (a.m_nSolutionID != b.m_nSolutionID)
        return a.m_nSolutionID < b.m_nSolutionID ? -1 : 1;
    if (const int c = a.m_strRangeCase.Compare(b.m_strRangeCase); c != 0)
        return c < 0 ? -1 : 1;
    const int c = a.m_strVariableName.Compare(b.m_strVariableName);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CFeedstockInfoDataBlock::AddFeedstockInfo(const CString& rangeCase, const CString& variable, double value,
                                              double objective)
{
    CFeedstockInfo info;
    info.m_nSolutionID = m_nSolutionID;
    info.m_strSolutionDescription = m_strDescription;
    info.m_nCaseID = m_nCaseID;
    info.m_strCaseDescription = m_strCaseDescription;
    info.m_strRangeCase = rangeCase;
    info.m_strVariableName = variable;
    info.m_dVariableValue = value;
    info.m_dObjective = objective;
    return InsertSortedRecord(
        m_Results, info,
        [](const CFeedstockInfo& a, const CFeedstockInfo& b) { return CompareFeedstockInfos(a, b) < 0; },
        [](const CFeedstockInfo& a, const CFeedstockInfo& b) { return CompareFeedstockInfos(a, b) == 0; });
}

const char* RangingKindLabel(int kind)
{
    switch (kind)
    {
    case 1: return "Feedstock";
    case 2: return "Product";
    case 3: return "Capacity Utilization";
    default: return "Unknown";
    }
}

const char* RangingResultsTable(int kind)
{
    switch (kind)
    {
    case 2: return "PrProductRange";
    case 3: return "PrCapacityRange";
    default: return "PrFeedstockRange";
    }
}

const char* RangingBaseName(int kind)
{
    switch (kind)
    {
    case 2: return "ProductRanging";
    case 3: return "CapacityRanging";
    default: return "FeedstockRanging";
    }
}

CString RangingColumnName(int kind, const CString& item, bool group, const RangingModelKind& model,
                          const CString& period)
{
    const CString p = model.periodic ? period : CString();
    const bool longName = item.GetLength() >= 4;
    switch (kind)
    {
    case 1:
        if (group && model.global)
            return CString("ASUP") + item + (item.GetLength() <= 3 ? "." : "") + p;
        if (group)
            return CString("ABUY") + item + p;
        return WithPeriod(CString("PURC") + item, p, model.global && longName);
    case 2:
        if (group)
            return CString("ASEL") + item + p;
        return CString(model.global ? "SEL" : "SELL") + item + p;
    default:
        return WithPeriod(CString("CCAP") + (model.extendedTags ? item : item.Mid(1)), p, model.global && longName);
    }
}

double RangingObjectiveFloor(const CModelSettingValues& s, double x)
{
    double pct = 0, abs = 0;
    if (s.m_UsePercentageReductionOn.GetValue() != 0)
        pct = s.m_PercentageReduction.GetValue() / 100.0;
    else
        abs = s.m_AbsoluteReduction.GetValue();
    // Taken from the objective's size, so that a loss is held below its value too.
    return std::min(x - abs, x - pct * std::fabs(x));
}

CFeedRangeMain::CFeedRangeMain(CFeedstockInfoDataBlock& block)
    : CSolutionAnalysis(block, "PrRangeAnalysis"), m_block(block)
{
}

BOOL CFeedRangeMain::WriteRangeResults()
{
    AnalysisTableRows rows;
    rows.table = m_strRangeTable.IsEmpty() ? CString(RangingResultsTable(m_nRangeTypeID)) : m_strRangeTable;
    rows.fields = {
        {"SolutionID", 0, 0}, {"SolutionDescription", 1, 64}, {"QuorCaseID", 0, 0},    {"QuorCaseDescription", 1, 64},
        {"RangeCase", 1, 64}, {"VariableName", 1, 32},        {"VariableValue", 2, 0}, {"OBJFN", 2, 0}};
    for (const CFeedstockInfo& info : m_block.m_Results)
        rows.Add(info.m_nSolutionID, info.m_strSolutionDescription, info.m_nCaseID, info.m_strCaseDescription,
                 info.m_strRangeCase, info.m_strVariableName, info.m_dVariableValue, info.m_dObjective);
    return Store(rows);
}

CString CFeedRangeMain::RangeTag(const CString& column) const
{
    if (column.GetLength() <= m_nTagStart)
        return CString();
    return column.Mid(m_nTagStart, m_nTagLength);
}

void CFeedRangeMain::Record(const CString& direction, const CString& name, const CString& label,
                            const std::vector<double>& values, double objective)
{
    CAnalysisInfo& info = AddAnalysisInfo();
    info.m_strAnalysisName = name;
    info.m_strText = direction;
    info.m_dValue = 0;
    info.m_strLabel = label;
    for (std::size_t k = 0; k < m_block.m_SelectedColumns.size(); ++k)
    {
        const CString tag = RangeTag(m_block.m_SelectedColumns[k]);
        m_block.AddFeedstockInfo(label, tag, values[k], objective);
        info.AddVariable(tag, static_cast<int>(k), values[k]);
    }
    info.AddDisplay(kObjectiveName, 0, objective);
    if (m_pControl != nullptr)
        RecordDisplayValues(info, m_displays, *m_pControl);
}

void CFeedRangeMain::ComputeRangeIndices()
{
    if (m_analyses.empty())
        return;
    const CAnalysisInfo* base = nullptr;
    for (const auto& a : m_analyses)
        if (a->m_strLabel == "!Base")
            base = a.get();
    if (base == nullptr)
        return;
    double total = 0;
    for (const auto& v : base->m_arrVariables)
        total += v->m_dActivity;
    CAnalysisInfo& first = *m_analyses.front();
    const std::size_t n = first.m_arrVariables.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        double lo = 1e20, hi = -1e20, b = 0;
        for (const auto& a : m_analyses)
        {
            if (i >= a->m_arrVariables.size())
                continue;
            const double x = a->m_arrVariables[i]->m_dActivity / total;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            if (a.get() == base)
                b = x;
        }
        double f = b == 0 ? 1 : (b - lo) / b;
        double u = b == 1 ? 1 : (hi - b) / (1 - b);
        if (lo == hi)
            f = u = 0;
        f = std::min(f, 1.0);
        u = std::min(u, 1.0);
        CAnalysisObj& v = *first.m_arrVariables[i];
        v.m_dFlexibilityIndex = f;
        v.m_dUtilityIndex = u;
        for (CFeedstockInfo& row : m_block.m_Results)
            if (row.m_strVariableName == v.m_strName)
            {
                row.m_dFlexibilityIndex = f;
                row.m_dUtilityIndex = u;
            }
    }
}

// The state one run of Execute shares between its stages.
struct CFeedRangeMain::RangingRun
{
    RangingRun(CQlav& q, const CModelSettingValues& s, int k, const std::vector<CString>& selectedColumns)
        : qlav(q), settings(s), kind(k), control(q.m_pControl), problem(q.m_pProblem),
          label(CString(" ") + RangingKindLabel(k) + " "), names(selectedColumns)
    {
    }

    CQlav& qlav;
    const CModelSettingValues& settings;
    const int kind;
    IQLAV_Control* control;
    IQVTMgr* problem;
    const CString label;
    bool periodic = false, global = false;
    // The ranged columns (the selected ones; a capacity row's level column).
    const std::vector<CString>& names;
    std::size_t v = 0;
    CQVTModelData* data = nullptr;
    // The capacity row of each ranged level column, empty for a column.
    std::vector<std::string> levelRows;
    std::vector<CString> fixedColumns;
    CString periodPart;
    // The ranged columns' values of the last solution kept.
    std::vector<double> selected;
    double base = 0;
    // The base point every solve starts from.
    std::vector<double> start;
    std::vector<std::string> startNames;
    bool fromBase = false;
    std::ofstream log;
    int caseToAnalyze = 0;
    int caseCounter = 1;
    SolverOptions savedOptions;
    bool minimumFeeds = false;
    std::vector<std::string> feeds;
    double reported = 0;
    // The bounds a solution answers already.
    std::vector<int> atUpper, atLower;
    // With the final economic evaluations a bound met is kept as the value
    // its direction starts from (a skip record) instead of a record.
    bool resolve = false;
    std::map<CString, double> skips;

    // The ranged columns' values of the solution in the solver.
    std::vector<double> Values() const
    {
        std::vector<double> x(v, 0.0);
        for (std::size_t k = 0; k < v; ++k)
        {
            // A level column is its capacity row's activity (also in the
            // base solution, solved before the column was made).
            if (!levelRows[k].empty())
                control->GetRowActivity(levelRows[k], x[k]);
            else
                control->GetColumnValue(names[k].str(), x[k]);
        }
        return x;
    }
};

// One direction of one ranged column.
struct CFeedRangeMain::RangedDirection
{
    std::size_t i;
    CQVTColumn* c;
    bool maximise;
    CString tag;
    CString what;
    const char* direction;
    CString caseLine;
};

// The case's own objective again whatever way the run ends.
struct CFeedRangeMain::EconomicObjectiveBack
{
    IQLAV_Control& control;
    IQVTMgr& problem;
    int column;
    int rangeRow;
    double constant;
    // OBJFN the objective row again (FEEDOBJFCN kept for the next pass).
    void ToEconomic()
    {
        ReleaseObjectiveColumn(control, problem, column, constant);
        problem.Rows()[static_cast<std::size_t>(rangeRow)].m_cType = 'N';
    }
    // The ranging model again: OBJFN an equality defining its column,
    // held at or above `lower`, and FEEDOBJFCN the objective.
    void ToRanging(double lower, double level)
    {
        CQVTModelData& d = problem.GetModelData();
        if (CQVTRow* row = d.FindRow(kObjectiveName))
        {
            row->m_cType = 'E';
            row->m_dRhs = -constant;
            d.SetCoefficient(row->m_nIndex, column, -1.0);
        }
        CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(column)];
        c.m_dLower = lower;
        c.m_dUpper = kQvtInfinity;
        c.m_dValue = level;
        c.m_bHasValue = true;
        control.SetOption("OBJROWNAME", kRangeRow);
    }
    ~EconomicObjectiveBack()
    {
        ToEconomic();
        RemoveRowTerms(problem, rangeRow);
    }
};

// The ranged columns of the run: the tag settings of the kind, the selected
// columns checked (a capacity row replaced by its level column) and the
// display items the problem knows.
BOOL CFeedRangeMain::PrepareRangedColumns(RangingRun& run)
{
    const int kind = run.kind;
    const CModelSettingValues& settings = run.settings;
    const int modelType = settings.m_ModelType.GetValue();
    run.periodic = IsPeriodicModelType(modelType);
    run.global = IsGlobalModelType(modelType);
    if (kind >= 1 && kind <= 3 && (run.periodic || run.global))
        m_nTagLength = 4;
    if (kind == 2 && run.global)
        m_nTagStart = 3;
    if (m_strRangeTable.IsEmpty())
        m_strRangeTable = RangingResultsTable(kind);
    const std::vector<CString>& names = run.names;
    run.v = names.size();
    const std::size_t v = run.v;
    if (v == 0)
    {
        Line("Error - No variables have been selected for ranging", RUNMSG_ERROR);
        return FALSE;
    }
    CQVTModelData& data = run.problem->GetModelData();
    run.data = &data;
    // A capacity is a row of the problem: it is ranged on its level column.
    run.levelRows.assign(v, std::string());
    run.fixedColumns = m_block.m_FixedPeriodColumns;
    if (kind == 3)
    {
        std::vector<std::string> rows;
        auto toLevel = [&](CString& name)
        {
            if (data.FindColumn(name.str()) != nullptr || data.FindRow(name.str()) == nullptr)
                return std::string();
            rows.push_back(name.str());
            const std::string row = name.str();
            name += IQVTOperations::kLevelSuffix;
            return row;
        };
        for (std::size_t k = 0; k < v; ++k)
            run.levelRows[k] = toLevel(m_block.m_SelectedColumns[k]);
        for (CString& name : run.fixedColumns)
            toLevel(name);
        std::unique_ptr<IQVTOperations> operations = CreateQVTOperationsObject();
        operations->PrepareLevels(*run.problem, rows);
        std::string error;
        if (!operations->CompleteLevels(*run.problem, error))
        {
            Line("Failure during the capacity level definition", RUNMSG_ERROR);
            Line(CString("Error Msg from server: ") + error.c_str(), RUNMSG_ERROR);
            return FALSE;
        }
    }
    for (const CString& name : names)
        if (data.FindColumn(name.str()) == nullptr)
        {
            Line("Failure during VENK Selection List Definition - Unknown Feedstock Name", RUNMSG_ERROR);
            Line("Error Msg from server: the column " + name + " is not in the problem", RUNMSG_ERROR);
            return FALSE;
        }
    m_pControl = run.control;
    // Display items the problem does not know are said once and left out.
    std::vector<CString> unknown;
    m_displays = KnownDisplayItems(m_displays, *run.problem, unknown);
    for (const CString& name : unknown)
        Line(UnknownDisplayItemLine(name), RUNMSG_WARNING);
    return TRUE;
}

// The base case's values and objective said, the objective's floor set, and
// the base point every solve starts from taken into the problem; the log of
// the solves opened.
void CFeedRangeMain::ReportBaseCase(RangingRun& run)
{
    const CModelSettingValues& settings = run.settings;
    IQLAV_Control* control = run.control;
    const CString period = run.periodic ? settings.m_PeriodToAnalyze.GetValue() : CString();
    run.periodPart = run.periodic ? " - Period " + period : CString();

    Line(" ");
    Line(" --- Base Case" + run.periodPart);
    run.selected = run.Values();
    for (std::size_t k = 0; k < run.v; ++k)
        Line(run.label + RangeTag(run.names[k]) + " = " + BasketNumber(run.selected[k]));
    double base = 0;
    control->GetObjectiveValue(base);
    run.base = base;
    Line("     Display Variable OBJFN = " + BasketNumber(base));
    m_dFloor = RangingObjectiveFloor(settings, base);

    // The base point every solve starts from.
    control->GetColumnValues(run.start);
    control->GetColumnNames(run.startNames);
    run.fromBase = settings.m_StartFromBaseSolutionOn.GetValue() != 0;
    auto& columns = run.problem->Columns();
    for (std::size_t j = 0; j < columns.size() && j < run.start.size(); ++j)
    {
        columns[j].m_dValue = run.start[j];
        columns[j].m_bHasValue = true;
    }

    OpenStreamNoFollow(run.log, PathToUtf8(run.qlav.m_strDetailsPath), true);
    run.caseToAnalyze = settings.m_CaseToAnalyze.GetValue();
    run.caseCounter = 1;
}

// One solve of the run: 0 solved, 1 the solve failed (the direction is
// skipped), 2 the solver could not start.
int CFeedRangeMain::SolveRangingCase(RangingRun& run, const CString& title, const char* direction)
{
    // The solver starts where its last solve ended unless it is given
    // the base point.
    if (run.fromBase && run.kind != 3 && run.startNames.size() == run.start.size())
        run.control->SetInitialPoint(run.startNames, run.start);
    run.control->SetOption("OPTDIRECTION", direction);
    CString name;
    name.Format("%03d_%d", run.caseToAnalyze, run.caseCounter++);
    switch (SolveStep(run.qlav, run.log, name, title, RUNMSG_WARNING))
    {
    case AnalysisSolveResult::Solved: return 0;
    case AnalysisSolveResult::NotConverged: return 1;
    default: return 2;
    }
}

// The fewest feedstocks of the base case (feedstock ranging with
// PerformCrudeReductionAlsoOn): the count minimised with the margin held
// at or above its floor, then the margin re-optimised with the unused
// feedstocks shut; the base record takes that solution.
BOOL CFeedRangeMain::MinimiseBaseFeedstocks(RangingRun& run)
{
    const CModelSettingValues& settings = run.settings;
    IQLAV_Control* control = run.control;
    IQVTMgr* problem = run.problem;
    CQVTModelData& data = *run.data;
    std::vector<std::string>& feeds = run.feeds;
    const std::vector<CString>& list =
        settings.m_UseAllFeedstocksInFBR.GetValue() != 0 ? m_AllFeedstockColumns : run.names;
    for (const CString& name : list)
    {
        if (data.FindColumn(name.str()) == nullptr)
        {
            Line("Failure during VENK Selection List Definition - Unknown Feedstock Name", RUNMSG_ERROR);
            Line("Error Msg from server: the feedstock column " + name + " is not in the problem", RUNMSG_ERROR);
            return FALSE;
        }
        feeds.push_back(name.str());
    }
    if (feeds.empty())
    {
        Line("Failure during VENK Selection List Definition - Unknown Feedstock Name", RUNMSG_ERROR);
        Line("Error Msg from server: the setting AllFeedstocks names no feedstock", RUNMSG_ERROR);
        return FALSE;
    }
    MinimumFeedstockState state;
    auto given_up = [&]
    {
        RestoreBasketSolverOptions(*control, state);
        RestoreFeedstockBounds(feeds, kRangeRow, state, *problem);
        DropMinimumFeedstockModel(*problem, feeds, kRangeRow);
        RestoreEconomicObjective(*control, *problem, state);
    };
    CString title;
    title.Format("BASE CASE %d: Minimum Feedstocks", run.caseToAnalyze);
    SetupMinimumFeedstockProblem(feeds, kRangeRow, *control, *problem, run.base, m_dFloor, state);
    OverrideBasketSolverOptions(*control, state);
    Line("\n Minimizing the Number of Feedstocks\n");
    if (SolveRangingCase(run, title, "MINIMIZE") != 0)
    {
        m_failedPasses.push_back(title);
        given_up();
        return FALSE;
    }
    std::vector<double> counted(feeds.size(), 0.0);
    for (std::size_t k = 0; k < feeds.size(); ++k)
        control->GetColumnValue(feeds[k], counted[k]);
    double count = 0;
    control->GetRowActivity(kRangeRow, count);
    m_MinimumFeedstockCounts.emplace_back("!Base", static_cast<int>(std::lround(count)));
    Line(" ");
    Line(" Minimum Number of Feedstocks: " + BasketNumber(m_MinimumFeedstockCounts.back().second));
    Line(" ");
    for (std::size_t k = 0; k < feeds.size(); ++k)
        Line(run.label + RangeTag(feeds[k].c_str()) + " = " + BasketNumber(counted[k]),
             counted[k] > 1e-6 ? RUNMSG_INFO : RUNMSG_ERROR);
    RestoreBasketSolverOptions(*control, state);
    KeepSolvedPoint(*control, *problem);
    SetupFinalEconomicProblem(feeds, kRangeRow, counted, *control, *problem, state);
    Line("\n Final Economic Optimization\n");
    if (SolveRangingCase(run, title + " Final Economic Evaluation", "MAXIMIZE") != 0)
    {
        m_failedPasses.push_back(title + " Final Economic Evaluation");
        given_up();
        return FALSE;
    }
    control->GetColumnValue(kObjectiveName, run.reported);
    run.selected = run.Values();
    Line(" ");
    for (std::size_t k = 0; k < feeds.size(); ++k)
    {
        double x = 0;
        control->GetColumnValue(feeds[k], x);
        Line(run.label + RangeTag(feeds[k].c_str()) + " = " + BasketNumber(x));
    }
    Line("     Display Variable OBJFN = " + BasketNumber(run.reported));
    // The case's objective again; the 0-1 columns and big-M rows stay,
    // out of every active row, for the directions' phases.
    RestoreFeedstockBounds(feeds, kRangeRow, state, *problem);
    if (const int r = problem->FindRow(kRangeRow); r >= 0)
        RemoveRowTerms(*problem, r);
    RestoreEconomicObjective(*control, *problem, state);
    return TRUE;
}

// The bounds the last solution answers, from the ranged column `from` on:
// a record (or with the final economic evaluations a skip value) each.
void CFeedRangeMain::RecordAnsweredBounds(RangingRun& run, std::size_t from, double objective)
{
    for (std::size_t k = from; k < run.v; ++k)
    {
        const CQVTColumn* c = run.data->FindColumn(run.names[k].str());
        const CString tag = RangeTag(run.names[k]);
        if (run.atUpper[k] != 1 && std::fabs(c->m_dUpper - run.selected[k]) < kAtBound)
        {
            run.atUpper[k] = 1;
            if (run.resolve)
                run.skips[tag + "MAX"] = run.selected[k];
            else
                Record("Maximize", tag, tag + "MAX", run.selected, objective);
        }
        if (run.atLower[k] != 1 && std::fabs(run.selected[k] - c->m_dLower) < kAtBound)
        {
            run.atLower[k] = 1;
            if (run.resolve)
                run.skips[tag + "MIN"] = run.selected[k];
            else
                Record("Minimize", tag, tag + "MIN", run.selected, objective);
        }
    }
}

// The ranging model: OBJFN a column held at or above its floor, FEEDOBJFCN
// the objective; the guard that brings the case's objective back.
CFeedRangeMain::EconomicObjectiveBack CFeedRangeMain::SetUpRangingModel(RangingRun& run)
{
    CQVTModelData& data = *run.data;
    double constant = 0;
    const int objectiveColumn = HoldObjectiveAsColumn(data, m_dFloor - kFloorMargin, run.base, constant);
    const int rangeRow = data.GetOrAddRow(kRangeRow, 'N').m_nIndex;
    run.problem->Rows()[static_cast<std::size_t>(rangeRow)].m_cType = 'N';
    run.control->SetOption("OBJROWNAME", kRangeRow);
    return EconomicObjectiveBack{*run.control, *run.problem, objectiveColumn, rangeRow, constant};
}

// The ranged columns' values of the solve and its objective.
void CFeedRangeMain::ValueLines(const RangingRun& run, double objective)
{
    for (std::size_t k = 0; k < run.v; ++k)
        Line(" " + run.label + RangeTag(run.names[k]) + " = " + BasketNumber(run.selected[k]));
    Line("          Display Variable OBJFN = " + BasketNumber(objective));
}

// The ranged column `i` made the objective FEEDOBJFCN and ranged both ways
// (a pinched column only said). FALSE when the run ends here.
BOOL CFeedRangeMain::RangeColumn(RangingRun& run, EconomicObjectiveBack& back, std::size_t i)
{
    CQVTModelData& data = *run.data;
    const CString tag = RangeTag(run.names[i]);
    if (AnalysisStopAsked())
    {
        m_bUserExit = true;
        Line("\n User stopped before convergence.\n\n");
        return FALSE;
    }
    CQVTColumn* c = data.FindColumn(run.names[i].str());
    if (i > 0)
        RemoveLinearTerm(*run.problem, back.rangeRow, data.FindColumn(run.names[i - 1].str())->m_nIndex);
    data.SetCoefficient(back.rangeRow, c->m_nIndex, 1.0);
    if (c->m_dUpper - c->m_dLower < kAtBound)
    {
        Line("Warning:  Material " + tag + " is pinched at " + BasketNumber(c->m_dLower), RUNMSG_WARNING);
        return TRUE;
    }
    for (const bool maximise : {true, false})
    {
        const std::vector<int>& flag = maximise ? run.atUpper : run.atLower;
        if (flag[i] == 1 && !run.resolve)
            continue;
        RangedDirection d{i,
                          c,
                          maximise,
                          tag,
                          maximise ? "MAX" : "MIN",
                          maximise ? "MAXIMIZE" : "MINIMIZE",
                          CString(" --- ") + (maximise ? "Case Maximize " : "Case Minimize ") + tag + run.periodPart};
        if (!RangeDirection(run, back, d))
            return FALSE;
    }
    return TRUE;
}

// One direction of a ranged column: its solve (or the value an earlier
// solution met), the final economic evaluation and the minimum-feedstock
// phase where they are asked for, and its record. FALSE when the run ends
// here; a failed solve skips the direction.
BOOL CFeedRangeMain::RangeDirection(RangingRun& run, EconomicObjectiveBack& back, const RangedDirection& d)
{
    IQLAV_Control* control = run.control;
    IQVTMgr* problem = run.problem;
    const std::size_t i = d.i;
    CQVTColumn* c = d.c;
    const bool maximise = d.maximise;
    const CString& tag = d.tag;
    const CString& what = d.what;
    std::vector<int>& flag = maximise ? run.atUpper : run.atLower;
    run.savedOptions = SetSolverOptions(
        *control,
        {{"GLOBALOPTIM", "0"}, {"RESCNVGTOLABS", "1.0E+8"}, {"OBJCNVGTOL", "1.0E-03"}, {"FEASREDUCTIONLAST", "NO"}});
    Line(" ");
    Line(" =============================== Starting " + tag + run.periodPart +
         (maximise ? " Maximization Case" : " Minimization Case") + " ===============================");
    double fj = 0, held = 0;
    if (flag[i] == 1)
    {
        // The bound was met by an earlier solution: its value is the
        // one the final economic evaluation holds, without a solve.
        RestoreSolverOptions(*control, run.savedOptions);
        held = run.skips.count(tag + what) != 0 ? run.skips[tag + what] : 0.0;
        Line(" ");
        Line(d.caseLine + " - Previous Solve Value = " + BasketNumber(held));
    }
    else
    {
        const int solved = SolveRangingCase(run, what + " " + tag + " Ranging Analysis", d.direction);
        RestoreSolverOptions(*control, run.savedOptions);
        if (solved == 2)
        {
            m_failedPasses.push_back(tag + what);
            return FALSE;
        }
        if (solved == 1)
        {
            m_failedPasses.push_back(tag + what);
            return TRUE;
        }
        Line(" ");
        Line(d.caseLine + " - Results");
        control->GetColumnValue(kObjectiveName, fj);
        run.selected = run.Values();
        ValueLines(run, fj);
        held = run.selected[i];
    }
    if (run.resolve)
    {
        // Final economic evaluation: the margin optimised again with
        // the column held at the value found.
        const double savedBound = HoldRangedColumn(*problem, c->m_nIndex, maximise, held);
        back.ToEconomic();
        const int solved =
            SolveRangingCase(run, what + " " + tag + " Ranging Analysis: Final Economic Evaluation", "MAXIMIZE");
        CQVTColumn& again = problem->Columns()[static_cast<std::size_t>(c->m_nIndex)];
        (maximise ? again.m_dLower : again.m_dUpper) = savedBound;
        if (solved != 0)
        {
            m_failedPasses.push_back(tag + what + " (final economic evaluation)");
            return FALSE;
        }
        control->GetObjectiveValue(fj);
        run.selected = run.Values();
        back.ToRanging(m_dFloor - kFloorMargin, fj);
        control->SetOption("OPTDIRECTION", d.direction);
        Line(" ");
        Line(d.caseLine + " - Final Economic Results");
        ValueLines(run, fj);
    }
    m_solveCases.Store(*control, "Ranging: " + what + " " + tag, fj);
    if (run.minimumFeeds && !MinimiseDirectionFeedstocks(run, back, d, held, fj))
        return FALSE;
    flag[i] = 1;
    Record(maximise ? "Maximize" : "Minimize", tag, tag + what, run.selected, fj);
    RecordAnsweredBounds(run, i + 1, fj);
    return TRUE;
}

// The fewest feedstocks with the ranged column held at the value found,
// then the margin re-optimised with the unused feedstocks shut (its
// objective into `fj`); the ranging state again after. FALSE when the run
// ends here.
BOOL CFeedRangeMain::MinimiseDirectionFeedstocks(RangingRun& run, EconomicObjectiveBack& back, const RangedDirection& d,
                                                 double held, double& fj)
{
    IQLAV_Control* control = run.control;
    IQVTMgr* problem = run.problem;
    const std::vector<std::string>& feeds = run.feeds;
    CQVTColumn* c = d.c;
    const bool maximise = d.maximise;
    const CString& tag = d.tag;
    const CString& what = d.what;
    const double savedBound = HoldRangedColumn(*problem, c->m_nIndex, maximise, held);
    MinimumFeedstockState state;
    SetupMinimumFeedstockProblem(feeds, kMinimumRow, *control, *problem, run.base, m_dFloor, state);
    OverrideBasketSolverOptions(*control, state);
    Line("\n ============================ Minimizing the Number of Feedstocks "
         "============================\n");
    const CString title = what + " " + tag + " Ranging Analysis: Minimum Feedstocks";
    const int counted = SolveRangingCase(run, title, "MINIMIZE");
    RestoreBasketSolverOptions(*control, state);
    const int rangedColumn = c->m_nIndex;
    auto boundBack = [&]
    {
        CQVTColumn& again = problem->Columns()[static_cast<std::size_t>(rangedColumn)];
        (maximise ? again.m_dLower : again.m_dUpper) = savedBound;
    };
    if (counted == 2)
    {
        DropMinimumFeedstockModel(*problem, feeds, kMinimumRow);
        boundBack();
        back.ToRanging(m_dFloor - kFloorMargin, run.base);
        m_failedPasses.push_back(tag + what + " (minimum feedstocks)");
        return FALSE;
    }
    if (counted == 1)
    {
        Line("Abandoning Feedstock Minimization and returning to Ranging Analysis.", RUNMSG_WARNING);
        m_failedPasses.push_back(tag + what + " (minimum feedstocks)");
        DropMinimumFeedstockModel(*problem, feeds, kMinimumRow);
    }
    else
    {
        std::vector<double> x(feeds.size(), 0.0);
        for (std::size_t k = 0; k < feeds.size(); ++k)
            control->GetColumnValue(feeds[k], x[k]);
        double count = 0;
        control->GetRowActivity(kMinimumRow, count);
        m_MinimumFeedstockCounts.emplace_back(tag + what, static_cast<int>(std::lround(count)));
        Line(" Minimum Number of Feedstocks: " + BasketNumber(m_MinimumFeedstockCounts.back().second));
        KeepSolvedPoint(*control, *problem);
        SetupFinalEconomicProblem(feeds, kMinimumRow, x, *control, *problem, state);
        Line("\n Final Economic Optimization\n");
        const int solved = SolveRangingCase(run, title + " Final Economic Evaluation", "MAXIMIZE");
        if (solved == 0)
        {
            control->GetColumnValue(kObjectiveName, fj);
            run.selected = run.Values();
            Line(" ");
            Line(d.caseLine + " - Final Results with Minimum Number of Feedstocks");
            for (std::size_t k = 0; k < feeds.size(); ++k)
            {
                control->GetColumnValue(feeds[k], x[k]);
                Line("      " + run.label + RangeTag(feeds[k].c_str()) + " = " + BasketNumber(x[k]),
                     x[k] > 1e-6 ? RUNMSG_INFO : RUNMSG_ERROR);
            }
            Line("           Display Variable OBJFN = " + BasketNumber(fj));
        }
        else
            m_failedPasses.push_back(tag + what + " (minimum feedstocks final economic evaluation)");
        RestoreFeedstockBounds(feeds, kMinimumRow, state, *problem);
        if (const int r = problem->FindRow(kMinimumRow); r >= 0)
            RemoveRowTerms(*problem, r);
        if (solved == 2)
        {
            boundBack();
            back.ToRanging(m_dFloor - kFloorMargin, run.base);
            return FALSE;
        }
    }
    // The ranging state again.
    boundBack();
    back.ToRanging(m_dFloor - kFloorMargin, run.base);
    Line(" ");
    Line("   --- Done with Minimum Number of Feedstocks Calculation --- " +
         CString(maximise ? "Case Maximize " : "Case Minimize ") + tag + run.periodPart);
    Line(" ");
    return TRUE;
}

BOOL CFeedRangeMain::Execute(CQlav& qlav, const CModelSettingValues& settings, int kind)
{
    RangingRun run(qlav, settings, kind, m_block.m_SelectedColumns);
    if (!SolverHoldsProblem(qlav))
        return FALSE;
    if (!PrepareRangedColumns(run))
        return FALSE;
    ReportBaseCase(run);
    run.minimumFeeds = kind == 1 && settings.m_PerformCrudeReductionAlsoOn.GetValue() != 0;
    run.reported = run.base;
    if (run.minimumFeeds && !MinimiseBaseFeedstocks(run))
        return FALSE;

    Record("Maximize", "Maximize ObjFn", "!Base", run.selected, run.reported);
    run.atUpper.assign(run.v, 0);
    run.atLower.assign(run.v, 0);
    run.resolve = settings.m_ResolveObjfnOn.GetValue() != 0;
    RecordAnsweredBounds(run, 0, run.reported);

    // Earlier periods of a periodic model stay at what the base solution
    // made of them; their bounds come back after the run.
    std::vector<HeldColumn> periodHolds;
    HeldBack heldBack{*run.problem, periodHolds};
    if (run.periodic && settings.m_FixPreviousPeriodsOn.GetValue() == 1)
        HoldEarlierPeriods(*run.data, *run.control, run.fixedColumns, run.start, periodHolds);

    EconomicObjectiveBack back = SetUpRangingModel(run);
    for (std::size_t i = 0; i < run.v; ++i)
        if (!RangeColumn(run, back, i))
            return FALSE;
    ComputeRangeIndices();
    Line(" ");
    return TRUE;
}

BOOL CFeedRangeMain::WriteListing(const CString& path, CString& error) const
{
    return WriteAnalysisListing(path, m_Lines, error);
}
