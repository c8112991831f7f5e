/*
 * Orders the record types by two texts, the second deciding only when the first ties. The row and
 * column records match on both texts, while the warning entry matches on a prefix of its second
 * text.
 */
#include "appcore/RunRecords.h"

#include <cstring>

bool CWarningMsg::operator<(const CWarningMsg& other) const
{
    int c = m_strKey.Compare(other.m_strKey);
    if (c != 0)
        return c < 0;
    return m_strText.Compare(other.m_strText) < 0;
}

bool CWarningMsg::operator==(const CWarningMsg& entry) const
{
    if (m_strKey != entry.m_strKey)
        return false;
    const int n = entry.m_strText.GetLength();
    // The length test comes first so that memcmp stays inside the probe's text. With n = 3, entry
    // "Row" matches probe "Row 5 empty", but probe "Ro" fails before any bytes are compared.
    return m_strText.GetLength() >= n && std::memcmp(m_strText.GetString(), entry.m_strText.GetString(), n) == 0;
}

bool CRowColValue::operator<(const CRowColValue& other) const
{
    int c = m_strRow.Compare(other.m_strRow);
    if (c != 0)
        return c < 0;
    return m_strColumn.Compare(other.m_strColumn) < 0;
}

bool CRowColValue::operator==(const CRowColValue& other) const
{
    return m_strRow == other.m_strRow && m_strColumn == other.m_strColumn;
}

bool CSmcRowInfo::operator<(const CSmcRowInfo& other) const
{
    int c = m_strRow.Compare(other.m_strRow);
    if (c != 0)
        return c < 0;
    return m_strColumn.Compare(other.m_strColumn) < 0;
}

bool CSmcRowInfo::operator==(const CSmcRowInfo& other) const
{
    return m_strRow == other.m_strRow && m_strColumn == other.m_strColumn;
}
