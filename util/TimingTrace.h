// A timing-trace entry: constructed on the stack at the start of a stretch of
// work, it writes how long the stretch took to the active profile log
// (util/ProfileLog.h) when it goes out of scope. Without an active log it does
// nothing. Only the label pointer is kept: the text must outlive the entry.
#pragma once

class CProfileLog;

class CTimingTrace
{
public:
    explicit CTimingTrace(const char* pszLabel);
    ~CTimingTrace();
    CTimingTrace(const CTimingTrace&) = delete;
    CTimingTrace& operator=(const CTimingTrace&) = delete;

    // Milliseconds since the process started (monotonic).
    static long GetMilliseconds();

private:
    const char* m_pszLabel = nullptr;
    long m_nStart = 0;
    long m_nEnd = 0;
    int m_nSequence = 0;
    CProfileLog* m_pLog = nullptr; // the log the entry began in, null when none
    unsigned m_nSession = 0;
};
