/*
 * Translates field types and descriptions between DAO and the connection's SQL types.
 * DaoFieldToColumn serves the creation of fields and ColumnToDaoField the reading of them, each
 * using the matching type table. The two tables are not exact inverses, because several DAO types
 * share one SQL type.
 */
#include "platform/db/DaoTypes.h"

// A type read back may differ from the one given: dbGUID becomes Char and returns as dbChar, and
// dbTimeStamp becomes Timestamp and returns as dbDate.
short DaoTypeToSqlType(short nDaoType)
{
    namespace T = DbSqlType;
    switch (nDaoType)
    {
    case dbBoolean: return T::Bit;
    case dbByte: return T::TinyInt;
    case dbInteger: return T::SmallInt;
    case dbLong: return T::Integer;
    case dbCurrency: return T::Decimal;
    case dbSingle: return T::Real;
    case dbDouble: return T::Double;
    case dbDate: return T::Timestamp;
    case dbBinary: return T::VarBinary;
    case dbText: return T::VarChar;
    case dbLongBinary: return T::LongVarBinary;
    case dbMemo: return T::LongVarChar;
    case dbGUID: return T::Char;
    case dbBigInt: return T::BigInt;
    case dbChar: return T::Char;
    case dbNumeric: return T::Numeric;
    case dbDecimal: return T::Decimal;
    case dbFloat: return T::Float;
    case dbTime: return T::Time;
    case dbTimeStamp: return T::Timestamp;
    // A type without a case of its own is stored as variable text.
    default: return T::VarChar;
    }
}

short SqlTypeToDaoType(short nSqlType)
{
    namespace T = DbSqlType;
    // Normalize runs first, so the cases below need only cover the codes it returns.
    switch (T::Normalize(nSqlType))
    {
    case T::Bit: return dbBoolean;
    case T::TinyInt: return dbByte;
    case T::SmallInt: return dbInteger;
    case T::Integer: return dbLong;
    case T::BigInt: return dbBigInt;
    // Decimal returns as dbCurrency, so currency fields survive a round trip, while a field
    // created as dbDecimal also reads back as dbCurrency.
    case T::Decimal: return dbCurrency;
    case T::Numeric: return dbNumeric;
    case T::Real: return dbSingle;
    case T::Float: return dbFloat;
    case T::Double: return dbDouble;
    case T::Date: return dbDate;
    case T::Time: return dbTime;
    case T::Timestamp: return dbDate;
    case T::LongVarChar:
    case T::WLongVarChar: return dbMemo;
    case T::Binary:
    case T::VarBinary: return dbBinary;
    case T::LongVarBinary: return dbLongBinary;
    case T::Char: return dbChar;
    default: return dbText;
    }
}

CDbColumnInfo DaoFieldToColumn(const CDaoFieldInfo& info)
{
    CDbColumnInfo c;
    c.m_strName = info.m_strName;
    c.m_nSqlType = DaoTypeToSqlType(info.m_nType);
    c.m_lSize = info.m_lSize;
    if (info.m_nType == dbCurrency)
    {
        // Currency has a fixed format of 19 digits with 4 decimals, so the caller's size is
        // overridden. The other types keep the size given.
        c.m_lSize = 19;
        c.m_nDecimals = 4;
    }
    // Required and nullable are opposites; ColumnToDaoField turns the flag back.
    c.m_bNullable = !info.m_bRequired;
    return c;
}

CDaoFieldInfo ColumnToDaoField(const CDbColumnInfo& column, short nPosition)
{
    CDaoFieldInfo f;
    f.m_strName = column.m_strName;
    f.m_nType = SqlTypeToDaoType(column.m_nSqlType);
    // Fixed-width types report their size in bytes whatever the column says, such as 4 for dbLong.
    // Memo and long binary report 0, and the rest, such as text, take the column's declared size.
    switch (f.m_nType)
    {
    case dbBoolean:
    case dbByte: f.m_lSize = 1; break;
    case dbInteger: f.m_lSize = 2; break;
    case dbLong:
    case dbSingle: f.m_lSize = 4; break;
    case dbCurrency:
    case dbDouble:
    case dbDate:
    case dbBigInt:
    case dbTime: f.m_lSize = 8; break;
    case dbMemo:
    case dbLongBinary: f.m_lSize = 0; break;
    default: f.m_lSize = column.m_lSize; break;
    }
    f.m_lAttributes =
        (f.m_nType == dbText || f.m_nType == dbMemo || f.m_nType == dbBinary) ? dbVariableField : dbFixedField;
    f.m_lAttributes |= dbUpdatableField;
    f.m_nOrdinalPosition = nPosition;
    f.m_bRequired = column.m_bNullable ? FALSE : TRUE;
    return f;
}
