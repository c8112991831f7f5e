// The logic of the execution dialog, without its window: which cases run
// (check marks, the compressed case text "001-003,005", Stack All Cases),
// which matrix steps (validate, generate, solve), the log and report names,
// where the results database goes and what happens to its old contents;
// loaded from the model's settings and written back on OK, with the run
// request the run routine reads.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"

#include <vector>

class CModelSettingValues;
class CAssembledCase;
template <class B, class T>
class CAutoDestructArray;
class CPtrArray;

// One line of the case list.
struct CExecutionCaseEntry
{
    int number = 0;
    CString description;
    bool marked = false; // shown with "*"
    bool checked = false;
    // "%03d" and "  : " (or "* : ") and the description.
    CString ListText() const;
};

// What OK hands to the run routine.
struct CExecutionRunRequest
{
    std::vector<int> caseNumbers; // checked cases, in list order
    CString caseCode;             // "", "A000" (Stack All Cases) or "L000," and the case text
    CString optimizerLogName;     // the IterationLog text when a matrix step is chosen
    bool validateOnly = false;    // Validate without Generate and Solve
    bool cases = false;           // Solve and CaseStackOn
    CString resultsDbDirectory;   // Model, Home or Shared folder
    CString runDescription;       // "_" when empty
    CString primalDualReportName; // empty unless the row is checked
    CString summarySolutionReportName;
    CString fullSolutionReportName;
    // Global models: the local models whose matrices the run generates.
    std::vector<CString> localModelsToGenerate;
    // The period of the down-the-page report (periodic models with Down the
    // Page checked) and of the local one (global periodic models with the
    // local Down the Page checked): the number the Periods entry starts with,
    // 0 for "ALL"; -1 when the row is not checked.
    int downReportPeriod = -1;
    int localDownReportPeriod = -1;
};

// One entry of a global model's local-model list.
struct CExecutionLocalModel
{
    CString name;
    bool selected = false;
};

// The enable and check states of the three penalty controls (automatic
// penalties, "Apply to All Cases Initially", "Re-Run Infeasible Cases Only").
struct CExecutionPenaltyControls
{
    bool autoEnabled = false;
    bool autoChecked = false;
    bool initiallyEnabled = false;
    bool initiallyChecked = false;
    bool rerunEnabled = false;
    bool rerunChecked = false;
};

class CExecutionChoices
{
public:
    enum Maintenance
    {
        DeleteExisting = 0,
        KeepExisting = 1,
        OnlyUniqueCases = 2,
        PurgeExisting = 3
    };
    // The answers OK needs from the planner before it stores anything.
    enum OkQuestion
    {
        NoQuestion,
        RunBaseCaseQuestion,      // the case text names no listed case (63503)
        GenerateForCacheQuestion, // tables.map or tables.fil missing without Generate (2642)
        NamesNotUniqueQuestion    // two report names are equal (1825)
    };

    explicit CExecutionChoices(CModelSettingValues& settings);

    // The dialog's values from the settings; matrixOutOfDate checks Generate.
    void LoadFromSettings(bool matrixOutOfDate);
    // The list: every assembled case of the model that is not an empty case.
    void LoadCaseList(const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases, const CString& modelName,
                      const std::vector<int>& markedCases = {});

    // Case text -> check marks: numbers and ranges separated by commas
    // ("2-4,7"); TRUE when a listed case was checked or the text is empty.
    // The text then shows the checked cases in compressed form.
    BOOL ApplyCaseText();
    // Check marks -> the compressed case text and the selected cases.
    void UpdateCaseSelection();
    void SetChecked(int index, bool checked);
    void SetStackAllCases(bool all);
    bool IsStackAllCasesChecked() const;
    bool IsStackAllCasesEnabled() const { return !m_cases.empty(); }
    int CheckedCount() const;
    // "1,5,12": the checked cases joined by commas; empty when none.
    CString GetSelectedCaseNumbers() const;
    const std::vector<CExecutionCaseEntry>& Cases() const { return m_cases; }

    // Matrix steps and their interplay (Validate follows Generate; it can be
    // chosen alone only with the nonlinear matrix generator).
    void SetGenerate(bool on);
    void SetSolve(bool on);
    bool IsValidateEnabled() const;
    bool IsLoadPreviousBasisEnabled() const { return m_solve && !m_caseText.IsEmpty(); }

    // Perform Global Optimization: only with the QLAV solver and Solve.
    bool IsGlobalOptimizationEnabled() const { return m_qlav && m_solve; }
    void SetGlobalOptimization(bool on);
    // Run Solution Evaluation: FALSE (and the choice cleared) when the planner
    // asked for it with the nonlinear matrix generator and more than one case
    // checked, which that generator cannot evaluate.
    bool SetSolutionEvaluation(bool on);
    bool IsSolutionEvaluationEnabled() const { return !m_nonlinearGenerator || CheckedCount() <= 1; }
    CExecutionPenaltyControls PenaltyControls() const;
    // The caption with the suffix naming the global optimality proof and the
    // penalties chosen ("   (*** Prove Global Optimality, Apply Penalties ***)");
    // an earlier suffix is cut first.
    CString WithTitleSuffix(const CString& caption) const;

    // Periodic models: the Periods entries ("ALL", then "name - description")
    // and the span of the periods in days (length x PERIODTIME summed).
    void LoadPeriods(const std::vector<CString>& names, const std::vector<CString>& descriptions,
                     const std::vector<double>& lengths);
    const std::vector<CString>& PeriodEntries() const { return m_periodEntries; }
    double PeriodSpanDays() const { return m_periodSpanDays; }
    // The start date as the edit shows it ("%x %H:%M").
    CString StartDateText() const;
    // Reads the start-date text; FALSE when it is no date, the start date then
    // left as it was or, with todayWhenInvalid (OK), today at midnight. The
    // end date is the start plus the span of the periods.
    BOOL SetStartDateText(const CString& text, bool todayWhenInvalid = false);
    CString EndDateText() const;

    // Global models: the local models offered for generation.
    void LoadLocalModels(const std::vector<CExecutionLocalModel>& models);
    const std::vector<CExecutionLocalModel>& LocalModels() const { return m_localModels; }
    void SetLocalModelSelected(int index, bool selected);
    void SetGenerateAllLocalModels(bool all);
    bool IsGenerateAllLocalModelsChecked() const;
    // The local-model choice is the nonlinear generator's own when it is used.
    bool IsLocalModelListEnabled() const { return !m_nonlinearGenerator; }

    // FALSE when two non-empty names among the log and report names are equal
    // (ignoring case).
    BOOL ReportNamesUnique() const;
    // The Maintenance entry from the three flags, and back.
    int MaintenanceFromFlags(bool sqlServerOnly) const;
    void MaintenanceToFlags(int entry);

    // OK. The first question the planner must answer, or NoQuestion; with
    // `answers` the questions already answered "go on" (the run base case,
    // generate, names not unique) are passed.
    OkQuestion CheckBeforeOk(bool tableCacheMissing, bool answeredRunBaseCase, bool answeredGenerate,
                             bool answeredNamesNotUnique);
    // Writes every choice into the settings and returns the run request.
    CExecutionRunRequest StoreAndMakeRequest(const CString& modelFolder, const CString& homeDirectory);

    // The choices, as the controls hold them.
    CString m_caseText;
    bool m_validate = false;
    bool m_generate = false;
    bool m_solve = false;
    bool m_openReports = false;
    bool m_loadPreviousBasis = false;
    int m_basisIn = 0; // 0: "None"
    int m_basisOut = 0;
    CString m_executionLog;
    CString m_iterationLog;
    CString m_primalDualReport;
    CString m_summarySolutionReport;
    CString m_fullSolutionReport;
    CString m_primalDualTable;
    CString m_summarySolutionTable;
    bool m_primalDualRow = false; // the report rows' check boxes
    bool m_summarySolutionRow = false;
    bool m_fullSolutionRow = false;
    int m_directoryIndex = 0; // 0 Model, 1 Home, 2 Shared
    CString m_description;
    bool m_purge = false;
    bool m_delete = false;
    bool m_onlyUnique = false;
    bool m_nonlinearGenerator = false; // UseVenkMGOn
    bool m_qlav = false;               // UseQlavOn
    bool m_globalOptimization = false;
    bool m_solutionEvaluation = false;
    bool m_autoPenalties = false;
    bool m_applyPenaltiesInitially = true;
    int m_periodIndex = 0;             // the Periods entry chosen; 0 "ALL"
    bool m_downReportRow = false;      // Down the Page checked (main, periodic)
    bool m_localDownReportRow = false; // the local Down the Page checked (global periodic)
    COleDateTime m_startDate;

private:
    bool m_startDateChanged = false;  // the planner gave another start date
    bool m_startDateUnusable = false; // the model's start date was invalid or zero
    CModelSettingValues& m_settings;
    std::vector<CExecutionCaseEntry> m_cases;
    std::vector<CString> m_periodEntries;
    double m_periodSpanDays = 0;
    std::vector<CExecutionLocalModel> m_localModels;
    bool m_caseTextMatched = true; // the last application of the case text checked a case (or it was empty)
};

// A name with the characters a file name cannot hold removed ('#', '\\',
// '/', ':', '*', '?', '"', '<', '>', '|').
CString RemoveInvalidFileNameChars(const CString& name);
