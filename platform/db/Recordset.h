#pragma once

// The framework's ODBC recordset over CDbRecordset: opened on an SQL text
// or a table name, read as a snapshot; field values by position or name as
// CDBVariant or text; field descriptions as CODBCFieldInfo.

#include <memory>

#include "platform/db/DBVariant.h"

class CDatabase;
class CDbRecordset;

#define AFX_DB_USE_DEFAULT_TYPE (0xffffffff)
#define DEFAULT_FIELD_TYPE SQL_TYPE_NULL

class CRecordset
{
public:
    enum OpenType
    {
        dynaset,
        snapshot,
        forwardOnly,
        dynamic
    };
    enum OpenOptions
    {
        none = 0x0,
        readOnly = 0x0004,
        appendOnly = 0x0008,
        skipDeletedRecords = 0x0010,
        noDirtyFieldCheck = 0x0020,
        useBookmarks = 0x0100,
        executeDirect = 0x2000
    };

    explicit CRecordset(CDatabase* pDatabase = nullptr);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    virtual BOOL Open(UINT nOpenType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr, DWORD dwOptions = none);
    virtual void Close();
    BOOL IsOpen() const { return m_pRecordset != nullptr; }

    CDatabase* m_pDatabase;

    BOOL IsEOF() const;
    BOOL IsBOF() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    // nRows relative to the current record for SQL_FETCH_RELATIVE (0 keeps
    // the current record); the other fetch types as their names say.
    void Move(long nRows, WORD wFetchType = SQL_FETCH_RELATIVE);
    long GetRecordCount() const;

    short GetODBCFieldCount() const;
    void GetODBCFieldInfo(short nIndex, CODBCFieldInfo& fieldinfo) const;
    void GetODBCFieldInfo(LPCTSTR lpszName, CODBCFieldInfo& fieldinfo) const;
    void GetFieldValue(short nIndex, CDBVariant& varValue, short nFieldType = DEFAULT_FIELD_TYPE) const;
    void GetFieldValue(LPCTSTR lpszName, CDBVariant& varValue, short nFieldType = DEFAULT_FIELD_TYPE) const;
    void GetFieldValue(short nIndex, CString& strValue) const;
    void GetFieldValue(LPCTSTR lpszName, CString& strValue) const;
    short GetFieldIndexByName(LPCTSTR lpszName) const;

    CString GetSQL() const { return m_strSQL; }
    CDbRecordset& GetDbRecordset() const;

private:
    std::unique_ptr<CDbRecordset> m_pRecordset;
    CString m_strSQL;
};
