// The collector's utility, unit-operation, group-unit and flow-link steps on a
// two-unit model whose solution file is written record by record, read back
// from the results database with python3's sqlite3.
#include "tests/results/CollectorFixture.h"

#include "formats/RecursionFiles.h"

using namespace collectortest;

namespace
{

// SCDU turns 100 of CRD into 50 NAP and 50 GAS using steam (UBALSTM 0.2);
// SREF turns 50 NAP into 45 GAS and 5 of loss (LOS) and makes power
// (UBALPOW -0.3). Steam is bought (PURCSTM 20, no cost: the UBALSTM dual
// -4 prices it), power sold (SELLPOW 15, no price: |dual 2| + reduced cost
// 0.5). Both units are combined into group unit 3 (COMBINE 3.9 and 3).
// Recursion.fil recurses the steam coefficient of SCDUCRD to 0.25.
class CollectorUnits : public CollectorFixture
{
protected:
    void SetUp() override
    {
        CollectorFixture::SetUp();
        AddTable({"BUY", {"CRD"}, {"Crude"}, {"COST"}, {30}});
        AddTable({"SELL", {"GAS"}, {"Gasoline"}, {"PRICE"}, {60}});
        AddTable({"UTILBUY", {"STM"}, {"Steam"}, {"COST"}, {X}});
        AddTable({"UTILSEL", {"POW"}, {"Power"}, {"PRICE"}, {X}});
        AddTable({"BLNXXX", {"GAS"}, {""}, {"SUL"}, {0.01f}});
        AddTable({"SUBMODS",
                  {"SCDU", "SREF", "Szzz"},
                  {"Crude unit", "Reformer", "End"},
                  {"REPORT", "PI", "COMBINE", "SUL"},
                  {X, X, 3.9f, 2.5f, 1, 0, 3, 0, X, X, 1, X}});
        // SCDU's report rows over its columns CRD (100) and HVY (20): a
        // text, a ratio before any numerator, a total, an average, a
        // numerator and its ratio; an unknown kind and a short name are
        // not report rows.
        AddTable(
            {"SCDU",
             {"VBALCRD", "VBALNAP", "VBALGAS", "UBALSTM", "PTXTR01", "PXYZD01", "PYLDT01", "PYLDA013", "PYLDN01",
              "PYLDD01", "PYLDX01", "PSHRT"},
             {"", "", "", "", "Yields", "Orphan", "Total", "Average", "Numerator", "Denominator", "Other", "Short"},
             {"CRD", "HVY"},
             {1, X, -0.5f, X, -0.5f, X, 0.2f, X, X, X, 1, 1, 0.5f, 0.25f, 2, 5, 1, X, X, 0.5f, 1, 1, 1, 1}});
        AddTable({"SREF",
                  {"VBALNAP", "VBALGAS", "VBALLOS", "UBALPOW"},
                  {"", "", "", ""},
                  {"NAP"},
                  {1, -0.9f, -0.1f, -0.3f}});
        TableCacheFacts facts;
        facts.streams = {{"CRD", 0.85, 1, 1}, {"NAP", 0.7, 1, 16}, {"GAS", 0.75, 1, 2}, {"LOS", 1, 1, 0}};
        facts.utilities = {"STM", "POW"};
        facts.processUnits = {{"SCDU", 0}, {"SREF", 0}};
        WriteTableCache(facts);
        WriteSolution({{"UBALSTM", 0, 0, -INF, 0, -4}, {"UBALPOW", 0, 0, -INF, 0, 2}},
                      {{"PURCCRD", 100, -30, 0, INF, 0},
                       {"PURCSTM", 20, 0, 0, INF, 0},
                       {"SCDUCRD", 100, 0, 0, INF, 0},
                       {"SCDUHVY", 20, 0, 0, INF, 0},
                       {"SELLGAS", 95, 60, 0, INF, 0},
                       {"SELLPOW", 15, 0, 0, INF, 0.5},
                       {"SREFNAP", 50, 0, 0, INF, 0}});
        CRecursionFile image;
        image.bounds = {0, 0, 1, 1, 1};
        image.firstNames = {"UBALSTM"};
        image.secondNames = {"SCDUCRD"};
        image.columns = {' '};
        image.values = {0.25};
        CString error;
        ASSERT_TRUE(WriteRecursionFile(CString(m_home.File("STD/Recursion.fil").c_str()), image,
                                       RecursionPrecision::Single, error))
            << error.GetString();
    }
};

} // namespace

TEST_F(CollectorUnits, UtilitiesUnitOperationsGroupUnitsAndLinks)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        // Steam: no cost, so the shadow price is minus the balance's dual;
        // power: no price, so |dual| plus the reduced cost.
        {"SELECT u.Tag, p.Activity, p.Cost, p.ShadowPrice FROM PrUtilityPurchase p "
         "JOIN PrUtility u ON u.UtilityID = p.UtilityID",
         "('STM', 20.0, 0.0, 4.0)\n"},
        {"SELECT u.Tag, s.Activity, s.Price, s.MarginalValue FROM PrUtilitySale s "
         "JOIN PrUtility u ON u.UtilityID = s.UtilityID",
         "('POW', 15.0, 2.5, 0.5)\n"},
        // Material operations: feeds by the coefficient's sign, the loss
        // stream reported negated and leaving the unit.
        {"SELECT n.Tag, s.Tag, round(o.Activity, 3), o.FeedFlag FROM PrUnitOperationMaterial o "
         "JOIN PrUnit n ON n.UnitID = o.UnitID JOIN PrStream s ON s.StreamID = o.StreamID ORDER BY n.Tag, s.Tag",
         "('SCDU', 'CRD', 100.0, 1)\n('SCDU', 'GAS', 50.0, 0)\n('SCDU', 'NAP', 50.0, 0)\n"
         "('SREF', 'GAS', 45.0, 0)\n('SREF', 'LOS', 5.0, 0)\n('SREF', 'NAP', 50.0, 1)\n"},
        // The steam coefficient 0.2 recursed to 0.25; power leaves SREF.
        {"SELECT n.Tag, u.Tag, round(o.Activity, 3), o.FeedFlag FROM PrUnitOperationUtility o "
         "JOIN PrUnit n ON n.UnitID = o.UnitID JOIN PrUtility u ON u.UtilityID = o.UtilityID ORDER BY n.Tag",
         "('SCDU', 'STM', 25.0, 1)\n('SREF', 'POW', 15.0, 0)\n"},
        // Both units ran (ReportFlag 2); SREF's PI cell 0 marks it marginal.
        {"SELECT Tag, ReportFlag, MarginalFlag FROM PrUnit ORDER BY Tag", "('SCDU', 2, 0)\n('SREF', 2, 1)\n"},
        // The SUL cell 2.5 is a multiplier; 0 keeps the flag.
        {"SELECT n.Tag, q.QualityFlag, q.MultiplierValue, q.ReportOrder FROM PrUnitQuality q "
         "JOIN PrUnit n ON n.UnitID = q.UnitID ORDER BY n.Tag",
         "('SCDU', 0, 2.5, 1)\n('SREF', 1, 0.0, 1)\n"},
        // Group unit 3 is named after its first member; NAP made by one
        // member and used by the other sums to nothing and is left out.
        {"SELECT GroupUnitID, Tag, ReportTag FROM PrGroupUnit", "(3, 'SCDU', 'Group SCDU')\n"},
        {"SELECT s.Tag, round(g.Activity, 3), g.FeedFlag FROM PrGroupUnitMaterial g "
         "JOIN PrStream s ON s.StreamID = g.StreamID ORDER BY s.Tag",
         "('CRD', 100.0, 1)\n('GAS', 95.0, 0)\n('LOS', 5.0, 0)\n"},
        // Links: crude bought into SCDU, naphtha from SCDU to SREF, gasoline
        // from both units to the sale; the loss goes nowhere.
        {"SELECT s.Tag, l.SourceUnitTypeID, l.SourceID, l.DestinationUnitTypeID, l.DestinationID "
         "FROM PrLink l JOIN PrStream s ON s.StreamID = l.StreamID ORDER BY s.Tag, l.SourceID",
         "('CRD', 0, 0, 1, 1)\n('GAS', 1, 1, 3, 0)\n('GAS', 1, 2, 3, 0)\n('NAP', 1, 1, 1, 2)\n"},
        {"SELECT u.Tag, l.SourceUnitTypeID, l.SourceID, l.DestinationUnitTypeID, l.DestinationID "
         "FROM PrUtilityLink l JOIN PrUtility u ON u.UtilityID = l.UtilityID ORDER BY u.Tag",
         "('POW', 1, 2, 3, 0)\n('STM', 0, 0, 1, 1)\n"},
    });
}

TEST_F(CollectorUnits, SubmodelReportRows)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    // Numbered in row order: the ratio without a numerator (2) and the
    // numerator (5) take numbers but make no row. Total 1000 x (0.5 x 100 +
    // 0.25 x 20); average (2 x 100 + 5 x 20) / 120 with the decimals of its
    // eighth character; the ratio 100 / (0.5 x 20) takes the numerator's
    // text and tag.
    ExpectRows({
        {"SELECT PRowID, PRowTypeID, round(Activity, 6), NumberofDecimals, PRowText, Tag, UnitID FROM PrPRow "
         "ORDER BY PRowID",
         "(1, 1, None, None, 'Yields', 'PTXTR01', 1)\n(3, 2, 55000.0, 0, 'Total', 'PYLDT01', 1)\n"
         "(4, 3, 2.5, 3, 'Average', 'PYLDA013', 1)\n(6, 4, 10.0, 2, 'Numerator', 'PYLDN01', 1)\n"},
    });
}

namespace
{

// Crude unit SCD1 (crude unit tag CD1) splits 100 of CRD into LN1 30, LN2 20
// and HN1 50. CRDDISTL's report row REPORT1 (no text) takes CD1's product
// columns; the cuts LN1 and HN1 of CRDCUTS put LN2 into the cut of LN1.
class CollectorCrudeUnits : public CollectorFixture
{
protected:
    void SetUp() override
    {
        CollectorFixture::SetUp();
        AddTable({"BUY", {"CRD"}, {"Crude"}, {"COST"}, {30}});
        AddTable({"SELL", {"LN1", "LN2", "HN1"}, {"", "", ""}, {"PRICE"}, {50, 50, 40}});
        AddTable({"SUBMODS", {"SCD1"}, {"Crude unit"}, {"REPORT"}, {X}});
        AddTable({"CRDDISTL", {"REPORT1"}, {""}, {"CD1"}, {1}});
        AddTable({"CRDCUTS", {"LN1", "HN1"}, {"", ""}, {"TYPE"}, {1, 1}});
        AddTable({"CRDPOOLS", {"LN1", "HN1"}, {"", ""}, {"CD1"}, {1, 1}});
        // Columns CRD (the feed, 1 on its own balance row) and the pooled
        // cut columns LN+ and HN- (pool 1); only CRD runs.
        AddTable({"SCD1",
                  {"VBALCRD", "VBALLN1", "VBALLN2", "VBALHN1"},
                  {"", "", "", ""},
                  {"CRD", "LN+", "HN-"},
                  {1, X, X, -0.3f, X, X, -0.2f, X, X, -0.5f, X, X}});
        TableCacheFacts facts;
        facts.streams = {{"CRD", 0.85, 1, 1}, {"LN1", 0.72, 1, 2}, {"LN2", 0.7, 1, 2}, {"HN1", 0.8, 1, 2}};
        facts.processUnits = {{"SCD1", 0}};
        // LN2 names LN1 as its alternate; XXX, a tag the model lacks, names HN1.
        facts.alternateTags = {{"LN2", "LN1"}, {"XXX", "HN1"}};
        WriteTableCache(facts);
        WriteSolution({}, {{"PURCCRD", 100, -30, 0, INF, 0},
                           {"SCD1CRD", 100, 0, 0, INF, 0},
                           {"SELLLN1", 30, 50, 0, INF, 0},
                           {"SELLLN2", 20, 50, 0, INF, 0},
                           {"SELLHN1", 50, 40, 0, INF, 0}});
    }
};

} // namespace

TEST_F(CollectorCrudeUnits, CrudeReportUnitMergesProductsByCut)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        // The report unit comes after the model's units, ordered before them.
        {"SELECT UnitID, Tag, Description, ReportOrder, SpecialUnitFlag, CrudeUnitFlag FROM PrUnit ORDER BY UnitID",
         "(1, 'SCD1', 'Crude unit', 1, 0, 1)\n(2, 'REPORT1', 'Crude Unit REPORT1', -1, 1, 0)\n"},
        {"SELECT o.UnitID, s.Tag, round(o.Activity, 3), o.FeedFlag FROM PrUnitOperationMaterial o "
         "JOIN PrStream s ON s.StreamID = o.StreamID ORDER BY o.UnitID, s.Tag",
         "(1, 'CRD', 100.0, 1)\n(1, 'HN1', 50.0, 0)\n(1, 'LN1', 30.0, 0)\n(1, 'LN2', 20.0, 0)\n"
         "(2, 'CRD', 100.0, 1)\n(2, 'HN1', 50.0, 0)\n(2, 'LN1', 50.0, 0)\n"},
    });
}

TEST_F(CollectorCrudeUnits, AlternateStreams)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        {"SELECT s.Tag, a.Tag, x.NodeID = x.AlternateNodeID FROM PrAlternateStream x "
         "JOIN PrStream s ON s.StreamID = x.StreamID JOIN PrStream a ON a.StreamID = x.AlternateStreamID ORDER BY "
         "s.Tag",
         "('LN2', 'LN1', 1)\n('XXX', 'HN1', 1)\n"},
        // The unknown tag is a dummy stream.
        {"SELECT Tag, Description, DummyFlag FROM PrStream WHERE Tag = 'XXX'", "('XXX', 'MissingAlternateTag', 1)\n"},
        // Each stream takes the factor of its alternate.
        {"SELECT s.Tag, round(v.Value, 4) FROM PrVTW v JOIN PrStream s ON s.StreamID = v.StreamID "
         "WHERE s.Tag IN ('LN1', 'LN2', 'HN1', 'XXX') ORDER BY s.Tag",
         "('HN1', 0.8)\n('LN1', 0.72)\n('LN2', 0.72)\n('XXX', 0.8)\n"},
    });
}

namespace
{

// Crudes CRD and CR2 both name the crude ALT as their alternate: one group.
// Only CRD is bought, so it is reported under ALT's tag. GS2 names GAS (an
// ordinary alternate), as does NEW, a tag the model lacks; NOP names no
// stream. Utility ST2 names STM and has no balance row of its own. The
// calculated pool PCL (PCALC) has no stream either.
class CollectorAlternates : public CollectorFixture
{
protected:
    void SetUp() override
    {
        CollectorFixture::SetUp();
        AddTable({"BUY", {"CRD", "CR2", "ALT"}, {"", "", ""}, {"COST"}, {30, 31, 32}});
        AddTable({"SELL", {"GAS"}, {"Gasoline"}, {"PRICE"}, {60}});
        AddTable({"UTILBUY", {"STM", "ST2"}, {"Steam", "Steam 2"}, {"COST"}, {X, X}});
        AddTable({"PCALC", {"PCLGAS", "SHORT"}, {"", ""}, {"SUL"}, {1, 1}});
        TableCacheFacts facts;
        facts.streams = {
            {"CRD", 0.85, 1, 9}, {"CR2", 0.86, 1, 9}, {"ALT", 0.87, 1, 9}, {"GAS", 0.75, 1, 2}, {"GS2", 0.7, 1, 2}};
        facts.utilities = {"STM", "ST2"};
        facts.alternateTags = {{"CRD", "ALT"}, {"CR2", "ALT"}, {"GS2", "GAS"}, {"NEW", "GAS"}, {"ZZZ", "NOP"}};
        facts.alternateUtilityTags = {{"ST2", "STM"}, {"STM", "NOP"}};
        WriteTableCache(facts);
        WriteSolution({{"UBALSTM", 0, 0, -INF, 0, -4}}, {{"PURCCRD", 100, -30, 0, INF, 0},
                                                         {"PURCCR2", 0, -31, 0, INF, 0},
                                                         {"PURCALT", 0, -32, 0, INF, 0},
                                                         {"PURCST2", 20, 0, 0, INF, 0},
                                                         {"SELLGAS", 100, 60, 0, INF, 0}});
    }
};

} // namespace

TEST_F(CollectorAlternates, CrudeGroupsUtilitiesAndStreams)
{
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    ExpectRows({
        // The crude pairs make a group, not alternate rows; ZZZ makes nothing.
        {"SELECT s.Tag, a.Tag FROM PrAlternateStream x JOIN PrStream s ON s.StreamID = x.StreamID "
         "JOIN PrStream a ON a.StreamID = x.AlternateStreamID ORDER BY s.Tag",
         "('GS2', 'GAS')\n('NEW', 'GAS')\n"},
        {"SELECT Tag, Description, DummyFlag FROM PrStream WHERE Tag IN ('NEW', 'ZZZ', 'PCL', 'SHO') ORDER BY Tag",
         "('NEW', 'MissingAlternateTag', 1)\n('PCL', \"Pcalc'd Pool\", 1)\n"},
        // CRD, the one member bought, is relabelled; CR2 keeps its tag.
        {"SELECT Tag, ReportTag FROM PrStream WHERE Tag IN ('CRD', 'CR2') ORDER BY Tag",
         "('CR2', 'CR2')\n('CRD', 'ALT')\n"},
        {"SELECT Description FROM PrStream WHERE Tag = 'CRD'", "('CRD: AltCrude ALT',)\n"},
        {"SELECT s.Tag, p.Description FROM PrPurchase p JOIN PrStream s ON s.StreamID = p.StreamID "
         "WHERE s.Tag = 'CRD'",
         "('CRD', 'CRD: AltCrude ALT')\n"},
        {"SELECT u.Tag, a.Tag FROM PrAlternateUtility x JOIN PrUtility u ON u.UtilityID = x.UtilityID "
         "JOIN PrUtility a ON a.UtilityID = x.AlternateUtilityID",
         "('ST2', 'STM')\n"},
        // ST2 is balanced on STM's row: no cost, so the shadow price is minus its dual.
        {"SELECT u.Tag, p.Activity, p.ShadowPrice FROM PrUtilityPurchase p JOIN PrUtility u "
         "ON u.UtilityID = p.UtilityID",
         "('ST2', 20.0, 4.0)\n"},
    });
}

TEST_F(CollectorAlternates, CrudesKeepTheirLabelsWithoutTheZeroPurchaseSection)
{
    // Shows the input: ZeroPSSectionOn
    m_model.m_settings.m_ZeroPSSectionOn.SetValue(0);
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    EXPECT_EQ(Query("SELECT ReportTag FROM PrStream WHERE Tag = 'CRD'"), "('CRD',)\n");
}
