#pragma once

// A DAO-shaped recordset over CDbRecordset: a table (dbOpenTable or a table
// name), a stored query (view) or an SQL text; values as COleVariant.
// Records of a table can be added, edited and deleted; with dbAppendOnly
// nothing is read. Errors throw CDaoException*.

#include <memory>

#include "platform/afx/OleVariant.h"
#include "platform/db/DaoTypes.h"

class CDaoDatabase;
class CDaoTableDef;
class CDbRecordset;

class CDaoRecordset
{
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    virtual ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    virtual void Open(int nOpenType = AFX_DAO_USE_DEFAULT_TYPE, LPCTSTR lpszSQL = nullptr, int nOptions = 0);
    virtual void Open(CDaoTableDef* pTableDef, int nOpenType = dbOpenTable, int nOptions = 0);
    virtual void Close();
    BOOL IsOpen() const { return m_pRecordset != nullptr; }

    CDaoDatabase* m_pDatabase;

    BOOL IsEOF() const;
    BOOL IsBOF() const;
    void MoveNext();
    void MovePrev();
    void MoveFirst();
    void MoveLast();
    void Move(long lRows);
    long GetRecordCount() const;
    long GetAbsolutePosition() const;

    BOOL CanUpdate() const;
    BOOL CanAppend() const;
    short GetEditMode() const;
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();

    short GetFieldCount() const;
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = 0) const;
    void GetFieldInfo(LPCTSTR lpszName, CDaoFieldInfo& fieldinfo, DWORD dwInfoOptions = 0) const;
    COleVariant GetFieldValue(LPCTSTR lpszName) const;
    COleVariant GetFieldValue(int nIndex) const;
    void GetFieldValue(LPCTSTR lpszName, COleVariant& varValue) const { varValue = GetFieldValue(lpszName); }
    void GetFieldValue(int nIndex, COleVariant& varValue) const { varValue = GetFieldValue(nIndex); }
    void SetFieldValue(LPCTSTR lpszName, const COleVariant& varValue);
    void SetFieldValue(int nIndex, const COleVariant& varValue);
    void SetFieldValue(LPCTSTR lpszName, LPCTSTR lpszValue);
    void SetFieldValue(LPCTSTR lpszName, const CString& strValue) { SetFieldValue(lpszName, strValue.GetString()); }
    void SetFieldValue(int nIndex, LPCTSTR lpszValue);
    void SetFieldValueNull(LPCTSTR lpszName);
    void SetFieldValueNull(int nIndex);

    CString GetName() const { return m_strName; }
    CString GetSQL() const { return m_strSQL; }
    // The recordset of the common model underneath.
    CDbRecordset& GetDbRecordset() const;

private:
    std::unique_ptr<CDbRecordset> m_pRecordset;
    CString m_strName;
    CString m_strSQL;
};
