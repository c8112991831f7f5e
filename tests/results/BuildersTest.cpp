// The builders the solution collector calls: model definitions read from a
// table cache written with the project's own writer (GASES, UNITS, REPORT,
// CRDBLEND, VPOOL), alternate tags and crudes, material and utility balances
// with their out-of-balance reports, KPI values and economic-summary lines,
// each checked against values worked by hand.
#include "formats/RecursionFiles.h"
#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "formats/TableMapSummary.h"
#include "model/QuorModelFile.h"
#include "results/ResultsContext.h"
#include "results/objects/DbObjects.h"
#include "tables/excel/WksWriter.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Stands for a cell without a value in the tables below. Several builders treat it differently
// from a zero.
constexpr float kMissing = CTableFilTable::kMissing;

// Values are given row by row: with two columns, {3, 0, 1, 0} means 3 and 0 for the first row,
// then 1 and 0 for the second. There must be rows times columns of them. The texts are optional
// and belong to the rows in order.
void MakeTable(CTableFilTable& t, const char* name, std::vector<const char*> rows, std::vector<const char*> columns,
               std::vector<float> values, std::vector<const char*> texts = {})
{
    t.Reset(name);
    for (const char* r : rows)
        t.m_arrRowNames.Add(r);
    for (const char* c : columns)
        t.m_arrColumnNames.Add(c);
    for (const char* x : texts)
        t.m_arrRowTexts.Add(x);
    for (float v : values)
        t.m_arrValues.Add(v);
}

// Holds a small model in memory: one case with one period, an empty model definition and a node. A
// test adds the streams and rows it needs, calls a builder directly and compares the objects it
// leaves, so no model has to be solved.
class BuildersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        // Table caches, recursion files and the balance workbook are read from the model
        // directory, so the folder has to exist before a test writes one there.
        std::filesystem::create_directories(m_home.path() / "FIXLP");
        m_model.m_strModelName = "FIXLP";
        m_model.SetModelDirectory(CString(m_home.File("FIXLP").c_str()));
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_export.m_pMainModel = &m_model;
        // Messages to the host are kept as "severity:text", for example "1:Stream CRD is out of
        // balance by 0.0002", so a test can check the severity and the wording in one comparison.
        m_export.m_pfnHostMessage = [this](const CString& text, int, int severity)
        { m_messages.push_back(std::to_string(severity) + ":" + std::string(text)); };
        // The single period is named ".", and the primal periods the tests add use the same name
        // to be matched with it.
        m_case.m_periods.push_back(std::make_unique<CDbPeriod>(&m_export));
        m_case.m_periods.back()->m_strName = ".";
        m_case.m_periods.back()->m_strTag = ".";
        m_case.m_periods.back()->m_dDays = 30;
    }
    // The installed presenter is a member of this fixture, so it has to be taken out before the
    // fixture is destroyed.
    void TearDown() override { SetMessagePresenter(m_previous); }
    // Writes the tables given as the model's whole cache, a map file and a data file that belong
    // together. A second call in the same test replaces the first cache, so a table not passed
    // again is gone.
    void WriteCache(const std::vector<const CTableFilTable*>& tables)
    {
        CTableMapSummary summary;
        CString error;
        ASSERT_TRUE(formats::WriteClassicTableCache(CString(m_home.File("FIXLP/tables.map").c_str()),
                                                    CString(m_home.File("FIXLP/tables.fil").c_str()), tables,
                                                    m_model.m_settings.m_ModelTables.GetValue(), 0, summary, error))
            << error.GetString();
    }
    // The list owns the stream, and the reference returned is for setting further fields. Sorting
    // after each addition lets a test add tags in any order. A volume flag of 1 marks a stream
    // balanced by volume, 0 one balanced by weight.
    CDbStream& AddStream(const char* tag, long id, long volumeFlag = 0)
    {
        CDbStream* s = m_dbModel.m_streams.Add(std::make_unique<CDbStream>(CString(tag), &m_export));
        s->m_nId = id;
        s->m_nVolumeFlag = volumeFlag;
        s->m_strMessageName = tag;
        m_dbModel.m_streams.Sort();
        return *s;
    }
    CDbPeriod& Period() { return *m_case.m_periods.front(); }

    testsupport::TempFolder m_home{"builders"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    // Declared before the case, the model and the node because their initialisers take its
    // address; members are destroyed in reverse order, so it also outlives them.
    CResultsContext m_export;
    CDbCase m_case{1, &m_export};
    CDbModel m_dbModel{1L, &m_export};
    CDbNode m_node{&m_export};
    std::vector<std::string> m_messages;
};

} // namespace

TEST_F(BuildersTest, DefinitionsFromTheTableCache)
{
    CTableFilTable gases, units, report, crdblend;
    // NOS is listed as a gas but no stream has that tag, so only FGS may reach the list of gas
    // streams.
    MakeTable(gases, "GASES", {"FGS", "NOS"}, {"X"}, {1, 1});
    // The row text is the unit's tag. CRD and GSL share BBL with factors 2 and 3, while FGS has
    // KSCF and no factor.
    MakeTable(units, "UNITS", {"CRD", "FGS", "GSL"}, {"STDCONV"}, {2, kMissing, 3}, {"BBL", "KSCF", "BBL"});
    MakeTable(report, "REPORT", {"A", "B", "C", "D", "E"}, {"VAL"}, {1, kMissing, 3, kMissing, 5},
              {"Labour", "x", "Catalyst and chemicals for the fixture refinery, per day", "y", "Rent"});
    MakeTable(crdblend, "CRDBLEND", {"CRD1", "GSL2", "ZER1"}, {"CRDX", "FGSY"}, {3, 0, 1, 0, kMissing, 0});
    WriteCache({&gases, &units, &report, &crdblend});
    AddStream("CRD", 0);
    AddStream("FGS", 1, 1);
    AddStream("GSL", 2);
    AddStream("ZER", 3);

    // GASES without UseQlavOn: the list is filled, no value changes.
    m_dbModel.m_qualities.Add(std::make_unique<CDbQuality>(CString("SPG"), &m_export))->m_nId = 4;
    // The weight factor of stream FGS (id 1) at node 1. It is the value that the gas handling may
    // change, so it is checked after both builds.
    Period().m_vtws.Add(std::make_unique<CDbVTW>(1, 1, &m_export))->m_dValue = 2;
    Period().m_streamQualities.Add(std::make_unique<CDbStreamQuality>(1, 1, 4, &m_export))->m_nOriginID = 2;
    EXPECT_TRUE(m_node.BuildGasStreams(&m_model, m_case, m_dbModel));
    ASSERT_EQ(m_dbModel.m_gasStreams.GetSize(), 1);
    EXPECT_EQ(m_dbModel.m_gasStreams[0]->m_strTag, "FGS");
    EXPECT_EQ(Period().m_vtws[0]->m_dValue, 2);
    // With UseQlavOn, VTW 2 and GVTW 1 a recursed SPG gas's value 2 becomes 1.
    m_model.m_settings.m_UseQlavOn.SetValue(1);
    m_model.m_settings.m_VTW.SetValue(2);
    m_model.m_settings.m_GVTW.SetValue(1);
    m_dbModel.m_gasStreams.Clear();
    m_node.BuildGasStreams(&m_model, m_case, m_dbModel);
    EXPECT_DOUBLE_EQ(Period().m_vtws[0]->m_dValue, 1);

    // UNITS: one unit for two streams, the later STDCONV wins; volume streams get the volume unit.
    m_node.BuildUnitsOfMeasure(&m_model, m_dbModel);
    ASSERT_EQ(m_dbModel.m_uoms.GetSize(), 2);
    EXPECT_EQ(m_dbModel.m_uoms[0]->m_strTag, "BBL");
    EXPECT_EQ(m_dbModel.m_uoms[0]->m_dSTDCONV, 3);
    // KSCF has no STDCONV in the table and gets the neutral factor 1.
    EXPECT_EQ(m_dbModel.m_uoms[1]->m_dSTDCONV, 1);
    EXPECT_EQ(m_dbModel.FindStream("CRD")->m_nWeightUOM, 0);
    EXPECT_EQ(m_dbModel.FindStream("FGS")->m_nVolumeUOM, 1);
    // The unit a stream does not use is -1, because 0 is a valid index: it is the one BBL has.
    EXPECT_EQ(m_dbModel.FindStream("FGS")->m_nWeightUOM, -1);

    // REPORT: VAL missing in rows 2 and 4 gives fixed costs 0, 1, 2 with the
    // row texts (24 characters in the classic cache).
    m_dbModel.BuildFixedCosts(&m_model);
    ASSERT_EQ(m_dbModel.m_fixedCosts.GetSize(), 3);
    EXPECT_EQ(m_dbModel.m_fixedCosts[1]->m_nId, 1);
    EXPECT_EQ(m_dbModel.m_fixedCosts[1]->m_dValue, 3);
    EXPECT_EQ(m_dbModel.m_fixedCosts[1]->m_strDescription, "Catalyst and chemicals f");
    EXPECT_EQ(m_dbModel.m_fixedCosts[2]->m_strDescription, "Rent");

    // CRDBLEND: blend CRD of CRD 3 and GSL 1 gives shares 3/4 and 1/4; blend
    // FGS whose shares add up to zero keeps its values.
    m_dbModel.BuildCrdBlends(&m_model);
    // Five entries: two for blend CRD, where ZER has no value and is skipped, and three for blend
    // FGS, whose zeros are values and are kept.
    ASSERT_EQ(m_dbModel.m_crdBlends.GetSize(), 5);
    EXPECT_EQ(m_dbModel.m_crdBlends[0]->m_nStreamID, 0);
    // Shares are the values divided by the blend's total: 3 / (3 + 1) = 0.75. The same division
    // for blend FGS would be by zero, so its values stay as they are.
    EXPECT_DOUBLE_EQ(m_dbModel.m_crdBlends[0]->m_dValue, 0.75);
    EXPECT_DOUBLE_EQ(m_dbModel.m_crdBlends[1]->m_dValue, 0.25);
    EXPECT_EQ(m_dbModel.m_crdBlends[1]->m_nStreamID, 2);
    EXPECT_EQ(m_dbModel.m_crdBlends[2]->m_nId, 1);
    EXPECT_EQ(m_dbModel.m_crdBlends[2]->m_dValue, 0);

    // A table missing from the cache builds nothing.
    CDbModel other(2L, &m_export);
    // Here the model pointer itself is null; the call must return with the list left empty.
    other.BuildFixedCosts(nullptr);
    EXPECT_TRUE(other.m_fixedCosts.IsEmpty());
}

TEST_F(BuildersTest, AlternateTagsAndCrudes)
{
    CDbStream& alt = AddStream("ALT", 0);
    // Flag 8 is set on ALT, KRG and ARB but not on GS2. Pairs among the flagged streams end up in
    // m_altCrudes, while the pair with GS2 ends up in m_alternateStreams.
    alt.m_nGroupFlags = 8;
    AddStream("KRG", 1).m_nGroupFlags = 8;
    AddStream("ARB", 2).m_nGroupFlags = 8;
    AddStream("GS2", 3);
    m_dbModel.m_utilities.Add(std::make_unique<CDbDefinition>(CString("KWH"), &m_export))->m_nId = 0;
    m_dbModel.m_utilities.Add(std::make_unique<CDbDefinition>(CString("KW2"), &m_export))->m_nId = 1;

    // In a pair the base tag comes first and its alternate second. The blanks after KRG must not
    // matter: it is matched with the existing stream and no new one is made for it.
    m_dbModel.BuildAlternateTags({{"KRG  ", "ALT"}, {"ARB", "ALT"}, {"NEW", "GS2"}, {"NOP", "XXX"}},
                                 {{"KWH", "KW2"}, {"KWH", "ZZZ"}}, m_case);
    // The missing base NEW is made with a VTW of 1; NOP's alternate names no stream.
    const CDbStream* made = m_dbModel.FindStream("NEW");
    ASSERT_NE(made, nullptr);
    // Ids 0 to 3 are in use, so the made stream gets 4.
    EXPECT_EQ(made->m_nId, 4);
    EXPECT_EQ(made->m_strDescription, "MissingAlternateTag");
    EXPECT_EQ(made->m_bDummy, 1);
    EXPECT_EQ(m_dbModel.FindStream("NOP"), nullptr);
    ASSERT_EQ(Period().m_vtws.GetSize(), 1);
    EXPECT_EQ(Period().m_vtws[0]->m_nId, 4);
    EXPECT_EQ(Period().m_vtws[0]->m_dValue, 1);
    ASSERT_EQ(m_dbModel.m_alternateStreams.GetSize(), 1);
    EXPECT_EQ(m_dbModel.m_alternateStreams[0]->m_nAlternateID, 3);
    ASSERT_EQ(m_dbModel.m_alternateStreamIndex.GetSize(), 1);
    // The index works the other way round, from an alternate to the ids of its bases: GS2 leads to
    // the made stream 4.
    EXPECT_EQ(m_dbModel.m_alternateStreamIndex[0]->m_values, std::vector<long>{4});
    // Two crude pairs of one alternate crude: one group with two members.
    ASSERT_EQ(m_dbModel.m_altCrudes.GetSize(), 1);
    EXPECT_EQ(m_dbModel.m_altCrudes[0]->m_members.GetSize(), 2);
    // The pair KWH and ZZZ adds nothing because ZZZ is not a utility.
    ASSERT_EQ(m_dbModel.m_alternateUtilities.GetSize(), 1);
    CDbAlternate found(CString("x"));
    EXPECT_TRUE(m_dbModel.FindAlternateUtility(*m_dbModel.FindUtility("KWH"), found));
    // The lookup goes from base to alternate only, so KW2, which is just an alternate, finds
    // nothing. The object keeps the result of the successful lookup, as the check after this
    // shows.
    EXPECT_FALSE(m_dbModel.FindAlternateUtility(*m_dbModel.FindUtility("KW2"), found));
    EXPECT_EQ(found.m_nAlternateID, 1);

    // The alternate is not bought; only KRG is: KRG is relabelled.
    auto buy = [&](long stream, double activity)
    { Period().m_purchases.Add(std::make_unique<CDbTransaction>(stream, 1L, &m_export))->m_dActivity = activity; };
    // The activity decides whether a crude counts as bought. ALT and ARB have purchase records
    // with an activity of 0, which count as not bought.
    buy(0, 0);
    buy(1, 5);
    buy(2, 0);
    m_dbModel.BuildAlternateCrudes({"."}, m_case);
    EXPECT_EQ(m_dbModel.FindStream("KRG")->m_strReportTag, "ALT");
    EXPECT_EQ(m_dbModel.FindStream("KRG")->m_strDescription, "KRG: AltCrude ALT");
    // The new description is also carried to the purchase record of KRG, not just to the stream.
    EXPECT_EQ(Period().m_purchases[1]->m_strDescription, "KRG: AltCrude ALT");
    // When ARB is bought too, both keep their labels.
    Period().m_purchases[2]->m_dActivity = 1;
    // The first call changed this label, so it is put back by hand; otherwise the check below
    // could not tell whether the second call left it alone.
    m_dbModel.FindStream("KRG")->m_strReportTag = "KRG";
    m_dbModel.BuildAlternateCrudes({"."}, m_case);
    EXPECT_EQ(m_dbModel.FindStream("KRG")->m_strReportTag, "KRG");
}

TEST_F(BuildersTest, MissingAlternateBaseTakesAFreeIdAndASortedFactor)
{
    // Ids 1 and 2 without a 0: the stream count (2) is taken.
    AddStream("ALT", 1);
    AddStream("GS2", 2);
    // The made stream's factor goes in its (node, stream) place among the
    // period's factors, which stay sorted for their binary searches.
    for (long id : {1L, 5L})
        Period().m_vtws.InsertSorted(std::make_unique<CDbVTW>(id, 1L, &m_export))->m_dValue = 0.8;
    m_dbModel.BuildAlternateTags({{"NEW", "ALT"}}, {}, m_case);
    const CDbStream* made = m_dbModel.FindStream("NEW");
    ASSERT_NE(made, nullptr);
    // The search for an id starts at the stream count, 2. GS2 has that id already, so the next
    // one, 3, is taken; using the count as it stands would give two streams the same id.
    EXPECT_EQ(made->m_nId, 3);
    ASSERT_EQ(m_dbModel.m_alternateStreamIndex.GetSize(), 1);
    EXPECT_EQ(m_dbModel.m_alternateStreamIndex[0]->m_values, std::vector<long>{3});
    ASSERT_EQ(Period().m_vtws.GetSize(), 3);
    // Appending the new factor at the end would give 1, 5, 3. The order 1, 3, 5 shows that it was
    // put in its sorted place.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Period().m_vtws[i]->m_nId, std::vector<long>({1, 3, 5})[i]);
    EXPECT_EQ(Period().m_vtws[1]->m_dValue, 1);
}

TEST_F(BuildersTest, BalancesWithTheirOutOfBalanceReports)
{
    CTableFilTable vpool;
    // A row makes its stream use the balance row of the stream named in its text: POL uses GSL's.
    // SAM and BAD are not streams of this model, so their rows must have no effect.
    MakeTable(vpool, "VPOOL", {"POL", "SAM", "BAD"}, {"X"}, {1, 1, 1}, {"GSL", "SAM", "GSLX"});
    WriteCache({&vpool});
    AddStream("CRD", 0);
    AddStream("LOS", 1, 1);
    AddStream("GSL", 2, 1);
    AddStream("POL", 3);
    // A dummy stream gets no balance, so the five streams give four balances.
    AddStream("DUM", 4).m_bDummy = 1;
    m_dbModel.m_utilities.Add(std::make_unique<CDbDefinition>(CString("KWH"), &m_export))->m_nId = 0;
    m_dbModel.m_utilities[0]->m_strReportTag = "KWH";
    m_dbModel.m_utilities.Add(std::make_unique<CDbDefinition>(CString("STM"), &m_export))->m_nId = 1;

    CDbPrimalNode primal(CString(), &m_export);
    CDbPrimalPeriod* pp = primal.AddPeriod(".", 0);
    // Adds a primal row the way the solution would supply it: slot 1 is the slack, slot 4 the
    // marginal value. The slack is what the out-of-balance test looks at.
    auto row = [&](const char* name, double slack, double marginal)
    {
        auto r = std::make_unique<CDbPrimal>();
        r->m_strBaseName = r->m_strReportedName = name;
        r->m_values[0] = 10;
        r->m_values[1] = slack;
        r->m_values[4] = marginal;
        pp->m_rows.push_back(std::move(r));
    };
    // The slacks lie around the tolerance of 1e-4: 2e-4 is beyond it and 1e-4 is exactly on it. A
    // negative slack counts by its size, as KWH shows.
    row("WBALCRD", 2e-4, 60);
    row("VBALLOS", -2e-4, 0);
    row("VBALGSL", 1e-4, 0);
    row("UBALKWH", -2e-4, 0);
    row("UBALSTM", 1e-4, 0);
    long basis = 1;
    m_dbModel.BuildMaterialBalances(primal, m_case, m_dbModel, basis);

    // CRD out of balance; LOS never; GSL at exactly 1e-4 not; POL reads GSL's row.
    const auto& b = Period().m_materialBalances;
    ASSERT_EQ(b.GetSize(), 4);
    EXPECT_EQ(b[0]->m_nId, 0);
    EXPECT_EQ(b[0]->m_nOutofBalanceFlag, 1);
    EXPECT_EQ(b[0]->m_dMarginalValue, 60); // a single-period case: not divided by the days
    EXPECT_EQ(b[1]->m_nOutofBalanceFlag, 0);
    EXPECT_EQ(b[2]->m_nOutofBalanceFlag, 0);
    EXPECT_EQ(b[2]->m_nVWBasisID, 1);
    EXPECT_EQ(b[3]->m_nId, 3);
    // POL has no balance row of its own. Its basis id is the same as GSL's because both come from
    // the row VBALGSL.
    EXPECT_EQ(b[3]->m_nVWBasisID, 1);
    EXPECT_EQ(Period().m_nMaterialImbalances, 1);
    ASSERT_EQ(Period().m_utilityBalances.GetSize(), 2);
    EXPECT_EQ(Period().m_utilityBalances[0]->m_nOutofBalanceFlag, 1);
    EXPECT_EQ(Period().m_utilityBalances[0]->m_nVWBasisID, 1);
    EXPECT_EQ(Period().m_nUtilityImbalances, 1);
    // The heading pair before the stream pass and again before the utility pass.
    ASSERT_EQ(m_messages.size(), 6u);
    EXPECT_EQ(m_messages[0], "0: ");
    EXPECT_EQ(m_messages[1].substr(0, 8), "1:  *** ");
    EXPECT_EQ(m_messages[2], "1:Stream CRD is out of balance by 0.0002");
    EXPECT_EQ(m_messages[3], "0: ");
    // The slack of KWH is -2e-4, but the amount is reported without its sign.
    EXPECT_EQ(m_messages[5], "1:Utility KWH is out of balance by 0.0002");

    // A depot target: a stream balanced by weight without a WBAL row takes the
    // VBAL row, and the depot receives a copy of the stream.
    CDbDepot depot(CString("DP1"), &m_export);
    depot.m_nId = 9;
    // The old rows are destroyed here, so the lookup index built over them has to be reset before
    // new rows are searched by name.
    pp->m_rows.clear();
    pp->ResetIndex();
    row("VBALCRD", 0, 0);
    m_messages.clear();
    m_dbModel.BuildMaterialBalances(primal, m_case, depot, basis);
    // The depot's balance is added after the four of the first call; the list is not cleared. Only
    // CRD has a row this time, so the other streams give no balance and are not copied to the
    // depot.
    EXPECT_EQ(Period().m_materialBalances.GetSize(), 5);
    EXPECT_EQ(Period().m_materialBalances[4]->m_nOwnerId, 9);
    ASSERT_EQ(depot.m_streams.GetSize(), 1);
    EXPECT_EQ(depot.m_streams[0]->m_strTag, "CRD");
    // With nothing out of balance the headings are left out as well, not only the lines for
    // streams and utilities.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(BuildersTest, KpiValuesByTag)
{
    AddStream("GSL", 2);
    m_dbModel.m_qualities.Add(std::make_unique<CDbQuality>(CString("RON"), &m_export))->m_nId = 5;
    m_dbModel.m_capacities.Add(std::make_unique<CDbDefinition>(CString("CDU"), &m_export))->m_nId = 3;
    m_dbModel.m_units.Add(std::make_unique<CDbDefinition>(CString("SCDU"), &m_export))->m_nId = 7;
    long id = 0;
    // The ids follow the list from 0: ZLIMCDU is 0, NRONGSL 2, PRONCDU 3, MARGVAL2 6 and OBJFN 7.
    // The expected strings below start with these ids.
    for (const char* tag : {"ZLIMCDU", "ZLIMXXX", "NRONGSL", "PRONCDU", "STATUS", "MARGVAL1", "MARGVAL2", "OBJFN"})
        m_dbModel.m_kpis.Add(std::make_unique<CDbKpi>(CString(tag), &m_export))->m_nKpiID = id++;
    // The row tag PRONX begins with this report tag, so that row is taken for the KPI; QXXX does
    // not match and its activity of 20 must not appear.
    m_dbModel.m_kpis[3]->m_strReportTag = "PRON";
    CDbCapacityLimit* limit = Period().m_capacityLimits.Add(std::make_unique<CDbCapacityLimit>(3, 1, &m_export));
    limit->m_dActivity = 80;
    limit->m_dMarginalValue = 2;
    CDbBlendQuality* bq = Period().m_blendQualities.Add(std::make_unique<CDbBlendQuality>(2, 1, 5, &m_export));
    bq->m_dBlendValue = 91.5;
    // Both rows belong to unit 7, SCDU, which is the CDU of the KPI's tag with an S in front. They
    // differ in their tag and activity only.
    for (long r : {1, 2})
    {
        CDbPRow* p = Period().m_pRows.Add(std::make_unique<CDbPRow>(r, 1, 7, &m_export));
        p->m_dActivity = 10 * r;
        p->m_strTag = r == 1 ? "PRONX" : "QXXX";
    }
    CDbPrimalNode primal(CString(), &m_export);
    CDbPrimalPeriod* pp = primal.AddPeriod(".", 0);
    auto add = [&](std::vector<std::unique_ptr<CDbPrimal>>& list, const char* name, double activity)
    {
        auto r = std::make_unique<CDbPrimal>();
        r->m_strBaseName = name;
        r->m_values[0] = activity;
        r->m_values[4] = 0.5;
        list.push_back(std::move(r));
    };
    add(pp->m_rows, "OBJFN", 11);
    add(pp->m_columns, "PRONCDU", 4);
    // Its name matches no period of the case, so it must be passed over without adding a value.
    primal.AddPeriod("Z", 0); // not a period of the case

    m_dbModel.BuildKpiValues(primal, m_case);
    std::vector<std::string> got;
    // Multiplying by ten before the cast keeps one decimal in an integer: 91.5 becomes 915, so the
    // strings can be compared exactly.
    for (const CDbKpiValue* v : Period().m_kpiValues)
        got.push_back(std::to_string(v->m_nId) + "=" + std::to_string(static_cast<int>(v->m_dValue * 10)));
    // ZLIMCDU 80; NRONGSL its blend value; PRONCDU the matching P row and its column; OBJFN its row.
    EXPECT_EQ(got, (std::vector<std::string>{"0=800", "2=915", "3=100", "3=40", "7=110"}));
    // MARGVAL1 and MARGVAL2 give no value in the period. The id of the second one is noted on the
    // primal node instead.
    EXPECT_EQ(primal.m_nMargValKpiId, 6);
    // The second value of a capacity KPI is the marginal value of the limit, set to 2 above.
    EXPECT_EQ(Period().m_kpiValues[0]->m_dSecondValue, 2);
}

TEST_F(BuildersTest, EconomicSummaryOfTransfersSalesAndPurchases)
{
    m_case.CreateEcoSums(1);
    ASSERT_EQ(Period().m_economicSummary.GetSize(), 17);
    // The share is a percentage: 2 stands for a factor of 0.02 in the sums below.
    m_dbModel.m_dTransferCostShare = 2;
    auto transfer = [&](long from, long to, double cost, double activity)
    {
        CDbTransfer* t = Period().m_transfers.Add(std::make_unique<CDbTransfer>(0L, 1L, &m_export));
        t->m_nNodeFrom = from;
        t->m_nNodeTo = to;
        t->m_dCost = cost;
        t->m_dActivity = activity;
    };
    transfer(2, 1, 10, 5); // into the model
    transfer(1, 3, 10, 5); // out of it
    transfer(1, 1, 1, 1);  // both ends: counted as received
    CDbSale* sale = Period().m_sales.Add(std::make_unique<CDbSale>(0, 1, 0, &m_export));
    sale->m_dPrice = 4;
    sale->m_dActivity = 3;
    CDbTransaction* buy = Period().m_purchases.Add(std::make_unique<CDbTransaction>(0L, 1L, &m_export));
    buy->m_dCost = 2;
    buy->m_dActivity = 6;
    m_dbModel.ComputeEconomicSummary(Period());
    // Line types count from 1 and the list from 0, so type 15 is found at index 14.
    auto line = [&](long type) { return Period().m_economicSummary[static_cast<int>(type - 1)]->m_dActivity; };
    // Received transfers are worth 10 * 5 + 1 * 1 = 51, which gives (0.02 - 1) * 51 = -49.98. The
    // transfer with both ends in the model is part of the 51.
    EXPECT_DOUBLE_EQ(line(15), (2.0 / 100 - 1) * 51);
    // Equals 2 percent of the 50 sent out, as a cost. Counting the transfer with both ends here
    // too would give -1.02.
    EXPECT_DOUBLE_EQ(line(16), -1);
    // Sales are income and count as positive, 4 * 3 = 12; purchases, 2 * 6 = 12, are subtracted.
    EXPECT_DOUBLE_EQ(line(8), 12);
    EXPECT_DOUBLE_EQ(line(7), -12);
}

TEST_F(BuildersTest, LocalTagsAndGlobalStreamLookups)
{
    CTableFilTable loctags;
    // A row name is a local tag followed by the plant's letter, and its text begins with the
    // global tag: GSLA with "GSL gasoline" links GSL of plant A to the global GSL.
    MakeTable(loctags, "LOCTAGS", {"GSLA", "LPGA", "LPGA", "XYZ"}, {"X"}, {1, 1, 1, 1},
              {"GSL gasoline", "PRO propane", "BUT butane", "GSL"});
    WriteCache({&loctags});
    // Plant A (node 2, its model's tag "A") and the global model (id 1).
    auto node = std::make_unique<CDbNode>(&m_export);
    node->m_nId = 2;
    node->m_strName = "A";
    CDbModel* local = node->m_models.Add(std::make_unique<CDbModel>(2L, &m_export));
    local->m_strTag = "A";
    for (const auto& [tag, id] : std::vector<std::pair<const char*, long>>{{"GSL", 0}, {"LPG", 1}, {"FUE", 2}})
        local->m_streams.Add(std::make_unique<CDbStream>(CString(tag), &m_export))->m_nId = id;
    local->m_streams.Sort();
    // Moving the node hands over its ownership but does not move the model it holds, so the
    // pointer in local stays valid.
    m_case.m_nodes.push_back(std::move(node));
    local->ReadLocalTags();
    EXPECT_EQ(local->m_localTags.at("LPG"), "BUT"); // the later row wins
    EXPECT_EQ(local->m_locationPrimals.size(), 3u);

    AddStream("GSL", 10).m_nReportOrder = 4;
    AddStream("FUE", 11).m_nReportOrder = 5;
    AddStream("DUM", 12).m_bDummy = 1;
    // The local tags have been read by now, so a plant stream can be linked through its LOCTAGS
    // row first and by an equal tag otherwise, as FUE is.
    m_dbModel.BuildGlobalStreamLookups(&m_model, m_case);
    // GSL: its LOCTAGS row and itself; FUE: the same-tag pass and itself.
    const CDbStream* gsl = m_dbModel.FindStream("GSL");
    ASSERT_EQ(gsl->m_globalLookups.GetSize(), 2);
    // The global stream itself comes first in its list, with the global model's id 1, and the
    // plant's stream follows.
    EXPECT_EQ(gsl->m_globalLookups[0]->m_nModelId, 1);
    EXPECT_EQ(gsl->m_globalLookups[1]->m_pStream, local->FindStream("GSL"));
    // A linked plant stream takes over the report order of its global stream, here 4.
    EXPECT_EQ(local->FindStream("GSL")->m_nGlobalReportOrder, 4);
    EXPECT_EQ(m_dbModel.FindStream("FUE")->m_globalLookups.GetSize(), 2);
    EXPECT_EQ(local->FindStream("FUE")->m_nGlobalReportOrder, 5);
    EXPECT_TRUE(m_dbModel.FindStream("DUM")->m_globalLookups.IsEmpty());
}

TEST_F(BuildersTest, PcalcAndRecursedPoolStreams)
{
    CTableFilTable pcalc, pcalcb;
    // A row name of six characters is a pool and a source: ABCDEF is source DEF of pool ABC. The
    // last row has five characters and is ignored, so its values of 9 must not turn up.
    MakeTable(pcalc, "PCALC", {"ABCDEF", "ABCGHI", "ABCDE"}, {"SUL", "SPG"}, {0.5f, kMissing, 1, 2, 9, 9});
    MakeTable(pcalcb, "PCALCB", {"ABCDEF", "ABCXYZ"}, {"SUL"}, {7, 8});
    WriteCache({&pcalc, &pcalcb});
    // Forty streams with the ids 0 to 39, so the first stream added by a builder must get id 40.
    for (long i = 0; i < 40; ++i)
    {
        CString tag;
        tag.Format("S%02ld", i);
        AddStream(tag, i);
    }
    ASSERT_TRUE(m_dbModel.ReadPooledPropertyCalculations(&m_model));
    ASSERT_EQ(m_dbModel.m_pcalcPools.size(), 1u);
    const CDbPcalcPool& pool = m_dbModel.m_pcalcPools[0];
    ASSERT_EQ(pool.m_qualities.size(), 2u);
    // The qualities come in the order of their names, not of the table's columns. SPG has just one
    // source because its cell for DEF is missing.
    EXPECT_EQ(pool.m_qualities[0].m_strName, "SPG");
    EXPECT_EQ(pool.m_qualities[0].m_sources.size(), 1u);
    const auto& sul = pool.m_qualities[1].m_sources;
    ASSERT_EQ(sul.size(), 2u);
    EXPECT_EQ(sul[0].m_strSource, "DEF");
    EXPECT_EQ(sul[0].m_dPcalcb, 7);
    EXPECT_EQ(sul[1].m_dPcalcb, 0); // XYZ is no source of ABC's SUL
    m_dbModel.AddPcalcPoolStreams();

    CDbPrimalNode primal(CString(), &m_export);
    CDbPrimalPeriod* pp = primal.AddPeriod(".", 0);
    // Two recursion rows name the same pool XYZ and must make one stream. VBALS01 is an ordinary
    // balance row and makes none.
    for (const char* name : {"RBALXYZ", "RVBLXYZ", "VBALS01"})
    {
        auto r = std::make_unique<CDbPrimal>();
        r->m_strBaseName = name;
        pp->m_rows.push_back(std::move(r));
    }
    m_dbModel.AddRecursedPoolStreams(primal, m_case);
    const CDbStream* abc = m_dbModel.FindStream("ABC");
    const CDbStream* xyz = m_dbModel.FindStream("XYZ");
    ASSERT_TRUE(abc && xyz);
    EXPECT_EQ(abc->m_nId, 40);
    EXPECT_EQ(abc->m_nReportOrder, 40);
    EXPECT_EQ(abc->m_strDescription, "Pcalc'd Pool");
    EXPECT_EQ(xyz->m_nId, 41);
    EXPECT_EQ(xyz->m_strDescription, "Recursed Pool");
    EXPECT_EQ(xyz->m_bDummy, 1);
    // The 40 streams at the start, ABC from the PCALC table and XYZ once.
    EXPECT_EQ(m_dbModel.m_streams.GetSize(), 42);

    // PCALC without a six-character row gives no pool.
    CTableFilTable none;
    MakeTable(none, "PCALC", {"ABCDE"}, {"SUL"}, {1});
    WriteCache({&none});
    EXPECT_FALSE(m_dbModel.ReadPooledPropertyCalculations(&m_model));
}

TEST_F(BuildersTest, RecursionFilesAndRecursionLog)
{
    CRecursionFile file;
    file.firstNames = {"XSULCRD", "XSPGCRD"};
    file.secondNames = {"", ""};
    // A pass holds the objective, a status letter, a pass count and the numbers of properties and
    // distributions out of tolerance. The second one reads: objective 90, status X, 5 passes, 2
    // properties, 0 distributions.
    file.passes = {{100, 'O', 3, 4, 1}, {90, 'X', 5, 2, 0}, {95, 'O', 2, 0, 0}};
    file.columns = {' '};
    file.values = {1.5, 0.8};
    CString error;
    ASSERT_TRUE(WriteRecursionFile(CString(m_home.File("FIXLP/Recursion.fil").c_str()), file,
                                   RecursionPrecision::Single, error))
        << error.GetString();
    CPvtwFile pvtw;
    pvtw.periods = {'A', 'B', 'C'};
    pvtw.streams = {"CRD", "GSL"};
    // Two streams times three periods make six values; a different number would not fit the lists
    // above.
    pvtw.values = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(WritePvtwFile(CString(m_home.File("FIXLP/PVTW.DAT").c_str()), pvtw, RecursionPrecision::Single, error));

    CDbSolution sol(&m_export);
    EXPECT_TRUE(sol.ReadPvtwFile(&m_model, m_case));
    // Stream 1 and period 2, both counted from 0, are the last of each, so this is the last value,
    // 6.
    EXPECT_EQ(sol.m_pvtw.Value(1, 2), 6);
    ASSERT_TRUE(sol.ReadRecursionFile(&m_model, m_case));
    EXPECT_EQ(sol.m_recursion.passes.size(), 3u);

    // The closing state the manager makes, then two models' passes.
    auto closing = std::make_unique<CDbSolutionState>(&m_export);
    // The first tolerance entry of the closing state is where the totals over the models are added
    // up, so it must exist before the log is built.
    closing->m_outOfTol.push_back(CDbOutofTol());
    m_case.m_states.push_back(std::move(closing));
    m_case.BuildRecursionLog(1, sol.m_recursion);
    m_case.BuildRecursionLog(2, sol.m_recursion);
    // The closing state and three passes. The second model adds its figures to the states the
    // first one made instead of making three more.
    ASSERT_EQ(m_case.m_states.size(), 4u);
    const CDbSolutionState& second = *m_case.m_states[2];
    EXPECT_EQ(second.m_nId, 2);
    // The letter X of this pass becomes status 5, and the letter O of the first pass becomes
    // status 1, checked further down.
    EXPECT_EQ(second.m_nStatus, 5);
    EXPECT_EQ(second.m_nRecursionType, 1);
    EXPECT_EQ(second.m_nPasses, 5);
    EXPECT_EQ(second.m_dObjective, 90);
    // One entry for the total and one for each of the two models. Both models have 2 properties
    // out of tolerance in this pass, so the total in entry 0 is 4.
    ASSERT_EQ(second.m_outOfTol.size(), 3u);
    EXPECT_EQ(second.m_outOfTol[0].m_nProperties, 4);
    EXPECT_EQ(second.m_outOfTol[2].m_nModelId, 2);
    EXPECT_EQ(m_case.m_states[1]->m_nStatus, 1);
    // The closing state adds the last pass of each model (0 each here).
    EXPECT_EQ(m_case.m_states[0]->m_outOfTol[0].m_nProperties, 0);
    // A plant whose last pass left items out of tolerance adds them; a later
    // plant without recursion passes keeps the total.
    CRecursionFile unconverged;
    unconverged.passes = {{80, 'O', 4, 3, 2}};
    m_case.BuildRecursionLog(3, unconverged);
    m_case.BuildRecursionLog(4, CRecursionFile());
    // The first two models end with 0 and the third with 3 properties and 2 distributions, so the
    // totals are 3 and 2. The fourth has no last pass and adds nothing.
    EXPECT_EQ(m_case.m_states[0]->m_outOfTol[0].m_nProperties, 3);
    EXPECT_EQ(m_case.m_states[0]->m_outOfTol[0].m_nDistributions, 2);

    // A file shorter than its counts is refused naming it; an absent file quietly.
    std::filesystem::resize_file(m_home.File("FIXLP/PVTW.DAT"), 20);
    EXPECT_FALSE(sol.ReadPvtwFile(&m_model, m_case));
    EXPECT_NE(std::string(m_export.GetLastError()).find("PVTW.DAT"), std::string::npos) << m_export.GetLastError();
    std::filesystem::remove(m_home.File("FIXLP/Recursion.fil"));
    EXPECT_FALSE(sol.ReadRecursionFile(&m_model, m_case));
    // The three passes read earlier must not survive a failed read, or the log would be built from
    // the previous file.
    EXPECT_TRUE(sol.m_recursion.passes.empty());
}

TEST_F(BuildersTest, HydrogenBalanceDefinitionsFromHbaldef)
{
    AddStream("H2S", 4);
    AddStream("HYD", 5);
    m_dbModel.m_qualities.Add(std::make_unique<CDbQuality>(CString("SUL"), &m_export))->m_nId = 1;
    m_dbModel.m_qualities.Add(std::make_unique<CDbQuality>(CString("SPG"), &m_export))->m_nId = 2;
    m_dbModel.m_qualities.Sort();
    // No workbook: nothing listed, no message.
    EXPECT_TRUE(m_node.ReadBalanceDefinitions(&m_model, m_dbModel));
    EXPECT_EQ(m_dbModel.m_hydrogenStreams.GetSize(), 0);

    // Writes the rows as the balance workbook in the model directory, replacing an earlier one. An
    // empty string leaves its cell unwritten, so the reader meets a cell that is missing rather
    // than one with an empty text.
    auto write = [&](std::vector<std::vector<const char*>> rows)
    {
        WksWriter w(WksWriter::FileMode);
        ASSERT_EQ(w.WksWriterCreate(CString(m_home.File("FIXLP/HBALDEF.Xls").c_str())), 0);
        const int columns[] = {0, 1}, widths[] = {10, 10};
        w.WksWriterWriteHeader(columns, widths, 2);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
                if (*rows[r][c])
                    w.WksWriterWriteText(r, c, rows[r][c], TRUE);
        // The workbook has to be closed before the builder opens it, since this finishes the file.
        ASSERT_EQ(w.WksWriterClose(), 0);
    };
    // An unknown TAG still adds its quality; a row without QUALITY adds only the stream.
    write({{"TAG", "QUALITY"}, {"H2S", "SUL"}, {"XXX", "SPG"}, {"HYD", ""}});
    EXPECT_TRUE(m_node.ReadBalanceDefinitions(&m_model, m_dbModel));
    ASSERT_EQ(m_dbModel.m_hydrogenStreams.GetSize(), 2);
    EXPECT_EQ(m_dbModel.m_hydrogenStreams[0]->m_strTag, "H2S");
    EXPECT_EQ(m_dbModel.m_hydrogenStreams[1]->m_strTag, "HYD");
    // Qualities are listed in the order of the rows, SUL before SPG. SPG comes from the row of the
    // unknown stream XXX.
    ASSERT_EQ(m_dbModel.m_hydrogenQualities.GetSize(), 2);
    EXPECT_EQ(m_dbModel.m_hydrogenQualities[1]->m_strTag, "SPG");

    // Without the QUALITY column: FALSE after a warning naming the column.
    m_dbModel.m_hydrogenStreams.Clear();
    // Both lists still hold the results of the first workbook, so they are emptied before the next
    // read.
    m_dbModel.m_hydrogenQualities.Clear();
    write({{"TAG", "OTHER"}, {"H2S", "1"}});
    EXPECT_FALSE(m_node.ReadBalanceDefinitions(&m_model, m_dbModel));
    // This warning goes through the message presenter, not through the host messages that the
    // balance reports use.
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    EXPECT_NE(m_presenter.GetMessages().back().text.Find("QUALITY"), -1);
}
