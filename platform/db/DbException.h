#pragma once

// The one database exception of the database layer, thrown as a pointer in
// the framework's manner (catch (CDbException* e) { ...; e->Delete(); }).
// It carries what both the DAO-shaped and the ODBC-shaped callers read: a
// return code, the error text, the SQL state with native code, and the list
// of error records from the back end (first is the most specific).

#include <vector>

#include "platform/afx/Exception.h"

struct CDbErrorInfo
{
    long m_lErrorCode = 0; // native error code of the back end
    CString m_strSqlState; // five-character SQL state ("" when none)
    CString m_strSource;   // "SQLite", "ODBC", "Database"
    CString m_strDescription;
};

class CDbException : public CException
{
    DECLARE_DYNAMIC(CDbException)
public:
    // Return codes.
    enum
    {
        errorGeneric = -1,  // the back end reported an error
        errorNotOpen = -2,  // no open connection or recordset
        errorReadOnly = -3, // a write to a read-only source (a planner's Access input)
        errorNoCurrentRecord = -4,
        errorNotUpdatable = -5, // the recordset has no table or no way to find its row
        errorBadField = -6,     // no field of that name or position
        errorBadArgument = -7,
        errorNoDriver = -8, // the ODBC driver or the data source is missing
    };

    CDbException() = default;
    CDbException(int nRetCode, const CString& strError, std::vector<CDbErrorInfo> errors = {});

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
    const CDbErrorInfo& GetErrorInfo(int nIndex) const;

    int m_nRetCode = errorGeneric;
    CString m_strError;             // the whole message
    CString m_strStateNativeOrigin; // "State:S0002,Native:1,Origin:[...]" of the first record
    std::vector<CDbErrorInfo> m_errors;
};

[[noreturn]] void ThrowDbException(int nRetCode, const CString& strError, std::vector<CDbErrorInfo> errors = {});
