/*
 * Fills the code-and-text records from table cells and tells which of them were edited since.
 * Constructors that take formula flags pass each cell through LoadNullable; the change tests then
 * read the flags of the single fields, and the lists ask them row by row, stopping at the first
 * hit.
 */
#include "ui/wizard/CodeTextRecords.h"

void LoadNullable(CNullableText& field, const char* pszText, BOOL bFormula)
{
    field.Assign(pszText);
    field.SetFromFormula(bFormula);
}

void LoadNullable(CNullableDouble& field, double dValue, BOOL bFormula)
{
    field.Assign(dValue);
    field.SetFromFormula(bFormula);
}

void LoadNullable(CNullableInt& field, int nValue, BOOL bFormula)
{
    field.Assign(nValue);
    field.SetFromFormula(bFormula);
}

CCodeText::CCodeText(const char* pszCode)
{
    m_code.Assign(pszCode);
}

CCodeText::CCodeText(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula)
{
    LoadNullable(m_code, pszCode, bCodeFromFormula);
    LoadNullable(m_text, pszText, bTextFromFormula);
}

// The code is kept twice: an edit of m_code leaves m_loadedCode naming the row as it was read.
CCodeTextValue::CCodeTextValue(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula)
    : CCodeText(pszCode, bCodeFromFormula, pszText, bTextFromFormula), m_loadedCode(pszCode)
{
}

CCodeTextValue::CCodeTextValue(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula,
                               double dValue, BOOL bValueFromFormula)
    : CCodeTextValue(pszCode, bCodeFromFormula, pszText, bTextFromFormula)
{
    LoadNullable(m_value, dValue, bValueFromFormula);
}

// Hides the base's IsChanged and does not override it: a call through a CCodeTextValue reference
// runs the base test and misses the penalties.
BOOL CBlnTargEdit::IsChanged() const
{
    return m_value.IsChanged() || m_upPenalty.IsChanged() || m_downPenalty.IsChanged() ||
           m_globalUpPenalty.IsChanged() || m_globalDownPenalty.IsChanged();
}

BOOL CPeriod::HasFormula() const
{
    return CCodeText::HasFormula() || m_recurse.IsFromFormula() || m_mip.IsFromFormula() || m_length.IsFromFormula() ||
           m_pvf.IsFromFormula();
}

const char* CScale::ColumnName(Column column)
{
    // Must stay in the order of the Column enum, which is the index: ColMin is 3 and gives "MIN".
    // ColumnCount itself is no valid argument.
    static const char* const kNames[ColumnCount] = {"SCALE", "ATOL", "RTOL", "MIN", "MAX", "PENALTY"};
    return kNames[column];
}

BOOL CScale::IsChanged() const
{
    if (m_code.IsChanged())
        return TRUE;
    for (const CNullableDouble& v : m_values)
    {
        if (v.IsChanged())
            return TRUE;
    }
    return FALSE;
}

BOOL CSubMod::IsChanged() const
{
    return m_code.IsChanged() || m_text.IsChanged() || m_report.IsChanged() || m_combine.IsChanged();
}

void CCodeTextValueArray::SortByCode()
{
    StableSort(CodeLess<CCodeTextValue>);
}

void CBlnTargEditArray::SortByCode()
{
    StableSort(CodeLess<CBlnTargEdit>);
}

BOOL CScaleArray::IsColumnChanged(CScale::Column column) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i)->Value(column).IsChanged())
            return TRUE;
    }
    return FALSE;
}

void CScaleArray::SortByCode()
{
    StableSort(CodeLess<CScale>);
}

BOOL CSubModArray::IsColumnChanged(Column column) const
{
    for (int i = 0; i < GetSize(); ++i)
    {
        const CSubMod* p = GetAt(i);
        // Any column other than ColReport is taken as m_combine, so a new enum value needs its own
        // case here.
        if ((column == ColReport ? p->m_report : p->m_combine).IsChanged())
            return TRUE;
    }
    return FALSE;
}
