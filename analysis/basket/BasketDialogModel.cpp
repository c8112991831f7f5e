/*
 * Holds the state behind the basket reduction dialog and moves it between the model's settings,
 * the candidate rows and the shared feedstock bound maps. Load copies the settings and calls
 * Reload, which reads the candidates and rebuilds the bound texts; it is called again when the
 * case, period or plant changes. Edits touch only the members, where bounds stay text until Store
 * parses them. Store then writes the settings and the bound maps and fills the selection for the
 * run.
 */
#include "analysis/basket/BasketDialogModel.h"

#include "analysis/basket/BasketColumns.h"
#include "appcore/AppSession.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// 1e30 stands for no bound and shows as an empty field; 12.5 shows as 12.50. Store reads an empty
// field back as 1e30, so a missing bound survives the round trip.
CString FormatBound(double value)
{
    if (value >= 1e30)
        return "";
    CString text;
    text.Format("%.2f", value);
    return text;
}

bool Contains(const std::vector<CString>& list, const CString& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

// The whole trimmed text must be one finite number: "12.5" passes, while "12.5x" stops before the
// end, "1e400" sets errno and "inf" fails the finite test. Blank text returns FALSE and leaves
// `value` as it was; other failing texts may overwrite it.
BOOL ParseFieldNumber(const CString& text, double& value)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return FALSE;
    char* end = nullptr;
    // strtod reports a range error only through errno and never resets it, so an older error would
    // otherwise reject a good number.
    errno = 0;
    value = std::strtod(t.GetString(), &end);
    return end != nullptr && *end == '\0' && errno == 0 && std::isfinite(value) ? TRUE : FALSE;
}

BOOL CBasketDialogModel::Load(CQuorModelFile& model, CString& error)
{
    const CModelSettingValues& s = model.m_settings;
    m_nCase = s.m_CaseToAnalyze.GetValue();
    m_strPeriod = s.m_PeriodToAnalyze.GetValue();
    m_bUsePercentage = s.m_UsePercentageReductionOn.GetValue() != 0;
    m_strPercentage.Format("%g", s.m_PercentageReduction.GetValue());
    m_strAbsolute.Format("%g", s.m_AbsoluteReduction.GetValue());
    m_bFixPreviousPeriods = s.m_FixPreviousPeriodsOn.GetValue() != 0 && model.IsPeriodic();
    m_bCreateSpreadsheets = s.m_CreateRangingSpreadsheetsOn.GetValue() != 0;
    m_bSetMinimaZero = false;
    m_strPlant = model.m_strModelName;
    // Marks the case as loaded, so Reload sees no case change. That is why the bound maps are
    // emptied here and not left to Reload.
    m_nLoadedCase = m_nCase;
    FeedstockMinima().clear();
    FeedstockMaxima().clear();
    m_selected.clear();
    m_minText.clear();
    m_maxText.clear();
    for (const CString& name : DecodeQuotedNames(s.m_SelectedFeedstocks.GetValue()))
        m_selected.push_back(name);
    return Reload(model, true, error);
}

BOOL CBasketDialogModel::Reload(CQuorModelFile& model, bool replaceBounds, CString& error)
{
    m_groupTags = LoadBasketGroupTags(model);
    // Taken before m_nLoadedCase is updated below; afterwards the comparison would always say
    // unchanged.
    const bool caseChanged = CaseChanged();
    if (caseChanged)
    {
        FeedstockMinima().clear();
        FeedstockMaxima().clear();
    }
    // The bounds shown for the selected feedstocks, kept when the planner
    // keeps them over a case change.
    std::map<CString, CString> keptMin, keptMax;
    if (caseChanged && !replaceBounds)
        for (const CString& name : m_selected)
        {
            // The texts must be copied before m_minText and m_maxText are cleared further down.
            keptMin[name] = BoundText(name, false);
            keptMax[name] = BoundText(name, true);
        }
    AnalysisCandidateChoice choice;
    choice.caseNumber = m_nCase;
    choice.period = m_strPeriod;
    choice.plant = m_strPlant.IsEmpty() ? model.m_strModelName : m_strPlant;
    m_nLoadedCase = m_nCase;
    m_minText.clear();
    m_maxText.clear();
    const BOOL read = LoadAnalysisCandidates(model, choice, m_candidates, error);
    for (const BasketCandidate& c : m_candidates)
    {
        // emplace leaves an existing entry alone. After a change of period or plant only, a
        // feedstock already in the maps keeps its earlier bound, and the text is formatted from
        // that bound and not from the new row. After a case change the maps are empty, so the new
        // case's bounds go in.
        FeedstockMinima().emplace(c.tag, c.minimum);
        FeedstockMaxima().emplace(c.tag, c.maximum);
        m_minText.emplace(c.tag, FormatBound(FeedstockMinima()[c.tag]));
        m_maxText.emplace(c.tag, FormatBound(FeedstockMaxima()[c.tag]));
    }
    for (const auto& [name, text] : keptMin)
        if (m_minText.count(name) != 0)
        {
            m_minText[name] = text;
            double value = 1e30;
            // An empty text puts 1e30 into the map, meaning no bound. A text that is no number is
            // still shown, but the map keeps the new case's bound; Store reports the text later.
            if (text.IsEmpty() || ParseFieldNumber(text, value))
                FeedstockMinima()[name] = value;
        }
    for (const auto& [name, text] : keptMax)
        if (m_maxText.count(name) != 0)
        {
            m_maxText[name] = text;
            double value = 1e30;
            if (text.IsEmpty() || ParseFieldNumber(text, value))
                FeedstockMaxima()[name] = value;
        }
    // Runs after the kept bounds are put back, and compares with the newly read candidates, so a
    // name without a row for this case, period and plant drops out.
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(),
                                    [&](const CString& name)
                                    {
                                        return std::none_of(m_candidates.begin(), m_candidates.end(),
                                                            [&](const BasketCandidate& c) { return c.tag == name; });
                                    }),
                     m_selected.end());
    return read;
}

std::vector<CString> CBasketDialogModel::PlantNames(const CQuorModelFile& model)
{
    std::vector<CString> names{model.m_strModelName};
    if (!model.IsGlobal())
        return names;
    if (const CLocalModelLists* localModels = AppSession().LocalModels())
    {
        const CLocalModelLists& lists = *localModels;
        for (int i = 0; i < lists.m_localModelList.GetSize(); ++i)
            if (const CLocalModel* local = lists.m_localModelList[i]; local != nullptr)
                names.push_back(local->TextString);
    }
    names.push_back(kAllLocalPlants);
    return names;
}

std::vector<CString> CBasketDialogModel::Available() const
{
    std::vector<CString> names;
    for (const BasketCandidate& c : m_candidates)
        if (!Contains(m_selected, c.tag))
            names.push_back(c.tag);
    std::sort(names.begin(), names.end());
    return names;
}

// Names already selected or without a candidate row are passed over, so the selection holds no
// duplicates from here. Sorting it also fixes the order in which Store writes the names.
void CBasketDialogModel::Select(const std::vector<CString>& names)
{
    for (const CString& n : names)
        if (!Contains(m_selected, n) &&
            std::any_of(m_candidates.begin(), m_candidates.end(), [&](const BasketCandidate& c) { return c.tag == n; }))
            m_selected.push_back(n);
    std::sort(m_selected.begin(), m_selected.end());
}

void CBasketDialogModel::Deselect(const std::vector<CString>& names)
{
    m_selected.erase(
        std::remove_if(m_selected.begin(), m_selected.end(), [&](const CString& n) { return Contains(names, n); }),
        m_selected.end());
}

void CBasketDialogModel::SelectAll()
{
    Select(Available());
}

void CBasketDialogModel::DeselectAll()
{
    m_selected.clear();
}

CString CBasketDialogModel::BoundText(const CString& name, bool maximum) const
{
    // With this option on, Store also reads 0.00 and saves zero minima. The text in m_minText is
    // untouched and shows again when the option goes off.
    if (!maximum && m_bSetMinimaZero)
        return "0.00";
    const auto& map = maximum ? m_maxText : m_minText;
    const auto it = map.find(name);
    return it == map.end() ? CString() : it->second;
}

void CBasketDialogModel::SetBoundText(const CString& name, bool maximum, const CString& text)
{
    (maximum ? m_maxText : m_minText)[name] = text;
}

BOOL CBasketDialogModel::Store(CQuorModelFile& model, FeedstockBasketSelection& selection, CString& error)
{
    // Every field first: nothing is stored while one is wrong.
    double percentage = 0, absolute = 0;
    // Only the tolerance in use is parsed, so a bad text in the other field does not block the
    // dialog.
    if (m_bUsePercentage && !ParseFieldNumber(m_strPercentage, percentage))
    {
        error = "Acceptable Percentage Reduction in Objective: '" + m_strPercentage + "' is no number";
        return FALSE;
    }
    if (!m_bUsePercentage && !ParseFieldNumber(m_strAbsolute, absolute))
    {
        error = "Acceptable Absolute Reduction in Objective: '" + m_strAbsolute + "' is no number";
        return FALSE;
    }
    if (m_bUsePercentage && (percentage < 0 || percentage > 100))
    {
        error = "Acceptable Percentage Reduction in Objective: " + m_strPercentage + " is not between 0 and 100";
        return FALSE;
    }
    if (m_selected.empty())
    {
        error = "Selected: choose at least one feedstock";
        return FALSE;
    }
    // Parsed bounds go into local maps first, so a wrong field later in the list leaves the shared
    // maps unchanged.
    std::map<CString, double> minima, maxima;
    for (const CString& name : m_selected)
        for (const bool maximum : {false, true})
        {
            CString text = BoundText(name, maximum);
            text.Trim();
            double value = 1e30;
            if (!text.IsEmpty() && !ParseFieldNumber(text, value))
            {
                error = CString(maximum ? "Max" : "Min") + " of " + name + ": '" + text + "' is no number";
                return FALSE;
            }
            (maximum ? maxima : minima)[name] = value;
        }
    for (const CString& name : m_selected)
        if (minima[name] < 1e30 && maxima[name] < 1e30 && minima[name] > maxima[name])
        {
            error = "Min of " + name + " is above its Max";
            return FALSE;
        }

    CModelSettingValues& s = model.m_settings;
    s.m_CaseToAnalyze.SetValue(m_nCase);
    s.m_PeriodToAnalyze.SetValue(m_strPeriod);
    s.m_UsePercentageReductionOn.SetValue(m_bUsePercentage ? 1 : 0);
    // The tolerance not in use keeps its stored setting.
    if (m_bUsePercentage)
        s.m_PercentageReduction.SetValue(percentage);
    else
        s.m_AbsoluteReduction.SetValue(absolute);
    s.m_FixPreviousPeriodsOn.SetValue(m_bFixPreviousPeriods ? 1 : 0);
    s.m_CreateRangingSpreadsheetsOn.SetValue(m_bCreateSpreadsheets ? 1 : 0);
    s.m_FeedStock_Basket_Reduction_Set_Minima_Zero.SetValue(m_bSetMinimaZero ? 1 : 0);
    s.m_WriteDatabase.SetValue(m_bWriteEachSolve ? 1 : 0);
    s.m_SelectedFeedstocks.SetValue(EncodeQuotedNames(m_selected));
    for (const CString& name : m_selected)
    {
        FeedstockMinima()[name] = minima[name];
        FeedstockMaxima()[name] = maxima[name];
    }
    selection = FeedstockBasketSelection();
    selection.groupTags = m_groupTags;
    // The chosen feedstocks come first, then the remaining candidates in sorted order. The run
    // needs the others too, because columns of earlier periods are built for each listed
    // feedstock.
    selection.listedFeeds = m_selected;
    for (const CString& n : Available())
        selection.listedFeeds.push_back(n);
    if (model.IsPeriodic() && m_bFixPreviousPeriods)
        selection.previousPeriods = PeriodsBefore(m_strPeriod);
    selection.comment = m_strComment;
    selection.caseDescription.Format("%03d", m_nCase);
    return TRUE;
}
