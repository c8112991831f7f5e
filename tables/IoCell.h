// Typed table cells. Every value of a table lives in a cell whose class fixes
// its ODBC SQL data type; besides the value a cell records whether it is
// empty, whether it came from a worksheet formula (and that formula's text),
// whether it is still to be written, and where it was read from.
//
// CIoKeyCell is a separate small record: a field name with a column index, as
// the readers keep them in their key, extract and result field lists.
#pragma once

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>

// Flag bits of CIoCell::cellFlags.
enum IoCellFlag : UINT
{
    CellNull = 0x10,        // no value (empty source cell, database NULL)
    CellFormula = 0x20,     // the value came from a worksheet formula
    CellPlaceholder = 0x40, // keeps a row aligned with its columns; writers skip it
    CellHeldText = 0x80,    // null: the source cell held a text its column's type cannot take
                            // (formulaText keeps that text unless the cell is a formula)
    CellChanged = 0x100,    // to be written; set on every new cell
};

// ODBC SQL type codes used for columns and cells.
enum IoSqlType : short
{
    IOSQL_CHAR = 1,
    IOSQL_NUMERIC = 2,
    IOSQL_DECIMAL = 3,
    IOSQL_INTEGER = 4,
    IOSQL_SMALLINT = 5,
    IOSQL_FLOAT = 6,
    IOSQL_REAL = 7,
    IOSQL_DOUBLE = 8,
    IOSQL_DATE = 9,
    IOSQL_TIME = 10,
    IOSQL_TIMESTAMP = 11,
    IOSQL_VARCHAR = 12,
    IOSQL_LONGVARCHAR = -1,
    IOSQL_TINYINT = -6,
    IOSQL_BIT = -7,
};

struct tagVARIANT;

class CIoCell
{
public:
    virtual ~CIoCell() = default;

    virtual int GetSqlType() const = 0;
    // The value as text; "!" for a class without a text form.
    virtual void FormatValue(CString& strOut) const;
    // Pointer to the value text. For the non-text classes it points into a
    // buffer shared by every cell of the class: valid until the next
    // formatting of any cell of that class.
    virtual const char* GetValueText() const;
    virtual double GetAsDouble() const { return -999.99; }
    virtual LONG GetAsLong() const { return 0; }
    virtual int GetAsInt() const { return -999; }
    virtual void SetText(const CString& strText) {}
    virtual void SetNumber(double dValue) {}
    virtual void SetDateTime(double dDayCount, int nStatus) {}
    virtual BYTE GetBit() const { return '!'; }
    virtual signed char GetTinyInt() const { return '!'; }
    virtual const char* GetStr() const { return "!"; }
    virtual short GetShort() const { return -999; }
    virtual LONG GetLong() const { return -999; }
    virtual float GetFloat() const { return -999.0f; }
    virtual double GetDouble() const { return -999.99; }
    virtual void GetDateTimeInto(COleDateTime& dtOut) const {}
    virtual COleDateTime GetDateTimeValue() const { return COleDateTime(); }

    BOOL IsNull() const { return (cellFlags & CellNull) != 0; }
    BOOL IsFormula() const { return (cellFlags & CellFormula) != 0; }
    BOOL IsChanged() const { return (cellFlags & CellChanged) != 0; }
    BOOL IsPlaceholder() const { return (cellFlags & CellPlaceholder) != 0; }
    void SetNullFlag(BOOL bNull)
    {
        if (bNull)
            cellFlags |= CellNull;
        else
            cellFlags &= ~static_cast<UINT>(CellNull);
    }
    void ClearChanged() { cellFlags &= ~static_cast<UINT>(CellChanged); }

    UINT cellFlags = CellChanged | CellNull;
    int sourceIndex = -1;
    int sheetRow = -1;
    int sheetColumn = -1;
    CString formulaText;

protected:
    CIoCell() = default;
    CIoCell(BOOL bNull, BOOL bFormula, const char* pszFormula = nullptr, int nSourceIndex = -1);
};

// Integer cells: bit (-7), tiny integer (-6), short (5), long (4).
class CIoBitCell : public CIoCell
{
public:
    CIoBitCell() = default;
    CIoBitCell(BYTE value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    int GetSqlType() const override { return IOSQL_BIT; }
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    double GetAsDouble() const override { return m_value; }
    LONG GetAsLong() const override { return m_value; }
    int GetAsInt() const override { return m_value; }
    void SetNumber(double dValue) override;
    BYTE GetBit() const override { return m_value; }
    BYTE m_value = 0;
};

class CIoTinyIntCell : public CIoCell
{
public:
    CIoTinyIntCell() = default;
    CIoTinyIntCell(signed char value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    int GetSqlType() const override { return IOSQL_TINYINT; }
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    double GetAsDouble() const override { return m_value; }
    LONG GetAsLong() const override { return m_value; }
    int GetAsInt() const override { return m_value; }
    void SetNumber(double dValue) override;
    signed char GetTinyInt() const override { return m_value; }
    signed char m_value = 0;
};

class CIoShortCell : public CIoCell
{
public:
    CIoShortCell() = default;
    CIoShortCell(short value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    int GetSqlType() const override { return IOSQL_SMALLINT; }
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    double GetAsDouble() const override { return m_value; }
    LONG GetAsLong() const override { return m_value; }
    int GetAsInt() const override { return m_value; }
    void SetNumber(double dValue) override;
    short GetShort() const override { return m_value; }
    short m_value = 0;
};

class CIoLongCell : public CIoCell
{
public:
    CIoLongCell() = default;
    CIoLongCell(LONG value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    int GetSqlType() const override { return IOSQL_INTEGER; }
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    double GetAsDouble() const override { return m_value; }
    LONG GetAsLong() const override { return m_value; }
    int GetAsInt() const override { return m_value; }
    void SetNumber(double dValue) override;
    LONG GetLong() const override { return m_value; }
    LONG m_value = 0;
};

// Floating cells: real (7) and double (8).
class CIoFloatCell : public CIoCell
{
public:
    CIoFloatCell() = default;
    CIoFloatCell(float value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    int GetSqlType() const override { return IOSQL_REAL; }
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    double GetAsDouble() const override { return m_value; }
    LONG GetAsLong() const override;
    int GetAsInt() const override;
    void SetNumber(double dValue) override { m_value = static_cast<float>(dValue); }
    float GetFloat() const override { return m_value; }
    float m_value = 0.0f;
};

class CIoDoubleCell : public CIoCell
{
public:
    CIoDoubleCell() = default;
    CIoDoubleCell(double value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    CIoDoubleCell(double value, const char* pszFormula, BOOL bNull, BOOL bFormula, int nSourceIndex)
        : CIoCell(bNull, bFormula, pszFormula, nSourceIndex), m_value(value)
    {
    }
    int GetSqlType() const override { return IOSQL_DOUBLE; }
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    double GetAsDouble() const override { return m_value; }
    LONG GetAsLong() const override;
    int GetAsInt() const override;
    void SetNumber(double dValue) override { m_value = dValue; }
    double GetDouble() const override { return m_value; }
    double m_value = 0.0;
};

// Text cell (1).
class CIoStrCell : public CIoCell
{
public:
    CIoStrCell() = default;
    CIoStrCell(const CString& value, BOOL bNull, BOOL bFormula) : CIoCell(bNull, bFormula), m_value(value) {}
    CIoStrCell(const CString& value, const char* pszFormula, BOOL bNull, BOOL bFormula, int nSourceIndex)
        : CIoCell(bNull, bFormula, pszFormula, nSourceIndex), m_value(value)
    {
    }
    int GetSqlType() const override { return IOSQL_CHAR; }
    void FormatValue(CString& strOut) const override { strOut = m_value; }
    const char* GetValueText() const override { return m_value.GetString(); }
    // The text's leading integer, as the C library's text-to-integer conversion reads it.
    double GetAsDouble() const override;
    LONG GetAsLong() const override;
    int GetAsInt() const override;
    void SetText(const CString& strText) override { m_value = strText; }
    const char* GetStr() const override { return m_value.GetString(); }
    CString m_value;
};

// Date-time cells: date (9), time (10), time stamp (11). The value is a day
// count since 1899-12-30 with a status (0 valid, 1 invalid).
class CIoDateTimeCellBase : public CIoCell
{
public:
    void FormatValue(CString& strOut) const override;
    const char* GetValueText() const override;
    void SetDateTime(double dDayCount, int nStatus) override;
    void GetDateTimeInto(COleDateTime& dtOut) const override { dtOut = m_value; }
    COleDateTime GetDateTimeValue() const override { return m_value; }
    COleDateTime m_value;

protected:
    CIoDateTimeCellBase() = default;
    CIoDateTimeCellBase(BOOL bNull, BOOL bFormula, const char* pszFormula, int nSourceIndex)
        : CIoCell(bNull, bFormula, pszFormula, nSourceIndex)
    {
    }
    // Takes the value unless the cell is null (a null cell keeps day 0, valid).
    void TakeValue(const COleDateTime& value);
    void TakeText(const char* pszText);
    void TakeVariant(const tagVARIANT& var);
    virtual CString FormatParts(int y, int mo, int d, int h, int mi, int s) const = 0;
    virtual COleDateTime ParseText(const char* pszText) const = 0;
    virtual char* ClassBuffer() const = 0;
};

#define QUOR_IO_DATETIME_CELL(ClassName)                                                                               \
    class ClassName : public CIoDateTimeCellBase                                                                       \
    {                                                                                                                  \
    public:                                                                                                            \
        ClassName() = default;                                                                                         \
        ClassName(const tagVARIANT& var, BOOL bNull, BOOL bFormula, const char* pszFormula = nullptr,                  \
                  int nSourceIndex = -1);                                                                              \
        ClassName(const COleDateTime& value, BOOL bNull, BOOL bFormula, const char* pszFormula = nullptr,              \
                  int nSourceIndex = -1);                                                                              \
        ClassName(double dDayCount, BOOL bNull, BOOL bFormula, const char* pszFormula = nullptr,                       \
                  int nSourceIndex = -1);                                                                              \
        ClassName(const char* pszText, BOOL bNull, BOOL bFormula, const char* pszFormula = nullptr,                    \
                  int nSourceIndex = -1);                                                                              \
        int GetSqlType() const override;                                                                               \
                                                                                                                       \
    protected:                                                                                                         \
        CString FormatParts(int y, int mo, int d, int h, int mi, int s) const override;                                \
        COleDateTime ParseText(const char* pszText) const override;                                                    \
        char* ClassBuffer() const override;                                                                            \
    };

QUOR_IO_DATETIME_CELL(CIoDateCell)
QUOR_IO_DATETIME_CELL(CIoTimeCell)
QUOR_IO_DATETIME_CELL(CIoTimeStampCell)

#undef QUOR_IO_DATETIME_CELL

// A field name with its column index (-1 when the field names no column).
class CIoKeyCell
{
public:
    CIoKeyCell(const CString& strName, int nIndex) : m_name(strName), m_index(nIndex) {}
    const char* GetName() const { return m_name.GetString(); }
    const CString& GetNameText() const { return m_name; }
    int GetIndex() const { return m_index; }
    void SetName(const CString& strName) { m_name = strName; }
    void SetIndex(int nIndex) { m_index = nIndex; }

private:
    CString m_name;
    int m_index;
};

// Calendar parts of a date-time value; every part -1 when the status is not
// valid or the day count does not convert.
void GetIoDateTimeParts(const COleDateTime& value, int& y, int& mo, int& d, int& h, int& mi, int& s);
// A date-time value from calendar parts: status 1 (invalid) when the parts do
// not make a date or do not read back unchanged (2023-02-30).
COleDateTime MakeIoDateTime(int y, int mo, int d, int h, int mi, int s);
