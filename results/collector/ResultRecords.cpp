/*
 * Turns collected records into table rows through the export's table store. Constructing a row
 * opens its table and adds a record, the chained setters fill columns, and Store commits the
 * record. One success flag runs through that chain, so callers need to test only Store's answer.
 */
#include "results/collector/ResultRecords.h"

#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"

namespace collector
{

// Keeps a reference to the keys, so they must outlive the row.
CResultRow::CResultRow(const CRecordKeys& keys, const CString& strTable) : m_keys(keys)
{
    CResultsContext* e = keys.pExport;
    // With no export the flag stays false, and its short-circuit keeps the setters and Store from
    // dereferencing the null pointer.
    if (!e)
        return;
    const CString model = e->MainModelName();
    m_pTable = e->Tables().OpenTable(strTable, model);
    m_bOk = m_pTable && e->Tables().CAddNewRecord(m_pTable);
}

CResultRow& CResultRow::Long(const char* pszColumn, long value)
{
    m_bOk = m_bOk && m_keys.pExport->Tables().CSetIntegerValue(m_pTable, pszColumn, value);
    return *this;
}

CResultRow& CResultRow::Short(const char* pszColumn, int value)
{
    // The value must fit a short, because the cast drops higher bits.
    m_bOk = m_bOk && m_keys.pExport->Tables().CSetShortIntegerValue(m_pTable, pszColumn, static_cast<short>(value));
    return *this;
}

CResultRow& CResultRow::Double(const char* pszColumn, double value)
{
    m_bOk = m_bOk && m_keys.pExport->Tables().CSetDoubleValue(m_pTable, pszColumn, value);
    return *this;
}

CResultRow& CResultRow::Finite(const char* pszColumn, double value)
{
    // Skipping an unset value leaves the flag alone, so the row can still be stored.
    if (!IsUnsetResultValue(value))
        Double(pszColumn, value);
    return *this;
}

CResultRow& CResultRow::Text(const char* pszColumn, const CString& value, int nMax)
{
    m_bOk = m_bOk && m_keys.pExport->Tables().CSetTextValue(m_pTable, pszColumn, nMax > 0 ? value.Left(nMax) : value);
    return *this;
}

CResultRow& CResultRow::Keys(bool bPeriod)
{
    Long("SolutionID", m_keys.nSolutionId).Long("CaseID", m_keys.nCaseId);
    if (bPeriod)
        Long("PeriodID", m_keys.nPeriodId);
    return *this;
}

BOOL CResultRow::Store()
{
    return m_bOk && m_keys.pExport->Tables().CUpdateRecord(m_pTable);
}

BOOL CRecordLists::WriteAll(const CRecordKeys& keys) const
{
    // List enters each name in both containers, so at() finds it; lists written before a failure
    // are not undone here.
    for (const std::string& name : m_order)
        if (!m_lists.at(name)->Write(keys, CString(name.c_str())))
            return FALSE;
    return TRUE;
}

} // namespace collector
