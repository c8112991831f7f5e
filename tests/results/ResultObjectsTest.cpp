// The result objects below the case written by their row writers: a tree
// filled by hand through the manager's collector hook is exported from the
// fixture LP and read back by the sqlite3 CLI, column by column, with the
// writers' rules (unset values left null, descriptions cut, ids offset by
// 10000, feed flags, rates x 1000, texts cut in the record).
#include "cases/AssembledCase.h"
#include "model/QuorModelFile.h"
#include "results/QuorDbExport.h"
#include "results/export/ResultsServices.h"
#include "results/manager/DbManager.h"
#include "results/objects/DbObjects.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>

namespace fs = std::filesystem;
using resultstest::Sqlite;

namespace
{

// Each test gets its own temp folder, presenter, model and export. The collector and the message
// presenter are process-wide hooks, so whatever a test installs there has to be taken out again in
// TearDown. A test body follows one pattern: set model settings, install a collector that fills
// the tree, export, close the databases, then compare query text.
class ResultObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body but not TearDown. The check comes first because
        // the read-back through Query or Sqlite needs this program.
        ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
        // The call hands back the presenter that was active before, which is kept so that TearDown
        // can restore it.
        m_previous = SetMessagePresenter(&m_presenter);
        resultstest::PlaceFixlpModel(m_home.path(), m_model, m_export);
    }
    // This runs also after a test left its body early on a failed ASSERT, so it has to cope with a
    // run that is still open.
    void TearDown() override
    {
        // The hook is static and outlives the fixture. Some collectors capture locals of a test
        // body by reference, so one left installed would touch dead variables as soon as a later
        // test exports a case.
        CDbManager::SetSolutionCollector(nullptr);
        m_export.CloseDatabases();
        // m_presenter dies with this fixture object, so the global hook must stop pointing at it
        // before that.
        SetMessagePresenter(m_previous);
    }
    // Exports case 1 with the tree the collector makes, then closes the run.
    bool Export(std::function<void(CDbSolution&)> fill, const char* status = "CONVERGED SOLUTION")
    {
        // The lambda holds its own copy of fill, because the hook keeps the callable after Export
        // returns. It stays installed until a later SetSolutionCollector call replaces it or
        // TearDown clears it.
        CDbManager::SetSolutionCollector(
            [fill](CDbSolution& sol, CQuorModelFile&)
            {
                fill(sol);
                return TRUE;
            });
        // BeginRun comes before the per-case fields are set, an order the other tests keep as
        // well. The argument is the same fixed run time in all of them, so no result depends on
        // the clock.
        m_export.BeginRun(46000.5);
        // The same objective is set whatever the status word is. That lets a test show that the
        // status alone decides whether it is stored: 11.0 comes back for a converged case and null
        // for a system error.
        m_export.m_dObjective = 11;
        m_export.m_strRunStatusWord = status;
        m_export.m_nCase = 1;
        // ExportCase gives a BOOL, so the comparison with FALSE turns it into a bool. The result
        // is kept in a local so that the databases are closed on success and on failure alike,
        // before the caller asserts on it.
        const bool ok = m_export.ExportCase(true, false, 1, CString(), 1, false, false) != FALSE;
        m_export.CloseDatabases();
        return ok;
    }
    // The file is opened anew by path for each query, independently of m_export. In the text that
    // comes back, columns are parted by a bar, each row ends in a line feed, and a null column
    // shows as nothing between its bars, so a trailing bar in an expected string means that the
    // last column is null or empty.
    std::string Query(const std::string& sql) const { return Sqlite(m_home.File("FIXLP/Results.Mdb"), sql); }

    // Declared first and therefore destroyed last: the export and the model that work with files
    // in this folder are gone before the folder object is.
    testsupport::TempFolder m_home{"result-objects"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    CQuorDbExport m_export;
};

// The main model's node (empty name, id 1) and its model.
CDbModel& AddMainModel(CDbSolution& sol)
{
    // The first case must already exist in the solution when a collector runs; this helper adds a
    // node to it and does not create the case.
    CDbCase& c = sol.FirstCase();
    auto node = std::make_unique<CDbNode>(sol.m_pExport);
    node->m_nId = 1;
    auto model = std::make_unique<CDbModel>(1L, sol.m_pExport);
    // Add takes over the model and returns its address. The model lives on the heap, so the
    // reference stays good when the owning node is moved into the case on the next line, and
    // callers may go on filling it after the return.
    CDbModel& m = *node->m_models.Add(std::move(model));
    c.m_nodes.push_back(std::move(node));
    return m;
}

// Builds an element in place and returns a reference to it, while the array keeps the ownership.
// The context is passed second because a parameter pack has to stand last to be deduced, yet it
// goes to the constructor as the last argument: Make(period.m_purchases, e, 0L, 1L) constructs
// CDbTransaction(0L, 1L, e).
template <class T, class... A>
T& Make(CDbArray<T>& array, CResultsContext* e, A... args)
{
    return *array.Add(std::make_unique<T>(args..., e));
}
// The stream array is taken under its own type here, so the Add that is called is the one
// CDbStreamArray offers, not one reached through a CDbArray reference. That class answers tag
// lookups from an index, which additions have to keep in step.
template <class... A>
CDbStream& Make(CDbStreamArray& array, CResultsContext* e, A... args)
{
    return *array.Add(std::make_unique<CDbStream>(args..., e));
}

} // namespace

// One tree carries a single small example of each kind of definition, and each query below pins
// the rule for one table. Most fields are left unset on purpose of the checks, since the value a
// column gets for an unset field is part of what is compared.
TEST_F(ResultObjectsTest, ModelDefinitionsReadBackWithTheirRules)
{
    // Case 1 modifies case 4 (its nearest ancestor) in the run's case list.
    CAssembledCaseArray cases;
    auto* assembled = new CAssembledCase(1, "FIXLP");
    // This value differs from the ancestor added next, so the query on PrCase can tell them apart:
    // MODIFIES reads back 4, not 9.
    assembled->m_nModifies = 9;
    assembled->m_arrInts1.Add(4);
    // Its selection formula makes it a member of a case set.
    assembled->m_strName = "Low sulphur crude";
    // These fields come back in PrCaseSet: m_strName as Description, m_strText3 as SelFormula,
    // m_strText4 as SelModifiedFormula, m_nReserved1 as SetParentCase and m_nReserved3 as
    // Truncated.
    assembled->m_strText3 = "OBJFN > 10";
    assembled->m_strText4 = "11 > 10";
    assembled->m_nReserved1 = 4;
    assembled->m_nReserved3 = 1;
    cases.Add(assembled);
    // The export is given a plain pointer to this local list, so the list has to live until the
    // Export call below has finished.
    m_export.m_pAssembledCases = &cases;
    ASSERT_TRUE(Export(
        [](CDbSolution& sol)
        {
            CResultsContext* e = sol.m_pExport;
            CDbModel& m = AddMainModel(sol);
            m.m_strModelName = "FIXLP";
            // The title lines are joined into one description and cut at 72 characters. The first
            // line gives 54 with its trailing blank, which leaves 18 of the second, so the stored
            // text ends in "with three title l".
            m.m_strTitle1 = "Fixture refinery model for the results database tests ";
            m.m_strTitle2 = "with three title lines ";
            m.m_strTitle3 = "   ";
            CDbStream& crd = Make(m.m_streams, e, CString("CRD"));
            // Zero is an ordinary stream id here and must not be mistaken for an unset one: the
            // row for CRD is expected with StreamID 0.
            crd.m_nId = 0;
            crd.m_strDescription = "Crude oil blend of the fixture model";
            crd.m_nWeightUOM = 0;
            // Different units for weight (0) and volume (1) make the two PrUnitofMeasure rows of
            // this stream distinguishable: basis 0 gives unit 0, basis 1 gives unit 1.
            crd.m_nVolumeUOM = 1;
            crd.m_fLiquidConversion = 1;
            CDbStream& gas = Make(m.m_streams, e, CString("FGS"));
            gas.m_nId = 1;
            gas.m_nUserReportOrder = 3;
            gas.m_fLiquidConversion = 0.5f;
            gas.m_nWeightUOM = 0;
            // The gas stream names volume unit 1 just as CRD does, but its basis 1 row is expected
            // with unit 0. The difference comes from its entry in m_gasStreams below, not from
            // this field.
            gas.m_nVolumeUOM = 1;
            m.m_streams.Sort();
            // The gas list gets the address of a stream that m_streams owns, so one object stands
            // in both lists. Sorting first does no harm to the gas reference, because the array
            // orders pointers and leaves the elements where they are.
            m.m_gasStreams.Add(&gas);
            CDbQuality& sul = Make(m.m_qualities, e, CString("SUL"));
            sul.m_nId = 4;
            // Only the lower limit is set. The query expects 0.5 for it, null for the upper limit
            // and 9999 as the report order of a quality that was given none.
            sul.m_dLowerLimit = 0.5;
            CDbDefinition& unit = Make(m.m_units, e, CString("SCD"));
            unit.m_nId = 7;
            // The report tag differs from the tag the unit was made with, and the Tag column of
            // PrUnit carries the report tag: CDU comes back, not SCD.
            unit.m_strReportTag = "CDU";
            unit.m_strDescription = "Crude distillation unit, atmospheric";
            unit.m_bCrudeUnit = 1;
            unit.m_unitQualities.Add(std::make_unique<CDbUnitQuality>(4L, e));
            // Quality 5 is not defined in the model's quality list. Its link row is expected in
            // PrUnitQuality all the same, so the links are written from the unit's own list
            // without a lookup that drops unknown ids.
            unit.m_unitQualities.Add(std::make_unique<CDbUnitQuality>(5L, e));
            CDbDefinition& pc = Make(m.m_processCapacities, e, CString("PCA"));
            pc.m_nId = 2;
            pc.m_nReportFlag = 2;
            pc.m_unitQualities.Add(std::make_unique<CDbUnitQuality>(4L, e));
            Make(m.m_utilities, e, CString("KWH")).m_nId = 3;
            CDbUOM& uom = Make(m.m_uoms, e, CString("Thousand standard cubic feet per day"));
            uom.m_nId = 1;
            uom.m_dSTDCONV = 2.5;
            long kpiId = 1;
            // The ids 1 to 4 follow the order of this list, so the expected text, sorted by KpiID,
            // lists the tags in the same order. The four tags reach different outcomes of the
            // anchor rule: three name a report section, while SHORT yields a row with neither a
            // tag nor an anchor.
            for (const char* tag : {"PURCABC", "SUBCRDX", "NXYZQ12", "SHORT"})
                Make(m.m_kpis, e, CString(tag)).m_nKpiID = kpiId++;
            CDbGroup& g = Make(m.m_groups, e, CString("GRP"));
            g.m_nId = 9;
            // Two of the group's flags are set and the demand market one is not. Each flag has a
            // table of its own, so group 9 is expected in the period-spanning and demand-plant
            // tables, while the demand-market table stays empty.
            g.m_bPeriodSpanning = g.m_bDemandPlant = 1;
            // A blender capacity without members: its own row is written and the member table
            // stays empty.
            CDbBlenderCapacity& bc = Make(m.m_blenderCapacities, e, CString("BLC"));
            bc.m_nId = 1;
            // The constructor takes stream 0, node 1 and quality 4, which are CRD, the main node
            // and SUL. That is how the value 0.5 turns up in PrSolutionValues under the name
            // QSULCRD. The first period is already there when the collector runs.
            sol.FirstCase()
                .m_periods.front()
                ->m_streamQualities.Add(std::make_unique<CDbStreamQuality>(0, 1, 4, e))
                ->m_dValue = 0.5;
            sol.m_nModelId = 1;
            // Purchases on both bases with a volume-to-weight factor of 0.85.
            CDbPeriod& period = *sol.FirstCase().m_periods.front();
            CDbTransaction& byVolume = Make(period.m_purchases, e, 0L, 1L);
            // Basis 1 marks amounts given by volume. The second purchase leaves the field unset
            // and comes back as a weight purchase, so the pair exercises the conversion in both
            // directions.
            byVolume.m_nVWBasisID = 1;
            byVolume.m_dActivity = 3;
            byVolume.m_dCost = 2;
            CDbTransaction& byWeight = Make(period.m_purchases, e, 1L, 1L);
            byWeight.m_dActivity = 1.7;
            byWeight.m_dCost = 1;
            // One factor for each purchased stream, at the same node. The purchase view needs it
            // to work out the basis that was not given.
            Make(period.m_vtws, e, 0L, 1L).m_dValue = 0.85;
            Make(period.m_vtws, e, 1L, 1L).m_dValue = 0.85;
            CDbFixedCost& fc = Make(m.m_fixedCosts, e, 0L);
            fc.m_dValue = 125;
            fc.m_strDescription = "Labour";
        }))
        << m_export.GetLastError();

    EXPECT_EQ(Query("SELECT ModelID, ModelName, ModelTypeID, Tag, Description, ReportFlag FROM PrModel"),
              "1|FIXLP|0|.|Fixture refinery model for the results database tests with three title l|1\n");
    // Descriptions cut to 20; user report order only when 1 or more.
    EXPECT_EQ(Query("SELECT NodeID, StreamID, Tag, Description, LiquidConversion, UserDefinedReportOrder "
                    "FROM PrStream ORDER BY StreamID"),
              "1|0|CRD|Crude oil blend of t|1.0|\n1|1|FGS||0.5|3\n");
    // A gas stream whose GVOL unit is not listed keeps its weight unit for volume.
    EXPECT_EQ(Query("SELECT StreamID, VWBasisID, UOMTypeID FROM PrUnitofMeasure ORDER BY 1, 2"),
              "0|0|0\n0|1|1\n1|0|0\n1|1|0\n");
    EXPECT_EQ(Query("SELECT QualityID, LowerLimit, UpperLimit IS NULL, ReportOrder FROM PrQuality"), "4|0.5|1|9999\n");
    EXPECT_EQ(Query("SELECT UnitID, Tag, Description, CrudeUnitFlag FROM PrUnit"), "7|CDU|Crude distillation u|1\n");
    EXPECT_EQ(Query("SELECT UnitID, QualityID, QualityFlag FROM PrUnitQuality ORDER BY 2"), "7|4|1\n7|5|1\n");
    // Report flag 2 stored as 1; exactly one unit quality gives QualityID.
    EXPECT_EQ(Query("SELECT ProcessCapacityID, ReportFlag, QualityID FROM PrProcessCapacity"), "2|1|4\n");
    // The utility was made as KWH but given no report tag, and its Tag column is null.
    EXPECT_EQ(Query("SELECT UtilityID, Tag IS NULL FROM PrUtility"), "3|1\n");
    // A unit-of-measure description is stored whole.
    EXPECT_EQ(Query("SELECT UOMTypeID, Description, STDCONV FROM PrUOMType"),
              "1|Thousand standard cubic feet per day|2.5\n");
    // The anchor tag is cut out of the indicator's name at a place that depends on the kind.
    // PURCABC and NXYZQ12 give their fifth to seventh characters, ABC and Q12, whereas SUBCRDX
    // gives its second to fourth, UBC.
    EXPECT_EQ(Query("SELECT Tag, Anchor FROM PrKpiAnchor ORDER BY KpiID"),
              "ABC|Material_Purchases\nUBC|Submodel_UBC\nQ12|SpecBlend_Q12\n|\n");
    // The yellow value is not set in the tree, and the number for an unset value is stored as it
    // is here, where other columns turn it into null.
    EXPECT_EQ(Query("SELECT KpiID, Tag, YellowValue FROM PrKpi ORDER BY KpiID"),
              "1|PURCABC|1.0e+30\n2|SUBCRDX|1.0e+30\n3|NXYZQ12|1.0e+30\n4|SHORT|1.0e+30\n");
    EXPECT_EQ(Query("SELECT 'G', GroupID FROM PrGroup UNION ALL SELECT 'P', GroupID FROM PrGroupPeriodSpanning "
                    "UNION ALL SELECT 'D', GroupID FROM PrGroupDemandPlant UNION ALL SELECT 'M', count(*) FROM "
                    "PrGroupDemandMarket"),
              "G|9\nP|9\nD|9\nM|0\n");
    // This count and the next query belong together: the capacity has to be stored even though it
    // has no member rows.
    EXPECT_EQ(Query("SELECT count(*) FROM PrBlenderCapacityMember"), "0\n");
    EXPECT_EQ(Query("SELECT BlenderCapacityID FROM PrBlenderCapacity"), "1\n");
    EXPECT_EQ(Query("SELECT SequenceID, Description, Value FROM PrFixedCost"), "0|Labour|125.0\n");
    EXPECT_EQ(Query("SELECT MODIFIES FROM PrCase"), "4\n");
    EXPECT_EQ(Query("SELECT CaseID, Description, SelFormula, SelModifiedFormula, SetParentCase, Truncated FROM "
                    "PrCaseSet"),
              "1|Low sulphur crude|OBJFN > 10|11 > 10|4|1\n");
    // The report views: the model node with its case periods, and every
    // solution value by name ("Q", quality and stream tags for a standard model).
    EXPECT_EQ(Query("SELECT NodeID, NodeTag, NodeType, NodeName, CaseID, PeriodID, CasePeriod FROM RW_CasePeriod"),
              "1|.|L|FIXLP|1|0|001-00\n");
    // X and Y with 3.0 and 1.0 are columns of the fixture LP, which the export reads by itself.
    // The tree built above adds the quality value alone.
    EXPECT_EQ(Query("SELECT ModelID, ColumnName, Activity FROM PrSolutionValues ORDER BY 2"),
              "1|QSULCRD|0.5\n1|X|3.0\n1|Y|1.0\n");
    // For stream 0, given by volume, the weight is 3 x 0.85 = 2.55 and the cost per weight 2 /
    // 0.85 = 2.352941. For stream 1, given by weight, the volume is 1.7 / 0.85 = 2.0 and the cost
    // per volume 1 x 0.85 = 0.85. The expense is activity times cost on the given basis, 6.0 and
    // 1.7, and would be the same on the other one.
    EXPECT_EQ(Query("SELECT StreamID, VWBasis, round(VolActivity, 6), round(WgtActivity, 6), round(VolCost, 6), "
                    "round(WgtCost, 6), round(Expense, 6), CasePeriod FROM RW_Purchases ORDER BY StreamID"),
              "0|V|3.0|2.55|2.0|2.352941|6.0|001-00\n1|W|2.0|1.7|0.85|1.0|1.7|001-00\n");
    EXPECT_EQ(Query("SELECT count(*) FROM RW_Solutions WHERE ModelType = 'Standard'"), "1\n");
    EXPECT_EQ(Query("SELECT count(*) FROM RN_Settings WHERE Keyword = 'ModelType'"), "1\n");
    // Without NEW_HTML_REPORT_ON the HTML reports' views are not made.
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE name LIKE 'VN!_%' ESCAPE '!'"), "0\n");
    // The case's settings are stored under the main model's node.
    EXPECT_EQ(Query("SELECT count(*), min(ModelID) FROM PrSetting"), "757|1\n");
}

// Models whose results share one folder (DatabaseDirectory 3): a run purges
// only its own model's rows, and numbers its solution after the others'.
TEST_F(ResultObjectsTest, ModelsSharingAResultsFolderKeepEachOthersResults)
{
    // Shows the input: DatabaseSharedDir, DatabaseDirectory
    struct Variant
    {
        const char* name;
        // The two options are tried one at a time: either the run's own older rows are purged, or
        // a case that is exported again replaces its former self.
        int purgeOn;
        int uniqueCases;
    };
    // One collector serves both models, since the hook is shared by all exports. It therefore asks
    // the solution's context for the model name rather than fixing one, and the queries below tell
    // the models apart by that name.
    CDbManager::SetSolutionCollector(
        [](CDbSolution& sol, CQuorModelFile&)
        {
            AddMainModel(sol).m_strModelName = sol.m_pExport->MainModelName();
            return TRUE;
        });
    for (const Variant& v : {Variant{"purge on", 1, 0}, Variant{"only unique cases", 0, 1}})
    {
        SCOPED_TRACE(v.name);
        // Each variant works in a folder of its own, "shared-1" and then "shared-0", so the second
        // one does not start with rows that the first one left.
        const fs::path shared = m_home.path() / (std::string("shared-") + std::to_string(v.purgeOn));
        fs::create_directories(shared);
        fs::create_directories(m_home.path() / "OTHER");
        // The second variant finds the copy of the first one already there, and without the
        // overwrite option copy_file would throw.
        fs::copy_file(testsupport::TestDataFile("results/SOLUTION.FIL"), m_home.path() / "OTHER" / "SOLUTION.FIL",
                      fs::copy_options::overwrite_existing);
        CQuorModelFile other;
        other.m_strModelName = "OTHER";
        other.SetModelDirectory(CString(m_home.File("OTHER").c_str()));
        // Both models need the same settings. They meet in one results file because each is
        // pointed at the same shared folder.
        for (CQuorModelFile* model : {&m_model, &other})
        {
            CModelSettingValues& s = model->m_settings;
            s.m_DatabaseDirectory.SetValue(3);
            s.m_DatabaseSharedDir.SetValue(CString(shared.string().c_str()));
            s.m_DatabasePurgeOn.SetValue(v.purgeOn);
            s.m_OnlyUniqueCasesInTablesOn.SetValue(v.uniqueCases);
        }
        CQuorDbExport otherExport;
        otherExport.m_strBaseDirectory = CString(m_home.str().c_str());
        // The export refers to the model by pointer. The model is declared before it in this
        // block, so it is destroyed after it.
        otherExport.m_pMainModel = &other;
        // One call stands for one whole run: a single BeginRun, then the listed cases, then the
        // close. The first argument of ExportCase is true for the first case of the run and false
        // for those that follow it.
        auto run = [](CQuorDbExport& e, std::initializer_list<int> cases)
        {
            e.BeginRun(46000.5);
            bool first = true;
            for (int c : cases)
            {
                e.m_strRunStatusWord = "CONVERGED SOLUTION";
                e.m_nCase = c;
                // A failed case is recorded without leaving the loop, so CloseDatabases below is
                // still reached and the next run finds the file closed.
                EXPECT_TRUE(e.ExportCase(first, false, 1, CString(), c, false, false)) << e.GetLastError().str();
                first = false;
            }
            e.CloseDatabases();
        };
        // The order matters. The third run repeats case 1 of the first model after the other model
        // has written, so it has both old rows of its own to deal with and foreign rows to leave
        // alone.
        run(m_export, {1, 2});
        run(otherExport, {1});
        run(m_export, {1});

        // The shared file lies outside the place where Query looks, hence the direct Sqlite calls
        // with a path.
        const std::string db = (shared / "Results.Mdb").string();
        // With the purge on, the third run clears cases 1 and 2 of FIXLP and stores case 1 again,
        // so case 2 is gone. With unique cases, case 1 alone is replaced and case 2 survives. The
        // count of 1 in each group shows that the repeated case was not stored twice.
        EXPECT_EQ(Sqlite(db, "SELECT m.ModelName, c.CaseID, count(*) FROM PrCase c JOIN PrModel m USING (SolutionID) "
                             "GROUP BY 1, 2 ORDER BY 1, 2"),
                  v.purgeOn ? "FIXLP|1|1\nOTHER|1|1\n" : "FIXLP|1|1\nFIXLP|2|1\nOTHER|1|1\n");
        // A solution id used twice would make the distinct count smaller than the row count, and
        // the comparison would print 0.
        EXPECT_EQ(Sqlite(db, "SELECT count(DISTINCT SolutionID) = count(*) FROM PrModel"), "1\n")
            << "each run has its own solution id";
        // The model and case rows could survive while the detail rows were lost. The three primal
        // rows of the other model show that the last run's clearing stopped at its own solution
        // ids in the detail tables as well.
        EXPECT_EQ(Sqlite(db, "SELECT count(*) FROM PrPrimalRow p JOIN PrModel m USING (SolutionID) "
                             "WHERE m.ModelName = 'OTHER'"),
                  "3\n");
    }
}

// A case's primal rows and columns are let go as soon as they are stored:
// the rest of the case's write (which runs beside the next case's solve)
// does not hold them, and the file holds every one of them.
TEST_F(ResultObjectsTest, PrimalRowsAndColumnsAreLetGoOnceStored)
{
    // Counted by the collector while the case is being filled and used after the write, when the
    // tree can no longer tell how many there were.
    std::size_t rows = 0, columns = 0;
    CDbManager::SetSolutionCollector(
        [&](CDbSolution& sol, CQuorModelFile&)
        {
            AddMainModel(sol);
            // The primal nodes are already filled from the LP when the collector is called, which
            // is what makes it possible to count here, before anything is stored.
            for (const auto& node : sol.m_primalNodes)
                for (const auto& period : node->m_periods)
                {
                    rows += period->m_rows.size();
                    columns += period->m_columns.size();
                }
            return TRUE;
        });
    m_export.BeginRun(46000.5);
    m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
    m_export.m_nCase = 1;
    // ExportCase would give no access to the tree afterwards, so the two halves are called
    // separately: FillCase builds the job, WriteCase stores it, and the job stays alive in between
    // and after for inspection.
    std::unique_ptr<CCaseWrite> job;
    ASSERT_TRUE(m_export.FillCase(true, false, 1, CString(), 1, false, false, job)) << m_export.GetLastError();
    ASSERT_TRUE(job && job->manager);
    // Without these two checks, an LP that gave no rows or columns would pass the emptiness checks
    // below without proving anything.
    ASSERT_GT(rows, 0u);
    ASSERT_GT(columns, 0u);
    // WriteCase is static and works from the job alone, so its error text is taken from the job's
    // context and not from m_export.
    ASSERT_TRUE(CQuorDbExport::WriteCase(*job)) << job->context->GetLastError();
    // This refers into the job's manager and is valid until job.reset() below.
    const CDbSolution& sol = job->manager->Solution();
    // The nodes and periods themselves have to remain. Were the node list empty, the loop below
    // would check nothing and still pass.
    ASSERT_FALSE(sol.m_primalNodes.empty());
    for (const auto& node : sol.m_primalNodes)
        for (const auto& period : node->m_periods)
        {
            EXPECT_TRUE(period->m_rows.empty());
            EXPECT_TRUE(period->m_columns.empty());
            EXPECT_TRUE(period->m_activeColumns.empty());
        }
    // The job is dropped before the databases are closed, and the query follows the close, so it
    // reads the finished file.
    job.reset();
    m_export.CloseDatabases();
    // Both counts are joined into one text, so a single comparison against the numbers taken
    // before the write shows that letting the rows go lost none of them.
    EXPECT_EQ(Query("SELECT (SELECT count(*) FROM PrPrimalRow) || ' ' || (SELECT count(*) FROM PrPrimalColumn)"),
              std::to_string(rows) + " " + std::to_string(columns) + "\n");
}

// A case's period rows are let go list by list as they are stored, their
// elements' own rows included; the report-row definitions, which the primal
// rows' write reads after the periods, stay and still give their rows.
TEST_F(ResultObjectsTest, PeriodRowsAreLetGoOnceStored)
{
    CDbManager::SetSolutionCollector(
        [&](CDbSolution& sol, CQuorModelFile&)
        {
            CResultsContext* e = sol.m_pExport;
            AddMainModel(sol);
            CDbPeriod& p = *sol.FirstCase().m_periods.front();
            // Three elements with the stream ids 0, 1 and 2 in each of three lists, which gives
            // the three leading 3s in the expected counts.
            for (long i = 0; i < 3; ++i)
            {
                p.m_sales.Add(std::make_unique<CDbSale>(i, 1, 0, e))->m_dActivity = 1;
                p.m_streamQualities.Add(std::make_unique<CDbStreamQuality>(i, 1, 4, e))->m_dValue = 2;
                Make(p.m_vtws, e, i, 1L).m_dValue = 0.8;
            }
            CDbCapacityLimit& cap = Make(p.m_blenderCapacityLimits, e, 1L, 1L);
            // The limit owns a list of its own. Its blend quantity has to be stored before the
            // limit is let go, which the count of 1 for PrBlenderBlendQuantity shows at the end.
            cap.m_blendQuantities.Add(std::make_unique<CDbBlenderBlendQuantity>(5, 1, e));
            p.m_unitOpsMaterial.Add(std::make_unique<CDbUnitOp>(7, 1, 1, CDbUnitOp::KIND_MATERIAL, e))->m_dActivity = 3;
            // The period also keeps a plain pointer to the operation it worked on last. It points
            // into the list that is let go during the write, so it has to be cleared along with
            // it; the check for null below covers that.
            p.m_pCurrentOperation = p.m_unitOpsMaterial.GetLast();
            // This definition has to outlive the other period lists. It is matched against the
            // names of the primal rows, which are written after the periods.
            CDbRwUnit& wild = Make(p.m_reportRows, e, CString("R*"));
            wild.m_bWildcard = 1;
            wild.m_strDescription = "All R rows";
            return TRUE;
        });
    m_export.BeginRun(46000.5);
    m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
    m_export.m_nCase = 1;
    std::unique_ptr<CCaseWrite> job;
    ASSERT_TRUE(m_export.FillCase(true, false, 1, CString(), 1, false, false, job)) << m_export.GetLastError();
    ASSERT_TRUE(job && job->manager);
    ASSERT_TRUE(CQuorDbExport::WriteCase(*job)) << job->context->GetLastError();
    // A reference into the job again, so the checks on p have to stand before job.reset().
    const CDbPeriod& p = *job->manager->Solution().FirstCase().m_periods.front();
    EXPECT_TRUE(p.m_sales.IsEmpty());
    EXPECT_TRUE(p.m_streamQualities.IsEmpty());
    EXPECT_TRUE(p.m_vtws.IsEmpty());
    EXPECT_TRUE(p.m_blenderCapacityLimits.IsEmpty());
    EXPECT_TRUE(p.m_unitOpsMaterial.IsEmpty());
    EXPECT_EQ(p.m_pCurrentOperation, nullptr);
    // The one list that must not be emptied: dropping the definition early would leave PrReportRow
    // without the rows that the last query looks for.
    EXPECT_EQ(p.m_reportRows.GetSize(), 1);
    job.reset();
    m_export.CloseDatabases();
    // The last part asks merely whether the wildcard gave any row and yields 1 for yes. The other
    // five are exact counts of what the collector put in.
    EXPECT_EQ(Query("SELECT (SELECT count(*) FROM PrSale) || ' ' || (SELECT count(*) FROM PrStreamQuality) || ' ' || "
                    "(SELECT count(*) FROM PrVTW) || ' ' || (SELECT count(*) FROM PrBlenderBlendQuantity) || ' ' || "
                    "(SELECT count(*) FROM PrUnitOperationMaterial) || ' ' || "
                    "(SELECT count(*) > 0 FROM PrReportRow WHERE Description = 'All R rows')"),
              "3 3 3 1 1 1\n");
}

// Passwords and the output connection text are stored masked in PrSetting.
TEST_F(ResultObjectsTest, SecretSettingsAreStoredMasked)
{
    // The settings belong to the model that the export reads, so they have to be in place before
    // Export is called.
    CModelSettingValues& s = m_model.m_settings;
    s.m_DbInfoPassword.SetValue("hunter2");
    s.m_DatabaseOutputPassword.SetValue("s3cret");
    s.m_DatabaseOutputConnection.SetValue("Data Source=db;User ID=planner;Password=s3cret");
    ASSERT_TRUE(Export([](CDbSolution& sol) { AddMainModel(sol).m_strModelName = "FIXLP"; }));
    // The three values differ in length, yet each comes back as the same eight asterisks, so the
    // mask does not give away the length. The connection text is masked as a whole and not just in
    // its password part.
    EXPECT_EQ(Query("SELECT t.Keyword, s.TextValue FROM PrSetting s JOIN PrSettingType t USING (SettingTypeID) "
                    "WHERE t.Keyword IN ('DbInfoPassword', 'DatabaseOutputPassword', 'DatabaseOutputConnection') "
                    "ORDER BY 1"),
              "DatabaseOutputConnection|********\nDatabaseOutputPassword|********\nDbInfoPassword|********\n");
    // This searches the whole table, whatever the keyword, so a copy of either password under some
    // other setting would be found too.
    EXPECT_EQ(Query("SELECT count(*) FROM PrSetting WHERE TextValue LIKE '%s3cret%' OR TextValue LIKE '%hunter2%'"),
              "0\n");
}

// A case that ended without a solution (SYSTEM ERROR: aborted) stores its
// status and no objective; a converged one its objective.
TEST_F(ResultObjectsTest, ACaseWithoutASolutionStoresNoObjective)
{
    ASSERT_TRUE(Export([](CDbSolution& sol) { AddMainModel(sol).m_strModelName = "FIXLP"; }, "SYSTEM ERROR"))
        << m_export.GetLastError();
    // The status word is stored as its id, 8 for SYSTEM ERROR. The objective is null although
    // Export set it to 11 before the case was written.
    EXPECT_EQ(Query("SELECT SolutionStatus, ObjectiveFunction IS NULL FROM PrCase"), "8|1\n");
    // The recursion log has an objective column of its own, which has to follow the same rule as
    // the case row.
    EXPECT_EQ(Query("SELECT count(*) FROM PrRecursionLog WHERE ObjectiveFunction IS NOT NULL"), "0\n");
    // The same case is exported once more into the same file, now with the default status word.
    // The query after it expects a single row, so the new result has taken the place of the failed
    // one.
    ASSERT_TRUE(Export([](CDbSolution& sol) { AddMainModel(sol).m_strModelName = "FIXLP"; }))
        << m_export.GetLastError();
    EXPECT_EQ(Query("SELECT SolutionStatus, ObjectiveFunction FROM PrCase"), "1|11.0\n");
}

// Each period list gets one or two elements whose values sit on the edge of a rule: a limit of
// plus or minus 1e30, an activity near zero, a text that is too long. How an unset limit is stored
// differs from table to table, so a rule seen in one query below must not be carried over to
// another.
TEST_F(ResultObjectsTest, PeriodRowsReadBackWithTheirRules)
{
    // Both texts are longer than the 128 characters that the columns keep. The lengths 150 and 140
    // come back as 128 in the PrPenalty and PrBound queries.
    CString longTag(std::string(150, 'T').c_str());
    CString longColumn(std::string(140, 'C').c_str());
    ASSERT_TRUE(Export(
        [&](CDbSolution& sol)
        {
            CResultsContext* e = sol.m_pExport;
            CDbCase& c = sol.FirstCase();
            CDbModel& m = AddMainModel(sol);
            (void)m;
            CDbPeriod& p = *c.m_periods.front();
            CDbTransaction& buy = Make(p.m_purchases, e, 0L, 1L);
            buy.m_dActivity = 3;
            buy.m_dCost = 2;
            buy.m_strDescription = "Purchase of the fixture crude oil";
            CDbSale& sale = *p.m_sales.Add(std::make_unique<CDbSale>(1, 1, 0, e));
            sale.m_dActivity = 1;
            sale.m_dPrice = 9;
            sale.m_dMinValue = 0;
            // Minus 1e30 stands for no upper limit and comes back as null, while the lower limit
            // of 0 is a real limit and is stored as 0.0.
            sale.m_dMaxValue = -1e30;
            CDbUtilityTransaction& ub = Make(p.m_utilityPurchases, e, 3L, 1L);
            ub.m_dActivity = 4;
            ub.m_dCost = 0.1;
            ub.m_dMinValue = -1e30;
            // The field is m_dCost for a sale too, but it is stored in the Price column of
            // PrUtilitySale.
            Make(p.m_utilitySales, e, 3L, 1L).m_dCost = 0.2;
            CDbCapacityLimit& cap = Make(p.m_blenderCapacityLimits, e, 1L, 1L);
            cap.m_dMaxValue = 250;
            cap.m_blendQuantities.Add(std::make_unique<CDbBlenderBlendQuantity>(5, 1, e));
            // A blend quality of a stream (10005) is not written while its bonus
            // interactions are, under blend id 5.
            CDbBlendQuality& offset = *p.m_blendQualities.Add(std::make_unique<CDbBlendQuality>(10005, 1, 4, e));
            // The blend id is 10005 - 10000 = 5. The interaction takes its quality, 4, from the
            // blend quality that holds it, so the row reads 5|4|2.
            offset.m_bonusInteractions.Add(std::make_unique<CDbBonusInteraction>(2L, e));
            CDbBlendQuality& bq = *p.m_blendQualities.Add(std::make_unique<CDbBlendQuality>(6, 1, 4, e));
            bq.m_dValue = 1.5;
            bq.m_dMaxValue = -1e30;
            // Rounded to float, this number is no longer exactly the double 1e30, and it still has
            // to be recognised as no limit. Here the lower limit uses plus 1e30 and the upper one
            // minus 1e30, and both are expected as null.
            bq.m_dMinValue = static_cast<float>(1e30);
            // Unit operations: below the report filter, a loss, a process limit;
            // a mixed group material below 1e-7 and one of -4.
            auto op = [&](CDbArray<CDbUnitOp>& a, long unit, long item, int kind, double activity) -> CDbUnitOp&
            {
                CDbUnitOp& o = *a.Add(std::make_unique<CDbUnitOp>(unit, 1, item, kind, e));
                o.m_dActivity = activity;
                return o;
            };
            // The activity is stored as 0.0, but the operation keeps its row, and the feed flag
            // set here survives although the amount is too small to report.
            op(p.m_unitOpsMaterial, 7, 0, CDbUnitOp::KIND_MATERIAL, -0.0001).m_nFeedFlag = 1;
            // A loss turns the sign: 3 is stored as -3.0 with feed flag 0.
            op(p.m_unitOpsMaterial, 7, 1, CDbUnitOp::KIND_MATERIAL, 3).m_bLoss = 1;
            // Here the sign is dropped instead: the capacity use of -2 is stored as 2.0 with feed
            // flag 0.
            op(p.m_unitOpsCapacity, 7, 2, CDbUnitOp::KIND_CAPACITY, -2).m_dMarginalValue = 5;
            // Of the two mixed group operations this one gets no row at all. The next one loses
            // its sign and is stored as 4.0 with feed flag 0, so the direction is carried by the
            // flag and not by the amount.
            op(p.m_groupUnitOps, 8, 0, CDbUnitOp::KIND_MATERIAL, 5e-8).m_bMixedDirection = 1;
            op(p.m_groupUnitOps, 8, 1, CDbUnitOp::KIND_MATERIAL, -4).m_bMixedDirection = 1;
            // A factor of 0 is replaced by 1.0 in the table, whereas the 0.85 of the next stream
            // is stored as it is.
            Make(p.m_vtws, e, 0L, 1L).m_dValue = 0;
            Make(p.m_vtws, e, 1L, 1L).m_dValue = 0.85;
            p.m_pRows.Add(std::make_unique<CDbPRow>(1, 1, 7, e))->m_dActivity = -1e30;
            auto penalty = std::make_unique<CDbPenalty>(3, 1, e);
            penalty->m_dActivity = 12;
            penalty->m_strTag1 = longTag;
            // The penalty goes in through the period's own method, unlike the elements that are
            // added straight to their lists. The pointer is empty after the move, so its fields
            // have to be set before.
            p.AddPenalty(std::move(penalty));
            Make(p.m_bounds, e, 0L, 1L).m_strLPColumnName = longColumn;
            CDbLinkData& link = Make(p.m_links, e, 0L, 1L);
            // Link rates are multiplied by 1000 on the way out: 0.25 becomes 250.0 and 0.5 becomes
            // 500.0.
            link.m_dFromValue = 0.25;
            link.m_dToValue = 0.5;
            link.m_strStreamText = "CRD";
            // A value other than 0 or 1: it is expected as 0 in VWBasisConverted, so the writer
            // does not take just any nonzero value as converted.
            Make(p.m_materialBalances, e, 0L, 1L).m_bConverted = 2;
            CDbGroupTransaction& gs = Make(p.m_groupSales, e, 9L, 1L);
            // The same lower limit is given to a group sale and a group purchase. It comes back as
            // null for the sale and as -1.0e+30 for the purchase.
            gs.m_dMinValue = -1e30;
            Make(p.m_groupPurchases, e, 9L, 1L).m_dMinValue = -1e30;
            Make(p.m_groupInventories, e, 9L, 1L).m_dTarget = 5;
            Make(p.m_economicSummary, e, 1L, 1L).m_dActivity = 11;
            // Report-row definitions: a wildcard pattern and an exact name.
            CDbRwUnit& wild = Make(p.m_reportRows, e, CString("R*"));
            wild.m_bWildcard = 1;
            wild.m_strDescription = "All R rows";
            Make(p.m_reportRows, e, CString("R2")).m_strDescription = "R2 exactly";
            // The case's states: a recursion pass with two models.
            auto pass = std::make_unique<CDbSolutionState>(e);
            pass->m_nId = 1;
            pass->m_nRecursionType = 2;
            pass->m_nPasses = 4;
            // The first number of each entry is the model, with 0 for the case as a whole. The
            // entry {0, 3, 1} puts 3 into PrRecursionLog, and {1, 2, 1} puts 2 into
            // PrRecursionLogModel for model 1.
            pass->m_outOfTol = {{0, 3, 1}, {1, 2, 1}};
            c.m_states.push_back(std::move(pass));
            // Marginal-value indicators of the primal node.
            CDbPrimalNode* primal = sol.FindPrimalNode(CString());
            // The indicator ids tell the export under which KpiID to store its results. An
            // indicator without an id gets no row in PrKpiValue.
            primal->m_nMargValKpiId = 20;
            primal->m_nPiKpiId = 22;
        }))
        << m_export.GetLastError();

    // Neither limit of this purchase is set, yet they are stored differently: the lower one as
    // 1.0e+30 and the upper one as null. The report group falls back to 9999, and the description
    // is cut to 20 characters.
    EXPECT_EQ(Query("SELECT StreamID, Activity, Cost, MinValue, MaxValue, ReportGroup, Description FROM PrPurchase"),
              "0|3.0|2.0|1.0e+30||9999|Purchase of the fixt\n");
    EXPECT_EQ(Query("SELECT Price, MinValue, MaxValue IS NULL, VPRICE IS NULL, MarketID FROM PrSale"),
              "9.0|0.0|1|1|0\n");
    // Two treatments of the extreme value in one row: the shadow price, left unset, is stored as
    // 1.0e+30, while the lower limit of -1e30 is null.
    EXPECT_EQ(Query("SELECT Cost, ShadowPrice, MinValue IS NULL FROM PrUtilityPurchase"), "0.1|1.0e+30|1\n");
    EXPECT_EQ(Query("SELECT Price FROM PrUtilitySale"), "0.2\n");
    EXPECT_EQ(Query("SELECT Activity, MinValue IS NULL, MaxValue, UOMTypeID FROM PrBlenderCapacityLimit"),
              "1.0e+30|1|250.0|1\n");
    EXPECT_EQ(Query("SELECT BlenderCapacityID, BlendID FROM PrBlenderBlendQuantity"), "1|5\n");
    EXPECT_EQ(Query("SELECT BlendID, Value, MinValue IS NULL, MaxValue IS NULL, OriginID FROM PrBlendQuality"),
              "6|1.5|1|1|7\n");
    EXPECT_EQ(Query("SELECT BlendID, QualityID, StreamID FROM PrBonusInteraction"), "5|4|2\n");
    // The marginal values were not set for these operations and are stored as 0.0 here, not as
    // null.
    EXPECT_EQ(Query("SELECT StreamID, Activity, FeedFlag, MarginalValue FROM PrUnitOperationMaterial ORDER BY 1"),
              "0|0.0|1|0.0\n1|-3.0|0|0.0\n");
    EXPECT_EQ(Query("SELECT CapacityID, Activity, FeedFlag FROM PrUnitOperationCapacity"), "2|2.0|0\n");
    EXPECT_EQ(Query("SELECT GroupUnitID, StreamID, Activity, FeedFlag FROM PrGroupUnitMaterial"), "8|1|4.0|0\n");
    EXPECT_EQ(Query("SELECT StreamID, Value FROM PrVTW ORDER BY 1"), "0|1.0\n1|0.85\n");
    EXPECT_EQ(Query("SELECT Activity IS NULL, NumberofDecimals IS NULL FROM PrPRow"), "1|1\n");
    EXPECT_EQ(Query("SELECT length(Tag1), Activity FROM PrPenalty"), "128|12.0\n");
    EXPECT_EQ(Query("SELECT length(LPColumnName) FROM PrBound"), "128\n");
    EXPECT_EQ(Query("SELECT FromValue, ToValue FROM PrLink"), "250.0|500.0\n");
    EXPECT_EQ(Query("SELECT VWBasisConverted FROM PrMaterialBalance"), "0\n");
    // The three tables are read in one query, with a letter in front that tells which one a line
    // comes from.
    EXPECT_EQ(Query("SELECT 'S', MinValue IS NULL FROM PrGroupSale UNION ALL SELECT 'P', MinValue FROM "
                    "PrGroupPurchase UNION ALL SELECT 'I', Target FROM PrGroupInventory"),
              "S|1\nP|-1.0e+30\nI|5.0\n");
    EXPECT_EQ(Query("SELECT EconomicSummaryTypeID, Activity FROM PrEconomicSummary"), "1|11.0\n");
    // R1 matches the wildcard; R2 both definitions.
    EXPECT_EQ(Query("SELECT SequenceID, Description FROM PrReportRow ORDER BY 1, 2"),
              "1|All R rows\n2|All R rows\n2|R2 exactly\n");
    // Rows' marginal values 1, 2, 0 and columns' 1, 0: MARGVAL 2, PI 2 (no DJ indicator).
    EXPECT_EQ(Query("SELECT KpiID, Value FROM PrKpiValue ORDER BY 1"), "20|2.0\n22|2.0\n");
    // Without UseQlavOn the closing state gets no recursion-log row.
    EXPECT_EQ(Query("SELECT SequenceID, RecursionTypeID, LPIterations, PropOutofTolerance FROM PrRecursionLog"),
              "1|2|4|3\n");
    EXPECT_EQ(Query("SELECT ModelID, SequenceID, PropOutofTolerance FROM PrRecursionLogModel"), "1|1|2\n");
    // This is the same number that the definitions test finds without a filter, so the whole set
    // of settings is stored under model 1. A change in the number of stored settings has to be
    // followed in both places.
    EXPECT_EQ(Query("SELECT count(*) FROM PrSetting WHERE ModelID = 1"), "757\n");
}

// A period's rows and columns are found by their exact name, the first of
// equal names in file order, also among many names and after the list grew.
TEST(ResultObjectRules, PrimalRowsAndColumnsFoundByName)
{
    CDbPrimalPeriod period;
    const auto add = [](std::vector<std::unique_ptr<CDbPrimal>>& list, const CString& name, int sequence)
    {
        auto p = std::make_unique<CDbPrimal>();
        p->m_strBaseName = name;
        p->m_nSequence = sequence;
        list.push_back(std::move(p));
    };
    // A lookup in a period that has no rows yet must give null.
    EXPECT_EQ(period.FindRow("ANY"), nullptr);
    for (int i = 0; i < 5000; ++i)
        add(period.m_columns, CString(("C" + std::to_string(i)).c_str()), i);
    add(period.m_rows, "BAL", 1);
    add(period.m_rows, "CAP", 2);
    // A second BAL with its own sequence number. Finding 3 instead of 1 would show that the later
    // row had displaced the earlier one.
    add(period.m_rows, "BAL", 3);
    // The misses are near ones: another letter case, a mere prefix, no name at all, C5000 just
    // past the last column, and BAL looked up among the columns although it exists as a row. The
    // last one shows that rows and columns are searched separately.
    const struct
    {
        const char* name;
        bool column;
        int sequence; // -1: not found
    } cases[] = {
        {"BAL", false, 1}, {"CAP", false, 2},     {"bal", false, -1},  {"BA", false, -1}, {"", false, -1},
        {"C0", true, 0},   {"C4999", true, 4999}, {"C5000", true, -1}, {"BAL", true, -1},
    };
    for (const auto& c : cases)
    {
        const CDbPrimal* found = c.column ? period.FindColumn(c.name) : period.FindRow(c.name);
        // A null result is mapped to -1, the mark for not found in the table above, so hits and
        // misses share one comparison.
        EXPECT_EQ(found ? found->m_nSequence : -1, c.sequence) << c.name;
    }
    add(period.m_rows, "NEW", 4);
    // The row was pushed straight into the vector, past the period, and lookups have been made
    // before. The reset tells the period that its index no longer fits the list.
    period.ResetIndex();
    ASSERT_NE(period.FindRow("NEW"), nullptr);
    EXPECT_EQ(period.FindRow("NEW")->m_nSequence, 4);
    // After the rebuild the first of the two BAL rows must still win.
    EXPECT_EQ(period.FindRow("BAL")->m_nSequence, 1);
}

TEST(ResultObjectRules, PackedCodesOrdersAndAnchors)
{
    EXPECT_EQ(PackTagCode("A"), 65);
    // The first character takes the lowest byte, so the code is 65 + 66 x 256 + 67 x 65536 =
    // 4407873. Three characters are the most that fit; the empty tag and one of four give -1.
    EXPECT_EQ(PackTagCode("ABC"), 65 + 66 * 256 + 67 * 65536);
    EXPECT_EQ(PackTagCode(""), -1);
    EXPECT_EQ(PackTagCode("ABCD"), -1);

    // Report sections of indicator anchors and the run description's path helpers.
    CString text;
    // Kind 2 leads to a fixed section name that leaves out the tag, while kind 3 appends it.
    CResultsContext::GetKpiReportName(2, "ABC", text);
    EXPECT_EQ(text, "Capacity_Utilization_Summary");
    CResultsContext::GetKpiReportName(3, "ABC", text);
    EXPECT_EQ(text, "SpecBlend_ABC");
    // The text still holds the name from the call before, so the empty result shows that the
    // function clears it for a kind it has no section for.
    CResultsContext::GetKpiSectionName(7, text);
    EXPECT_EQ(text, "");
    // A trailing backslash is dropped before the path is split, so the first path ends in Refinery
    // and not in an empty component. A bare name or a drive has no parent, and a lone backslash
    // gives two empty texts.
    const struct
    {
        const char* path;
        const char* last;
        const char* parent;
    } paths[] = {{"C:\\Models\\Refinery\\", "Refinery", "C:\\Models"},
                 {"Refinery", "Refinery", ""},
                 {"C:\\", "C:", ""},
                 {"\\", "", ""}};
    for (const auto& p : paths)
    {
        EXPECT_EQ(CResultsContext::GetPathLastComponent(p.path), p.last) << p.path;
        EXPECT_EQ(CResultsContext::GetPathParent(p.path), p.parent) << p.path;
    }

    // Transfers order by source only: two destinations of one source compare equal.
    CDbTransfer a(1, 1), b(1, 1);
    a.m_nNodeFrom = b.m_nNodeFrom = 2;
    a.m_nFromStreamID = b.m_nFromStreamID = 3;
    a.m_nToStreamID = 4;
    b.m_nToStreamID = 5;
    EXPECT_EQ(CDbTransfer::Compare(a, b), 0);
    // Stream qualities order by node, stream, then quality.
    CDbStreamQuality q1(1, 1, 2), q2(1, 1, 1);
    EXPECT_EQ(CDbStreamQuality::Compare(q1, q2), 1);

    // A reference array leaves its elements alive; the owning array deletes them once.
    CDbArray<CDbStream> owning(&CDbEntity::CompareTag);
    {
        // The false makes this array a mere list of references. It goes out of scope at the end of
        // the block, and the lookups after it would touch freed streams if it had deleted its
        // elements.
        CDbArray<CDbStream> refs(&CDbEntity::CompareTag, false);
        // Add returns the address of the element it took over, which is what the reference array
        // stores. B goes in before A so that the sort below has something to do.
        refs.Add(owning.Add(std::make_unique<CDbStream>(CString("B"))));
        refs.Add(owning.Add(std::make_unique<CDbStream>(CString("A"))));
    }
    owning.Sort();
    CDbStream probe(CString("B"));
    ASSERT_NE(owning.Find(probe), nullptr);
    // After the sort A stands at 0 and B at 1. The probe is a separate object that matches by its
    // tag and not by its address.
    EXPECT_EQ(owning.FindIndex(probe), 1);
    // With two elements, index 2 is the first one out of range. The exception is thrown as a
    // pointer, so the expected type is a pointer too.
    EXPECT_THROW(owning.GetAt(2), CInvalidArgException*);

    CDbStream missing(CString("ALT"));
    // Turns the stream into a placeholder: it is marked as a dummy, its liquid conversion is 0,
    // its domain tag is its own tag, and it gets a fixed description.
    missing.MakeMissingAlternate();
    EXPECT_EQ(missing.m_bDummy, 1);
    EXPECT_EQ(missing.m_fLiquidConversion, 0);
    EXPECT_EQ(missing.m_strDomainTag, "ALT");
    EXPECT_EQ(missing.m_strDescription, "MissingAlternateTag");

    // A unit operation reported: losses negated, small activities zero.
    CDbUnitOp loss(1, 1, 1, CDbUnitOp::KIND_MATERIAL);
    loss.m_bLoss = 1;
    loss.m_dActivity = 3;
    // Both operations are built alike and no feed flag is set here, yet the flags differ after the
    // calls. GetReportedActivity therefore does more than compute a number: it also settles the
    // flag, so the flag has to be read after the call.
    EXPECT_EQ(loss.GetReportedActivity(), -3);
    EXPECT_EQ(loss.m_nFeedFlag, 0);
    CDbUnitOp feed(1, 1, 1, CDbUnitOp::KIND_MATERIAL);
    feed.m_dActivity = 2;
    EXPECT_EQ(feed.GetReportedActivity(), 2);
    EXPECT_EQ(feed.m_nFeedFlag, 1);
}

TEST_F(ResultObjectsTest, ReportViewsAllCompileAndSortTheirRows)
{
    // The report views of the HTML reports come only when NEW_HTML_REPORT_ON
    // reads 0.
    setenv("NEW_HTML_REPORT_ON", "0", 1);
    // The result is kept in a variable and asserted after unsetenv. An assertion around the call
    // itself would leave the test on failure with the variable still set for the tests that
    // follow.
    const bool exported = Export(
        [](CDbSolution& sol)
        {
            CResultsContext* e = sol.m_pExport;
            CDbModel& m = AddMainModel(sol);
            m.m_strModelName = "FIXLP";
            for (long id : {0L, 1L})
            {
                CDbStream& s = Make(m.m_streams, e, CString(id == 0 ? "CRD" : "FGS"));
                s.m_nId = id;
                // Both streams refer to unit 0, which is added to the model below, so that the
                // unit's description can be found by the purchase view.
                s.m_nWeightUOM = 0;
                s.m_nVolumeUOM = 0;
            }
            m.m_streams.Sort();
            m.m_uoms.Add(std::make_unique<CDbUOM>(CString("Thousand barrels"), e))->m_nId = 0;
            CDbPeriod& period = *sol.FirstCase().m_periods.front();
            // Stream 1 is in report group 1, stream 0 in group 2.
            CDbTransaction& crd = Make(period.m_purchases, e, 0L, 1L);
            crd.m_nVWBasisID = 1;
            crd.m_dActivity = 3;
            crd.m_dCost = 2;
            crd.m_nReportGroup = 2;
            CDbTransaction& fgs = Make(period.m_purchases, e, 1L, 1L);
            fgs.m_nVWBasisID = 1;
            fgs.m_dActivity = 1.5;
            fgs.m_dCost = 4;
            fgs.m_nReportGroup = 1;
        });
    unsetenv("NEW_HTML_REPORT_ON");
    ASSERT_TRUE(exported) << m_export.GetLastError();

    // Every query name of the report sets is a view, except the two over the
    // basis tables this model's settings leave out.
    const char* const names[] = {"RN_AcrossBlendQualitiesWithoutGroups",
                                 "RN_AcrossBlendRecipeUsed",
                                 "RN_AcrossCapacityUtilization",
                                 "RN_AcrossEconomicSummary",
                                 "RN_AcrossFormBlend",
                                 "RN_AcrossGlobalMatPurch",
                                 "RN_AcrossGroupInventory",
                                 "RN_AcrossGroupPurch",
                                 "RN_AcrossGroupQualities",
                                 "RN_AcrossGroupSale",
                                 "RN_AcrossInventory",
                                 "RN_AcrossMaterialBalance",
                                 "RN_AcrossMatPurch",
                                 "RN_AcrossMatSale",
                                 "RN_AcrossMatSaleByMarket",
                                 "RN_AcrossPenalty",
                                 "RN_AcrossSpecBlend",
                                 "RN_AcrossSpecGroup",
                                 "RN_AcrossSubmodCapac",
                                 "RN_AcrossSubmodGroupCapac",
                                 "RN_AcrossSubmodGroupMaterials",
                                 "RN_AcrossSubmodGroupParams",
                                 "RN_AcrossSubmodGroupUtils",
                                 "RN_AcrossSubmodMaterials",
                                 "RN_AcrossSubmodParams",
                                 "RN_AcrossSubmodUtils",
                                 "RN_AcrossTransfer",
                                 "RN_AcrossTransfIn",
                                 "RN_AcrossTransfOut",
                                 "RN_AcrossUtilPurch",
                                 "RN_AcrossUtilSale",
                                 "RN_AdditiveUsage",
                                 "RN_AlternatePurchaseAndSale",
                                 "RN_BalanceBlendConsumption",
                                 "RN_BalanceBlendProduction",
                                 "RN_BalancePurchase",
                                 "RN_BalanceSale",
                                 "RN_BalanceUnitConsumption",
                                 "RN_BalanceUnitProduction",
                                 "RN_BlendQualitiesMap",
                                 "RN_BlendQualitiesWithGroups",
                                 "RN_BlendRecipeNotUsed",
                                 "RN_BlendRecipeUsed",
                                 "RN_Blends",
                                 "RN_BonusInteract",
                                 "RN_BonusInteractCols",
                                 "RN_BoundedVariables",
                                 "RN_CapacityUtilization",
                                 "RN_CapacityUtilizationSum",
                                 "RN_Case",
                                 "RN_EconomicSummary",
                                 "RN_FixedCost",
                                 "RN_FormBlend",
                                 "RN_GlobalMatSaleSum",
                                 "RN_GlobalMatSaleSummary",
                                 "RN_GroupInfo",
                                 "RN_GroupPurch",
                                 "RN_GroupQualities",
                                 "RN_GroupSale",
                                 "RN_GroupUnitMembers",
                                 "RN_GroupUnits",
                                 "RN_Hydrogen",
                                 "RN_Hydrogen1",
                                 "RN_HydrogenGroupUnit",
                                 "RN_HydrogenQuality",
                                 "RN_HydrogenQualityCols",
                                 "RN_HydrogenStreams",
                                 "RN_HydrogenStreams1",
                                 "RN_HydrogenUnit",
                                 "RN_Inventory",
                                 "RN_MatOutOfBal",
                                 "RN_MatPurch",
                                 "RN_MatPurchSum",
                                 "RN_MatSale",
                                 "RN_MatSaleByMarketStream",
                                 "RN_MatSaleByModelMarket",
                                 "RN_MatSaleByModelStream",
                                 "RN_MatSaleSum",
                                 "RN_Models",
                                 "RN_Penalty",
                                 "RN_Period",
                                 "RN_PrimalColumn",
                                 "RN_PrimalRow",
                                 "RN_PurchGroupSubtotals",
                                 "RN_Qualities",
                                 "RN_RangeCost",
                                 "RN_RangeRHS",
                                 "RN_RecursionLog",
                                 "RN_RecursionLog2",
                                 "RN_RecursionLog2general",
                                 "RN_RecursionLog2suscep",
                                 "RN_RFG",
                                 "RN_SaleGroupSubtotals",
                                 "RN_Settings",
                                 "RN_SpecBlend",
                                 "RN_SpecGroup",
                                 "RN_StreamDisp",
                                 "RN_StreamDispSummary",
                                 "RN_StreamProps",
                                 "RN_StreamQuality",
                                 "RN_SubmodCapac",
                                 "RN_SubmodGroupCapac",
                                 "RN_SubmodGroupMaterials",
                                 "RN_SubmodGroupParams",
                                 "RN_SubmodGroupUtils",
                                 "RN_SubmodMaterials",
                                 "RN_SubmodParams",
                                 "RN_SubmodUtils",
                                 "RN_TotalPrimal",
                                 "RN_Trancol",
                                 "RN_TrancolCount",
                                 "RN_Transfer",
                                 "RN_TransfIn",
                                 "RN_TransfInSum",
                                 "RN_TransfOut",
                                 "RN_TransfOutSum",
                                 "RN_UnitQualityCols",
                                 "RN_Units",
                                 "RN_UtilDisp",
                                 "RN_UtilPurch",
                                 "RN_UtilPurchSum",
                                 "RN_UtilSale",
                                 "RN_UtilSaleSum",
                                 "VN_Blend",
                                 "VN_BlendingCapacity",
                                 "VN_BlendingCapacityComponents",
                                 "VN_BlendingCapacityMembers",
                                 "VN_BlendQualities",
                                 "VN_BlendQualitiesNoSort",
                                 "VN_BlendQualitiesWithGroups",
                                 "VN_BlendQualitiesWithoutGroups",
                                 "VN_BlendQualityCols",
                                 "VN_BlendQualityNoAdditive",
                                 "VN_BlendQualityNoAdditive1",
                                 "VN_BlendRecipeUsed",
                                 "VN_BlendRecipeUsedTotals",
                                 "VN_BlendsWithGroupQuals",
                                 "VN_BonusInteract",
                                 "VN_CapacityUtilization",
                                 "VN_DepotInventory",
                                 "VN_EconomicSummary",
                                 "VN_FormBlend",
                                 "VN_GlobalMatSale",
                                 "VN_GlobalSpecGroup",
                                 "VN_GroupPeriodSpanning",
                                 "VN_GroupPurch",
                                 "VN_GroupQualities",
                                 "VN_GroupSale",
                                 "VN_GroupUnitCapacities",
                                 "VN_GroupUnitMaterials",
                                 "VN_GroupUnitMembers",
                                 "VN_GroupUnitUtilities",
                                 "VN_Hydrogen",
                                 "VN_Hydrogen1",
                                 "VN_HydrogenQuality",
                                 "VN_HydrogenUnitM",
                                 "VN_MatPurch",
                                 "VN_MatSale",
                                 "VN_MatSaleSum",
                                 "VN_Penalty",
                                 "VN_PeriodSpanning",
                                 "VN_PeriodSpanningGroupQuality",
                                 "VN_SpecBlend",
                                 "VN_SpecGroup",
                                 "VN_StreamByPeriod",
                                 "VN_StreamDispCols",
                                 "VN_StreamDispTotals",
                                 "VN_SubmodCapac",
                                 "VN_SubmodGroupCapac",
                                 "VN_SubmodGroupMaterials",
                                 "VN_SubmodGroupUtils",
                                 "VN_SubmodMaterials",
                                 "VN_SubmodParams",
                                 "VN_SubmodUtils",
                                 "VN_Transfer",
                                 "VN_TransfIn",
                                 "VN_TransfOut",
                                 "VN_UnitCapacities",
                                 "VN_UnitMaterials",
                                 "VN_UnitProcessLimits",
                                 "VN_UnitUtilities",
                                 "VN_UtilDispCols",
                                 "VN_UtilPurch",
                                 "VN_UtilSale",
                                 "RW_BlendActivity",
                                 "RW_BlendComponentActivity",
                                 "RW_BlendingStreamActivity",
                                 "RW_BlendQualities",
                                 "RW_Blends",
                                 "RW_Bounds",
                                 "RW_Capacities",
                                 "RW_CaseDetails",
                                 "RW_CasePeriod",
                                 "RW_Depots",
                                 "RW_EconomicSummary",
                                 "RW_GroupedStreams",
                                 "RW_GroupedStreamsInventory",
                                 "RW_GroupedStreamsPurchases",
                                 "RW_GroupedStreamsQualities",
                                 "RW_GroupedStreamsSales",
                                 "RW_GroupUnitCapacities",
                                 "RW_GroupUnitMaterials",
                                 "RW_GroupUnitUtilities",
                                 "RW_Inventory",
                                 "RW_InventoryV",
                                 "RW_InventoryW",
                                 "RW_MaterialBalance",
                                 "RW_MaterialBalanceV",
                                 "RW_MaterialBalanceW",
                                 "RW_Models",
                                 "RW_ModelSettings",
                                 "RW_ModelVWBasisIDs",
                                 "RW_Nodes",
                                 "RW_ObjectiveFunction",
                                 "RW_Penalties",
                                 "RW_Period",
                                 "RW_PrimalColumn",
                                 "RW_PrimalColumnQUOR",
                                 "RW_PrimalRow",
                                 "RW_ProcessCapacityLimits",
                                 "RW_PRows",
                                 "RW_Purchases",
                                 "RW_PurchasesV",
                                 "RW_PurchasesW",
                                 "RW_QUORLog",
                                 "RW_Sales",
                                 "RW_SalesV",
                                 "RW_SalesW",
                                 "RW_Solutions",
                                 "RW_StreamQualities",
                                 "RW_Transfers",
                                 "RW_TransfersV",
                                 "RW_TransfersW",
                                 "RW_UnitCapacities",
                                 "RW_UnitMaterials",
                                 "RW_UnitMaterialsUOM",
                                 "RW_UnitOfMeasure",
                                 "RW_UnitUtilities",
                                 "RW_UtilityPurchases",
                                 "RW_UtilitySales",
                                 "RW_UVWBal",
                                 "RW_VTW",
                                 "RW_VTWFactors",
                                 "PrSolutionValues"};
    // Guards the list itself: a name that is added or lost by accident shows up here and not as a
    // silent gap in the checks below.
    ASSERT_EQ(std::size(names), 244u);
    // The extra line feed in front lets the first name be found like the others, enclosed in line
    // feeds on both sides. Searching for the bare name would not do, as RW_Sales would also be
    // found inside RW_SalesV.
    const std::string stored = "\n" + Query("SELECT name FROM sqlite_master WHERE type = 'view'");
    std::string missing, counts;
    // A name that is missing goes into the list of missing ones. The others become terms of one
    // sum of counts, which makes SQLite evaluate each of those views when the query runs.
    for (const char* name : names)
        if (stored.find("\n" + std::string(name) + "\n") == std::string::npos)
            missing += std::string(name) + " ";
        else
            counts += std::string(counts.empty() ? "SELECT " : " + ") + "(SELECT count(*) FROM " + name + ")";
    // The two names come in the order of the list above, each followed by a blank.
    EXPECT_EQ(missing, "RN_Trancol RN_TrancolCount ");
    // Every view compiles and runs (one query over them all).
    const std::string total = Query(counts);
    // The sum has to be a plain number. An answer with any other character in it fails and is
    // printed.
    EXPECT_EQ(total.find_first_not_of("0123456789\n"), std::string::npos) << total;

    // Purchases sorted by report group, with the period's days and the
    // stream's unit of measure; the across twin the same in one period.
    EXPECT_EQ(Query("SELECT StreamID, StreamTag, ReportGroup, Activity, Days, UOMDescription FROM RN_MatPurch"),
              "1|FGS|1|1.5|1.0|Thousand barrels\n0|CRD|2|3.0|1.0|Thousand barrels\n");
    EXPECT_EQ(Query("SELECT group_concat(StreamID) FROM RN_AcrossMatPurch"), "1,0\n");
    // The expense of group 1 is 1.5 x 4 = 6.0 and that of group 2 is 3 x 2 = 6.0. The next query
    // adds them up to 4.5 and 12.0.
    EXPECT_EQ(Query("SELECT ReportGroup, Activity, Expense FROM RN_PurchGroupSubtotals"), "1|1.5|6.0\n2|3.0|6.0\n");
    EXPECT_EQ(Query("SELECT Activity, Expense FROM RN_MatPurchSum"), "4.5|12.0\n");
}

TEST_F(ResultObjectsTest, ReportViewsAreCheckedOncePerTableSet)
{
    setenv("NEW_HTML_REPORT_ON", "0", 1);
    // With this setting on, the two TRANCOL views belong to the set, but they can be made only
    // once the tables they read exist.
    m_model.m_settings.m_TranColReportOn.SetValue(1);
    CDbManager::SetSolutionCollector(
        [](CDbSolution& sol, CQuorModelFile&)
        {
            AddMainModel(sol).m_strModelName = "FIXLP";
            return TRUE;
        });
    m_export.BeginRun(46000.5);
    m_export.m_dObjective = 11;
    m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
    // Exports one more case of the same run. The first-case argument is true for case 1 alone, and
    // the databases stay open between the calls, so what the export remembers about the tables it
    // has checked is kept.
    auto exportCase = [this](int n)
    {
        m_export.m_nCase = n;
        return m_export.ExportCase(n == 1, false, 1, CString(), n, false, false) != FALSE;
    };
    // Gives the names of those of the three views that exist, sorted and joined by commas. When
    // none exists, group_concat yields null and the output is a single empty line, which is what
    // is expected after the drop.
    const std::string views = "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master WHERE name IN "
                              "('RW_Models', 'RN_Trancol', 'RN_TrancolCount') ORDER BY name)";
    ASSERT_TRUE(exportCase(1)) << m_export.GetLastError();
    EXPECT_EQ(Query(views), "RW_Models\n");
    // No writer of the run's table sources here: the file keeps none of
    // the image's table of them.
    EXPECT_EQ(Query("SELECT count(*) FROM sqlite_master WHERE tbl_name = 'PrSpreadsheetTables'"), "0\n");

    // The next case of the run finds the same tables and checks no view
    // again: one dropped behind the export's back stays dropped.
    EXPECT_EQ(Query("DROP VIEW RW_Models"), "");
    ASSERT_TRUE(exportCase(2)) << m_export.GetLastError();
    EXPECT_EQ(Query(views), "\n");

    // Case 2's TRANCOL report adds its two tables: the next case makes the
    // views over them and checks the others again.
    ASSERT_TRUE(m_export.WriteTrancolTables({{"X1", {5, 1}}}, {"DJ", "C1"}));
    // These tables are written outside ExportCase, so they are committed on their own before the
    // next case is exported.
    ASSERT_TRUE(m_export.CommitResults());
    ASSERT_TRUE(exportCase(3)) << m_export.GetLastError();
    unsetenv("NEW_HTML_REPORT_ON");
    // The dropped RW_Models is back beside the two new views, which shows that a changed set of
    // tables brings on a check of all three and not of the new ones alone.
    EXPECT_EQ(Query(views), "RN_Trancol,RN_TrancolCount,RW_Models\n");
    EXPECT_EQ(Query("SELECT NonBasisCount FROM RN_TrancolCount"), "1\n");
}

// The run's status words, as the run writes them, give back the status ids
// they stand for; an empty word is 0.
TEST(ResultObjectRules, RunStatusWordsGiveTheirStatusIds)
{
    // A round trip over the codes 1 to 10: each code is turned into its word and the word back
    // into the code.
    for (int code = 1; code <= 10; ++code)
    {
        const CString word = RunStatusWordOfCode(code);
        SCOPED_TRACE(word.GetString());
        EXPECT_EQ(CDbManager::StatusIdOfWord(word), code);
    }
    // Here the words are spelled out, so a change made alike on both sides of the round trip would
    // still be noticed. MAXIPASS and MAXPASS differ by one letter and stand for 3 and 2, so the
    // whole word has to be compared.
    const std::pair<const char*, short> words[] = {
        {"MAX TIME", 9}, {"MAXIPASS EXCEEDED", 3}, {"MAXPASS EXCEEDED", 2}, {"FAILED TO INITIALIZE", 5}, {"", 0}};
    for (const auto& [word, id] : words)
    {
        SCOPED_TRACE(word);
        EXPECT_EQ(CDbManager::StatusIdOfWord(word), id);
    }
}

// The stream array's tag index answers what a search from the front would:
// the first stream of a tag, through sorts, removals and a changed tag.
TEST(StreamArrayTest, FindsTheFirstStreamOfATagThroughSortsRemovalsAndRetags)
{
    CDbStreamArray streams;
    // The ids record the order of entry, so for the repeated tag B they tell which of the two
    // streams was found.
    for (const auto& [tag, id] : std::vector<std::pair<const char*, long>>{{"B", 1}, {"A", 2}, {"B", 3}})
        streams.Add(std::make_unique<CDbStream>(CString(tag)))->m_nId = id;
    auto idOf = [&](const char* tag) { return streams.FindTag(tag) ? streams.FindTag(tag)->m_nId : -1; };
    EXPECT_EQ(idOf("B"), 1);
    EXPECT_EQ(idOf("A"), 2);
    EXPECT_EQ(idOf("C"), -1);

    streams.Sort();
    // The order is now A with id 2, then B with id 1, then B with id 3. The two equal tags have
    // kept their order, so B still gives 1.
    EXPECT_EQ(streams[0]->m_strTag, "A");
    EXPECT_EQ(idOf("B"), 1);

    // Position 1 holds the B with id 1. Once it is removed the index has to fall back to the other
    // B, and must not lose the tag or keep pointing at the removed stream.
    streams.RemoveAt(1);
    EXPECT_EQ(idOf("B"), 3);

    // The tag is changed through the array and not on the stream itself, so that the index can
    // follow: the old tag no longer finds the stream and the new one does.
    streams.Retag(*streams.FindTag("A"), "C");
    EXPECT_EQ(idOf("A"), -1);
    EXPECT_EQ(idOf("C"), 2);

    // Ids 2 and 3 of two streams: the count (2) is taken, so one past the largest.
    EXPECT_EQ(streams.NextFreeId(), 4);
    streams.Clear();
    EXPECT_EQ(idOf("B"), -1);
    // Clear empties the index too, and with no ids in use the count, 0, is free again.
    EXPECT_EQ(streams.NextFreeId(), 0);
}

// A tag index of an array answers what the array's own walk answers: the
// first element of a tag in index order, null for a tag it lacks; empty
// slots are passed over.
TEST(TagIndexTest, FindsWhatTheArraysWalkFinds)
{
    CDbArray<CDbDefinition> units(&CDbEntity::CompareTag);
    for (const auto& [tag, id] : std::vector<std::pair<const char*, long>>{{"SCDU", 1}, {"SFCC", 2}, {"SCDU", 3}})
    {
        auto unit = std::make_unique<CDbDefinition>(id, nullptr);
        unit->m_strTag = tag;
        units.Add(std::move(unit));
    }
    // The cast picks the form of Add that takes a plain pointer and puts an empty slot into the
    // array. Both searches have to step over it without reading a tag from it.
    units.Add(static_cast<CDbDefinition*>(nullptr));
    // The index is made after the last Add, so it covers the finished array.
    const CDbTagIndex<CDbDefinition> index(units);
    // Besides a tag held twice and one held once, the list has an unknown tag, an empty one and
    // one in the wrong letter case. Comparing the pointers shows that both searches give the very
    // same element, or null alike.
    for (const char* tag : {"SCDU", "SFCC", "SRFM", "", "scdu"})
    {
        SCOPED_TRACE(tag);
        EXPECT_EQ(index.FindTag(CString(tag)), units.FindTag(CString(tag)));
    }
    // Two searches that both gave null would have agreed above, so this makes sure that a real
    // element was found.
    ASSERT_NE(index.FindTag(CString("SCDU")), nullptr);
    EXPECT_EQ(index.FindTag(CString("SCDU"))->m_nId, 1);
}

// The primal records' sort by name gives the order of a stable sort by
// CString order: names longer than eight bytes that share their first
// eight, equal names in their first order, bytes above 127, an embedded NUL.
TEST(PrimalSortTest, OrdersAsAStableSortByNameDoes)
{
    // Further pairs test the length: nine letters A stand before eight, and VBALGSLa before
    // VBALGSL, so in both the shorter name has to move forward. The name with the NUL is built
    // with its length of 6, because a plain literal would end at the NUL and be equal to SCDU.
    const std::vector<std::string> names = {"VBALGSLa",
                                            "VBALGSL",
                                            "SCDUGSL1",
                                            "SCDUGSL",
                                            "VBALGSLa",
                                            "VBALGSLab",
                                            "VBALGSLaa",
                                            "",
                                            "B\xE9XY",
                                            "BZXY",
                                            std::string("SCDU\0X", 6),
                                            "SCDU",
                                            "VBALGSLa",
                                            "PURCABC",
                                            "VBALGSLab",
                                            "A",
                                            "AAAAAAAAA",
                                            "AAAAAAAA"};
    std::vector<std::unique_ptr<CDbPrimal>> list, expected;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        list.push_back(std::make_unique<CDbPrimal>());
        list.back()->m_strBaseName = CString(names[i]);
        // The sequence number is the position in the list above. It tells equal names apart:
        // VBALGSLa stands at 0, 4 and 12, and these must come out in that order.
        list.back()->m_nSequence = static_cast<long>(i);
    }
    std::vector<long> want;
    {
        // The reference order is worked out on a separate list of pointers and before the sort
        // under test runs, so the records themselves are still in their first order when
        // SortPrimalsByName gets them.
        std::vector<const CDbPrimal*> order;
        for (const auto& p : list)
            order.push_back(p.get());
        std::stable_sort(order.begin(), order.end(),
                         [](const CDbPrimal* a, const CDbPrimal* b) { return a->m_strBaseName < b->m_strBaseName; });
        for (const CDbPrimal* p : order)
            want.push_back(p->m_nSequence);
    }
    SortPrimalsByName(list);
    std::vector<long> got;
    for (const auto& p : list)
        got.push_back(p->m_nSequence);
    // Comparing positions instead of names also catches two equal names that have changed places.
    EXPECT_EQ(got, want);
}
