/*
 * Tells whether a row holds anything taken from a formula, and builds and orders the balance rows,
 * which are identified by their code or by the code with a second key.
 */
#include "ui/wizard/RowCol.h"

BOOL CRowCol::HasFormula() const
{
    if (CCodeText::HasFormula())
        return TRUE;
    for (int i = 0; i < m_values.GetSize(); ++i)
    {
        if (m_values.GetAt(i)->HasFormula())
            return TRUE;
    }
    return FALSE;
}

CBal::CBal(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula,
           const char* pszFirstTable)
{
    LoadNullable(m_code, pszCode, bCodeFromFormula);
    LoadNullable(m_text, pszText, bTextFromFormula);
    // The constructor records one table; further tables of the same row have to be added to the
    // list afterwards.
    m_tables.AddTail(pszFirstTable);
}

CBalProp::CBalProp(const char* pszCode, const char* pszSecondKey) : CBal(pszCode), m_secondKey(pszSecondKey) {}

CBalProp::CBalProp(const char* pszCode, BOOL bCodeFromFormula, const char* pszText, BOOL bTextFromFormula,
                   const char* pszFirstTable, const char* pszSecondKey)
    : CBal(pszCode, bCodeFromFormula, pszText, bTextFromFormula, pszFirstTable), m_secondKey(pszSecondKey)
{
}

bool CBalProp::operator<(const CBalProp& other) const
{
    const int n = m_code.GetText().Compare(other.m_code.GetText());
    // The second key decides only between equal codes: (ABC, Z) comes before (ABD, A).
    return n < 0 || (n == 0 && m_secondKey < other.m_secondKey);
}

bool CBalProp::operator==(const CBalProp& other) const
{
    return m_code.GetText() == other.m_code.GetText() && m_secondKey == other.m_secondKey;
}
