#include "appcore/SchedulePasses.h"

#include "appcore/AppSession.h"
#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"

#include <atomic>
#include <utility>

namespace
{

// A flag and not a count: two posts before a take are answered once.
std::atomic<bool> g_reviewFinished{false};

SchedulePassDocumentFactory& Factory()
{
    static SchedulePassDocumentFactory factory;
    return factory;
}

// No scheduling library: nothing is built, and the run log says why.
class CHeadlessSchedulePassDocument : public ISchedulePassDocument
{
public:
    void SetPassIndex(int) override {}
    void SetReportMessages(bool) override {}
    void SetReview(bool) override {}
    bool BuildSchedule(bool, int, bool) override
    {
        ReportNotAvailable("Schedule building", "no schedule was built for the solved case");
        return false;
    }
    bool HasNoMessagesToReport() const override { return true; }
    void GetMessages(CStringArray&) const override {}
    void GetPassReport(CStringArray&) const override {}
    int ReportScheduleInfeasibilities(CStringArray&) override { return 0; }
    bool Failed() const override { return true; }
    bool Infeasible() const override { return false; }
    bool ApplyScheduleModifications(int) override { return false; }
    bool Save(const CString&) override { return false; }
    bool WriteScheduleTables() override
    {
        ReportNotAvailable("Schedule building", "the schedule result tables were not written");
        return false;
    }
};

} // namespace

void SetSchedulePassDocumentFactory(SchedulePassDocumentFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<ISchedulePassDocument> NewSchedulePassDocument(const ScheduleModifyTarget& engine)
{
    // An empty factory and one that answers null both fall through to the headless document, so
    // the caller always gets an object.
    if (Factory())
        if (std::unique_ptr<ISchedulePassDocument> document = Factory()(engine))
            return document;
    return std::make_unique<CHeadlessSchedulePassDocument>();
}

void WriteSchedulePassMessages(const ISchedulePassDocument& doc)
{
    CStringArray warnings;
    doc.GetBuildWarnings(warnings);
    for (int k = 0; k < warnings.GetSize(); ++k)
        WriteRunMessage(warnings[k], RUNMSG_WARNING);
    // Tested after the build warnings are written, so a document without messages still gets its
    // warnings into the log.
    if (doc.HasNoMessagesToReport())
        return;
    CStringArray lines;
    doc.GetMessages(lines);
    for (int k = 0; k < lines.GetSize(); ++k)
        WriteRunMessage(lines[k], RUNMSG_INFO);
}

bool ClearMipActivationBySequencing(ISchedulePassDocument& doc, bool sequenceBatchesOn)
{
    // Tested before the document is asked, so the infeasibility report is not made when its answer
    // could not matter.
    if (!AppSession().MipActivated() || !sequenceBatchesOn)
        return false;
    CStringArray ignored;
    if (doc.ReportScheduleInfeasibilities(ignored) != 0)
        return false;
    AppSession().SetMipActivated(false);
    return true;
}

int WriteSchedulePassReport(ISchedulePassDocument& doc, int pass, const std::function<void(const CString&)>& line)
{
    CStringArray lines;
    doc.GetPassReport(lines);
    for (int k = 0; k < lines.GetSize(); ++k)
    {
        CString text = lines[k];
        // Only the first line gets the pass number, counted from 1: pass 0 adds 1. An empty report
        // therefore shows no number.
        if (k == 0)
        {
            CString number;
            number.Format(" %s %d", LoadResourceString(IDS_SX_PASS).GetString(), pass + 1);
            text += number;
        }
        line(text);
    }
    CStringArray violations;
    const int infeasible = doc.ReportScheduleInfeasibilities(violations);
    line("");
    line(LoadResourceString(IDS_SX_INTRAPERIOD_VIOLATIONS));
    for (int k = 0; k < violations.GetSize(); ++k)
        line(violations[k]);
    // The feasible line depends on the list being empty, while the returned value is the
    // document's own count.
    if (violations.GetSize() == 0)
        line("        " + LoadResourceString(IDS_SX_INTRAPERIOD_FEASIBLE));
    line("");
    return infeasible;
}

CString SchedulePassFileName(const CString& shdFile, int pass)
{
    CString name;
    // Pads to three digits and widens beyond them: "plan" with pass 0 gives "plan-001.shd", with
    // pass 999 "plan-1000.shd".
    name.Format("%s-%03d.shd", shdFile.GetString(), pass + 1);
    return name;
}

void PostScheduleReviewFinished()
{
    g_reviewFinished.store(true);
}

bool TakeScheduleReviewFinished()
{
    // Reads and clears in one atomic step; a separate load and store could wipe out a post made
    // between them.
    return g_reviewFinished.exchange(false);
}
