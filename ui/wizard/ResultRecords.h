// Records of a run's results as the solution assistants read them: the
// activities of purchases and sales, run-log entries, run messages, primal
// rows and columns, a solution's periods and the solution statuses.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/OleDateTime.h"
#include "ui/wizard/RecordArray.h"
#include "util/NullableValue.h"

struct CActivity
{
    CActivity() = default;
    CActivity(const char* pszTag, const char* pszPeriod, int nCase, double dActivity)
        : m_nCase(nCase), m_dActivity(dActivity), m_tag(pszTag), m_period(pszPeriod)
    {
    }

    int m_nCase = 0;
    double m_dActivity = 0.0;
    CString m_tag;
    CString m_period;
};

struct CQuorLog
{
    int m_nPasses = 0;
    int m_nCase = 0;
    COleDateTime m_runTime;
    double m_dObjective = 0.0;
    CString m_time;
    CString m_system;
    CString m_model;
    CString m_status;
    CString m_runId;
};

struct CQuorMsg
{
    CQuorMsg() = default;
    CQuorMsg(int nCase, int nPass, const char* pszText) : m_nCase(nCase), m_nPass(nPass), m_text(pszText) {}

    int m_nCase = 0;
    int m_nPass = 0;
    CString m_text;
};

struct CPrimal
{
    int m_nCase = 0;
    double m_dActivity = 0.0;
    double m_dMarginal = 0.0;
    CString m_period;
    CString m_name;
    CNullableDouble m_lower;
    CNullableDouble m_upper;
};

class CActivityArray : public CWizRecordArray<CActivity>
{
};

class CQuorLogArray : public CWizRecordArray<CQuorLog>
{
};

class CQuorMsgArray : public CWizRecordArray<CQuorMsg>
{
public:
    CQuorMsgArray() { SetSize(0, 50); }
    // An element has that case, that pass and exactly that text.
    BOOL Contains(int nCase, int nPass, const char* pszText) const;
};

class CPrimalArray : public CWizRecordArray<CPrimal>
{
public:
    CPrimalArray() { SetSize(0, 200); }
    // Absolute marginal value, descending.
    void SortByMarginal();
    // Row or column name, ascending.
    void SortByName();
};

class CPrPeriod : public CObject
{
    DECLARE_DYNAMIC(CPrPeriod)
public:
    // Period id, then case id.
    bool operator<(const CPrPeriod& other) const;
    bool operator==(const CPrPeriod& other) const
    {
        return m_nPeriodId == other.m_nPeriodId && m_nCaseId == other.m_nCaseId;
    }

    int m_nCaseId = 0;
    int m_nPeriodId = 0;
    CString m_tag;
    CString m_description;
};

class CPrSolutionStatus : public CObject
{
    DECLARE_DYNAMIC(CPrSolutionStatus)
public:
    bool operator<(const CPrSolutionStatus& other) const { return m_nStatusId < other.m_nStatusId; }
    bool operator==(const CPrSolutionStatus& other) const { return m_nStatusId == other.m_nStatusId; }

    int m_nStatusId = 0;
    CString m_description;
};

typedef CAutoDestructArray<CPtrArray, CPrPeriod*> CPrPeriodArray;
typedef CAutoDestructArray<CPtrArray, CPrSolutionStatus*> CPrSolutionStatusArray;
