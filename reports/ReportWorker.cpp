/*
 * Two thread-local pointers decide what a thread's report calls do: while a scope has set them,
 * texts are appended to its notes and its flag answers for a stop; while they are null, the calls
 * go straight to the program.
 */
#include "reports/ReportWorker.h"

#include "appcore/AppSession.h"
#include "appcore/Services.h"
#include "appcore/StatusDisplay.h"
#include "util/MessageBoxes.h"

namespace
{

thread_local const std::atomic<bool>* t_pStop = nullptr;
thread_local std::vector<CReportWorkerNote>* t_pNotes = nullptr;

} // namespace

// Neither argument is copied, so both must outlive the scope; the outer pair is kept so that
// scopes can nest.
CReportWorkerScope::CReportWorkerScope(const std::atomic<bool>& stop, std::vector<CReportWorkerNote>& notes)
    : m_pOuterStop(t_pStop), m_pOuterNotes(t_pNotes)
{
    t_pStop = &stop;
    t_pNotes = &notes;
}

CReportWorkerScope::~CReportWorkerScope()
{
    t_pStop = m_pOuterStop;
    t_pNotes = m_pOuterNotes;
}

std::vector<CReportWorkerNote>* ReportWorkerNotes()
{
    return t_pNotes;
}

const std::atomic<bool>* ReportWorkerStop()
{
    return t_pStop;
}

bool ReportStopRequested()
{
    return t_pStop ? t_pStop->load(std::memory_order_relaxed) : AppSession().StopRequested();
}

void ShowReportWarning(const CString& text)
{
    if (t_pNotes)
        t_pNotes->push_back({CReportWorkerNote::warning, 0, text});
    else
        ShowWarning(text);
}

void SetReportStatusText(const CString& text)
{
    if (t_pNotes)
        t_pNotes->push_back({CReportWorkerNote::status, 0, text});
    else
        Services::Get().status().SetStatusText(text);
}
