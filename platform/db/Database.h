#pragma once

// The framework's ODBC database class over CDbConnection. An Access driver
// connection string ("Driver={Microsoft Access Driver (*.mdb)};DBQ=path")
// opens the file itself: an SQLite file written by the program, or a
// planner's .mdb/.accdb read-only through mdbtools. Any other string goes to
// unixODBC. Errors throw CDBException*.

#include <memory>

#include "platform/db/DBVariant.h"

class CDbConnection;

class CDatabase
{
public:
    enum DbOpenOptions
    {
        openExclusive = 0x0001,
        openReadOnly = 0x0002,
        useCursorLib = 0x0004,
        noOdbcDialog = 0x0008,
        forceOdbcDialog = 0x0010
    };

    CDatabase();
    virtual ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    virtual BOOL OpenEx(LPCTSTR lpszConnectString, DWORD dwOptions = 0);
    virtual BOOL Open(LPCTSTR lpszDSN, BOOL bExclusive = FALSE, BOOL bReadonly = FALSE,
                      LPCTSTR lpszConnect = _T("ODBC;"), BOOL bUseCursorLib = TRUE);
    virtual void Close();

    BOOL IsOpen() const;
    BOOL CanUpdate() const;
    BOOL CanTransact() const { return IsOpen(); }
    // The connection string with any password masked.
    CString GetConnect() const { return m_strConnect; }
    CString GetDatabaseName() const;

    void ExecuteSQL(LPCTSTR lpszSQL);
    BOOL BeginTrans();
    BOOL CommitTrans();
    BOOL Rollback();
    void SetLoginTimeout(DWORD dwSeconds) { m_dwLoginTimeout = dwSeconds; }
    void SetQueryTimeout(DWORD dwSeconds) { m_dwQueryTimeout = dwSeconds; }

    CDbConnection& GetConnection() const;

private:
    std::unique_ptr<CDbConnection> m_pConnection;
    CString m_strConnect;
    DWORD m_dwLoginTimeout = 15;
    DWORD m_dwQueryTimeout = 15;
};
