// The profile log: a text or CSV file in which timing-trace entries
// (util/TimingTrace.h) are written. At most one log is active in the process;
// the run code opens it when profiling is asked for and closes it at the end.
//
// Text form:  "<date> -- Start log...", per entry "    BEGIN <label>: <date>"
//             when it begins, "    END   <label>: <date>" and
//             " <level>. <label>: <ms> msec" when it ends, and at the end
//             "<date> -- End log..." followed by an empty line.
// CSV form (a file name ending in "csv"): "Order,Level,Profile Message-<date>,msec",
//             per entry "<sequence>,<level>,<label>,<ms>" when it ends, and at
//             the end "<counter>,0,<date>,0".
#pragma once

#include "platform/afx/String.h"

#include <atomic>
#include <cstdio>

class CTimingTrace;

class CProfileLog
{
public:
    CProfileLog() = default;
    ~CProfileLog();
    CProfileLog(const CProfileLog&) = delete;
    CProfileLog& operator=(const CProfileLog&) = delete;

    // Opens (appending) the file and makes this the active log; a log active
    // before is closed first. FALSE, with no log active, when the file cannot
    // be opened.
    BOOL Open(LPCTSTR lpszPath, int nLevel);
    // Writes the closing line, closes the file and deactivates the log.
    void Close();

    BOOL IsEnabled() const { return m_bEnabled; }
    BOOL IsCsv() const { return m_bCsv; }
    int GetLevel() const { return m_nLevel; }
    int GetDepth() const { return m_nDepth.load(); }
    int GetCounter() const { return m_nCounter.load(); }

    // The active log, or null.
    static CProfileLog* GetActive();

    // The current local date and time as the log writes it ("%c").
    static CString FormatNow();

private:
    friend class CTimingTrace;
    void WriteLine(const CString& line);

    std::FILE* m_pFile = nullptr;
    int m_nLevel = 0;
    BOOL m_bEnabled = FALSE;
    std::atomic<int> m_nDepth{0};
    std::atomic<int> m_nCounter{1};
    BOOL m_bCsv = FALSE;
    unsigned m_nSession = 0; // changes at every Open, so stale entries are recognised
};
