// The changes of one case to one input table: numeric cell changes
// (CCaseValue), row-text changes (CCaseText) and the table (CCaseTable) that
// owns them. The value 1e30 stands for "no value" (EMPTY) everywhere.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/PtrArray.h"
#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"
#include "util/OwningContainers.h"

class CTableFile;

inline constexpr double kCaseNoValue = 1e30;

// One numeric cell change. Values compare by row, then column (case-sensitive).
class CCaseValue : public CObject
{
public:
    CCaseValue(const CString& strRow, const CString& strColumn);
    CCaseValue(const CString& strRow, const CString& strColumn, double dValue, const CTableFile* pOwner, int nOrder);
    CCaseValue(const CString& strRow, const CString& strColumn, double dValue, const CTableFile* pOwner, int nOrder,
               char chPeriod);
    CCaseValue(const CCaseValue& other) = default;
    CCaseValue& operator=(const CCaseValue& other) = default;
    void CopyFrom(const CCaseValue& other) { *this = other; }

    bool operator<(const CCaseValue& o) const;
    bool operator==(const CCaseValue& o) const { return m_strRow == o.m_strRow && m_strColumn == o.m_strColumn; }

    CString m_strRow;
    CString m_strColumn; // "DUMMY" marks a placeholder that listings skip
    int m_nOrder = 0;
    double m_dValue = kCaseNoValue;
    char m_chPeriod = ' ';
    const CTableFile* m_pOwner = nullptr; // not owned
};

// One row-text change. Texts compare by row only.
class CCaseText : public CObject
{
public:
    explicit CCaseText(const CString& strRow);
    // The text is cut to its first 20 characters.
    CCaseText(const CString& strRow, const CString& strText, int nOrder);
    // The text is cut to 24 characters for the table "DORF", to 20 otherwise.
    CCaseText(const CString& strRow, const CString& strText, int nOrder, const CString& strTable);
    CCaseText(const CCaseText& other) = default;
    CCaseText& operator=(const CCaseText& other) = default;
    void CopyFrom(const CCaseText& other) { *this = other; }

    bool operator<(const CCaseText& o) const { return m_strRow.Compare(o.m_strRow) < 0; }
    bool operator==(const CCaseText& o) const { return m_strRow == o.m_strRow; }

    CString m_strRow;
    CString m_strText;
    int m_nOrder = 0;
};

using CCaseValueArray = CAutoDestructArray<CPtrArray, CCaseValue*>;
using CCaseTextArray = CAutoDestructArray<CPtrArray, CCaseText*>;

// The changes of one case to one table. Tables compare by name.
class CCaseTable : public CObject
{
public:
    // Key form: the name only; the order number and flags are left to the caller.
    explicit CCaseTable(const CString& strName);
    CCaseTable(const CString& strName, int nOrder);
    CCaseTable(const CCaseTable&) = delete;
    CCaseTable& operator=(const CCaseTable&) = delete;

    bool operator<(const CCaseTable& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CCaseTable& o) const { return m_strName == o.m_strName; }

    // The value of (row, column), linear search; null when none.
    CCaseValue* FindValue(const CString& strRow, const CString& strColumn) const;
    CCaseText* FindText(const CString& strRow) const;
    CString GetNumberText() const;

    // Rebuilds m_arrLines: the fixed-width grid of the table (header "Tag",
    // one line per row). Columns are "TEXT" when there are texts, then the
    // given names, or the value columns in order of appearance.
    void FormatCaseText(const CStringArray& columns);
    void FormatListing(const CStringArray& columns) { FormatCaseText(columns); }

    // TRUE when the changes of this table need a new matrix; appends the reason.
    BOOL CausesRegeneration(int nCase, BOOL bGlobalModel, BOOL bExtendedTags, CStringArray& reasons) const;
    BOOL NeedsGeneration(int nCase, BOOL bGlobalModel, BOOL bExtendedTags, CStringArray& reasons) const
    {
        return CausesRegeneration(nCase, bGlobalModel, bExtendedTags, reasons);
    }

    int m_nOrder = 0;
    CString m_strName; // "SETTINGS" is reserved for a block of setting changes
    BYTE m_bFlag = 0;
    BYTE m_bReplace = 0;
    BYTE m_bReplaceAll = 0;
    CStringArray m_arrColumns;
    CStringArray m_arrLines;
    CCaseValueArray m_arrValues;
    CCaseTextArray m_arrTexts;
};

using CCaseTableArray = CAutoDestructArray<CPtrArray, CCaseTable*>;

// Finds the table by name (linear) and appends a new one (name, order) when absent.
CCaseTable* FindOrAddCaseTable(CCaseTableArray& tables, const CString& strName, int nOrder);
CCaseTable* FindCaseTable(const CCaseTableArray& tables, const CString& strName);

// -1, 0 or 1 by m_nOrder of two case values (slots of a value array).
int CompareCaseValueOrder(const void* p1, const void* p2);
