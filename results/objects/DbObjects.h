// The result objects of one case export: the solution with its case, the
// case's nodes, markets, modes, periods and solution states, and the primal
// results read from the solution file, grouped by node and period. Every
// object writes its own rows through the export object's access layer: open
// the table for the main model, add a record, set the columns in the table's
// order, store; the first refused step answers FALSE.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

class CQuorDbExport;
class COpenResultsTable;

// A value that counts as missing or infinite (also after rounding to single precision).
bool IsUnsetResultValue(double value);

// The base of the result objects: the export object that reaches the tables.
class CDbObject
{
public:
    explicit CDbObject(CQuorDbExport* pExport) : m_pExport(pExport) {}
    virtual ~CDbObject() = default;

    CQuorDbExport* m_pExport;

protected:
    // Opens the table for the main model and starts a record; null when refused.
    COpenResultsTable* StartRow(const char* pszTable);
    BOOL SetLong(COpenResultsTable* t, const char* col, long v);
    BOOL SetShort(COpenResultsTable* t, const char* col, int v);
    BOOL SetDouble(COpenResultsTable* t, const char* col, double v);
    // Sets the column only for a finite value.
    BOOL SetFinite(COpenResultsTable* t, const char* col, double v);
    BOOL SetText(COpenResultsTable* t, const char* col, const CString& v, int nMax = 0);
    BOOL SetDate(COpenResultsTable* t, const char* col, double oleDate);
    BOOL Store(COpenResultsTable* t);
};

// One matrix row or column of the solution file.
class CDbPrimal
{
public:
    CString m_strBaseName;
    CString m_strMatrixName;
    CString m_strReportedName;
    int m_nSequence = 0;
    CString m_strStatus;
    // Rows: activity, slack, lower and upper right-hand side, marginal value.
    // Columns: activity, cost, lower and upper bound, marginal value.
    double m_values[5] = {0, 0, 0, 0, 0};
    BYTE m_bConverted = 0;
};

class CDbPrimalPeriod
{
public:
    CString m_strName;
    long m_nId = 0;
    std::vector<std::unique_ptr<CDbPrimal>> m_rows;
    std::vector<std::unique_ptr<CDbPrimal>> m_columns;
    std::vector<CDbPrimal*> m_activeColumns;  // columns with a cost and an activity, in file order
};

class CDbCase;

class CDbPrimalNode : public CDbObject
{
public:
    CDbPrimalNode(const CString& strName, CQuorDbExport* pExport) : CDbObject(pExport), m_strName(strName) {}

    CDbPrimalPeriod* FindPeriod(const CString& strName) const;
    CDbPrimalPeriod* AddPeriod(const CString& strName, long nId);
    // PrPrimalRow and PrPrimalColumn rows of every period of the node.
    BOOL Write(long nSolutionId, const CDbCase& dbCase);

    CString m_strName;
    long m_nMargValKpiId = -1;
    long m_nDjKpiId = -1;
    long m_nPiKpiId = -1;
    std::vector<std::unique_ptr<CDbPrimalPeriod>> m_periods;
};

// A node, market or mode of the case: id, name, reported tag, description, dummy flag.
class CDbNamedEntity : public CDbObject
{
public:
    using CDbObject::CDbObject;
    long m_nId = 0;
    CString m_strName;
    CString m_strTag;
    CString m_strDescription;
    BYTE m_bDummy = 0;
};

class CDbNode : public CDbNamedEntity
{
public:
    using CDbNamedEntity::CDbNamedEntity;
    // The PrNode row on a run's first case.
    BOOL WriteToDatabase(long nSolutionId, const CDbCase& dbCase, bool bFirstCase);
    short m_nVWBasis = 1;
};

class CDbMarket : public CDbNamedEntity
{
public:
    using CDbNamedEntity::CDbNamedEntity;
    BOOL Write(long nSolutionId, long nCaseId);
};

class CDbMode : public CDbNamedEntity
{
public:
    using CDbNamedEntity::CDbNamedEntity;
    BOOL Write(long nSolutionId, long nCaseId);
};

class CDbPeriod : public CDbObject
{
public:
    using CDbObject::CDbObject;
    // The PrPeriod row.
    BOOL Write(long nSolutionId, long nCaseId);

    long m_nId = 0;
    CString m_strName;
    CString m_strTag;
    CString m_strDescription;
    double m_dDays = 0;
    double m_dStart = 0;  // OLE dates; 0: none
    double m_dStop = 0;
    double m_dPresentValueFactor = 1;
    BYTE m_bRecurse = 0;
    BYTE m_bMip = 0;
    BYTE m_bReport = 0;
    double m_dObjective = 1e30;
};

// "005-01": the case and period label of report-writer queries.
CString MakeRWCasePeriod(long nCaseId, long nPeriodId);

// One model's tolerance counts of a recursion pass.
struct CDbOutofTol
{
    long m_nModelId = 0;
    long m_nProperties = 0;
    long m_nDistributions = 0;
};

// The case's state after a recursion pass; the first one summarises the case.
class CDbSolutionState : public CDbObject
{
public:
    using CDbObject::CDbObject;
    long m_nId = 0;
    double m_dObjective = 1e30;
    short m_nStatus = 0;
    short m_nRecursionType = 0;
    short m_nPasses = 0;
    std::vector<CDbOutofTol> m_outOfTol;
};

class CDbCase : public CDbObject
{
public:
    CDbCase(long nCase, CQuorDbExport* pExport) : CDbObject(pExport), m_nId(nCase) {}

    // The PrCase row, then markets, modes, nodes and periods.
    BOOL Write(long nSolutionId, bool bFirstCase);
    CDbNode* FindNode(const CString& strName) const;
    CDbPeriod* FindPeriod(const CString& strName) const;
    void SortPeriods();

    long m_nId;
    CString m_strDescription;
    long m_nSolveTime = 0;
    long m_nTotalTime = 0;
    CString m_strOptimizer;
    CString m_strOptimizerVersion;
    CString m_notes[20];
    CString m_strModifies;
    BYTE m_bLimitedByMinMax = 0;
    std::vector<std::unique_ptr<CDbNode>> m_nodes;
    std::vector<std::unique_ptr<CDbMarket>> m_markets;
    std::vector<std::unique_ptr<CDbMode>> m_modes;
    std::vector<std::unique_ptr<CDbPeriod>> m_periods;  // sorted by name
    std::vector<std::unique_ptr<CDbSolutionState>> m_states;
};

class CDbSolution;

// The result objects that a collector hangs below the solution (models,
// streams, purchases, sales, ...): written after the case and the primal rows.
class CDbCollectedResults
{
public:
    virtual ~CDbCollectedResults() = default;
    // FALSE when a row was refused (the access layer has reported it).
    virtual BOOL Write(CDbSolution& solution, bool bFirstCase) = 0;
};

class CDbSolution : public CDbObject
{
public:
    using CDbObject::CDbObject;

    // PrSolutionID, PrSolution (once per run), the schema, the case and the
    // primal rows and columns.
    BOOL WriteToDatabase(bool bFirstCase, bool bScenarioBatch);
    CDbPrimalNode* FindPrimalNode(const CString& strName) const;

    long m_nId = 1;
    long m_nModelId = 0;
    CString m_strSystemVersion;
    CString m_strDescription;
    short m_nVolumeBasis = 1;
    BYTE m_bVolumeConversion = 0;
    double m_dRunStart = 0;
    CString m_strCompanyName;
    CString m_strUserName;
    CString m_strMachineName;
    // From the solution file's header.
    long m_nRowCount = 0;
    long m_nColumnCount = 0;
    long m_nNonzeros = 0;
    double m_dObjective = 0;
    CString m_strStatusText;

    std::vector<std::unique_ptr<CDbCase>> m_cases;  // one case per solution
    std::vector<std::unique_ptr<CDbPrimalNode>> m_primalNodes;
    // What the installed collector made of the case; null without one.
    std::unique_ptr<CDbCollectedResults> m_pCollected;
};
