#include "analysis/goal/RangingCommand.h"

#include "analysis/base/AnalysisResults.h"
#include "analysis/base/DisplayItems.h"
#include "analysis/basket/BasketCandidates.h"
#include "analysis/basket/BasketColumns.h"
#include "appcore/AnalysisAppState.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/SolutionAnalyses.h"
#include "analysis/base/AnalysisCaseRun.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "platform/afx/OleDateTime.h"
#include "platform/os/Path.h"
#include "results/runrecords/DbExportTableWriter.h"

#include <algorithm>
#include <chrono>

namespace
{

constexpr double kNoValue = 1e30;
const char kNotSolved[] = "Cannot perform Ranging Analysis: the selected case was not solved properly";

const CString& SelectionSetting(const CModelSettingValues& s, int kind)
{
    switch (kind)
    {
    case 2: return s.m_SelectedProducts.GetValue();
    case 3: return s.m_SelectedCapacities.GetValue();
    default: return s.m_SelectedFeedstocks.GetValue();
    }
}

RangingModelKind ModelKindOf(const CModelSettingValues& s)
{
    const int type = s.m_ModelType.GetValue();
    RangingModelKind modelKind;
    modelKind.global = IsGlobalModelType(type);
    modelKind.periodic = IsPeriodicModelType(type);
    modelKind.extendedTags = s.m_UseExtendedTagsOn.GetValue() != 0;
    return modelKind;
}

double Look(const std::map<CString, double>& map, const CString& name)
{
    const auto at = map.find(name);
    return at == map.end() ? kNoValue : at->second;
}

const std::map<CString, double>& MinimumMap(int kind)
{
    return AppSession().Minima(RangingBoundKind(kind));
}

const std::map<CString, double>& MaximumMap(int kind)
{
    return AppSession().Maxima(RangingBoundKind(kind));
}

} // namespace

int StoredRangingKind(const CModelSettingValues& s)
{
    for (int kind = 1; kind <= 3; ++kind)
        if (!DecodeQuotedNames(SelectionSetting(s, kind)).empty())
            return kind;
    return 0;
}

std::vector<CString> RangingEarlierPeriodColumns(CQuorModelFile& model, int kind)
{
    const CModelSettingValues& s = model.m_settings;
    std::vector<CString> columns;
    const RangingModelKind modelKind = ModelKindOf(s);
    if (!modelKind.periodic || s.m_FixPreviousPeriodsOn.GetValue() != 1)
        return columns;
    const CString period = s.m_PeriodToAnalyze.GetValue();
    const std::vector<CString> periods = PeriodsBefore(period);
    if (periods.empty())
        return columns;
    // The candidates of the kind, the selected ones first.
    std::vector<CString> names = DecodeQuotedNames(SelectionSetting(s, kind));
    AnalysisCandidateChoice choice;
    choice.type = kind - 1;
    choice.caseNumber = s.m_CaseToAnalyze.GetValue();
    choice.period = period;
    choice.plant = model.m_strModelName;
    std::vector<BasketCandidate> candidates;
    CString error;
    if (LoadAnalysisCandidates(model, choice, candidates, error))
        for (const BasketCandidate& c : candidates)
            if (std::find(names.begin(), names.end(), c.tag) == names.end())
                names.push_back(c.tag);
    const std::vector<CString> groups = kind == 3 ? std::vector<CString>() : LoadBasketGroupTags(model);
    for (const CString& name : names)
        for (const CString& p : periods)
        {
            CString column = RangingColumnName(kind, name, IsGroupName(name, groups), modelKind, p);
            // A capacity of a multi-plant model takes the period before its
            // last character whatever the length of its name.
            if (kind == 3 && modelKind.global)
            {
                const CString plain = CString("CCAP") + (modelKind.extendedTags ? name : name.Mid(1));
                column = plain.Left(plain.GetLength() - 1) + p + plain.Right(1);
            }
            columns.push_back(column);
            AppSession().Maxima(AnalysisBoundKind::Column).emplace(column, Look(MaximumMap(kind), name));
            AppSession().Minima(AnalysisBoundKind::Column).emplace(column, Look(MinimumMap(kind), name));
        }
    return columns;
}

std::vector<CString> RangingAllFeedstockColumns(CQuorModelFile& model)
{
    const CModelSettingValues& s = model.m_settings;
    const RangingModelKind modelKind = ModelKindOf(s);
    const std::vector<CString> groups = LoadBasketGroupTags(model);
    std::vector<CString> columns;
    for (const CString& item : DecodeQuotedNames(s.m_AllFeedstocks.GetValue()))
        columns.push_back(
            RangingColumnName(1, item, IsGroupName(item, groups), modelKind, s.m_PeriodToAnalyze.GetValue()));
    return columns;
}

std::vector<CString> RangingSelectedColumns(CQuorModelFile& model, int kind)
{
    const CModelSettingValues& s = model.m_settings;
    const RangingModelKind modelKind = ModelKindOf(s);
    const std::vector<CString> groups = kind == 3 ? std::vector<CString>() : LoadBasketGroupTags(model);
    const std::map<CString, double>& mins = MinimumMap(kind);
    const std::map<CString, double>& maxs = MaximumMap(kind);
    auto look = Look;
    std::vector<CString> columns;
    for (const CString& item : DecodeQuotedNames(SelectionSetting(s, kind)))
    {
        const CString column =
            RangingColumnName(kind, item, IsGroupName(item, groups), modelKind, s.m_PeriodToAnalyze.GetValue());
        columns.push_back(column);
        AppSession().Maxima(AnalysisBoundKind::Column).emplace(column, look(maxs, item));
        AppSession().Minima(AnalysisBoundKind::Column).emplace(column, look(mins, item));
    }
    return columns;
}

BOOL CRangingAnalysis::Perform()
{
    RangingChoice choice;
    return PerformOn(
        kAnalysisRanging,
        [&](CQuorModelFile& model)
        {
            const CModelSettingValues& s = model.m_settings;
            choice.kind = StoredRangingKind(s);
            choice.caseTitle.Format("%03d", s.m_CaseToAnalyze.GetValue());
            if (!Choose(model, choice))
                return false;
            if (choice.kind >= 1 && choice.kind <= 3)
                return true;
            WriteRunMessage("Error - No variables have been selected for ranging (SelectedFeedstocks, "
                            "SelectedProducts and SelectedCapacities are empty)",
                            RUNMSG_ERROR);
            return false;
        },
        [&](CQuorModelFile& model) { return Analyse(model, choice); });
}

BOOL CRangingAnalysis::Analyse(CQuorModelFile& model, const RangingChoice& choice)
{
    m_nKind = choice.kind;
    CModelSettingValues& s = model.m_settings;
    const int caseNumber = s.m_CaseToAnalyze.GetValue();
    m_block = std::make_unique<CFeedstockInfoDataBlock>();
    m_block->m_nCaseID = caseNumber;
    m_block->m_strCaseDescription = choice.caseTitle;
    m_block->m_strDescription = choice.comment + COleDateTime::GetCurrentTime().Format(" %x %H:%M");
    m_block->m_SelectedColumns = RangingSelectedColumns(model, m_nKind);
    m_block->m_FixedPeriodColumns = RangingEarlierPeriodColumns(model, m_nKind);
    m_pending = std::make_unique<CFeedRangeMain>(*m_block);
    if (m_nKind == 1 && s.m_UseAllFeedstocksInFBR.GetValue() != 0)
        m_pending->m_AllFeedstockColumns = RangingAllFeedstockColumns(model);
    m_pending->m_strModelName = model.m_strModelName;
    m_pending->m_solveCases.Begin(s.m_WriteDatabase.GetValue() != 0, caseNumber, model.GetModelDirectory());
    m_pending->m_nRangeTypeID = m_nKind;
    m_pending->m_strRangeTable = RangingResultsTable(m_nKind);
    m_pending->m_displays = ReadDisplayItems(model, ModelPeriodTags(model));
    if (m_block->m_SelectedColumns.empty())
    {
        WriteRunMessage(CString("Error - No ") + RangingKindLabel(m_nKind) + " has been selected for ranging",
                        RUNMSG_ERROR);
        AppSession().ClearBounds();
        m_pending.reset();
        m_block.reset();
        return FALSE;
    }
    m_bExecuted = m_bSucceeded = false;
    RunAnalysisCase(s, caseNumber, m_bExecuted, "USER EXIT: ranging was stopped", kNotSolved,
                    s.m_Ranging_VENK_Solution.GetValue());
    BOOL result = FALSE;
    if (m_bExecuted && m_bSucceeded)
    {
        const int solution = static_cast<int>(GetApplicationRunSolutionId());
        m_pending->m_nSolutionID = m_block->m_nSolutionID = solution;
        for (CFeedstockInfo& info : m_block->m_Results)
            info.m_nSolutionID = solution;
        const BOOL stored =
            StoreTables(*m_pending, [&] { return m_pending->WriteRangeResults() && m_pending->WriteAnalysisHeader(); });
        m_pending->m_Lines.push_back(m_pending->TimesLine());
        result = stored;
        if (stored)
            m_bReports = s.m_CreateRangingSpreadsheetsOn.GetValue() != 0;
        for (const CString& pass : m_pending->m_failedPasses)
            WriteRunMessage("The ranging solve " + pass + " failed; its direction was skipped", RUNMSG_WARNING);
    }
    CString error;
    if (!m_pending->WriteListing(JoinPath(model.GetModelDirectory(), CString(RangingBaseName(m_nKind)) + ".lst"),
                                 error))
        WriteRunMessage(error, RUNMSG_WARNING);
    AppSession().ClearBounds();
    m_pending.reset();
    m_block.reset();
    if (result)
        ShowResults(model, 0);
    return result;
}

BOOL CRangingAnalysis::AfterCaseSolve(CQuorModelFile& model, int, NonlinearStatus status)
{
    CQlav* qlav = SolvedCase(m_pending != nullptr, status, kNotSolved, RUNMSG_WARNING);
    if (qlav == nullptr)
        return FALSE;
    // The case stores its own base solve: its objective is not the last
    // ranging solve's.
    const double caseObjective = qlav->m_dObjective;
    m_bSucceeded = TimedWork(*m_pending, [&] { return m_pending->Execute(*qlav, model.m_settings, m_nKind); }) != FALSE;
    qlav->m_dObjective = caseObjective;
    return m_bSucceeded ? TRUE : FALSE;
}
