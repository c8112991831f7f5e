#pragma once

// An ADO-shaped recordset: the rows of a query or of a schema listing, with
// fields by position or name (name, ADO data type, defined size, value as a
// variant). Reference counted like the automation object it stands for.

#include <memory>

#include "platform/afx/OleVariant.h"
#include "platform/db/DbTypes.h"

class CDbRecordset;

// ADO data types.
enum AdoDataType
{
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205
};

AdoDataType AdoTypeOfSqlType(short nSqlType);

class CAdoRecordset final : public IUnknown
{
public:
    explicit CAdoRecordset(std::unique_ptr<CDbRecordset> rs);

    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override;

    BOOL IsEOF() const;
    BOOL IsBOF() const;
    void MoveNext();
    void MoveFirst();
    long GetRecordCount() const;
    void Close();
    BOOL IsOpen() const { return m_pRecordset != nullptr; }

    long GetFieldCount() const;
    // Position of a field by name (without regard to case); -1 when none.
    long GetFieldIndex(const CString& strName) const;
    CString GetFieldName(long nIndex) const;
    AdoDataType GetFieldType(long nIndex) const;
    long GetFieldDefinedSize(long nIndex) const;
    COleVariant GetFieldValue(long nIndex) const;
    COleVariant GetFieldValue(const CString& strName) const;

    CDbRecordset& GetDbRecordset() const;

private:
    ~CAdoRecordset();
    ULONG m_nRefs = 1;
    std::unique_ptr<CDbRecordset> m_pRecordset;
};
