#pragma once

// An ADO-shaped connection over CDbConnection, reference counted so that a
// table description can hold it. Open takes the connection strings the
// program builds: "Provider=<Jet or ACE>;Data Source=<file>" opens the file
// (an SQLite file, or a planner's Access file read-only); "DSN=...",
// "FileDSN=..." and "Driver=..." go to unixODBC; the SQL Server and Oracle
// OLE DB forms go to the ODBC driver named by the environment variables
// QUOR_SQLSERVER_ODBC_DRIVER and QUOR_ORACLE_ODBC_DRIVER. Operations answer
// HRESULTs; the text of the last failure is kept (never with a password).

#include <memory>
#include <vector>

#include "platform/afx/Variant.h"
#include "platform/db/DbValue.h"

class CAdoRecordset;
class CDbConnection;

enum
{
    adStateClosed = 0,
    adStateOpen = 1
};
enum
{
    adModeUnknown = 0,
    adModeRead = 1,
    adModeWrite = 2,
    adModeReadWrite = 3
};

class CAdoConnection final : public IUnknown
{
public:
    // A new connection with one reference.
    static CAdoConnection* Create();

    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override;

    void SetMode(long nMode) { m_nMode = nMode; }
    long GetMode() const { return m_nMode; }
    HRESULT Open(const CString& strConnect, const CString& strUser, const CString& strPassword, long nOptions = 0);
    void Close();
    long GetState() const;

    // Runs a statement; a result set comes back in *ppRecordset (when given)
    // with one reference for the caller.
    HRESULT Execute(const CString& strSql, CAdoRecordset** ppRecordset, long* pRecordsAffected = nullptr,
                    const std::vector<CDbValue>& params = {});
    // The tables schema rowset: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    HRESULT OpenSchemaTables(CAdoRecordset** ppRecordset);

    // The connection string with the password masked, and the last error text.
    CString GetConnectionString() const { return m_strConnect; }
    CString GetLastErrorText() const { return m_strLastError; }
    CDbConnection& GetConnection() const;

private:
    CAdoConnection();
    ~CAdoConnection();
    HRESULT Fail(const CString& strText);

    ULONG m_nRefs = 1;
    long m_nMode = adModeUnknown;
    std::unique_ptr<CDbConnection> m_pConnection;
    CString m_strConnect;
    CString m_strLastError;
};
