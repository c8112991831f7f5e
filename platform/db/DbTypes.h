#pragma once

// Shared small types of the database layer: ODBC SQL type codes (the column
// and cell types used throughout the table library), column, table and index
// descriptions of the catalogue.

#include <vector>

#include "platform/afx/String.h"

// ODBC SQL type codes.
namespace DbSqlType
{
constexpr short Unknown = 0;
constexpr short Char = 1;
constexpr short Numeric = 2;
constexpr short Decimal = 3;
constexpr short Integer = 4;
constexpr short SmallInt = 5;
constexpr short Float = 6;
constexpr short Real = 7;
constexpr short Double = 8;
constexpr short Date = 9;
constexpr short Time = 10;
constexpr short Timestamp = 11;
constexpr short VarChar = 12;
constexpr short LongVarChar = -1;
constexpr short Binary = -2;
constexpr short VarBinary = -3;
constexpr short LongVarBinary = -4;
constexpr short BigInt = -5;
constexpr short TinyInt = -6;
constexpr short Bit = -7;
constexpr short WChar = -8;
constexpr short WVarChar = -9;
constexpr short WLongVarChar = -10;
// ODBC 3 forms of the date types, as drivers report them.
constexpr short TypeDate = 91;
constexpr short TypeTime = 92;
constexpr short TypeTimestamp = 93;

// The ODBC 2 code of a type (91-93 become 9-11).
inline short Normalize(short type)
{
    switch (type)
    {
    case TypeDate: return Date;
    case TypeTime: return Time;
    case TypeTimestamp: return Timestamp;
    default: return type;
    }
}
inline bool IsText(short t)
{
    return t == Char || t == VarChar || t == LongVarChar || t == WChar || t == WVarChar || t == WLongVarChar;
}
inline bool IsDateTime(short t)
{
    t = Normalize(t);
    return t == Date || t == Time || t == Timestamp;
}
inline bool IsInteger(short t)
{
    return t == Integer || t == SmallInt || t == TinyInt || t == BigInt;
}
inline bool IsBinary(short t)
{
    return t == Binary || t == VarBinary || t == LongVarBinary;
}
} // namespace DbSqlType

// One column of a table or result set.
struct CDbColumnInfo
{
    CString m_strName;
    short m_nSqlType = DbSqlType::Unknown; // ODBC SQL type code (ODBC 2 date codes)
    long m_lSize = 0;                      // characters for texts, precision for numbers
    short m_nDecimals = 0;
    bool m_bNullable = true;
    CString m_strTypeName; // the back end's own type name
};

// One table (or view) of the catalogue.
struct CDbTableInfo
{
    CString m_strName;
    CString m_strType; // "TABLE", "VIEW", "SYSTEM TABLE", ...
};

// One index of a table.
struct CDbIndexInfo
{
    CString m_strName;
    std::vector<CString> m_fields;
    std::vector<bool> m_descending; // parallel to m_fields; empty means all ascending
    bool m_bPrimary = false;
    bool m_bUnique = false;
};

// A table to create: columns in order, optional primary key.
struct CDbTableDefInfo
{
    CString m_strName;
    std::vector<CDbColumnInfo> m_columns;
    std::vector<CString> m_primaryKey;
};
