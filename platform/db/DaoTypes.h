#pragma once

// The DAO-shaped constants and description records used with CDaoDatabase,
// CDaoTableDef, CDaoRecordset and CDaoQueryDef. DAO errors arrive as
// CDbException* (CDaoException is the same class).

#include <vector>

#include "platform/db/DbException.h"
#include "platform/db/DbTypes.h"

using CDaoException = CDbException;

// Field types.
enum
{
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
    dbBigInt = 16,
    dbChar = 18,
    dbNumeric = 19,
    dbDecimal = 20,
    dbFloat = 21,
    dbTime = 22,
    dbTimeStamp = 23
};

// Recordset types and options.
enum
{
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8
};
enum
{
    dbDenyWrite = 0x1,
    dbDenyRead = 0x2,
    dbReadOnly = 0x4,
    dbAppendOnly = 0x8,
    dbInconsistent = 0x10,
    dbConsistent = 0x20,
    dbSQLPassThrough = 0x40,
    dbFailOnError = 0x80,
    dbForwardOnly = 0x100,
    dbSeeChanges = 0x200
};
enum
{
    dbEditNone = 0,
    dbEditInProgress = 1,
    dbEditAdd = 2
};
// Attributes of fields.
enum
{
    dbFixedField = 0x1,
    dbVariableField = 0x2,
    dbAutoIncrField = 0x10,
    dbUpdatableField = 0x20
};
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;
#define dbLangGeneral _T(";LANGID=0x0409;CP=1252;COUNTRY=0")

struct CDaoFieldInfo
{
    CString m_strName;
    short m_nType = dbText;
    long m_lSize = 0;
    long m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    BOOL m_bRequired = FALSE;
    BOOL m_bAllowZeroLength = TRUE;
    long m_lCollatingOrder = 0;
    CString m_strForeignName;
    CString m_strSourceField;
    CString m_strSourceTable;
    CString m_strValidationRule;
    CString m_strValidationText;
    CString m_strDefaultValue;
};

struct CDaoIndexFieldInfo
{
    CString m_strName;
    BOOL m_bDescending = FALSE;
};

struct CDaoIndexInfo
{
    CDaoIndexInfo() = default;
    // Copies keep m_pFieldInfos valid when it points into m_fields.
    CDaoIndexInfo(const CDaoIndexInfo& other) { *this = other; }
    CDaoIndexInfo(CDaoIndexInfo&& other) noexcept = default;
    CDaoIndexInfo& operator=(CDaoIndexInfo&& other) noexcept = default;
    CDaoIndexInfo& operator=(const CDaoIndexInfo& other)
    {
        if (this == &other)
            return *this;
        m_strName = other.m_strName;
        m_nFields = other.m_nFields;
        m_bPrimary = other.m_bPrimary;
        m_bUnique = other.m_bUnique;
        m_bClustered = other.m_bClustered;
        m_bIgnoreNulls = other.m_bIgnoreNulls;
        m_bRequired = other.m_bRequired;
        m_bForeign = other.m_bForeign;
        m_lDistinctCount = other.m_lDistinctCount;
        m_fields = other.m_fields;
        bool own = !other.m_fields.empty() && other.m_pFieldInfos == other.m_fields.data();
        m_pFieldInfos = own ? m_fields.data() : other.m_pFieldInfos;
        return *this;
    }

    CString m_strName;
    CDaoIndexFieldInfo* m_pFieldInfos = nullptr; // m_nFields entries, owned by the caller
    short m_nFields = 0;
    BOOL m_bPrimary = FALSE;
    BOOL m_bUnique = FALSE;
    BOOL m_bClustered = FALSE;
    BOOL m_bIgnoreNulls = FALSE;
    BOOL m_bRequired = FALSE;
    BOOL m_bForeign = FALSE;
    long m_lDistinctCount = 0;
    // Filled by GetIndexInfo (m_pFieldInfos then points into it).
    std::vector<CDaoIndexFieldInfo> m_fields;
};

struct CDaoTableDefInfo
{
    CString m_strName;
    BOOL m_bUpdatable = TRUE;
    long m_lAttributes = 0;
    CString m_strSrcTableName;
    CString m_strConnect;
    long m_lRecordCount = -1;
};

struct CDaoQueryDefInfo
{
    CString m_strName;
    short m_nType = 0;
    BOOL m_bUpdatable = FALSE;
    CString m_strSQL;
};

// DAO field type <-> ODBC SQL type.
short DaoTypeToSqlType(short nDaoType);
short SqlTypeToDaoType(short nSqlType);
CDbColumnInfo DaoFieldToColumn(const CDaoFieldInfo& info);
CDaoFieldInfo ColumnToDaoField(const CDbColumnInfo& column, short nPosition);
