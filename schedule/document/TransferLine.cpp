/*
 * Sets up transfer lines and slack records with zeroed period values, looks a line up by key, and
 * trims a transfer to a time window.
 */
#include "schedule/document/TransferLine.h"

CTransferLine::CTransferLine(LPCTSTR pszName, int nSlots) : m_strName(pszName)
{
    m_adValues.SetSize(nSlots);
    for (int i = 0; i < nSlots; ++i)
        m_adValues[i] = 0.0;
}

CTransferLine* FindTransferLine(const CTransferLineArray& lines, const CTransferLine& key)
{
    // Null entries are passed over.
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

bool CTankTransfer::ClipToPeriod(double dWindowStart, double dWindowEnd)
{
    // A piece that merely touches an edge of the window counts as outside and stays unchanged.
    if (m_dtEnd.m_dt <= dWindowStart || m_dtStart.m_dt >= dWindowEnd)
        return false;
    const double before = m_dtEnd.m_dt - m_dtStart.m_dt;
    bool cut = false;
    if (m_dtStart.m_dt < dWindowStart)
    {
        m_dtStart = COleDateTime(dWindowStart);
        cut = true;
    }
    if (m_dtEnd.m_dt > dWindowEnd)
    {
        m_dtEnd = COleDateTime(dWindowEnd);
        cut = true;
    }
    // The length was taken before the ends moved. Example: 24 hours over days 10 to 12, cut to
    // start at 11.5, become 24 * 0.5 / 2 = 6.
    if (cut && before > 0.0)
        m_dHours = m_dHours * (m_dtEnd.m_dt - m_dtStart.m_dt) / before;
    return true;
}
