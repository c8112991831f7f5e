// Rows whose values are named after their columns (BLNMIX, BLNSPEC, PCALC,
// the crude tables, a named table), the recursion wizard's balance rows
// built on them, the blend targets with their penalty lists, and one table
// of several (BLNPROP, PGUESS) with its rows and column names.
#pragma once

#include "platform/afx/StringArray.h"
#include "platform/afx/StringList.h"
#include "ui/wizard/CodeTextRecords.h"
#include "ui/wizard/ValueArray.h"

struct CRowCol : CCodeText
{
    CRowCol() = default;
    // The code present; lists and loaded code empty.
    explicit CRowCol(const char* pszCode) : CCodeText(pszCode) {}

    // The code, the text or any entry of the values is from a formula.
    BOOL HasFormula() const;
    bool operator<(const CRowCol& other) const { return m_code.GetText() < other.m_code.GetText(); }
    bool operator==(const CRowCol& other) const { return m_code.GetText() == other.m_code.GetText(); }

    CValueArray m_values;
    CValueArray m_removedValues;
    CString m_loadedCode;
};

struct CBal : CRowCol
{
    CBal() = default;
    explicit CBal(const char* pszCode) : CRowCol(pszCode) {}
    CBal(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula,
         const char* pszFirstTable);

    // The tables the row occurs in.
    CStringList m_tables;
};

struct CBalProp : CBal
{
    CBalProp(const char* pszCode, const char* pszSecondKey);
    CBalProp(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula,
             const char* pszFirstTable, const char* pszSecondKey);

    // The code, then the second key.
    bool operator<(const CBalProp& other) const;
    bool operator==(const CBalProp& other) const;

    CString m_secondKey;
};

struct CBlnTarg : CRowCol
{
    CValueArray m_upPenalties;
    CValueArray m_downPenalties;
    CValueArray m_removedUpPenalties;
    CValueArray m_removedDownPenalties;
    CNullableDouble m_uall;
    CNullableDouble m_dall;
};

class CWizRowColArray : public CWizRecordArray<CRowCol>
{
};

class CBlnTargArray : public CWizRecordArray<CBlnTarg>
{
};

// One table of a kind that a model may have several of.
struct CBlnXXXX
{
    CWizRowColArray m_rows;
    // The data-column names, changed by the assistants.
    CStringArray m_columns;
    // The data-column names as read.
    CStringArray m_columnsAsRead;
    CStringArray m_otherNames;
};

class CBlnXXXXArray : public CWizRecordArray<CBlnXXXX>
{
};

// The owning sorted lists of the wizard (compared by code).
typedef CAutoDestructArray<CPtrArray, CRowCol*> CSortedRowColArray;
typedef CAutoDestructArray<CPtrArray, CBal*> CSortedBalArray;
typedef CAutoDestructArray<CPtrArray, CBalProp*> CSortedBalPropArray;
typedef CAutoDestructArray<CPtrArray, CPeriod*> CPeriodArray;

struct CAssay
{
    bool operator<(const CAssay& other) const { return m_tableName < other.m_tableName; }
    bool operator==(const CAssay& other) const { return m_tableName == other.m_tableName; }

    CString m_tableName;
    CStringList m_columns;
};
typedef CAutoDestructArray<CPtrArray, CAssay*> CAssayArray;
