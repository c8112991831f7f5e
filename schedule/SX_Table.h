// The scheduling input tables: the cells the schedule data loading keeps of
// each table (text, date and numeric cells, each tagged with its row index
// and column name), one CSX_Table per table and the set of fourteen tables.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

// A numeric cell.
class CSxNumericValue : public CObject
{
public:
    CSxNumericValue() = default;
    CSxNumericValue(int nRow, LPCTSTR pszColumn, double dValue) : m_strColumn(pszColumn), m_nRow(nRow), m_dValue(dValue)
    {
    }
    void Serialize(CArchive& ar) override;
    // Cells are ordered by row index, then by column name (case-sensitive).
    bool operator<(const CSxNumericValue& o) const;
    bool operator==(const CSxNumericValue& o) const;

    CString m_strColumn;
    int m_nRow = 0;
    double m_dValue = 0.0;
};

// A text cell. The loading keeps a row's name in the column "ROWNAMES" and
// its description in the column "TEXT".
class CSxTextValue : public CObject
{
public:
    CSxTextValue() = default;
    CSxTextValue(int nRow, LPCTSTR pszColumn, LPCTSTR pszValue)
        : m_nRow(nRow), m_strColumn(pszColumn), m_strValue(pszValue)
    {
    }
    void Serialize(CArchive& ar) override;
    bool operator<(const CSxTextValue& o) const;
    bool operator==(const CSxTextValue& o) const;

    int m_nRow = 0;
    CString m_strColumn;
    CString m_strValue;
};

// A date cell.
class CSxDateValue : public CObject
{
public:
    CSxDateValue() = default;
    CSxDateValue(int nRow, LPCTSTR pszColumn, const COleDateTime& dtValue)
        : m_nRow(nRow), m_strColumn(pszColumn), m_dtValue(dtValue)
    {
    }
    void Serialize(CArchive& ar) override;
    bool operator<(const CSxDateValue& o) const;
    bool operator==(const CSxDateValue& o) const;

    int m_nRow = 0;
    CString m_strColumn;
    COleDateTime m_dtValue;
};

// One input table: its name and its cells in three owning arrays.
class CSX_Table : public CObject
{
public:
    CSX_Table() = default;
    void Serialize(CArchive& ar) override;

    CString m_strName;
    CAutoDestructArray<CPtrArray, CSxTextValue*> m_arrTextValues;
    CAutoDestructArray<CPtrArray, CSxDateValue*> m_arrDateValues;
    CAutoDestructArray<CPtrArray, CSxNumericValue*> m_arrNumericValues;
};

// The fourteen scheduling input tables. Its record is the tables' records in
// member order followed by the set's schema number.
class CSX_Tables : public CObject
{
public:
    CSX_Tables();
    void Serialize(CArchive& ar) override;

    static constexpr int nTables = 14;
    // The tables in member order.
    CSX_Table* GetTable(int nIndex);

    CSX_Table m_BLNCAP;
    CSX_Table m_HOLIDAYS;
    CSX_Table m_NOTDAILY;
    CSX_Table m_PERIODS;
    CSX_Table m_PINV;
    CSX_Table m_RECEIVE;
    CSX_Table m_SEQUENCE;
    CSX_Table m_SETUP;
    CSX_Table m_SHIP;
    CSX_Table m_SHUTDOWN;
    CSX_Table m_TIMEOFF;
    CSX_Table m_TRNSTIME;
    CSX_Table m_COMBINE;
    CSX_Table m_OTHER;
    // Words kept for the batch builder; not archived.
    int m_nReserved[10] = {};
};
