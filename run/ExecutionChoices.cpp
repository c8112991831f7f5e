/*
 * Holds the choices of an execution dialog between the model's settings and the run.
 * LoadFromSettings reads the settings into members and must come before LoadCaseList, which
 * applies the case text it read. The setters and enable tests then keep dependent switches
 * consistent while the planner edits. The case text and the cases' check marks are two forms of
 * one selection: ApplyCaseText turns text into marks, UpdateCaseSelection rewrites the text from
 * the marks. CheckBeforeOk returns the next open question, and StoreAndMakeRequest writes the
 * choices back to the settings and builds the run request from them.
 */
#include "run/ExecutionChoices.h"

#include "cases/AssembledCase.h"
#include "formats/ModelType.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/afx/OleDateTime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// Reads the digits at the front and stops at the first other character: "003" gives 3, "2 -
// February" gives 2. Text without a leading number, such as "ALL" or an empty string, gives 0, and
// the period choice relies on that.
int LeadingNumber(const CString& text)
{
    return std::atoi(text.GetString());
}

// Drops each character of the text that occurs in the given set and keeps the order of the rest;
// the result can be empty.
CString Without(const CString& text, const char* characters)
{
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (std::strchr(characters, text[i]) == nullptr)
            out += text[i];
    return out;
}
// The time of day is cut off, so a substituted start date falls on midnight.
COleDateTime Today()
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    return COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
}
} // namespace

// Removes '#' as well as the characters Windows forbids in file names, so "a/b#1" becomes "ab1". A
// name made only of such characters comes back empty; for the primal-dual table both callers then
// fall back to "PrimalDual".
CString RemoveInvalidFileNameChars(const CString& name)
{
    return Without(name, "#\\/:*?\"<>|");
}

// Case 7 reads "007* : name" when marked and "007  : name" when not; both separators have the same
// width, so the descriptions line up in a fixed-pitch list.
CString CExecutionCaseEntry::ListText() const
{
    CString text;
    text.Format("%03d%s%s", number, marked ? "* : " : "  : ", description.GetString());
    return text;
}

CExecutionChoices::CExecutionChoices(CModelSettingValues& settings) : m_settings(settings) {}

// Also resets the change flags, so a later store can tell the planner's edits from loaded values.
// Cases and periods are not touched here; they have their own load methods.
void CExecutionChoices::LoadFromSettings(bool matrixOutOfDate)
{
    const CModelSettingValues& s = m_settings;
    // An out-of-date matrix forces generation even when the setting is off, and validation follows
    // generation.
    m_generate = s.m_GenerateOn.GetValue() != 0 || matrixOutOfDate;
    m_validate = m_generate;
    m_solve = s.m_SolveOn.GetValue() != 0;
    m_openReports = s.m_OpenReportOn.GetValue() != 0;
    m_nonlinearGenerator = s.m_UseVenkMGOn.GetValue() != 0;
    m_executionLog = s.m_ExecutionLog.GetValue();
    m_iterationLog = s.m_IterationLog.GetValue();
    m_primalDualReport = Without(s.m_PrimalDualReport.GetValue(), "#");
    m_summarySolutionReport = Without(s.m_SummarySolutionReport.GetValue(), "#");
    m_fullSolutionReport = Without(s.m_FullSolutionReport.GetValue(), "#");
    m_primalDualTable = RemoveInvalidFileNameChars(s.m_PrimalDualTable.GetValue());
    if (m_primalDualTable.IsEmpty())
        m_primalDualTable = "PrimalDual";
    m_summarySolutionTable = Without(s.m_SummarySolutionTable.GetValue(), "#");
    m_primalDualRow = s.m_PrimalDualReportOn.GetValue() != 0;
    m_summarySolutionRow = s.m_SummarySolutionReportOn.GetValue() != 0;
    m_fullSolutionRow = s.m_FullSolutionReportOn.GetValue() != 0;
    // The setting counts directories from 1 and the member from 0: a stored 2 becomes index 1.
    // Zero or less means no choice was stored, and the index stays as it was.
    if (s.m_DatabaseDirectory.GetValue() > 0)
        m_directoryIndex = s.m_DatabaseDirectory.GetValue() - 1;
    m_purge = s.m_DatabasePurgeOn.GetValue() != 0;
    m_delete = s.m_DatabaseDeleteOn.GetValue() != 0;
    m_onlyUnique = s.m_OnlyUniqueCasesInTablesOn.GetValue() != 0;
    // Must be read before the basis and global optimization lines below, because it decides which
    // of two sets of settings they come from. StoreAndMakeRequest writes back to the same set.
    m_qlav = s.m_UseQlavOn.GetValue() != 0;
    m_loadPreviousBasis =
        (m_qlav ? s.m_QLAV_LoadPreviousCaseBasisOn.GetValue() : s.m_LoadPreviousCaseBasisOn.GetValue()) != 0;
    m_basisIn = m_qlav ? s.m_QLAV_BasisIn.GetValue() : s.m_BasisIn.GetValue();
    m_basisOut = m_qlav ? s.m_QLAV_BasisOut.GetValue() : s.m_BasisOut.GetValue();
    m_globalOptimization = m_qlav && s.m_VENK_GO_ProveGlobalOptimalityOn.GetValue() != 0;
    m_solutionEvaluation = s.m_RunQuorDoctorOn.GetValue() != 0;
    m_autoPenalties = s.m_AutomaticPenaltiesMode.GetValue() != 0;
    m_applyPenaltiesInitially = s.m_ApplyPenaltiesInitially.GetValue() != 0;
    m_downReportRow = s.m_DownReportOn.GetValue() != 0;
    m_localDownReportRow = s.m_LocalDownReportOn.GetValue() != 0;
    // A start date that is invalid or the zero date starts today at midnight.
    m_startDate = s.m_CommonStartDate.GetValue();
    m_startDateChanged = false;
    // Remembered apart from the replacement date, so that StoreAndMakeRequest saves the
    // substituted date even if the planner never edits it.
    m_startDateUnusable = m_startDate.GetStatus() != COleDateTime::valid || static_cast<DATE>(m_startDate) == 0.0;
    if (m_startDateUnusable)
        m_startDate = Today();
    // With the case stack switched off, the stored text is ignored and the selection starts empty,
    // which LoadCaseList turns into every case.
    m_caseText = s.m_CaseStackOn.GetValue() != 0 ? s.m_CaseStack.GetValue() : CString();
    // A stored case stack that names no case number (an older model's "BASE")
    // selects nothing: the dialog starts with every case, as the console runs.
    if (m_caseText.FindOneOf("0123456789") < 0)
        m_caseText.Empty();
    m_caseTextMatched = true;
}

// Rebuilds the list from the open model's own cases, skipping null entries, cases of other models
// and empty cases, then applies the case text loaded before. A text that matches no listed case is
// emptied by ApplyCaseText, so it too ends with every case selected.
void CExecutionChoices::LoadCaseList(const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases,
                                     const CString& modelName, const std::vector<int>& markedCases)
{
    m_cases.clear();
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        const CAssembledCase* c = cases[i];
        if (c == nullptr || c->m_strModel != modelName || c->IsEmptyCase())
            continue;
        CExecutionCaseEntry entry;
        entry.number = c->m_nCase;
        entry.description = c->m_strName;
        for (int m : markedCases)
            entry.marked = entry.marked || m == c->m_nCase;
        m_cases.push_back(entry);
    }
    ApplyCaseText();
    // Without a case text every case is selected, as a console run runs them all.
    if (m_caseText.IsEmpty())
    {
        for (CExecutionCaseEntry& e : m_cases)
            e.checked = true;
        // Needed because the marks were set directly; it brings the case text into line with them.
        UpdateCaseSelection();
    }
}

// Parses numbers and ranges separated by commas, such as "2-5,8", and checks the listed cases they
// cover. One hit is enough for TRUE: "3,99" with only case 3 listed matches, and the text is
// rewritten to "003". An empty text counts as matched and checks nothing.
BOOL CExecutionChoices::ApplyCaseText()
{
    for (CExecutionCaseEntry& e : m_cases)
        e.checked = false;
    // Starts true only for an empty text; otherwise a listed case has to fall within a range.
    bool matched = m_caseText.IsEmpty();
    CString token;
    bool startPending = false;
    int start = 0;
    // Closes the number or range whose last part is in token. For "2-5" the dash has stored start
    // 2, so cases 2 to 5 are checked; for a plain "8" start is set to 8 as well. Numbers in the
    // range that are not listed are skipped, and a reversed range such as "5-2" checks nothing.
    const auto endRange = [&]
    {
        const int end = LeadingNumber(token);
        if (!startPending)
            start = end;
        for (CExecutionCaseEntry& e : m_cases)
            if (e.number >= start && e.number <= end)
            {
                e.checked = true;
                matched = true;
            }
        startPending = false;
    };
    for (int i = 0; i < m_caseText.GetLength(); ++i)
    {
        const char ch = m_caseText[i];
        if (ch == '-')
        {
            start = LeadingNumber(token);
            startPending = true;
            token.Empty();
        }
        else if (ch == ',')
        {
            endRange();
            token.Empty();
        }
        else
            token += ch;
    }
    // A text that ends with '-' leaves its range open: nothing is checked.
    if (!m_caseText.IsEmpty() && m_caseText[m_caseText.GetLength() - 1] != '-' &&
        m_caseText[m_caseText.GetLength() - 1] != ',')
        endRange();
    // Has to wait until parsing is done, since it replaces m_caseText, which the loop reads. After
    // a failed match the text is empty, so m_caseTextMatched is what still records the failure.
    UpdateCaseSelection();
    m_caseTextMatched = matched;
    return matched ? TRUE : FALSE;
}

// Writes the checked cases in list order, joining consecutive numbers into ranges: 1, 2, 3 and 5
// give "001-003,005". ApplyCaseText can read this form back. It must run after each change to the
// marks, because the stored case stack and the request's case code are taken from this text.
void CExecutionChoices::UpdateCaseSelection()
{
    CString text;
    int runFirst = -1;
    int runLast = -1;
    // The first number of a run is written when the run opens, so only "-last" is added here, and
    // only if the run holds more than one case. Resetting both ends to -1 makes a second call
    // harmless.
    const auto closeRun = [&]
    {
        if (runFirst >= 0 && runLast > runFirst)
        {
            CString end;
            end.Format("-%03d", runLast);
            text += end;
        }
        runFirst = runLast = -1;
    };
    for (const CExecutionCaseEntry& e : m_cases)
    {
        if (!e.checked)
        {
            closeRun();
            continue;
        }
        // A run grows only while neighbouring entries are checked and their numbers follow on. An
        // unchecked entry or a gap in the numbers ends it, so cases 2 and 4 give "002,004".
        if (runFirst >= 0 && e.number == runLast + 1)
        {
            runLast = e.number;
            continue;
        }
        closeRun();
        CString number;
        number.Format("%s%03d", text.IsEmpty() ? "" : ",", e.number);
        text += number;
        runFirst = runLast = e.number;
    }
    // Writes the end of a run that reaches the last case in the list.
    closeRun();
    m_caseText = text;
    // A changed selection can make solution evaluation unavailable; the switch is cleared here so
    // that it isn't stored as on.
    if (!IsSolutionEvaluationEnabled())
        m_solutionEvaluation = false;
}

// An index outside the list changes no mark.
void CExecutionChoices::SetChecked(int index, bool checked)
{
    if (index >= 0 && index < static_cast<int>(m_cases.size()))
        m_cases[static_cast<std::size_t>(index)].checked = checked;
    UpdateCaseSelection();
}

void CExecutionChoices::SetStackAllCases(bool all)
{
    for (CExecutionCaseEntry& e : m_cases)
        e.checked = all;
    UpdateCaseSelection();
}

// False for an empty list, so a model without cases never counts as running all of them.
bool CExecutionChoices::IsStackAllCasesChecked() const
{
    return !m_cases.empty() && CheckedCount() == static_cast<int>(m_cases.size());
}

int CExecutionChoices::CheckedCount() const
{
    int n = 0;
    for (const CExecutionCaseEntry& e : m_cases)
        n += e.checked ? 1 : 0;
    return n;
}

// Lists each number singly and without leading zeros, such as "1,2,3,5", unlike the ranges of
// m_caseText.
CString CExecutionChoices::GetSelectedCaseNumbers() const
{
    CString text;
    for (const CExecutionCaseEntry& e : m_cases)
    {
        if (!e.checked)
            continue;
        CString number;
        number.Format("%s%d", text.IsEmpty() ? "" : ",", e.number);
        text += number;
    }
    return text;
}

// Generating always includes validation. When it is turned off, validation stays on only if it can
// still be chosen by itself; m_generate is set first because IsValidateEnabled reads it.
void CExecutionChoices::SetGenerate(bool on)
{
    m_generate = on;
    if (on)
        m_validate = true;
    else if (!IsValidateEnabled())
        m_validate = false;
}

// Solving an existing matrix without generating leaves nothing to validate, so that switch goes
// off. Turning solve off does not bring it back.
void CExecutionChoices::SetSolve(bool on)
{
    m_solve = on;
    if (on && !m_generate)
        m_validate = false;
}

// Ignored unless m_qlav is on, the same rule LoadFromSettings applies.
void CExecutionChoices::SetGlobalOptimization(bool on)
{
    m_globalOptimization = on && m_qlav;
}

// False means the request was refused and the switch is now off, so the caller can reset its check
// box. Turning it off always succeeds.
bool CExecutionChoices::SetSolutionEvaluation(bool on)
{
    if (on && !IsSolutionEvaluationEnabled())
    {
        m_solutionEvaluation = false;
        return false;
    }
    m_solutionEvaluation = on;
    return true;
}

// Works out the state of the three penalty controls from the current choices without changing
// them. "Initially" and "rerun" are opposite views of one flag, m_applyPenaltiesInitially.
CExecutionPenaltyControls CExecutionChoices::PenaltyControls() const
{
    CExecutionPenaltyControls c;
    const bool active = m_nonlinearGenerator && m_solve;
    c.autoEnabled = active;
    c.initiallyEnabled = c.rerunEnabled = active && m_autoPenalties;
    c.autoChecked = m_autoPenalties;
    c.initiallyChecked = m_applyPenaltiesInitially;
    c.rerunChecked = !m_applyPenaltiesInitially;
    // Penalties on large marginals are only added when a case failed.
    if (active && m_autoPenalties && m_settings.m_PenaltiesOnLargeMarginals.GetValue() != 0)
    {
        c.rerunChecked = c.rerunEnabled = true;
        c.initiallyChecked = c.initiallyEnabled = false;
    }
    return c;
}

// Cuts off a suffix added earlier before adding the current one, so repeated calls don't pile up.
// With both parts active, "Run" becomes "Run   (*** Prove Global Optimality, Apply Penalties
// ***)"; with neither, the plain caption returns.
CString CExecutionChoices::WithTitleSuffix(const CString& caption) const
{
    static const char kOpen[] = "   (*** ";
    CString title = caption;
    const int cut = title.Find(kOpen);
    if (cut > 0)
        title = title.Left(cut);
    CString suffix;
    if (m_qlav && m_solve && m_globalOptimization)
        suffix = CString(kOpen) +
                 (m_settings.m_VENK_MS_On.GetValue() != 0 ? "Test Global Optimality" : "Prove Global Optimality");
    if (m_nonlinearGenerator && m_autoPenalties)
        suffix += CString(suffix.IsEmpty() ? kOpen : ", ") + "Apply Penalties";
    if (!suffix.IsEmpty())
        title += suffix + " ***)";
    return title;
}

// Entry 0 is "ALL" and period i sits at i + 1. The span sums the lengths times PERIODTIME: two
// periods of length 7 with a period time of 1 give 14 days. A missing description is left blank
// and a missing length counts as 1.
void CExecutionChoices::LoadPeriods(const std::vector<CString>& names, const std::vector<CString>& descriptions,
                                    const std::vector<double>& lengths)
{
    m_periodEntries.assign(1, CString("ALL"));
    m_periodSpanDays = 0;
    const double periodTime = m_settings.m_PERIODTIME.GetValue();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        m_periodEntries.push_back(names[i] + " - " + (i < descriptions.size() ? descriptions[i] : CString()));
        m_periodSpanDays += (i < lengths.size() ? lengths[i] : 1.0) * periodTime;
    }
    m_periodIndex = 0;
}

CString CExecutionChoices::StartDateText() const
{
    return m_startDate.Format("%x %H:%M");
}

// FALSE means the text was no valid date. The start date is then today if todayWhenInvalid is set,
// and otherwise keeps its former value; in both cases it counts as changed and will be stored.
BOOL CExecutionChoices::SetStartDateText(const CString& text, bool todayWhenInvalid)
{
    // The date as shown (to the minute) is the model's own, seconds and all.
    if (text == StartDateText())
        return TRUE;
    m_startDateChanged = true;
    COleDateTime parsed;
    if (!parsed.ParseDateTime(text) || parsed.GetStatus() != COleDateTime::valid)
    {
        if (todayWhenInvalid)
            m_startDate = Today();
        return FALSE;
    }
    m_startDate = parsed;
    return TRUE;
}

// Start date plus the span summed by LoadPeriods, so the periods must be loaded first. Empty when
// the sum leaves the valid date range.
CString CExecutionChoices::EndDateText() const
{
    const COleDateTime end = m_startDate + COleDateTimeSpan(m_periodSpanDays);
    return end.GetStatus() == COleDateTime::valid ? end.Format("%x %H:%M") : CString();
}

void CExecutionChoices::LoadLocalModels(const std::vector<CExecutionLocalModel>& models)
{
    m_localModels = models;
}

void CExecutionChoices::SetLocalModelSelected(int index, bool selected)
{
    if (index >= 0 && index < static_cast<int>(m_localModels.size()))
        m_localModels[static_cast<std::size_t>(index)].selected = selected;
}

void CExecutionChoices::SetGenerateAllLocalModels(bool all)
{
    for (CExecutionLocalModel& m : m_localModels)
        m.selected = all;
}

// True for an empty list, unlike IsStackAllCasesChecked.
bool CExecutionChoices::IsGenerateAllLocalModelsChecked() const
{
    for (const CExecutionLocalModel& m : m_localModels)
        if (!m.selected)
            return false;
    return true;
}

// Validation is a free choice only when it would be the whole run; generating already includes it,
// and solving alone does not validate.
bool CExecutionChoices::IsValidateEnabled() const
{
    return !m_generate && !m_solve && m_nonlinearGenerator;
}

// Compares without regard to case, because names that differ only in case are one file on Windows.
// Empty names are left out, so several reports may be unnamed.
BOOL CExecutionChoices::ReportNamesUnique() const
{
    const CString names[] = {m_executionLog, m_iterationLog, m_primalDualReport, m_summarySolutionReport,
                             m_fullSolutionReport};
    const int count = static_cast<int>(sizeof names / sizeof names[0]);
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (!names[i].IsEmpty() && names[i].CompareNoCase(names[j]) == 0)
                return FALSE;
    return TRUE;
}

// Several flags can be set at once, so their order decides: unique cases first, then delete, then
// purge. With sqlServerOnly a stored delete is passed over and shows as purge if that flag is set
// too, as MaintenanceToFlags does for delete.
int CExecutionChoices::MaintenanceFromFlags(bool sqlServerOnly) const
{
    if (m_onlyUnique)
        return OnlyUniqueCases;
    if (m_delete && !sqlServerOnly)
        return DeleteExisting;
    return m_purge ? PurgeExisting : KeepExisting;
}

void CExecutionChoices::MaintenanceToFlags(int entry)
{
    m_delete = entry == DeleteExisting;
    m_onlyUnique = entry == OnlyUniqueCases;
    // Deleting sets the purge flag as well, which gives MaintenanceFromFlags its fallback when
    // delete is not offered.
    m_purge = entry == DeleteExisting || entry == PurgeExisting;
}

// Returns the first question still open, in a fixed order: base case, generation, report names.
// Each answered flag suppresses its own question, so the caller can ask, set the flag and call
// again until NoQuestion comes back.
CExecutionChoices::OkQuestion CExecutionChoices::CheckBeforeOk(bool tableCacheMissing, bool answeredRunBaseCase,
                                                               bool answeredGenerate, bool answeredNamesNotUnique)
{
    // The text as typed is applied again while it matched; a text that named
    // no listed case asks whether to run the base case.
    if (m_caseTextMatched)
        ApplyCaseText();
    if (!m_caseTextMatched && !answeredRunBaseCase)
        return RunBaseCaseQuestion;
    if (!m_generate && m_solve && tableCacheMissing)
    {
        if (!answeredGenerate)
            return GenerateForCacheQuestion;
        // A solve without generation needs the table cache; once the planner has agreed,
        // generation is switched on, which also turns validation on.
        SetGenerate(true);
    }
    if (!ReportNamesUnique() && !answeredNamesNotUnique)
        return NamesNotUniqueQuestion;
    return NoQuestion;
}

// Stores first and builds the request second, and the order matters: parts of the request, such as
// r.cases, read settings that were just written. The request's fields that no condition below sets
// keep their defaults.
CExecutionRunRequest CExecutionChoices::StoreAndMakeRequest(const CString& modelFolder, const CString& homeDirectory)
{
    CModelSettingValues& s = m_settings;
    // Brings m_caseText up to date with the check marks before it is stored and used in the case
    // code.
    UpdateCaseSelection();
    s.m_CaseFBR.SetValue(1);
    s.m_WriteDatabase.SetValue(0);
    s.m_GenerateOn.SetValue(m_generate ? 1 : 0);
    s.m_SolveOn.SetValue(m_solve ? 1 : 0);
    s.m_OpenReportOn.SetValue(m_openReports ? 1 : 0);
    s.m_IterationLog.SetValue(m_iterationLog);
    s.m_ExecutionLog.SetValue(m_executionLog);
    s.m_PrimalDualReport.SetValue(m_primalDualReport);
    s.m_SummarySolutionReport.SetValue(m_summarySolutionReport);
    s.m_FullSolutionReport.SetValue(m_fullSolutionReport);
    const CString table = RemoveInvalidFileNameChars(m_primalDualTable);
    s.m_PrimalDualTable.SetValue(table.IsEmpty() ? CString("PrimalDual") : table);
    s.m_SummarySolutionTable.SetValue(m_summarySolutionTable);
    s.m_DatabaseDirectory.SetValue(m_directoryIndex + 1);
    s.m_DatabasePurgeOn.SetValue(m_purge ? 1 : 0);
    s.m_DatabaseDeleteOn.SetValue(m_delete ? 1 : 0);
    s.m_OnlyUniqueCasesInTablesOn.SetValue(m_onlyUnique ? 1 : 0);
    (m_qlav ? s.m_QLAV_LoadPreviousCaseBasisOn : s.m_LoadPreviousCaseBasisOn).SetValue(m_loadPreviousBasis ? 1 : 0);
    // Every case selected is the console's run of the whole model: the case
    // stack switch stays as the model has it, so that both write the same
    // files (one summary listing, not one per case).
    const bool allCases = !m_cases.empty() && std::all_of(m_cases.begin(), m_cases.end(),
                                                          [](const CExecutionCaseEntry& e) { return e.checked; });
    // An empty case list also comes this way: its text is empty, so the case stack is switched
    // off.
    if (!allCases)
    {
        s.m_CaseStack.SetValue(m_caseText);
        s.m_CaseStackOn.SetValue(m_caseText.IsEmpty() ? 0 : 1);
    }
    else if (s.m_CaseStackOn.GetValue() != 0 && !m_caseText.IsEmpty())
        s.m_CaseStack.SetValue(m_caseText);
    (m_qlav ? s.m_QLAV_BasisIn : s.m_BasisIn).SetValue(m_basisIn);
    (m_qlav ? s.m_QLAV_BasisOut : s.m_BasisOut).SetValue(m_basisOut);
    // The start date is stored when the planner changed it, or when the
    // model had none the run could use.
    if (m_startDateChanged || m_startDateUnusable)
        s.m_CommonStartDate.SetValue(m_startDate);
    if (m_qlav)
        s.m_VENK_GO_ProveGlobalOptimalityOn.SetValue(m_globalOptimization ? 1 : 0);
    s.m_RunQuorDoctorOn.SetValue(m_solutionEvaluation ? 1 : 0);
    s.m_ApplyPenaltiesInitially.SetValue(m_applyPenaltiesInitially ? 1 : 0);
    s.m_AutomaticPenaltiesMode.SetValue(m_autoPenalties ? 1 : 0);
    // Derived, not a choice of its own: penalties apply from the start only when automatic
    // penalties are on and are to be applied initially.
    s.m_ApplyPenalties.SetValue(m_applyPenaltiesInitially && m_autoPenalties ? 1 : 0);

    CExecutionRunRequest r;
    // After generation is chosen m_validate is on too, so the flag alone is not enough; the run is
    // validation only when nothing else is asked.
    r.validateOnly = m_validate && !m_generate && !m_solve;
    if (m_solve || m_validate || m_generate)
    {
        r.optimizerLogName = m_iterationLog;
        for (const CExecutionCaseEntry& e : m_cases)
            if (e.checked)
                r.caseNumbers.push_back(e.number);
        // All cases give the code "A000"; a part of them gives "L000," and the case text, such as
        // "L000,001-003,005". With no case selected the code is left unset.
        if (!r.caseNumbers.empty())
            r.caseCode = IsStackAllCasesChecked() ? CString("A000") : "L000," + m_caseText;
    }
    const CString folders[] = {modelFolder, homeDirectory, s.m_DatabaseSharedDir.GetValue()};
    // Index order matches the stored directory setting less one: model folder, home directory,
    // shared directory. An index outside 0 to 2, or a directory left empty, falls back to the
    // model folder.
    r.resultsDbDirectory = folders[m_directoryIndex >= 0 && m_directoryIndex < 3 ? m_directoryIndex : 0];
    if (r.resultsDbDirectory.IsEmpty())
        r.resultsDbDirectory = modelFolder;
    r.runDescription = m_description.IsEmpty() ? CString("_") : m_description;
    // Generate All Local Models names every local model; else the selected ones in list order.
    for (const CExecutionLocalModel& m : m_localModels)
        if (m.selected)
            r.localModelsToGenerate.push_back(m.name);
    // The number is read from the front of the entry's text: "ALL" gives 0 and "2 - February"
    // gives 2. An index outside the list also gives 0.
    const int period = m_periodIndex >= 0 && m_periodIndex < static_cast<int>(m_periodEntries.size())
                           ? LeadingNumber(m_periodEntries[static_cast<std::size_t>(m_periodIndex)])
                           : 0;
    const int modelType = s.m_ModelType.GetValue();
    if (modelType == MODELTYPE_PERIODIC && m_downReportRow)
        r.downReportPeriod = period;
    if (modelType == MODELTYPE_GLOBAL_PERIODIC && m_localDownReportRow)
        r.localDownReportPeriod = period;
    // Reads the switch as stored above. With every case selected it was left as the model had it,
    // so the run may go without the case stack even though cases are checked.
    r.cases = m_solve && s.m_CaseStackOn.GetValue() != 0;
    // A report whose row is off gets no name in the request, though its name was still saved in
    // the settings.
    if (m_primalDualRow)
        r.primalDualReportName = m_primalDualReport;
    if (m_summarySolutionRow)
        r.summarySolutionReportName = m_summarySolutionReport;
    if (m_fullSolutionRow)
        r.fullSolutionReportName = m_fullSolutionReport;
    return r;
}
