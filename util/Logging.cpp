#include "util/Logging.h"

#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace
{
const size_t kPendingCap = 256 * 1024;

std::string DateStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << std::put_time(&local, "%c");
    return os.str();
}
} // namespace

Logging::Logging() = default;

Logging::~Logging()
{
    Flush();
}

void Logging::SetLevel(int nLevel)
{
    m_bEnabled = nLevel != 0;
}

void Logging::SetFileName(const char* pszName)
{
    m_strFileName = pszName;
}

void Logging::SetDirectory(const char* pszFolder)
{
    m_strDirectory = pszFolder;
    if (m_strDirectory.IsEmpty() || m_strDirectory[m_strDirectory.GetLength() - 1] != '\\')
        m_strDirectory += '\\';
}

void Logging::Reset()
{
    m_bEnabled = false;
    m_nState = StateClosed;
    m_nCount = 0;
    m_strFileName.Empty();
    m_strDirectory.Empty();
}

void Logging::Open()
{
    try
    {
        WritePending(); // left over from before a Reset
        if (m_stream.is_open())
            m_stream.close();
        m_stream.clear();
        // Other processes may append to the same file at the same time.
        OpenStreamNoFollow(m_stream, PathToUtf8(m_strDirectory + m_strFileName), true);
        // Opened, or at least tried: a failed stream loses the writes until
        // the next Flush.
        m_nState = StateOpened;
    }
    catch (...)
    {
        m_nState = StateFailed;
    }
}

void Logging::Write(const char* pszText)
{
    if (!m_bEnabled)
        return;
    if (!pszText)
        pszText = "";
    if (m_nState == StateClosed && !m_strDirectory.IsEmpty() && !m_strFileName.IsEmpty())
        Open();
    if (m_nState == StateOpened && m_stream.good())
    {
        m_pending += DateStamp();
        m_pending += "   ";
        m_pending += pszText;
    }
    m_nCount += static_cast<int>(std::strlen(pszText));
    if (m_nCount > FlushThreshold)
    {
        WritePending();
        m_nCount = 0;
    }
    else if (m_pending.size() > kPendingCap)
    {
        WritePending(); // many short messages: the stamps alone add up
    }
}

void Logging::WritePending()
{
    if (!m_pending.empty() && m_stream.is_open())
    {
        m_stream.write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
        m_stream.flush();
    }
    m_pending.clear();
}

void Logging::Flush()
{
    if (m_nState == StateFailed)
        return;
    WritePending();
    if (m_stream.is_open())
        m_stream.close();
    m_stream.clear();
    m_nState = StateClosed;
    m_nCount = 0;
}
