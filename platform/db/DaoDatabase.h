#pragma once

// A DAO-shaped database over CDbConnection. Every Access database the
// program writes (results, run logs) is an SQLite file; a planner's existing
// .mdb/.accdb opens read-only through mdbtools. Errors throw CDaoException*.

#include <memory>

#include "platform/db/DaoTypes.h"

class CDbConnection;

class CDaoDatabase
{
public:
    CDaoDatabase();
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // Opens the file; lpszConnect is accepted for its ";PWD=" and read-only
    // parts and otherwise ignored (a password is never shown).
    virtual void Open(LPCTSTR lpszName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE, LPCTSTR lpszConnect = _T(""));
    // Creates a new database file; an existing file is an error (the file
    // is left alone).
    virtual void Create(LPCTSTR lpszName, LPCTSTR lpszLocale = dbLangGeneral, int dwOptions = 0);
    virtual void Close();

    BOOL IsOpen() const;
    BOOL CanUpdate() const;
    BOOL CanTransact() const { return IsOpen(); }
    CString GetName() const { return m_strName; }
    CString GetConnect() const { return CString(); }

    // Runs one statement (no result set).
    void Execute(LPCTSTR lpszSQL, int nOptions = dbFailOnError);
    long GetRecordsAffected() const { return m_lRecordsAffected; }

    short GetTableDefCount();
    void GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo, DWORD dwInfoOptions = 0);
    void DeleteTableDef(LPCTSTR lpszName);
    short GetQueryDefCount();
    void GetQueryDefInfo(int nIndex, CDaoQueryDefInfo& querydefinfo, DWORD dwInfoOptions = 0);
    void GetQueryDefInfo(LPCTSTR lpszName, CDaoQueryDefInfo& querydefinfo, DWORD dwInfoOptions = 0);
    void DeleteQueryDef(LPCTSTR lpszName);

    // Transactions (the workspace's in DAO; one level here).
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    CDbConnection& GetConnection() const;

private:
    std::unique_ptr<CDbConnection> m_pConnection;
    CString m_strName;
    long m_lRecordsAffected = 0;
};
