// The report-writer tables of a case: the engine's QR* rows of the run and
// case rolled up into the groupings of the model's table cache, read back
// with the sqlite3 program against hand-computed rows.
#include "appcore/QUOR32App.h"
#include "formats/TableCacheFile.h"
#include "formats/TableMapSummary.h"
#include "formats/TableFilTable.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "results/ResultsContext.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/ExportTable.h"
#include "results/runrecords/LegacyTables.h"
#include "results/runrecords/RunRecords.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace formats;
using resultstest::Sqlite;

namespace
{

constexpr float X = 1e30f;

class ReportWriterTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        CQuorModelFile& model = resultstest::InstallResultsModel("MAIN", m_home.File("MAIN"));
        model.m_settings.m_ModelTables.SetValue(40);
        theApp.m_runIdText = "R9";
        theApp.m_nCurrentCaseNumber = 2;
        RefreshExportContext(Export());
        Export().m_nCase = 2;
    }
    void TearDown() override
    {
        CloseOutputDatabases(theApp);
        SetMessagePresenter(m_previous);
    }
    CResultsContext& Export() { return *GetApplicationExport(); }
    std::string Db() const { return m_home.File("MAIN/Results.Mdb"); }

    // The grouping tables in the model's table cache (but the one left out).
    void WriteGroupings(const std::string& leftOut = {})
    {
        std::vector<std::unique_ptr<CTableFilTable>> tables;
        auto add = [&](const char* name, std::vector<const char*> rows, std::vector<const char*> texts,
                       std::vector<const char*> columns, std::vector<float> values)
        {
            auto t = std::make_unique<CTableFilTable>();
            t->Reset(name);
            for (const char* r : rows)
                t->m_arrRowNames.Add(r);
            for (const char* x : texts)
                t->m_arrRowTexts.Add(x);
            for (const char* c : columns)
                t->m_arrColumnNames.Add(c);
            for (float v : values)
                t->m_arrValues.Add(v);
            tables.push_back(std::move(t));
        };
        // A 0 cell marks a member as well as 1.
        add("RWGRPBLN", {"GASOLINE"}, {"All gasolines"}, {"URG", "PRG", "BUT"}, {1, 0, X});
        // LTNBURG: blendstocks of URG; NAPCDU1: tags of unit operation CDU1.
        add("RWGRPSTR", {"LTNBURG", "NAPCDU1"}, {"Light naphtha", "Naphtha"}, {"LCN", "HCN"}, {1, 1, 1, 1});
        add("RWGRPUNT", {"CRUD"}, {"Crude units"}, {"CDU1", "CDU2"}, {1, 1});
        std::vector<const CTableFilTable*> list;
        for (const auto& t : tables)
            if (t->m_strName.str() != leftOut)
                list.push_back(t.get());
        CTableMapSummary summary;
        CString error;
        ASSERT_TRUE(BuildTableMapSummary(TableCacheFacts(), summary, error)) << error.GetString();
        ASSERT_TRUE(WriteClassicTableCache(CString(m_home.File("MAIN/tables.map").c_str()),
                                           CString(m_home.File("MAIN/tables.fil").c_str()), list, 40, 0, summary,
                                           error))
            << error.GetString();
        Export().RunFolder().ClearTableMap(theApp.m_model.get());
    }

    // A QR* table as the engine writes it: RUNID, CASE, then the columns
    // given; an empty cell of a number column stays null.
    void WriteQr(const char* table, std::initializer_list<CExportTable::Field> columns,
                 const std::vector<std::vector<std::string>>& rows)
    {
        CExportTable t(Export(), table, "MAIN");
        std::vector<CExportTable::Field> fields{{"RUNID", kColText, 4}, {"CASE", kColShort, 0}};
        fields.insert(fields.end(), columns.begin(), columns.end());
        ASSERT_TRUE(t.IsOpen());
        for (const auto& f : fields)
            ASSERT_TRUE(t.Define(f));
        ASSERT_TRUE(t.End());
        for (const auto& row : rows)
        {
            ASSERT_TRUE(t.Add());
            for (std::size_t i = 0; i < fields.size(); ++i)
            {
                const std::string& v = row[i];
                if (v.empty())
                    continue;
                const CExportTable::Field& f = fields[i];
                bool ok = f.kind == kColText    ? t.Text(f.name, v.c_str())
                          : f.kind == kColShort ? t.Short(f.name, std::atoi(v.c_str()))
                          : f.kind == kColLong  ? t.Long(f.name, std::atol(v.c_str()))
                                                : t.Double(f.name, std::atof(v.c_str()));
                ASSERT_TRUE(ok) << table << " " << f.name;
            }
            ASSERT_TRUE(t.Update());
        }
    }

    // The engine's QR* rows of case 2 of run R9 (and rows of another case
    // and another run, which add nothing).
    void WriteCaseRows()
    {
        WriteQr("QRSTRMID",
                {{"STRMID", kColText, 3},
                 {"DESC", kColText, 20},
                 {"UOM", kColText, 8},
                 {"ALTTAG", kColText, 3},
                 {"ROWORDER", kColLong, 0},
                 {"VTWSORT", kColDouble, 0}},
                {{"R9", "2", "URG", "Regular", "BBL", "", "1", "0.75"},
                 {"R9", "2", "PRG", "Premium", "BBL", "", "2", "0.25"},
                 {"R9", "2", "LCN", "Light cat naphtha", "BBL", "", "3", "0.5"},
                 {"R9", "2", "HCN", "Heavy cat naphtha", "BBL", "", "4", "1"},
                 // Another case and another run add nothing.
                 {"R9", "1", "XXX", "Other case", "BBL", "", "9", "7"},
                 {"R8", "2", "YYY", "Other run", "BBL", "", "9", "7"}});
        WriteQr("QRUNITID", {{"UNITID", kColText, 4}, {"DESC", kColText, 20}, {"ROWORDER", kColLong, 0}},
                {{"R9", "2", "CDU1", "Crude one", "10"},
                 {"R9", "2", "CDU2", "Crude two", "11"},
                 {"R9", "2", "FCC", "Cat cracker", "12"}});
        WriteQr("QRSDSUM",
                {{"PERIOD", kColText, 1},
                 {"STRMID", kColText, 3},
                 {"PURCHASE", kColDouble, 0},
                 {"SUBMOD", kColDouble, 0},
                 {"BLENDING", kColDouble, 0},
                 {"SALE", kColDouble, 0},
                 {"BALANCE", kColDouble, 0},
                 {"MARVALUE", kColDouble, 0},
                 {"VWBASIS", kColText, 1},
                 {"VTW", kColDouble, 0}},
                {{"R9", "2", "1", "LCN", "", "10", "4", "", "0", "2", "V", "0.5"},
                 {"R9", "2", "1", "HCN", "", "20", "12", "", "0", "4", "V", "1"},
                 {"R9", "2", "1", "URG", "", "", "", "16", "", "3", "V", ""},
                 {"R9", "2", "1", "BUT", "5", "", "", "", "", "1", "W", ""}});
        WriteQr("QRRECIPE",
                {{"PERIOD", kColText, 1},
                 {"PRODUCT", kColText, 3},
                 {"BLENDSTOCK", kColText, 3},
                 {"VOLRECIPE", kColDouble, 0},
                 {"WGTRECIPE", kColDouble, 0},
                 {"VOLBLEND", kColDouble, 0},
                 {"WGTBLEND", kColDouble, 0},
                 {"MARVALUE", kColDouble, 0}},
                {{"R9", "2", "1", "URG", "LCN", "0.25", "0.2", "100", "80", "5"},
                 {"R9", "2", "1", "URG", "HCN", "0.5", "0.6", "100", "80", "6"},
                 {"R9", "2", "1", "URG", "BUT", "0.25", "0.2", "100", "80", "7"},
                 {"R9", "2", "1", "PRG", "LCN", "0.5", "0.6", "300", "240", "5"},
                 {"R9", "2", "1", "PRG", "BUT", "0.5", "0.4", "300", "240", "7"}});
        WriteQr("QRUNTOPC",
                {{"PERIOD", kColText, 1},
                 {"UNITOP", kColText, 4},
                 {"TYPE", kColText, 1},
                 {"TAG", kColText, 3},
                 {"RATE", kColDouble, 0}},
                {{"R9", "2", "1", "CDU1", "F", "LCN", "10"},
                 {"R9", "2", "1", "CDU1", "F", "HCN", "20"},
                 {"R9", "2", "1", "CDU2", "F", "LCN", "5"},
                 {"R9", "2", "1", "FCC", "P", "GAS", "7"},
                 {"R9", "1", "1", "FCC", "P", "GAS", "100"}});
    }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"rwtables"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

} // namespace

TEST_F(ReportWriterTablesTest, CaseRowsAreRolledUpIntoTheGroupings)
{
    CQuorModelFile& model = *theApp.m_model;
    // Without any grouping row nothing is written and the flag is cleared.
    SetReportWriterGroupingOn(model, TRUE);
    ASSERT_TRUE(WriteReportWriterTables(Export(), model));
    EXPECT_FALSE(IsReportWriterGroupingOn(model));

    WriteGroupings();
    WriteCaseRows();

    ASSERT_TRUE(WriteReportWriterTables(Export(), model));
    EXPECT_TRUE(IsReportWriterGroupingOn(model));
    CloseOutputDatabases(theApp);

    // Streams: each group's VTWSORT is the plain average of its members';
    // a stream in two groups counts in both.
    EXPECT_EQ(Sqlite(Db(), "SELECT STRMID, DESC, ROWORDER, VTWSORT FROM RWSTRMID WHERE \"CASE\" = 2 "
                           "AND RUNID = 'R9' ORDER BY ROWORDER"),
              "URG|Regular|1|0.75\nPRG|Premium|2|0.25\nLCN|Light cat naphtha|3|0.5\nHCN|Heavy cat naphtha|4|1.0\n"
              "LTN|Light naphtha|5|0.75\nNAP|Naphtha|6|0.75\nGAS|All gasolines|7|0.5\n");
    // Units: the group follows its first member.
    EXPECT_EQ(Sqlite(Db(), "SELECT UNITID, DESC, ROWORDER FROM RWUNITID ORDER BY rowid"),
              "CDU1|Crude one|10\nCRUD|Crude units|10\nCDU2|Crude two|11\nFCC|Cat cracker|12\n");
    // Supply and demand: members leave; blending-weighted MARVALUE and VTW
    // ((2*4+4*12)/16, (0.5*4+1*12)/16); a group without blending keeps them null.
    EXPECT_EQ(Sqlite(Db(), "SELECT STRMID, PURCHASE, SUBMOD, BLENDING, SALE, BALANCE, MARVALUE, VWBASIS, VTW "
                           "FROM RWSDSUM ORDER BY STRMID"),
              "BUT|5.0|||||1.0|W|\nGAS||||16.0|||V|\nLTN||30.0|16.0||0.0|3.5|V|0.875\n"
              "NAP||30.0|16.0||0.0|3.5|V|0.875\n");
    // Recipes: URG's naphthas into LTN, then URG and PRG into GAS weighted by
    // their blend volumes and weights (BUT: (100*0.25+300*0.5)/400).
    EXPECT_EQ(Sqlite(Db(), "SELECT PRODUCT, BLENDSTOCK, ROUND(VOLRECIPE, 6), ROUND(WGTRECIPE, 6), VOLBLEND, "
                           "WGTBLEND, MARVALUE FROM RWRECIPE ORDER BY BLENDSTOCK"),
              "GAS|BUT|0.4375|0.35|400.0|320.0|0.0\nGAS|LCN|0.5|0.6|300.0|240.0|0.0\n"
              "GAS|LTN|0.75|0.8|100.0|80.0|0.0\n");
    // Unit operations: CDU1's naphthas into NAP, then CDU1 and CDU2 into CRUD.
    EXPECT_EQ(Sqlite(Db(), "SELECT UNITOP, TYPE, TAG, RATE FROM RWUNITOP ORDER BY UNITOP, TAG"),
              "CRUD|F|LCN|5.0\nCRUD|F|NAP|30.0\nFCC|P|GAS|7.0\n");
}

TEST_F(ReportWriterTablesTest, MissingEngineTableIsReportedAndStops)
{
    WriteGroupings();
    EXPECT_FALSE(WriteReportWriterTables(Export(), *theApp.m_model));
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    EXPECT_GE(m_presenter.GetMessages().back().text.Find("QRSTRMID"), 0);
}

// Each table switch leaves its own report-writer table out and no other;
// each grouping table makes its own groups: without RWGRPBLN the blend group
// GAS is no stream of RWSTRMID and has no recipe, without RWGRPUNT the unit
// group CRUD is no unit of RWUNITID and no unit operation.
TEST_F(ReportWriterTablesTest, EachSwitchAndEachGroupingTableHasItsOwnRows)
{
    // Shows the input: RWGRPBLN, RWGRPUNT, CreateRWRECIPE, CreateRWSDSUM, CreateRWSTRMID, CreateRWUNITID
    // Shows the input: CreateRWUNITOP
    CQuorModelFile& model = *theApp.m_model;
    const auto fresh = [&](const std::string& leftOut)
    {
        CloseOutputDatabases(theApp);
        fs::remove(Db());
        WriteGroupings(leftOut);
        WriteCaseRows();
    };
    const auto rwTables = [&]
    {
        CloseOutputDatabases(theApp);
        return Sqlite(Db(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'RW%' ORDER BY name");
    };
    const std::string all = "RWRECIPE\nRWSDSUM\nRWSTRMID\nRWUNITID\nRWUNITOP\n";
    const std::pair<const char*, const char*> switches[] = {{"CreateRWRECIPE", "RWRECIPE"},
                                                            {"CreateRWSDSUM", "RWSDSUM"},
                                                            {"CreateRWSTRMID", "RWSTRMID"},
                                                            {"CreateRWUNITID", "RWUNITID"},
                                                            {"CreateRWUNITOP", "RWUNITOP"}};
    for (const auto& [setting, table] : switches)
    {
        SCOPED_TRACE(setting);
        fresh({});
        CSettingItem* item = model.m_settings.m_list.FindByName(setting);
        ASSERT_NE(item, nullptr);
        item->SetValueText("0");
        ASSERT_TRUE(WriteReportWriterTables(Export(), model));
        item->SetValueText("1");
        std::string want = all;
        want.erase(want.find(std::string(table) + "\n"), std::string(table).size() + 1);
        EXPECT_EQ(rwTables(), want);
    }

    const struct
    {
        const char* table;
        const char* query; // the group's rows
        const char* rows;  // with the table
    } groupings[] = {
        {"RWGRPBLN",
         "SELECT 'S', STRMID FROM RWSTRMID WHERE STRMID = 'GAS' UNION ALL "
         "SELECT 'R', PRODUCT FROM RWRECIPE WHERE PRODUCT = 'GAS' LIMIT 2",
         "S|GAS\nR|GAS\n"},
        {"RWGRPUNT",
         "SELECT 'U', UNITID FROM RWUNITID WHERE UNITID = 'CRUD' UNION ALL "
         "SELECT 'O', UNITOP FROM RWUNITOP WHERE UNITOP = 'CRUD' LIMIT 2",
         "U|CRUD\nO|CRUD\n"},
    };
    for (const auto& g : groupings)
    {
        SCOPED_TRACE(g.table);
        fresh({});
        ASSERT_TRUE(WriteReportWriterTables(Export(), model));
        EXPECT_EQ(rwTables(), all);
        EXPECT_EQ(Sqlite(Db(), g.query), g.rows);
        fresh(g.table);
        ASSERT_TRUE(WriteReportWriterTables(Export(), model));
        EXPECT_EQ(rwTables(), all);
        EXPECT_EQ(Sqlite(Db(), g.query), "");
    }
}
