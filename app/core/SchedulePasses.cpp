/*
 * Hands out schedule documents and passes on the signal that a schedule review has ended. A
 * document comes from the registered factory when that yields one, otherwise from the headless
 * class, which builds nothing. The signal is an atomic flag that one function sets and another
 * clears.
 */
#include "app/core/SchedulePasses.h"

#include "app/core/NotAvailable.h"

#include <atomic>
#include <utility>

namespace
{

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
    // Failed without Infeasible lets a caller tell a schedule that was not built from one that has
    // no solution.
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
    // An unset factory and one that returns null both fall through to the headless document.
    if (Factory())
        if (std::unique_ptr<ISchedulePassDocument> document = Factory()(engine))
            return document;
    return std::make_unique<CHeadlessSchedulePassDocument>();
}

void PostScheduleReviewFinished()
{
    g_reviewFinished.store(true);
}

bool TakeScheduleReviewFinished()
{
    // Reading and clearing in one step gives a signal to a single caller; two posts before a take
    // count as one.
    return g_reviewFinished.exchange(false);
}
