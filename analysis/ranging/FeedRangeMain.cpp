#include "analysis/ranging/FeedRangeMain.h"

#include "analysis/basket/FeedBasketMain.h"
#include "app/core/EventPump.h"
#include "app/core/QUOR32App.h"
#include "app/core/RunLog.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "platform/nlmodel/QVTMgr.h"
#include "platform/os/NoFollowFile.h"
#include "platform/os/Path.h"
#include "platform/slp/QLAV_Control.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>

namespace
{

const char kRangeRow[] = "FEEDOBJFCN";
const char kObjective[] = "OBJFN";
constexpr double kAtBound = 0.001;
constexpr double kFloorMargin = 1e-4;

std::string ServerText(const IQLAV_Control& control)
{
    std::string text;
    control.GetErrorMessage(1, text);
    return text;
}

void RemoveLinearTerm(IQVTMgr& problem, int row, int column)
{
    auto& terms = problem.Terms();
    terms.erase(std::remove_if(terms.begin(), terms.end(),
                               [&](const CQVTTerm& t)
                               { return t.IsLinear() && t.m_nRow == row && t.m_nColumn == column; }),
                terms.end());
}

CString WithPeriod(const CString& name, const CString& period, bool beforeLast)
{
    if (period.IsEmpty())
        return name;
    if (beforeLast && name.GetLength() > 0)
        return name.Left(name.GetLength() - 1) + period + name.Right(1);
    return name + period;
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
    const auto at = std::lower_bound(m_Results.begin(), m_Results.end(), info,
                                     [](const CFeedstockInfo& a, const CFeedstockInfo& b)
                                     { return CompareFeedstockInfos(a, b) < 0; });
    if (at != m_Results.end() && CompareFeedstockInfos(*at, info) == 0)
        return -1;
    m_Results.insert(at, info);
    return 0;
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

CFeedRangeMain::CFeedRangeMain(CFeedstockInfoDataBlock& block) : m_block(block)
{
    m_nCaseID = block.m_nCaseID;
    m_nSolutionID = block.m_nSolutionID;
    m_strCaseDescription = block.m_strCaseDescription;
    m_strDescription = block.m_strDescription;
}

BOOL CFeedRangeMain::WriteAnalysisHeader()
{
    m_strAnalysisTable = "PrRangeAnalysis";
    return CSolutionAnalysis::WriteAnalysisHeader();
}

BOOL CFeedRangeMain::WriteRangeResults()
{
    AnalysisTableRows rows;
    rows.table = m_strRangeTable.IsEmpty() ? CString(RangingResultsTable(m_nRangeTypeID)) : m_strRangeTable;
    rows.fields = {
        {"SolutionID", 0, 0}, {"SolutionDescription", 1, 64}, {"QuorCaseID", 0, 0},    {"QuorCaseDescription", 1, 64},
        {"RangeCase", 1, 64}, {"VariableName", 1, 32},        {"VariableValue", 2, 0}, {"OBJFN", 2, 0}};
    for (const CFeedstockInfo& info : m_block.m_Results)
    {
        auto& r = rows.AddRow();
        r[0].integer = info.m_nSolutionID;
        r[1].text = info.m_strSolutionDescription;
        r[2].integer = info.m_nCaseID;
        r[3].text = info.m_strCaseDescription;
        r[4].text = info.m_strRangeCase;
        r[5].text = info.m_strVariableName;
        r[6].number = info.m_dVariableValue;
        r[7].number = info.m_dObjective;
    }
    return Store(rows);
}

CString CFeedRangeMain::RangeTag(const CString& column) const
{
    if (column.GetLength() <= m_nTagStart)
        return CString();
    return column.Mid(m_nTagStart, m_nTagLength);
}

void CFeedRangeMain::Line(const CString& text, int severity)
{
    WriteRunMessage(text, severity);
    m_Lines.push_back(text);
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
    info.AddDisplay(kObjective, 0, objective);
    for (std::size_t k = 0; k < m_displays.size() && m_pControl != nullptr; ++k)
    {
        const std::string name = (m_displays[k].name + m_displays[k].period).str();
        double value = 0;
        if (m_pControl->GetColumnValue(name, value) != 0)
            m_pControl->GetRowActivity(name, value);
        info.AddDisplay(name.c_str(), static_cast<int>(k) + 1, value).m_strDescription = m_displays[k].description;
    }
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

BOOL CFeedRangeMain::Execute(CQlav& qlav, const CModelSettingValues& settings, int kind)
{
    IQLAV_Control* control = qlav.m_pControl;
    IQVTMgr* problem = qlav.m_pProblem;
    const CString label = CString(" ") + RangingKindLabel(kind) + " ";
    if (control == nullptr || problem == nullptr)
    {
        Line("Error: Unable to get the QVT model", RUNMSG_ERROR);
        Line("Error Msg from server: the nonlinear solver holds no problem", RUNMSG_ERROR);
        return FALSE;
    }
    const int modelType = settings.m_ModelType.GetValue();
    const bool periodic = IsPeriodicModelType(modelType), global = IsGlobalModelType(modelType);
    if (kind >= 1 && kind <= 3 && (periodic || global))
        m_nTagLength = 4;
    if (kind == 2 && global)
        m_nTagStart = 3;
    if (m_strRangeTable.IsEmpty())
        m_strRangeTable = RangingResultsTable(kind);
    const std::vector<CString>& names = m_block.m_SelectedColumns;
    const std::size_t v = names.size();
    if (v == 0)
    {
        Line("Error - No variables have been selected for ranging", RUNMSG_ERROR);
        return FALSE;
    }
    CQVTModelData& data = problem->GetModelData();
    for (const CString& name : names)
        if (data.FindColumn(name.str()) == nullptr)
        {
            Line("Failure during VENK Selection List Definition - Unknown Feedstock Name", RUNMSG_ERROR);
            Line("Error Msg from server: the column " + name + " is not in the problem", RUNMSG_ERROR);
            return FALSE;
        }
    m_pControl = control;
    // Display items the problem does not know are said once and left out.
    std::vector<DisplayItem> shown;
    for (const DisplayItem& item : m_displays)
    {
        const std::string name = (item.name + item.period).str();
        if (name == kObjective)
            continue;
        if (problem->FindColumn(name) < 0 && problem->FindRow(name) < 0)
            Line("The display item " + item.name + item.period + " is no row or column of the problem; it is left out",
                 RUNMSG_WARNING);
        else
            shown.push_back(item);
    }
    m_displays = shown;
    const CString period = periodic ? settings.m_PeriodToAnalyze.GetValue() : CString();
    const CString periodPart = periodic ? " - Period " + period : CString();
    auto values = [&]
    {
        std::vector<double> x(v, 0.0);
        for (std::size_t k = 0; k < v; ++k)
            control->GetColumnValue(names[k].str(), x[k]);
        return x;
    };

    Line(" ");
    Line(" --- Base Case" + periodPart);
    std::vector<double> selected = values();
    for (std::size_t k = 0; k < v; ++k)
        Line(label + RangeTag(names[k]) + " = " + BasketNumber(selected[k]));
    double base = 0;
    control->GetObjectiveValue(base);
    Line("     Display Variable OBJFN = " + BasketNumber(base));
    m_dFloor = RangingObjectiveFloor(settings, base);
    Record("Maximize", "Maximize ObjFn", "!Base", selected, base);

    // The bounds the base solution answers already.
    std::vector<int> atUpper(v, 0), atLower(v, 0);
    // With the final economic evaluations a bound met is kept as the value
    // its direction starts from (a skip record) instead of a record.
    const bool resolve = settings.m_ResolveObjfnOn.GetValue() != 0;
    std::map<CString, double> skips;
    auto answered = [&](std::size_t from, double objective)
    {
        for (std::size_t k = from; k < v; ++k)
        {
            const CQVTColumn* c = data.FindColumn(names[k].str());
            const CString tag = RangeTag(names[k]);
            if (atUpper[k] != 1 && std::fabs(c->m_dUpper - selected[k]) < kAtBound)
            {
                atUpper[k] = 1;
                if (resolve)
                    skips[tag + "MAX"] = selected[k];
                else
                    Record("Maximize", tag, tag + "MAX", selected, objective);
            }
            if (atLower[k] != 1 && std::fabs(selected[k] - c->m_dLower) < kAtBound)
            {
                atLower[k] = 1;
                if (resolve)
                    skips[tag + "MIN"] = selected[k];
                else
                    Record("Minimize", tag, tag + "MIN", selected, objective);
            }
        }
    };
    answered(0, base);

    // The base point every solve starts from.
    std::vector<double> start;
    control->GetColumnValues(start);
    const bool fromBase = settings.m_StartFromBaseSolutionOn.GetValue() != 0;
    auto setStart = [&]
    {
        auto& columns = problem->Columns();
        for (std::size_t j = 0; j < columns.size() && j < start.size(); ++j)
        {
            columns[j].m_dValue = start[j];
            columns[j].m_bHasValue = true;
        }
    };
    setStart();

    // The ranging model: OBJFN a column held at or above its floor, FEEDOBJFCN the objective.
    CQVTColumn& objective = data.GetOrAddColumn(kObjective);
    objective.m_dLower = m_dFloor - kFloorMargin;
    objective.m_dUpper = kQvtInfinity;
    objective.m_dValue = base;
    objective.m_bHasValue = true;
    const int objectiveColumn = objective.m_nIndex;
    double constant = 0;
    if (CQVTRow* row = data.FindRow(kObjective))
    {
        constant = row->m_dRhs;
        row->m_cType = 'E';
        row->m_dRhs = -constant;
        data.SetCoefficient(row->m_nIndex, objectiveColumn, -1.0);
    }
    const int rangeRow = data.GetOrAddRow(kRangeRow, 'N').m_nIndex;
    problem->Rows()[static_cast<std::size_t>(rangeRow)].m_cType = 'N';
    control->SetOption("OBJROWNAME", kRangeRow);
    // The case's own objective again whatever way the run ends.
    struct EconomicObjectiveBack
    {
        IQLAV_Control& control;
        IQVTMgr& problem;
        int column;
        int rangeRow;
        double constant;
        // OBJFN the objective row again (FEEDOBJFCN kept for the next pass).
        void ToEconomic()
        {
            CQVTModelData& d = problem.GetModelData();
            if (CQVTRow* row = d.FindRow(kObjective))
            {
                RemoveLinearTerm(problem, row->m_nIndex, column);
                row->m_cType = 'N';
                row->m_dRhs = constant;
            }
            problem.Rows()[static_cast<std::size_t>(rangeRow)].m_cType = 'N';
            CQVTColumn& c = problem.Columns()[static_cast<std::size_t>(column)];
            c.m_dLower = -kQvtInfinity;
            c.m_dUpper = kQvtInfinity;
            control.SetOption("OBJROWNAME", kObjective);
            control.SetOption("OPTDIRECTION", "MAXIMIZE");
        }
        // The ranging model again: OBJFN an equality defining its column,
        // held at or above `lower`, and FEEDOBJFCN the objective.
        void ToRanging(double lower, double level)
        {
            CQVTModelData& d = problem.GetModelData();
            if (CQVTRow* row = d.FindRow(kObjective))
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
            auto& terms = problem.Terms();
            terms.erase(std::remove_if(terms.begin(), terms.end(),
                                       [&](const CQVTTerm& t) { return t.IsLinear() && t.m_nRow == rangeRow; }),
                        terms.end());
        }
    } back{*control, *problem, objectiveColumn, rangeRow, constant};

    std::ofstream log;
    OpenStreamNoFollow(log, PathToUtf8(qlav.m_strDetailsPath), true);
    const int caseToAnalyze = settings.m_CaseToAnalyze.GetValue();
    int caseCounter = 1;
    auto solve = [&](const CString& title, const char* direction) -> int
    {
        // 0 solved, 1 the solve failed (the direction is skipped), 2 the solver could not start.
        if (fromBase && kind != 3)
            setStart();
        control->SetOption("OPTDIRECTION", direction);
        CString name;
        name.Format("%03d_%d", caseToAnalyze, caseCounter++);
        control->SetCaseName(name.str());
        control->SetWarmStart(0);
        if (control->InitialValueBoundReset() != 0 || control->Initialize() != 0)
        {
            Line("Failure during QLAV Initialization (" + title + ")", RUNMSG_ERROR);
            Line(CString("Error Msg from server: ") + ServerText(*control).c_str(), RUNMSG_ERROR);
            return 2;
        }
        const auto started = std::chrono::steady_clock::now();
        const NonlinearStatus status = qlav.SolveQlav(log);
        m_dSolverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (status != NonlinearStatus::Converged && status != NonlinearStatus::ActivePenalties)
        {
            Line("Failure during QLAV Solve (" + title + ")", RUNMSG_WARNING);
            Line(CString("Status: ") + theApp.m_strRunStatus + " " + ServerText(*control).c_str(), RUNMSG_WARNING);
            return 1;
        }
        return 0;
    };
    std::vector<std::pair<std::string, std::string>> savedOptions;
    auto setRangingOptions = [&]
    {
        savedOptions.clear();
        for (const char* keyword : {"GLOBALOPTIM", "RESCNVGTOLABS", "OBJCNVGTOL", "FEASREDUCTIONLAST"})
        {
            std::string value;
            control->GetOption(keyword, value);
            savedOptions.emplace_back(keyword, value);
        }
        control->SetOption("GLOBALOPTIM", "0");
        control->SetOption("RESCNVGTOLABS", "1.0E+8");
        control->SetOption("OBJCNVGTOL", "1.0E-03");
        control->SetOption("FEASREDUCTIONLAST", "NO");
    };
    auto restoreRangingOptions = [&]
    {
        for (const auto& [keyword, value] : savedOptions)
            control->SetOption(keyword, value);
    };

    for (std::size_t i = 0; i < v; ++i)
    {
        const CString tag = RangeTag(names[i]);
        if (PumpMessages() != FALSE || theApp.m_bStopRequested)
        {
            m_bUserExit = true;
            Line("\n User stopped before convergence.\n\n");
            return FALSE;
        }
        CQVTColumn* c = data.FindColumn(names[i].str());
        if (i > 0)
            RemoveLinearTerm(*problem, rangeRow, data.FindColumn(names[i - 1].str())->m_nIndex);
        data.SetCoefficient(rangeRow, c->m_nIndex, 1.0);
        if (c->m_dUpper - c->m_dLower < kAtBound)
        {
            Line("Warning:  Material " + tag + " is pinched at " + BasketNumber(c->m_dLower), RUNMSG_WARNING);
            continue;
        }
        for (const bool maximise : {true, false})
        {
            std::vector<int>& flag = maximise ? atUpper : atLower;
            if (flag[i] == 1 && !resolve)
                continue;
            const CString what = maximise ? "MAX" : "MIN";
            const char* direction = maximise ? "MAXIMIZE" : "MINIMIZE";
            const CString caseLine =
                CString(" --- ") + (maximise ? "Case Maximize " : "Case Minimize ") + tag + periodPart;
            setRangingOptions();
            Line(" ");
            Line(" =============================== Starting " + tag + periodPart +
                 (maximise ? " Maximization Case" : " Minimization Case") + " ===============================");
            double fj = 0, held = 0;
            if (flag[i] == 1)
            {
                // The bound was met by an earlier solution: its value is the
                // one the final economic evaluation holds, without a solve.
                restoreRangingOptions();
                held = skips.count(tag + what) != 0 ? skips[tag + what] : 0.0;
                Line(" ");
                Line(caseLine + " - Previous Solve Value = " + BasketNumber(held));
            }
            else
            {
                const int solved = solve(what + " " + tag + " Ranging Analysis", direction);
                restoreRangingOptions();
                if (solved == 2)
                {
                    m_failedPasses.push_back(tag + what);
                    return FALSE;
                }
                if (solved == 1)
                {
                    m_failedPasses.push_back(tag + what);
                    continue;
                }
                Line(" ");
                Line(caseLine + " - Results");
                control->GetColumnValue(kObjective, fj);
                selected = values();
                for (std::size_t k = 0; k < v; ++k)
                    Line(" " + label + RangeTag(names[k]) + " = " + BasketNumber(selected[k]));
                Line("          Display Variable OBJFN = " + BasketNumber(fj));
                held = selected[i];
            }
            if (resolve)
            {
                // Final economic evaluation: the margin optimised again with
                // the column held at the value found.
                CQVTColumn& column = problem->Columns()[static_cast<std::size_t>(c->m_nIndex)];
                const double savedBound = maximise ? column.m_dLower : column.m_dUpper;
                const bool inside = column.m_dLower < held && column.m_dUpper > held;
                if (maximise)
                    column.m_dLower = inside ? held - kFloorMargin : held;
                else
                    column.m_dUpper = inside ? held + kFloorMargin : held;
                back.ToEconomic();
                const int solved = solve(what + " " + tag + " Ranging Analysis: Final Economic Evaluation", "MAXIMIZE");
                CQVTColumn& again = problem->Columns()[static_cast<std::size_t>(c->m_nIndex)];
                (maximise ? again.m_dLower : again.m_dUpper) = savedBound;
                if (solved != 0)
                {
                    m_failedPasses.push_back(tag + what + " (final economic evaluation)");
                    return FALSE;
                }
                control->GetObjectiveValue(fj);
                selected = values();
                back.ToRanging(m_dFloor - kFloorMargin, fj);
                control->SetOption("OPTDIRECTION", direction);
                Line(" ");
                Line(caseLine + " - Final Economic Results");
                for (std::size_t k = 0; k < v; ++k)
                    Line(" " + label + RangeTag(names[k]) + " = " + BasketNumber(selected[k]));
                Line("          Display Variable OBJFN = " + BasketNumber(fj));
            }
            flag[i] = 1;
            Record(maximise ? "Maximize" : "Minimize", tag, tag + what, selected, fj);
            answered(i + 1, fj);
        }
    }
    ComputeRangeIndices();
    Line(" ");
    return TRUE;
}

BOOL CFeedRangeMain::WriteListing(const CString& path, CString& error) const
{
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(path), false);
    for (const CString& line : m_Lines)
        out << line.str() << "\n";
    out.close();
    if (!out)
    {
        error = "the listing " + path + " was not written";
        return FALSE;
    }
    return TRUE;
}
