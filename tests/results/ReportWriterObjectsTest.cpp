// The report-writer result objects the solution collector builds with the
// user's groupings (RWGRPBLN, RWGRPSTR, RWGRPUNT), read back from the PrRW*
// tables with python3's sqlite3 against values worked out by hand.
#include "tests/results/CollectorFixture.h"

#include "results/runrecords/LegacyTables.h"
#include "results/runrecords/ReportWriterObjects.h"

using namespace collectortest;

namespace
{

// Three units: SCDU turns 100 CRD into 50 NAP and 50 REF; SREF turns 20 NAP
// into 18 REF and 2 of loss (LOS); SISO turns 10 REF into 10 NAP. Two
// specification blends: GAS of NAP 30, REF 40 and ALK 10 (marginal values
// 1.5, 2.5, 0.5), PRM of REF 28 (3.5). Volume-to-weight factors: CRD 0.85,
// NAP 0.7, REF 0.75, ALK 0.6, GAS 0.74, PRM 0.78, LOS 1.
//
// Groupings: blends GAS and PRM make MOGAS (code MOG); SREF and SISO make the
// unit group UPGR; stream groups MIXSCDU (CRD and NAP of the submodel SCDU,
// running opposite ways) and MIXBMOG (ALK, and XXX which is no stream, as
// blendstocks of the product MOG); HVYBZZZ names a product without a blend
// and ABCXDEF no known kind: both are passed over.
class ReportWriterObjects : public CollectorFixture
{
protected:
    void SetUp() override
    {
        CollectorFixture::SetUp();
        InstallReportWriterObjectsBuilder();
        AddTable({"BUY", {"CRD", "ALK"}, {"Crude", "Alkylate"}, {"COST"}, {30, 70}});
        AddTable({"SELL", {"GAS", "PRM"}, {"Gasoline", "Premium"}, {"PRICE"}, {60, 65}});
        AddTable({"BLENDS", {"GAS", "PRM"}, {"", ""}, {"SPEC"}, {1, 1}});
        AddTable({"BLNMIX", {"NAP", "REF", "ALK"}, {"", "", ""}, {"GAS", "PRM"}, {1, X, 1, 1, 1, X}});
        AddTable(
            {"SUBMODS", {"SCDU", "SREF", "SISO"}, {"Crude unit", "Reformer", "Isomerisation"}, {"REPORT"}, {X, X, X}});
        AddTable({"SCDU", {"VBALCRD", "VBALNAP", "VBALREF"}, {"", "", ""}, {"CRD"}, {1, -0.5f, -0.5f}});
        AddTable({"SREF", {"VBALNAP", "VBALREF", "VBALLOS"}, {"", "", ""}, {"NAP"}, {1, -0.9f, -0.1f}});
        AddTable({"SISO", {"VBALREF", "VBALNAP"}, {"", ""}, {"REF"}, {1, -1}});
        TableCacheFacts facts;
        facts.streams = {{"CRD", 0.85, 1, 1}, {"NAP", 0.7, 1, 16}, {"REF", 0.75, 1, 16}, {"ALK", 0.6, 1, 1},
                         {"GAS", 0.74, 1, 6}, {"PRM", 0.78, 1, 6}, {"LOS", 1, 1, 0}};
        facts.processUnits = {{"SCDU", 0}, {"SREF", 0}, {"SISO", 0}};
        m_facts = facts;
        WriteSolution({}, {{"BALKGAS", 10, 0, 0, INF, 0.5},
                           {"BNAPGAS", 30, 0, 0, INF, 1.5},
                           {"BREFGAS", 40, 0, 0, INF, 2.5},
                           {"BREFPRM", 28, 0, 0, INF, 3.5},
                           {"PURCALK", 10, -70, 0, INF, 0},
                           {"PURCCRD", 100, -30, 0, INF, 0},
                           {"SCDUCRD", 100, 0, 0, INF, 0},
                           {"SELLGAS", 80, 60, 0, INF, 0},
                           {"SELLPRM", 28, 65, 0, INF, 0},
                           {"SISOREF", 10, 0, 0, INF, 0},
                           {"SREFNAP", 20, 0, 0, INF, 0}});
    }
    void AddGroupings()
    {
        AddTable({"RWGRPBLN", {"MOGAS"}, {"Mogas"}, {"GAS", "PRM"}, {1, 0}});
        AddTable({"RWGRPSTR",
                  {"MIXSCDU", "MIXBMOG", "HVYBZZZ", "ABCXDEF"},
                  {"Mixed", "Mixed blendstocks", "Heavy", "Other"},
                  {"CRD", "NAP", "XXX", "ALK", "REF"},
                  {1, 1, X, X, X, X, X, 1, 1, X, X, X, X, X, 1, 1, X, X, X, X}});
        AddTable({"RWGRPUNT", {"UPGR"}, {"Upgraders"}, {"SISO", "SREF"}, {1, 1}});
    }
    TableCacheFacts m_facts;
};

} // namespace

TEST_F(ReportWriterObjects, GroupsRollUpStreamsUnitsBlendsAndFactors)
{
    AddGroupings();
    WriteTableCache(m_facts);
    SetReportWriterGroupingOn(m_model, FALSE);
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    EXPECT_TRUE(IsReportWriterGroupingOn(m_model));
    ExpectRows({
        // Every stream of the model (its own dummy stream "..." too), then
        // one dummy stream per group in the order they were made: the blend
        // group, then each stream group that found a member (two of them
        // share the code MIX).
        {"SELECT Tag FROM PrStream EXCEPT SELECT Tag FROM PrRWStream", ""},
        {"SELECT COUNT(*) - (SELECT COUNT(*) FROM PrStream) FROM PrRWStream", "(3,)\n"},
        {"SELECT Tag, ReportTag, Description, DummyFlag FROM PrRWStream "
         "WHERE StreamID NOT IN (SELECT StreamID FROM PrStream) ORDER BY StreamID",
         "('MOG', 'MOG', 'Mogas', 1)\n('MIX', 'MIX', 'Mixed', 1)\n('MIX', 'MIX', 'Mixed blendstocks', 1)\n"},
        // Their ids follow the model's stream ids, are all different and are
        // their report orders.
        {"SELECT MIN(StreamID) > (SELECT MAX(StreamID) FROM PrStream), COUNT(DISTINCT StreamID), "
         "SUM(ReportOrder <> StreamID) FROM PrRWStream WHERE StreamID NOT IN (SELECT StreamID FROM PrStream)",
         "(1, 3, 0)\n"},
        // The units with the group unit after them (unit ids count from 1);
        // the group takes the report order of its first member in list order.
        {"SELECT UnitID, Tag, Description, ReportOrder FROM PrRWUnit ORDER BY UnitID",
         "(1, 'SCDU', 'Crude unit', 1)\n(2, 'SREF', 'Reformer', 2)\n(3, 'SISO', 'Isomerisation', 3)\n"
         "(4, 'UPGR', 'Upgraders', 3)\n"},
        // SCDU: CRD (+100 in) and NAP (50 out) on the dummy MIX net to 50 in;
        // REF stays. UPGR sums SISO and SREF: NAP 10 out and 20 in, REF 10
        // in and 18 out, and SREF's loss. The grouped units keep nothing.
        {"SELECT u.Tag, s.Tag, round(m.Activity, 3), m.FeedFlag FROM PrRWUnitMaterial m "
         "JOIN PrRWUnit u ON u.UnitID = m.UnitID JOIN PrRWStream s ON s.StreamID = m.StreamID "
         "ORDER BY u.Tag, s.Tag",
         "('SCDU', 'MIX', 50.0, 1)\n('SCDU', 'REF', 50.0, 0)\n('UPGR', 'LOS', 2.0, 0)\n"
         "('UPGR', 'NAP', 10.0, 1)\n('UPGR', 'REF', 8.0, 0)\n"},
        // The loss leaves the reformer as the unit-operation table has it.
        {"SELECT round(m.Activity, 3), m.FeedFlag FROM PrUnitOperationMaterial m "
         "JOIN PrUnit u ON u.UnitID = m.UnitID JOIN PrStream s ON s.StreamID = m.StreamID "
         "WHERE u.Tag = 'SREF' AND s.Tag = 'LOS'",
         "(2.0, 0)\n"},
        // MOG blends what GAS and PRM blend: 108 by volume, 78 by weight.
        // REF, fed by both, loses its marginal value; NAP, fed by GAS alone,
        // keeps it; ALK moved onto the blendstock group's MIX.
        {"SELECT b.Tag, round(q.VolActivity, 3), round(q.WgtActivity, 3) FROM PrRWBlendQuantity q "
         "JOIN PrRWStream b ON b.StreamID = q.BlendID",
         "('MOG', 108.0, 78.0)\n"},
        {"SELECT s.Tag, round(r.VolActivity, 3), round(r.WgtActivity, 3), r.VolMarginalValue FROM PrRWBlendRecipe r "
         "JOIN PrRWStream s ON s.StreamID = r.StreamID ORDER BY s.Tag",
         "('MIX', 10.0, 6.0, 0.0)\n('NAP', 30.0, 21.0, 1.5)\n('REF', 68.0, 51.0, 0.0)\n"},
        {"SELECT s.Tag FROM PrRWBlend b JOIN PrRWStream s ON s.StreamID = b.BlendID ORDER BY s.Tag",
         "('GAS',)\n('MOG',)\n('PRM',)\n"},
        // Group streams carry the plain average of their members' factors
        // (MIX: CRD and NAP; MIX: ALK; MOG: the blends' own factors, weight
        // over volume of their recipes, GAS 57 / 80 and PRM 21 / 28); the
        // members leave.
        {"SELECT s.Tag, round(v.Value, 5) FROM PrRWVTW v JOIN PrRWStream s ON s.StreamID = v.StreamID "
         "ORDER BY s.Tag, v.Value",
         "('LOS', 1.0)\n('MIX', 0.6)\n('MIX', 0.775)\n('MOG', 0.73125)\n('REF', 0.75)\n"},
    });
    // The process's counter has moved past the last dummy stream.
    const std::string last = Query("SELECT MAX(StreamID) FROM PrRWStream");
    EXPECT_EQ(last, "(" + std::to_string(NextReportWriterStreamId() - 1) + ",)\n");
}

TEST_F(ReportWriterObjects, WithoutGroupingsNothingIsBuiltAndTheFlagIsCleared)
{
    WriteTableCache(m_facts);
    SetReportWriterGroupingOn(m_model, TRUE);
    const long before = NextReportWriterStreamId();
    ASSERT_TRUE(ExportCase()) << m_export.GetLastError().GetString();
    EXPECT_FALSE(IsReportWriterGroupingOn(m_model));
    EXPECT_EQ(NextReportWriterStreamId(), before);
    ExpectRows({
        {"SELECT (SELECT COUNT(*) FROM PrRWStream) + (SELECT COUNT(*) FROM PrRWUnit) + "
         "(SELECT COUNT(*) FROM PrRWUnitMaterial) + (SELECT COUNT(*) FROM PrRWBlendQuantity) + "
         "(SELECT COUNT(*) FROM PrRWVTW)",
         "(0,)\n"},
        // The regular objects are there.
        {"SELECT COUNT(*) > 0 FROM PrUnitOperationMaterial", "(1,)\n"},
    });
}
