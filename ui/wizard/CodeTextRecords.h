// The records of the wizard that begin with a code and a text: the code
// (the row's ROWNAMES key) and the text (its TEXT column) of a table row,
// and the records of the tables whose columns are fixed (BLENDS, PERIODS,
// PINV, SCALE, SUBMODS, the blend targets of a view), each with its list.
//
// Every field starts empty (no-value flag). A reader stores a cell present,
// with the from-formula flag exactly when the cell holds a formula, and never
// marks it changed. A record whose code can be edited keeps its loaded code,
// the code its row was read under (empty for a record made in a view): the
// writers find and delete the table row by it.
#pragma once

#include "ui/wizard/RecordArray.h"
#include "util/NullableValue.h"

// Stores a value read from a table cell: present, not changed, marked as
// from a formula exactly when bFormula is TRUE.
void LoadNullable(CNullableText& field, const char* pszText, BOOL bFormula);
void LoadNullable(CNullableDouble& field, double dValue, BOOL bFormula);
void LoadNullable(CNullableInt& field, int nValue, BOOL bFormula);

struct CCodeText
{
    CCodeText() = default;
    explicit CCodeText(const char* pszCode);
    CCodeText(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula);

    BOOL HasFormula() const { return m_code.IsFromFormula() || m_text.IsFromFormula(); }

    CNullableText m_code;
    CNullableText m_text;
};

struct CCodeTextValue : CCodeText
{
    CCodeTextValue() = default;
    CCodeTextValue(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula);
    CCodeTextValue(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula,
                   double dValue, BOOL bValueFromFormula);

    BOOL IsChanged() const { return m_code.IsChanged() || m_text.IsChanged() || m_value.IsChanged(); }

    CNullableDouble m_value;
    CString m_loadedCode;
};

// A blend's target of a blend view, with its four penalties.
struct CBlnTargEdit : CCodeTextValue
{
    CBlnTargEdit() = default;
    CBlnTargEdit(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula)
        : CCodeTextValue(pszCode, bCodeFromFormula, pszText, bTextFromFormula)
    {
    }

    // The target or a penalty changed; code and text do not count.
    BOOL IsChanged() const;

    CNullableDouble m_upPenalty;
    CNullableDouble m_downPenalty;
    CNullableDouble m_globalUpPenalty;
    CNullableDouble m_globalDownPenalty;
};

struct CBlend : CCodeText
{
    BOOL IsChanged() const { return m_code.IsChanged() || m_text.IsChanged() || m_blendType.IsChanged(); }

    // Nonzero for a specification blend, 0 for a formula blend.
    CNullableInt m_blendType;
    // Set by the blending assistant for a blend added since it opened.
    int m_bAdded = 0;
    // For an added blend, the key it was created under.
    CString m_loadedCode;
};

struct CPeriod : CCodeText
{
    BOOL HasFormula() const;
    bool operator<(const CPeriod& other) const { return m_code.GetText() < other.m_code.GetText(); }
    bool operator==(const CPeriod& other) const { return m_code.GetText() == other.m_code.GetText(); }

    CNullableInt m_recurse;
    CNullableInt m_mip;
    CNullableDouble m_length; // LEN
    CNullableDouble m_pvf;    // PVF
};

struct CPInv : CCodeText
{
    CNullableDouble m_min;
    CNullableDouble m_max;
    CNullableDouble m_open;
};

struct CScale : CCodeText
{
    enum Column
    {
        ColScale,
        ColAtol,
        ColRtol,
        ColMin,
        ColMax,
        ColPenalty,
        ColumnCount
    };
    static const char* ColumnName(Column column);

    // The code or a value changed; the text does not count.
    BOOL IsChanged() const;
    CNullableDouble& Value(Column column) { return m_values[column]; }
    const CNullableDouble& Value(Column column) const { return m_values[column]; }

    // SCALE, ATOL, RTOL, MIN, MAX, PENALTY in that order.
    CNullableDouble m_values[ColumnCount];
    CString m_spare;
    CString m_loadedCode;
};

struct CSubMod : CCodeText
{
    BOOL IsChanged() const;

    CNullableInt m_report; // 1 or 0
    CNullableInt m_combine;
    CString m_loadedCode;
};

class CCodeTextArray : public CWizRecordArray<CCodeText>
{
};

class CCodeTextValueArray : public CWizRecordArray<CCodeTextValue>
{
public:
    void SortByCode();
};

class CBlnTargEditArray : public CWizRecordArray<CBlnTargEdit>
{
public:
    void SortByCode();
};

class CBlendArray : public CWizRecordArray<CBlend>
{
};

class CPInvArray : public CWizRecordArray<CPInv>
{
};

class CScaleArray : public CWizRecordArray<CScale>
{
public:
    // Whether any row changed the column (ATOL, RTOL, MIN, MAX or PENALTY).
    BOOL IsColumnChanged(CScale::Column column) const;
    void SortByCode();
};

class CSubModArray : public CWizRecordArray<CSubMod>
{
public:
    enum Column
    {
        ColReport,
        ColCombine
    };
    BOOL IsColumnChanged(Column column) const;
};

// Ascending code, equal codes in their order.
template <class T>
bool CodeLess(const T& a, const T& b)
{
    return a.m_code.GetText() < b.m_code.GetText();
}
