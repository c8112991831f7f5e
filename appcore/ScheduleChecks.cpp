/*
 * Keeps the list of open schedule documents and words the feasibility text from the first of them.
 * The list holds plain pointers and owns nothing, so a document must be removed before it is
 * destroyed.
 */
#include "appcore/ScheduleChecks.h"

#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace
{
std::vector<IScheduleChecks*>& Documents()
{
    static std::vector<IScheduleChecks*> documents;
    return documents;
}

} // namespace

const std::vector<IScheduleChecks*>& OpenScheduleDocuments()
{
    return Documents();
}

IScheduleChecks* FirstOpenScheduleDocument()
{
    return Documents().empty() ? nullptr : Documents().front();
}

void AddOpenScheduleDocument(IScheduleChecks* document)
{
    // Null and a document already listed are ignored, so adding twice still needs only one
    // removal.
    if (document && std::find(Documents().begin(), Documents().end(), document) == Documents().end())
        Documents().push_back(document);
}

void RemoveOpenScheduleDocument(IScheduleChecks* document)
{
    auto& documents = Documents();
    // The others keep their order, so when the first goes the next oldest takes its place; an
    // unlisted pointer changes nothing.
    documents.erase(std::remove(documents.begin(), documents.end(), document), documents.end());
}

CString ScheduleFeasibilityText(bool bPeriodicSchedule)
{
    IScheduleChecks* document = bPeriodicSchedule ? FirstOpenScheduleDocument() : nullptr;
    if (!document)
        return CString();
    CStringArray lines;
    int count = 0;
    double total = 0.0;
    document->ReportScheduleInfeasibilities(lines, count, total);
    if (count <= 0)
        return LoadResourceString(IDS_SX_INTRAPERIOD_FEASIBLE);
    CString text;
    text.Format("%s: %d", LoadResourceString(IDS_INTRAPERIOD_INFEASIBILITIES).GetString(), count);
    return text;
}
