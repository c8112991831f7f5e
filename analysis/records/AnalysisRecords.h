// The records of a solution analysis: one CAnalysisInfo per solve with the
// variables and displays it reports (CAnalysisObj), which the analysis base
// writes to the results database; the basket reduction's feedstock values
// (CFeedstockBasketInfo, kept sorted and unique in its data block); and the
// tag-and-text rows of the candidate lists.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

// One variable or display of a solve.
class CAnalysisObj
{
public:
    explicit CAnalysisObj(CString name) : m_strName(std::move(name)), m_strDisplayName(m_strName) {}
    virtual ~CAnalysisObj() = default;

    BYTE m_bExcluded = 0;     // set: not stored (a display named "OBJFN" is stored all the same)
    CString m_strName;        // the sort key; Name of PrAnalysisVariable
    CString m_strDisplayName; // Name of PrDisplay
    CString m_strDescription;
    int m_nID = 0; // VariableID or DisplayID
    double m_dActivity = 0;
    double m_dFlexibilityIndex = 0;
    double m_dUtilityIndex = 0;
};

// -1, 0 or 1 by name (case-sensitive).
int CompareAnalysisObj(const CAnalysisObj& a, const CAnalysisObj& b);

// One solve of an analysis.
class CAnalysisInfo
{
public:
    explicit CAnalysisInfo(int analysisId) : m_nAnalysisID(analysisId) {}
    virtual ~CAnalysisInfo() = default;

    CAnalysisObj& AddVariable(const CString& name, int id, double activity);
    CAnalysisObj& AddDisplay(const CString& name, int id, double activity);

    int m_nAnalysisID = 0;
    CString m_strAnalysisName; // AnalysisName of PrAnalysis
    CString m_strLabel;        // the solve's short label ("Initial", "Final"); not stored
    CString m_strText;         // Text of PrAnalysis
    double m_dValue = 0;       // Value of PrAnalysis
    std::vector<std::unique_ptr<CAnalysisObj>> m_arrVariables;
    std::vector<std::unique_ptr<CAnalysisObj>> m_arrDisplays;
};

// -1, 0 or 1 by analysis id.
int CompareAnalysisInfos(const CAnalysisInfo& a, const CAnalysisInfo& b);

// One feedstock's value in one solve of a basket reduction.
class CFeedstockBasketInfo
{
public:
    CFeedstockBasketInfo() = default;
    CFeedstockBasketInfo(int solutionId, CString solve, CString feedstock)
        : m_nSolutionID(solutionId), m_strSolve(std::move(solve)), m_strFeedstock(std::move(feedstock))
    {
    }
    BOOL IsEqual(const CFeedstockBasketInfo& other) const;
    // By solution id, then solve label, then feedstock (texts case-sensitively).
    BOOL IsLess(const CFeedstockBasketInfo& other) const;

    int m_nSolutionID = 0;
    CString m_strDescription;
    CString m_strCaseDescription;
    int m_nCaseID = 0;
    CString m_strSolve; // "!Base", "Min Feeds"
    CString m_strFeedstock;
    double m_dValue = 0;
    double m_dObjective = 0;
};

int CompareFeedstockBasketInfo(const CFeedstockBasketInfo& a, const CFeedstockBasketInfo& b);

// The identity of one basket reduction with its feedstock values, kept
// sorted by solution id, solve label and feedstock, each triple once.
class CFeedstockBasketInfoDataBlock
{
public:
    // 0 when added; -1 when the block holds that solve and feedstock already
    // (the first entry and its values stay).
    int AddBasketInfo(const CString& solve, const CString& feedstock, double value, double objective);

    int m_nCaseID = 0;
    int m_nSolutionID = 0;
    CString m_strCaseDescription;
    CString m_strDescription;
    std::vector<CString> m_arrPurchaseColumns;
    std::vector<std::unique_ptr<CFeedstockBasketInfo>> m_arrInfo;
};

// A table row name with its description.
class CTagText
{
public:
    CTagText(CString tag, CString text) : m_strTag(std::move(tag)), m_strText(std::move(text)) {}
    CString m_strTag;
    CString m_strText;
};
