/*
 * Tidies the table's name on the first call and keeps the answer, so later name changes go
 * untouched.
 */
#include "model/OutputTable.h"

BOOL COutputTable::IsLegacyQrTable()
{
    if (m_nQrTableAnswer == -1)
    {
        m_strName.Trim();
        if (m_strName.GetLength() >= 2 && m_strName.Left(2).CompareNoCase("QR") == 0)
            m_strName.MakeUpper();
        m_nQrTableAnswer = 1;
    }
    return m_nQrTableAnswer == 1;
}
