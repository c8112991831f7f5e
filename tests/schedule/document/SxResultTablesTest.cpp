// The SX result tables of a schedule as the results-table writer receives
// them: the driver's order and keys, the tank curves and inflows, the
// receipt allocations cut into days, the links from unit events, the flow
// file and the receipts, the unit operation tables, the four link tables
// the writers read, and the failures that stop a save.
#include "tests/schedule/document/SchedTableFixture.h"
#include "tests/schedule/document/SxResultWriter.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "schedule/document/SxTableWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace schedtest;
using Strings = std::vector<std::string>;

namespace
{
// The order is part of the check: the driver test compares the opened tables with this list, and
// the damaged flow file test takes its first five names as the tables written before SXLINKS.
const Strings kTables = {"SXTNKINV", "SXDEBUG",  "SXRQREC",  "SXRQRECT", "SXRECPTS", "SXLINKS",
                         "SXSKDYLD", "SXSKDYQL", "SXSKDOPS", "SXUNITFD", "SXUNITOP", "SXTKXFER"};

// Expected numbers go through the recorder's own formatting, so that text is compared with text
// and a fractional date cannot differ by its number of digits.
std::string N(double v)
{
    return CRecordingResultWriter::Number(v);
}

// The date-time value of a schedule time of the fixtures.
std::string At(double days)
{
    return N(FixtureStart().m_dt + days);
}

// Times are days from the schedule's start. The period picks the batch list and counts from 1 in
// these tests. The mode is the place of the mode in the order of the AddMode calls, so reordering
// those calls changes what a batch runs.
CVRKBatchObject* AddBatch(CVRKUnitObject& unit, int period, int mode, double start, double end, double amount,
                          const char* label = "")
{
    auto* b = new CVRKBatchObject;
    b->m_nPeriod = period;
    b->m_nModeIndex = mode;
    b->m_dStartTime = start;
    b->m_dEndTime = end;
    b->m_dAmount = amount;
    b->m_strSubMode = label;
    unit.m_paBatches[static_cast<size_t>(period)]->Add(b);
    return b;
}

// The sign of the amount gives the direction: a negative amount is drawn from the tank into the
// unit, a positive one goes from the unit to the tank. In the links test -3 of WBALCRD becomes
// TCRD to SCDU, and 2.5 of WBALGAS becomes SCDU to TGAS.
void AddEvent(CVRKBatchObject& batch, const char* material, double start, double end, double amount)
{
    auto* e = new CVRKBatchEvent;
    e->m_strMaterial = material;
    e->m_dStartTime = start;
    e->m_dEndTime = end;
    e->m_dAmount = amount;
    batch.m_aEvents.Add(e);
}

// The time slice may be empty, which keeps the mode's batches out of SXSKDOPS and SXUNITOP. For a
// transfer line the number picks the tank pair, counted from 0.
CVRKModeObject* AddMode(CVRKUnitObject& unit, int slots, const char* letter, const char* timeSlice, int number = 0)
{
    auto* m = new CVRKModeObject(slots);
    m->m_strMode = letter;
    m->m_strTimeSlice = timeSlice;
    m->m_nMode = number;
    unit.m_aModes.Add(m);
    return m;
}

// The tag holds a balance row and a vector. A negative factor makes the pair a feed, so it gets
// SXUNITFD rows; a positive one is a product and gets none.
void AddScale(CVRKModeObject& mode, const char* tag, double factor)
{
    auto* s = new CVRKScaleObject;
    s->m_strTag = tag;
    s->m_dFactor = factor;
    mode.m_lstScales.AddTail(s);
}

class SxResultTables : public SchedTableFixture
{
protected:
    void SetUp() override
    {
        SchedTableFixture::SetUp();
        auto writer = std::make_unique<CRecordingResultWriter>();
        // The plain pointer is taken before the move, which empties the local unique_ptr. It
        // serves the tests up to TearDown, where the writer is taken out again, and must not be
        // used after that.
        m_writer = writer.get();
        SetResultTableWriter(std::move(writer));
        theApp.m_runIdText = "RUNLONG";
        // The application object outlives each test, and the driver test leaves 70000 here.
        // Setting the number at the start keeps that value out of the tests that follow.
        theApp.m_nCurrentCaseNumber = 0;
    }
    void TearDown() override
    {
        // The writer and the run id are global state. Both are cleared before the base fixture is
        // torn down, so the next test cannot write through this test's recorder.
        SetResultTableWriter(nullptr);
        theApp.m_runIdText.Empty();
        SchedTableFixture::TearDown();
    }
    // Asking for a table that was never written gives an empty record, so a missing table shows up
    // as empty columns. The opened list tells whether a table was started at all.
    const RecordedTable& Table(const std::string& name) { return m_writer->tables[name]; }

    // A unit on the document's one screen, with nSlots period slots.
    CVRKUnitObject& AddUnit(const char* tag)
    {
        // The helpers from here on work on m_doc, so Doc has to be called first. The first unit
        // creates the screen and later units join it.
        if (m_doc->m_listScreens.IsEmpty())
            m_doc->m_listScreens.AddTail(new CVRKScreenObject);
        auto* unit = new CVRKUnitObject(m_doc->m_nPeriodSlots);
        unit->m_strTag = tag;
        m_doc->m_listScreens.GetHead()->m_lstUnits.AddTail(unit);
        return *unit;
    }
    // Rows are appended in call order; the sorting done by ReadTimeSliceTable does not happen
    // here.
    void AddSequence(const char* code, int type = 0, const char* unit = "")
    {
        auto* row = new CSequence(code);
        row->m_nType = type;
        row->m_strUnit = unit;
        m_doc->m_aSequences.Add(row);
    }
    void SetPrimal(const char* name, int period, double value)
    {
        // A reference into the map: a new name starts as a null entry, and assigning p stores the
        // object in the map itself. A second call for the same name then fills another period of
        // the same object.
        CVRKPrimalObject*& p = m_doc->m_mapPrimals[name];
        if (!p)
            p = new CVRKPrimalObject(m_doc->m_nPeriodSlots);
        p->m_arrActivity[period] = value;
    }

    CRecordingResultWriter* m_writer = nullptr;
};

// Points are appended as they come, so callers give them in time order. Two points at one time
// make a jump in the curve.
void AddLevel(CVRKMaterialObject& m, double time, double level)
{
    auto* p = new CVRKLevelObject;
    p->m_dTime = time;
    p->m_dLevel = level;
    m.m_arrLevels.Add(p);
}
} // namespace

TEST_F(SxResultTables, DriverWritesTheTwelveTablesInOrderUnderTheRunIdAndCase)
{
    Doc({2.0, 3.0});
    AddLevel(AddMaterial("WBALCRD"), 0.0, 5.0);
    // Without a Result.flo the SXLINKS table is left out altogether, and the list of twelve opened
    // tables would not match.
    std::ofstream(m_folder.File("Result.flo")).put('\n'); // a flow file without links
    theApp.m_runIdText.Empty();
    // An empty run id counts as success: the save returns true without opening a table.
    EXPECT_TRUE(m_doc->WriteScheduleTables());
    EXPECT_TRUE(m_writer->opened.empty()) << "no run id: nothing is written";

    theApp.m_runIdText = "RUNLONG";
    ASSERT_TRUE(m_doc->WriteScheduleTables());
    EXPECT_EQ(m_writer->opened, kTables);
    // The run id is cut to four characters, so RUNLONG is stored as RUNL.
    EXPECT_EQ(Table("SXTNKINV").Column("RUNID"), Strings{"RUNL"});
    EXPECT_EQ(Table("SXTNKINV").Column("CASE"), Strings{"0"});
    EXPECT_EQ(Table("SXTNKINV").ColumnNames(), (Strings{"RUNID", "CASE", "Date", "Time", "Tank", "Inventory"}));
    EXPECT_EQ(Table("SXSKDYLD").ColumnNames(), (Strings{"RUNID", "CASE", "Period", "Unit", "Mode", "Stream", "Value"}));
    EXPECT_EQ(Table("SXSKDYQL").ColumnNames(),
              (Strings{"RUNID", "CASE", "Date", "Time", "Period", "Mode", "Stream", "Quality", "Value"}));
    EXPECT_EQ(Table("SXUNITOP").ColumnNames(),
              (Strings{"RUNID", "CASE", "SXUnitOpID", "PERIOD", "StartDate", "StartTime", "StopDate", "StopTime",
                       "Unit", "Mode", "Submode", "Amount", "Synchronize", "SyncID"}));

    // The opened list grows over several saves, so it is cleared here. The rows of a table are
    // replaced when it is opened again, which is why the columns below hold the second save's
    // value alone.
    m_writer->opened.clear();
    theApp.m_runIdText = "USER";
    // 70000 - 65536 = 4464, which is below 32768 and so stays positive.
    theApp.m_nCurrentCaseNumber = 70000; // the low 16 bits as a signed short
    ASSERT_TRUE(m_doc->WriteScheduleTables());
    EXPECT_EQ(Table("SXTNKINV").Column("RUNID"), Strings{"USER"});
    EXPECT_EQ(Table("SXTNKINV").Column("CASE"), Strings{"4464"});
}

TEST_F(SxResultTables, TankCurvesGiveTheBreakPointsAndTheWholeDaysBetween)
{
    Doc({2.0, 3.0}); // horizon 5 days
    struct Case
    {
        const char* tank;
        std::vector<std::pair<double, double>> points;
        Strings times, levels;
    };
    // WBALT01 rises 10 a day, from 10 at 1.5 to 35 at 4, so days 2 and 3 read 15 and 25. Day 4 is
    // a break point and appears once. WBALT03 keeps both points of its jump. WBALT04 gets day 5
    // but not day 6, which lies past the horizon, while its own point at day 7 stays.
    const std::vector<Case> cases = {
        {"WBALT01", {{1.5, 10}, {4.0, 35}}, {N(1.5), "2", "3", "4"}, {"10", "15", "25", "35"}},
        {"WBALT02", {{2.0, 0}, {3.0, 1}}, {"2", "3"}, {"0", "1"}},
        {"WBALT03", {{1.0, 5}, {1.0, 7}}, {"1", "1"}, {"5", "7"}},
        {"WBALT04", {{4.5, 0}, {7.0, 25}}, {N(4.5), "5", "7"}, {"0", "5", "25"}},
        {"WBALT05", {{0.75, 3}}, {N(0.75)}, {"3"}},
    };
    for (const Case& c : cases)
    {
        CVRKMaterialObject& m = AddMaterial(c.tank);
        for (const auto& [t, level] : c.points)
            AddLevel(m, t, level);
    }
    CVRKMaterialObject& plain = AddMaterial("WBALNOT");
    plain.m_bIsTank = false;
    AddLevel(plain, 0.0, 1.0);
    ASSERT_TRUE(m_doc->WriteSxTnkInvTable());
    const RecordedTable& t = Table("SXTNKINV");
    for (const Case& c : cases)
    {
        Strings times, levels;
        // The Tank column holds the three characters after the WBAL prefix, so WBALT01 is looked
        // up as T01.
        for (size_t r = 0; r < t.rows.size(); ++r)
            if (t.rows[r].at("Tank") == CString(c.tank).Mid(4, 3).GetString())
            {
                const double day = std::stod(t.rows[r].at("Date")) - FixtureStart().m_dt;
                // Subtracting two large date values leaves a tiny remainder. Rounding to a
                // millionth of a day removes it, so that the text equals that of the plain number.
                times.push_back(N(std::round(day * 1e6) / 1e6));
                levels.push_back(t.rows[r].at("Inventory"));
            }
        EXPECT_EQ(times, c.times) << c.tank;
        EXPECT_EQ(levels, c.levels) << c.tank;
    }
    // The five tanks give 4 + 2 + 2 + 3 + 1 = 12 rows; a thirteenth would come from WBALNOT.
    EXPECT_EQ(t.rows.size(), 12u) << "the material without the tank flag has no row";
    // The last row is WBALT05's single point at 0.75 of a day, which is 18 hours. Date keeps the
    // fraction of the day as well, so the time is held in both columns.
    EXPECT_EQ(t.rows.back().at("Time"), "18:00:00");
    EXPECT_EQ(t.rows.back().at("Date"), At(0.75));
    EXPECT_EQ(CSxTableWriter::TimeText(FixtureStart().m_dt + 1.5 + 0.5 / 24), "12:30:00");

    std::vector<double> days;
    // The range runs to day 9 but the horizon ends at 5. The start, day 0, is left out and the
    // horizon's last day is kept.
    m_doc->GetWholeDaysBetween(0.0, 9.0, days);
    EXPECT_EQ(days, (std::vector<double>{1, 2, 3, 4, 5}));
}

TEST_F(SxResultTables, DebugRowsAreTheMovementsIntoEachTank)
{
    Doc({2.0});
    CVRKMaterialObject& m = AddMaterial("WBALCRD");
    const auto member = [](const char* name, double amount)
    {
        auto* x = new CVRKIntervalMemberObject;
        x->m_strName = name;
        x->m_dAmount = amount;
        return x;
    };
    // Just the positive amount counts as a movement into the tank. -3 leaves the tank and 0 moves
    // nothing, so one row remains out of three members. Its material is the code at the end of the
    // name, ANS from PURCANS.
    m.m_arrIntervals[0]->m_arrMembers.Add(member("PURCANS", 0.5));
    m.m_arrIntervals[0]->m_arrMembers.Add(member("SCDUCRD", -3.0));
    m.m_arrIntervals[0]->m_arrMembers.Add(member("SCDUZER", 0.0));
    ASSERT_TRUE(m_doc->WriteSxDebugTable());
    const RecordedTable& t = Table("SXDEBUG");
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].at("Tank"), "CRD");
    EXPECT_EQ(t.rows[0].at("Material"), "ANS");
    EXPECT_EQ(t.rows[0].at("Amount"), "0.5");
    // The row takes its times from the interval, which here spans the whole 2-day period.
    EXPECT_EQ(t.rows[0].at("StartTime"), "00:00:00");
    EXPECT_EQ(t.rows[0].at("StopDate"), At(2.0));
}

TEST_F(SxResultTables, ReceiptAllocationsAreCutIntoTheWholeDaysOfTheirPeriod)
{
    // Period 2 starts at day 5 and lasts 3 days; period 3 lasts 2.5 days.
    CSchedDoc& doc = Doc({5.0, 3.0, 2.5});
    // The batch id is written as SXRqRecID when it is 0 or more. The receipt with -1 takes its
    // place in the list counted from 1, which is 3.
    for (int batch : {0, 7, -1})
    {
        auto* r = new CReceipt;
        r->m_batchId = batch;
        r->m_material = "ANS";
        r->m_amount = 100;
        // A cost of 1e30 stands for no cost and is written as a blank cell.
        r->m_cost = batch == 7 ? 12.5 : 1e30;
        r->m_start = FixtureStart();
        r->m_end = COleDateTime(FixtureStart().m_dt + 4.5);
        doc.m_aReceipts.Add(r);
    }
    CReceipt& third = *doc.m_aReceipts[2];
    auto* a = new CPeriodReceipt("T01");
    // Gives the per-period arrays their three elements before they are filled by index. Index 0 is
    // period 1 here, unlike the batch lists, which are filled from index 1.
    a->SizePeriods(3);
    a->m_tankAmount = 80;
    // The window lasts 1.75 days, from 5.5 to 7.25, so 7 allocated is 4 a day. Cut at days 6 and 7
    // it gives 2, 4 and 1, and the planned 14 gives 4, 8 and 2 in the same way.
    a->m_windowStart[1] = COleDateTime(FixtureStart().m_dt + 5.5);
    a->m_windowEnd[1] = COleDateTime(FixtureStart().m_dt + 7.25);
    a->m_allocatedAmount[1] = 7;
    a->m_plannedAmount[1] = 14;
    a->m_allocatedAmount[0] = 3; // undated: one row with the whole amounts
    a->m_plannedAmount[0] = 6;
    third.m_tankReceipts.Add(a);
    auto* b = new CPeriodReceipt("T02"); // in the half day after period 3's whole days only
    b->SizePeriods(3);
    b->m_windowStart[2] = COleDateTime(FixtureStart().m_dt + 10.2);
    b->m_windowEnd[2] = COleDateTime(FixtureStart().m_dt + 10.4);
    b->m_allocatedAmount[2] = 5;
    third.m_tankReceipts.Add(b);

    ASSERT_TRUE(doc.WriteSxRqRecTable() && doc.WriteSxRqRecTTable() && doc.WriteSxRecptsTable());
    EXPECT_EQ(Table("SXRQREC").Column("SXRqRecID"), (Strings{"0", "7", "3"}));
    EXPECT_EQ(Table("SXRQREC").Column("Cost"), (Strings{"", "12.5", ""}));
    EXPECT_EQ(Table("SXRQREC").Column("StopTime"), (Strings{"12:00:00", "12:00:00", "12:00:00"}));
    EXPECT_EQ(Table("SXRQRECT").Column("Tank"), (Strings{"T01", "T02"}));
    // The amount of T02 was never set, and its 1e+30 is written out here, where the Cost column
    // leaves the cell blank.
    EXPECT_EQ(Table("SXRQRECT").Column("Max"), (Strings{"80", "1e+30"}));

    const RecordedTable& t = Table("SXRECPTS");
    EXPECT_EQ(t.Column("SXRqRecID"), Strings(7, "3"));
    EXPECT_EQ(t.Column("Tank"), (Strings{"T01", "T01", "T01", "T01", "T01", "T02", "T02"}));
    // A period without a window gives one undated row, with zeros if nothing was allocated. T02
    // has no row for period 3: that period starts at day 8, its whole days end at day 10, and the
    // window from 10.2 to 10.4 lies after them.
    EXPECT_EQ(t.Column("PERIOD"), (Strings{"1", "2", "2", "2", "3", "1", "2"}));
    EXPECT_EQ(t.Column("StartDate"), (Strings{"", At(5.5), At(6), At(7), "", "", ""}));
    EXPECT_EQ(t.Column("StopTime"), (Strings{"", "00:00:00", "00:00:00", "06:00:00", "", "", ""}));
    EXPECT_EQ(t.Column("Allocated"), (Strings{"3", "2", "4", "1", "0", "0", "0"}));
    EXPECT_EQ(t.Column("Max"), (Strings{"6", "4", "8", "2", "0", "0", "0"}));
    EXPECT_EQ(doc.m_receiptAllocations.GetSize(), 7) << "the pieces stay for the links table";
}

TEST_F(SxResultTables, LinksJoinUnitEventsFileLinksAndReceiptAllocations)
{
    CSchedDoc& doc = Doc({3.0, 2.0});
    CVRKUnitObject& unit = AddUnit("SCDU");
    AddMode(unit, doc.m_nPeriodSlots, "A", "SCDUCA1");
    AddSequence("SCDUCA1");
    CVRKBatchObject* batch = AddBatch(unit, 1, 0, 0.0, 1.25, 10);
    // The event moves 3 in 0.75 of a day, so 4 a day. The cut at day 1 leaves 2 and 1, written a
    // thousandfold as 2000 and 1000. The WBALGAS event fills exactly one day and stays one row of
    // 2500.
    AddEvent(*batch, "WBALCRD", 0.5, 1.25, -3.0);
    AddEvent(*batch, "WBALGAS", 0.0, 1.0, 2.5);
    // An idle batch without events adds no link.
    AddBatch(unit, 2, 0, 3.0, 4.0, 0, "Idle");
    {
        std::ofstream flo(m_folder.File("Result.flo"));
        flo << "VERSION 6.210\nSUBMODS\nSCDU   Crude unit\n"
               "LINKS1\n"
               "TCRD  SCDU    CRD          100.0          100.0\n" // a unit link's pair: dropped
               "BUY   TXYZ    XYZ           10.0           10.0\n"
               "UTLINKS\n"
               "SCDU  TKWH    KWH            1.0            1.0\n" // not a link section
               "LINKS\n"
               "SCDU  TDEF    GAS            2.0            3.0\n"; // period "0": the whole horizon
    }
    auto* receipt = new CSxRecpt("ABC", "ANS");
    receipt->m_period = 1;
    receipt->m_startTime = 1.0;
    receipt->m_endTime = 2.0;
    receipt->m_allocatedAmount = 4.0;
    doc.m_receiptAllocations.Add(receipt);
    // Without a window this allocation still gets one link. Its start is written as day -1, and
    // its amount stays whole.
    auto* undated = new CSxRecpt("XYZ", "XYZ");
    undated->m_period = 2;
    undated->m_allocatedAmount = 1.0;
    doc.m_receiptAllocations.Add(undated);

    ASSERT_TRUE(doc.WriteSxLinksTable());
    const RecordedTable& t = Table("SXLINKS");
    // The rows come in three groups: unit events, flow file links, receipt allocations. The file's
    // BUY line to TXYZ gives no row; both BUY rows come from the allocations, whose tanks carry
    // the prefix S instead of T.
    EXPECT_EQ(t.Column("NodeFrom"),
              (Strings{"TCRD", "TCRD", "SCDU", "SCDU", "SCDU", "SCDU", "SCDU", "SCDU", "BUY", "BUY"}));
    EXPECT_EQ(t.Column("NodeTo"),
              (Strings{"SCDU", "SCDU", "TGAS", "TDEF", "TDEF", "TDEF", "TDEF", "TDEF", "SABC", "SXYZ"}));
    EXPECT_EQ(t.Column("STRMID"), (Strings{"CRD", "CRD", "GAS", "GAS", "GAS", "GAS", "GAS", "GAS", "ANS", "XYZ"}));
    // Amounts from the flow file are written as they stand, without the factor of a thousand, and
    // are repeated in full for each of the horizon's five days, not divided among them.
    EXPECT_EQ(t.Column("AmountFrom"), (Strings{"2000", "1000", "2500", "2", "2", "2", "2", "2", "4000", "1000"}));
    EXPECT_EQ(t.Column("AmountTo"), (Strings{"2000", "1000", "2500", "3", "3", "3", "3", "3", "4000", "1000"}));
    EXPECT_EQ(t.Column("PERIOD"), (Strings{"1", "1", "1", "0", "0", "0", "0", "0", "1", "2"}));
    EXPECT_EQ(t.Column("StartDate"),
              (Strings{At(0.5), At(1), At(0), At(0), At(1), At(2), At(3), At(4), At(1), At(-1)}));
    EXPECT_EQ(t.Column("StopTime")[1], "06:00:00");

    // Without a flow file the table is not written at all.
    std::filesystem::remove(m_folder.File("Result.flo"));
    // Cleared so that the check below sees this call alone. The missing file is no error, so the
    // call still returns true.
    m_writer->opened.clear();
    EXPECT_TRUE(doc.WriteSxLinksTable());
    EXPECT_TRUE(m_writer->opened.empty());
}

TEST_F(SxResultTables, DamagedFlowFileStopsTheSaveBeforeItsTable)
{
    CSchedDoc& doc = Doc({3.0});
    {
        // Binary mode keeps each line end at one byte on all platforms, which the offset expected
        // below relies on.
        std::ofstream flo(m_folder.File("Result.flo"), std::ios::binary);
        // The zero byte is sent as a single character because a string literal would end at it. It
        // lies at offset 14 + 7 + 10 = 31, after two lines and the first ten characters of the
        // third.
        flo << "VERSION 6.210\nLINKS1\nBUY   TXYZ" << '\0' << "   XYZ\n";
    }
    // The lines can be read back just from the headless log, so the test stops here if another
    // kind of log is installed. Clearing it keeps earlier lines from satisfying the search.
    auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog());
    ASSERT_NE(log, nullptr);
    log->ClearLines();
    EXPECT_FALSE(doc.WriteScheduleTables());
    // The flow file is checked before SXLINKS is opened, so the five tables before it are written
    // and SXLINKS itself is not started.
    EXPECT_EQ(m_writer->opened, Strings(kTables.begin(), kTables.begin() + 5));
    bool said = false;
    // One and the same line has to name the file, the offset and the table; finding them spread
    // over several lines does not count.
    for (const RunLogLine& line : log->GetLines())
        said = said || (line.text.Find("Result.flo is damaged") >= 0 && line.text.Find("offset 31") >= 0 &&
                        line.text.Find("SXLINKS") >= 0);
    EXPECT_TRUE(said);
}

TEST_F(SxResultTables, AFailingTableLeavesTheEarlierTablesAndWritesNoLaterOne)
{
    Doc({2.0});
    AddLevel(AddMaterial("WBALCRD"), 0.0, 5.0);
    // A table whose opening fails is not added to the opened list, so the list ends with SXRQREC,
    // the table before it.
    m_writer->failOpen = "SXRQRECT";
    EXPECT_FALSE(m_doc->WriteScheduleTables());
    EXPECT_EQ(m_writer->opened, (Strings{"SXTNKINV", "SXDEBUG", "SXRQREC"}));
    EXPECT_EQ(Table("SXTNKINV").rows.size(), 1u);

    m_writer->failOpen.clear();
    m_writer->opened.clear();
    // Given as table, dot, column. This failure comes after the table was opened, so SXSKDYLD is
    // itself the last name in the list.
    m_writer->failColumn = "SXSKDYLD.Stream";
    EXPECT_FALSE(m_doc->WriteScheduleTables());
    EXPECT_EQ(m_writer->opened.back(), "SXSKDYLD") << "a failed declaration stops the save before SXSKDYQL";
}

TEST_F(SxResultTables, UnitOperationTables)
{
    // Shows the input: SXSKDLNK
    CSchedDoc& doc = Doc({5.0, 2.0});
    CVRKUnitObject& crude = AddUnit("SCDU");
    crude.m_strText = "Crude distillation unit with a rather long text";
    CVRKModeObject* a = AddMode(crude, doc.m_nPeriodSlots, "A", "SCDUCA1");
    a->m_nSynchronize = 4;
    a->m_strSubMode = "1";
    AddScale(*a, "WBALANS SCDUANS", -1.0);
    AddScale(*a, "WBALBRN SCDUBRN", -1.0);
    AddScale(*a, "WBALLSR SCDULSR", 1.0);
    // The batches below refer to these modes by position: 0 is A, 1 is B, 2 is BB and 3 is C.
    AddMode(crude, doc.m_nPeriodSlots, "B", "SCDUCB1", 1);
    CVRKModeObject* wide = AddMode(crude, doc.m_nPeriodSlots, "BB", "SCDUCB2", 2);
    (void)wide;
    AddMode(crude, doc.m_nPeriodSlots, "C", "", 3);
    AddSequence("SCDUCA1");
    AddSequence("SCDUCB1");
    AddSequence("SCDUCB2");
    // These activities set how a batch's feed is split: 30 to 10 gives ANS three quarters and BRN
    // one quarter.
    SetPrimal("SCDUANS", 1, 30);
    SetPrimal("SCDUBRN", 1, 10);
    AddBatch(crude, 1, 0, 2.5, 3.0, 60); // A: 12 hours, rate 5
    AddBatch(crude, 1, 0, 2.5, 4.0, 80); // A again, same start: same SyncID
    AddBatch(crude, 1, 1, 4.0, 4.0, 10); // length 0: no SXSKDOPS row
    AddBatch(crude, 1, 2, 4.0, 4.5, 10); // a two-letter mode: no SXUNITOP row
    AddBatch(crude, 1, 3, 4.5, 5.0, 10); // no time slice: no SXSKDOPS row
    AddBatch(crude, 2, 0, 5.0, 6.0, 10, "ShutDown");
    crude.m_adShutdownDays[2] = 1.0; // period 2 gives no operation rows
    auto* lnk = new CSxSkdLnk("CDU1", "AX");
    lnk->m_timeSlice = "SCDUCA1";
    doc.m_sxSkdLinks.Add(lnk);
    auto* combined = new CSxSkdLnk("CDU2", "BX");
    combined->m_timeSlice = "SCDUCB1";
    combined->m_combineUnits.AddTail("SCDU");
    doc.m_sxSkdLinks.Add(combined);

    CVRKUnitObject& blender = AddUnit("BGAS");
    AddMode(blender, doc.m_nPeriodSlots, "A", "BGASCA1");
    AddSequence("BGASCA1");
    // This batch gets an SXUNITOP row but none in SXSKDOPS, whose three rows all belong to SCDU.
    AddBatch(blender, 1, 0, 0.0, 1.0, 5);

    CVRKUnitObject& line = AddUnit("LIN1");
    AddMode(line, doc.m_nPeriodSlots, "A", "", 0);
    AddMode(line, doc.m_nPeriodSlots, "B", "", 1);
    auto* transfer = new CTransferLine("LIN1");
    // The order of the two pairs matters. The batch below runs mode 1, and that number picks the
    // second pair, with source tank T03.
    transfer->m_aTransfers.Add(new CTankTransfer("T01", "T02", "LIN1T01", 10));
    transfer->m_aTransfers.Add(new CTankTransfer("T03", "T02", "LIN1T03", 10));
    doc.m_aTransferLines.Add(transfer);
    AddBatch(line, 1, 1, 1.0, 2.0, 7);

    ASSERT_TRUE(doc.WriteSxSkdOpsTable() && doc.WriteSxUnitFdTable() && doc.WriteSxUnitOpTable() &&
                doc.WriteSxTkXferTable());
    const RecordedTable& ops = Table("SXSKDOPS");
    // The time slice with an SXSKDLNK row of no combined units takes its code and mode; the other keeps
    // the unit code and the time slice's last two characters.
    EXPECT_EQ(ops.Column("Code"), (Strings{"CDU1", "CDU1", "SCDU"}));
    EXPECT_EQ(ops.Column("Mode"), (Strings{"AX", "AX", "B2"}));
    // Amount over hours: 60 in half a day is 60 / 12 = 5, and 80 in a day and a half is 80 / 36.
    EXPECT_EQ(ops.Column("Rate"), (Strings{"5", N(80.0 / 36), N(10.0 / 12)}));
    EXPECT_EQ(ops.Column("Hours"), (Strings{"12", "36", "12"}));
    // The unit's text is cut to 32 characters.
    EXPECT_EQ(ops.Column("Description")[0], "Crude distillation unit with a r");
    EXPECT_EQ(ops.Column("Time")[0], "12:00:00");

    const RecordedTable& units = Table("SXUNITOP");
    // The four ids belong to the two A batches, the B batch of length 0 and the blender's batch.
    // The batch in the shutdown period and the transfer line's batch take no number.
    EXPECT_EQ(units.Column("SXUnitOpID"), (Strings{"1", "2", "3", "4"}));
    EXPECT_EQ(units.Column("Unit"), (Strings{"SCDU", "SCDU", "SCDU", "BGAS"}));
    EXPECT_EQ(units.Column("Mode"), (Strings{"A", "A", "B", "A"}));
    EXPECT_EQ(units.Column("Synchronize"), (Strings{"4", "4", "", ""}));
    EXPECT_EQ(units.Column("SyncID"), (Strings{"1", "1", "", ""}));
    EXPECT_EQ(units.Column("Submode"), (Strings{"1", "1", "", ""}));

    const RecordedTable& feeds = Table("SXUNITFD");
    // 60 split 3:1 into 45 and 15 over 2.5-3.0; 80 into 60 and 20 over 2.5-4.0 (a third, two thirds);
    // the day that starts at a feed's end gives a piece of 0.
    EXPECT_EQ(feeds.Column("SXUnitOpID"), (Strings{"1", "1", "1", "1", "2", "2", "2", "2", "2", "2"}));
    EXPECT_EQ(feeds.Column("Tank"), (Strings{"ANS", "ANS", "BRN", "BRN", "ANS", "ANS", "ANS", "BRN", "BRN", "BRN"}));
    EXPECT_EQ(feeds.Column("Amount"), (Strings{"45", "0", "15", "0", "20", "40", "0", N(20.0 / 3), N(40.0 / 3), "0"}));
    EXPECT_EQ(feeds.Column("StartDate")[5], At(3.0));

    const RecordedTable& xfer = Table("SXTKXFER");
    EXPECT_EQ(xfer.Column("SXTkXferID"), Strings{"1"});
    EXPECT_EQ(xfer.Column("Unit"), Strings{"T03"}) << "the source tank of the pair with the mode's number";
}

TEST_F(SxResultTables, LinkTablesAreReadWithTheirChecks)
{
    // Shows the input: SKEDLINK, SLICEMAP, SXSKDSRE
    AddTable("SXSKDLNK", {{"Code", "Mode", "Description", "TimeSlice", "CombineUnit"},
                          {"CDU1", "AX", "Crude", "SCDUCA1", "U1"},
                          {"CDU1", "AX", "", "", "U2"},
                          {"CDU1", "BX", "Other", "SCDUCB1", ""}});
    // Codes differing just in case are kept apart: the row ans survives while the row ANS falls
    // out for its blank HalvikCode.
    AddTable("SXSKDSRE", {{"QuorCode", "HalvikCode", "Mode"}, {"GAS", "G95", "M1"}, {"ANS", "", ""}, {"ans", "A", ""}});
    // The first filled column after TEXT is taken, so SCDU gets D2 although D3 is filled too. SVAC
    // has no filled column and makes no entry.
    AddTable("SLICEMAP",
             {{"ROWNAMES", "TEXT", "D1", "D2", "D3"}, {"SCDU", "x", "", "1", "1"}, {"SVAC", "y", "", "", ""}});
    // A blank TEXT falls back to the row name, and any filled EXCLUDE value other than 0 excludes,
    // as the 2 shows.
    AddTable("SKEDLINK", {{"ROWNAMES", "TEXT", "EXCLUDE"}, {"SCDU", "", "0"}, {"SVAC", "Vacuum", "2"}});
    CSchedDoc& doc = Doc({2.0});
    ASSERT_TRUE(doc.ReadSxSkdLnkTable() && doc.ReadSxSkdSReTable() && doc.ReadSliceMapTable() &&
                doc.ReadSkedLinkTable());
    ASSERT_EQ(doc.m_sxSkdLinks.GetSize(), 2);
    // The two rows of CDU1 and AX become one link that collects U1 and U2. The blanks in the
    // second row do not wipe the description and time slice of the first.
    EXPECT_EQ(doc.m_sxSkdLinks[0]->m_combineUnits.GetCount(), 2);
    EXPECT_EQ(doc.m_sxSkdLinks[0]->m_description, "Crude");
    EXPECT_EQ(doc.m_sxSkdLinks[0]->m_timeSlice, "SCDUCA1");
    ASSERT_EQ(doc.m_sxSkdSRes.GetSize(), 2) << "a blank HalvikCode drops its row";
    EXPECT_EQ(doc.m_sxSkdSRes[0]->m_planningCode, "GAS") << "sorted, capitals first";
    EXPECT_EQ(doc.SchedulerCodeOf("ans"), "A");
    // A code without an entry is returned unchanged.
    EXPECT_EQ(doc.SchedulerCodeOf("ANS"), "ANS");
    ASSERT_EQ(doc.m_sliceMaps.GetSize(), 1);
    EXPECT_EQ(doc.m_sliceMaps[0]->m_sliceColumn, "D2");
    ASSERT_EQ(doc.m_skedLinks.GetSize(), 2);
    EXPECT_EQ(doc.m_skedLinks[0]->m_text, "SCDU");
    EXPECT_FALSE(doc.m_skedLinks[0]->m_exclude);
    EXPECT_TRUE(doc.m_skedLinks[1]->m_exclude);
    // The sheet gives no value for this member, which then holds -1000000 as its mark for none.
    EXPECT_EQ(doc.m_skedLinks[1]->m_combine, -1000000);
    CString code = "SCDU", mode = "B1";
    // Code and mode are passed in with the unit's own values and overwritten in place when the
    // time slice has a link.
    doc.LookupSxSkdLnkCode("SCDUCB1", code, mode);
    EXPECT_EQ(code, "CDU1");
    EXPECT_EQ(mode, "BX");
    TakeMessages();
}

TEST_F(SxResultTables, BadLinkTablesStopTheSaveWithTheirMessage)
{
    struct Case
    {
        const char* table;
        Sheet cells;
        const char* message;
    };
    // The message texts are matched as the program spells them, so a change of wording there has
    // to be made here too. "GAS   " counts as a second GAS because trailing blanks are ignored,
    // and CombineUnit U1 is refused just because code and mode repeat as well.
    const std::vector<Case> cases = {
        {"SXSKDLNK",
         {{"Code", "Mode", "Description", "TimeSlice"}, {"CDU1", "AX", "", ""}},
         "Required column CombineUnit is missing in"},
        {"SXSKDLNK",
         {{"Code", "Mode", "Description", "TimeSlice", "CombineUnit"},
          {"CDU1", "AX", "", "", "U1"},
          {"CDU1", "AX", "", "", "U1"}},
         "Duplicate CombineUnit U1 entry specified for Code CDU1 Mode AX"},
        {"SXSKDLNK",
         {{"Code", "Mode", "Description", "TimeSlice", "CombineUnit"}, {"CDU1", "", "", "", ""}},
         "An empy mode entry was detected in table SXSKDLNK"},
        {"SXSKDSRE",
         {{"QuorCode", "HalvikCode", "Mode"}, {"GAS", "G", ""}, {"GAS   ", "H", ""}},
         "An duplicate QuorCode entry GAS was detected in table SXSKDSRE"},
        {"SLICEMAP",
         {{"ROWNAMES", "TEXT", "D1"}, {"SCDU", "", "1"}, {"SCDU", "", "1"}},
         "Duplicate rowname SCDU detected in table SLICEMAP"},
    };
    for (const Case& c : cases)
    {
        Model().m_tables.DeleteAll();
        AddTable(c.table, c.cells);
        // A new document for each case, so that links read for the case before cannot cause the
        // failure.
        Doc({2.0});
        m_writer->opened.clear();
        TakeMessages();
        EXPECT_FALSE(m_doc->WriteScheduleTables()) << c.message;
        // The link tables are read before the first result table is opened, so a bad one stops the
        // save with nothing written.
        EXPECT_TRUE(m_writer->opened.empty()) << c.message;
        const std::vector<std::string> shown = TakeMessages();
        // Exactly one message also shows that the link tables absent from this workbook are passed
        // over silently.
        ASSERT_EQ(shown.size(), 1u) << c.message;
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    }
}
