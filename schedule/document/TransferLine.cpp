#include "schedule/document/TransferLine.h"

CTransferLine::CTransferLine(LPCTSTR pszName, int nSlots) : m_strName(pszName)
{
    m_adValues.SetSize(nSlots);
    for (int i = 0; i < nSlots; ++i)
        m_adValues[i] = 0.0;
}

CTransferLine* FindTransferLine(const CTransferLineArray& lines, const CTransferLine& key)
{
    for (int i = 0; i < lines.GetSize(); ++i)
        if (lines[i] && *lines[i] == key)
            return lines[i];
    return nullptr;
}

CPrimalRowSlack::CPrimalRowSlack(LPCTSTR pszName, int nSlots) : m_strName(pszName)
{
    m_adSlack.SetSize(nSlots);
    for (int i = 0; i < nSlots; ++i)
        m_adSlack[i] = 0.0;
}
