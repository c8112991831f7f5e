// The common data of a results database, kept for the report code's look-ups:
// every stored setting value by keyword, run, case and model (from the
// RN_Settings view or query), and the model of every stored run (PrSolution).
#pragma once

#include "platform/afx/String.h"
#include "platform/db/DbValue.h"

#include <map>
#include <string>
#include <tuple>

class CDbConnection;

class QUORDBCommonData
{
public:
    // The connection is used, not owned; null: the loads do nothing.
    explicit QUORDBCommonData(CDbConnection* pConnection) : m_pConnection(pConnection) {}
    virtual ~QUORDBCommonData() = default;

    // Each load adds to what is held; the first row of a key wins. Failures
    // throw CDbException* (the rows read before stay).
    void LoadSettings();
    void LoadSolutions();
    // The stored value (text, integer, double, or a date as its OLE number);
    // null when the keyword (exact case) or an id has no entry.
    CDbValue LookupValue(const CString& strKeyword, long nSolutionId, int nCaseId, int nModelId) const;
    // The run's model; -1 when the run is not held.
    int GetModelId(long nSolutionId) const;

private:
    CDbConnection* m_pConnection;
    // Keyed by the keyword's bytes (exact case).
    std::map<std::tuple<std::string, long, int, int>, CDbValue> m_settings;
    std::map<long, int> m_solutionModels;
};
