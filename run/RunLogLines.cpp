/*
 * Writes the opening and closing lines of run and model load logs, formats their times, and
 * manages the file they go to. A log can be started under the name StartingRunLogPath gives;
 * CommitStartedRunLog then moves it to the final path, while AppendFailedStartToRunLog adds its
 * lines to the log already there. All of this works on the one shared run log service, which is
 * closed before its file is moved or read back.
 */
#include "run/RunLogLines.h"

#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Indexed by tm_wday and tm_mon, which count from 0 at Sunday and January, so the order must stay.
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// The date and time of a log line in the form the program options ask for.
CString LogDateTime(std::chrono::system_clock::time_point when)
{
    return FormatLogDateTime(when, GetProgramOptions().AlternateFileDialogs != 0);
}

void WriteVersionLine()
{
    WriteRunMessage("QUOR version " + AppSession().Version(), 0);
    WriteRunMessage("", 0);
}

} // namespace

CString FormatLogDateTime(std::chrono::system_clock::time_point when, bool shortForm)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    CString text;
    if (shortForm)
    {
        char buffer[128] = {};
        // %c follows the C locale in force, whereas the long form below has fixed English names.
        std::strftime(buffer, sizeof buffer, "%c", &tm);
        return CString(buffer);
    }
    // tm_year counts from 1900, so 124 prints as 2024, as in "Tuesday, March 05, 2024 09:07:03".
    text.Format("%s, %s %02d, %d %02d:%02d:%02d", kDays[tm.tm_wday], kMonths[tm.tm_mon], tm.tm_mday, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

CString FormatRunElapsed(double seconds)
{
    // Negative spans, possible when the system clock is set back during a run, count as 0.
    // Rounding comes before the split, so 59.6 seconds gives 00:01:00, and 93785 seconds gives
    // 1:02:03:05 with the day part added.
    const long whole = static_cast<long>(std::llround(seconds < 0 ? 0 : seconds));
    const long d = whole / 86400, h = (whole / 3600) % 24, m = (whole / 60) % 60, s = whole % 60;
    CString text;
    if (d >= 1)
        text.Format("%ld:%02ld:%02ld:%02ld", d, h, m, s);
    else
        text.Format("%02ld:%02ld:%02ld", h, m, s);
    return text;
}

BOOL OpenRunLog(const CString& path, bool appendSection)
{
    IRunLog& log = Services::Get().runLog();
    log.Close();
    std::error_code ec;
    // Measured before the log is opened, while the file still holds only earlier lines. For a
    // missing file file_size answers the largest value, which is above 0, so the error code must
    // be tested too.
    const bool earlierLines = appendSection && std::filesystem::file_size(PathToUtf8(path), ec) > 0 && !ec;
    if (!appendSection)
        RemovePath(path);
    if (!log.Open(path, 3))
        return FALSE;
    if (earlierLines)
        WriteRunMessage("", 0);
    if (const CQuorModelFile* model = AppSession().Model())
    {
        const CModelSettingValues& s = model->m_settings;
        // The version line needs UseQlavOn and at least one of the other three conditions: with
        // UseVenkMGOn 0, QLAV_BasisIn 0 and VENK_UseLinearInitialization 1 it is left out.
        if (s.m_UseQlavOn.GetValue() != 0 && (s.m_UseVenkMGOn.GetValue() != 0 || s.m_QLAV_BasisIn.GetValue() > 0 ||
                                              s.m_VENK_UseLinearInitialization.GetValue() == 0))
            WriteVersionLine();
    }
    WriteRunMessage("Run Start: " + LogDateTime(std::chrono::system_clock::now()), 0);
    return TRUE;
}

void CloseRunLog(std::chrono::system_clock::time_point start)
{
    const auto end = std::chrono::system_clock::now();
    if (const int suppressed = SuppressedWarningCount(); suppressed > 0)
    {
        CString line;
        // One warning reads "1 warning left out of this log: its code is listed in MSGSUP"; three
        // read "3 warnings left out of this log: their codes are listed in MSGSUP".
        line.Format("%d warning%s left out of this log: %s code%s listed in MSGSUP", suppressed,
                    suppressed == 1 ? "" : "s", suppressed == 1 ? "its" : "their", suppressed == 1 ? " is" : "s are");
        WriteRunMessage(line, 0);
    }
    WriteRunMessage("Run End : " + LogDateTime(end), 0);
    WriteRunMessage("Run Time: " + FormatRunElapsed(std::chrono::duration<double>(end - start).count()), 0);
    Services::Get().runLog().Close();
}

CString StartingRunLogPath(const CString& path)
{
    // The suffix goes on the whole path, which keeps both files in the same folder.
    return path + ".starting";
}

BOOL CommitStartedRunLog(const CString& path)
{
    IRunLog& log = Services::Get().runLog();
    const CString starting = StartingRunLogPath(path);
    log.Close();
    std::string error;
    if (MoveFileReplacing(PathToUtf8(starting), PathToUtf8(path), error) && log.Open(path, 3))
        return TRUE;
    // The log was closed for the move, so after a failed one the starting file is opened again to
    // take the lines that follow; FALSE tells the caller that the log is not at its final path.
    log.Open(starting, 3);
    return FALSE;
}

BOOL AppendFailedStartToRunLog(const CString& path)
{
    Services::Get().runLog().Close();
    const CString starting = StartingRunLogPath(path);
    std::ifstream in(PathToUtf8(starting), std::ios::binary);
    if (!in)
        return FALSE;
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ec;
    // Taken before the stream opens the file, so that a blank line is put only between earlier
    // lines and the new ones.
    const bool earlierLines = std::filesystem::file_size(PathToUtf8(path), ec) > 0 && !ec;
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(path), true);
    if (earlierLines)
        out << "\n";
    out << lines;
    out.close();
    // Closing flushes the stream, so testing it afterwards also catches a write that failed late.
    // The starting file is removed only past this point and keeps its lines otherwise.
    if (!out)
        return FALSE;
    RemovePath(starting);
    return TRUE;
}

void LogLoadStart()
{
    WriteVersionLine();
    AppSession().SetRunStart(COleDateTime::GetCurrentTime());
    WriteRunMessage("Load Start: " + LogDateTime(std::chrono::system_clock::now()), 0);
}

void LogLoadEnd(std::chrono::system_clock::time_point start)
{
    const auto end = std::chrono::system_clock::now();
    AppSession().SetRunEnd(COleDateTime::GetCurrentTime());
    WriteRunMessage("Load End: " + LogDateTime(end), 0);
    const double seconds = std::chrono::duration<double>(end - start).count();
    // Whole days are dropped here, unlike in FormatRunElapsed: 90000 seconds shows as 01:00:00.
    const long whole = static_cast<long>(std::llround(seconds < 0 ? 0 : seconds)) % 86400;
    CString text;
    text.Format("Load Time: %02ld:%02ld:%02ld", whole / 3600, (whole / 60) % 60, whole % 60);
    WriteRunMessage(text, 0);
}
