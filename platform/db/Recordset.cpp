#include "platform/db/Recordset.h"

#include "platform/db/Database.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"

#include <cstdlib>

CRecordset::CRecordset(CDatabase* pDatabase) : m_pDatabase(pDatabase) {}
CRecordset::~CRecordset() = default;

CDbRecordset& CRecordset::GetDbRecordset() const
{
    if (!m_pRecordset)
        ThrowDbException(CDbException::errorNotOpen, "The recordset is not open.");
    return *m_pRecordset;
}

BOOL CRecordset::Open(UINT, LPCTSTR lpszSQL, DWORD)
{
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen())
        ThrowDbException(CDbException::errorNotOpen, "The database is not open.");
    CDbConnection& db = m_pDatabase->GetConnection();
    CString sql = lpszSQL ? lpszSQL : "";
    sql.Trim();
    if (sql.IsEmpty())
        ThrowDbException(CDbException::errorBadArgument, "No SQL text or table name was given.");
    CString word = sql.SpanExcluding(" \t\r\n(");
    word.MakeUpper();
    if (word != "SELECT" && word != "WITH" && word != "{CALL")
        sql = "SELECT * FROM " + db.GetDialect().QuoteQualifiedName(sql);
    m_pRecordset = db.OpenRecordset(sql);
    m_strSQL = sql;
    return TRUE;
}

void CRecordset::Close()
{
    m_pRecordset.reset();
    m_strSQL.Empty();
}

BOOL CRecordset::IsEOF() const
{
    return GetDbRecordset().IsEOF();
}
BOOL CRecordset::IsBOF() const
{
    return GetDbRecordset().IsBOF();
}
void CRecordset::MoveNext()
{
    GetDbRecordset().MoveNext();
}
void CRecordset::MovePrev()
{
    GetDbRecordset().MovePrev();
}
void CRecordset::MoveFirst()
{
    GetDbRecordset().MoveFirst();
}
void CRecordset::MoveLast()
{
    GetDbRecordset().MoveLast();
}
long CRecordset::GetRecordCount() const
{
    return GetDbRecordset().GetRecordCount();
}

void CRecordset::Move(long nRows, WORD wFetchType)
{
    CDbRecordset& rs = GetDbRecordset();
    switch (wFetchType)
    {
    case SQL_FETCH_NEXT: rs.MoveNext(); break;
    case SQL_FETCH_PRIOR: rs.MovePrev(); break;
    case SQL_FETCH_FIRST: rs.MoveFirst(); break;
    case SQL_FETCH_LAST: rs.MoveLast(); break;
    case SQL_FETCH_ABSOLUTE:
        rs.MoveFirst();
        rs.Move(nRows - 1);
        break;
    default: rs.Move(nRows); break;
    }
}

short CRecordset::GetODBCFieldCount() const
{
    return static_cast<short>(GetDbRecordset().GetFieldCount());
}

short CRecordset::GetFieldIndexByName(LPCTSTR lpszName) const
{
    int i = GetDbRecordset().GetFieldIndex(lpszName ? lpszName : "");
    if (i < 0)
        ThrowDbException(CDbException::errorBadField,
                         CString("No field [") + (lpszName ? lpszName : "") + "] in the record.");
    return static_cast<short>(i);
}

void CRecordset::GetODBCFieldInfo(short nIndex, CODBCFieldInfo& info) const
{
    const CDbColumnInfo& c = GetDbRecordset().GetFieldInfo(nIndex);
    info.m_strName = c.m_strName;
    info.m_nSQLType = c.m_nSqlType;
    info.m_nPrecision = c.m_lSize > 0 ? static_cast<SQLULEN>(c.m_lSize) : 0;
    info.m_nScale = c.m_nDecimals;
    info.m_nNullability = c.m_bNullable ? SQL_NULLABLE : SQL_NO_NULLS;
}

void CRecordset::GetODBCFieldInfo(LPCTSTR lpszName, CODBCFieldInfo& info) const
{
    GetODBCFieldInfo(GetFieldIndexByName(lpszName), info);
}

void CRecordset::GetFieldValue(short nIndex, CDBVariant& var, short) const
{
    namespace T = DbSqlType;
    CDbRecordset& rs = GetDbRecordset();
    const CDbValue& v = rs.GetValue(nIndex);
    short type = T::Normalize(rs.GetFieldInfo(nIndex).m_nSqlType);
    var.Clear();
    switch (v.GetKind())
    {
    case CDbValue::kindNull: return;
    case CDbValue::kindBinary:
        var.m_pbinary = new CLongBinary;
        var.m_pbinary->m_data = v.AsBinary();
        var.m_pbinary->m_dwDataLength = v.AsBinary().size();
        var.m_dwType = DBVT_BINARY;
        return;
    case CDbValue::kindDate:
    {
        CString t = FormatDbDateTime(v.AsDate());
        var.m_pdate = new TIMESTAMP_STRUCT{};
        var.m_pdate->year = static_cast<SQLSMALLINT>(std::atoi(t.Left(4)));
        var.m_pdate->month = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(5, 2)));
        var.m_pdate->day = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(8, 2)));
        var.m_pdate->hour = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(11, 2)));
        var.m_pdate->minute = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(14, 2)));
        var.m_pdate->second = static_cast<SQLUSMALLINT>(std::atoi(t.Mid(17, 2)));
        var.m_dwType = DBVT_DATE;
        return;
    }
    case CDbValue::kindText:
        var.m_pstring = new CString(v.AsText());
        var.m_dwType = DBVT_STRING;
        return;
    default: break;
    }
    switch (type)
    {
    case T::Bit:
        var.m_boolVal = v.AsBool() ? TRUE : FALSE;
        var.m_dwType = DBVT_BOOL;
        return;
    case T::TinyInt:
        var.m_chVal = static_cast<unsigned char>(v.AsInt());
        var.m_dwType = DBVT_UCHAR;
        return;
    case T::SmallInt:
        var.m_iVal = static_cast<short>(v.AsInt());
        var.m_dwType = DBVT_SHORT;
        return;
    case T::Integer:
        var.m_lVal = static_cast<long>(v.AsInt());
        var.m_dwType = DBVT_LONG;
        return;
    case T::Real:
        var.m_fltVal = static_cast<float>(v.AsDouble());
        var.m_dwType = DBVT_SINGLE;
        return;
    case T::Float:
    case T::Double:
        var.m_dblVal = v.AsDouble();
        var.m_dwType = DBVT_DOUBLE;
        return;
    default:
        // BIGINT, NUMERIC and DECIMAL come as text, as the ODBC classes give them.
        if (v.GetKind() == CDbValue::kindDouble && !(T::IsInteger(type) || type == T::Numeric || type == T::Decimal))
        {
            var.m_dblVal = v.AsDouble();
            var.m_dwType = DBVT_DOUBLE;
            return;
        }
        var.m_pstring = new CString(v.AsText());
        var.m_dwType = DBVT_STRING;
        return;
    }
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CDBVariant& var, short nFieldType) const
{
    GetFieldValue(GetFieldIndexByName(lpszName), var, nFieldType);
}

void CRecordset::GetFieldValue(short nIndex, CString& strValue) const
{
    const CDbValue& v = GetDbRecordset().GetValue(nIndex);
    strValue = v.IsNull() ? CString() : v.AsText();
}

void CRecordset::GetFieldValue(LPCTSTR lpszName, CString& strValue) const
{
    GetFieldValue(GetFieldIndexByName(lpszName), strValue);
}
