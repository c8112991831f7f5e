// The computing core of the bound wizard: the activities and bounds of one
// stored solution's columns (PrPrimalColumn of the results database, or a
// numbered nonlinear solution file over them), their statistics, the
// outliers beyond the default bounds on a side without a bound, and a
// power-of-ten bound proposed for each. Headless: the dialog shows and
// edits what it holds.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDbConnection;

inline constexpr double kBoundWizNone = 1e30;

class CBoundWizData
{
public:
    explicit CBoundWizData(const CString& name) : m_strName(name) {}

    CString m_strName;
    double m_dActivity = 0;
    int m_nPeriodId = 0;
    int m_nNodeId = 0;
    double m_dLower = -kBoundWizNone;
    double m_dUpper = kBoundWizNone;
    int m_nOutlier = 0;
    int m_nFileMarker = 0;
    double m_dProposedLower = -kBoundWizNone;
    double m_dProposedUpper = kBoundWizNone;
    double m_dUsedLower = -kBoundWizNone;
    double m_dUsedUpper = kBoundWizNone;
};

// Names ascending (case-sensitive); activities ascending (unordered ones
// count as smaller).
int CompareBoundWizDataByName(const CBoundWizData& a, const CBoundWizData& b);
int CompareBoundWizDataByActivity(const CBoundWizData& a, const CBoundWizData& b);

using CBoundWizDataArray = std::vector<std::unique_ptr<CBoundWizData>>;

class CVenkBoundWizard
{
public:
    // The key of a column: the column itself, or without its period
    // character in periodic models (a global periodic model's 9-character
    // names keep their 9th character).
    static CString BaseName(const CString& column, bool periodic, bool global);

    // The solution's columns; TRUE when the query ran (no rows included).
    // A periodic model reads every period of the case and keeps, per base
    // name, the activity farthest from 0 on its side, the least lower and
    // the largest upper bound.
    BOOL LoadPrimalColumns(CDbConnection* connection, int solutionId, short caseId, short periodId,
                           CBoundWizDataArray& variables);
    // The activities of "VENK_Solution.NNN" in `modelFolder` over the
    // loaded ones (number 0: the database's again, through `reload`, once
    // a file was applied). FALSE when the file is missing or damaged (the
    // error names it and the line; nothing is applied) or the reload
    // failed.
    BOOL ApplyAlternateSolution(int number, CBoundWizDataArray& variables);
    void ComputeStatistics(const CBoundWizDataArray& variables);
    // Outliers beyond `lowerDefault`/`upperDefault` on a side without a
    // bound, copied into `outliers` with their proposals.
    void FindOutliers(CBoundWizDataArray& variables, CBoundWizDataArray& outliers, double lowerDefault,
                      double upperDefault);
    // The power-of-ten proposals of one activity: false when none applies.
    static void ProposeBounds(double activity, double lowerDefault, double upperDefault, double& lower, double& upper);

    // The accepted bounds of the outliers (flag 1) and the default bounds
    // as the table "!GOBOUNDS" of the workbook at `path` (".xlsx" as a
    // workbook, else a BIFF worksheet file); the rows name the solution,
    // the results database and the alternate solution file (number 0:
    // none). FALSE when the workbook cannot be written (message 733).
    BOOL WriteBoundTable(const CString& path, const CBoundWizDataArray& outliers, int solutionId, int caseId,
                         const CString& databasePath, int alternateNumber);
    // "!GOBounds." with the model's workbook extension, in `folder`.
    static CString BuildBoundTablePath(const CString& folder, const CString& extension);

    bool m_bPeriodic = false;
    bool m_bGlobal = false;
    CString m_strModelFolder;
    // Asks for the stored solution again (number 0 after a file).
    std::function<BOOL(CBoundWizDataArray&)> m_reload;
    bool m_bAlternateApplied = false;
    CString m_strError;

    // The statistics.
    bool m_bUnboundedOnly = true;
    double m_dTotal = 0;
    double m_dFree = 0;
    double m_dHistogram[5] = {0, 0, 0, 0, 0};
    double m_dMinimum = 0;
    double m_dMaximum = 0;
    double m_dMean = 0;
    double m_dDeviation = 0;
    double m_dOutliers = 0;
    double m_dUpperThreshold = 0;
    double m_dLowerThreshold = 0;
};
