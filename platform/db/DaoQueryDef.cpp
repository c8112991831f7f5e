/*
 * Holds a stored query's name and SQL text and moves them to and from a database view. A new query
 * goes through Create and then Append, which makes the view; Open reads an existing one back
 * through CDaoDatabase::GetQueryDefInfo. The database pointer is not owned and must outlive the
 * calls made through it.
 */
#include "platform/db/DaoQueryDef.h"

#include "platform/db/DaoDatabase.h"
#include "platform/db/DbConnection.h"

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

void CDaoQueryDef::Create(LPCTSTR lpszName, LPCTSTR lpszSQL)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    m_strName = lpszName ? lpszName : "";
    m_strSQL = lpszSQL ? lpszSQL : "";
    m_bOpen = true;
    m_bNew = true;
}

void CDaoQueryDef::Append()
{
    if (!m_bOpen || !m_bNew)
        ThrowDbException(CDbException::errorBadArgument, "No new query to append.");
    if (m_strName.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "A stored query needs a name.");
    CDbConnection& db = m_pDatabase->GetConnection();
    if (db.TableExists(m_strName))
        ThrowDbException(CDbException::errorGeneric, "Object [" + m_strName + "] already exists.");
    // Trailing semicolons and blanks are cut from a copy, since the text becomes the body of a
    // view: "SELECT 1 ; ;" ends as "SELECT 1". GetSQL still returns the text as given.
    CString sql = m_strSQL;
    sql.Trim();
    while (!sql.IsEmpty() && sql[sql.GetLength() - 1] == ';')
    {
        sql = sql.Left(sql.GetLength() - 1);
        sql.TrimRight();
    }
    db.CreateView(m_strName, sql);
    // Cleared only after the view is made, so a failed Append can be repeated, while a second one
    // after success is refused.
    m_bNew = false;
}

void CDaoQueryDef::Open(LPCTSTR lpszName)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    CDaoQueryDefInfo info;
    m_pDatabase->GetQueryDefInfo(lpszName, info);
    m_strName = info.m_strName;
    m_strSQL = info.m_strSQL;
    m_bOpen = true;
}

void CDaoQueryDef::Close()
{
    // The name and SQL text are kept, so GetName and GetSQL still answer after closing.
    m_bOpen = false;
    m_bNew = false;
}
