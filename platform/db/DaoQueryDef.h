#pragma once

// A DAO-shaped stored query: kept in the database as a view of the same
// name. Its SQL text must be one the database's own dialect reads.

#include "platform/db/DaoTypes.h"

class CDaoDatabase;

class CDaoQueryDef
{
public:
    explicit CDaoQueryDef(CDaoDatabase* pDatabase);
    virtual ~CDaoQueryDef() = default;

    // Starts a new query; it is stored by Append.
    virtual void Create(LPCTSTR lpszName = nullptr, LPCTSTR lpszSQL = nullptr);
    virtual void Append();
    // Opens a stored query (its SQL text is read back).
    virtual void Open(LPCTSTR lpszName = nullptr);
    virtual void Close();

    BOOL IsOpen() const { return m_bOpen; }
    CString GetName() const { return m_strName; }
    CString GetSQL() const { return m_strSQL; }
    void SetSQL(LPCTSTR lpszSQL) { m_strSQL = lpszSQL ? lpszSQL : ""; }

    CDaoDatabase* m_pDatabase;

private:
    CString m_strName;
    CString m_strSQL;
    bool m_bOpen = false;
    bool m_bNew = false;
};
