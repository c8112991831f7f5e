// Periods and plants of a case: the period list of a periodic model rebuilt
// from the cached PERIODS table, the case's period objects with their dates,
// and the solution file's rows and columns filed under the period and plant
// their matrix names encode, read back from the results file by the sqlite3
// CLI.
#include "appcore/ExtendedTagLookup.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "cases/CaseTable.h"
#include "formats/SolutionFile.h"
#include "formats/TableCacheFile.h"
#include "formats/TableFilTable.h"
#include "formats/TableMapSummary.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "platform/bridge/UnifiedTagsManager.h"
#include "results/QuorDbExport.h"
#include "results/manager/DbManager.h"
#include "solvers/tags/ProcessorTagLookup.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using resultstest::Sqlite;

namespace
{

constexpr float kMissing = CTableFilTable::kMissing;

class PeriodicExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
        m_previous = SetMessagePresenter(&m_presenter);
        fs::create_directories(m_home.path() / "FIXLP");
        m_model.m_strModelName = "FIXLP";
        m_model.SetModelDirectory(CString(m_home.File("FIXLP").c_str()));
        m_model.m_settings.m_ModelType.SetValue(MODELTYPE_PERIODIC);
        m_model.m_settings.m_PERIODTIME.SetValue(1);
        m_model.m_settings.m_CommonStartDate.SetValue(COleDateTime(45000.0));
        m_export.m_strBaseDirectory = CString(m_home.str().c_str());
        m_export.m_pMainModel = &m_model;
        m_export.m_pfnHostMessage = [this](const CString& text, int, int severity)
        {
            if (severity == 1)
                m_warnings.push_back(std::string(text));
        };
    }
    void TearDown() override
    {
        CDbManager::SetSolutionCollector(nullptr);
        SetUnifiedTagsFactory({});
        Services::Get().SetTags(nullptr);
        m_export.CloseDatabases();
        SetMessagePresenter(m_previous);
    }
    // PERIODS: rows 1 (LEN 31, start 45100), 2 (LEN 28, no start), with the
    // other columns as given.
    void WritePeriods(std::vector<const char*> columns, std::vector<float> values,
                      std::vector<const char*> rows = {"1", "2"})
    {
        CTableFilTable periods;
        periods.Reset("PERIODS");
        for (const char* r : rows)
            periods.m_arrRowNames.Add(r);
        for (const char* c : columns)
            periods.m_arrColumnNames.Add(c);
        const char* texts[] = {"Jan 2027 first", "February", "March"};
        for (std::size_t i = 0; i < rows.size() && i < 3; ++i)
            periods.m_arrRowTexts.Add(texts[i]);
        for (float v : values)
            periods.m_arrValues.Add(v);
        CTableMapSummary summary;
        CString error;
        ASSERT_TRUE(formats::WriteClassicTableCache(CString(m_home.File("FIXLP/tables.map").c_str()),
                                                    CString(m_home.File("FIXLP/tables.fil").c_str()), {&periods},
                                                    m_model.m_settings.m_ModelTables.GetValue(), 0, summary, error))
            << error.GetString();
        m_export.RunFolder().ClearTableMap(&m_model);
    }
    void WriteSolution(const std::vector<const char*>& rows, const std::vector<const char*>& columns)
    {
        CSolutionFileWriter w;
        SolutionHeader h;
        h.rowRecords = static_cast<int>(rows.size());
        h.totalRecords = static_cast<int>(rows.size() + columns.size());
        h.objective = 7;
        h.statusCode = "OP";
        w.WriteSolutionHeader(h);
        int i = 1;
        for (const char* r : rows)
            w.WriteSoln(i++, r, 2, 1, 0, 0, 10, 0.5, 0);
        for (const char* c : columns)
            w.WriteSoln(i++, c, 2, 3, 2, 0, 1e20, 0, 0);
        CString error;
        ASSERT_TRUE(w.Save(CString(m_home.File("FIXLP/SOLUTION.FIL").c_str()), error)) << error.GetString();
    }
    bool Export()
    {
        m_export.BeginRun(46000.5);
        m_export.m_dObjective = 7;
        m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
        m_export.m_nCase = 1;
        const bool ok = m_export.ExportCase(true, false, 1, CString(), 1, false, false) != FALSE;
        m_export.CloseDatabases();
        return ok;
    }
    std::string Query(const std::string& sql) const { return Sqlite(m_home.File("FIXLP/Results.Mdb"), sql); }

    testsupport::TempFolder m_home{"periodic-export"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    CQuorModelFile m_model;
    CQuorDbExport m_export;
    std::vector<std::string> m_warnings;
};

} // namespace

TEST_F(PeriodicExportTest, PeriodListFromTheCachedPeriodsTable)
{
    // Without MIP and RECURSE columns: every MIP flag set, recurse from the setting.
    struct Case
    {
        std::vector<const char*> columns;
        std::vector<float> values;
        long recurseSetting;
        bool mip2, recurse2;
    } cases[] = {
        {{"LEN", "StartDat"}, {31, 45100, 28, kMissing}, 0, true, false},
        {{"LEN", "StartDat"}, {31, 45100, 28, kMissing}, 1, true, true},
        {{"LEN", "StartDat", "MIP", "RECURSE"}, {31, 45100, 1, 1, 28, kMissing, kMissing, 0}, 1, false, false},
    };
    for (const Case& c : cases)
    {
        WritePeriods(c.columns, c.values);
        m_model.m_settings.m_RECURSE.SetValue(c.recurseSetting);
        ASSERT_TRUE(m_export.RefreshPeriodsFromTableCache());
        const CQuorPeriodList& list = m_export.PeriodList();
        ASSERT_EQ(list.m_periods.GetSize(), 2);
        const CQuorPeriod& p1 = *list.m_periods[0];
        const CQuorPeriod& p2 = *list.m_periods[1];
        EXPECT_EQ(p1.text, "Jan 2027");
        EXPECT_EQ(p1.length, 31);
        EXPECT_EQ(static_cast<double>(p1.startDate), 45100);
        EXPECT_EQ(p1.startDateMissing, 0);
        EXPECT_EQ(p2.startDateMissing, 1);
        EXPECT_EQ(p2.mip != 0, c.mip2);
        EXPECT_EQ(p2.recurse != 0, c.recurse2);
    }
    int status = 0;
    EXPECT_EQ(m_export.ReadFirstPeriodStartDate(&m_model, status), 45100);
    EXPECT_EQ(status, 0);
    // Only "StartDate" counts under UseVenkMGOn.
    m_model.m_settings.m_UseVenkMGOn.SetValue(1);
    m_export.ReadFirstPeriodStartDate(&m_model, status);
    EXPECT_EQ(status, 1);
    m_model.m_settings.m_UseVenkMGOn.SetValue(0);

    // Names differing by trailing blanks fill one period; a blank name makes none.
    WritePeriods({"LEN"}, {5, 6, 7}, {"1", "1  ", "   "});
    m_export.RefreshPeriodsFromTableCache();
    ASSERT_EQ(m_export.PeriodList().m_periods.GetSize(), 1);
    EXPECT_EQ(m_export.PeriodList().m_periods[0]->length, 6);
    // A standard model's list is left alone.
    m_model.m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    WritePeriods({"LEN"}, {5, 6});
    m_export.RefreshPeriodsFromTableCache();
    EXPECT_EQ(m_export.PeriodList().m_periods.GetSize(), 1);
}

TEST_F(PeriodicExportTest, PeriodicCaseFilesRecordsByPeriod)
{
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    WritePeriods({"LEN", "StartDat", "PVF"}, {31, 45100, 2, 28, kMissing, 0.5f});
    // Rows and columns of periods 1 and 2; a column whose period is unknown
    // goes to the dummy period with a warning.
    WriteSolution({"OBJFN", "VBALCRD1", "VBALCRD2"}, {"PURCCRD1", "PURCCRD2", "SELLGSL9", "XPSPAN"});
    ASSERT_TRUE(Export());
    EXPECT_EQ(Query("SELECT PeriodID, Tag, Description, Days, PresentValueFactor, RecurseFlag, MIPFlag, ReportFlag "
                    "FROM PrPeriod ORDER BY PeriodID"),
              "-999|.|Dummy Period|0.0|1.0|0|0|0\n"
              "0|1|Jan 2027|31.0|1.0|1|1|1\n"
              "1|2|February|28.0|0.5|1|1|1\n");
    // Period 1 starts on the table's date, period 2 where period 1 stops.
    EXPECT_EQ(Query("SELECT PeriodID, julianday(StopDateTime) - julianday(StartDateTime) FROM PrPeriod "
                    "WHERE PeriodID >= 0 ORDER BY 1"),
              "0|31.0\n1|28.0\n");
    EXPECT_EQ(Query("SELECT count(*) FROM PrPeriod a JOIN PrPeriod b ON a.PeriodID = 0 AND b.PeriodID = 1 "
                    "WHERE a.StopDateTime = b.StartDateTime"),
              "1\n");
    EXPECT_EQ(Query("SELECT PeriodID, RowName FROM PrPrimalRow ORDER BY RowName"),
              "-999|OBJFN\n0|VBALCRD1\n1|VBALCRD2\n");
    EXPECT_EQ(Query("SELECT PeriodID, ColumnName FROM PrPrimalColumn ORDER BY ColumnName"),
              "0|PURCCRD1\n1|PURCCRD2\n-999|SELLGSL9\n-999|XPSPAN\n");
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_NE(m_warnings[0].find("SELLGSL9"), std::string::npos);
}

TEST_F(PeriodicExportTest, StandardModelTakesThePerCasePeriod)
{
    // Shows the input: PeriodLength
    m_model.m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    m_model.m_settings.m_PeriodLength.SetValue(0);
    WriteSolution({"OBJFN"}, {"PURCCRD"});
    ASSERT_TRUE(Export());
    // No per-case rows and PeriodLength 0: one day long, stopping where it starts.
    EXPECT_EQ(Query("SELECT PeriodID, Tag, Days, StartDateTime = StopDateTime FROM PrPeriod"), "0|.|1.0|1\n");
    EXPECT_EQ(Query("SELECT PeriodID, ColumnName FROM PrPrimalColumn"), "0|PURCCRD\n");

    // Per-case rows for cases 1, 1 and 2 with LEN 7, 7 and 14: case 2 starts 14 days in.
    m_export.m_pPerCases = nullptr;
    CPerCaseList& rows = m_export.PerCases();
    struct Row
    {
        const char* key;
        int number;
        double length;
    } made[] = {{"P1", 1, 7}, {"P1", 1, 7}, {"P2", 2, 14}};
    for (const Row& r : made)
    {
        auto* p = new CPerCase;
        p->m_strRowKey = r.key;
        p->m_nCase = r.number;
        p->m_dLength = r.length;
        p->m_strDescription = "Case rows";
        rows.Add(p);
    }
    // The rows above stand for what the reader would find (the export reads
    // PERCASE for a current case; a case number of 0 keeps the list).
    m_export.BeginRun(46000.5);
    m_export.m_nCase = 0;
    CDbManager manager(&m_model, &m_export);
    ASSERT_TRUE(manager.FillSolution(&m_model, true, 2, CString()));
    const CDbCase& c = manager.Solution().FirstCase();
    ASSERT_EQ(c.m_periods.size(), 1u);
    const CDbPeriod& p = *c.m_periods[0];
    // Named by the row's first character, tagged by the whole row: the
    // periods of rows P1 and P2 are two periods.
    EXPECT_EQ(p.m_strName, "P");
    EXPECT_EQ(p.m_strTag, "P2");
    EXPECT_EQ(p.m_dDays, 14);
    EXPECT_EQ(p.m_dStart, 45000.0 + 14);
    EXPECT_EQ(p.m_dStop, 45000.0 + 28);
    m_export.CloseDatabases();
}

// A matrix the engine generated itself keeps its tables in the per-case
// cache: the per-case period comes from the engine's PERCASE with the case's
// own PERCASE changes applied, and the columns the engine bounded for global
// optimisation (the cache's bounded-column list) get their own bounds back.
TEST_F(PeriodicExportTest, GeneratedMatrixReadsItsPerCaseCache)
{
    CModelSettingValues& s = m_model.m_settings;
    s.m_ModelType.SetValue(MODELTYPE_STANDARD);
    s.m_UseVenkMGOn.SetValue(1);
    s.m_GenerateOn.SetValue(1);

    // PERCASE as the engine used it: case 2's row comes first, 14 days long.
    CTableFilTable percase;
    percase.Reset("PERCASE");
    for (const char* r : {"B", "A"})
        percase.m_arrRowNames.Add(r);
    for (const char* t : {"Second case", "First case"})
        percase.m_arrRowTexts.Add(t);
    percase.m_arrColumnNames.Add("CASE");
    percase.m_arrColumnNames.Add("LEN");
    for (float v : {2.0f, 14.0f, 1.0f, 7.0f})
        percase.m_arrValues.Add(v);
    TableCacheFacts facts;
    facts.volumeWeightBasis = 1;
    CTableMapSummary summary;
    CString error;
    ASSERT_TRUE(BuildTableMapSummary(facts, summary, error)) << error.GetString();
    formats::CaseTrailerLists lists;
    lists.list12 = {"PURCA", "PURCB"};
    ASSERT_TRUE(
        formats::WriteCaseTableCache(CString(m_home.File("FIXLP").c_str()), 1, {&percase}, &summary, &lists, error))
        << error.GetString();

    // Case 1 changes its row's length and text.
    CAssembledCaseArray cases;
    auto* c1 = new CAssembledCase(1, "FIXLP");
    c1->m_bFlagA = 1;
    auto* changes = new CCaseTable("PERCASE", 1);
    changes->m_arrValues.Add(new CCaseValue("A", "LEN", 10, nullptr, 0));
    changes->m_arrTexts.Add(new CCaseText("A", "Changed by the case", 0));
    c1->m_arrTables.Add(changes);
    cases.Add(c1);
    m_export.m_pAssembledCases = &cases;

    // Bounds -10 and 1 on the listed PURCA, the listed PURCB (-5, 1) and the
    // unlisted PURCC (-10, 1). An open upper bound (1e30) is stored as null.
    CSolutionFileWriter w(SolutionLayout::Wide);
    SolutionHeader h;
    h.rowRecords = 1;
    h.totalRecords = 4;
    h.statusCode = "OP";
    w.WriteSolutionHeader(h);
    w.WriteSoln(1, "OBJFN", 2, 1, 0, 0, 10, 0, 0);
    w.WriteSoln(2, "PURCA", 2, 1, 2, -10, 1, 0, 0);
    w.WriteSoln(3, "PURCB", 2, 1, 2, -5, 1, 0, 0);
    w.WriteSoln(4, "PURCC", 2, 1, 2, -10, 1, 0, 0);
    ASSERT_TRUE(w.Save(CString(m_home.File("FIXLP/Solution.Fil").c_str()), error)) << error.GetString();

    struct Run
    {
        long bounding;
        const char* columns;
    } runs[] = {
        {1, "PURCA|0.0|\nPURCB|-5.0|\nPURCC|-10.0|1.0\n"},
        {0, "PURCA|-10.0|1.0\nPURCB|-5.0|1.0\nPURCC|-10.0|1.0\n"},
    };
    for (const Run& r : runs)
    {
        s.m_VENK_GO_UseGlobalOptimizationBounding.SetValue(r.bounding);
        ASSERT_TRUE(Export()) << m_export.GetLastError().GetString();
        const std::string last = "(SELECT MAX(SolutionID) FROM PrSolution)";
        EXPECT_EQ(Query("SELECT ColumnName, LoBound, HiBound FROM PrPrimalColumn WHERE SolutionID = " + last +
                        " ORDER BY ColumnName"),
                  r.columns)
            << r.bounding;
        EXPECT_EQ(Query("SELECT Tag, Description, Days, julianday(StartDateTime) - julianday('1899-12-30') "
                        "FROM PrPeriod WHERE PeriodID = 0 AND SolutionID = " +
                        last),
                  "A|Changed by the case|10.0|45014.0\n");
    }

    // Without GenerateOn the model's own PERCASE counts; this model has none.
    s.m_GenerateOn.SetValue(0);
    ASSERT_TRUE(Export());
    EXPECT_EQ(Query("SELECT Tag FROM PrPeriod WHERE PeriodID = 0 AND SolutionID = (SELECT MAX(SolutionID) FROM "
                    "PrSolution)"),
              ".\n");
    m_export.m_pAssembledCases = nullptr;
}

namespace
{

// Unified tags kept under id 7: a tag for PURCCRD only.
class FakeUnifiedTags : public IUnifiedTagsManagerWrapper
{
public:
    explicit FakeUnifiedTags(int& live) : m_live(live) { ++m_live; }
    ~FakeUnifiedTags() override { --m_live; }
    BOOL SetUnifiedTagsId(int nId) override { return nId == 7; }
    CString GetTag(const CString& name) override { return name == "PURCCRD" ? "Purchase.Crude.CRD" : ""; }

private:
    int& m_live;
};

} // namespace

// With extended tags on and a unified tags id from the run, the reported
// names come from the unified tags manager; names it has no tag for, an id it
// does not know and a run without an id fall back to the model's expansion.
TEST_F(PeriodicExportTest, UnifiedTagsNameTheSolutionRecords)
{
    Services::Get().SetTags(std::make_unique<CProcessorTagLookup>());
    int live = 0, made = 0;
    SetUnifiedTagsFactory(
        [&]
        {
            ++made;
            return std::make_unique<FakeUnifiedTags>(live);
        });
    m_model.m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    WriteSolution({"OBJFN"}, {"PURCCRD"});
    IExtendedTagLookup& tags = Services::Get().tags();
    const std::string objfn(tags.ExpandRowTag(0, "OBJFN"));
    const std::string purc(tags.ExpandColumnTag(0, "PURCCRD", FALSE));
    ASSERT_NE(purc, "Purchase.Crude.CRD");

    struct Case
    {
        int id;
        long extended;
        std::string row, column;
        int managers;
    } cases[] = {
        {7, 1, objfn, "Purchase.Crude.CRD", 1},
        {9, 1, objfn, purc, 1},
        {0, 1, objfn, purc, 0},
        {7, 0, "OBJFN", "PURCCRD", 1},
    };
    for (const Case& c : cases)
    {
        made = 0;
        m_export.m_nUnifiedTagsId = c.id;
        m_model.m_settings.m_UseExtendedTagsOn.SetValue(c.extended);
        ASSERT_TRUE(Export()) << c.id;
        const std::string last = " WHERE SolutionID = (SELECT MAX(SolutionID) FROM PrSolution)";
        EXPECT_EQ(Query("SELECT RowName FROM PrPrimalRow" + last), c.row + "\n") << c.id;
        EXPECT_EQ(Query("SELECT ColumnName FROM PrPrimalColumn" + last), c.column + "\n") << c.id;
        EXPECT_EQ(made, c.managers) << c.id;
        EXPECT_EQ(live, 0) << c.id;
    }
}
