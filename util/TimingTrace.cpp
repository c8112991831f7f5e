#include "util/TimingTrace.h"

#include "util/ProfileLog.h"

#include <chrono>

namespace
{

const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

} // namespace

long CTimingTrace::GetMilliseconds()
{
    auto elapsed = std::chrono::steady_clock::now() - g_processStart;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

CTimingTrace::CTimingTrace(const char* pszLabel)
{
    CProfileLog* pLog = CProfileLog::GetActive();
    if (!pLog || !pLog->m_bEnabled)
        return;
    pLog->m_nDepth.fetch_add(1);
    m_pszLabel = pszLabel ? pszLabel : "";
    m_nStart = GetMilliseconds();
    m_nSequence = pLog->m_nCounter.fetch_add(1);
    m_pLog = pLog;
    m_nSession = pLog->m_nSession;
    if (!pLog->m_bCsv)
    {
        CString line;
        line.Format("    BEGIN %s: %s\n", m_pszLabel, CProfileLog::FormatNow().GetString());
        pLog->WriteLine(line);
    }
}

CTimingTrace::~CTimingTrace()
{
    CProfileLog* pLog = CProfileLog::GetActive();
    // An entry that began without this log (none active, or an earlier opening)
    // has no start data in it and writes nothing.
    if (!pLog || !pLog->m_bEnabled || pLog != m_pLog || pLog->m_nSession != m_nSession)
        return;
    // The level is the depth after this entry ends plus 1: 1 for an outermost entry.
    int nLevel = pLog->m_nDepth.fetch_sub(1);
    m_nEnd = GetMilliseconds();
    long nElapsed = m_nEnd - m_nStart;
    CString line;
    if (pLog->m_bCsv)
    {
        line.Format("%d,%d,%s,%ld\n", m_nSequence, nLevel, m_pszLabel, nElapsed);
    }
    else
    {
        line.Format("    END   %s: %s\n", m_pszLabel, CProfileLog::FormatNow().GetString());
        line.AppendFormat(" %d. %s: %ld msec\n", nLevel, m_pszLabel, nElapsed);
    }
    pLog->WriteLine(line);
}
