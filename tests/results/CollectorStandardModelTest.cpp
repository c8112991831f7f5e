// The solution collector on a small standard model: its table cache written
// by the formats/ writers, its SOLUTION.FIL and penalty.dat from
// tests/data/results/collector (glpsol's optimum), collected and written by
// the results export and read back with python3's sqlite3 against values
// worked out by hand (see make_standard_model.py).
#include "tests/results/CollectorFixture.h"

using namespace collectortest;

namespace {

class CollectorStandardModel : public CollectorFixture
{
protected:
    void SetUp() override
    {
        CollectorFixture::SetUp();
        m_model.m_settings.m_VOLBASIS.SetValue(1);
        m_model.m_settings.m_TITLE1.SetValue("Standard ");
        m_model.m_settings.m_TITLE2.SetValue("fixture");
        CopyDataFile("results/collector/SOLUTION.FIL", "SOLUTION.FIL");
        CopyDataFile("results/collector/penalty.dat", "penalty.dat");
        AddTable({"BUY", {"CRD"}, {"Arab light crude oil for the unit"}, {"COST", "MAX"}, {30, 100}});
        AddTable({"SELL", {"GAS", "FUE"}, {"Gasoline", "Fuel oil"}, {"PRICE", "MAX"}, {60, X, 35, 20}});
        AddTable({"CAPS", {"CCDU"}, {"Crude unit"}, {"MAX"}, {80}});
        AddTable({"SUBMODS", {"SCDU"}, {"Crude distillation"}, {}, {}});
        AddTable({"SCDU", {"VBALCRD", "VBALGAS", "VBALFUE", "CCAPCDU"}, {"", "", "", ""}, {"CRD"},
                  {1, -0.6f, -0.4f, 1}});
        AddTable({"BOUNDS", {"SELLFUE"}, {"Fuel sale limit"}, {"MAX"}, {20}});
        AddTable({"BLNXXX", {"GAS", "FUE"}, {"", ""}, {"SUL"}, {0.01f, 1.5f}});
        TableCacheFacts facts;
        facts.streams = {{"CRD", 0.85, 1, 1 | 8}, {"GAS", 0.74, 1, 2}, {"FUE", 0.0, 1, 2}};
        facts.processUnits = {{"SCDU", 0}};
        facts.volumeWeightBasis = 1;
        WriteTableCache(facts);
    }
};

}  // namespace

TEST_F(CollectorStandardModel, PurchasesSalesBoundsAndEconomicSummaryReadBackByPython)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        // The model is node 1 (the dummy node is 0); its streams in header
        // order after the Dummy Stream; FUE's factor 0 stored as 1.
        {"SELECT ModelID, ModelName, ModelTypeID, Tag, Description FROM PrModel",
         "(1, 'STD', 0, '.', 'Standard fixture')\n"},
        {"SELECT StreamID, Tag, Description, ReportOrder, DummyFlag FROM PrStream ORDER BY StreamID",
         "(0, '...', 'Dummy Stream', 0, 1)\n(1, 'CRD', 'Arab light crude oil', 1, 0)\n"
         "(2, 'GAS', 'Gasoline', 2, 0)\n(3, 'FUE', 'Fuel oil', 3, 0)\n"},
        {"SELECT NodeID, StreamID, round(Value, 4) FROM PrVTW ORDER BY StreamID",
         "(1, 1, 0.85)\n(1, 2, 0.74)\n(1, 3, 1.0)\n"},
        // Purchases: cost is minus the column's objective coefficient; the
        // basic column has no marginal value; volume basis from VOLBASIS.
        {"SELECT NodeID, StreamID, Activity, VWBasisID, Cost, MinValue, MaxValue, MarginalValue, ReportGroup, "
         "ReportOrder, Description FROM PrPurchase",
         "(1, 1, 80.0, 1, 30.0, 0.0, 100.0, 0.0, 9999, 0, 'Arab light crude oil')\n"},
        // Sales at the column's price; FUE at its bound with marginal value
        // 35, GAS unbounded (null).
        {"SELECT StreamID, Activity, VWBasisID, Price, MinValue, MaxValue, MarginalValue, MarketID, VPRICE, "
         "ReportOrder FROM PrSale ORDER BY StreamID",
         "(2, 48.0, 1, 60.0, 0.0, None, 0.0, 0, None, 0)\n(3, 20.0, 1, 35.0, 0.0, 20.0, 35.0, 0, None, 1)\n"},
        {"SELECT ModelID, SequenceID, LPColumnName, Activity, MinValue, MaxValue, MarginalValue, Description "
         "FROM PrBound",
         "(1, 0, 'SELLFUE', 20.0, 0.0, 20.0, 35.0, 'Fuel sale limit')\n"},
        // Purchases -2400 (type 7) and sales 2880 + 700 (type 8) add up to the objective 1180.
        {"SELECT EconomicSummaryTypeID, Activity FROM PrEconomicSummary WHERE Activity <> 0 "
         "ORDER BY EconomicSummaryTypeID",
         "(7, -2400.0)\n(8, 3580.0)\n"},
        {"SELECT sum(Activity), count(*) FROM PrEconomicSummary", "(1180.0, 17)\n"},
        {"SELECT count(*) FROM PrPenalty", "(0,)\n"},
        // Balances: 12 units of fuel left over put VBALFUE out of balance.
        {"SELECT StreamID, Activity, Slack, MarginalValue, VWBasisID, OutofBalanceFlag FROM PrMaterialBalance "
         "ORDER BY StreamID",
         "(1, 0.0, 0.0, 30.0, 1, 0)\n(2, 0.0, 0.0, 60.0, 1, 0)\n(3, -12.0, 12.0, 0.0, 1, 1)\n"},
        // KPIs: optimal, no penalties, one material imbalance.
        {"SELECT k.Tag, v.Value FROM PrKpi k JOIN PrKpiValue v ON v.KpiID = k.KpiID ORDER BY k.KpiID",
         "('FPI', 0.0)\n('STATUS', 1.0)\n('PENALTIES', 0.0)\n('SOB', 1.0)\n('UOB', 0.0)\n('OPI', 0.0)\n"},
        // Definitions: the unit from the header, described by SUBMODS; the capacity by CAPS.
        {"SELECT UnitID, Tag, Description, ReportOrder FROM PrUnit", "(1, 'SCDU', 'Crude distillation', 1)\n"},
        {"SELECT CapacityID, Tag, Description, ReportFlag FROM PrCapacity", "(1, 'CDU', 'Crude unit', 1)\n"},
        {"SELECT UOMTypeID, Description FROM PrUOMType ORDER BY UOMTypeID", "(0, 'MTONS')\n(1, 'BBLS')\n(2, 'KSCF')\n"},
        // The standard groups: #PURC holds the crude, #SELL both products.
        {"SELECT g.Tag, m.MemberID FROM PrGroup g JOIN PrGroupMember m ON m.GroupID = g.GroupID "
         "ORDER BY g.Tag, m.MemberID",
         "('#CRUD', 1)\n('#PURC', 1)\n('#SELL', 2)\n('#SELL', 3)\n"},
        // The primal rows now name the model's node.
        {"SELECT DISTINCT NodeID FROM PrPrimalColumn", "(1,)\n"},
    });
}

// The quality and limit steps run inside the sequence: the crude unit's
// capacity row CCAPCDU (at its bound 80, dual 6) gives the capacity limit
// with the marginal value's sign turned; the products' sulphur from BLNXXX
// gives fixed stream qualities (origin 1).
TEST_F(CollectorStandardModel, CapacityLimitsAndStreamQualitiesAreCollected)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        {"SELECT ModelID, CapacityID, Activity, MinValue, MaxValue, MarginalValue FROM PrCapacityLimit",
         "(1, 1, 80.0, None, 80.0, -6.0)\n"},
        {"SELECT q.Tag, s.StreamID, round(s.Value, 4), s.OriginID FROM PrStreamQuality s "
         "JOIN PrQuality q ON q.QualityID = s.QualityID ORDER BY s.StreamID",
         "('SUL', 2, 0.01, 1)\n('SUL', 3, 1.5, 1)\n"},
        {"SELECT count(*) FROM PrPenalty", "(0,)\n"},
    });
}

TEST_F(CollectorStandardModel, AnUnreadableTableMapFailsTheCaseNamingTheFileAndStoresNothing)
{
    fs::remove(m_home.path() / "STD" / "tables.map");
    EXPECT_FALSE(ExportCase());
    const std::string why = m_export.GetLastError().GetString();
    EXPECT_NE(why.find("table map of the model STD"), std::string::npos) << why;
    EXPECT_NE(why.find("tables.map"), std::string::npos) << why;
    if (fs::exists(m_home.path() / "STD" / "Results.Mdb"))
    {
        EXPECT_EQ(Query("SELECT count(*) FROM PrCase"), "(0,)\n");
    }
}
