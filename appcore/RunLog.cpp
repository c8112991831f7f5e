#include "appcore/RunLog.h"

#include "appcore/CaseStatusReporting.h"
#include "appcore/QUOR32App.h"

#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "formats/engine/WarningCode.h"
#include "platform/afx/Codepage.h"
#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>

namespace
{
std::atomic<COLORREF> g_crWarningText{RGB(255, 128, 0)};
std::atomic<COLORREF> g_crErrorText{RGB(255, 0, 0)};
} // namespace

COLORREF GetWarningTextColor()
{
    return g_crWarningText.load();
}

COLORREF GetErrorTextColor()
{
    return g_crErrorText.load();
}

void SetWarningTextColor(COLORREF color)
{
    g_crWarningText.store(color);
}

void SetErrorTextColor(COLORREF color)
{
    g_crErrorText.store(color);
}

namespace
{
// The text after the stars and blanks a message may start with ("*** Error: ...").
std::string_view AfterStars(std::string_view line)
{
    const std::size_t at = line.find_first_not_of("* ");
    return at == std::string_view::npos ? std::string_view() : line.substr(at);
}

const char* const kLevelWords[] = {"", "Warning: ", "Error: "};
const char* const kLevelNames[] = {"", "warning", "error"};

// Whether the text starts with the level's word, in any case, followed by a
// colon, a full stop or a blank ("Warning: ...", "*** WARNING. ...").
bool SaysLevel(std::string_view text, int severity)
{
    const std::string_view name = kLevelNames[severity];
    if (text.size() <= name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != name[i])
            return false;
    const char next = text[name.size()];
    return next == ':' || next == '.' || next == ' ';
}
} // namespace

CString RunLogLineText(const CString& text, int severity)
{
    if (severity != RUNMSG_WARNING && severity != RUNMSG_ERROR)
        return text;
    const std::string_view whole = text.str();
    const std::string_view rest = AfterStars(whole);
    if (SaysLevel(rest, severity))
        return text;
    // The word follows the stars of a starred message.
    const std::string stars(whole.substr(0, whole.size() - rest.size()));
    return CString((stars + kLevelWords[severity] + std::string(rest)).c_str());
}

int RunLogLineSeverity(std::string_view line)
{
    const std::string_view rest = AfterStars(line);
    for (const int severity : {RUNMSG_ERROR, RUNMSG_WARNING})
        if (SaysLevel(rest, severity))
            return severity;
    return RUNMSG_INFO;
}

CHeadlessRunLog::~CHeadlessRunLog()
{
    Close();
}

BOOL CHeadlessRunLog::Open(const CString& path, int kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_strPath.Empty();
    m_nKind = 0;
    if (path.IsEmpty())
        return FALSE;
    std::FILE* f = OpenFileNoFollow(PathToUtf8(path).c_str(), true);
    if (!f)
        return FALSE;
    m_file = f;
    m_strPath = path;
    m_nKind = kind;
    return TRUE;
}

void CHeadlessRunLog::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
    {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_strPath.Empty();
    m_nKind = 0;
}

BOOL CHeadlessRunLog::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_file ? TRUE : FALSE;
}

CString CHeadlessRunLog::GetPath() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strPath;
}

int CHeadlessRunLog::GetKind() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nKind;
}

void CHeadlessRunLog::AppendLine(const CString& text, int severity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
    {
        const CString line = RunLogLineText(text, severity);
        std::fwrite(line.GetString(), 1, static_cast<size_t>(line.GetLength()), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }
    const bool repeated = m_echo && severity == RUNMSG_WARNING && severity >= m_nEchoSeverity &&
                          !m_echoedWarnings.insert(text.str()).second;
    if (m_echo && severity >= m_nEchoSeverity && !repeated)
    {
        static const char* const kPrefix[] = {"", "Warning: ", "Error: "};
        // A line that says its own kind ("*** Error: ...") takes no prefix.
        const char* prefix = (severity >= 0 && severity <= 2 && text.Left(3) != "***") ? kPrefix[severity] : "";
        std::fprintf(m_echo, "%s%s\n", prefix, Cp1252ToUtf8(text.str()).c_str());
        std::fflush(m_echo);
    }
    if (m_lines.size() >= kMaxKeptLines)
        m_lines.pop_front();
    m_lines.push_back(RunLogLine{text, severity});
}

void CHeadlessRunLog::SetEcho(std::FILE* stream, int minSeverity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_echo = stream;
    m_nEchoSeverity = minSeverity;
    m_echoedWarnings.clear();
}

std::deque<RunLogLine> CHeadlessRunLog::GetLines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

void CHeadlessRunLog::ClearLines()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

namespace
{
std::atomic<int> g_suppressedWarnings{0};
// The warnings naming an input as not used written since the run began.
std::mutex g_notUsedLock;
std::unordered_set<std::string> g_namedAsNotUsed;

// Whether a suppression list holds the code for the text: an entry of any
// of the run's models ("<model>:<code>") whose text the warning's begins
// with (the first list), or without a text (either list).
bool IsSuppressed(const CAutoDestructArray<CPtrArray, CWarningMsg*>& list, const CString& code, const CString& text,
                  bool withText)
{
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
    {
        const CWarningMsg* entry = list.GetAt(i);
        if (entry == nullptr)
            continue;
        const int colon = entry->m_strKey.ReverseFind(':');
        if (entry->m_strKey.Mid(colon + 1) != code)
            continue;
        if (entry->m_strText.IsEmpty() || (withText && CWarningMsg(entry->m_strKey, text) == *entry))
            return true;
    }
    return false;
}

// Gives a warning line its code (kept when it has one) and answers whether
// the run leaves it out.
bool CodeWarning(CString& line)
{
    const std::string whole = line.str();
    std::string_view message = AfterStars(whole);
    if (SaysLevel(message, RUNMSG_WARNING))
        message = AfterStars(message.substr(std::strlen(kLevelNames[RUNMSG_WARNING]) + 1));
    std::string code(TrailingWarningCode(message));
    if (!code.empty())
        message = message.substr(0, message.rfind(" ["));
    if (code.empty() && !HasWarningWords(message))
        return false; // a blank, a rule or a progress line: no warning of its own
    if (code.empty())
    {
        code = MadeWarningCode(message);
        line += CString((" [" + code + "]").c_str());
    }
    const CString text(std::string(message).c_str());
    const CQUOR32App& app = theApp;
    return IsSuppressed(app.m_aSuppressedWarnings, CString(code.c_str()), text, true) ||
           IsSuppressed(app.m_aSuppressedWarnings2, CString(code.c_str()), text, false);
}
} // namespace

int SuppressedWarningCount()
{
    return g_suppressedWarnings.load();
}

void ResetSuppressedWarningCount()
{
    g_suppressedWarnings.store(0);
    const std::lock_guard<std::mutex> lock(g_notUsedLock);
    g_namedAsNotUsed.clear();
}

namespace
{
// A warning that names an input as not used (a setting of SETUP or RECURSE,
// a column of a table) is written by each case's generation: the run names
// it once.
bool NamedAsNotUsedBefore(const CString& line)
{
    if (line.Find("is not used by this engine") < 0)
        return false;
    const std::lock_guard<std::mutex> lock(g_notUsedLock);
    return !g_namedAsNotUsed.insert(line.str()).second;
}
} // namespace

void WriteRunMessage(const char* text, int nLength, int severity)
{
    size_t n = 0;
    if (text)
    {
        if (nLength < 0)
            n = std::strlen(text);
        else
        {
            const void* nul = std::memchr(text, '\0', static_cast<size_t>(nLength));
            n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : static_cast<size_t>(nLength);
        }
    }
    while (n > 0 && text[n - 1] == ' ')
        --n;
    CString line(text ? text : "", static_cast<int>(n));
    if (severity == RUNMSG_WARNING && CodeWarning(line))
    {
        ++g_suppressedWarnings;
        return;
    }
    if (severity == RUNMSG_WARNING && NamedAsNotUsedBefore(line))
        return;
    IRunLog& log = Services::Get().runLog();
    // The message feed of an automation caller follows the run log: nothing
    // is fed while no log is open.
    const bool open = log.IsOpen() != FALSE;
    log.AppendLine(line, severity);
    if (open)
        AppendMessageFeedLine(theApp, severity, line.GetString());
}

void WriteRunMessage(const CString& text, int severity)
{
    WriteRunMessage(text.GetString(), text.GetLength(), severity);
}
