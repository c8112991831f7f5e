/*
 * Shows a CDbRecordset through ADO-style calls. Row and field calls go through GetDbRecordset,
 * which throws once Close has dropped the rows; unlike CAdoConnection, errors here reach the
 * caller as a CDbException and not as an HRESULT. Field types are derived from the column's SQL
 * type, and values are turned into variants on request. The wrapper is reference counted and
 * outlives Close until its last Release.
 */
#include "platform/db/AdoRecordset.h"

#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbVariant.h"

// Several SQL types share one ADO type: date, time and timestamp all become adDate, and narrow
// text is reported as the wide kind, so the SQL type cannot be recovered from the result. Decimal
// becomes adCurrency while Numeric stays adNumeric.
AdoDataType AdoTypeOfSqlType(short nSqlType)
{
    namespace T = DbSqlType;
    switch (T::Normalize(nSqlType))
    {
    case T::Bit: return adBoolean;
    case T::TinyInt: return adUnsignedTinyInt;
    case T::SmallInt: return adSmallInt;
    case T::Integer: return adInteger;
    case T::BigInt: return adBigInt;
    case T::Real: return adSingle;
    case T::Float:
    case T::Double: return adDouble;
    case T::Decimal: return adCurrency;
    case T::Numeric: return adNumeric;
    case T::Date:
    case T::Time:
    case T::Timestamp: return adDate;
    case T::Char:
    case T::WChar: return adWChar;
    case T::VarChar:
    case T::WVarChar: return adVarWChar;
    case T::LongVarChar:
    case T::WLongVarChar: return adLongVarWChar;
    case T::Binary: return adBinary;
    case T::VarBinary: return adVarBinary;
    case T::LongVarBinary: return adLongVarBinary;
    // A code not listed is reported as variable-length text.
    default: return adVarWChar;
    }
}

CAdoRecordset::CAdoRecordset(std::unique_ptr<CDbRecordset> rs) : m_pRecordset(std::move(rs)) {}
CAdoRecordset::~CAdoRecordset() = default;

ULONG CAdoRecordset::Release()
{
    ULONG n = --m_nRefs;
    if (n == 0)
        delete this;
    return n;
}

// Being const does not make the recordset behind the pointer const, so the const getters can use
// this too. The reference is valid only until Close or the last Release.
CDbRecordset& CAdoRecordset::GetDbRecordset() const
{
    if (!m_pRecordset)
        ThrowDbException(CDbException::errorNotOpen, "Operation is not allowed when the object is closed.");
    return *m_pRecordset;
}

BOOL CAdoRecordset::IsEOF() const
{
    return GetDbRecordset().IsEOF();
}
BOOL CAdoRecordset::IsBOF() const
{
    return GetDbRecordset().IsBOF();
}
void CAdoRecordset::MoveNext()
{
    GetDbRecordset().MoveNext();
}
void CAdoRecordset::MoveFirst()
{
    GetDbRecordset().MoveFirst();
}
long CAdoRecordset::GetRecordCount() const
{
    return GetDbRecordset().GetRecordCount();
}
void CAdoRecordset::Close()
{
    // Frees the rows but not this object. A second Close does nothing.
    m_pRecordset.reset();
}
long CAdoRecordset::GetFieldCount() const
{
    return GetDbRecordset().GetFieldCount();
}
long CAdoRecordset::GetFieldIndex(const CString& strName) const
{
    return GetDbRecordset().GetFieldIndex(strName);
}
CString CAdoRecordset::GetFieldName(long nIndex) const
{
    return GetDbRecordset().GetFieldInfo(static_cast<int>(nIndex)).m_strName;
}

AdoDataType CAdoRecordset::GetFieldType(long nIndex) const
{
    return AdoTypeOfSqlType(GetDbRecordset().GetFieldInfo(static_cast<int>(nIndex)).m_nSqlType);
}

// Types of fixed width report their size in bytes whatever the column says: an integer gives 4.
// The rest, adNumeric among them, report the column's own size, so a VarChar of 255 gives 255.
long CAdoRecordset::GetFieldDefinedSize(long nIndex) const
{
    const CDbColumnInfo& c = GetDbRecordset().GetFieldInfo(static_cast<int>(nIndex));
    switch (GetFieldType(nIndex))
    {
    // A variant boolean takes two bytes.
    case adBoolean: return 2;
    case adUnsignedTinyInt: return 1;
    case adSmallInt: return 2;
    case adInteger:
    case adSingle: return 4;
    case adBigInt:
    case adDouble:
    case adCurrency:
    case adDate: return 8;
    default: return c.m_lSize;
    }
}

COleVariant CAdoRecordset::GetFieldValue(long nIndex) const
{
    // Fetched once, so a closed recordset throws before the value or the field description is
    // asked for.
    CDbRecordset& rs = GetDbRecordset();
    return VariantFromDbValue(rs.GetValue(static_cast<int>(nIndex)),
                              rs.GetFieldInfo(static_cast<int>(nIndex)).m_nSqlType);
}

COleVariant CAdoRecordset::GetFieldValue(const CString& strName) const
{
    // GetFieldIndex answers -1 for an unknown name. It is caught here so that the message can give
    // the name, which the overload by position does not know.
    long i = GetFieldIndex(strName);
    if (i < 0)
        ThrowDbException(CDbException::errorBadField,
                         "Item cannot be found in the collection corresponding to the requested name or ordinal: " +
                             strName);
    return GetFieldValue(i);
}
