#include "appcore/CaseStatusReporting.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunRecords.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "platform/os/Path.h"
#include "platform/os/NoFollowFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

int GetSolutionStatusCode(const CString& word)
{
    const std::string w = word.GetString();
    const auto at = [&](std::size_t i) { return i < w.size() ? w[i] : '\0'; };
    switch (at(0))
    {
    case 'A': return 10;
    case 'C': return 1;
    case 'F':
    case 'I': return 5;
    case 'M': return at(3) == 'I' ? 3 : at(4) == 'T' ? 9 : 2;
    case 'N': return 6;
    case 'S': return 8;
    case 'U': return at(1) == 'N' ? 4 : 7;
    default: return 0;
    }
}

namespace
{

CString IsoTime(const COleDateTime& t)
{
    return t.Format("%Y-%m-%dT%H:%M:%S");
}

} // namespace

void WriteCaseStatusXml(CQUOR32App& app, BOOL finished, BOOL stopped, double percent)
{
    if (!app.m_strStopRequestFile.IsEmpty())
    {
        const std::string path = app.m_strStopRequestFile.GetString();
        if (std::ifstream(path).good())
        {
            app.SetIdle(TRUE);
            app.m_bStopRequested = true;
            std::remove(path.c_str());
            app.m_strStopRequestFile.Empty();
        }
    }
    const int number = app.m_nCurrentCaseNumber;
    CCaseResultData* record = nullptr;
    for (int i = 0; i < app.m_CaseResults.GetSize() && record == nullptr; ++i)
        if (app.m_CaseResults[i]->m_nCaseNumber == number)
            record = app.m_CaseResults[i];
    if (record == nullptr)
    {
        record = new CCaseResultData();
        record->m_nCaseNumber = number;
        record->m_dtStart = app.m_dtCaseStart;
        app.m_CaseResults.Add(record);
    }
    record->m_fObjective = static_cast<float>(app.m_dObjective);
    if (finished)
    {
        record->m_nStatusCode = GetSolutionStatusCode(app.m_strRunStatus);
        record->m_dtStart = app.m_dtCaseStart;
        record->m_dtEnd = stopped ? app.m_dtRunEnd : app.m_dtCaseEnd;
    }
    else
        record->m_nStatusCode = 0;
    if (percent > 100 && !finished)
        percent = 99;
    if (percent < 0)
        percent = 0;
    record->m_dPercentComplete = percent;

    IStatusDisplay& display = Services::Get().status();
    display.SetCasePercent(number, static_cast<int>(percent));
    display.SetCaseStatus(number, record->m_nStatusCode);
    display.SetCaseObjective(number, record->m_fObjective);

    if (app.m_strCaseStatusFileFormat.IsEmpty())
        return;
    CString xml, part;
    xml.Format("<case id = \"%d\">", number);
    part.Format("<solutionID> %d </solutionID>", app.m_nSolutionId);
    xml += part;
    xml += "<startTime> " + IsoTime(record->m_dtStart) + " </startTime>";
    if (finished)
        xml += "<endTime> " + IsoTime(record->m_dtEnd) + " </endTime>";
    part.Format("<objectiveFunction> %f </objectiveFunction>", static_cast<double>(record->m_fObjective));
    xml += part;
    part.Format("<solutionStatus> %d </solutionStatus>", record->m_nStatusCode);
    xml += part;
    part.Format("<percentComplete> %d </percentComplete>", static_cast<int>(percent));
    xml += part + "</case>";
    CString name;
    name.Format(app.m_strCaseStatusFileFormat.GetString(), number);
    std::ofstream out;
    OpenStreamNoFollow(out, PathToUtf8(name), false);
    out << xml.GetString();
}

void ResetCaseProgressForRun(BOOL analysis, const std::vector<int>& cases)
{
    IStatusDisplay& display = Services::Get().status();
    if (!analysis)
    {
        display.ResetCaseProgress();
        return;
    }
    for (int number : cases)
    {
        display.SetCasePercent(number, 0);
        display.SetCaseStatus(number, 0);
        display.SetCaseObjective(number, 0);
    }
}

void UpdateRecursionProgress(CQUOR32App& app, int pass)
{
    constexpr double kLow = 5, kSpan = 95, kFirstPass = 15, kCeiling = 99;
    if (pass <= 1)
    {
        app.m_dCaseProgress = kFirstPass;
        app.m_nFirstPassCount = app.m_nConvergenceCount;
        return;
    }
    const int n = app.m_nConvergenceCount, first = app.m_nFirstPassCount;
    const double m = std::min(n, first);
    const double logarithmic = first > 1 && n != 0 && m > 0
                                   ? kSpan * (1 - std::log(m) / std::log(static_cast<double>(first))) + kLow
                                   : kCeiling;
    // Without a count at the first pass there is nothing to measure against.
    const double linear = first > 0 ? kSpan * (1 - m / first) + kLow : kCeiling;
    const double estimate = (linear + logarithmic) / 2;
    app.m_dCaseProgress = std::min(kCeiling, std::max(app.m_dCaseProgress, estimate) + 1);
    WriteCaseStatusXml(app, FALSE, FALSE, app.m_dCaseProgress);
}

void AppendMessageFeedLine(CQUOR32App& app, int severity, const char* text)
{
    if (app.m_strMessageFeedFile.IsEmpty())
        return;
    std::string line = text ? text : "";
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    const std::string path = app.m_strMessageFeedFile.GetString();
    // The file is written to only when it is there.
    if (!std::ifstream(path).good())
        return;
    std::ofstream out;
    OpenStreamNoFollow(out, path, true);
    if (!out)
        return;
    out << "[" << app.m_nMessageFeedCount << "][" << severity << "][" << line << "]\r\n";
    if (out.flush())
        ++app.m_nMessageFeedCount;
}
