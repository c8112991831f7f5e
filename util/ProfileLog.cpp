/*
 * Opens, writes and closes the profile log and keeps a process-wide atomic pointer to the active
 * one. Open closes the log active before and publishes this one after its fields are set; Close
 * writes the last line, resets the state and withdraws the pointer. WriteLine flushes after each
 * line, so finished lines reach the file even if the program then crashes.
 */
#include "util/ProfileLog.h"

#include "platform/afx/Codepage.h"
#include "platform/os/NoFollowFile.h"

#include <atomic>
#include <ctime>

namespace
{

std::atomic<CProfileLog*> g_pActiveLog{nullptr};
std::atomic<unsigned> g_nSessions{0};

} // namespace

CProfileLog::~CProfileLog()
{
    Close();
}

CProfileLog* CProfileLog::GetActive()
{
    return g_pActiveLog.load();
}

CString CProfileLog::FormatNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, "%c", &local);
    return CString(buf, static_cast<int>(n));
}

BOOL CProfileLog::Open(LPCTSTR lpszPath, int nLevel)
{
    if (CProfileLog* pOld = g_pActiveLog.load())
        pOld->Close();
    Close();

    CString path(lpszPath ? lpszPath : "");
    std::string utf8 = Cp1252ToUtf8(path.str());
    m_pFile = utf8.empty() ? nullptr : OpenFileNoFollow(utf8.c_str(), true);
    if (!m_pFile)
        return FALSE;

    m_nLevel = nLevel;
    m_nDepth = 0;
    m_nCounter = 1;
    // Looks at the last three characters without the dot, in either case.
    m_bCsv = path.GetLength() >= 3 && path.Right(3).CompareNoCase("csv") == 0;
    m_nSession = ++g_nSessions;
    m_bEnabled = TRUE;
    g_pActiveLog.store(this);

    CString line;
    if (m_bCsv)
        line.Format("Order,Level,Profile Message-%s,msec\n", FormatNow().GetString());
    else
        line.Format("%s -- Start log...\n", FormatNow().GetString());
    WriteLine(line);
    return TRUE;
}

void CProfileLog::Close()
{
    if (!m_bEnabled && !m_pFile)
        return;
    CString line;
    // Needs the counter before it is reset below.
    if (m_bCsv)
        line.Format("%d,0,%s,0\n", m_nCounter.load(), FormatNow().GetString());
    else
        line.Format("%s -- End log...\n\n", FormatNow().GetString());
    WriteLine(line);
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    m_bEnabled = FALSE;
    m_nDepth = 0;
    m_nCounter = 1;
    // Clears the pointer just when it still names this log, so closing an inactive log leaves
    // another one active.
    CProfileLog* self = this;
    g_pActiveLog.compare_exchange_strong(self, nullptr);
}

void CProfileLog::WriteLine(const CString& line)
{
    if (m_pFile)
    {
        std::fputs(line.GetString(), m_pFile);
        std::fflush(m_pFile);
    }
}
