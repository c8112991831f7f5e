// The bound wizard's own dialog without its widgets: the stored solution
// it analyses (asked for through the solution choice), the alternate
// solution files, the statistics and the outliers as the two grids show
// them (seven outlier rows at a time, scrolled), the two default bounds
// (checked, applied to the model's settings at once, coloured by whether
// they changed), the used bound of each outlier, the bound table, and the
// OK, Cancel and close rules. The window shows what it holds and passes the
// planner's actions in.
#pragma once

#include "ui/settings/BoundWizard.h"

#include <functional>
#include <memory>
#include <vector>

class CDbConnection;
class CModelSettingValues;
class CVenkBoundWizImportDlgModel;

class CVenkBoundWizardDlgModel
{
public:
    static constexpr int kVisibleOutliers = 7;

    struct Services
    {
        // Opens the model's results database; null with the reason in
        // `error` when it cannot.
        std::function<std::unique_ptr<CDbConnection>(CString& error)> openDatabase;
        // Shows the solution choice, its lists already filled; TRUE on OK.
        std::function<BOOL(CVenkBoundWizImportDlgModel&)> chooseSolution;
    };

    CVenkBoundWizardDlgModel(CModelSettingValues& settings, Services services);

    // The model this wizard works for.
    CString m_strModelFolder;
    CString m_strResultsDatabase; // named in the bound table
    CString m_strWorkbookExtension = "xlsx";
    bool m_bPeriodic = false;
    bool m_bGlobal = false;

    // FALSE: the dialog ends at once (the database could not be read or the
    // choice was cancelled).
    BOOL OnInitDialog();
    // Button "Select Database Solution": after a failure what is shown stays.
    void OnSelectDatabaseSolution();
    void OnUnboundedOnlyClicked(bool on);
    // The text chosen in the alternate solution list ("<None>" reads as 0).
    void OnAlternateSolutionChanged(const CString& text);
    // Applies the two default-bound fields (Enter, Tab or leaving them).
    void ApplyDefaultBounds(const CString& upperText, const CString& lowerText);
    // The used bound typed into a visible outlier row.
    void SetUsedBound(int visibleRow, double value);
    // Moves the first visible outlier (clamped).
    void ScrollTo(int first);
    // "Save Bound Table": FALSE when it could not be written.
    BOOL OnSaveBoundTable();

    // OK: the current default bounds into the settings.
    void OnOk();
    // Cancel: TRUE closes the dialog (after the question when anything was
    // changed: Yes keeps the current bounds, No restores the ones the
    // dialog opened with, Cancel stays).
    BOOL OnCancel();

    struct StatsRow
    {
        CString label;
        CString value;
    };
    struct OutlierRow
    {
        CString name;
        double activity = 0;
        double proposed = 0;
        double used = 0;
        bool upperSide = true;
        bool changed = false; // the used bound differs from the proposal
    };
    std::vector<StatsRow> StatsRows() const;
    std::vector<OutlierRow> OutlierRows() const;

    const std::vector<CString>& AlternateList() const { return m_alternates; }
    const CString& UpperText() const { return m_strUpper; }
    const CString& LowerText() const { return m_strLower; }
    bool UpperChanged() const { return m_dCurrentUpper != m_dInitialUpper; }
    bool LowerChanged() const { return m_dCurrentLower != m_dInitialLower; }
    bool IsModified() const { return m_bModified; }
    bool UnboundedOnly() const { return m_core.m_bUnboundedOnly; }
    int First() const { return m_nFirst; }
    int Visible() const { return m_nVisible; }
    int LargestFirst() const { return m_nLargestFirst; }
    int OutlierCount() const { return static_cast<int>(m_outliers.size()); }
    int SolutionId() const { return m_nSolutionId; }
    int CaseId() const { return m_nCaseId; }
    int PeriodId() const { return m_nPeriodId; }
    const CVenkBoundWizard& Core() const { return m_core; }

private:
    BOOL LoadDatabaseSolution(CBoundWizDataArray& variables);
    void Recompute();
    void ResetWindow();
    void FillAlternateList();
    static CString Fixed(double value);

    CModelSettingValues& m_settings;
    Services m_services;
    CVenkBoundWizard m_core;
    CBoundWizDataArray m_variables;
    CBoundWizDataArray m_outliers;
    std::vector<CString> m_alternates;
    int m_nAlternate = 0;
    int m_nSolutionId = -1;
    int m_nCaseId = -1;
    int m_nPeriodId = -1;
    int m_nFirst = 0;
    int m_nVisible = 0;
    int m_nLargestFirst = 0;
    bool m_bModified = false;
    CString m_strUpper;
    CString m_strLower;
    double m_dCurrentUpper = 0;
    double m_dCurrentLower = 0;
    double m_dInitialUpper = 0;
    double m_dInitialLower = 0;
};

// The results database of the model (the server store when the model writes
// there, else the file at `path`), read-only; null with the reason in
// `error` when it cannot be opened.
std::unique_ptr<CDbConnection> OpenBoundWizardResults(CModelSettingValues& settings, const CString& path,
                                                      CString& error);
