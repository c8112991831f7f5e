// A periodic model that schedules (SX), run without the scheduling library:
// the case is planned (the integer solve with the scheduling MIP's branching
// order), its results are stored, and the run ends at the first schedule
// build, saying that schedules cannot be built here, rather than inventing
// one. The same model without the scheduling flag runs to its end. With a
// stand-in for the scheduling library's documents the passes run: the
// integer solve reads the branching order, the pass report goes to the
// iteration log, and the deviations reach the engine through the entry the
// run hands to the documents; a missing iteration log ends the run with
// result 2.
#include "appcore/EventPump.h"
#include "appcore/SchedulePasses.h"
#include "appcore/Services.h"
#include "run/SxPassDialogs.h"
#include "model/ModelOpenLists.h"
#include "model/PeriodicScheduling.h"
#include "model/QuorPeriod.h"
#include "schedule/document/SchedDoc.h"
#include "solvers/SolverSupport.h"
#include "model/QuorModelFile.h"
#include "tests/run/RefineryRunFixture.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/ScheduleDeviations.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace
{

// What the stand-in documents saw and answered.
struct StandInRecord
{
    int documents = 0;
    int builds = 0;
    bool removeLog = false;            // the first build removes the iteration log
    bool interruptOnBuild = false;     // a build asks for the interrupt (as Ctrl+I would)
    int violations = 0;                // intraperiod violations each pass reports
    std::vector<int> passViolations;   // by pass, instead (the last one for later passes)
    std::vector<int> activatingPasses; // passes whose build raises the MIP re-solve request
    std::filesystem::path log;
    std::filesystem::path listing; // the primal/dual listing
    int reviewBuilds = 0;
    bool reviewing = false;       // the document's review flag (the window refuses to close)
    bool listingAtReview = false; // the listing stood when the review pass built its schedule
    ScheduleModifyTarget engine;
    std::vector<int> answers; // SKEDBLDMODIFY's, one per ApplyScheduleModifications
};

// Builds its schedule at once with one pass-report line and no violations,
// and hands a recorded deviation to the engine: the diesel tank over its
// maximum by 10 in period 1.
class StandInDocument : public ISchedulePassDocument
{
public:
    StandInDocument(StandInRecord& record, const ScheduleModifyTarget& engine) : m_record(record)
    {
        ++record.documents;
        record.engine = engine;
    }
    void SetPassIndex(int) override {}
    void SetReportMessages(bool) override {}
    void SetReview(bool review) override { m_record.reviewing = review; }
    bool BuildSchedule(bool review, int, bool) override
    {
        if (review)
        {
            ++m_record.reviewBuilds;
            m_record.listingAtReview = std::filesystem::exists(m_record.listing);
        }
        if (m_record.removeLog && m_record.builds == 0)
            std::filesystem::remove(m_record.log);
        if (m_record.interruptOnBuild)
            theApp.m_bInteractiveSchedule = true;
        const std::vector<int>& activating = m_record.activatingPasses;
        if (std::find(activating.begin(), activating.end(), m_record.builds) != activating.end())
            theApp.m_bMipActivated = true;
        m_pass = m_record.builds++;
        return true;
    }
    bool HasNoMessagesToReport() const override { return true; }
    void GetMessages(CStringArray&) const override {}
    void GetPassReport(CStringArray& lines) const override { lines.Add("Stand-in schedule"); }
    int ReportScheduleInfeasibilities(CStringArray& lines) override
    {
        const std::vector<int>& byPass = m_record.passViolations;
        const int violations =
            byPass.empty() ? m_record.violations : byPass[std::min(static_cast<size_t>(m_pass), byPass.size() - 1)];
        for (int k = 0; k < violations; ++k)
            lines.Add("Tank DSL over its maximum");
        return violations;
    }
    bool Failed() const override { return false; }
    bool Infeasible() const override { return false; }
    bool ApplyScheduleModifications(int pass) override
    {
        const ScheduleModifyTarget& e = m_record.engine;
        if (e.entry == nullptr)
            return false;
        const std::string rowNames = testsupport::ScheduleDeviationRowNames();
        std::vector<float> values(18, 0.0f);
        values[3] = 10; // over the maximum in period 1
        std::string listing(256, ' ');
        listing.replace(0, 3, "nul");
        int caseIndex = pass, materials = 1, rows = 18, conflicts = 0;
        float conflictValue = 1e30f;
        m_record.answers.push_back(e.entry(e.enginePath, e.enginePathLength, listing.data(), 256, &caseIndex,
                                           &materials, &rows, "DSL     ", 8, rowNames.data(), 8, values.data(),
                                           e.returnBlock, e.messages, &conflicts, "IDLE   ", 7, &conflictValue));
        return m_record.answers.back() != 1;
    }
    bool Save(const CString&) override { return false; }
    bool WriteScheduleTables() override { return true; }

private:
    StandInRecord& m_record;
    int m_pass = 0;
};

// A pass document over a real schedule document: its schedule holds the
// diesel tank (WBALDSL) 10 over its maximum by the end of the first period,
// and its deviations reach the engine through the schedule document's own
// hand-over (SKEDBLDMODIFY), as the scheduling library's documents do.
class RealScheduleDocument : public ISchedulePassDocument
{
public:
    RealScheduleDocument(StandInRecord& record, const ScheduleModifyTarget& engine) : m_record(record)
    {
        ++record.documents;
        record.engine = engine;
        CSchedDoc::SetScheduleModifyTarget(engine);
        CSchedSettings settings;
        settings.bUseQuorSxDll = false;
        settings.nRestPeriods = 0;
        settings.modelFolder = theApp.m_model->GetModelDirectory();
        const CQuorPeriodList& periods = GetPeriodList(theApp);
        for (int i = 0; i < periods.m_periods.GetSize(); ++i)
        {
            settings.periodNames.push_back(periods.m_periods[i]->name);
            settings.periodLengths.push_back(periods.m_periods[i]->length);
        }
        m_doc = std::make_unique<CSchedDoc>(settings);
        EXPECT_TRUE(m_doc->OnNewDocument());
        auto diesel = std::make_unique<CVRKMaterialObject>();
        diesel->m_strName = "WBALDSL";
        diesel->m_dMin = 0;
        diesel->m_dMax = 100;
        diesel->m_dOpen = 100;
        auto filling = std::make_unique<CVRKIntervalObject>();
        filling->m_dStart = 0.0;
        filling->m_dEnd = settings.periodLengths.empty() ? 1.0 : settings.periodLengths.front();
        auto member = std::make_unique<CVRKIntervalMemberObject>();
        member->m_strName = "U101";
        member->m_dAmount = 10;
        filling->m_arrMembers.Add(member.release());
        diesel->m_arrIntervals.Add(filling.release());
        m_doc->m_mapMaterials["WBALDSL"] = diesel.release();
        m_doc->ComputeMaterialLevels();
    }
    ~RealScheduleDocument() override { CSchedDoc::SetScheduleModifyTarget({}); }
    void SetPassIndex(int) override {}
    void SetReportMessages(bool) override {}
    void SetReview(bool) override {}
    bool BuildSchedule(bool, int, bool) override
    {
        ++m_record.builds;
        m_doc->m_bScheduleLoaded = true;
        return true;
    }
    bool HasNoMessagesToReport() const override { return true; }
    void GetMessages(CStringArray&) const override {}
    void GetPassReport(CStringArray& lines) const override { lines.Add("Schedule document"); }
    int ReportScheduleInfeasibilities(CStringArray&) override { return 0; }
    bool Failed() const override { return false; }
    bool Infeasible() const override { return false; }
    bool ApplyScheduleModifications(int pass) override
    {
        const bool sent = m_doc->SendScheduleModifications(pass);
        m_record.answers.push_back(sent ? 0 : 1);
        return sent;
    }
    bool Save(const CString&) override { return false; }
    bool WriteScheduleTables() override { return true; }

private:
    StandInRecord& m_record;
    std::unique_ptr<CSchedDoc> m_doc;
};

// Answers the continuation dialog with View Graphics the first time and
// Terminate after it, and the dialog after a review with OK.
class ReviewingPresenter : public CHeadlessMessagePresenter
{
public:
    int ShowCustomDialog(UINT id, std::map<CString, CString>& values, int defaultResult) override
    {
        CHeadlessMessagePresenter::ShowCustomDialog(id, values, defaultResult);
        if (id == kSxContinueDialogId)
            return asked++ == 0 ? static_cast<int>(SxContinueChoice::ViewGraphics)
                                : static_cast<int>(SxContinueChoice::Terminate);
        if (id == kSxContinueAfterReviewDialogId)
            ++afterReview;
        return IDOK;
    }
    int asked = 0;
    int afterReview = 0;
};

// The window's events while a document holds its schedule for review: from
// the third on, each is the user closing the schedule window, which ends the
// review.
class ReviewEvents : public IEventPump
{
public:
    ReviewEvents(const StandInRecord& record, int& dispatched) : m_record(record), m_dispatched(dispatched) {}
    void DispatchPendingEvents() override
    {
        if (m_record.reviewing && ++m_dispatched >= 3)
            PostScheduleReviewFinished();
    }

private:
    const StandInRecord& m_record;
    int& m_dispatched;
};

class ScheduleRunTest : public RefineryRunFixture
{
protected:
    std::filesystem::path PeriodicFolder() const { return m_home.path() / "Periodic"; }
    void OpenPeriodic()
    {
        ASSERT_TRUE(testsupport::CopyExampleModel("Periodic", PeriodicFolder()));
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(PeriodicFolder().string().c_str()), error)) << error.str();
    }
    // The periodic refinery with its crude bought in whole units in period 2
    // (an integer solve per case), with the scheduling flag, and the
    // stand-in documents installed.
    void OpenMipWithStandIn(const std::string& name = "periodic-mip")
    {
        const std::filesystem::path folder = m_home.path() / name;
        std::filesystem::copy(testsupport::TestDataDir() / "engine" / "models" / "periodic-mip", folder,
                              std::filesystem::copy_options::recursive);
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
        SetPeriodicSchedulingFlag(TRUE);
        m_record.log =
            folder / (std::string(theApp.m_model->m_settings.m_IterationLog.GetValue().GetString()) + ".lst");
        SetSchedulePassDocumentFactory([this](const ScheduleModifyTarget& engine)
                                       { return std::make_unique<StandInDocument>(m_record, engine); });
    }
    StandInRecord m_record;

    void TearDown() override
    {
        SetSchedulePassDocumentFactory({});
        theApp.m_bInteractiveSchedule = false;
        SetPeriodicSchedulingFlag(FALSE);
        GetEngineLibraries().ReleaseEdition(EngineEdition::Periodic);
        RefineryRunFixture::TearDown();
    }
};

TEST_F(ScheduleRunTest, WithoutTheSchedulingLibraryTheRunEndsAtTheFirstScheduleWithTheCaseStored)
{
    OpenPeriodic();
    SetPeriodicSchedulingFlag(TRUE);
    CRunReport report;
    EXPECT_FALSE(RunPeriodicModel(CRunRequest(), report));
    EXPECT_NE(report.failure.Find("schedule of case"), -1) << report.failure.str();
    std::ifstream in(report.runLogPath.GetString());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Schedule building is not available"), std::string::npos) << log;
    // The planning solve's results were stored before the schedule was asked
    // for; the case that ended there does not read as solved.
    const std::string db = (PeriodicFolder() / "Results.Mdb").string();
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT COUNT(*) > 0 FROM PrPurchase"), "1\n");
    EXPECT_EQ(resultstest::Sqlite(db, "SELECT CaseID, SolutionStatus FROM PrCase"), "1|8\n");

    // Without the scheduling flag the same model runs to its end.
    SetPeriodicSchedulingFlag(FALSE);
    report = CRunReport();
    EXPECT_TRUE(RunPeriodicModel(CRunRequest(), report)) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 5u);
    for (const auto& c : report.cases)
        EXPECT_EQ(c.statusCode, RUNSTATUS_OPTIMAL);
}

TEST_F(ScheduleRunTest, WithTheScheduleDocumentsThePassesRunOnTheIntegerPlan)
{
    OpenMipWithStandIn();
    CRunReport report;
    EXPECT_EQ(RunPeriodicModel(CRunRequest(), report), 1) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
    const std::filesystem::path folder = m_record.log.parent_path();
    EXPECT_TRUE(std::filesystem::exists(folder / "MIPORD.DAT"));
    // One pass (feasible, the integer plan solved), then the case's schedule
    // tables from the scheduling library's own schedule.
    EXPECT_EQ(m_record.documents, 2);
    EXPECT_EQ(m_record.builds, 1);
    EXPECT_NE(m_record.engine.entry, nullptr);
    EXPECT_NE(m_record.engine.returnBlock, nullptr);
    ASSERT_EQ(m_record.answers.size(), 1u);
    EXPECT_EQ(m_record.answers[0], 0);
    std::ifstream modify(folder / "MODIFY.DAT");
    const std::string records((std::istreambuf_iterator<char>(modify)), std::istreambuf_iterator<char>());
    EXPECT_NE(records.find("IEXCDSL1"), std::string::npos) << records;
    std::ifstream in(m_record.log);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Stand-in schedule Pass 1"), std::string::npos) << log;
    EXPECT_NE(log.find("IntraPeriod Feasible"), std::string::npos) << log;
    std::ifstream runLog(report.runLogPath.GetString());
    const std::string run((std::istreambuf_iterator<char>(runLog)), std::istreambuf_iterator<char>());
    EXPECT_NE(run.find("MIPORD file loaded"), std::string::npos) << run;
}

// The same passes with a real schedule document: the tank's overflow that
// the document computes from its levels reaches MODIFY.DAT through the
// periodic engine's schedule entry.
TEST_F(ScheduleRunTest, AScheduleDocumentsDeviationsReachTheEngine)
{
    OpenMipWithStandIn();
    SetSchedulePassDocumentFactory([this](const ScheduleModifyTarget& engine)
                                   { return std::make_unique<RealScheduleDocument>(m_record, engine); });
    CRunReport report;
    EXPECT_EQ(RunPeriodicModel(CRunRequest(), report), 1) << report.failure.str();
    ASSERT_EQ(report.cases.size(), 1u);
    EXPECT_EQ(report.cases[0].statusCode, RUNSTATUS_OPTIMAL);
    EXPECT_EQ(m_record.builds, 1);
    ASSERT_EQ(m_record.answers.size(), 1u);
    EXPECT_EQ(m_record.answers[0], 0) << "the engine took the deviations";
    std::ifstream modify(m_record.log.parent_path() / "MODIFY.DAT");
    const std::string records((std::istreambuf_iterator<char>(modify)), std::istreambuf_iterator<char>());
    EXPECT_NE(records.find("IEXCDSL1"), std::string::npos) << records;
}

// The settings that gate the integer solves of the passes, on three passes
// with a violation each (the case's own integer solve is the first solve
// that reads the branching order): SXMipPasses integer solves in all, none
// once SXMipIdenticalPasses solves in a row kept the integers, and after a
// pass that sequencing cleared, none again before pass MaxSXPassesBeforeMip.
// With SXCreateMipOrd off the order file is removed before the integer solve.
// The runs follow one another in one process: each starts its count of
// unchanged integer solutions and its re-solve request afresh.
TEST_F(ScheduleRunTest, TheMipSettingsOfThePassesGateTheirIntegerSolves)
{
    // Shows the input: MaxSXPassesBeforeMip, SXMipIdenticalPasses, SXCreateMipOrd
    struct Case
    {
        const char* what;
        std::function<void(CModelSettingValues&)> set;
        std::vector<int> violations; // by pass
        std::vector<int> activating;
        int orderReads; // integer solves that read MIPORD.DAT
        int skipped;    // passes that say the MIP was skipped
    };
    const std::vector<int> everyPass = {1}, sequenced = {0, 1};
    const Case cases[] = {
        {"defaults", [](CModelSettingValues&) {}, everyPass, {}, 1, 0},
        {"three MIP passes", [](CModelSettingValues& s) { s.m_SXMipPasses.SetValue(3); }, everyPass, {}, 3, 0},
        {"one identical solution",
         [](CModelSettingValues& s)
         {
             s.m_SXMipPasses.SetValue(3);
             s.m_SXMipIdenticalPasses.SetValue(1);
         },
         everyPass,
         {},
         2,
         2},
        {"no identical solution",
         [](CModelSettingValues& s)
         {
             s.m_SXMipPasses.SetValue(3);
             s.m_SXMipIdenticalPasses.SetValue(0);
         },
         everyPass,
         {},
         1,
         3},
        {"sequenced, MIP from pass 999",
         [](CModelSettingValues& s) { s.m_SXMipPasses.SetValue(3); },
         sequenced,
         {0},
         1,
         0},
        {"sequenced, MIP from pass 2",
         [](CModelSettingValues& s)
         {
             s.m_SXMipPasses.SetValue(3);
             s.m_MaxSXPassesBeforeMip.SetValue(2);
         },
         sequenced,
         {0},
         3,
         0},
        {"no order file", [](CModelSettingValues& s) { s.m_SXCreateMipOrd.SetValue(0); }, everyPass, {}, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_record = StandInRecord{};
        m_record.passViolations = c.violations;
        m_record.activatingPasses = c.activating;
        OpenMipWithStandIn("periodic-mip-" + std::to_string(++n));
        // The integers an earlier run's last integer solve kept (they live for
        // the process) would count as this run's first unchanged solution.
        FixedMipVariables().m_items.clear();
        c.set(theApp.m_model->m_settings);
        CRunReport report;
        EXPECT_EQ(RunPeriodicModel(CRunRequest(), report), 1) << report.failure.str();
        EXPECT_EQ(m_record.builds, 3);
        std::ifstream runLog(report.runLogPath.GetString());
        const std::string run((std::istreambuf_iterator<char>(runLog)), std::istreambuf_iterator<char>());
        auto count = [&](const std::string& text)
        {
            int k = 0;
            for (std::size_t at = run.find(text); at != std::string::npos; at = run.find(text, at + 1))
                ++k;
            return k;
        };
        EXPECT_EQ(count("MIPORD file loaded"), c.orderReads) << run;
        EXPECT_EQ(count("MIP skipped because of identical previous solutions"), c.skipped) << run;
        EXPECT_EQ(std::filesystem::exists(m_record.log.parent_path() / "MIPORD.DAT"), c.orderReads > 0);
        SetSchedulePassDocumentFactory({});
        SetPeriodicSchedulingFlag(FALSE);
    }
}

TEST_F(ScheduleRunTest, AMissingIterationLogEndsTheRunWithResultTwo)
{
    OpenMipWithStandIn();
    m_record.removeLog = true;
    CRunReport report;
    EXPECT_EQ(RunPeriodicModel(CRunRequest(), report), 2) << report.failure.str();
    EXPECT_TRUE(report.passReportFailed);
    EXPECT_NE(report.failure.Find(m_record.log.filename().string().c_str()), -1) << report.failure.str();
    EXPECT_EQ(m_record.builds, 1);
    EXPECT_TRUE(m_record.answers.empty());
}

// The interrupt asked for during a pass with violations: the next pass opens
// the continuation dialog with the last pass's violations and its index;
// headless nobody answers, which is Terminate: the case's passes end and the
// case finishes with its schedule.
TEST_F(ScheduleRunTest, AnInterruptedRunAsksBeforeTheNextPass)
{
    OpenMipWithStandIn();
    m_record.interruptOnBuild = true;
    m_record.violations = 1;
    CRunReport report;
    EXPECT_EQ(RunPeriodicModel(CRunRequest(), report), 1) << report.failure.str();
    EXPECT_EQ(m_record.builds, 1);
    EXPECT_EQ(m_record.documents, 2);
    int asked = 0;
    for (const CHeadlessMessagePresenter::DialogRecord& d : m_presenter.GetDialogs())
        if (d.nDialogId == kSxContinueDialogId)
        {
            ++asked;
            EXPECT_EQ(d.values.at("Infeasible Period"), "1");
            EXPECT_EQ(d.values.at("Recursion Pass"), "1");
        }
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(theApp.m_bScheduleReviewMode);
}

// View Graphics at the second pass: that pass lists the full solution before
// it builds its schedule, and waits, dispatching the window's events, until
// the schedule window is closed; then the dialog after the review asks how
// to go on, and the third pass's question ends the passes.
TEST_F(ScheduleRunTest, AReviewPassListsTheSolutionAndWaitsForTheScheduleWindow)
{
    OpenMipWithStandIn();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseLstReportsOn.SetValue(0);
    s.m_PrimalDualReportOn.SetValue(1);
    s.m_PrimalDualReport.SetValue("PrimalDual");
    m_record.listing = m_record.log.parent_path() / "PrimalDual.lst";
    m_record.interruptOnBuild = true;
    m_record.violations = 1;
    ReviewingPresenter presenter;
    SetMessagePresenter(&presenter);
    int dispatched = 0;
    Services::Get().SetEvents(std::make_unique<ReviewEvents>(m_record, dispatched));
    CRunReport report;
    const int result = RunPeriodicModel(CRunRequest(), report);
    Services::Get().SetEvents(nullptr);
    SetMessagePresenter(&m_presenter);
    EXPECT_EQ(result, 1) << report.failure.str();
    EXPECT_EQ(m_record.builds, 2);
    EXPECT_EQ(m_record.reviewBuilds, 1);
    EXPECT_TRUE(m_record.listingAtReview);
    EXPECT_GE(dispatched, 3);
    EXPECT_EQ(presenter.asked, 2);
    EXPECT_EQ(presenter.afterReview, 1);
    EXPECT_FALSE(theApp.m_bScheduleReviewMode);
    EXPECT_FALSE(TakeScheduleReviewFinished());
}

// After a review the MIP check box starts ticked when the case's MIP was
// solved or is allowed, and then cannot be cleared; otherwise the user's
// tick is taken.
TEST(SxPassDialogs, TheMipBoxAfterAReview)
{
    struct Case
    {
        bool solved, allowed;
        const char* ticked; // what the dialog hands back
        bool enabled;
    };
    for (const Case& c : {Case{true, false, "0", true}, Case{false, true, "0", true}, Case{false, false, "1", true},
                          Case{false, false, "0", false}})
    {
        CSxAfterReviewChoices choices = CSxAfterReviewChoices::Start(c.solved, c.allowed);
        std::map<CString, CString> values = choices.Values();
        values["MIP Invocation Enabled"] = c.ticked;
        choices.Take(values);
        EXPECT_EQ(choices.mipEnabled, c.enabled) << c.solved << c.allowed << c.ticked;
    }
    EXPECT_EQ(CSxContinueChoices::ChoiceOf(1), SxContinueChoice::ViewGraphics);
    EXPECT_EQ(CSxContinueChoices::ChoiceOf(-1), SxContinueChoice::Terminate);
}

} // namespace
