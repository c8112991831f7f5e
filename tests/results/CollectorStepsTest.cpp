// The collector's purchase, sale, bound, penalty and override rules on small
// fixtures whose solution files are written record by record, read back from
// the results database with python3's sqlite3.
#include "tests/results/CollectorFixture.h"

#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "platform/afx/Exception.h"

using namespace collectortest;

namespace
{

// Streams CRD, NAP and GAS; groups LPG (GROUPS, group number 3); purchases
// and sales of every kind of row.
class CollectorTransactions : public CollectorFixture
{
protected:
    void SetUp() override
    {
        CollectorFixture::SetUp();
        AddTable({"GROUPS", {"LPG"}, {"Light ends"}, {"GROUP", "NAP"}, {3.7f, 1}});
        // CRD: both VOL and WGT (weight), group 3; NAP: IPRICE 1.5; LPG: a group.
        AddTable({"BUY",
                  {"CRD", "NAP", "LPG"},
                  {"Crude", "Naphtha", "LPG"},
                  {"VOL", "WGT", "IPRICE", "GROUP"},
                  {1, 1, X, 3.7f, X, X, 1.5f, X, X, X, X, X}});
        // CRD: ICOST 2.5; GAS: VPRICE 50 on weight; NAP: VPRICE 40 on volume; LPG: no bounds.
        AddTable({"SELL",
                  {"CRD", "GAS", "NAP", "LPG"},
                  {"Crude", "Gasoline", "Naphtha", "LPG"},
                  {"VOL", "WGT", "ICOST", "VPRICE", "MIN", "MAX"},
                  {X, X, 2.5f, X, X, X, X, 1, X, 50, X, X, 1, X, X, 40, X, X, X, X, X, X, X, X}});
        AddTable({"BOUNDS", {"PURCCRD", "SELLGAS", "SELLXXX"}, {"Crude limit", "Free", "Absent"}, {"FREE"}, {X, 1, X}});
        TableCacheFacts facts;
        facts.streams = {{"CRD", 0.9, 0, 1}, {"NAP", 0.7, 0, 3}, {"GAS", 0.8, 0, 2}};
        WriteTableCache(facts);
        WriteSolution({}, {{"ABUYLPG", 2, 0, 0, 9, 6},
                           {"ASELLPG", 1, 0, 1, 7, 2},
                           {"PURCCRD", 10, -20, 0, 50, 0},
                           {"PURCNAP", 5, -15, 0, INF, -1},
                           {"SELLCRD", 0, 18, 0, INF, 0},
                           {"SELLGAS", 4, 55, 0, INF, 0},
                           {"SELLNAP", 3, 45, 0, 8, 0}});
    }
};

} // namespace

TEST_F(CollectorTransactions, PurchasesSalesPenaltiesGroupsAndBounds)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    // WSPECS is not cached: the run log says so and the step goes on.
    EXPECT_TRUE(LogHas("Entry for table WSPECS missing in table map. Regenerate matrix"));
    ExpectRows({
        // CRD is on weight (WGT wins over VOL) in report group 3; NAP takes VOLBASIS 0.
        {"SELECT StreamID, Activity, VWBasisID, Cost, MaxValue, MarginalValue, ReportGroup, ReportOrder "
         "FROM PrPurchase ORDER BY StreamID",
         "(1, 10.0, 0, 20.0, 50.0, 0.0, 3, 0)\n(2, 5.0, 0, 15.0, None, -1.0, 9999, 1)\n"},
        // CRD at the column's price; GAS's VPRICE 50 on weight over its
        // factor 0.8 (single precision) gives 62.5; NAP's VPRICE 40 on volume stays 40.
        {"SELECT StreamID, Activity, VWBasisID, round(Price, 5), VPRICE, ReportOrder FROM PrSale ORDER BY StreamID",
         "(1, 0.0, 0, 18.0, None, 0)\n(2, 3.0, 1, 40.0, 40.0, 2)\n(3, 4.0, 0, 62.5, 50.0, 1)\n"},
        // Purchase penalties: CRD's ICOST 2.5 times 10; NAP's IPRICE cell
        // gives one of 0. Sale penalties: CRD's ICOST cell gives one of 0;
        // NAP's IPRICE makes its sale price count: 3 x 40.
        {"SELECT PenaltyTypeID, Activity, Tag1 FROM PrPenalty ORDER BY Tag1",
         "(1, 25.0, 'PURCCRD')\n(1, 0.0, 'PURCNAP')\n(1, 0.0, 'SELLCRD')\n(1, 120.0, 'SELLNAP')\n"},
        // Group rows: the purchase keeps the LP bounds, the sale without MIN
        // and MAX cells reports none.
        {"SELECT GroupID, MinValue, MaxValue, MarginalValue FROM PrGroupPurchase", "(1, 0.0, 9.0, 6.0)\n"},
        {"SELECT GroupID, MinValue, MaxValue, MarginalValue FROM PrGroupSale", "(1, None, None, 2.0)\n"},
        // LPG takes number 3; its members: NAP from GROUPS, CRD from BUY's GROUP 3.
        {"SELECT g.Tag, g.GroupNumber, m.MemberID FROM PrGroup g JOIN PrGroupMember m ON m.GroupID = g.GroupID "
         "WHERE g.Tag = 'LPG' ORDER BY m.MemberID",
         "('LPG', 3, 1)\n('LPG', 3, 2)\n"},
        // Bounds: the free row and the column the solution lacks give nothing.
        {"SELECT SequenceID, LPColumnName, Activity, MaxValue, Description FROM PrBound",
         "(0, 'PURCCRD', 10.0, 50.0, 'Crude limit')\n"},
        // Purchases -200 - 75; sales 4 x 55 + 3 x 45 at the columns' costs.
        {"SELECT EconomicSummaryTypeID, Activity FROM PrEconomicSummary WHERE Activity <> 0 "
         "ORDER BY EconomicSummaryTypeID",
         "(7, -275.0)\n(8, 355.0)\n"},
    });
    // CRD is bought while its sale column is 0: the purchase warning.
    bool warned = false;
    if (auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog()))
        for (const RunLogLine& line : log->GetLines())
            warned = warned || (std::string(line.text.GetString()).find("CRD") != std::string::npos &&
                                line.severity == RUNMSG_WARNING);
    EXPECT_TRUE(warned);
}

TEST_F(CollectorTransactions, AParametricOverrideReplacesTheSalePriceAndABadFileIsRefused)
{
    m_model.m_settings.m_UseQlavOn.SetValue(1);
    m_model.m_settings.m_WriteDatabase.SetValue(1);
    WriteSolution({}, {{"SELLGAS", 4, 55, 0, INF, 0}, {"SZZZGAS", 0, 0, 0, INF, 0}});
    const char* override = "SZZZGAS 44.5 * * MIN\n";
    std::ofstream(m_home.path() / "STD" / "ParametricOverrides.dat") << override;
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    // 44.5 on weight over the factor 0.8.
    EXPECT_EQ(Query("SELECT round(Price, 5), VPRICE FROM PrSale WHERE StreamID = 3"), "(55.625, 44.5)\n");

    // A value that is no number: the file is refused naming its line and the table's price stands.
    std::ofstream(m_home.path() / "STD" / "ParametricOverrides.dat") << "SZZZGAS 4x.5 * * MIN\n";
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    EXPECT_EQ(Query("SELECT round(Price, 5), VPRICE FROM PrSale WHERE StreamID = 3"), "(62.5, 50.0)\n");
    bool named = false;
    if (auto* log = dynamic_cast<CHeadlessRunLog*>(&Services::Get().runLog()))
        for (const RunLogLine& line : log->GetLines())
            named =
                named || (std::string(line.text.GetString()).find("ParametricOverrides.dat(1)") != std::string::npos &&
                          line.severity == RUNMSG_WARNING);
    EXPECT_TRUE(named);
}

TEST_F(CollectorTransactions, PenaltiesOfPenaltyDatByTypeWithTheirTotal)
{
    // Shows the input: VPOOL
    AddTable({"BLNXXX", {"GAS"}, {"Gasoline"}, {"SUL"}, {0.1f}});
    for (bool pooling : {false, true})
    {
        SCOPED_TRACE(pooling ? "with VPOOL columns" : "without VPOOL");
        if (pooling)
            AddTable({"VPOOL", {"ABC"}, {""}, {"SUL"}, {1}});
        TableCacheFacts facts;
        facts.streams = {{"CRD", 0.9, 0, 1}, {"NAP", 0.7, 0, 3}, {"GAS", 0.8, 0, 2}};
        WriteTableCache(facts);
        WriteSolution({}, {{"DSULGAS", 5, 0, 0, INF, 0},
                           {"Epencol", 1, -10, 0, INF, 0},
                           {"SPOLABC", 2, 0, 0, INF, 0},
                           {"USULGAS", 3, 0, 0, INF, 0},
                           {"UXYZGAS", 4, 0, 0, INF, 0},
                           {"nSULGAS", 6, 0, 0, INF, 0}});
        WriteFile("penalty.dat", "  Epenrow   USULGAS  2.00000E+00\n"
                                 "  Epenrow   UXYZGAS  1.00000E+00\n"
                                 "  Epenrow   SPOLABC  1.50000E+00\n"
                                 "  Epenrow   nSULGAS  1.00000E+00\n"
                                 "  Epentrg   DSULGAS  1.00000E+00\n"
                                 "    OBJFN   PURCCRD -3.00000E+01\n");
        ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
        // Specification (type 3): 3 x |2| x the Epencol weight 10; another
        // penalty column (type 6): minus the coefficient; the pooling column
        // is type 5 (|x|) only with VPOOL columns; the target (type 8) has weight 1.
        ExpectRows({{"SELECT PenaltyTypeID, Activity, Tag1, Tag2 FROM PrPenalty ORDER BY PenaltyTypeID, Tag1",
                     pooling ? "(3, 60.0, 'GAS', 'SUL')\n(5, 30.0, 'POL', None)\n(6, -40.0, 'UXYZGAS', None)\n"
                               "(8, 5.0, 'GAS', 'SUL')\n"
                             : "(3, 60.0, 'GAS', 'SUL')\n(6, -30.0, 'SPOLABC', None)\n(6, -40.0, 'UXYZGAS', None)\n"
                               "(8, 5.0, 'GAS', 'SUL')\n"},
                    {"SELECT Activity FROM PrEconomicSummary WHERE EconomicSummaryTypeID = 17",
                     pooling ? "(-55.0,)\n" : "(5.0,)\n"}});
    }
}

TEST_F(CollectorTransactions, AFailureInsideAStepFailsTheCaseNamingTheStep)
{
    collector::SetReportWriterObjectsBuilder([](collector::CCollectorContext&) { throw new CInvalidArgException(); });
    EXPECT_FALSE(ExportCase());
    const std::string why = m_export.GetLastError().GetString();
    EXPECT_NE(why.find("BuildRwObjects"), std::string::npos) << why;
    EXPECT_TRUE(LogHas("...BuildLocalPurchase"));
    if (fs::exists(m_home.path() / "STD" / "Results.Mdb"))
    {
        EXPECT_EQ(Query("SELECT count(*) FROM PrCase"), "(0,)\n");
    }
}
