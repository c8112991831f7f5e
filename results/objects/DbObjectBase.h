// The base of the result objects: the export object that reaches the tables
// and the row helpers every writer uses.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CResultsContext;
class COpenResultsTable;

// A value that counts as missing or infinite (also after rounding to single precision).
bool IsUnsetResultValue(double value);

// The base of the result objects: the export object that reaches the tables.
class CDbObject
{
public:
    explicit CDbObject(CResultsContext* pExport) : m_pExport(pExport) {}
    virtual ~CDbObject() = default;

    CResultsContext* m_pExport;

    // +1 for 1e30, -1 for -1e30 (also after rounding to single precision), else 0.
    static int IsInfinite(double x);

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
