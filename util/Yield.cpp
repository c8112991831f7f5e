/*
 * Orders yields by key and then by period name, and splits the key at its last ':', so "A:B:C" has
 * the head "A:B" and the tail "C".
 */
#include "util/Yield.h"

BOOL CYield::operator==(const CYield& other) const
{
    return m_key.Compare(other.m_key) == 0 && m_periodName.Compare(other.m_periodName) == 0;
}

BOOL CYield::operator<(const CYield& other) const
{
    int nKey = m_key.Compare(other.m_key);
    if (nKey != 0)
        return nKey < 0;
    return m_periodName.Compare(other.m_periodName) < 0;
}

CString CYield::GetKeyHead() const
{
    int nColon = m_key.ReverseFind(':');
    return nColon < 0 ? CString() : m_key.Left(nColon);
}

CString CYield::GetKeyTail() const
{
    int nColon = m_key.ReverseFind(':');
    return nColon < 0 ? m_key : m_key.Mid(nColon + 1);
}
