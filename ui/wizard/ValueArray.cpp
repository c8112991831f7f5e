/*
 * Keeps a row's named numbers in one list and turns each request by name into a front-to-back scan
 * by FindName. Loading goes through the constructor and PutValue, which leave entries unmarked;
 * edits go through SetValue, CopyValue and RenameValue, whose change flags later decide which
 * cells are written. RemoveValue hands the entry to a companion list.
 */
#include "ui/wizard/ValueArray.h"

CNamedValue::CNamedValue(const char* pszName, double dValue, BOOL bFormula)
{
    m_name.Assign(pszName);
    m_value.Assign(dValue);
    m_value.SetFromFormula(bFormula);
}

int CValueArray::FindName(const char* pszName) const
{
    // With A, B, A the result is 0; once that entry is removed, the second A answers.
    for (int i = 0; i < GetSize(); ++i)
    {
        if (GetAt(i)->m_name.GetText() == pszName)
            return i;
    }
    return -1;
}

BOOL CValueArray::GetValue(const char* pszName, double& dValue) const
{
    const int i = FindName(pszName);
    if (i < 0)
        return FALSE;
    dValue = GetAt(i)->m_value.GetValue();
    return TRUE;
}

BOOL CValueArray::GetValueAndFlags(const char* pszName, double& dValue, int& nFromFormula) const
{
    const int i = FindName(pszName);
    if (i < 0)
        return FALSE;
    dValue = GetAt(i)->m_value.GetValue();
    // Yields 0 or the flag bit itself, so test for nonzero rather than compare with TRUE.
    nFromFormula = GetAt(i)->m_value.GetFlags() & CNullableValue::FlagFormula;
    return TRUE;
}

void CValueArray::PutValue(const char* pszName, double dValue)
{
    const int i = FindName(pszName);
    if (i >= 0)
        GetAt(i)->m_value.Assign(dValue);
    else
        Add(new CNamedValue(pszName, dValue));
}

void CValueArray::SetValue(const char* pszName, double dValue)
{
    const int i = FindName(pszName);
    if (i >= 0)
    {
        GetAt(i)->m_value.SetValue(dValue);
        return;
    }
    auto* p = new CNamedValue(pszName, dValue);
    // The constructor leaves both parts unchanged, and an unchanged value is sent as a blank
    // marker, so without these flags the new cell would not be written.
    p->m_name.SetFlags(p->m_name.GetFlags() | CNullableValue::FlagChangedAny);
    p->m_value.SetFlags(p->m_value.GetFlags() | CNullableValue::FlagChangedAny);
    Add(p);
}

BOOL CValueArray::RemoveValue(const char* pszName, CValueArray& removed)
{
    const int i = FindName(pszName);
    if (i < 0)
        return FALSE;
    CNamedValue* p = GetAt(i);
    // The entry itself moves, not a copy, so RemoveAt must only detach it.
    removed.Add(p);
    RemoveAt(i);
    return TRUE;
}

BOOL CValueArray::CopyValue(const char* pszName, const char* pszNewName)
{
    const int i = FindName(pszName);
    if (i < 0)
        return FALSE;
    // Only the number is copied, not the source's flags.
    auto* p = new CNamedValue(pszNewName, GetAt(i)->m_value.GetValue());
    p->m_name.SetFlags(p->m_name.GetFlags() | CNullableValue::FlagChangedAny);
    p->m_value.SetFlags(p->m_value.GetFlags() | CNullableValue::FlagChangedAny);
    Add(p);
    return TRUE;
}

BOOL CValueArray::RenameValue(const char* pszNewName, const char* pszOldName)
{
    const int i = FindName(pszOldName);
    if (i < 0)
        return FALSE;
    GetAt(i)->m_name.SetText(pszNewName);
    return TRUE;
}

// Stability keeps FindName's choice among duplicates; indexes found earlier no longer hold.
void CValueArray::SortByName()
{
    StableSort([](const CNamedValue& a, const CNamedValue& b) { return a.m_name.GetText() < b.m_name.GetText(); });
}
