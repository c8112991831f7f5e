// The schedule checks on a small schedule with one overflow, one underflow,
// one short mode transition and one short batch, against lines, counts and
// totals worked by hand; and the engine hand-over to a recording entry.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace schedtest;

namespace
{
// The document's map keeps the pointer under its key, and the same pointer is returned so that
// flows can be added afterwards. The tolerance is set to 0 here, so a test that wants another one
// has to write it after Schedule has run.
CVRKMaterialObject* AddMaterial(CSchedDoc& doc, const char* key, const char* description, double dMin, double dMax,
                                double dOpen)
{
    auto* m = new CVRKMaterialObject;
    m->m_strName = key;
    m->m_strDescription = description;
    m->m_dMin = dMin;
    m->m_dMax = dMax;
    m->m_dOpen = dOpen;
    m->m_dTolerance = 0.0;
    doc.m_mapMaterials[key] = m;
    return m;
}

// Adds one interval with a single member. The amount is signed: positive fills the tank, negative
// draws from it. Nothing is sorted here, so callers add the flows in time order.
void AddFlow(CVRKMaterialObject& m, double dStart, double dEnd, double dAmount)
{
    auto* iv = new CVRKIntervalObject;
    iv->m_dStart = dStart;
    iv->m_dEnd = dEnd;
    auto* member = new CVRKIntervalMemberObject;
    member->m_strName = "FLOW";
    member->m_dAmount = dAmount;
    iv->m_arrMembers.Add(member);
    m.m_arrIntervals.Add(iv);
}

// Appends to the period's list without sorting by start time or looking for overlaps. nPeriod
// counts from 1 and must stay below the slot count the unit was built with; nMode is an index into
// the unit's m_aModes, so in Schedule 0 is A and 1 is B.
CVRKBatchObject* AddBatch(CVRKUnitObject& unit, int nPeriod, int nMode, double dStart, double dEnd, double dAmount,
                          const char* label)
{
    auto* b = new CVRKBatchObject;
    b->m_nPeriod = nPeriod;
    b->m_nModeIndex = nMode;
    b->m_dStartTime = dStart;
    b->m_dEndTime = dEnd;
    b->m_dAmount = dAmount;
    b->m_strSubMode = label;
    unit.m_paBatches[static_cast<size_t>(nPeriod)]->Add(b);
    return b;
}

// Three periods of 1, 2 and 4 days, the last a rest period: two are checked.
// Crude goes 50 -> 110 at 0.5 (10 over 100) -> 5 at 1.5 (5 under 10).
// Unit P101 runs A over [0, 0.4], B over [0.5, 1.0] (rate 100, needs 0.6
// days and follows A after 0.1 of the 0.5 days A to B needs), A in period 2.
std::unique_ptr<CSchedDoc> Schedule(CSchedSettings settings)
{
    // The settings come by value, so the periods a caller put in them are replaced here and the
    // caller's own object stays as it was.
    settings.periodLengths = {1.0, 2.0, 4.0};
    settings.periodNames = {"1", "2", "3"};
    settings.nRestPeriods = 1;
    auto doc = std::make_unique<CSchedDoc>(settings);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns a pointer.
    EXPECT_TRUE(doc->OnNewDocument());
    CVRKMaterialObject* crd = AddMaterial(*doc, "WBALCRD", "Crude tank", 10, 100, 50);
    // 50 + 60 = 110, reached at 0.5 and so inside period 1, which covers days 0 to 1.
    AddFlow(*crd, 0.0, 0.5, 60);
    // 110 - 105 = 5, reached at 1.5 and so inside period 2, which covers days 1 to 3.
    AddFlow(*crd, 0.5, 1.5, -105);
    // Without flows gasoline stays at 20, between its limits of 0 and 100, so no line of the
    // report may name it.
    AddMaterial(*doc, "WBALGAS", "Gasoline", 0, 100, 20);

    auto* screen = new CVRKScreenObject;
    // Four slots for three periods, because periods are numbered from 1. The literal has to grow
    // with periodLengths, here and for the modes.
    auto* unit = new CVRKUnitObject(4);
    unit->m_strTag = "P101";
    // The throughputs agree with the batches added below: 40 of A and 50 of B make 90 in period 1,
    // and 10 of A are run in period 2.
    unit->m_adThroughput[1] = 90;
    unit->m_adThroughput[2] = 10;
    auto* a = new CVRKModeObject(4);
    a->m_strMode = "A";
    a->m_strTimeSlice = "SCRDCA1";
    auto* b = new CVRKModeObject(4);
    b->m_strMode = "B";
    b->m_strTimeSlice = "SCRDCB1";
    b->m_dSubMinBatch = 0.6;
    unit->m_aModes.Add(a);
    unit->m_aModes.Add(b);
    // B goes in before A although it starts later. The report must still find the change from A to
    // B, so its result may not hang on the order of this list.
    AddBatch(*unit, 1, 1, 0.5, 1.0, 50, "B");
    AddBatch(*unit, 1, 0, 0.0, 0.4, 40, "A");
    // Fills the gap between A and B. It carries mode index 0 like a batch of A, and only the label
    // tells it apart.
    AddBatch(*unit, 1, 0, 0.4, 0.5, 0, "Idle");
    AddBatch(*unit, 2, 0, 1.0, 2.0, 10, "A");
    screen->m_lstUnits.AddTail(unit);
    doc->m_listScreens.AddTail(screen);
    auto* times = new CTransitionTime("P101");
    // The change gets 0.5 - 0.4 = 0.1 days of the 0.5 it needs, so it is 0.4 days short. At B's
    // rate of 50 / 0.5 = 100 a day that is 40 tons. No time is given for B to A, so the change
    // into period 2 gives no line.
    times->m_aModes.Add(new CTransitionMode('A', 'B', 0.5));
    doc->m_aTransitionTimes.Add(times);
    // This idle sequence shares A's time slice, and its name is the one expected in the engine's
    // conflict list.
    auto* idle = new CSequence("SCRDCA1");
    idle->m_bIdle = true;
    doc->m_aSequences.Add(idle);
    return doc;
}

// Copies the array into a vector, so that one EXPECT_EQ compares count, order and text together
// and prints all the lines when they differ.
std::vector<CString> Lines(const CStringArray& a)
{
    std::vector<CString> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

TEST(SchedChecks, TheInfeasibilityReport)
{
    // Locals are destroyed in reverse order, so the document goes first, then the folder, and the
    // guard last.
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("checks");
    CSchedSettings settings = Settings(folder.str());
    settings.nSXMipMethod = 2;
    auto doc = Schedule(settings);
    CStringArray lines;
    // Starts at -1, a value no correct report gives, so a call that leaves its outputs unwritten
    // fails the test.
    int count = -1;
    double total = -1;
    EXPECT_EQ(doc->ReportScheduleInfeasibilities(lines, count, total), 2);
    // The lines run by period, and within period 1 the tank comes first, then the transition, then
    // the short batch. The padding blanks are part of the comparison.
    EXPECT_EQ(
        Lines(lines),
        (std::vector<CString>{
            "        Crude tank                violates maximum inventory limit in period 1 by     10.000 MTONS",
            "        For unit P101 mode A to B violates minimum mode transition time in period 1 by 0.400 days "
            "[40.000 MTONS]",
            "        B material batch with TimeSlice SCRDCB1 is SubMinBatch infeasible in period 1 by     -0.100.",
            "        Crude tank                violates minimum inventory limit in period 2 by      5.000 MTONS",
            "Total underflow and overflow infeasibilities:       15.000",
            "Total mode transition time infeasibilities:         40.000",
            "Total Infeasible Amount:      55.000",
            "Total Esxp/Esxe:               0.000",
        }));
    EXPECT_EQ(count, 3);
    // 10 over + 5 under + 40 for the transition. The batch that is 0.1 days short has its own line
    // but adds nothing to the total.
    EXPECT_DOUBLE_EQ(total, 55.0);
    EXPECT_TRUE(doc->m_bWriteHistory);
    EXPECT_FALSE(doc->m_bStopOnEqualTotal);
    EXPECT_FALSE(doc->m_bStopOnStaticTime);
    EXPECT_FALSE(theApp.m_bMipActivated);

    // A penalty total within the tank tolerance of the report's total stops the passes.
    doc->m_dEsxTotal = 55.2;
    // The totals are 0.2 apart, more than 0.01 as an amount, but 0.2 / 55 is about 0.004. The stop
    // is therefore expected only if the tolerance is taken as a fraction.
    doc->m_dTankTolerance = 0.01;
    doc->ReportScheduleInfeasibilities(lines, count, total);
    EXPECT_TRUE(doc->m_bStopOnEqualTotal);
    EXPECT_EQ(lines[lines.GetSize() - 1],
              "QUOR-SX Stopped because of the infeasibility total is the same as the Esxp/Esxe total.");

    // An active penalty of the crude switches MIP on; it measures more than the
    // violations, so the totals no longer stop the passes.
    auto* epin = new CVRKPrimalObject(4);
    // The penalty is named after the material key without its WBAL, and slot 1 is period 1.
    epin->m_strName = "EpinCRD";
    epin->m_arrActivity[1] = 12.0;
    doc->m_mapPrimals["EpinCRD"] = epin;
    doc->ReportScheduleInfeasibilities(lines, count, total);
    EXPECT_TRUE(theApp.m_bMipActivated);
    // The call before had set this flag, so the report has to clear it again and not just set it.
    EXPECT_FALSE(doc->m_bStopOnEqualTotal);
}

TEST(SchedChecks, AnEmptyScheduleReportsNothingButTheStaticTimeStop)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("checks");
    CSchedSettings settings = Settings(folder.str(), {1.0, 1.0});
    CSchedDoc doc(settings);
    ASSERT_TRUE(doc.OnNewDocument());
    CStringArray lines;
    int count = -1;
    double total = -1;
    // With no violations even the total lines are left out, so the list is empty and does not hold
    // totals of zero.
    EXPECT_EQ(doc.ReportScheduleInfeasibilities(lines, count, total), 0);
    EXPECT_EQ(lines.GetSize(), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(total, 0.0);
    EXPECT_FALSE(doc.m_bWriteHistory);

    // A second document is built with the changed threshold. Its static time of 0 is below 0.5, so
    // the stop line is expected alone, without any violation before it.
    settings.dStaticTimeStoppingTolerance = 0.5;
    CSchedDoc stopping(settings);
    ASSERT_TRUE(stopping.OnNewDocument());
    stopping.ReportScheduleInfeasibilities(lines, count, total);
    EXPECT_EQ(Lines(lines), (std::vector<CString>{"QUOR-SX Stopped because the total static tank infeasibility time "
                                                  "0.000 is less than the threshold 0.5"}));
    EXPECT_TRUE(stopping.m_bStopOnStaticTime);
}

// The checks as the model's settings steer them, read as a run's document
// reads them: the sub-minimum batches are checked with SXMipMethod 2 only;
// the transition 0.4 days (9.6 hours) short is reported while
// TransitionTimeToleranceHours is below that; an empty schedule stops the
// passes once StaticTimeStoppingTolerance is above its static time (0).
TEST(SchedChecks, TheModelsSettingsSteerTheChecks)
{
    // Shows the input: SXMipMethod, StaticTimeStoppingTolerance, TransitionTimeToleranceHours
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("checks");
    struct Case
    {
        // The name is looked up in the model's settings list and the value is set as text, so one
        // table can cover settings of different types.
        const char* setting;
        const char* value;
        bool empty; // the schedule without materials and units
        // Part of a line, not the whole of it: the amounts and padding around it do not matter
        // here.
        const char* line;
        bool reported;
    } cases[] = {
        {"SXMipMethod", "1", false, "is SubMinBatch infeasible", false},
        {"SXMipMethod", "2", false, "is SubMinBatch infeasible", true},
        {"TransitionTimeToleranceHours", "9.5", false, "violates minimum mode transition time", true},
        {"TransitionTimeToleranceHours", "9.7", false, "violates minimum mode transition time", false},
        {"StaticTimeStoppingTolerance", "0", true, "QUOR-SX Stopped because the total static tank", false},
        {"StaticTimeStoppingTolerance", "0.5", true, "QUOR-SX Stopped because the total static tank", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.setting) + " " + c.value);
        // Each case gets a new model, so a value set by one case does not reach the next.
        CQuorModelFile& model = CreateApplicationModel(theApp);
        CSettingItem* item = model.m_settings.m_list.FindByName(c.setting);
        // Fatal, because the item is dereferenced next: a misspelled setting name ends the test
        // here.
        ASSERT_NE(item, nullptr);
        item->SetValueText(c.value);
        // Has to follow SetValueText, since this call reads the model's settings as they stand
        // now.
        CSchedSettings settings = CSchedSettings::FromCurrentModel();
        settings.modelFolder = folder.str().c_str();
        std::unique_ptr<CSchedDoc> doc;
        if (c.empty)
        {
            settings.periodLengths = {1.0, 1.0};
            settings.periodNames = {"1", "2"};
            doc = std::make_unique<CSchedDoc>(settings);
            ASSERT_TRUE(doc->OnNewDocument());
        }
        else
            doc = Schedule(settings);
        CStringArray lines;
        int count = 0;
        double total = 0;
        doc->ReportScheduleInfeasibilities(lines, count, total);
        bool reported = false;
        // Find gives the position from 0, or -1 when the text is absent. The stop line matches at
        // position 0, so the test must be >= 0 and not > 0.
        for (int i = 0; i < lines.GetSize(); ++i)
            reported = reported || lines[i].Find(c.line) >= 0;
        EXPECT_EQ(reported, c.reported) << ::testing::PrintToString(Lines(lines));
        // The document is destroyed before the model it was set up from, and the application holds
        // no model when the next case starts.
        doc.reset();
        theApp.m_model.reset();
    }
}

TEST(SchedChecks, TheFeasibilityPaneCountsTheFirstOpenSchedule)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("checks");
    // Asked before this test opens a document: with none open the text is empty, which differs
    // from the text for a feasible schedule.
    EXPECT_EQ(ScheduleFeasibilityText(true), "");
    auto doc = Schedule(Settings(folder.str()));
    EXPECT_EQ(FirstOpenScheduleDocument(), doc.get());
    // The same 3 that the report gives as its count for this schedule.
    EXPECT_EQ(ScheduleFeasibilityText(true), "IntraPeriod Infeasibilities: 3");
    EXPECT_EQ(ScheduleFeasibilityText(false), "");
    {
        // A document opened later does not take over as the first one; the block closes it again
        // before the first is released.
        CSchedDoc later(Settings(folder.str(), {1.0}));
        EXPECT_EQ(FirstOpenScheduleDocument(), doc.get());
    }
    // Without this the first schedule would still be the one counted, and the pane would go on
    // showing 3.
    doc.reset();
    CSchedDoc empty(Settings(folder.str(), {1.0}));
    ASSERT_TRUE(empty.OnNewDocument());
    EXPECT_EQ(ScheduleFeasibilityText(true), "IntraPeriod Feasible");
}

// What the recording entry was handed.
struct ModifyCall
{
    int calls = 0;
    std::string enginePath, listing, materialNames, rowNames, conflictNames;
    int caseIndex = 0, materials = 0, rows = 0, conflicts = 0;
    int widths[4] = {};
    std::vector<float> values, conflictValues;
    // Runs the other way from the rest: the test sets it, and RecordModify returns it to the
    // document as the engine's result.
    int answer = 0;
} g_call;

// Stands in for the engine with its argument list and copies each block it checks into g_call, so
// the expectations do not depend on how long the document keeps its buffers. The unnamed int* and
// char* are ignored.
int RecordModify(const char* pszEnginePath, int nEnginePathLength, const char* pszListing, int nListingLength,
                 int* pnCaseIndex, int* pnMaterials, int* pnRows, const char* pszMaterialNames, int nMaterialNameLength,
                 const char* pszRowNames, int nRowNameLength, float* pfValues, int*, char*, int* pnConflicts,
                 const char* pszConflictNames, int nConflictNameLength, float* pfConflictValues)
{
    ++g_call.calls;
    g_call.enginePath.assign(pszEnginePath, static_cast<size_t>(nEnginePathLength));
    g_call.listing.assign(pszListing, static_cast<size_t>(nListingLength));
    g_call.caseIndex = *pnCaseIndex;
    g_call.materials = *pnMaterials;
    g_call.rows = *pnRows;
    // Names lie end to end in fields of fixed width without separators, so the size is count times
    // width: 2 materials of 8 characters make 16.
    g_call.materialNames.assign(pszMaterialNames, static_cast<size_t>(*pnMaterials * nMaterialNameLength));
    g_call.rowNames.assign(pszRowNames, static_cast<size_t>(*pnRows * nRowNameLength));
    // One block of rows per material: 2 materials with 12 rows each make 24 values.
    g_call.values.assign(pfValues, pfValues + *pnMaterials * *pnRows);
    g_call.conflicts = *pnConflicts;
    // Without conflicts one name field is still handed over as a filler, so at least one is read.
    const int shown = std::max(*pnConflicts, 1);
    g_call.conflictNames.assign(pszConflictNames, static_cast<size_t>(shown * nConflictNameLength));
    // Two values per conflict, one for each checked period of Schedule; without conflicts there is
    // a single filler value. Other schedules with another number of checked periods would need
    // another factor.
    g_call.conflictValues.assign(pfConflictValues, pfConflictValues + (*pnConflicts ? *pnConflicts * 2 : 1));
    g_call.widths[0] = nMaterialNameLength;
    g_call.widths[1] = nRowNameLength;
    g_call.widths[2] = nConflictNameLength;
    g_call.widths[3] = nListingLength;
    return g_call.answer;
}

TEST(SchedChecks, TheModificationsGoToTheEngineEntryInItsArguments)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("checks");
    CSchedSettings settings = Settings(folder.str());
    // Needed for the entry to be called at all: the last part of this test keeps the default and
    // expects no call.
    settings.bUseQuorSxDll = false;
    auto doc = Schedule(settings);
    theApp.m_bMipActivated = false;
    theApp.m_pfScheduleConflicts.clear();
    char messages[64] = "";
    int returnBlock[4] = {};
    ScheduleModifyTarget target;
    target.entry = RecordModify;
    target.enginePath = "/models/ref";
    // The length of "/models/ref" without a terminator; RecordModify builds its string from
    // exactly this many characters.
    target.enginePathLength = 11;
    target.returnBlock = returnBlock;
    target.messages = messages;
    // The target is static, shared by all documents, and points at local arrays of this test. It
    // has to be replaced before they go out of scope.
    CSchedDoc::SetScheduleModifyTarget(target);
    g_call = ModifyCall{};

    EXPECT_TRUE(doc->SendScheduleModifications(4));
    ASSERT_EQ(g_call.calls, 1);
    EXPECT_EQ(g_call.enginePath, "/models/ref");
    // With no listing base name set yet the name is "nul", padded with blanks to 3 + 253 = 256
    // characters.
    EXPECT_EQ(g_call.listing, "nul" + std::string(253, ' '));
    EXPECT_EQ(g_call.caseIndex, 4);
    EXPECT_EQ(g_call.materials, 2);
    EXPECT_EQ(g_call.rows, 12);
    EXPECT_EQ(g_call.widths[0], 8);
    EXPECT_EQ(g_call.widths[1], 8);
    EXPECT_EQ(g_call.widths[2], 7);
    EXPECT_EQ(g_call.materialNames, "CRD     GAS     ");
    // Four names of 8 characters, then 64 blanks for the eight rows without a name: 32 + 64 = 96 =
    // 12 * 8.
    EXPECT_EQ(g_call.rowNames, "UNDER1  UNDER2  OVER1   OVER2   " + std::string(64, ' '));
    // Crude: levels 50 at 0 and 110 at 0.5 in period 1, 5 at 1.5 in period 2;
    // no available flows (1e30) give -1e30. Gasoline: 20 at 0, nothing in period 2.
    const float none = -FLT_MAX;
    // The under rows are minimum minus lowest level, the over rows highest level minus maximum, so
    // a positive value is a violation. Crude: 10 - 50 = -40, 10 - 5 = 5, 110 - 100 = 10, 5 - 100 =
    // -95. Gasoline: 0 - 20 = -20 and 20 - 100 = -80.
    const std::vector<float> expected = {
        -40, 5,    10,  -95,  -1e30f, -1e30f, -1e30f, -1e30f, 0, 0, 0, 0,
        -20, none, -80, none, -1e30f, -1e30f, -1e30f, -1e30f, 0, 0, 0, 0,
    };
    EXPECT_EQ(g_call.values, expected);
    // P101 idles in SCRDCA1; its transition excess is 0.4 days in period 1.
    EXPECT_EQ(g_call.conflicts, 1);
    EXPECT_EQ(g_call.conflictNames, "SCRDCA1");
    EXPECT_EQ(g_call.conflictValues, (std::vector<float>{0.4f, 0.0f}));

    // Answer 2 switches MIP on; answer 1 is a failure; no entry says so.
    g_call.answer = 2;
    theApp.m_strListingBaseName = "Run1";
    EXPECT_TRUE(doc->SendScheduleModifications(0));
    EXPECT_TRUE(theApp.m_bMipActivated);
    EXPECT_EQ(g_call.listing.substr(0, 9), "Run1.lst ");
    g_call.answer = 1;
    EXPECT_FALSE(doc->SendScheduleModifications(0));
    // Without transition times there is no excess left, and the idle sequence alone makes no
    // conflict.
    doc->m_aTransitionTimes.DeleteAll();
    g_call.answer = 0;
    EXPECT_TRUE(doc->SendScheduleModifications(0));
    EXPECT_EQ(g_call.conflicts, 0);
    // The terminator is compared as well; the seventh character of the field is not looked at.
    EXPECT_EQ(g_call.conflictNames.substr(0, 6), std::string("EMPTY") + '\0');
    EXPECT_EQ(g_call.conflictValues, (std::vector<float>{1e30f}));

    CSchedDoc::SetScheduleModifyTarget(ScheduleModifyTarget{});
    MessageRecorder shown;
    EXPECT_FALSE(doc->SendScheduleModifications(0));
    EXPECT_EQ(shown.Messages().size(), 1u);

    // With the outside batch builder nothing is handed over.
    g_call = ModifyCall{};
    auto builder = Schedule(Settings(folder.str()));
    CSchedDoc::SetScheduleModifyTarget(target);
    EXPECT_TRUE(builder->SendScheduleModifications(0));
    EXPECT_EQ(g_call.calls, 0);
    // Takes the target away before the arrays it points at are gone.
    CSchedDoc::SetScheduleModifyTarget(ScheduleModifyTarget{});
}

// A tank whose tolerance band, quantity tolerance (StaticTankToleranceQuantity)
// and static tank tolerance (StaticTankToleranceHours) are all negative has
// no flow to offer: its available in- and outflows go over as 0.
TEST(SchedChecks, ATankNegativeInEveryToleranceOffersNoFlowToTheModifications)
{
    // Shows the input: StaticTankToleranceHours
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder("checks");
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.SetModelDirectory(folder.str().c_str());
    // Negative in both cases, as is the tank's own tolerance below, so the hours alone decide the
    // outcome.
    model.m_settings.m_StaticTankToleranceQuantity.SetValue(-1.0);
    int returnBlock[4] = {};
    char messages[64] = "";
    ScheduleModifyTarget target;
    target.entry = RecordModify;
    target.returnBlock = returnBlock;
    target.messages = messages;
    CSchedDoc::SetScheduleModifyTarget(target);
    const float none = -1e30f;
    for (const auto& [hours, flow] : {std::pair{1.0, none}, {-1.0, 0.0f}})
    {
        SCOPED_TRACE(hours);
        model.m_settings.m_StaticTankToleranceHours.SetValue(hours);
        CSchedSettings settings = CSchedSettings::FromCurrentModel();
        settings.modelFolder = folder.str().c_str();
        settings.bUseQuorSxDll = false;
        auto doc = Schedule(settings);
        // Written after Schedule, which sets 0. Gasoline keeps its 0, so it is never negative in
        // all three and its flow rows stay at -1e30.
        doc->m_mapMaterials["WBALCRD"]->m_dTolerance = -0.1;
        g_call = ModifyCall{};
        EXPECT_TRUE(doc->SendScheduleModifications(0));
        // Fatal, because the ranges below read up to the 20th value. Crude fills 0 to 11 and
        // gasoline 12 to 23, each with its flow rows from the fifth value on.
        ASSERT_EQ(g_call.values.size(), 24u);
        // Crude's four flow rows; gasoline keeps its band and its flows.
        EXPECT_EQ(std::vector<float>(g_call.values.begin() + 4, g_call.values.begin() + 8),
                  std::vector<float>(4, flow));
        EXPECT_EQ(std::vector<float>(g_call.values.begin() + 16, g_call.values.begin() + 20),
                  std::vector<float>(4, none));
    }
    CSchedDoc::SetScheduleModifyTarget(ScheduleModifyTarget{});
}
} // namespace
