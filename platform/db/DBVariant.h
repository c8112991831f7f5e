#pragma once

// The framework ODBC classes' field value: a tagged value with the DBVT_*
// kinds, as CRecordset::GetFieldValue fills it. Also the field description
// CODBCFieldInfo and the exception name CDBException.

#include <vector>

#include "platform/db/DbException.h"
#include "platform/db/OdbcHeaders.h"

using CDBException = CDbException;

enum
{
    DBVT_NULL = 0,
    DBVT_BOOL = 1,
    DBVT_UCHAR = 2,
    DBVT_SHORT = 3,
    DBVT_LONG = 4,
    DBVT_SINGLE = 5,
    DBVT_DOUBLE = 6,
    DBVT_DATE = 7,
    DBVT_STRING = 8,
    DBVT_BINARY = 9,
    DBVT_ASTRING = 10,
    DBVT_WSTRING = 11
};

// Bytes of a binary field.
class CLongBinary
{
public:
    std::vector<unsigned char> m_data;
    SQLULEN m_dwDataLength = 0;
};

class CDBVariant
{
public:
    CDBVariant() = default;
    ~CDBVariant() { Clear(); }
    CDBVariant(const CDBVariant&) = delete;
    CDBVariant& operator=(const CDBVariant&) = delete;

    void Clear();

    DWORD m_dwType = DBVT_NULL;
    union
    {
        BOOL m_boolVal;
        unsigned char m_chVal;
        short m_iVal;
        long m_lVal;
        float m_fltVal;
        double m_dblVal;
        TIMESTAMP_STRUCT* m_pdate;
        CString* m_pstring;
        CString* m_pstringA;
        CLongBinary* m_pbinary;
    };
};

struct CODBCFieldInfo
{
    CString m_strName;
    SWORD m_nSQLType = 0;
    SQLULEN m_nPrecision = 0;
    SWORD m_nScale = 0;
    SWORD m_nNullability = 0;
};
