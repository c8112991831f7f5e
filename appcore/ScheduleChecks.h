// What a periodic run and the main frame ask of an open schedule document:
// the intraperiod infeasibility report of the schedule, whether that report
// stops the run's passes, the hand-over of the overflows, underflows and
// transition conflicts to the engine for the next pass, and the screen
// configuration messages the run writes to its log. The schedule document
// implements it and enters itself in the list of open documents while it
// exists, so that code below the schedule library reaches it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringArray.h"

#include <vector>

class IScheduleChecks
{
public:
    virtual ~IScheduleChecks() = default;
    // The report's lines, their count and total; the last period with a line.
    virtual int ReportScheduleInfeasibilities(CStringArray& lines, int& nCount, double& dTotal) = 0;
    // The last report asks the run to stop: the total equals the previous
    // pass's, or the static tank time is within its tolerance.
    virtual bool StopOnEqualTotal() const = 0;
    virtual bool StopOnStaticTime() const = 0;
    // Hands the modifications of the case to the engine; false when it failed.
    virtual bool SendScheduleModifications(int nCaseIndex) = 0;
    // The screen configuration messages collected since the last call; the
    // list is emptied.
    virtual void TakeReportMessages(CStringArray& messages) = 0;
};

// The open schedule documents in the order they were made.
const std::vector<IScheduleChecks*>& OpenScheduleDocuments();
// The first of them, null when none is open.
IScheduleChecks* FirstOpenScheduleDocument();
void AddOpenScheduleDocument(IScheduleChecks* document);
void RemoveOpenScheduleDocument(IScheduleChecks* document);

// The text of the Feasibility pane for the first open schedule document:
// "IntraPeriod Infeasibilities: <count>" or "IntraPeriod Feasible"; empty
// without a document or when bPeriodicSchedule is false.
CString ScheduleFeasibilityText(bool bPeriodicSchedule);
