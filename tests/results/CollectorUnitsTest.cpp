// The collector's utility, unit-operation, group-unit and flow-link steps on a
// two-unit model whose solution file is written record by record, read back
// from the results database with python3's sqlite3.
#include "tests/results/CollectorFixture.h"

#include "formats/RecursionFiles.h"

using namespace collectortest;

namespace {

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
        AddTable({"SUBMODS", {"SCDU", "SREF", "Szzz"}, {"Crude unit", "Reformer", "End"},
                  {"REPORT", "PI", "COMBINE", "SUL"}, {X, X, 3.9f, 2.5f, 1, 0, 3, 0, X, X, 1, X}});
        AddTable({"SCDU", {"VBALCRD", "VBALNAP", "VBALGAS", "UBALSTM"}, {"", "", "", ""}, {"CRD"},
                  {1, -0.5f, -0.5f, 0.2f}});
        AddTable({"SREF", {"VBALNAP", "VBALGAS", "VBALLOS", "UBALPOW"}, {"", "", "", ""}, {"NAP"},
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

}  // namespace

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
