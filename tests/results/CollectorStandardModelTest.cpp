// The solution collector on a small standard model: its table cache written
// by the formats/ writers, its SOLUTION.FIL and penalty.dat from
// tests/data/results/collector (glpsol's optimum), collected and written by
// the results export and read back with python3's sqlite3 against values
// worked out by hand (see make_standard_model.py).
#include "tests/results/CollectorFixture.h"

#include "appcore/ReceiptsAndShipments.h"
#include "formats/RecursionFiles.h"
#include "results/export/ExportHooks.h"
#include "results/runrecords/LegacyTables.h"
#include "tables/excel/WksWriter.h"

using namespace collectortest;

namespace
{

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
        AddTable(
            {"SCDU", {"VBALCRD", "VBALGAS", "VBALFUE", "CCAPCDU"}, {"", "", "", ""}, {"CRD"}, {1, -0.6f, -0.4f, 1}});
        AddTable({"BOUNDS", {"SELLFUE"}, {"Fuel sale limit"}, {"MAX"}, {20}});
        AddTable({"BLNXXX", {"GAS", "FUE"}, {"", ""}, {"SUL"}, {0.01f, 1.5f}});
        m_facts.streams = {{"CRD", 0.85, 1, 1 | 8}, {"GAS", 0.74, 1, 2}, {"FUE", 0.0, 1, 2}};
        m_facts.processUnits = {{"SCDU", 0}};
        m_facts.volumeWeightBasis = 1;
        WriteTableCache(m_facts);
    }

    TableCacheFacts m_facts;
};

// Receipts and shipments handed to the collector.
class FakeReceipts : public IReceiptsAndShipments
{
public:
    BOOL ReadReceipts(const CString& modelName, std::vector<RawReceipt>& receipts, CString&) override
    {
        asked = modelName;
        RawReceipt r;
        r.start = 46000.25;
        r.material = "CRD";
        r.amount = 120;
        r.ratePerHour = 5;
        r.cost = 31.5;
        receipts.push_back(r);
        r.material = "XYZ"; // no stream of the model: not stored
        receipts.push_back(r);
        return TRUE;
    }
    BOOL ReadShipments(const CString&, std::vector<RawShipment>& shipments, CString&) override
    {
        RawShipment s;
        s.start = 46001;
        s.material = "GAS";
        s.amount = 48;
        s.ratePerHour = 2;
        s.price = 60;
        shipments.push_back(s);
        return TRUE;
    }
    CString asked;
};

} // namespace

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
        // The categories' names as a report shows them.
        {"SELECT e.EconomicSummaryTypeID, t.Description, e.Activity FROM PrEconomicSummary e "
         "JOIN PrEconomicSummaryType t ON t.EconomicSummaryTypeID = e.EconomicSummaryTypeID WHERE e.Activity <> 0 "
         "ORDER BY e.EconomicSummaryTypeID",
         "(7, 'Purchases', -2400.0)\n(8, 'Sales', 3580.0)\n"},
        {"SELECT EconomicSummaryTypeID, Description FROM PrEconomicSummaryType "
         "WHERE EconomicSummaryTypeID IN (9, 10, 11, 14, 17) ORDER BY EconomicSummaryTypeID",
         "(9, 'Utility purchases')\n(10, 'Utility sales')\n(11, 'Inventory change')\n(14, 'Operating cost')\n"
         "(17, 'Penalties')\n"},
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

// Qualities that follow from the known ones through the model's INDEX curve
// (rows in pairs: RVP's points, then SUL's): RVP = 5 + 2 x SUL, so the
// products' sulphur gives RVP 5.02 and 8 (origin 4), which BLNXXX leaves empty.
TEST_F(CollectorStandardModel, StreamQualitiesDerivedThroughTheIndexCurve)
{
    for (auto& t : m_tables)
        if (t->m_strName == "BLNXXX")
        {
            t->m_arrColumnNames.Add("RVP");
            t->m_arrValues.RemoveAll();
            for (float v : {0.01f, X, 1.5f, X})
                t->m_arrValues.Add(v);
        }
    AddTable({"INDEX", {"RVP", "SUL"}, {"", ""}, {"1", "2", "3"}, {5, 7, 9, 0, 1, 2}});
    WriteTableCache(m_facts);
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        {"SELECT q.Tag, s.StreamID, round(s.Value, 4), s.OriginID FROM PrStreamQuality s "
         "JOIN PrQuality q ON q.QualityID = s.QualityID ORDER BY s.StreamID, q.Tag",
         "('RVP', 2, 5.02, 4)\n('SUL', 2, 0.01, 1)\n('RVP', 3, 8.0, 4)\n('SUL', 3, 1.5, 1)\n"},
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

// Recursion.fil's two passes (the first infeasible) become the case's
// solution states 1 and 2 with the model's out-of-tolerance counts; the case
// keeps the last pass's counts, and the feasibility indicator sees the
// infeasible first pass. SOLNKPIS indicators take their values from the
// capacity limit (ZLIM), a stream quality (N + quality + stream) and a column.
TEST_F(CollectorStandardModel, RecursionPassesAndIndicatorValues)
{
    // Shows the input: SOLNKPIS
    AddTable({"SOLNKPIS",
              {"ZLIMCDU", "NSULFUE", "PURCCRD", "ZLIMXXX"},
              {"Crude unit use", "Fuel sulphur", "Crude", ""},
              {"YELLOW", "RED"},
              {1, 2, X, 5, X, X, X, X}});
    WriteTableCache(m_facts);
    CRecursionFile image;
    image.bounds = {0, 0, 0, 0, 0};
    image.passes = {{1210, 'I', 7, 4, 2}, {1180, 'O', 3, 1, 0}};
    image.columns = {' '};
    CString error;
    ASSERT_TRUE(
        WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image, RecursionPrecision::Single, error))
        << error.GetString();
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        {"SELECT SequenceID, ObjectiveFunction, SolutionStatus, RecursionTypeID, LPIterations, PropOutofTolerance, "
         "DistrOutofTolerance FROM PrRecursionLog ORDER BY SequenceID",
         "(1, 1210.0, 5, 1, 7, 4, 2)\n(2, 1180.0, 1, 1, 3, 1, 0)\n"},
        {"SELECT ModelID, SequenceID, PropOutofTolerance, DistrOutofTolerance FROM PrRecursionLogModel "
         "ORDER BY SequenceID",
         "(1, 1, 4, 2)\n(1, 2, 1, 0)\n"},
        {"SELECT PropOutofTolerance, DistrOutofTolerance FROM PrCase", "(1, 0)\n"},
        // FPI 1: state 1 is infeasible, state 2 is not; OPI then 0. The
        // SOLNKPIS indicators: ZLIMCDU the crude unit's use 80, NSULFUE
        // FUE's fixed sulphur 1.5, PURCCRD the column's activity 80; ZLIMXXX
        // names no capacity and gets no value. A warning value the table
        // leaves empty is stored as the unset 1e30.
        {"SELECT k.Tag, round(v.Value, 4), k.YellowValue, k.RedValue FROM PrKpi k "
         "LEFT JOIN PrKpiValue v ON v.KpiID = k.KpiID ORDER BY k.KpiID",
         "('FPI', 1.0, 0.1, 1.1)\n('STATUS', 1.0, 1.1, 1.5)\n('PENALTIES', 0.0, 1e-09, 1e-08)\n"
         "('SOB', 1.0, 1.0, 5.0)\n('UOB', 0.0, 1.0, 5.0)\n('OPI', 0.0, 0.1, 1.1)\n"
         "('ZLIMCDU', 80.0, 1.0, 2.0)\n('NSULFUE', 1.5, 1e+30, 5.0)\n('PURCCRD', 80.0, 1e+30, 1e+30)\n"
         "('ZLIMXXX', None, 1e+30, 1e+30)\n"},
        {"SELECT KpiID, Tag, Anchor FROM PrKpiAnchor WHERE Anchor <> '' ORDER BY KpiID",
         "(8, 'FUE', 'SpecBlend_FUE')\n(9, 'CRD', 'Material_Purchases')\n"},
    });
}

// The node steps at the end of a model: UNITS gives the streams their units
// (one unit for two streams, the later STDCONV winning), GASES the gas
// streams (measured in the GVOL unit), HBALDEF the hydrogen balance streams
// and qualities; CRDBLEND the crude blends' shares; the receipts interface
// the model's receipts and shipments.
TEST_F(CollectorStandardModel, UnitsGasesHydrogenCrudeBlendsReceiptsAndShipments)
{
    // Shows the input: CRDBLEND, GASES, UNITS
    m_facts.streams.push_back({"HYD", 0.1, 0, 0});
    AddTable({"UNITS", {"GAS", "FUE", "CRD", "HYD"}, {"KBBL", "KBBL", "", "KLB"}, {"STDCONV"}, {6.25f, 6.5f, 2, X}});
    AddTable({"GASES", {"HYD", "XXX"}, {"Hydrogen", ""}, {}, {}});
    AddTable({"CRDBLEND", {"GAS1", "FUE2", "ZZZ3"}, {"", "", ""}, {"CRDA"}, {3, 1, 4}});
    WriteTableCache(m_facts);
    {
        WksWriter w(WksWriter::FileMode);
        ASSERT_EQ(w.WksWriterCreate(CString(m_home.File("STD/HBALDEF.Xls").c_str())), 0);
        const int columns[] = {0, 1}, widths[] = {10, 10};
        w.WksWriterWriteHeader(columns, widths, 2);
        const char* rows[][2] = {{"TAG", "QUALITY"}, {"HYD", "SUL"}, {"FUE", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                if (*rows[r][c])
                    w.WksWriterWriteText(r, c, rows[r][c], TRUE);
        ASSERT_EQ(w.WksWriterClose(), 0);
    }
    auto fake = std::make_unique<FakeReceipts>();
    FakeReceipts* readers = fake.get();
    SetReceiptsAndShipments(std::move(fake));
    const bool exported = ExportCase();
    const CString asked = readers->asked;
    ASSERT_TRUE(exported) << m_export.GetLastError().GetString();
    EXPECT_EQ(asked, "STD");
    ExpectRows({
        {"SELECT UOMTypeID, Description, STDCONV FROM PrUOMType ORDER BY UOMTypeID",
         "(0, 'MTONS', 1.0)\n(1, 'BBLS', 1.0)\n(2, 'KSCF', 1.0)\n(3, 'KBBL', 6.5)\n(4, 'KLB', 1.0)\n"},
        // GAS and FUE (on volume) in KBBL; HYD (on weight) in KLB, its gas
        // volume in KSCF; CRD's row has no unit text.
        {"SELECT StreamID, VWBasisID, UOMTypeID FROM PrUnitofMeasure WHERE StreamID > 0 ORDER BY StreamID, VWBasisID",
         "(1, 0, 0)\n(1, 1, 1)\n(2, 0, 0)\n(2, 1, 3)\n(3, 0, 0)\n(3, 1, 3)\n(4, 0, 4)\n(4, 1, 2)\n"},
        {"SELECT ModelID, StreamID FROM PrGasStream", "(1, 4)\n"},
        {"SELECT StreamID FROM PrHydrogenStream ORDER BY StreamID", "(3,)\n(4,)\n"},
        {"SELECT q.Tag FROM PrHydrogenQuality h JOIN PrQuality q ON q.QualityID = h.QualityID", "('SUL',)\n"},
        // CRD blended from 3 parts GAS and 1 part FUE; ZZZ is no stream.
        {"SELECT BlendID, StreamID, Value FROM PrCrdBlend ORDER BY StreamID", "(1, 2, 0.75)\n(1, 3, 0.25)\n"},
        {"SELECT ModelID, StreamID, Amount, Rate, Cost, CrudeMixFlag FROM PrReceive", "(1, 1, 120.0, 5.0, 31.5, 0)\n"},
        {"SELECT ModelID, StreamID, Amount, Rate, Price FROM PrShip", "(1, 2, 48.0, 2.0, 60.0)\n"},
    });

    // Receipts that cannot be read: the run log says why and the case is stored.
    SetReceiptsAndShipments(nullptr);
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    EXPECT_TRUE(LogHas("Reading receipts and shipments"));
    EXPECT_EQ(Query("SELECT count(*) FROM PrReceive"), "(0,)\n");
}

// In a nonlinear run a blend's volume-to-weight factor is its weight over its
// volume quantity (BWBL / BVBL), a recursed pool's its quality-balance
// quantities' (QWBL / QVBL); a zero volume keeps the table map's factor. A
// gas with a recursed specific gravity has its factor scaled by GVTW / VTW.
TEST_F(CollectorStandardModel, NonlinearFactorsFromTheQuantityColumns)
{
    // Shows the input: GVTW
    m_model.m_settings.m_UseQlavOn.SetValue(1);
    m_model.m_settings.m_VTW.SetValue(2);
    m_model.m_settings.m_GVTW.SetValue(0.5);
    m_facts.streams.push_back({"BLD", 0.7, 1, 4});
    m_facts.streams.push_back({"HYD", 0.1, 0, 0});
    AddTable({"BLENDS", {"GAS", "BLD"}, {"Gasoline", "Other blend"}, {}, {}});
    AddTable({"GASES", {"HYD"}, {"Hydrogen"}, {}, {}});
    AddTable({"PGUESS", {"HYD"}, {"Hydrogen"}, {"SPG"}, {0.09f}});
    WriteTableCache(m_facts);
    CRecursionFile image;
    image.bounds = {1, 1, 1, 1, 1};
    image.firstNames = {"RSPGHYD"};
    image.secondNames = {""};
    image.columns = {' '};
    image.values = {0.08};
    CString error;
    ASSERT_TRUE(
        WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image, RecursionPrecision::Double, error))
        << error.GetString();
    WriteSolution({{"VBALCRD", 0, 0, -INF, 0, 30}}, {{"BVBLBLD", 0, 0, 0, INF, 0},
                                                     {"BVBLGAS", 20, 0, 0, INF, 0},
                                                     {"BWBLBLD", 5, 0, 0, INF, 0},
                                                     {"BWBLGAS", 15, 0, 0, INF, 0},
                                                     {"PURCCRD", 80, -30, 0, 100, 0},
                                                     {"QVBLFUE", 10, 0, 0, INF, 0},
                                                     {"QWBLFUE", 8, 0, 0, INF, 0}});
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows(
        {{"SELECT StreamID, round(Value, 4) FROM PrVTW ORDER BY StreamID",
          "(1, 0.85)\n(2, 0.75)\n(3, 0.8)\n(4, 0.7)\n(5, 0.025)\n"},
         {"SELECT StreamID, round(Value, 4), OriginID FROM PrStreamQuality WHERE StreamID = 5", "(5, 0.08, 2)\n"}});
}

// The run's first case records where every input table of the model comes
// from (model 1 of a standard model); later cases of the run add nothing.
TEST_F(CollectorStandardModel, TheFirstCaseRecordsTheTableSourcesOnce)
{
    InstallLegacyTablesWriter(nullptr);
    m_model.AddTableIfMissing("BUY", 0);
    m_model.AddTableIfMissing("SELL", 0);
    m_model.SortTables();
    m_model.FindTable("BUY")->AddSourceText("Purchases.xlsx[BUY]", true, COleDateTime());
    m_model.FindTable("SELL")->AddSourceText("Sales.xlsx", true, COleDateTime());
    m_model.FindTable("SELL")->AddSourceText("Extra.xlsx", false, COleDateTime());
    m_export.BeginRun(46000.5);
    m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
    ASSERT_TRUE(m_export.ExportCase(true, false, 1, CString(), 1, false, false)) << m_export.GetLastError().GetString();
    ASSERT_TRUE(m_export.ExportCase(false, false, 1, CString(), 2, false, false))
        << m_export.GetLastError().GetString();
    m_export.CloseDatabases();
    SetLegacyTablesWriter(nullptr);
    ExpectRows({
        {"SELECT ModelID, TableName, Sheet, Enabled FROM PrSpreadsheetTables ORDER BY TableName, Enabled",
         // The model file keeps its sources in lower case.
         "(1, 'BUY', 'buy', 1)\n(1, 'SELL', None, None)\n(1, 'SELL', None, 1)\n"},
    });
}

// A case filled and then written after the run has moved on (the next case's
// settings applied, its solution file written over the old one) is written
// with what it was filled with: into the results file its settings name,
// with their values, and the table sources the model held.
TEST_F(CollectorStandardModel, AFilledCaseIsWrittenWithTheSettingsItWasFilledWith)
{
    InstallLegacyTablesWriter(nullptr);
    m_model.AddTableIfMissing("BUY", 0);
    m_model.SortTables();
    m_model.FindTable("BUY")->AddSourceText("Purchases.xlsx[BUY]", true, COleDateTime());
    m_model.m_settings.m_MAXPASS.SetValue(25);
    m_export.BeginRun(46000.5);
    m_export.m_dObjective = 0;
    m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
    m_export.m_nCase = 1;
    std::unique_ptr<CCaseWrite> job;
    ASSERT_TRUE(m_export.FillCase(true, false, 1, CString(), 1, false, false, job));
    ASSERT_TRUE(job);

    m_model.m_settings.m_MAXPASS.SetValue(3);
    m_model.m_settings.m_DatabaseOutputFile.SetValue("Moved.Mdb");
    fs::remove(m_home.path() / "STD" / "SOLUTION.FIL");
    m_model.AddTableIfMissing("SELL", 0);
    m_model.SortTables();
    m_model.FindTable("SELL")->AddSourceText("Sales.xlsx", true, COleDateTime());
    const BOOL written = CQuorDbExport::WriteCase(*job);
    SetLegacyTablesWriter(nullptr);
    ASSERT_TRUE(written) << job->context->GetLastError().str();
    m_export.TakeCaseOutcome(*job);
    m_export.CloseDatabases();

    EXPECT_FALSE(fs::exists(m_home.path() / "STD" / "Moved.Mdb"));
    int position = 1;
    for (POSITION pos = m_model.m_settings.m_list.GetHeadPosition(); pos; ++position)
        if (m_model.m_settings.m_list.GetNext(pos) == &m_model.m_settings.m_MAXPASS)
            break;
    ExpectRows({{"SELECT IntegerValue FROM PrSetting WHERE SettingTypeID = " + std::to_string(position), "(25,)\n"},
                {"SELECT CaseID, ObjectiveFunction FROM PrCase", "(1, 0.0)\n"},
                {"SELECT TableName, Sheet FROM PrSpreadsheetTables", "('BUY', 'buy')\n"}});
    EXPECT_TRUE(LogHas("Succeeded to write solution data to database"));
}
