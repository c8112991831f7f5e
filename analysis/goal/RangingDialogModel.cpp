#include "analysis/goal/RangingDialogModel.h"

#include "appcore/AnalysisAppState.h"
#include "appcore/AppSession.h"
#include "analysis/base/DisplayItems.h"
#include "analysis/basket/BasketColumns.h"
#include "analysis/basket/BasketDialogModel.h"
#include "analysis/goal/ParametricDialogModel.h"
#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr double kNoBound = 1e30;
const char kBasketComment[] = "Includes Feedstock Basket Reduction";

bool Contains(const std::vector<CString>& list, const CString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Digits and at most one point, or nothing at all.
bool IsBoundText(const CString& text)
{
    int points = 0;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char c = text[i];
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return false;
    }
    return points <= 1 && text != ".";
}

double BoundValue(const CString& text)
{
    CString t = text;
    t.Trim();
    return t.IsEmpty() ? kNoBound : std::atof(t.GetString());
}

const char* KindWord(int type)
{
    return type == 2 ? "product" : type == 3 ? "capacity" : "feedstock";
}

} // namespace

CString RangingBoundText(double value)
{
    if (value >= kNoBound)
        return CString();
    CString text;
    text.Format("%.2f", value);
    return text;
}

std::map<CString, double>& CRangingDialogModel::MinMap(int type) const
{
    return AppSession().Minima(RangingBoundKind(type));
}

std::map<CString, double>& CRangingDialogModel::MaxMap(int type) const
{
    return AppSession().Maxima(RangingBoundKind(type));
}

BOOL CRangingDialogModel::Load(CQuorModelFile& model, CString& error)
{
    const CModelSettingValues& s = model.m_settings;
    m_bPeriodic = model.IsPeriodic();
    m_bGlobal = model.IsGlobal();
    m_bUsePercentage = s.m_UsePercentageReductionOn.GetValue() != 0;
    m_bSpreadsheets = s.m_CreateRangingSpreadsheetsOn.GetValue() != 0;
    m_bFixPrevious = s.m_FixPreviousPeriodsOn.GetValue() != 0;
    m_bStartFromBase = s.m_StartFromBaseSolutionOn.GetValue() != 0;
    m_bCrudeReduction = s.m_PerformCrudeReductionAlsoOn.GetValue() != 0;
    m_bAllFeedstocks = m_bCrudeReduction && s.m_UseAllFeedstocksInFBR.GetValue() != 0;
    m_strComment = m_bCrudeReduction ? CString(kBasketComment) : CString();
    m_strPercentage.Format("%g", s.m_PercentageReduction.GetValue());
    m_strAbsolute.Format("%g", s.m_AbsoluteReduction.GetValue());
    m_periods = m_bPeriodic ? ModelPeriodTags(model) : std::vector<CString>();
    m_nPeriod = m_periods.empty() ? 0 : static_cast<int>(m_periods.size()) - 1;
    for (std::size_t i = 0; i < m_periods.size(); ++i)
        if (m_periods[i] == s.m_PeriodToAnalyze.GetValue())
            m_nPeriod = static_cast<int>(i);
    m_bFixPreviousEnabled = m_bPeriodic && m_periods.size() > 1 && m_nPeriod > 0;
    if (!m_bFixPreviousEnabled)
        m_bFixPrevious = false;
    m_plants = CBasketDialogModel::PlantNames(model);
    m_nPlant = 0;
    m_selected[0] = DecodeQuotedNames(s.m_SelectedFeedstocks.GetValue());
    m_selected[1] = DecodeQuotedNames(s.m_SelectedProducts.GetValue());
    m_selected[2] = DecodeQuotedNames(s.m_SelectedCapacities.GetValue());
    for (auto& names : m_selected)
        std::sort(names.begin(), names.end());
    m_cases = AnalysisCaseEntries(model, s.m_CaseToAnalyze.GetValue(), m_nCase);
    AppSession().ClearBounds();
    m_solutions = AnalysisSolutionEntries(model, s.m_Ranging_VENK_Solution.GetValue(), m_nSolution);
    for (auto& prior : m_priorMin)
        prior.clear();
    for (auto& prior : m_priorMax)
        prior.clear();
    m_nType = 1;
    if (!ReadCandidates(model, 1, error) || !ReadCandidates(model, 2, error))
        return FALSE;
    bool missing = false;
    CString capacityError;
    m_bCapacitiesEnabled = ReadCandidates(model, 3, capacityError, &missing) != FALSE;
    // The dialog starts with the matrix not generated and no solve written to
    // the database; the model's settings take them only at OK.
    m_bGenerate = false;
    m_bSetMinimaZero = false;
    m_bWriteEachSolve = false;
    m_bResolve = false;
    return TRUE;
}

BOOL CRangingDialogModel::ReadCandidates(CQuorModelFile& model, int type, CString& error, bool* missing)
{
    m_groupTags = LoadBasketGroupTags(model);
    AnalysisCandidateChoice choice;
    choice.type = type - 1;
    choice.caseNumber =
        std::atoi(m_cases.empty() ? "0" : m_cases[static_cast<std::size_t>(m_nCase)].Left(3).GetString());
    choice.period = m_periods.empty() ? CString() : m_periods[static_cast<std::size_t>(m_nPeriod)];
    choice.plant = m_plants.empty() ? model.m_strModelName : m_plants[static_cast<std::size_t>(m_nPlant)];
    std::vector<BasketCandidate>& candidates = m_candidates[static_cast<std::size_t>(type - 1)];
    std::vector<BasketCandidate> read;
    if (!LoadAnalysisCandidates(model, choice, read, error, missing))
    {
        candidates.clear();
        return FALSE;
    }
    candidates = read;
    std::map<CString, double>& mins = MinMap(type);
    std::map<CString, double>& maxs = MaxMap(type);
    mins.clear();
    maxs.clear();
    for (const BasketCandidate& c : candidates)
    {
        mins.emplace(c.tag, c.minimum);
        maxs.emplace(c.tag, c.maximum);
    }
    return TRUE;
}

void CRangingDialogModel::KeepPriorBounds()
{
    m_priorMin[static_cast<std::size_t>(m_nType - 1)] = MinMap(m_nType);
    m_priorMax[static_cast<std::size_t>(m_nType - 1)] = MaxMap(m_nType);
}

void CRangingDialogModel::SetType(CQuorModelFile& model, int type)
{
    if (type < 1 || type > 3 || (type == 3 && !m_bCapacitiesEnabled))
        return;
    m_nType = type;
    if (type != 1)
    {
        m_bCrudeReduction = m_bAllFeedstocks = false;
        m_strComment.Empty();
    }
    if (type == 3)
        m_nPlant = 0;
    CString error;
    ReadCandidates(model, type, error);
}

BOOL CRangingDialogModel::SetCase(CQuorModelFile& model, int index, CString& error)
{
    if (index < 0 || index >= static_cast<int>(m_cases.size()))
        index = 0;
    m_nCase = index;
    KeepPriorBounds();
    return ReadCandidates(model, m_nType, error);
}

BOOL CRangingDialogModel::SetPeriod(CQuorModelFile& model, int index, CString& error)
{
    if (index >= 0 && index < static_cast<int>(m_periods.size()))
        m_nPeriod = index;
    m_bFixPreviousEnabled = m_bPeriodic && m_nPeriod > 0;
    if (!m_bFixPreviousEnabled)
        m_bFixPrevious = false;
    KeepPriorBounds();
    return ReadCandidates(model, m_nType, error);
}

BOOL CRangingDialogModel::SetPlant(CQuorModelFile& model, int index, CString& error)
{
    if (index >= 0 && index < static_cast<int>(m_plants.size()))
        m_nPlant = index;
    return ReadCandidates(model, m_nType, error);
}

void CRangingDialogModel::SetCrudeReduction(bool on)
{
    m_bCrudeReduction = on && m_nType == 1;
    if (!m_bCrudeReduction)
        m_bAllFeedstocks = false;
    m_strComment = m_bCrudeReduction ? CString(kBasketComment) : CString();
}

void CRangingDialogModel::SetWriteEachSolve(bool on)
{
    m_bWriteEachSolve = on;
}

void CRangingDialogModel::SetMinimaZero(bool on)
{
    m_bSetMinimaZero = on;
    // Checked: the selected candidates' minima become 0.
    if (on)
        for (const CString& name : Selected())
            if (auto at = MinMap(m_nType).find(name); at != MinMap(m_nType).end())
                at->second = 0;
}

const std::vector<BasketCandidate>& CRangingDialogModel::Candidates(int type) const
{
    return m_candidates[static_cast<std::size_t>(std::clamp(type, 1, 3) - 1)];
}

const std::vector<CString>& CRangingDialogModel::Selected() const
{
    return m_selected[static_cast<std::size_t>(m_nType - 1)];
}

std::vector<CString> CRangingDialogModel::Available() const
{
    std::vector<CString> names;
    for (const BasketCandidate& c : Candidates(m_nType))
        if (!Contains(Selected(), c.tag) && !Contains(names, c.tag))
            names.push_back(c.tag);
    std::sort(names.begin(), names.end());
    return names;
}

void CRangingDialogModel::Select(const std::vector<CString>& names)
{
    std::vector<CString>& selected = m_selected[static_cast<std::size_t>(m_nType - 1)];
    const auto& candidates = Candidates(m_nType);
    for (const CString& n : names)
        if (!Contains(selected, n) &&
            std::any_of(candidates.begin(), candidates.end(), [&](const BasketCandidate& c) { return c.tag == n; }))
            selected.push_back(n);
    std::sort(selected.begin(), selected.end());
}

void CRangingDialogModel::Deselect(const std::vector<CString>& names)
{
    std::vector<CString>& selected = m_selected[static_cast<std::size_t>(m_nType - 1)];
    selected.erase(
        std::remove_if(selected.begin(), selected.end(), [&](const CString& n) { return Contains(names, n); }),
        selected.end());
}

void CRangingDialogModel::SelectAll()
{
    Select(Available());
}

void CRangingDialogModel::DeselectAll()
{
    m_selected[static_cast<std::size_t>(m_nType - 1)].clear();
}

CString CRangingDialogModel::MinText(const CString& name) const
{
    if (m_bSetMinimaZero)
        return m_nType == 1 ? "0.00" : "0";
    const auto at = MinMap(m_nType).find(name);
    return at == MinMap(m_nType).end() ? CString() : RangingBoundText(at->second);
}

std::vector<RangingListRow> CRangingDialogModel::SelectedRows() const
{
    std::vector<RangingListRow> rows;
    const auto& candidates = Candidates(m_nType);
    const auto& priorMin = m_priorMin[static_cast<std::size_t>(m_nType - 1)];
    const auto& priorMax = m_priorMax[static_cast<std::size_t>(m_nType - 1)];
    for (const CString& name : Selected())
    {
        const auto c =
            std::find_if(candidates.begin(), candidates.end(), [&](const BasketCandidate& b) { return b.tag == name; });
        if (c == candidates.end())
            continue; // not a candidate of the case, period and plant now chosen
        RangingListRow row;
        row.name = name;
        row.description = c->text;
        row.group = Contains(m_groupTags, name.Left(3)) ? "*" : "";
        const auto max = MaxMap(m_nType).find(name);
        if (max != MaxMap(m_nType).end())
        {
            row.max = RangingBoundText(max->second);
            if (const auto p = priorMax.find(name); p != priorMax.end() && RangingBoundText(p->second) != row.max)
            {
                row.priorMax = RangingBoundText(p->second);
                row.changed = true;
            }
        }
        const auto min = MinMap(m_nType).find(name);
        if (min != MinMap(m_nType).end())
        {
            row.min = MinText(name);
            const CString shown = RangingBoundText(min->second);
            if (const auto p = priorMin.find(name); p != priorMin.end() && RangingBoundText(p->second) != shown)
            {
                row.priorMin = RangingBoundText(p->second);
                row.changed = true;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

BOOL CRangingDialogModel::EditBound(const CString& name, bool maximum, const CString& text, CString& error)
{
    CString t = text;
    t.Trim();
    auto& map = maximum ? MaxMap(m_nType) : MinMap(m_nType);
    const auto entry = map.find(name);
    if (entry == map.end() || !Contains(Selected(), name))
    {
        error = "The " + CString(KindWord(m_nType)) + " " + name + " is not selected";
        return FALSE;
    }
    const CString old = maximum ? RangingBoundText(entry->second) : MinText(name);
    if (BoundValue(old) == BoundValue(t) && IsBoundText(t))
        return TRUE;
    if (!IsBoundText(t))
    {
        error = "Not a valid number.";
        return FALSE;
    }
    const double value = BoundValue(t);
    if (!maximum)
    {
        const auto max = MaxMap(m_nType).find(name);
        if (max != MaxMap(m_nType).end() && max->second < kNoBound && max->second < value && value < kNoBound)
        {
            error = "The MIN value cannot exceed the MAX value.";
            return FALSE;
        }
    }
    else
    {
        const auto min = MinMap(m_nType).find(name);
        const double lower =
            m_bSetMinimaZero || min == MinMap(m_nType).end() || min->second >= kNoBound ? 0 : min->second;
        if (value < lower)
        {
            error = "The MAX value must exceed the MIN value.";
            return FALSE;
        }
    }
    entry->second = value;
    return TRUE;
}

BOOL CRangingDialogModel::Store(CQuorModelFile& model, RangingChoice& choice, CString& error)
{
    // Every field first: nothing is stored while one is wrong.
    if (Selected().empty())
    {
        switch (m_nType)
        {
        case 2: error = "No products have been selected.\n\nPlease select at least one product."; break;
        case 3: error = "No capacities have been selected.\n\nPlease select at least one capacity."; break;
        default: error = "No feedstocks have been selected.\n\nPlease select at least one feedstock."; break;
        }
        return FALSE;
    }
    double percentage = 0, absolute = 0;
    if (!ParseFieldNumber(m_strPercentage, percentage))
    {
        error = "Acceptable Percentage Reduction in Objective: '" + m_strPercentage + "' is no number";
        return FALSE;
    }
    if (!ParseFieldNumber(m_strAbsolute, absolute))
    {
        error = "Acceptable Absolute Reduction in Objective: '" + m_strAbsolute + "' is no number";
        return FALSE;
    }
    if (percentage < 0 || percentage >= 100)
    {
        error = "An invalid Acceptable Percentage Reduction in Objective function was detected.\n\nThe value must be "
                "greater than 0 and less than 100 or 0 to disable.";
        return FALSE;
    }
    if (absolute < 0)
    {
        error = "An invalid Acceptable Absolute Reduction in Objective function was detected.\n\nThe value must be "
                "greater than 0 or 0 to disable.";
        return FALSE;
    }
    if (percentage == 0 && absolute == 0)
    {
        error = "The Absolute and Relative Reductions in Objective Function values are both zero.\n\nPlease make one "
                "of these non-zero.";
        return FALSE;
    }
    CModelSettingValues& s = model.m_settings;
    s.m_PercentageReduction.SetValue(percentage);
    s.m_AbsoluteReduction.SetValue(absolute);
    const CString caseText = m_cases.empty() ? CString("000") : m_cases[static_cast<std::size_t>(m_nCase)];
    int number = 0;
    CParametricDialogModel::ParseCase(caseText, number, choice.caseTitle);
    s.m_CaseToAnalyze.SetValue(number);
    s.m_Ranging_VENK_Solution.SetValue(
        m_nSolution > 0 ? std::atoi(m_solutions[static_cast<std::size_t>(m_nSolution)].GetString()) : 0);
    s.m_SelectedFeedstocks.SetValue(EncodeQuotedNames(m_selected[0]));
    s.m_SelectedProducts.SetValue(EncodeQuotedNames(m_selected[1]));
    s.m_SelectedCapacities.SetValue(EncodeQuotedNames(m_selected[2]));
    std::vector<CString> all;
    for (const BasketCandidate& c : Candidates(m_nType))
        all.push_back(c.tag);
    s.m_AllFeedstocks.SetValue(EncodeQuotedNames(all));
    if (!m_periods.empty())
        s.m_PeriodToAnalyze.SetValue(m_periods[static_cast<std::size_t>(m_nPeriod)]);
    s.m_FixPreviousPeriodsOn.SetValue(m_bFixPrevious ? 1 : 0);
    s.m_StartFromBaseSolutionOn.SetValue(m_bStartFromBase ? 1 : 0);
    s.m_UsePercentageReductionOn.SetValue(m_bUsePercentage ? 1 : 0);
    s.m_CreateRangingSpreadsheetsOn.SetValue(m_bSpreadsheets ? 1 : 0);
    s.m_PerformCrudeReductionAlsoOn.SetValue(m_bCrudeReduction ? 1 : 0);
    s.m_UseAllFeedstocksInFBR.SetValue(m_bAllFeedstocks ? 1 : 0);
    s.m_GenerateOn.SetValue(m_bGenerate ? 1 : 0);
    s.m_WriteDatabase.SetValue(m_bWriteEachSolve ? 1 : 0);
    if (m_bGenerate)
        AnalysisApp().GenerateLocalModelsNextRun();
    s.m_ResolveObjfnOn.SetValue(m_bResolve ? 1 : 0);
    // "Set all minima to zero" has its effect in the bounds above; the model
    // keeps the last choice (the dialog always opens with it cleared and no run
    // reads it), so it is set by name.
    if (CSettingItem* minimaZero = s.m_list.FindByName("Range_Analysis_Set_Minima_Zero"))
        minimaZero->SetValueText(m_bSetMinimaZero ? "1" : "0");
    choice.kind = m_nType;
    choice.comment = m_strComment;
    return TRUE;
}
