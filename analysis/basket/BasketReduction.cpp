/*
 * Runs the feedstock basket reduction, either as an analysis of its own or after a solved case of
 * an ordinary run. Perform gets a selection from the dialog or the settings, and Analyse prepares
 * the column bounds and a pending analysis before it runs the case; AfterCaseSolve then executes
 * that pending analysis on the solved case. In an ordinary run AfterCaseSolve builds a local
 * analysis instead and reuses one selection for the whole run. Both ways end in Finish, which
 * stores the tables and writes the files. The feedstock bound maps must be filled before the
 * column bounds are made from them.
 */
#include "analysis/basket/BasketReduction.h"

#include "analysis/base/AnalysisResults.h"
#include "analysis/base/DisplayItems.h"
#include "analysis/basket/BasketCandidates.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "cases/AssembledCase.h"
#include "cases/CaseState.h"
#include "analysis/base/AnalysisCaseRun.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "nonlinear/solve/Venk.h"
#include "platform/afx/OleDateTime.h"
#include "results/runrecords/DbExportTableWriter.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace
{

BasketModelKind KindOf(const CQuorModelFile& model)
{
    BasketModelKind kind;
    kind.global = model.IsGlobal();
    kind.periodic = model.IsPeriodic();
    return kind;
}

// A name without an entry counts as having no bound, which is 1e30.
double Lookup(const std::map<CString, double>& map, const CString& key)
{
    const auto it = map.find(key);
    return it == map.end() ? 1e30 : it->second;
}

} // namespace

// Does without a dialog what the dialog model's Store does: it fills the selection and the
// feedstock bound maps, here straight from the settings and the purchase table. On FALSE the
// selection may be partly filled and must not be used.
BOOL BasketSelectionFromSettings(CQuorModelFile& model, FeedstockBasketSelection& selection, CString& error)
{
    const CModelSettingValues& s = model.m_settings;
    selection = FeedstockBasketSelection();
    selection.groupTags = LoadBasketGroupTags(model);
    const CString period = s.m_PeriodToAnalyze.GetValue();
    std::vector<BasketCandidate> candidates;
    if (!LoadBasketCandidates(model, period, model.m_strModelName, candidates, error))
        return FALSE;
    const bool minimaZero = s.m_FeedStock_Basket_Reduction_Set_Minima_Zero.GetValue() != 0;
    for (const BasketCandidate& c : candidates)
    {
        // emplace keeps a bound that is already in the map. With the zero-minima option a row with
        // minimum 20 and maximum 80 enters as 0 and 80.
        FeedstockMinima().emplace(c.tag, minimaZero ? 0.0 : c.minimum);
        FeedstockMaxima().emplace(c.tag, c.maximum);
    }
    const std::vector<CString> chosen = DecodeQuotedNames(s.m_SelectedFeedstocks.GetValue());
    for (const CString& name : chosen)
    {
        const bool candidate =
            std::any_of(candidates.begin(), candidates.end(), [&](const BasketCandidate& c) { return c.tag == name; });
        // A group has no purchase row of its own, so a name whose first three characters match a
        // group tag passes even when it is no candidate. Any other unknown name stops the
        // analysis, because its column could not be expected to exist.
        if (!candidate && !IsGroupName(name, selection.groupTags))
        {
            error = "The selected feedstock " + name + " is no candidate of the purchase table (" +
                    (candidates.empty() ? CString("no rows") : candidates.front().table) +
                    "): it is not listed, disabled, fixed or not reported";
            return FALSE;
        }
        selection.listedFeeds.push_back(name);
    }
    // The candidates not chosen follow the chosen ones, so listedFeeds covers both without
    // repeating a chosen name.
    for (const BasketCandidate& c : candidates)
        if (std::find(chosen.begin(), chosen.end(), c.tag) == chosen.end())
            selection.listedFeeds.push_back(c.tag);
    if (model.IsPeriodic() && s.m_FixPreviousPeriodsOn.GetValue() != 0)
        selection.previousPeriods = PeriodsBefore(period);
    selection.comment = "";
    // A reduction a case run asked for describes that case as its CASE row does.
    const CAssembledCase* current = AppSession().Cases().m_pCurrentCase;
    if (current != nullptr && !current->m_strName.IsEmpty())
        selection.caseDescription = current->m_strName;
    else
        selection.caseDescription.Format("%03d", s.m_CaseToAnalyze.GetValue());
    return TRUE;
}

// Turns bounds kept by feedstock name into bounds kept by matrix column name. Column names must
// come from the same functions as in SetUpBasketAnalysis, or the bounds would belong to columns
// the analysis does not look at. A group without an entry of its own gets 1e30 on both sides.
void PrepareBasketFeedBounds(CQuorModelFile& model, const FeedstockBasketSelection& selection)
{
    const BasketModelKind kind = KindOf(model);
    const CString period = model.m_settings.m_PeriodToAnalyze.GetValue();
    auto add = [](const CString& column, const CString& name)
    {
        // emplace means the first bound entered for a column stays; a later call does not replace
        // it.
        AppSession().Maxima(AnalysisBoundKind::Column).emplace(column, Lookup(FeedstockMaxima(), name));
        AppSession().Minima(AnalysisBoundKind::Column).emplace(column, Lookup(FeedstockMinima(), name));
    };
    for (const CString& name : DecodeQuotedNames(model.m_settings.m_SelectedFeedstocks.GetValue()))
        add(FeedstockColumnName(name, IsGroupName(name, selection.groupTags), kind, period), name);
    // Earlier periods take each listed feedstock, not just the chosen ones, with the same bounds
    // by name. Four listed feedstocks and two earlier periods give eight columns. Without previous
    // periods in the selection the loop adds nothing.
    if (kind.periodic)
        for (const CString& name : selection.listedFeeds)
            for (const CString& code : selection.previousPeriods)
                add(PreviousPeriodColumnName(name, IsGroupName(name, selection.groupTags), kind, code), name);
}

// Fills an analysis and its data block before Execute. The selected names are decoded from the
// settings again, so those must already hold the final choice; the selection adds the group tags
// and the earlier periods.
void SetUpBasketAnalysis(CQuorModelFile& model, const FeedstockBasketSelection& selection, int caseNumber,
                         CFeedBasketMain& analysis, CFeedstockBasketInfoDataBlock& block)
{
    const BasketModelKind kind = KindOf(model);
    analysis.m_kind = kind;
    const CString period = model.m_settings.m_PeriodToAnalyze.GetValue();
    analysis.m_strAnalysisName = "FeedstockBasketReduction";
    // Case 7 gives FeedstockBasketReduction007; the base model, case 0, keeps the plain name.
    if (caseNumber != 0)
    {
        CString digits;
        digits.Format("%03d", caseNumber);
        analysis.m_strAnalysisName += digits;
    }
    analysis.m_strModelName = model.m_strModelName;
    analysis.m_displays = ReadDisplayItems(model, ModelPeriodTags(model));
    const char* table = kind.global ? "GSUPPLY" : "BUY";
    for (const CString& name : DecodeQuotedNames(model.m_settings.m_SelectedFeedstocks.GetValue()))
    {
        const bool group = IsGroupName(name, selection.groupTags);
        const CString column = FeedstockColumnName(name, group, kind, period);
        // The column, its source text and the block's purchase column are added together, so the
        // three lists share one index.
        analysis.m_FeedColumns.push_back(column);
        analysis.m_FeedSources.push_back(group ? "GROUPS row " + name.Left(3) : CString(table) + " row " + name);
        block.m_arrPurchaseColumns.push_back(column);
    }
    if (kind.periodic)
        for (const CString& name : selection.listedFeeds)
            for (const CString& code : selection.previousPeriods)
                analysis.m_PreviousPeriodColumns.push_back(
                    PreviousPeriodColumnName(name, IsGroupName(name, selection.groupTags), kind, code));
}

// Falls back to the stored settings when no dialog is set or dialogs are not shown, so an
// unattended run can go on. Only that path logs the reason for a failure here.
BOOL CBasketReductions::ShowDialog(CQuorModelFile& model, FeedstockBasketSelection& selection)
{
    if (m_dialog && DialogsShown())
        return m_dialog(model, selection) ? TRUE : FALSE;
    CString error;
    if (!BasketSelectionFromSettings(model, selection, error))
    {
        WriteRunMessage("Cannot perform Feedstock Basket Reduction: " + error, RUNMSG_ERROR);
        return FALSE;
    }
    return TRUE;
}

// Remembers the run the selection belongs to, so AfterCaseSolve can tell a later run from this
// one. The count of successful reductions starts again with it.
void CBasketReductions::SetSelection(const FeedstockBasketSelection& selection, long runSolutionId)
{
    m_selection = selection;
    m_bHaveSelection = true;
    m_nSelectionRun = runSolutionId;
    m_nSucceeded = 0;
}

// The two files are independent: a failed listing does not stop the workbook, and either failure
// is only a warning.
void WriteBasketReductionFiles(const CQuorModelFile& model, const CFeedBasketMain& analysis)
{
    CString error;
    if (!analysis.WriteListing(model, error))
        WriteRunMessage("The basket reduction listing was not written: " + error, RUNMSG_WARNING);
    if (model.m_settings.m_CreateRangingSpreadsheetsOn.GetValue() != 0 && !analysis.WriteBasketWorkbook(model, error))
        WriteRunMessage("The basket reduction workbook was not written: " + error, RUNMSG_WARNING);
}

// The result tells only whether the tables were stored; the files are written in both cases. The
// times line is added after storing and before the listing is written.
BOOL CBasketReductions::Finish(CQuorModelFile& model, CFeedBasketMain& analysis)
{
    const BOOL stored = StoreTables(analysis, [&] { return analysis.WriteAnalysisHeader(); });
    analysis.m_Lines.push_back(analysis.TimesLine());
    WriteBasketReductionFiles(model, analysis);
    return stored;
}

BOOL CBasketReductions::Perform()
{
    // Both callbacks share this selection by reference: the first fills it, the second hands it to
    // Analyse.
    FeedstockBasketSelection selection;
    return PerformOn(
        kAnalysisBasketReduction,
        [&](CQuorModelFile& model)
        {
            model.m_settings.m_CaseFBR.SetValue(0);
            // Must come before the selection is made. Column bounds are added with emplace, so
            // bounds left from an earlier analysis would win over the new ones.
            AppSession().ClearBounds();
            return ShowDialog(model, selection) != FALSE;
        },
        [&](CQuorModelFile& model) { return Analyse(model, selection); });
}

// Runs the one case and lets AfterCaseSolve do the reduction in the middle of it. The two
// communicate through m_pending, m_bExecuted and m_bSucceeded, so these must be set up before the
// run starts.
BOOL CBasketReductions::Analyse(CQuorModelFile& model, const FeedstockBasketSelection& selection)
{
    CModelSettingValues& s = model.m_settings;
    // The analysis maps are emptied at the end, whatever the run left in them.
    struct ClearBounds
    {
        ~ClearBounds() { AppSession().ClearBounds(); }
    } clearBounds;
    // Comes before the case run, since the pending path of AfterCaseSolve adds no bounds itself.
    PrepareBasketFeedBounds(model, selection);
    const int caseNumber = s.m_CaseToAnalyze.GetValue();
    m_pendingBlock = std::make_unique<CFeedstockBasketInfoDataBlock>();
    m_pendingBlock->m_nCaseID = caseNumber;
    m_pendingBlock->m_strCaseDescription = selection.caseDescription;
    m_pendingBlock->m_strDescription = selection.comment + COleDateTime::GetCurrentTime().Format(" %x %H:%M");
    m_pending = std::make_unique<CFeedBasketMain>(*m_pendingBlock);
    SetUpBasketAnalysis(model, selection, caseNumber, *m_pending, *m_pendingBlock);
    m_pending->m_solveCases.Begin(s.m_WriteDatabase.GetValue() != 0, caseNumber, model.GetModelDirectory());
    // AfterCaseSolve sets both flags. If it is never reached they stay false, and nothing is
    // stored or listed.
    m_bExecuted = m_bSucceeded = false;
    // The analysis needs the nonlinear solve of the one case alone.
    const CRunReport report =
        RunAnalysisCase(s, caseNumber, m_bExecuted, "USER EXIT: the basket reduction was stopped",
                        "Cannot perform Feedstock Basket Reduction. The selected case was not solved properly.");
    BOOL result = FALSE;
    if (m_bExecuted && m_bSucceeded && !report.userExit)
    {
        // The solution id is put on the analysis, the block and each info record before Finish
        // stores them, so that the stored records agree on the run.
        m_pending->m_nSolutionID = static_cast<int>(GetApplicationRunSolutionId());
        m_pendingBlock->m_nSolutionID = m_pending->m_nSolutionID;
        for (auto& info : m_pendingBlock->m_arrInfo)
            info->m_nSolutionID = m_pending->m_nSolutionID;
        result = Finish(model, *m_pending);
        if (result)
            ShowResults(model, 0);
    }
    else if (m_bExecuted)
    {
        // The reduction started but failed, or the user stopped the run. The listing is still
        // written, and the tables are not stored.
        CString error;
        m_pending->WriteListing(model, error);
    }
    // The analysis was built on the block, so it is released first.
    m_pending.reset();
    m_pendingBlock.reset();
    return result;
}

void CBasketReductions::ShowResults(CQuorModelFile& model, int mode)
{
    // After a run the reports of the analysis just stored are made too, when
    // the planner asked for spreadsheet reports.
    ShowStored(model, mode, model.m_settings.m_CreateRangingSpreadsheetsOn.GetValue() != 0,
               AnalysisKind::BasketReduction, "Feedstock basket reduction");
}

// Serves both kinds of run. With a pending analysis in basket reduction mode it only executes, and
// Analyse stores the result after the run. Otherwise it makes, executes and stores a reduction for
// this case. Without a current nonlinear run there is nothing to work on, and it returns FALSE.
BOOL CBasketReductions::AfterCaseSolve(CQuorModelFile& model, int caseNumber, NonlinearStatus status)
{
    CVENK* run = CurrentVenkRun();
    if (run == nullptr || run->m_pQlav == nullptr)
        return FALSE;
    const bool solved = status == NonlinearStatus::Converged;
    if (m_pending && AppSession().AnalysisMode() == kAnalysisBasketReduction)
    {
        m_bExecuted = true;
        if (!solved)
        {
            WriteRunMessage("Cannot perform Feedstock Basket Reduction. The selected case was not solved properly.",
                            RUNMSG_WARNING);
            // Back to false, so Analyse writes no listing for a case that was not solved.
            m_bExecuted = false;
            return FALSE;
        }
        m_bSucceeded =
            TimedWork(*m_pending, [&] { return m_pending->Execute(*run->m_pQlav, model, caseNumber); }) != FALSE;
        return m_bSucceeded ? TRUE : FALSE;
    }
    // A case of an ordinary run that asks for its basket reduction.
    if (!solved)
    {
        WriteRunMessage(" Cannot perform Feedstock Basket Reduction. The selected case was not solved properly.",
                        RUNMSG_WARNING);
        return FALSE;
    }
    const long runId = GetApplicationRunSolutionId();
    // The selection is asked for once per run and then reused for its later cases. A refused or
    // failed selection is not remembered, so the next case asks again.
    if (!m_bHaveSelection || m_nSelectionRun != runId)
    {
        FeedstockBasketSelection selection;
        if (!ShowDialog(model, selection))
            return FALSE;
        SetSelection(selection, runId);
    }
    CFeedstockBasketInfoDataBlock block;
    block.m_nCaseID = caseNumber;
    block.m_nSolutionID = static_cast<int>(runId);
    block.m_strCaseDescription = m_selection.caseDescription;
    block.m_strDescription = m_selection.comment + COleDateTime::GetCurrentTime().Format(" %x %H:%M");
    CFeedBasketMain analysis(block);
    SetUpBasketAnalysis(model, m_selection, caseNumber, analysis, block);
    // The chosen feedstocks' bounds hold for the reduction's solves.
    PrepareBasketFeedBounds(model, m_selection);
    // The solver already exists at this point, so bounds just put into the session maps have to be
    // applied to it before Execute.
    run->m_pQlav->ApplyAnalysisBoundOverrides();
    analysis.m_nSolutionID = block.m_nSolutionID;
    const BOOL executed = TimedWork(analysis, [&] { return analysis.Execute(*run->m_pQlav, model, caseNumber); });
    // A failed reduction leaves its listing behind, but stores no tables and does not count as a
    // success.
    if (!executed)
    {
        CString error;
        analysis.WriteListing(model, error);
        return FALSE;
    }
    const BOOL stored = Finish(model, analysis);
    if (stored)
        ++m_nSucceeded;
    return stored;
}
