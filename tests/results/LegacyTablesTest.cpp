// The older result tables of a case: the export sequence with an engine that
// writes its own table through the Db entries, the run and case tables, the
// link tables from a flow file and the primal tables from a solution file,
// read back with the sqlite3 program.
#include "appcore/QUOR32App.h"
#include "appcore/ResultTableWriter.h"
#include "model/ApplicationModel.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/settings/SettingItem.h"
#include "platform/workbook/XlsxEditor.h"
#include "tables/worksheet/WksFile.h"
#include "results/ResultsContext.h"
#include "results/export/ExportHooks.h"
#include "results/export/ResultsServices.h"
#include "results/runrecords/DbExportTableWriter.h"
#include "results/runrecords/LegacyTables.h"
#include "results/runrecords/RunRecords.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using resultstest::Sqlite;

namespace
{

const fs::path kSolutionFile = QUOR_TEST_DATA_DIR "/results/SOLUTION.FIL";

class LegacyTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_presenter.SetLogSink({});
        m_previous = SetMessagePresenter(&m_presenter);
        CQuorModelFile& model = resultstest::InstallResultsModel("MAIN", m_home.File("MAIN"));
        model.m_settings.m_SolveOn.SetValue(1);
        model.m_settings.m_UseOldOutputDatabaseFormatOn.SetValue(1);
        model.m_settings.m_TITLE1.SetValue("Winter ");
        model.m_settings.m_TITLE2.SetValue("planning");
        model.m_settings.m_NOTE4.SetValue("ABC  ");
        theApp.m_runIdText = "R9";
        theApp.m_nCurrentCaseNumber = 0;
        Export().m_dObjective = 11;
        Export().m_nPasses = 3;
        Export().m_strRunStatusWord = "CONVERGED SOLUTION";
        Export().m_strRunDescription = "_";
        RefreshExportContext(Export());
    }
    void TearDown() override
    {
        CloseOutputDatabases(theApp);
        SetLegacyTablesWriter(nullptr);
        SetMessagePresenter(m_previous);
    }
    CResultsContext& Export() { return *GetApplicationExport(); }
    std::string Db() const { return m_home.File("MAIN/Results.Mdb"); }
    void Close() { CloseOutputFiles(theApp); }

    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"legacy"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};

} // namespace

TEST_F(LegacyTablesTest, SequenceCallsTheEngineThenWritesTheCaseTables)
{
    fs::copy_file(kSolutionFile, m_home.path() / "MAIN" / "Solution.Fil");
    std::vector<std::pair<std::string, BOOL>> calls;
    // The engine writes its own older table through the Db entries.
    InstallLegacyTablesWriter(
        [&](const CString& model, BOOL global)
        {
            calls.emplace_back(model.str(), global);
            IResultTableWriter& w = GetResultTableWriter();
            const ResultTableHandle h = w.OpenTable("QRBUY", model);
            const bool ok = h && w.DefineField(h, "RUNID", ResultFieldKind::Text, 4, TRUE) &&
                            w.DefineField(h, "AMOUNT", ResultFieldKind::Double, 0, TRUE) &&
                            w.EndDefineFields(h, TRUE) && w.AddNewRecord(h) && w.SetText(h, "RUNID", "R9") &&
                            w.SetDouble(h, "AMOUNT", 2.5) && w.UpdateRecord(h);
            return ok ? 0 : 1;
        });
    CString why;
    ASSERT_TRUE(GetLegacyTablesWriter().WriteCase(Export(), true, why)) << why.str();
    // The second case adds case rows only.
    ASSERT_TRUE(GetLegacyTablesWriter().WriteCase(Export(), false, why)) << why.str();
    Close();

    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "MAIN");
    EXPECT_FALSE(calls[0].second);
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*) FROM QRBUY"), "2\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT RUNID, DESC IS NULL, MODEL, MODTYPE FROM QRRUNID"), "R9|1|MAIN|QUOR\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*), MIN(CATEGORY), MAX(CATEGORY), COUNT(DESC) FROM QRECOID"), "15|1|15|0\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT RUNID, QUORRWOK, RWGRPON FROM QRFILTER"), "R9|0|0\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*) FROM QRVTWSRT"), "0\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT TITLE, OBJFN, PASSES, STATUS, NOTE03 IS NULL, NOTE04 FROM QRCASE"),
              "Winter planning|11.0|3|CONVERGED SOLUTION|1|ABC\n"
              "Winter planning|11.0|3|CONVERGED SOLUTION|1|ABC\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT PERIOD, DAYS, StartDate IS NULL FROM QRPERIOD LIMIT 1"), "0|1.0|1\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT COUNT(*) FROM QRSETTNG WHERE KEYWORD = 'SolveOn' AND INT_VAL = 1 AND TYPE = 2"),
              "2\n");
    // The primal tables, value for value from the solution file.
    EXPECT_EQ(Sqlite(Db(), "SELECT PERIOD, NAME, STATUS, ACTIVITY, SLACK, LORHS IS NULL, HIRHS, MARVALUE "
                           "FROM QRPRIMLR WHERE \"CASE\" = 0 ORDER BY rowid LIMIT 3"),
              "0|OBJFN|FR|11.0|-11.0|1||1.0\n0|R1|UL|4.0|0.0|1|4.0|2.0\n0|R2|BS|6.0|1.0|1|7.0|0.0\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT NAME, STATUS, ACTIVITY, COST, LOBND, HIBND IS NULL FROM QRPRIMLC "
                           "ORDER BY rowid LIMIT 2"),
              "X|UL|3.0|3.0|0.0|0\nY|BS|1.0|2.0|0.0|1\n");
}

// The report-writer queries of the first case are views over the older
// tables the database holds: those over QRCASE, QRPERIOD, QRSETTNG and the
// primal tables are made at once; R_QRBUY is not while QRBUY has another
// layout (the engine's table here), and is once QRBUY has its own. Every
// view is live: rows added later show through it.
TEST_F(LegacyTablesTest, ReportWriterQueriesAreViewsOverTheTablesThere)
{
    fs::copy_file(kSolutionFile, m_home.path() / "MAIN" / "Solution.Fil");
    InstallLegacyTablesWriter(
        [&](const CString& model, BOOL)
        {
            IResultTableWriter& w = GetResultTableWriter();
            const ResultTableHandle h = w.OpenTable("QRBUY", model);
            return h && w.DefineField(h, "RUNID", ResultFieldKind::Text, 4, TRUE) && w.EndDefineFields(h, TRUE) ? 0 : 1;
        });
    CString why;
    ASSERT_TRUE(GetLegacyTablesWriter().WriteCase(Export(), true, why)) << why.str();
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT name FROM sqlite_master WHERE type = 'view' AND name NOT LIKE 'RW%' "
                           "AND name NOT LIKE 'RN%' AND name <> 'PrSolutionValues' ORDER BY name"),
              "Bounded Variables\nR_CaseInfo\nR_OBJFN\nR_PeriodLengths\nR_QRSETTING\n");

    // Case 7 "Base" with period 3 of 30 days, PERIODTIME 2.
    Sqlite(Db(), "DROP TABLE QRBUY; CREATE TABLE QRBUY (RUNID TEXT, \"CASE\" INTEGER, PERIOD TEXT, STRMID TEXT, "
                 "ACTIVITY REAL, \"MIN\" REAL, \"MAX\" REAL, COST REAL, MARVALUE REAL, VWBASIS TEXT, "
                 "VTW REAL, GRPNUM INTEGER);"
                 "INSERT INTO QRCASE (RUNID, \"CASE\", TITLE) VALUES ('R9', 7, 'Base');"
                 "INSERT INTO QRPERIOD (RUNID, \"CASE\", PERIOD, DAYS) VALUES ('R9', 7, '3', 30), "
                 "('R9', 7, '4', 0);"
                 "INSERT INTO QRSETTNG (RUNID, \"CASE\", KEYWORD, DOUBLE_VAL) VALUES ('R9', 7, 'PERIODTIME', 2);"
                 "INSERT INTO QRBUY (RUNID, \"CASE\", PERIOD, STRMID, MARVALUE) VALUES ('R9', 7, '3', 'ANS', 6), "
                 "('R9', 7, '4', 'ANS', 6);");
    ASSERT_TRUE(CreateReportWriterQueries(Export(), *theApp.m_model)) << Export().GetLastError().str();
    // Calling it again replaces each view: one of each name.
    ASSERT_TRUE(CreateReportWriterQueries(Export(), *theApp.m_model)) << Export().GetLastError().str();
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*), count(DISTINCT name) FROM sqlite_master WHERE type = 'view' "
                           "AND name LIKE 'R\\_%' ESCAPE '\\'"),
              "5|5\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT QUORRPTNAME, PQUORRPTNAME FROM R_CaseInfo WHERE PERIOD = '3'"),
              "007 Base|007-03 Base\n");
    // The marginal value per day of the period: 6 / (30 / 2); a period of 0 days shows it as stored.
    EXPECT_EQ(Sqlite(Db(), "SELECT PERIOD, CASENAME, DAYS, MARVALUE FROM R_QRBUY ORDER BY PERIOD"),
              "3|Base|15.0|0.4\n4|Base|0.0|6.0\n");

    // The stream disposition crosstab has a column per unit the run wrote,
    // the rates (thousands) summed; the next run's units make its columns.
    Sqlite(Db(), "CREATE TABLE IF NOT EXISTS QRSTRMID (RUNID TEXT, \"CASE\" INTEGER, STRMID TEXT, "
                 "\"DESC\" TEXT, UOM TEXT);"
                 "CREATE TABLE QRUNITOP (RUNID TEXT, \"CASE\" INTEGER, PERIOD TEXT, TAG TEXT, UNITOP TEXT, "
                 "RATE REAL, TYPE TEXT);"
                 "INSERT INTO QRSTRMID (RUNID, \"CASE\", STRMID, \"DESC\", UOM) VALUES "
                 "('R9', 7, 'NAP', 'Naphtha', 'BBL');"
                 "INSERT INTO QRUNITOP VALUES ('R9', 7, '3', 'NAP', 'CDU', 0.5, 'M'), ('R9', 7, '3', 'NAP', 'CDU', "
                 "0.25, 'M'), ('R9', 7, '3', 'NAP', 'O''K', 2, 'M'), ('R9', 7, '3', 'NAP', 'FUEL', 9, 'U');");
    ASSERT_TRUE(CreateReportWriterQueries(Export(), *theApp.m_model)) << Export().GetLastError().str();
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT * FROM \"Crosstab - Stream Disposition\""), "7|3|NAP|Naphtha|BBL|750.0|2000.0\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Crosstab - Stream Disposition') WHERE cid >= 5"),
              "CDU\nO'K\n");
    Sqlite(Db(), "UPDATE QRUNITOP SET UNITOP = 'HTR' WHERE UNITOP = 'CDU'");
    ASSERT_TRUE(CreateReportWriterQueries(Export(), *theApp.m_model)) << Export().GetLastError().str();
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT name FROM pragma_table_info('Crosstab - Stream Disposition') WHERE cid >= 5"),
              "HTR\nO'K\n");
}

// The crosstabs of the blend components under quality limits: a row per component of a
// blend (the blended ones with the product's barrels per day on the stream
// summary), a column per quality the product's N or X rows limit (not TEL),
// the component's value of that quality; rows of another case or period, and
// of a run QRFILTER does not list, stay out.
TEST_F(LegacyTablesTest, SpecificationComponentCrosstabsHaveAColumnPerLimitedQuality)
{
    fs::copy_file(kSolutionFile, m_home.path() / "MAIN" / "Solution.Fil");
    InstallLegacyTablesWriter([&](const CString&, BOOL) { return 0; });
    CString why;
    ASSERT_TRUE(GetLegacyTablesWriter().WriteCase(Export(), true, why)) << why.str();
    Close();
    ASSERT_EQ(Sqlite(Db(), "SELECT RUNID FROM QRFILTER"), "R9\n");
    // Gasoline of case 7, period 3: light naphtha 25% and reformate 75% of a
    // blend of 0.5 thousand barrels a day (BLENDING -0.5), butane left out.
    Sqlite(Db(), "DELETE FROM QRPRIMLR;"
                 "CREATE TABLE QRSTRMID (RUNID TEXT, \"CASE\" INTEGER, STRMID TEXT, \"DESC\" TEXT, UOM TEXT);"
                 "CREATE TABLE QRRECIPE (RUNID TEXT, \"CASE\" INTEGER, PERIOD TEXT, PRODUCT TEXT, BLENDSTOCK TEXT, "
                 "VOLRECIPE REAL);"
                 "CREATE TABLE QRSDSUM (RUNID TEXT, \"CASE\" INTEGER, PERIOD TEXT, STRMID TEXT, BLENDING REAL);"
                 "CREATE TABLE QRQUALTY (RUNID TEXT, \"CASE\" INTEGER, PERIOD TEXT, STRMID TEXT, QUALID TEXT, "
                 "VALUE REAL);"
                 "INSERT INTO QRSTRMID VALUES ('R9', 7, 'LN', 'Light naphtha', 'BBL'), ('R9', 7, 'RFT', 'Reformate', "
                 "'BBL'), ('R9', 7, 'BUT', 'Butane', 'BBL'), ('R9', 8, 'LN', 'Naphtha of case 8', 'BBL');"
                 "INSERT INTO QRRECIPE VALUES ('R9', 7, '3', 'GSL', 'RFT', 0.75), ('R9', 7, '3', 'GSL', 'LN', 0.25), "
                 "('R9', 7, '3', 'GSL', 'BUT', 0), ('RX', 7, '3', 'GSL', 'LN', 0.5);"
                 "INSERT INTO QRSDSUM VALUES ('R9', 7, '3', 'GSL', -0.5), ('R9', 7, '4', 'GSL', -9), "
                 "('RX', 7, '3', 'GSL', -9);"
                 "INSERT INTO QRQUALTY VALUES ('R9', 7, '3', 'LN', 'RON', 70), ('R9', 7, '3', 'LN', 'SUL', 0.02), "
                 "('R9', 7, '3', 'LN', 'TEL', 1), ('R9', 7, '3', 'LN', 'RVP', 12), ('R9', 7, '3', 'RFT', 'RON', 98), "
                 "('R9', 7, '3', 'RFT', 'SUL', 0.001), ('R9', 7, '3', 'BUT', 'RON', 93), "
                 "('R9', 7, '4', 'LN', 'RON', 71);"
                 "INSERT INTO QRPRIMLR (RUNID, \"CASE\", PERIOD, NAME) VALUES ('R9', 7, '3', 'NRONGSL'), "
                 "('R9', 7, '3', 'XSULGSL'), ('R9', 7, '3', 'XTELGSL'), ('R9', 7, '3', 'LRVPGSL'), "
                 "('R9', 7, '3', 'XRVPFOL'), ('R9', 7, '3', 'VBALGSL');");
    ASSERT_TRUE(CreateReportWriterQueries(Export(), *theApp.m_model)) << Export().GetLastError().str();
    Close();
    const std::string blended = "Crosstab - Specification Component Blended";
    EXPECT_EQ(Sqlite(Db(), "SELECT group_concat(name, ',') FROM pragma_table_info('" + blended + "')"),
              "CASE,PERIOD,Product,Comp,Description,BBLS/Day,Vol %,RON,SUL\n");
    // Barrels a day: 0.5 thousand x the share; the qualities as QRQUALTY holds them.
    EXPECT_EQ(Sqlite(Db(), "SELECT * FROM \"" + blended + "\""),
              "7|3|GSL|LN|Light naphtha|125.0|25.0|70.0|0.02\n7|3|GSL|RFT|Reformate|375.0|75.0|98.0|0.001\n");
    const std::string excluded = "Crosstab - Specification Component Excluded";
    EXPECT_EQ(Sqlite(Db(), "SELECT group_concat(name, ',') FROM pragma_table_info('" + excluded + "')"),
              "CASE,PERIOD,Product,Comp,Description,RON\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT * FROM \"" + excluded + "\""), "7|3|GSL|BUT|Butane|93.0\n");
}

// Each table switch of the model leaves its own older tables out of the
// case's export and no other: the first case with the switch off writes
// every table the sequence writes with all of them on, but its own.
TEST_F(LegacyTablesTest, EachTableSwitchLeavesOutItsOwnTables)
{
    // Shows the input: CreateQRCASE, CreateQRLINKS, CreateQRPRIMLC, CreateQRPRIMLR, CreateQRSETTNG, CreateQRTABLES
    // Shows the input: CreateQRPERIOD
    const struct
    {
        const char* setting;
        std::vector<std::string> tables;
    } cases[] = {
        {"", {}},
        {"CreateQRCASE", {"QRCASE"}},
        {"CreateQRLINKS", {"QRLINKS", "QRULINKS"}},
        {"CreateQRPERIOD", {"QRPERIOD"}},
        {"CreateQRPRIMLC", {"QRPRIMLC"}},
        {"CreateQRPRIMLR", {"QRPRIMLR"}},
        {"CreateQRSETTNG", {"QRSETTNG"}},
        {"CreateQRTABLES", {"QRTABLES"}},
    };
    const auto written = [&]
    {
        std::vector<std::string> names;
        std::istringstream lines(Sqlite(Db(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE "
                                              "'QR%' ORDER BY name"));
        for (std::string line; std::getline(lines, line);)
            names.push_back(line);
        return names;
    };
    InstallLegacyTablesWriter([&](const CString&, BOOL) { return 0; });
    std::vector<std::string> all;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.setting);
        CloseOutputDatabases(theApp);
        fs::remove_all(m_home.path() / "MAIN");
        fs::create_directories(m_home.path() / "MAIN");
        fs::copy_file(kSolutionFile, m_home.path() / "MAIN" / "Solution.Fil");
        std::ofstream(m_home.path() / "MAIN" / "Result.flo") << "LINKS\n"
                                                             << "CDU   SRF     NAP      1.5            1.25\n"
                                                             << "UTLINKS 2\n"
                                                             << "CDU   SRF     STM      2.0            3.0\n";
        CSettingItem* item = *c.setting != '\0' ? theApp.m_model->m_settings.m_list.FindByName(c.setting) : nullptr;
        if (*c.setting != '\0')
        {
            ASSERT_NE(item, nullptr);
            item->SetValueText("0");
        }
        CString why;
        ASSERT_TRUE(GetLegacyTablesWriter().WriteCase(Export(), true, why)) << why.str();
        Close();
        if (item != nullptr)
            item->SetValueText("1");
        if (all.empty())
        {
            all = written();
            for (const auto& other : cases)
                for (const std::string& table : other.tables)
                    EXPECT_NE(std::find(all.begin(), all.end(), table), all.end()) << table;
            continue;
        }
        std::vector<std::string> want;
        for (const std::string& table : all)
            if (std::find(c.tables.begin(), c.tables.end(), table) == c.tables.end())
                want.push_back(table);
        EXPECT_EQ(written(), want);
    }
}

TEST_F(LegacyTablesTest, DamagedSolutionFileWritesNoRowAndStopsTheSequence)
{
    std::ifstream in(kSolutionFile, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(m_home.path() / "MAIN" / "Solution.Fil", std::ios::binary) << bytes.substr(0, bytes.size() - 20);
    std::vector<CString> messages;
    Export().m_pfnHostMessage = [&](const CString& text, int, int severity)
    {
        if (severity == 2)
            messages.push_back(text);
    };
    InstallLegacyTablesWriter(nullptr);
    CString why;
    EXPECT_FALSE(GetLegacyTablesWriter().WriteCase(Export(), true, why));
    Export().m_pfnHostMessage = nullptr;
    Close();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_GE(messages[0].Find("Solution.Fil"), 0);
    EXPECT_GE(why.Find("MAIN"), 0);
    EXPECT_EQ(Sqlite(Db(), "SELECT name FROM sqlite_master WHERE name LIKE 'QRPRIM%' OR name = 'QRCASE'"), "");
    // Without an engine the engine's tables are skipped with a line in the export log.
    bool logged = false;
    for (const CString& line : Export().m_exportLog)
        logged = logged || line.Find("no engine is loaded") >= 0;
    EXPECT_TRUE(logged);
}

TEST_F(LegacyTablesTest, LinkTablesReadTheirOwnSections)
{
    // A link line: nodes in columns 1-4 and 7-10, the identifier in 15-17,
    // the rates in 22-32 and 37-47.
    auto link = [](const char* from, const char* to, const char* id, const char* rateFrom, const char* rateTo)
    {
        std::string line(47, ' ');
        line.replace(0, std::strlen(from), from);
        line.replace(6, std::strlen(to), to);
        line.replace(14, std::strlen(id), id);
        line.replace(21, std::strlen(rateFrom), rateFrom);
        line.replace(36, std::strlen(rateTo), rateTo);
        return line + "\n";
    };
    std::ofstream flow(m_home.path() / "MAIN" / "Resul007.flo");
    flow << "* comment\n"
         << "LINKS\n"
         << link("CDU", "SRF", "NAP", "1.5", "1.25") << "UTLINKS 2\n"
         << link("CDU", "SRF", "STM", "2.0", "3.0") << "LINKS 3\n"
         << link("SRF", "BLD", "RFT", "", "7") << "ENDATA\n"
         << link("SRF", "BLD", "XXX", "9", "9");
    flow.close();
    Export().m_nCase = 7;
    ASSERT_TRUE(WriteQrLinksTables(Export(), *theApp.m_model, TRUE));
    ASSERT_TRUE(WriteQrLinksTables(Export(), *theApp.m_model, FALSE));
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT \"CASE\", PERIOD, NodeFrom, NodeTo, STRMID, RateFrom, RateTo FROM QRLINKS"),
              "7|0|CDU|SRF|NAP|1.5|1.25\n7|3|SRF|BLD|RFT|0.0|7.0\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT PERIOD, UTILID, RateFrom, RateTo FROM QRULINKS"), "2|STM|2.0|3.0\n");
}

// The application's entries write with the run's current state: the case
// number is the application's, not what the export held before.
TEST_F(LegacyTablesTest, ApplicationEntriesWriteWithTheRunsCurrentCase)
{
    std::ofstream(m_home.path() / "MAIN" / "Resul004.flo") << "LINKS\n"
                                                           << "CDU   SRF     NAP      1.5            1.25\n"
                                                           << "UTLINKS 2\n"
                                                           << "CDU   SRF     STM      2.0            3.0\n";
    Export().m_nCase = 9;
    theApp.m_nCurrentCaseNumber = 4;
    EXPECT_EQ(theApp.WriteQrLinksTables(theApp.m_model.get(), TRUE), TRUE);
    EXPECT_EQ(theApp.WriteQrLinksTables(theApp.m_model.get(), FALSE), TRUE);
    EXPECT_EQ(theApp.WriteQrPeriodTable(nullptr), 0);
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT \"CASE\", STRMID FROM QRLINKS"), "4|NAP\n");
    EXPECT_EQ(Sqlite(Db(), "SELECT \"CASE\", UTILID FROM QRULINKS"), "4|STM\n");
}

TEST_F(LegacyTablesTest, DepotsOfAGlobalModelOnly)
{
    // A DEPOTS table in a workbook of the model folder.
    auto writeDepots = [&](bool withText)
    {
        CXlsxEditor book;
        ASSERT_TRUE(book.CreateNew("DEPOTS"));
        book.SetText(0, 0, 0, "ROWNAMES");
        book.SetText(0, 0, 1, withText ? "TEXT" : "NOTE");
        book.SetText(0, 0, 2, "CAP");
        book.SetText(0, 1, 0, "N");
        book.SetText(0, 1, 1, "Northern terminal and harbour");
        book.SetNumber(0, 1, 2, 5);
        book.SetText(0, 2, 0, "S");
        book.SetNumber(0, 2, 2, 6);
        ASSERT_TRUE(book.SaveAs(m_home.File("MAIN/depots.xlsx").c_str()));
    };
    CQuorModelFile& model = *theApp.m_model;
    auto* table = new CQuorModelFileTable("DEPOTS", TABLEKIND_GLOBAL);
    table->AddSourceText("depots.xlsx[DEPOTS]", true, COleDateTime());
    model.m_tables.Add(table);
    model.SortTables();
    writeDepots(true);
    Export().m_nCase = 4;
    // A standard model writes none.
    ASSERT_TRUE(WriteQrDepotsTable(Export(), model));
    model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    ASSERT_TRUE(WriteQrDepotsTable(Export(), model));
    // Without a TEXT column: the warning, no row.
    writeDepots(false);
    ReleaseWksFileCache(); // the reader keeps the last workbook open
    EXPECT_FALSE(WriteQrDepotsTable(Export(), model));
    EXPECT_TRUE(m_presenter.GetMessages().size() > 0 &&
                m_presenter.GetMessages().back().text.Find("Required column TEXT is missing") >= 0);
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT RUNID, \"CASE\", Code, DESC, DESC IS NULL FROM QRDEPOTS"),
              "R9|4|N|Northern terminal an|0\nR9|4|S||1\n");
}

TEST_F(LegacyTablesTest, QrModelsListsTheLocalModelsOfAGlobalModelUnlessSwitchedOff)
{
    // Shows the input: CreateQRMODELS
    CQuorModelFile& model = *theApp.m_model;
    model.m_settings.m_ModelType.SetValue(MODELTYPE_GLOBAL);
    CLocalModelLists& lists = GetLocalModelLists(theApp);
    lists.m_localModelNames.Add("NorthPlant");
    lists.m_localModelCodes.Add("N");
    lists.m_localModelNames.Add("SouthPlant");
    lists.m_localModelCodes.Add("S");
    // Off: no rows; on (the default): a row for each local model.
    model.m_settings.m_CreateQRMODELS.SetValue(0);
    ASSERT_TRUE(WriteQrModelsTable(Export(), model));
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT count(*) FROM sqlite_master WHERE name = 'QRMODELS'"), "0\n");
    model.m_settings.m_CreateQRMODELS.SetValue(1);
    ASSERT_TRUE(WriteQrModelsTable(Export(), model));
    Close();
    EXPECT_EQ(Sqlite(Db(), "SELECT RUNID, Code, Model FROM QRMODELS ORDER BY Code"),
              "R9|N|NorthPlant\nR9|S|SouthPlant\n");
    lists.m_localModelNames.RemoveAll();
    lists.m_localModelCodes.RemoveAll();
}

TEST(BasisStatusTextTest, CodesOutsideTheTableReadAsUnknown)
{
    const std::pair<int, const char*> table[] = {{0, "  "}, {9, "  "}, {2, "BS"}, {1, "FR"}, {8, "++"}, {-1, ""}};
    for (auto [code, text] : table)
        EXPECT_EQ(BasisStatusText(code), text) << code;
}
