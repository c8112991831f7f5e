// The scheduling table readers on workbooks written at test time: what each
// keeps of its table, the cells it records for the batch library, and the
// message that names a bad table, row or column.
#include "tests/schedule/document/SchedTableFixture.h"

using schedtest::Day;
using schedtest::SchedTableFixture;
using schedtest::Sheet;

namespace
{
std::vector<std::string> Codes(const CSchedDoc& doc)
{
    std::vector<std::string> out;
    for (int i = 0; i < doc.m_aSequences.GetSize(); ++i)
        out.push_back(doc.m_aSequences[i]->m_strCode.GetString());
    return out;
}
} // namespace

class SchedTables : public SchedTableFixture
{
};

TEST_F(SchedTables, SequenceRowsAreCheckedAndKeptInCodeOrder)
{
    AddTable("SEQUENCE", {{"TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch", "Synchronize", "Idle",
                           "BatchMoveIncrement", "Type"},
                          {"SCR1CB1", "", "0", "10", "1", "2", "", "", "TankTransfer  "},
                          {"SCR1CA1", "0.5", "0", "10", "1", "2", "", "", ""},
                          {"SCR1CI1", "", "", "", "", "", "1", "", ""}});
    CSchedDoc& doc = Doc({10, 10});
    ASSERT_TRUE(doc.ReadTimeSliceTable()) << ::testing::PrintToString(TakeMessages());
    EXPECT_EQ(Codes(doc), (std::vector<std::string>{"SCR1CA1", "SCR1CB1", "SCR1CI1"}));
    const CSequence& b = *doc.m_aSequences[1];
    EXPECT_EQ(b.m_nType, 1);
    // A member of a group that has a start value gets Start 0.
    EXPECT_EQ(b.m_dStart, 0.0);
    const CSequence& idle = *doc.m_aSequences[2];
    EXPECT_TRUE(idle.m_bIdle);
    EXPECT_EQ(idle.m_dMaxRate, 1e30);
    EXPECT_DOUBLE_EQ(idle.m_dBatchMoveIncrement, 3.0 / 24.0);
}

TEST_F(SchedTables, BadSequenceRowsAreNamedWithTheirCode)
{
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"SCR1XA1", "0", "0", "10", "1"}, "Invalid TimeSlice SCR1XA1"},
        {{"SCR1CA1", "0", "0", "", "1"}, "A MaxRate entry is missing for TimeSlice SCR1CA1"},
        {{"SCR1CA1", "0", "0", "-1", "1"}, "MaxRate entry -1 is invalid for TimeSlice SCR1CA1"},
        {{"SCR1CA1", "0", "5", "4", "1"}, "MinRate entry 5 is invalid for TimeSlice SCR1CA1"},
        {{"SCR1CA1", "0", "0", "4", "-2"}, "ModeMinBatch entry -2 is invalid for TimeSlice SCR1CA1"},
    };
    for (const auto& [row, text] : cases)
    {
        SCOPED_TRACE(text);
        Model().m_tables.DeleteAll();
        AddTable("SEQUENCE", {{"TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch"}, row});
        CSchedDoc& doc = Doc({10});
        EXPECT_FALSE(doc.ReadTimeSliceTable());
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(text), std::string::npos) << shown[0];
    }
    Model().m_tables.DeleteAll();
    AddTable("SEQUENCE", {{"TimeSlice", "Start", "MinRate", "MaxRate", "ModeMinBatch"},
                          {"SCR1CA1", "0", "0", "4", "1"},
                          {"SCR1CA1", "0", "0", "4", "1"}});
    EXPECT_FALSE(Doc({10}).ReadTimeSliceTable());
    EXPECT_NE(TakeMessages().at(0).find("Duplicate TimeSlice SCR1CA1"), std::string::npos);
    Model().m_tables.DeleteAll();
    AddTable("SEQUENCE", {{"TimeSlice", "Start", "MinRate", "ModeMinBatch"}});
    EXPECT_FALSE(Doc({10}).ReadTimeSliceTable());
    EXPECT_NE(TakeMessages().at(0).find("Required column MaxRate is missing in"), std::string::npos);
}

TEST_F(SchedTables, InventoryLimitsHonourDisableAndTheFirstMinimumColumn)
{
    AddTable("PINV", {{"ROWNAMES", "TEXT", "MIN", "MIN2", "DISABLE", "MAX", "STATIC"},
                      {"DSL", "Diesel", "5", "7", "0", "90", "1"},
                      {"GSL", "Gasoline", "1", "", "1", "50", ""},
                      {"KER", "", "", "7", "", "", ""}});
    CSchedDoc& doc = Doc({10});
    CVRKMaterialObject& dsl = AddMaterial("WBALDSL");
    CVRKMaterialObject& gsl = AddMaterial("WBALGSL");
    CVRKMaterialObject& ker = AddMaterial("VBALKER");
    ker.m_dMin = 1e30;
    ASSERT_TRUE(doc.ReadPinvTable());
    EXPECT_EQ(doc.m_aPinvRows.GetSize(), 2);
    EXPECT_EQ(dsl.m_dMin, 5.0);
    EXPECT_EQ(dsl.m_dMax, 90.0);
    EXPECT_TRUE(dsl.m_bSXStatic);
    EXPECT_EQ(gsl.m_dMax, 0.0); // disabled: unchanged
    EXPECT_EQ(ker.m_dMin, 7.0);
    // Cells right of a filled DISABLE are not recorded.
    int recorded = 0;
    for (int i = 0; i < doc.m_sxTables.m_PINV.m_arrNumericValues.GetSize(); ++i)
        recorded += doc.m_sxTables.m_PINV.m_arrNumericValues[i]->m_nRow == 1 ? 1 : 0;
    EXPECT_EQ(recorded, 2); // MIN and DISABLE
    Model().m_tables.DeleteAll();
    EXPECT_FALSE(doc.ReadPinvTable());
    EXPECT_NE(TakeMessages().at(0).find("Unable to open table PINV"), std::string::npos);
}

TEST_F(SchedTables, BlenderCapacitiesTakeTheirPeriodColumnsBeforeTheCommonOnes)
{
    AddTable("BLNCAP", {{"ROWNAMES", "MIN", "MIN2", "MAX2", "SXMIN", "SXMIN3"},
                        {"B1", "5", "7", "", "", ""},
                        {"B2", "5", "7", "", "3", "4"},
                        {"B3", "", "", "9", "", ""}});
    CSchedDoc& doc = Doc({1, 1, 1});
    ASSERT_TRUE(doc.ReadBlnCapTable());
    const auto row = [&](int i, bool minimum)
    {
        std::vector<double> v;
        const CArray<double, double>& a = minimum ? doc.m_aBlenderCaps[i]->m_minimum : doc.m_aBlenderCaps[i]->m_maximum;
        for (int k = 0; k < a.GetSize(); ++k)
            v.push_back(a[k]);
        return v;
    };
    EXPECT_EQ(row(0, true), (std::vector<double>{5, 5, 7, 5}));
    EXPECT_EQ(row(1, true), (std::vector<double>{3, 3, 3, 4}));
    EXPECT_EQ(row(2, false), (std::vector<double>{1e30, 1e30, 9, 1e30}));
}

TEST_F(SchedTables, CalendarTablesGiveWorkingDaysTransitionsAndRecordedCells)
{
    // Shows the input: HOLIDAYS, TRNSTIME
    AddTable("HOLIDAYS", {{"Date"}, {Day(0.58)}, {Day(10.2)}, {Day(10.7)}, {Day(-1)}});
    AddTable("TRNSTIME", {{"Unit", "FromMode", "ToMode", "Hours"},
                          {"SCR1", "A", "B", "6"},
                          {"SCR1", "A", "", "6"},
                          {"SCR1", "B", "A", "0"}});
    AddTable("TIMEOFF", {{"ROWNAMES", "TEXT", "DAYS"}, {"X", "Y", "2"}});
    CSchedDoc& doc = Doc({10.5});
    ASSERT_TRUE(doc.ReadHolidaysTable());
    ASSERT_EQ(doc.m_aDayFlags.GetSize(), 12);
    for (int d = 0; d < 12; ++d)
        EXPECT_EQ(doc.m_aDayFlags[d], d == 1 || d == 11 ? 0 : 1) << d;
    ASSERT_TRUE(doc.ReadTransitionTimeTable());
    ASSERT_EQ(doc.m_aTransitionTimes.GetSize(), 1);
    ASSERT_EQ(doc.m_aTransitionTimes[0]->m_aModes.GetSize(), 1);
    EXPECT_DOUBLE_EQ(doc.m_aTransitionTimes[0]->m_aModes[0]->m_dDays, 0.25);
    EXPECT_EQ(doc.m_sxTables.m_TRNSTIME.m_arrNumericValues.GetSize(), 2); // the blank ToMode row is skipped
    ASSERT_TRUE(doc.ReadTimeOffTable());
    const CSX_Table& off = doc.m_sxTables.m_TIMEOFF;
    ASSERT_EQ(off.m_arrTextValues.GetSize(), 2);
    EXPECT_EQ(off.m_arrTextValues[0]->m_strColumn, "TEXT");
    EXPECT_EQ(off.m_arrTextValues[0]->m_strValue, "X");
    EXPECT_EQ(off.m_arrTextValues[1]->m_strValue, "Y");
    ASSERT_EQ(off.m_arrNumericValues.GetSize(), 1);
    EXPECT_EQ(off.m_arrNumericValues[0]->m_dValue, 2.0);
}

// The sales NOTDAILY names are made on working days only: a period's rate
// is spread over its working days, so a holiday raises it; the other sales
// keep theirs.
TEST_F(SchedTables, NotDailySalesAreSpreadOverThePeriodsWorkingDays)
{
    // Shows the input: NOTDAILY
    AddTable("HOLIDAYS", {{"Date"}, {Day(2.5)}});
    for (const bool notDaily : {false, true})
    {
        SCOPED_TRACE(notDaily);
        if (notDaily)
            AddTable("NOTDAILY", {{"ROWNAMES", "TEXT"}, {"RFG", "Gasoline"}});
        CSchedDoc& doc = Doc({10, 10}, 0);
        ASSERT_TRUE(doc.ReadHolidaysTable());
        ASSERT_TRUE(doc.ReadNotDailyTable());
        for (const char* name : {"SELLRFG", "SELLJET"})
        {
            auto* sale = new CVRKPrimalObject(doc.m_nPeriodSlots);
            sale->m_strName = name;
            sale->m_arrActivity[1] = 9;
            sale->m_arrActivity[2] = 9;
            doc.m_mapPrimals[name] = sale;
        }
        doc.SpreadNotDailySales();
        // Period 1 has 9 working days of 10, period 2 all 10.
        EXPECT_DOUBLE_EQ(doc.m_mapPrimals["SELLRFG"]->m_arrActivity[1], notDaily ? 10.0 : 9.0);
        EXPECT_DOUBLE_EQ(doc.m_mapPrimals["SELLRFG"]->m_arrActivity[2], 9.0);
        EXPECT_DOUBLE_EQ(doc.m_mapPrimals["SELLJET"]->m_arrActivity[1], 9.0);
    }
}

TEST_F(SchedTables, TransferLinesSkipDisabledTanksAndRefuseDuplicatePairs)
{
    // Shows the input: TNK2TNK
    AddTable("PINV", {{"ROWNAMES", "DISABLE"}, {"T9", "1"}});
    AddTable("TNK2TNK", {{"Line", "TankFrom", "TankTo", "Rate", "MinHours", "Description"},
                         {"A", "T1", "T2", "10", "", "first"},
                         {"A", "T1", "T9", "-5", "", ""},
                         {"A", "T2", "T1", "0", "2", "second"}});
    CSchedDoc& doc = Doc({10});
    ASSERT_TRUE(doc.ReadTankTransferTable(doc.m_nPeriodSlots)) << ::testing::PrintToString(TakeMessages());
    ASSERT_EQ(doc.m_aTransferLines.GetSize(), 1);
    const CTransferLine& line = *doc.m_aTransferLines[0];
    EXPECT_EQ(line.m_strName, "SA");
    EXPECT_EQ(line.m_strDescription, "second");
    ASSERT_EQ(line.m_aTransfers.GetSize(), 2);
    EXPECT_EQ(line.m_aTransfers[1]->m_dHours, 2.0);

    Model().m_tables.DeleteAll();
    AddTable("TNK2TNK", {{"Line", "TankFrom", "TankTo", "Rate"}, {"A", "T1", "T2", "1"}, {"A", "T1", "T2", "2"}});
    EXPECT_FALSE(doc.ReadTankTransferTable(doc.m_nPeriodSlots));
    EXPECT_NE(TakeMessages().at(0).find("Duplicate tank transfer specified for Line SA TrankFrom T1 TankTo T2"),
              std::string::npos);
    Model().m_tables.DeleteAll();
    AddTable("TNK2TNK", {{"Line", "TankFrom", "TankTo", "Rate"}, {"A", "T1", "", "1"}});
    EXPECT_FALSE(doc.ReadTankTransferTable(doc.m_nPeriodSlots));
    EXPECT_NE(TakeMessages().at(0).find("A value is missing in column TankTo"), std::string::npos);
}

TEST_F(SchedTables, ShutdownsBecomeOneBatchPerPeriodTheyReach)
{
    // Shows the input: SHUTDOWN
    AddTable("SHUTDOWN", {{"Unit", "Date", "Days"}, {"SCR1", Day(9), "3"}, {"SCR1", Day(30), "1"}});
    CSchedDoc& doc = Doc({10, 10}, 0);
    auto* screen = new CVRKScreenObject;
    auto* unit = new CVRKUnitObject(doc.m_nPeriodSlots);
    unit->m_strTag = "SCR1";
    screen->m_lstUnits.AddTail(unit);
    doc.m_listScreens.AddTail(screen);
    ASSERT_TRUE(doc.ReadShutdownTable());
    const CVRKBatchList& p1 = *unit->m_paBatches[1];
    const CVRKBatchList& p2 = *unit->m_paBatches[2];
    ASSERT_EQ(p1.GetSize(), 1);
    ASSERT_EQ(p2.GetSize(), 1);
    EXPECT_EQ(p1[0]->m_strSubMode, "Shut-Down");
    EXPECT_DOUBLE_EQ(p1[0]->m_dStartTime, 9.0);
    EXPECT_DOUBLE_EQ(p1[0]->m_dEndTime, 10.0);
    EXPECT_DOUBLE_EQ(p2[0]->m_dEndTime - p2[0]->m_dStartTime, 2.0);
    EXPECT_EQ(unit->m_adShutdownDays[1], 0.0); // "Shut-Down" does not count as "ShutDown"
    Model().m_tables.DeleteAll();
    AddTable("SHUTDOWN", {{"Unit", "Date"}, {"SCR1", Day(1)}});
    EXPECT_FALSE(doc.ReadShutdownTable());
    EXPECT_NE(TakeMessages().at(0).find("Required column Days is missing in"), std::string::npos);
    // A unit neither a screen nor the model holds is named, not left out.
    Model().m_tables.DeleteAll();
    AddTable("SHUTDOWN", {{"Unit", "Date", "Days"}, {"NONE", Day(1), "1"}});
    EXPECT_FALSE(doc.ReadShutdownTable());
    EXPECT_NE(TakeMessages().at(0).find("Table SHUTDOWN, row NONE"), std::string::npos);
}

// A cargo of 240 at 2 an hour (48 a day) lands on day 8 of two 10-day
// periods: 2 days (96) in period 1, 3 days (144) in period 2. Its tank cells
// 100 and 140 are planned by those shares. Both tanks buy through PURCCRD
// (no CRDALLOC), 4.8 and 7.2 a day: each tank takes 48 and 72, which is
// what arrives, so the allocation LP is fixed by its tank rows; tank T01
// gets 8 more than planned in period 1, said in the information lines.
TEST_F(SchedTables, ACargoCrossingAPeriodEndIsSharedByTimeAndAllocatedToTheTanks)
{
    AddTable("RECEIVE", {{"Code", "Date", "Amount", "Rate", "%Note", "T01", "T02"},
                         {"CRD", Day(8), "240", "2", "7", "100", "140"},
                         {"CRD", Day(30), "10", "1", "", "10", ""}});
    CSchedDoc& doc = Doc({10, 10}, 0);
    auto* purchase = new CVRKPrimalObject(doc.m_nPeriodSlots);
    purchase->m_strName = "PURCCRD";
    purchase->m_arrActivity[1] = 4.8;
    purchase->m_arrActivity[2] = 7.2;
    doc.m_mapPrimals["PURCCRD"] = purchase;
    ASSERT_TRUE(doc.ReadReceiveTable()) << ::testing::PrintToString(TakeMessages());

    // The cargo after the horizon makes no receipt.
    ASSERT_EQ(doc.m_aReceipts.GetSize(), 1);
    const CReceipt& r = *doc.m_aReceipts[0];
    EXPECT_DOUBLE_EQ(r.m_ratePerDay, 48.0);
    EXPECT_DOUBLE_EQ(r.m_end.m_dt - r.m_start.m_dt, 5.0);
    EXPECT_DOUBLE_EQ(r.m_periodAmount[0], 96.0);
    EXPECT_DOUBLE_EQ(r.m_periodAmount[1], 144.0);
    EXPECT_DOUBLE_EQ(r.m_periodFraction[0], 0.4);
    EXPECT_DOUBLE_EQ(r.m_periodFraction[1], 0.6);

    const CPeriodReceipt* t1 = r.FindTankReceipt("T01");
    const CPeriodReceipt* t2 = r.FindTankReceipt("T02");
    ASSERT_TRUE(t1 && t2);
    const struct
    {
        const CPeriodReceipt* tank;
        int period;
        double planned, allocated;
    } cases[] = {{t1, 0, 40, 48}, {t1, 1, 60, 72}, {t2, 0, 56, 48}, {t2, 1, 84, 72}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tank->m_tank.GetString() + std::to_string(c.period));
        EXPECT_NEAR(c.tank->m_plannedAmount[c.period], c.planned, 1e-9);
        EXPECT_NEAR(c.tank->m_allocatedAmount[c.period], c.allocated, 1e-6);
    }
    // The tanks take their shares of each period's delivery one after the
    // other: half of period 2's three days each, together from day 10 to 13.
    for (const CPeriodReceipt* t : {t1, t2})
        EXPECT_NEAR(t->m_windowEnd[1].m_dt - t->m_windowStart[1].m_dt, 1.5, 1e-9);
    const double start = schedtest::FixtureStart().m_dt;
    EXPECT_NEAR(std::min(t1->m_windowStart[1].m_dt, t2->m_windowStart[1].m_dt) - start, 10.0, 1e-9);
    EXPECT_NEAR(std::max(t1->m_windowEnd[1].m_dt, t2->m_windowEnd[1].m_dt) - start, 13.0, 1e-9);

    std::vector<std::string> info;
    for (POSITION pos = doc.m_listBuildMessages.GetHeadPosition(); pos;)
        info.push_back(doc.m_listBuildMessages.GetNext(pos).GetString());
    EXPECT_NE(std::find(info.begin(), info.end(),
                        "Receipt of material CRD to tankage in period 1 exceeds table RECEIVE maximum value by "
                        "8.000000."),
              info.end())
        << ::testing::PrintToString(info);

    // Every cell read is recorded, also those of the rows left out.
    const CSX_Table& cells = doc.m_sxTables.m_RECEIVE;
    int notes = 0, amounts = 0;
    for (int i = 0; i < cells.m_arrNumericValues.GetSize(); ++i)
    {
        notes += cells.m_arrNumericValues[i]->m_strColumn == "%Note" ? 1 : 0;
        amounts += cells.m_arrNumericValues[i]->m_strColumn == "Amount" ? 1 : 0;
    }
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(amounts, 2);

    // A negative amount is named by its cell, not left out.
    Model().m_tables.DeleteAll();
    AddTable("RECEIVE", {{"Code", "Date", "Amount", "Rate"}, {"CRD", Day(1), "-5", "1"}});
    EXPECT_FALSE(doc.ReadReceiveTable());
    const std::vector<std::string> said = TakeMessages();
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said[0].find("Table RECEIVE, row CRD"), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("column Amount"), std::string::npos) << said[0];
}

TEST_F(SchedTables, ReceiptTablesWithoutARequiredColumnOrWithABadTankTagStop)
{
    AddTable("RECEIVE", {{"Code", "Date", "Amount"}, {"CRD", Day(1), "5"}});
    EXPECT_FALSE(Doc({10}).ReadReceiveTable());
    EXPECT_NE(TakeMessages().at(0).find("Required column Rate is missing in"), std::string::npos);
    Model().m_tables.DeleteAll();
    AddTable("RECEIVE", {{"Code", "Date", "Amount", "Rate", "TK12"}, {"CRD", Day(1), "5", "1", "5"}});
    EXPECT_FALSE(Doc({10}).ReadReceiveTable());
    EXPECT_NE(TakeMessages().at(0).find("Invalid crude tank tag [TK12]"), std::string::npos);
}

// Rows before the start and after the horizon are left out with a line of
// the build's messages naming the table, the row and its date.
TEST_F(SchedTables, MovementsOutsideTheHorizonAreNamedInTheBuildMessages)
{
    AddTable("RECEIVE", {{"Code", "Date", "Amount", "Rate"}, {"CRD", Day(2), "24", "1"}, {"CRD", Day(30), "10", "1"}});
    AddTable("SHIP", {{"Code", "Date", "Amount", "Rate", "Price"}, {"GAS", Day(-5), "24", "1", "3"}});
    CSchedDoc& doc = Doc({10, 10}, 0);
    ASSERT_TRUE(doc.ReadReceiveTable()) << ::testing::PrintToString(TakeMessages());
    ASSERT_TRUE(doc.ReadShipTable()) << ::testing::PrintToString(TakeMessages());
    EXPECT_EQ(doc.m_aShipments.GetSize(), 0);
    std::vector<std::string> outside;
    for (POSITION pos = doc.m_listBuildMessages.GetHeadPosition(); pos;)
    {
        const std::string line = doc.m_listBuildMessages.GetNext(pos).GetString();
        if (line.find("outside the schedule's horizon") != std::string::npos)
            outside.push_back(line);
    }
    ASSERT_EQ(outside.size(), 2u) << ::testing::PrintToString(outside);
    EXPECT_EQ(outside[0].rfind("Table RECEIVE, row 2 (CRD): the movement of 2027-01-31 00:00", 0), 0u) << outside[0];
    EXPECT_EQ(outside[1].rfind("Table SHIP, row 1 (GAS): the movement of 2026-12-27 00:00", 0), 0u) << outside[1];
}

// TankPrev.dat: the first block's counters, then the second's, period by
// period and PINV row by PINV row, each to the first material in key order
// whose key ends with the row's code. A file that ends early keeps what it
// holds and is named with where it ends.
TEST_F(SchedTables, PreviousTankCountersAreReadFromTankPrevAndADamagedFileIsNamed)
{
    CSchedDoc& doc = Doc({10, 10, 10}, 0);
    AddMaterial("VBALABC");
    AddMaterial("WBALABC");
    AddMaterial("WBALDEF");
    doc.m_aPinvRows.Add("ABC");
    doc.m_aPinvRows.Add("DEF");
    const auto write = [&](int ints)
    {
        std::string bytes;
        for (std::int32_t v = 1; v <= ints; ++v)
            bytes.append(reinterpret_cast<const char*>(&v), 4);
        std::ofstream(m_folder.path() / "TankPrev.dat", std::ios::binary) << bytes;
    };
    const auto counter = [&](int tank, int period)
    {
        const CPeriodMinMaxCount& c = *doc.m_aTankRelaxCounts[tank]->m_aPeriodCounts[period];
        return std::pair{c.m_nMinCount, c.m_nMaxCount};
    };

    write(12);
    ASSERT_TRUE(doc.ReadPreviousTankLevels());
    ASSERT_EQ(doc.m_aTankRelaxCounts.GetSize(), 3);
    // Period index 2, PINV row 1 is the integer at offset 20 (the sixth) and 44.
    EXPECT_EQ(counter(2, 2), std::pair(6, 12));
    EXPECT_EQ(counter(0, 0), std::pair(1, 7));
    EXPECT_EQ(counter(1, 0), std::pair(-1, -1)); // WBALABC: ABC goes to VBALABC
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "TankPrev-000.dat"));
    EXPECT_TRUE(doc.m_listBuildMessages.IsEmpty());

    write(8);
    ASSERT_TRUE(doc.ReadPreviousTankLevels());
    ASSERT_EQ(doc.m_aTankRelaxCounts.GetSize(), 3);
    EXPECT_EQ(counter(2, 0), std::pair(2, 8));
    EXPECT_EQ(counter(0, 1), std::pair(3, -1));
    EXPECT_EQ(counter(0, 2), std::pair(5, -1));
    EXPECT_EQ(counter(2, 2), std::pair(6, -1));
    ASSERT_EQ(doc.m_listBuildMessages.GetCount(), 1);
    const std::string line = doc.m_listBuildMessages.GetHead().GetString();
    EXPECT_NE(line.find("TankPrev.dat is damaged: it ends at byte 32, in its second counters at period index 1, "
                        "PINV row 0 (ABC); 8 of its 12 counters were read"),
              std::string::npos)
        << line;
}
