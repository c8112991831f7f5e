// Report work done on a thread of its own beside the thread that runs the
// program's events (the run's thread, the window's in the window). Such work
// dispatches no events and shows nothing itself: its progress events, status
// texts and warnings are kept in order for the events thread, which shows them
// when the work is done; a stop reaches it through a flag the events thread
// sets from the program's own.
#pragma once

#include "platform/afx/String.h"

#include <atomic>
#include <vector>

// One thing a report worker would have shown.
struct CReportWorkerNote
{
    enum Kind
    {
        progress, // an event for the report sink (code and text)
        status,   // a status bar text
        warning,  // a warning message
    };
    Kind kind = progress;
    int code = 0;
    CString text;
};

// Marks the calling thread as a report worker while it lives.
class CReportWorkerScope
{
public:
    CReportWorkerScope(const std::atomic<bool>& stop, std::vector<CReportWorkerNote>& notes);
    ~CReportWorkerScope();
    CReportWorkerScope(const CReportWorkerScope&) = delete;
    CReportWorkerScope& operator=(const CReportWorkerScope&) = delete;

private:
    const std::atomic<bool>* m_pOuterStop;
    std::vector<CReportWorkerNote>* m_pOuterNotes;
};

// The calling thread's kept notes; null on the events thread.
std::vector<CReportWorkerNote>* ReportWorkerNotes();
// A stop of the run has been asked for (on a worker: passed on to it).
bool ReportStopRequested();
// A warning shown now, or kept on a worker.
void ShowReportWarning(const CString& text);
// The status bar's text set now, or kept on a worker.
void SetReportStatusText(const CString& text);
