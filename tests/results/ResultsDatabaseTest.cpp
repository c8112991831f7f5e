// The results database: the schema a new file receives, the export of a
// solved fixture LP read back by sqlite3 and python3, the rollback of a
// failed case, files that cannot be written, the purges between runs and the
// access layer's rules.
#include "model/QuorModelFile.h"
#include "platform/db/DbConnection.h"
#include "platform/db/SqliteImage.h"
#include "platform/db/SqliteLogVfs.h"
#include "platform/os/Path.h"
#include "results/QuorDbExport.h"
#include "results/ResultsDatabaseFile.h"
#include "results/ResultsFileTemplate.h"
#include "results/ResultsSchema.h"
#include "results/export/ExportHooks.h"
#include "results/export/ReportViewTable.h"
#include "results/objects/DbObjects.h"
#include "results/runrecords/LegacyTables.h"
#include "results/schema/ResultTables.h"
#include "tests/results/ResultsModel.h"
#include "tests/results/SqliteQuery.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using resultstest::RunCommand;
using resultstest::Sqlite;

class ResultsDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
        m_presenter.SetLogSink([this](const CString& text) { m_warnings.push_back(std::string(text)); });
        m_previous = SetMessagePresenter(&m_presenter);
        resultstest::PlaceFixlpModel(m_home.path(), m_model, m_export);
    }
    void TearDown() override
    {
        m_export.CloseDatabases();
        SetMessagePresenter(m_previous);
    }
    void CopySolution()
    {
        fs::copy_file(testsupport::TestDataFile("results/SOLUTION.FIL"), m_home.path() / "FIXLP" / "SOLUTION.FIL",
                      fs::copy_options::overwrite_existing);
    }
    std::string DbFile() const { return m_home.File("FIXLP/Results.Mdb"); }
    // Exports one case of the current run as the run does after a solve.
    bool ExportCase(int nCase, bool bFirst)
    {
        if (bFirst)
            m_export.BeginRun(46000.5);
        m_export.m_dObjective = 11;
        m_export.m_strRunStatusWord = "CONVERGED SOLUTION";
        m_export.m_strCaseText.Format("Case %d", nCase);
        m_export.m_nCase = nCase;
        return m_export.ExportCase(bFirst, false, 1, CString(), nCase, false, false) != FALSE;
    }
    void EndRun() { m_export.CloseDatabases(); }

    testsupport::TempFolder m_home{"results-db"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    std::vector<std::string> m_warnings;
    CQuorModelFile m_model;
    CQuorDbExport m_export;
};

// The schema as the file holds it, in the form of tests/data/results/schema.txt.
std::map<std::string, std::string> SchemaInFile(const std::string& file)
{
    const std::string cols =
        Sqlite(file, "SELECT m.name, p.name, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                     "WHERE m.type = 'table' ORDER BY m.rowid, p.cid");
    std::map<std::string, std::string> tables;
    std::istringstream in(cols);
    std::string line;
    while (std::getline(in, line))
    {
        std::string table = line.substr(0, line.find('|'));
        std::string rest = line.substr(line.find('|') + 1);
        std::string name = rest.substr(0, rest.find('|'));
        std::string type = rest.substr(rest.find('|') + 1);
        std::string kind = type == "INTEGER"               ? "Long"
                           : type == "SMALLINT"            ? "Short"
                           : type == "DOUBLE"              ? "Double"
                           : type == "DATETIME"            ? "Date"
                           : type == "TEXT"                ? "Memo"
                           : type.rfind("VARCHAR", 0) == 0 ? "Text" + type.substr(7)
                                                           : type;
        std::string& s = tables[table];
        s += (s.empty() ? "" : ", ") + name + " " + kind;
    }
    const std::string keys =
        Sqlite(file, "SELECT m.tbl_name, m.name, i.name FROM sqlite_master m, pragma_index_info(m.name) i "
                     "WHERE m.type = 'index' ORDER BY m.tbl_name, i.seqno");
    std::map<std::string, std::string> keyText;
    std::istringstream kin(keys);
    while (std::getline(kin, line))
    {
        std::string table = line.substr(0, line.find('|'));
        std::string rest = line.substr(line.find('|') + 1);
        EXPECT_EQ(rest.substr(0, rest.find('|')), table + " key");
        std::string& k = keyText[table];
        k += (k.empty() ? "" : " ") + rest.substr(rest.find('|') + 1);
    }
    for (auto& [table, text] : tables)
        text += " | key" + (keyText[table].empty() ? std::string() : " " + keyText[table]);
    return tables;
}

// The expected tables: every line of schema.txt whose condition the settings meet.
std::map<std::string, std::string> ExpectedSchema(const std::vector<std::string>& settingsOn, bool withSolution)
{
    std::ifstream in(testsupport::TestDataFile("results/schema.txt"));
    std::map<std::string, std::string> tables;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string head = line.substr(0, line.find(':'));
        std::string body = line.substr(line.find(':') + 2);
        std::string name = head.substr(0, head.find(' '));
        bool wanted = true;
        if (head.find(" if ") != std::string::npos)
        {
            std::istringstream cond(head.substr(head.find(" if ") + 4));
            std::string w;
            while (cond >> w)
            {
                const bool neg = w[0] == '!';
                const bool on =
                    std::find(settingsOn.begin(), settingsOn.end(), neg ? w.substr(1) : w) != settingsOn.end();
                wanted = wanted && on != neg;
            }
        }
        if ((name == "PrSolutionID" || name == "PrSolution") && !withSolution)
            continue;
        if (wanted)
            tables[name] = body;
    }
    return tables;
}

} // namespace

TEST_F(ResultsDbTest, NewFileReceivesEveryUnconditionalTableWithItsColumnsAndKeyIndex)
{
    ASSERT_TRUE(CreateResultTables(m_export));
    ASSERT_TRUE(m_export.CommitResults());
    auto expected = ExpectedSchema({}, false);
    auto actual = SchemaInFile(DbFile());
    EXPECT_EQ(actual.size(), 110u);
    for (auto& [name, text] : expected)
        EXPECT_EQ(actual[name], text) << name;
    EXPECT_EQ(actual.size(), expected.size());

    // A second pass in a new session creates nothing and fails nowhere.
    const std::string version = Sqlite(DbFile(), "PRAGMA schema_version");
    m_export.CloseDatabases();
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    ASSERT_TRUE(CreateResultTables(m_export));
    ASSERT_TRUE(m_export.CommitResults());
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA schema_version"), version);
}

// A new results file starts as a copy of the results tables' template, kept
// in the user's cache folder: the same tables and indexes as made one by one.
// A template found damaged, holding rows or other tables is made again.
TEST_F(ResultsDbTest, NewFileStartsAsTheKeptTemplateAndABadTemplateIsMadeAgain)
{
    const testsupport::ScopedEnv cacheHome("XDG_CACHE_HOME", m_home.File("cache"));
    const auto useCache = [&](const std::string& name)
    {
        ::setenv("XDG_CACHE_HOME", m_home.File(name).c_str(), 1);
        return m_home.path() / name / "quor";
    };
    const auto readBytes = [](const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto writeFile = [&]()
    {
        fs::remove(DbFile());
        EXPECT_TRUE(CreateResultTables(m_export)) << m_export.GetLastError();
        EXPECT_TRUE(m_export.CommitResults());
        m_export.CloseDatabases();
        return Sqlite(DbFile(), "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    };
    const std::string catalogue = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";

    // A file that exists (empty) gets its tables one by one.
    const fs::path first = useCache("cache");
    std::ofstream(DbFile()).close();
    ASSERT_TRUE(CreateResultTables(m_export));
    ASSERT_TRUE(m_export.CommitResults());
    m_export.CloseDatabases();
    const std::string oneByOne = Sqlite(DbFile(), catalogue);
    ASSERT_NE(oneByOne.find("PrPrimalRow key"), std::string::npos);
    EXPECT_FALSE(fs::exists(first));

    EXPECT_EQ(writeFile(), oneByOne);
    // The kept file's check stays out of the results file's header.
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA user_version; PRAGMA application_id; PRAGMA quick_check"), "0\n0\nok\n");
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(first))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fs::status(first).permissions() & fs::perms::all, fs::perms::owner_all);
    const std::string good = readBytes(kept[0]);
    const std::string name = kept[0].filename().string();

    // The template with a row in a table, cut short, and another database
    // under its name.
    const std::string withRow = m_home.File("row.db");
    std::ofstream(withRow, std::ios::binary) << good;
    Sqlite(withRow, "INSERT INTO PrCase (SolutionID, CaseID) VALUES (7, 7)");
    const std::string other = m_home.File("other.db");
    Sqlite(other, "CREATE TABLE PrCase (SolutionID INTEGER)");
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"a row", readBytes(withRow)},
        {"cut short", good.substr(0, good.size() / 2)},
        {"other tables", readBytes(other)},
    };
    int n = 0;
    for (const auto& [what, bytes] : bad)
    {
        const fs::path folder = useCache("bad" + std::to_string(++n));
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << bytes;
        EXPECT_EQ(writeFile(), oneByOne) << what;
        EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrCase"), "0\n") << what;
        EXPECT_TRUE(readBytes(folder / name) == good) << what;
    }

    // Settings changed after the file was made (a case's own): its tables
    // are made as those settings ask, here without their key indexes.
    useCache("cache");
    fs::remove(DbFile());
    ASSERT_NE(m_export.Tables().OpenOrCreateDatabase(nullptr, FALSE), nullptr);
    m_model.m_settings.m_CreateIndexes.SetValue(0);
    EXPECT_TRUE(CreateResultTables(m_export));
    EXPECT_TRUE(m_export.CommitResults());
    m_export.CloseDatabases();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE type = 'index'"), "0\n");
    EXPECT_NE(Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "0\n");
}

// A run finds the template its settings took before by the file kept beside
// it, without making the template's statements (nor asking for its views),
// and the new results file is copied from the kept one. A name that leads to
// no template has it made again; views without a key are never named so.
TEST_F(ResultsDbTest, AKeptTemplateIsFoundByTheSettingsItWasMadeForAndCopied)
{
    const testsupport::ScopedEnv cacheHome("XDG_CACHE_HOME", m_home.File("made"));
    int asked = 0;
    const auto views = [&asked]
    {
        ++asked;
        return std::vector<CResultsFileView>{{"RW_Cases", "SELECT SolutionID, CaseID FROM PrCase", "PrCase"}};
    };
    SetResultsFileViews(views, [] { return std::string("the test's views"); });
    struct Cleared
    {
        ~Cleared() { SetResultsFileViews({}); }
    } cleared;
    const auto kept = [&](const std::string& name)
    {
        std::map<std::string, fs::path> files;
        const fs::path folder = m_home.path() / name / "quor";
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                files[entry.path().filename().string().substr(0, 13)] = entry.path();
        return files;
    };
    // The file made from the template (its tables are the template's until
    // taken), then written and closed: its catalogue.
    const auto writeFile = [&](const std::string& cache)
    {
        ::setenv("XDG_CACHE_HOME", m_home.File(cache).c_str(), 1);
        fs::remove(DbFile());
        CResultsDatabaseFile* db = m_export.Tables().OpenOrCreateDatabase(nullptr, FALSE);
        EXPECT_TRUE(db && db->HoldsTemplateTable("PrCase")) << cache;
        EXPECT_TRUE(CreateResultTables(m_export)) << m_export.GetLastError();
        EXPECT_TRUE(m_export.CommitResults());
        m_export.CloseDatabases();
        return Sqlite(DbFile(), "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    };

    const std::string made = writeFile("made");
    EXPECT_EQ(asked, 1);
    ASSERT_NE(made.find("RW_Cases"), std::string::npos);
    const auto first = kept("made");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_TRUE(first.count("results-plan-") && first.count("results-table"));

    // The next run's view of the kept files: a cache holding the same two.
    fs::create_directories(m_home.path() / "next" / "quor");
    for (const auto& [what, file] : first)
        fs::copy_file(file, m_home.path() / "next" / "quor" / file.filename());
    asked = 0;
    EXPECT_EQ(writeFile("next"), made);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA user_version; PRAGMA application_id; PRAGMA quick_check"), "0\n0\nok\n");

    // The name kept, the template lost: made again and kept.
    fs::create_directories(m_home.path() / "lost" / "quor");
    fs::copy_file(first.at("results-plan-"), m_home.path() / "lost" / "quor" / first.at("results-plan-").filename());
    EXPECT_EQ(writeFile("lost"), made);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(kept("lost").size(), 2u);

    // Views the source cannot name: the template is kept, nothing names it.
    SetResultsFileViews(views);
    EXPECT_EQ(writeFile("unnamed"), made);
    EXPECT_EQ(asked, 2);
    const auto unnamed = kept("unnamed");
    EXPECT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(unnamed.count("results-table"), 1u);
}

TEST_F(ResultsDbTest, ConditionalTablesOnlyUnderTheirSettings)
{
    struct Case
    {
        std::vector<std::string> on;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {{}, {}, {"PrTrancolBasis", "PrTrancolNonBasis", "PrMSSolutions", "QRLINKS"}},
        {{"UseQlavOn"}, {"PrTrancolBasis", "PrTrancolNonBasis", "QRLINKS"}, {"PrMSSolutions"}},
        {{"UseQlavOn", "UseOldOutputDatabaseFormatOn"}, {"PrTrancolBasis"}, {"QRLINKS", "PrMSSolutions"}},
        {{"UseQlavOn", "VENK_GO_ProveGlobalOptimalityOn"}, {"PrMSSolutions", "QRLINKS"}, {}},
    };
    for (const Case& c : cases)
    {
        CModelSettingValues s;
        s.m_VENK_MS_On.SetValue(1);
        for (const std::string& name : c.on)
            s.m_list.FindByName(name.c_str())->SetValueText("1");
        for (const std::string& t : c.present)
            EXPECT_TRUE(IsResultsTableWanted(*FindResultsTable(t.c_str()), s)) << t;
        for (const std::string& t : c.absent)
            EXPECT_FALSE(IsResultsTableWanted(*FindResultsTable(t.c_str()), s)) << t;
    }
}

TEST_F(ResultsDbTest, KeptTableMissingAColumnFailsNamingItExceptShadowPrice)
{
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    Sqlite(DbFile(), "CREATE TABLE PrUtilityPurchase (SolutionID INTEGER, CaseID INTEGER, PeriodID INTEGER, "
                     "NodeID INTEGER, UtilityID INTEGER, Activity DOUBLE, Cost DOUBLE, MinValue DOUBLE, "
                     "MaxValue DOUBLE, MarginalValue DOUBLE, ReportGroup SMALLINT, ReportOrder SMALLINT);"
                     "CREATE TABLE PrQuality (SolutionID INTEGER, CaseID INTEGER);");
    EXPECT_FALSE(CreateResultTables(m_export));
    const std::string error = std::string(m_export.GetLastError());
    EXPECT_NE(error.find("PrQuality"), std::string::npos) << error;
    EXPECT_NE(error.find("ModelID"), std::string::npos) << error;
    EXPECT_NE(error.find("Results.Mdb"), std::string::npos) << error;
    m_export.CommitResults();
    // ShadowPrice was added to the utility purchases before the failure; no table was dropped.
    EXPECT_NE(Sqlite(DbFile(), "SELECT name FROM pragma_table_info('PrUtilityPurchase')").find("ShadowPrice"),
              std::string::npos);
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM pragma_table_info('PrQuality')"), "2\n");
}

TEST_F(ResultsDbTest, FixtureLpCaseReadBackBySqliteAndPython)
{
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, Description, ModelID FROM PrSolution"), "1||0\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, CaseID, Description, ObjectiveFunction, SolutionStatus, Passes, "
                               "Optimizer, NOTE01, MODIFIES, LimitedByMinMax FROM PrCase"),
              "1|1|Case 1|11.0|1|0|COIN-OR CLP|||0\n");
    EXPECT_EQ(
        Sqlite(DbFile(), "SELECT PeriodID, Tag, Days, PresentValueFactor, ReportFlag, RWCasePeriod FROM PrPeriod"),
        "0|.|1.0|1.0|1|001-00\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT NodeID, VWBasisID, DummyFlag FROM PrNode"), "0|0|1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT Tag, Description, DummyFlag FROM PrMarket UNION ALL "
                               "SELECT Tag, Description, DummyFlag FROM PrMode"),
              ".|Dummy Market|1\n.|Dummy Mode|1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID FROM PrSolutionID"), "1\n");

    // Primal rows and columns, by hand: X = 3 at its bound with reduced cost 1,
    // Y = 1 whose cost comes from the sixth value, R1 binding with dual 2,
    // R2 with slack 1; infinite limits are left null. The primal node (no
    // plant code) names no node of the case: NodeID -1.
    ASSERT_TRUE(testsupport::HasProgram("python3", "python3"));
    const std::string script =
        "import sqlite3,sys\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "for r in c.execute('SELECT SequenceID,RowName,Status,Activity,Slack,LoRHS,HiRHS,MarginalValue,"
        "VWBasisConverted,PeriodID,NodeID FROM PrPrimalRow ORDER BY SequenceID'): print(r)\n"
        "for r in c.execute('SELECT SequenceID,ColumnName,Status,Activity,Cost,LoBound,HiBound,MarginalValue "
        "FROM PrPrimalColumn ORDER BY SequenceID'): print(r)\n";
    std::ofstream(m_home.File("read.py")) << script;
    EXPECT_EQ(RunCommand("python3 " + m_home.File("read.py") + " " + DbFile()),
              "(0, 'OBJFN', 'FR', 11.0, -11.0, None, None, 1.0, 0, 0, -1)\n"
              "(1, 'R1', 'UL', 4.0, 0.0, None, 4.0, 2.0, 0, 0, -1)\n"
              "(2, 'R2', 'BS', 6.0, 1.0, None, 7.0, 0.0, 0, 0, -1)\n"
              "(3, 'X', 'UL', 3.0, 3.0, 0.0, 3.0, 1.0)\n"
              "(4, 'Y', 'BS', 1.0, 2.0, 0.0, None, 0.0)\n");
    // The key indexes are there and named apart from their tables.
    EXPECT_EQ(Sqlite(DbFile(), "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'PrPrimalRow'"),
              "PrPrimalRow key\n");
}

// A new file's cases make no table: the image has every table the first case
// writes (the code tables, the solution's, the settings' defaults, the
// ranges', the run's table sources). So no statement of the writer is
// prepared again, and the file's catalogue is the image's (a reader that read
// it before the first case need not read it again).
TEST_F(ResultsDbTest, ANewFilesCasesMakeNoTableItsImageHolds)
{
    const testsupport::ScopedEnv cacheHome("XDG_CACHE_HOME", m_home.File("cache"));
    // The report views over the tables, as the run's results service gives them.
    SetResultsFileViews(
        []
        {
            std::vector<CResultsFileView> views;
            for (const CReportViewText& v : GetReportViewsToCreate(NewHtmlReportViewsWanted()))
                views.push_back({v.name, v.sql, v.sourceTable});
            return views;
        });
    // The run's table sources written, as by the program.
    InstallLegacyTablesWriter(nullptr);
    struct Cleared
    {
        ~Cleared()
        {
            SetResultsFileViews({});
            SetLegacyTablesWriter(nullptr);
        }
    } cleared;
    for (int nCase = 1; nCase <= 2; ++nCase)
    {
        ASSERT_TRUE(ExportCase(nCase, nCase == 1)) << m_export.GetLastError();
        CResultsDatabaseFile* db = m_export.Tables().GetOpenDatabase();
        ASSERT_NE(db, nullptr);
        // The inserts of every table the cases wrote.
        long long again = 0;
        for (const CString& name : db->OpenTableNames())
            if (const COpenResultsTable* t = db->FindTable(name))
                for (const CDbStatement* st : {t->m_insert.get(), t->m_batchInsert.get()})
                    again += st ? st->TimesPreparedAgain() : 0;
        EXPECT_EQ(again, 0) << "case " << nCase;
    }
    EndRun();
    ASSERT_NE(Sqlite(DbFile(), "SELECT count(*) FROM PrSettingType"), "0\n");

    // The kept image, its check out of the header.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(m_home.path() / "cache" / "quor"))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    const std::string image = m_home.File("image.db");
    fs::copy_file(kept[0], image);
    {
        std::fstream f(image, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(60);
        const std::array<char, 8> zeros{};
        f.write(zeros.data(), zeros.size());
    }
    const std::string entries = "SELECT type || ' ' || name FROM sqlite_master ORDER BY 1";
    std::istringstream inImage(Sqlite(image, entries)), inFile(Sqlite(DbFile(), entries));
    std::set<std::string> imageEntries;
    std::string line;
    while (std::getline(inImage, line))
        imageEntries.insert(line);
    for (const char* table :
         {"table PrPenaltyType", "table PrSettingDefault", "table PrSolutionID", "index PrSolution key",
          "table PrRangeRHS", "table PrKpi", "table PrSpreadsheetTables", "index PrSpreadsheetTables key"})
        EXPECT_TRUE(imageEntries.count(table)) << table;
    // The report views are set aside from the image: the file's writer
    // wrote them.
    int made = 0;
    int views = 0;
    while (std::getline(inFile, line))
        if (line.rfind("view ", 0) == 0)
            ++views;
        else if (!imageEntries.count(line))
        {
            ADD_FAILURE() << "not in the image: " << line;
            ++made;
        }
    EXPECT_EQ(made, 0);
    EXPECT_EQ(views, static_cast<int>(GetReportViewsToCreate(NewHtmlReportViewsWanted()).size()));
    // Each change of the catalogue moves the schema's version: with each
    // entry made once it counts the entries (a table of the image dropped
    // and made again would move it twice).
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA schema_version"), Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master"));
}

// A new file's report views go in with its first commit, written by its
// writer without the writer's connection parsing them: a reader finds every
// one of them while the run goes on, each answers as the view made by its
// statement does, and the finished file is sound. A first transaction
// rolled back takes them with it: they go in with the next.
TEST_F(ResultsDbTest, ANewFilesViewsGoInWithItsFirstCommitUnparsedByTheWriter)
{
    const testsupport::ScopedEnv cacheHome("XDG_CACHE_HOME", m_home.File("cache"));
    const bool newViews = NewHtmlReportViewsWanted();
    const auto source = []
    {
        std::vector<CResultsFileView> views;
        for (const CReportViewText& v : GetReportViewsToCreate(NewHtmlReportViewsWanted()))
            views.push_back({v.name, v.sql, v.sourceTable});
        return views;
    };
    struct Cleared
    {
        ~Cleared() { SetResultsFileViews({}); }
    } cleared;
    const std::string names = "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid";
    // Each view's rows, read by a connection of its own (a case's own
    // seconds blanked first).
    const auto answers = [&](const std::string& file)
    {
        Sqlite(file, "UPDATE PrCase SET TotalTime = NULL");
        std::istringstream in(Sqlite(file, names));
        std::string all;
        std::string name;
        while (std::getline(in, name))
            all += name + ":\n" + Sqlite(file, "SELECT * FROM \"" + name + "\"");
        return all;
    };

    // The views made by their statements on the writer's connection, as a
    // file made without an image's views has them.
    SetResultsFileViews({});
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    ASSERT_TRUE(ExportCase(2, false)) << m_export.GetLastError();
    EndRun();
    const std::string made = answers(DbFile());
    ASSERT_NE(made.find("RW_CasePeriod:"), std::string::npos);

    SetResultsFileViews(source, [newViews] { return ReportViewsKey(newViews); });
    fs::remove(DbFile());
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    CResultsDatabaseFile* db = m_export.Tables().GetOpenDatabase();
    ASSERT_NE(db, nullptr);
    const auto parsed = [&]
    { return db->Connection().QueryValue("SELECT count(*) FROM pragma_table_list WHERE type = 'view'").AsInt(); };
    EXPECT_EQ(parsed(), 0);
    EXPECT_NE(db->Connection().QueryValue("SELECT count(*) FROM sqlite_master WHERE type = 'view'").AsInt(), 0);
    const std::string committed = Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE type = 'view'");
    ASSERT_TRUE(ExportCase(2, false)) << m_export.GetLastError();
    EXPECT_EQ(parsed(), 0);
    EndRun();
    EXPECT_EQ(committed, Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE type = 'view'"));
    EXPECT_EQ(answers(DbFile()), made);
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA integrity_check"), "ok\n");

    fs::remove(DbFile());
    db = m_export.Tables().OpenOrCreateDatabase(nullptr, FALSE);
    ASSERT_NE(db, nullptr);
    db->Rollback();
    EndRun();
    EXPECT_EQ(committed, Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE type = 'view'"));
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA integrity_check"), "ok\n");
}

// A new file made from an image whose report views are named holds those
// views: the case neither reads them back nor makes them again while the
// file's catalogue stands as the image made it. Once it changed, each view
// is checked against the one the export makes.
TEST_F(ResultsDbTest, ANewFileKeepsItsImagesReportViewsWhileItsCatalogueIsTheImages)
{
    const testsupport::ScopedEnv cacheHome("XDG_CACHE_HOME", m_home.File("cache"));
    const bool newViews = NewHtmlReportViewsWanted();
    const std::vector<CReportViewText> exported = GetReportViewsToCreate(newViews);
    ASSERT_FALSE(exported.empty());
    ASSERT_TRUE(exported[0].sourceTable.IsEmpty());
    // The image's first view differs from the export's by a comment: a view
    // made again shows.
    SetResultsFileViews(
        [&]
        {
            std::vector<CResultsFileView> views;
            for (const CReportViewText& v : exported)
                views.push_back({v.name, v.sql, v.sourceTable});
            views[0].sql += " /* the image's */";
            return views;
        },
        [newViews] { return ReportViewsKey(newViews); });
    struct Cleared
    {
        ~Cleared() { SetResultsFileViews({}); }
    } cleared;
    const std::string first = "SELECT sql FROM sqlite_master WHERE name = '" + exported[0].name.str() + "'";
    for (const bool changed : {false, true})
    {
        SCOPED_TRACE(changed ? "the catalogue changed" : "the image's catalogue");
        fs::remove(DbFile());
        CResultsDatabaseFile* db = m_export.Tables().OpenOrCreateDatabase(nullptr, FALSE);
        ASSERT_NE(db, nullptr);
        if (changed)
            db->Connection().Execute("CREATE TABLE PrOther (v INTEGER)");
        ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
        EndRun();
        EXPECT_EQ(Sqlite(DbFile(), first).find("the image's") != std::string::npos, !changed);
    }
}

TEST_F(ResultsDbTest, FailedCaseIsRolledBackAndEarlierCasesStay)
{
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    ASSERT_TRUE(ExportCase(1, true));
    const std::string before = Sqlite(DbFile(), "SELECT count(*) FROM PrPrimalRow");
    EXPECT_EQ(before, "3\n");

    // A solution file whose size disagrees with its counts: the case fails naming it.
    {
        std::ofstream f(m_home.File("FIXLP/SOLUTION.FIL"), std::ios::binary | std::ios::trunc);
        std::ifstream g(testsupport::TestDataFile("results/SOLUTION.FIL"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
        f << bytes.substr(0, bytes.size() - 7);
    }
    EXPECT_FALSE(ExportCase(2, false));
    EXPECT_NE(std::string(m_export.GetLastError()).find("SOLUTION.FIL"), std::string::npos) << m_export.GetLastError();

    // A table that refuses rows: the whole case is undone, the table is kept.
    CopySolution();
    EndRun();
    Sqlite(DbFile(), "CREATE TRIGGER refuse BEFORE INSERT ON PrPrimalColumn WHEN NEW.CaseID = 3 "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(ExportCase(3, true));
    const std::string error = std::string(m_export.GetLastError());
    EXPECT_NE(error.find("PrPrimalColumn"), std::string::npos) << error;
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, CaseID FROM PrCase ORDER BY CaseID"), "1|1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrPrimalRow"), before);
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrSolution"), "1\n");
}

// A run writes its cases through a write-ahead log (no sync of the disk at
// each case's commit); its end leaves the file in its ordinary journal mode,
// one file with every case in it.
TEST_F(ResultsDbTest, RunWritesThroughAWriteAheadLogAndEndsAsOneFile)
{
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    ASSERT_TRUE(ExportCase(1, true));
    ASSERT_TRUE(ExportCase(2, false));
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA journal_mode"), "wal\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT CaseID FROM PrCase ORDER BY CaseID"), "1\n2\n");
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA journal_mode"), "delete\n");
    EXPECT_FALSE(fs::exists(DbFile() + "-wal"));
    EXPECT_FALSE(fs::exists(DbFile() + "-shm"));
    EXPECT_EQ(Sqlite(DbFile(), "SELECT CaseID FROM PrCase ORDER BY CaseID"), "1\n2\n");
}

// Counts the rollback journals the library opens while it lives.
class CJournalOpenCounter
{
public:
    // The writer's own layer passes its calls to the default layer it found
    // when it was made: it is made first, so that it reaches the system's
    // whichever test ran before, and both are counted.
    CJournalOpenCounter()
    {
        const char* layer = SqliteLogVfsName();
        s_real = sqlite3_vfs_find(nullptr);
        m_counting = *s_real;
        m_counting.zName = "counting-journal-opens";
        m_counting.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
        { return Counted(s_real, name, file, flags, out); };
        s_journals = 0;
        sqlite3_vfs_register(&m_counting, 1);
        s_layer = layer ? sqlite3_vfs_find(layer) : nullptr;
        if (s_layer)
        {
            // Found by its name before the writer's.
            m_countingLayer = *s_layer;
            m_countingLayer.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
            { return Counted(s_layer, name, file, flags, out); };
            sqlite3_vfs_register(&m_countingLayer, 0);
        }
    }
    ~CJournalOpenCounter()
    {
        if (s_layer)
            sqlite3_vfs_unregister(&m_countingLayer);
        sqlite3_vfs_register(s_real, 1);
        sqlite3_vfs_unregister(&m_counting);
    }
    CJournalOpenCounter(const CJournalOpenCounter&) = delete;
    CJournalOpenCounter& operator=(const CJournalOpenCounter&) = delete;
    static int Journals() { return s_journals; }

private:
    static int Counted(sqlite3_vfs* real, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
    {
        if ((flags & SQLITE_OPEN_MAIN_JOURNAL) != 0)
            ++s_journals;
        return real->xOpen(real, name, file, flags, out);
    }

    sqlite3_vfs m_counting{};
    sqlite3_vfs m_countingLayer{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_vfs* s_layer = nullptr;
    static inline int s_journals = 0;
};

// A run's writer makes no rollback journal beside its file once it writes
// through the write-ahead log: a file it makes starts in the log's mode, a
// file that was there (in its ordinary mode) keeps its journal for its first
// transaction only, and the changes of mode make none. Another program reads
// each commit, and the closed file is in its ordinary mode, one file.
TEST(ResultsDatabaseFile, AWritersFileHasNoJournalBesideItsWriteAheadLog)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    for (const bool made : {true, false})
    {
        SCOPED_TRACE(made ? "a file made by the writer" : "a file that was there");
        testsupport::TempFolder dir("results-journal");
        const std::string path = dir.File("Results.Mdb");
        CString error;
        CResultsFileImage image;
        if (made)
            image.bytes = MakeSqliteImage({"CREATE TABLE T(v INTEGER)"}, error);
        else
            Sqlite(path, "CREATE TABLE T(v INTEGER)");
        ASSERT_FALSE(made && image.bytes.empty()) << error.str();
        CJournalOpenCounter counter;
        {
            CResultsDatabaseFile db;
            ASSERT_TRUE(db.OpenFile(CString(path.c_str()), error, 0, true, made ? &image : nullptr)) << error.str();
            for (int i = 1; i <= 3; ++i)
            {
                db.EnsureTransaction();
                db.Connection().Execute("INSERT INTO T VALUES (" + CString(std::to_string(i).c_str()) + ")");
                ASSERT_TRUE(db.Commit(error)) << error.str();
                EXPECT_EQ(Sqlite(path, "SELECT count(*) FROM T"), std::to_string(i) + "\n");
            }
            EXPECT_EQ(Sqlite(path, "PRAGMA journal_mode"), "wal\n");
            ASSERT_TRUE(db.Close(error)) << error.str();
        }
        EXPECT_EQ(CJournalOpenCounter::Journals(), made ? 0 : 1);
        EXPECT_EQ(Sqlite(path, "PRAGMA journal_mode"), "delete\n");
        for (const char* companion : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(fs::exists(path + companion)) << companion;
        EXPECT_EQ(Sqlite(path, "SELECT group_concat(v) FROM T; PRAGMA integrity_check"), "1,2,3\nok\n");
    }
}

// In the write-ahead log's mode a large case's pages go to the log as they
// are written rather than all being held in the writer's memory until the
// commit; another program sees none of them before the commit and all of
// them after it.
TEST(ResultsDatabaseFile, ALargeCasesPagesAreNotAllHeldUntilItsCommit)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    testsupport::TempFolder dir("results-cache");
    const std::string path = dir.File("Results.Mdb");
    CString error;
    CResultsFileImage image;
    image.bytes = MakeSqliteImage({"CREATE TABLE T(v BLOB)"}, error);
    ASSERT_FALSE(image.bytes.empty()) << error.str();
    CResultsDatabaseFile db;
    ASSERT_TRUE(db.OpenFile(CString(path.c_str()), error, 0, true, &image)) << error.str();
    ASSERT_EQ(Sqlite(path, "PRAGMA journal_mode"), "wal\n");
    db.EnsureTransaction();
    // About 24 MB of pages in one transaction: most of them are in the log
    // before the commit.
    db.Connection().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                            "INSERT INTO T SELECT randomblob(4000) FROM n");
    std::error_code ec;
    EXPECT_GT(fs::file_size(path + "-wal", ec), std::uintmax_t{16} << 20) << ec.message();
    EXPECT_EQ(Sqlite(path, "SELECT count(*) FROM T"), "0\n");
    ASSERT_TRUE(db.Commit(error)) << error.str();
    EXPECT_EQ(Sqlite(path, "SELECT count(*), sum(length(v)) FROM T"), "6000|24000000\n");
    ASSERT_TRUE(db.Close(error)) << error.str();
    EXPECT_EQ(Sqlite(path, "PRAGMA integrity_check"), "ok\n");
}

namespace
{
// The read calls this process made so far (the kernel's count).
long long ReadCallsOfProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}
} // namespace

// In the write-ahead log's mode the writer keeps the pages of a case in its
// cache (bounded as in the case) for the next case: the next case's rows go
// into the same tables without reading a page of the file or the log again,
// and what another program committed between the cases is seen.
TEST(ResultsDatabaseFile, TheNextCaseWritesIntoPagesTheLastCaseLeftInTheCache)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    if (ReadCallsOfProcess() < 0)
        GTEST_SKIP() << "no count of the process's read calls here";
    testsupport::TempFolder dir("results-kept-pages");
    const std::string path = dir.File("Results.Mdb");
    CString error;
    CResultsFileImage image;
    std::vector<CString> schema;
    for (int t = 1; t <= 6; ++t)
    {
        const CString name("T" + CString(std::to_string(t).c_str()));
        schema.push_back("CREATE TABLE " + name + " (CaseID INTEGER, Row INTEGER, Tag VARCHAR(20))");
        schema.push_back("CREATE INDEX \"" + name + " key\" ON " + name + " (CaseID, Row)");
    }
    image.bytes = MakeSqliteImage(schema, error);
    ASSERT_FALSE(image.bytes.empty()) << error.str();
    CResultsDatabaseFile db;
    ASSERT_TRUE(db.OpenFile(CString(path.c_str()), error, 0, true, &image)) << error.str();
    const auto writeCase = [&](int nCase)
    {
        db.EnsureTransaction();
        for (int t = 1; t <= 6; ++t)
            db.Connection().Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                                    "INSERT INTO T" +
                                        CString(std::to_string(t).c_str()) + " SELECT ?, i, 'tag ' || i FROM n",
                                    {CDbValue(nCase)});
    };
    // The first case's commit puts the file in the log's mode.
    writeCase(1);
    ASSERT_TRUE(db.Commit(error)) << error.str();
    writeCase(2);
    ASSERT_TRUE(db.Commit(error)) << error.str();
    ASSERT_EQ(Sqlite(path, "PRAGMA journal_mode"), "wal\n");
    // The count's own reads, measured first.
    const long long first = ReadCallsOfProcess();
    const long long idle = ReadCallsOfProcess() - first;
    const long long before = ReadCallsOfProcess();
    writeCase(3);
    const long long reads = ReadCallsOfProcess() - before - idle;
    EXPECT_EQ(reads, 0);
    ASSERT_TRUE(db.Commit(error)) << error.str();
    // Another program's rows between two cases are there for the next.
    Sqlite(path, "INSERT INTO T1 VALUES (9, 1, 'other')");
    writeCase(4);
    EXPECT_EQ(db.Connection().QueryValue("SELECT count(*) FROM T1").AsInt(), 601);
    ASSERT_TRUE(db.Commit(error)) << error.str();
    ASSERT_TRUE(db.Close(error)) << error.str();
    EXPECT_EQ(Sqlite(path, "SELECT count(*), count(DISTINCT CaseID) FROM T1; SELECT count(*) FROM T6; "
                           "PRAGMA integrity_check"),
              "601|5\n600\nok\n");
}

// A file system whose files have no shared memory (the library's files offer
// no shared-memory methods), on which the write-ahead log cannot be had.
class CNoSharedMemory
{
public:
    CNoSharedMemory()
    {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "no-shared-memory";
        m_vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out)
        {
            const int rc = s_real->xOpen(s_real, name, file, flags, out);
            if (rc == SQLITE_OK && file->pMethods != nullptr)
            {
                s_methods = *file->pMethods;
                s_methods.iVersion = 1;
                file->pMethods = &s_methods;
            }
            return rc;
        };
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~CNoSharedMemory()
    {
        sqlite3_vfs_register(s_real, 1);
        sqlite3_vfs_unregister(&m_vfs);
    }
    CNoSharedMemory(const CNoSharedMemory&) = delete;
    CNoSharedMemory& operator=(const CNoSharedMemory&) = delete;

private:
    sqlite3_vfs m_vfs{};
    static inline sqlite3_vfs* s_real = nullptr;
    static inline sqlite3_io_methods s_methods{};
};

// Where the write-ahead log cannot be had, a file the writer makes in the
// log's mode is put back in the ordinary mode and written through its
// journal, as a file that was there is.
TEST(ResultsDatabaseFile, AWriterWithoutTheWriteAheadLogMakesItsFileInTheOrdinaryMode)
{
    ASSERT_TRUE(testsupport::HasProgram("sqlite3", "sqlite3"));
    testsupport::TempFolder dir("results-no-shm");
    const std::string path = dir.File("Results.Mdb");
    CString error;
    CResultsFileImage image;
    image.bytes = MakeSqliteImage({"CREATE TABLE T(v INTEGER)"}, error);
    ASSERT_FALSE(image.bytes.empty()) << error.str();
    {
        CNoSharedMemory noSharedMemory;
        CResultsDatabaseFile db;
        ASSERT_TRUE(db.OpenFile(CString(path.c_str()), error, 0, true, &image)) << error.str();
        for (int i = 1; i <= 2; ++i)
        {
            db.EnsureTransaction();
            db.Connection().Execute("INSERT INTO T VALUES (" + CString(std::to_string(i).c_str()) + ")");
            ASSERT_TRUE(db.Commit(error)) << error.str();
        }
        ASSERT_TRUE(db.Close(error)) << error.str();
    }
    EXPECT_EQ(Sqlite(path, "PRAGMA journal_mode"), "delete\n");
    for (const char* companion : {"-journal", "-wal", "-shm"})
        EXPECT_FALSE(fs::exists(path + companion)) << companion;
    EXPECT_EQ(Sqlite(path, "SELECT group_concat(v) FROM T; PRAGMA integrity_check"), "1,2\nok\n");
}

// In a folder whose listing is kept by its change notices the results file
// and its companions are answered from the listing; what another program put
// there after the listing was read is still found: a link at the file or at
// its journal refused, a file that is no database refused.
TEST(ResultsDatabaseFile, TheFoldersKeptListingStillSeesWhatAnotherProgramPutBesideTheFile)
{
    testsupport::TempFolder dir("results-listed");
    const std::string path = dir.File("Results.Mdb");
    CString actual;
    ASSERT_FALSE(FindFileInFolder(CString(dir.str().c_str()), "absent.dat", actual)); // the listing is kept
    if (KnownInFolderListing(path) != 0)
        GTEST_SKIP() << "the folder's file system sends no change notices";
    const auto other = [&](const std::string& command)
    { ASSERT_EQ(std::system(("cd '" + dir.str() + "' && " + command).c_str()), 0) << command; };
    const auto refusal = [&]
    {
        CResultsDatabaseFile db;
        CString why;
        EXPECT_FALSE(db.OpenFile(CString(path.c_str()), why)) << "opened";
        return std::string(why.str());
    };
    other("touch victim && ln -s victim Results.Mdb-journal");
    EXPECT_NE(refusal().find("Results.Mdb-journal is a symbolic link"), std::string::npos);
    other("rm Results.Mdb-journal && ln -s victim Results.Mdb");
    EXPECT_NE(refusal().find("is a symbolic link"), std::string::npos);
    other("rm Results.Mdb && echo text > Results.Mdb");
    EXPECT_NE(refusal().find("not a database"), std::string::npos);
    EXPECT_EQ(std::filesystem::file_size(dir.File("victim")), 0u);
}

TEST_F(ResultsDbTest, FilesThatCannotBeWrittenAreRefusedNamingThem)
{
    // Not a database.
    std::ofstream(DbFile()) << "This is a text file, not a results database.\n";
    EXPECT_FALSE(ExportCase(1, true));
    EXPECT_NE(std::string(m_export.GetLastError()).find("Results.Mdb"), std::string::npos) << m_export.GetLastError();
    EndRun();
    fs::remove(DbFile());

    // Held by another writer.
    CResultsDatabaseFile other;
    CString error;
    ASSERT_TRUE(other.OpenFile(CString(DbFile().c_str()), error)) << error;
    EXPECT_FALSE(ExportCase(1, true));
    EXPECT_NE(std::string(m_export.GetLastError()).find("held by another writer"), std::string::npos)
        << m_export.GetLastError();
    EndRun();
    other.Close(error);
    EXPECT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
}

TEST_F(ResultsDbTest, OnlyUniqueCasesRemovesExactlyTheRewrittenCasesAndOrphanedSolutions)
{
    // Shows the input: OnlyUniqueCasesInTablesOn
    CModelSettingValues& s = m_model.m_settings;
    s.m_DatabasePurgeOn.SetValue(0);
    s.m_OnlyUniqueCasesInTablesOn.SetValue(1);
    for (int c : {3, 5, 7})
        ASSERT_TRUE(ExportCase(c, c == 3)) << m_export.GetLastError();
    EndRun();
    for (int c : {3, 5})
        ASSERT_TRUE(ExportCase(c, c == 3)) << m_export.GetLastError();
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, CaseID FROM PrCase ORDER BY CaseID"), "2|3\n2|5\n1|7\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, CaseID, count(*) FROM PrPrimalRow GROUP BY 1, 2 ORDER BY 2"),
              "2|3|3\n2|5|3\n1|7|3\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID FROM PrSolution ORDER BY 1"), "1\n2\n");

    // A run that rewrites case 7 too leaves solutions 1 and 2 unnamed: they go.
    for (int c : {3, 5, 7})
        ASSERT_TRUE(ExportCase(c, c == 3));
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT DISTINCT SolutionID FROM PrCase"), "3\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID FROM PrSolution"), "3\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT DISTINCT SolutionID FROM PrNode"), "3\n");
}

TEST_F(ResultsDbTest, PurgeOnRecreatesTablesOnTheFirstCaseOnly)
{
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_TRUE(ExportCase(1, true));
        ASSERT_TRUE(ExportCase(2, false));
        EndRun();
    }
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, CaseID FROM PrCase ORDER BY 2"), "1|1\n1|2\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrPrimalColumn"), "4\n");
    // Version and code tables hold exactly their rows after two runs.
    EXPECT_EQ(Sqlite(DbFile(), "SELECT Version, Build IS NOT NULL, Note FROM PrDatabaseVersion"), "V12|1|\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT DatabaseVersion, Description FROM PrDBVersion"), "1|V7.3.1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*), min(StatusID), max(StatusID) FROM PrSolutionStatus"), "11|0|10\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*), count(Description) FROM PrRFGQualityType"), "15|1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrPRowType WHERE PRowTypeID = 0"), "0\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*), max(SettingTypeID) FROM PrSettingType"), "757|757\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrSettingDefault"), "757\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT t.DataTypeID, d.IntegerValue FROM PrSettingType t JOIN PrSettingDefault d "
                               "USING (SettingTypeID) WHERE t.Keyword = 'DatabasePurgeOn'"),
              "2|1\n");
}

// A purge-on run makes its tables anew: one that stands as the run declares
// it is emptied in place (its catalogue entry stays where it was), one
// another program changed (an index of its own) is dropped and made as
// declared, and a table of another program stays as it is.
TEST_F(ResultsDbTest, PurgeOnEmptiesTablesStandingAsDeclaredAndMakesChangedOnesAnew)
{
    ASSERT_TRUE(ExportCase(1, true));
    EndRun();
    Sqlite(DbFile(), "CREATE INDEX Theirs ON PrPrimalColumn (ColumnName); CREATE TABLE Notes (Note VARCHAR(20)); "
                     "INSERT INTO Notes VALUES ('kept')");
    const auto entry = [&](const char* name)
    { return Sqlite(DbFile(), std::string("SELECT rowid FROM sqlite_master WHERE name = '") + name + "'"); };
    const std::string row = entry("PrPrimalRow");
    const std::string column = entry("PrPrimalColumn");
    ASSERT_FALSE(row.empty());
    ASSERT_TRUE(ExportCase(1, true));
    ASSERT_TRUE(ExportCase(2, false));
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, CaseID FROM PrCase ORDER BY 2"), "1|1\n1|2\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrPrimalRow"), "6\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM PrPrimalColumn"), "4\n");
    EXPECT_EQ(entry("PrPrimalRow"), row);
    EXPECT_NE(entry("PrPrimalColumn"), column);
    EXPECT_EQ(entry("Theirs"), "");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT Note FROM Notes"), "kept\n");
    EXPECT_EQ(Sqlite(DbFile(), "PRAGMA quick_check"), "ok\n");

    // A table to be made anew whose declaration never ended goes at the
    // commit, as it went when it was opened.
    m_export.BeginRun(46001.5);
    ASSERT_NE(m_export.Tables().OpenTable("PrNode", "FIXLP"), nullptr);
    ASSERT_TRUE(m_export.CommitResults());
    EndRun();
    EXPECT_EQ(entry("PrNode"), "");
}

TEST_F(ResultsDbTest, AccessLayerRules)
{
    // A null handle: declarations succeed, rows fail.
    EXPECT_TRUE(m_export.Tables().CDefineDoubleField(nullptr, "Activity"));
    EXPECT_TRUE(m_export.Tables().CEndDefineFields(nullptr));
    EXPECT_FALSE(m_export.Tables().CAddNewRecord(nullptr));
    EXPECT_FALSE(m_export.Tables().CSetDoubleValue(nullptr, "Activity", 1));
    EXPECT_FALSE(m_export.Tables().CUpdateRecord(nullptr));

    // The "QR_" prefix, texts cut to their column, blank texts and a zero date left null.
    m_model.m_settings.m_AlternateDatabaseCols.SetValue(1);
    int wasOpen = -1;
    COpenResultsTable* t = m_export.Tables().OpenTable("PrDepot", "FIXLP", FALSE, wasOpen);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(wasOpen, 0);
    ASSERT_TRUE(m_export.Tables().CDefineLongIntegerField(t, "SolutionID") &&
                m_export.Tables().CDefineTextField(t, "Tag", 20) &&
                m_export.Tables().CDefineTextField(t, "Description", 50) &&
                m_export.Tables().CDefineDateField(t, "Seen") && m_export.Tables().CEndDefineFields(t));
    EXPECT_EQ(m_export.Tables().OpenTable("PrDepot", "FIXLP", FALSE, wasOpen), t);
    EXPECT_EQ(wasOpen, 1);
    ASSERT_TRUE(m_export.Tables().CAddNewRecord(t));
    EXPECT_TRUE(m_export.Tables().CSetIntegerValue(t, "SolutionID", 4));
    EXPECT_TRUE(m_export.Tables().CSetTextValue(t, "Tag", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"));
    EXPECT_TRUE(m_export.Tables().CSetTextValue(t, "Description", "      "));
    EXPECT_TRUE(m_export.Tables().CSetDateTimeValue(t, "Seen", 0.0));
    EXPECT_FALSE(m_export.Tables().CSetDoubleValue(t, "NoSuchColumn", 1));
    EXPECT_NE(std::string(m_export.GetLastError()).find("QR_NoSuchColumn"), std::string::npos);
    ASSERT_TRUE(m_export.Tables().CUpdateRecord(t));
    // The same row by the columns' places, looked up as the setters take names.
    CResultsTableWriter& w = m_export.Tables();
    EXPECT_EQ(w.ColumnIndex(t, "NoSuchColumn"), -1);
    ASSERT_TRUE(w.CAddNewRecord(t));
    EXPECT_TRUE(w.CSetIntegerValueAt(t, w.ColumnIndex(t, "SolutionID"), 4));
    EXPECT_TRUE(w.CSetTextValueAt(t, w.ColumnIndex(t, "Tag "), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD"));
    EXPECT_TRUE(w.CSetTextValueAt(t, w.ColumnIndex(t, "Description"), "      "));
    EXPECT_TRUE(w.CSetDateTimeValueAt(t, w.ColumnIndex(t, "Seen"), 0.0));
    EXPECT_FALSE(w.CSetDoubleValueAt(t, -1, 1));
    ASSERT_TRUE(w.CUpdateRecord(t));
    // With bRefuse nothing opens.
    EXPECT_EQ(m_export.Tables().OpenTable("PrDepot", "FIXLP", TRUE, wasOpen), nullptr);
    // A name with a quote cannot end the identifier early.
    COpenResultsTable* odd = m_export.Tables().OpenTable("Pr\"x; DROP TABLE PrDepot; --", "FIXLP");
    ASSERT_NE(odd, nullptr);
    ASSERT_TRUE(m_export.Tables().CDefineTextField(odd, "A\"b", 5) && m_export.Tables().CEndDefineFields(odd));
    ASSERT_TRUE(m_export.CommitResults());
    EXPECT_EQ(Sqlite(DbFile(), "SELECT QR_SolutionID, QR_Tag, QR_Description IS NULL, QR_Seen IS NULL FROM PrDepot"),
              "4|ABCDEFGHIJKLMNOPQRST|1|1\n4|ABCDEFGHIJKLMNOPQRST|1|1\n");
}

// A writer's list of column names is looked up once per table handle and
// kept with it: a column added to the table later and the "QR_" prefix
// setting turned on are seen at the list's next use.
TEST_F(ResultsDbTest, ColumnPlacesKeptWithATableFollowItsColumnsAndThePrefix)
{
    static const char* const kNames[] = {"SolutionID", "Tag", "Seen"};
    CResultsTableWriter& w = m_export.Tables();
    EXPECT_EQ(w.ColumnPlaces(nullptr, kNames, 3), nullptr);
    COpenResultsTable* t = w.OpenTable("PrDepot", "FIXLP");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(w.CDefineLongIntegerField(t, "SolutionID") && w.CDefineTextField(t, "Tag", 20) &&
                w.CEndDefineFields(t));
    const auto places = [&]
    {
        const int* at = w.ColumnPlaces(t, kNames, 3);
        return std::vector<int>(at, at + 3);
    };
    EXPECT_EQ(places(), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(places(), (std::vector<int>{0, 1, -1}));
    ASSERT_TRUE(w.CForceDefineField(t, "Seen", ResultsColumnKind::Double));
    EXPECT_EQ(places(), (std::vector<int>{0, 1, 2}));
    const int* at = w.ColumnPlaces(t, kNames, 3);
    ASSERT_TRUE(w.CAddNewRecord(t) && w.CSetIntegerValueAt(t, at[0], 7) && w.CSetTextValueAt(t, at[1], "D1") &&
                w.CSetDoubleValueAt(t, at[2], 2.5) && w.CUpdateRecord(t));
    // The same names with the prefix are none of this table's columns.
    m_model.m_settings.m_AlternateDatabaseCols.SetValue(1);
    EXPECT_EQ(places(), (std::vector<int>{-1, -1, -1}));
    m_model.m_settings.m_AlternateDatabaseCols.SetValue(0);
    EXPECT_EQ(places(), (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(m_export.CommitResults());
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID, Tag, Seen FROM PrDepot"), "7|D1|2.5\n");
}

// Rows of an SQLite results file are held back and inserted in batches: they
// keep their order, any other statement on the file sees them, and a batch
// that cannot be inserted fails the commit of the whole case.
TEST_F(ResultsDbTest, RowsHeldBackKeepTheirOrderAndFailTheCommitWhenRefused)
{
    COpenResultsTable* t = m_export.Tables().OpenTable("PrDepot", "FIXLP");
    COpenResultsTable* other = m_export.Tables().OpenTable("PrMode", "FIXLP");
    ASSERT_TRUE(t && other);
    ASSERT_TRUE(m_export.Tables().CDefineLongIntegerField(t, "DepotID") &&
                m_export.Tables().CDefineTextField(t, "Tag", 20) && m_export.Tables().CDefineDoubleField(t, "Value") &&
                m_export.Tables().CEndDefineFields(t));
    ASSERT_TRUE(m_export.Tables().CDefineLongIntegerField(other, "ModeID") &&
                m_export.Tables().CEndDefineFields(other));
    // 70 rows: two whole batches and a rest, another table's rows between them.
    for (int i = 1; i <= 70; ++i)
    {
        ASSERT_TRUE(m_export.Tables().CAddNewRecord(t) && m_export.Tables().CSetIntegerValue(t, "DepotID", i) &&
                    m_export.Tables().CSetTextValue(
                        t, "Tag", i == 7 ? CString("Caf\xe9") : "D" + CString(std::to_string(i).c_str())) &&
                    m_export.Tables().CSetDoubleValue(t, "Value", i * 0.5) && m_export.Tables().CUpdateRecord(t));
        if (i % 20 == 0)
        {
            ASSERT_TRUE(m_export.Tables().CAddNewRecord(other) &&
                        m_export.Tables().CSetIntegerValue(other, "ModeID", i) &&
                        m_export.Tables().CUpdateRecord(other));
        }
    }
    CResultsDatabaseFile* db = m_export.Tables().GetOpenDatabase();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Connection().QueryValue("SELECT COUNT(*) FROM PrDepot").AsInt(), 70);
    ASSERT_TRUE(m_export.CommitResults());
    EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*), SUM(rowid = DepotID), SUM(Value) FROM PrDepot"), "70|70|1242.5\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT Tag, hex(Tag) FROM PrDepot WHERE DepotID IN (7, 70) ORDER BY DepotID"),
              "Café|436166C3A9\nD70|443730\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT group_concat(ModeID) FROM PrMode"), "20,40,60\n");

    // A kept table whose rows the file refuses: the batch fails, and so does the commit.
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    db->Connection().Execute("CREATE TABLE PrChecked (A INTEGER CHECK (A < 100))");
    ASSERT_TRUE(m_export.CommitResults());
    for (const int bad : {10, 35})
    {
        COpenResultsTable* checked = m_export.Tables().OpenTable("PrChecked", "FIXLP");
        ASSERT_NE(checked, nullptr);
        bool refused = false;
        for (int i = 1; i <= 40; ++i)
        {
            const bool stored = m_export.Tables().CAddNewRecord(checked) &&
                                m_export.Tables().CSetIntegerValue(checked, "A", i == bad ? 150 : i) &&
                                m_export.Tables().CUpdateRecord(checked);
            refused = refused || !stored;
        }
        EXPECT_EQ(refused, bad == 10) << bad; // in the first batch of 16, or in the rest the commit inserts
        EXPECT_FALSE(m_export.CommitResults()) << bad;
        EXPECT_NE(std::string(m_export.GetLastError()).find("PrChecked"), std::string::npos) << bad;
        EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*) FROM PrChecked"), "0\n");
        EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*) FROM PrDepot"), "70\n");
    }
}

// Whole rows handed at once are stored as the setters store them row by row
// (texts trimmed and cut to their column, a blank text left null), in their
// order among the table's other rows; rows that do not fit the table's
// columns are refused, naming the table. The same while the rows of another
// table are held for the reports (the rows of this one are then not held).
TEST_F(ResultsDbTest, WholeRowsStoredAtOnceAreStoredAsTheSettersStoreThem)
{
    CResultsTableWriter& w = m_export.Tables();
    for (const bool anotherHeld : {false, true})
    {
        SCOPED_TRACE(anotherHeld ? "another table held" : "no table held");
        const CString name = anotherHeld ? "PrDepotBeside" : "PrDepot";
        COpenResultsTable* t = w.OpenTable(name, "FIXLP");
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(w.CDefineLongIntegerField(t, "DepotID") && w.CDefineTextField(t, "Tag", 5) &&
                    w.CDefineDoubleField(t, "Value") && w.CEndDefineFields(t));
        CResultsDatabaseFile* db = w.GetOpenDatabase();
        ASSERT_NE(db, nullptr);
        if (anotherHeld)
            db->HoldRowsOf("PrHeld");
        const auto text = [](int i)
        { return i % 3 == 0 ? CString("   ") : "D" + CString(std::to_string(i).c_str()) + "xyz  "; };
        // Row 1 by the setters, rows 2-40 at once (two batches and a rest), row 41 by the setters.
        const auto bySetters = [&](int i)
        {
            return w.CAddNewRecord(t) && w.CSetIntegerValue(t, "DepotID", i) && w.CSetTextValue(t, "Tag", text(i)) &&
                   w.CSetDoubleValue(t, "Value", i * 0.5) && w.CUpdateRecord(t);
        };
        ASSERT_TRUE(bySetters(1));
        std::vector<CDbValue> rows;
        for (int i = 2; i <= 40; ++i)
            for (const CDbValue& v : {CDbValue(i), CDbValue(text(i)), i % 4 == 0 ? CDbValue() : CDbValue(i * 0.5)})
                rows.push_back(v);
        ASSERT_TRUE(w.CStoreRows(t, rows));
        EXPECT_TRUE(rows.empty());
        ASSERT_TRUE(bySetters(41));
        std::vector<CDbValue> partial = {CDbValue(42), CDbValue("D42")};
        EXPECT_FALSE(w.CStoreRows(t, partial));
        EXPECT_NE(std::string(m_export.GetLastError()).find(name.GetString()), std::string::npos);
        ASSERT_TRUE(m_export.CommitResults());
        const std::string table(name.GetString());
        EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*), SUM(rowid = DepotID), SUM(Tag IS NULL), SUM(Value IS NULL), "
                                   "SUM(Value) FROM " +
                                       table),
                  "41|41|13|10|320.5\n");
        EXPECT_EQ(Sqlite(DbFile(), "SELECT group_concat(Tag, ',') FROM " + table + " WHERE DepotID IN (1, 2, 10, 41)"),
                  "D1xyz,D2xyz,D10xy,D41xy\n");
        EXPECT_EQ(db->HeldRows(name), nullptr);
    }
}

// Rows built whole store what the setters store (texts trimmed and cut to
// their column, a blank text left null, shorts, dates, the columns left
// unset null), in their order among the rows the setters store, and they
// are held back with those for the table's next batch. A row begun and let
// go leaves nothing behind.
TEST_F(ResultsDbTest, RowsBuiltWholeAreStoredAsTheSettersStoreThem)
{
    CResultsTableWriter& w = m_export.Tables();
    const auto declare = [&](const char* name)
    {
        COpenResultsTable* t = w.OpenTable(name, "FIXLP");
        EXPECT_TRUE(t && w.CDefineLongIntegerField(t, "DepotID") && w.CDefineTextField(t, "Tag", 5) &&
                    w.CDefineDoubleField(t, "Value") && w.CDefineShortIntegerField(t, "Flag") &&
                    w.CDefineDateField(t, "Day") && w.CEndDefineFields(t));
        return t;
    };
    COpenResultsTable* const bySetters = declare("PrBySetters");
    COpenResultsTable* const built = declare("PrBuilt");
    ASSERT_TRUE(bySetters && built);
    const auto text = [](int i)
    { return i % 3 == 0 ? CString("   ") : "D" + CString(std::to_string(i).c_str()) + "xyz  \t"; };
    const auto set = [&](COpenResultsTable* t, int i)
    {
        return w.CAddNewRecord(t) && w.CSetIntegerValue(t, "DepotID", i) && w.CSetTextValue(t, "Tag", text(i)) &&
               (i % 4 == 0 || w.CSetDoubleValue(t, "Value", i * 0.5)) &&
               w.CSetShortIntegerValue(t, "Flag", static_cast<short>(i * 2000)) &&
               w.CSetDateTimeValue(t, "Day", i % 5 == 0 ? 0.0 : 46000.25 + i) && w.CUpdateRecord(t);
    };
    // Listed out of the table's order, with a column the rows leave unset.
    static const char* const kNames[] = {"Day", "Tag", "Value", "DepotID", "Flag"};
    const auto build = [&](CWholeRows& row, int i)
    {
        return row.Begin() && row.Long(3, i) && row.Text(1, text(i), 7) && (i % 4 == 0 || row.Double(2, i * 0.5)) &&
               row.Short(4, i * 2000) && row.Date(0, i % 5 == 0 ? 0.0 : 46000.25 + i) && row.End();
    };
    for (int i = 1; i <= 20; ++i)
        ASSERT_TRUE(set(bySetters, i));
    ASSERT_TRUE(set(built, 1));
    {
        CWholeRows row(w, built, kNames);
        EXPECT_TRUE(row.Placed());
        for (int i = 2; i <= 19; ++i)
            ASSERT_TRUE(build(row, i));
        // Begun and let go: neither this row nor the next one begun over it.
        ASSERT_TRUE(row.Begin() && row.Long(3, 99));
        ASSERT_TRUE(row.Begin() && row.Long(3, 98));
    }
    // One row by the setters after them, and so far one whole batch went in.
    ASSERT_TRUE(set(built, 20));
    EXPECT_EQ(built->m_nPending, bySetters->m_nPending);
    ASSERT_TRUE(m_export.CommitResults());
    const char* const columns = "SELECT group_concat(quote(DepotID) || quote(Tag) || quote(Value) || quote(Flag) || "
                                "quote(Day), ',') FROM (SELECT * FROM ";
    const std::string expected = Sqlite(DbFile(), std::string(columns) + "PrBySetters ORDER BY rowid)");
    EXPECT_NE(expected.find("'D10xy'"), std::string::npos) << expected;
    EXPECT_NE(expected.find("-25536"), std::string::npos) << expected;
    EXPECT_NE(expected.find("NULL"), std::string::npos) << expected;
    EXPECT_EQ(Sqlite(DbFile(), std::string(columns) + "PrBuilt ORDER BY rowid)"), expected);
    EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*), SUM(rowid = DepotID) FROM PrBuilt"), "20|20\n");
}

// A column of the builder's list that the table lacks stores the rows that
// leave it unset; a row that sets it is refused, naming the column and the table.
TEST_F(ResultsDbTest, ARowBuiltWholeForAMissingColumnNamesIt)
{
    CResultsTableWriter& w = m_export.Tables();
    COpenResultsTable* t = w.OpenTable("PrDepot", "FIXLP");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(w.CDefineLongIntegerField(t, "DepotID") && w.CEndDefineFields(t));
    static const char* const kNames[] = {"DepotID", "Missing"};
    CWholeRows row(w, t, kNames);
    EXPECT_FALSE(row.Placed());
    ASSERT_TRUE(row.Begin() && row.Long(0, 7) && row.End());
    ASSERT_TRUE(m_export.CommitResults());
    EXPECT_EQ(Sqlite(DbFile(), "SELECT group_concat(DepotID) FROM PrDepot"), "7\n");
    EXPECT_TRUE(row.Begin() && row.Long(0, 1));
    EXPECT_FALSE(row.Long(1, 2));
    const std::string error(m_export.GetLastError());
    EXPECT_NE(error.find("Missing"), std::string::npos) << error;
    EXPECT_NE(error.find("PrDepot"), std::string::npos) << error;
}

// The file reached while a row is built in place (its rows then go in)
// fails the case, naming the table: neither the row nor a part of it is
// taken for the rows before it, and the row's later values are refused.
TEST_F(ResultsDbTest, ARowBuiltWholeCutShortByTheFileFailsTheCase)
{
    CResultsTableWriter& w = m_export.Tables();
    COpenResultsTable* t = w.OpenTable("PrDepot", "FIXLP");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(w.CDefineLongIntegerField(t, "DepotID") && w.CDefineTextField(t, "Tag", 5) && w.CEndDefineFields(t));
    static const char* const kNames[] = {"DepotID", "Tag"};
    CWholeRows row(w, t, kNames);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(row.Begin() && row.Long(0, i) && row.Text(1, "x") && row.End());
    ASSERT_TRUE(row.Begin() && row.Long(0, 4));
    w.GetOpenDatabase()->Connection();
    EXPECT_FALSE(row.Text(1, "y"));
    EXPECT_FALSE(row.End());
    EXPECT_FALSE(m_export.CommitResults());
    EXPECT_NE(std::string(m_export.GetLastError()).find("PrDepot"), std::string::npos) << m_export.GetLastError();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*) FROM PrDepot"), "0\n");
}

// A row the file refuses among rows handed at once fails the rows and the
// commit, naming the table, wherever it falls: in the batch the rows held
// back are made whole with, in a batch inserted straight from the rows
// handed over, or in the rest the commit inserts. None of the case's rows stay.
TEST_F(ResultsDbTest, ARefusedRowAmongRowsStoredAtOnceFailsTheCase)
{
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    CResultsTableWriter& w = m_export.Tables();
    ASSERT_TRUE(w.OpenOrCreateDatabase(nullptr, FALSE));
    w.GetOpenDatabase()->Connection().Execute("CREATE TABLE PrChecked (A INTEGER CHECK (A < 100), B TEXT)");
    ASSERT_TRUE(m_export.CommitResults());
    for (const int bad : {5, 20, 38})
    {
        COpenResultsTable* t = w.OpenTable("PrChecked", "FIXLP");
        ASSERT_NE(t, nullptr);
        // Row 1 held back, rows 2-40 at once: rows 2-16 make the held batch
        // whole, 17-32 go straight in, 33-40 are held for the commit.
        ASSERT_TRUE(w.CAddNewRecord(t) && w.CSetIntegerValue(t, "A", 1) && w.CUpdateRecord(t));
        std::vector<CDbValue> rows;
        for (int i = 2; i <= 40; ++i)
        {
            rows.emplace_back(i == bad ? 150 : i);
            rows.emplace_back("x");
        }
        const bool stored = w.CStoreRows(t, rows);
        EXPECT_EQ(stored, bad == 38) << bad;
        EXPECT_TRUE(rows.empty()) << bad;
        EXPECT_FALSE(m_export.CommitResults()) << bad;
        EXPECT_NE(std::string(m_export.GetLastError()).find("PrChecked"), std::string::npos) << bad;
        EXPECT_EQ(Sqlite(DbFile(), "SELECT COUNT(*) FROM PrChecked"), "0\n") << bad;
    }
}

// The writers' rows find their table again row after row; a table let go
// by a rollback, or with the run's databases closed, is not found again:
// the next rows go into the table as it is opened anew.
TEST_F(ResultsDbTest, RowsAfterARollbackOrANewRunGoIntoTheTableOpenedAnew)
{
    const auto writeMarkets = [&](std::initializer_list<long> ids)
    {
        if (OpenResultTable(m_export, "PrMarket") == nullptr)
            return false;
        for (const long id : ids)
        {
            CDbMarket market(&m_export);
            market.m_nId = id;
            market.m_strTag = "M";
            if (!market.Write(1, 1))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(writeMarkets({1, 2}));
    m_export.RollbackResults();
    ASSERT_TRUE(writeMarkets({3, 4})) << m_export.GetLastError();
    ASSERT_TRUE(m_export.CommitResults());
    m_export.CloseDatabases();
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    ASSERT_TRUE(writeMarkets({5})) << m_export.GetLastError();
    ASSERT_TRUE(m_export.CommitResults());
    EXPECT_EQ(Sqlite(DbFile(), "SELECT group_concat(MarketID) FROM PrMarket"), "3,4,5\n");
}

// The results file and the run log commit each on its own: a row one file
// refuses fails that file's commit, naming the file, and the other file
// keeps the case's rows.
TEST_F(ResultsDbTest, EachFileOfACaseCommitsOnItsOwn)
{
    m_model.m_settings.m_DatabasePurgeOn.SetValue(0);
    const std::string log = m_home.File("QRLOG11.Mdb");
    const auto storeRows = [this](int value)
    {
        COpenResultsTable* results = m_export.Tables().OpenTable("PrChecked", "FIXLP");
        COpenResultsTable* runLog = m_export.Tables().OpenTable("QrChecked", CString());
        std::vector<COpenResultsTable*> tables{results, runLog};
        for (COpenResultsTable* t : tables)
        {
            if (t == nullptr || (!t->m_bEnded && !(m_export.Tables().CDefineLongIntegerField(t, "A") &&
                                                   m_export.Tables().CEndDefineFields(t))))
                return std::vector<COpenResultsTable*>{};
            // One row each: held back, inserted by the commit.
            if (!(m_export.Tables().CAddNewRecord(t) && m_export.Tables().CSetIntegerValue(t, "A", value) &&
                  m_export.Tables().CUpdateRecord(t)))
                return std::vector<COpenResultsTable*>{};
        }
        return tables;
    };
    ASSERT_EQ(storeRows(1).size(), 2u);
    ASSERT_TRUE(m_export.CommitResults());
    for (const bool logRefuses : {true, false})
    {
        // The file refuses the row on its way in.
        const char* table = logRefuses ? "QrChecked" : "PrChecked";
        Sqlite(logRefuses ? log : DbFile(), std::string("CREATE TRIGGER Refuse") + table + " BEFORE INSERT ON " +
                                                table + " WHEN NEW.A > 100 BEGIN SELECT RAISE(ABORT, 'refused'); END");
        ASSERT_EQ(storeRows(150).size(), 2u) << logRefuses;
        EXPECT_FALSE(m_export.CommitResults()) << logRefuses;
        const std::string error(m_export.GetLastError());
        EXPECT_NE(error.find(logRefuses ? "QRLOG11.Mdb" : "Results.Mdb"), std::string::npos) << error;
        EXPECT_EQ(Sqlite(DbFile(), "SELECT group_concat(A) FROM PrChecked"), "1,150\n") << logRefuses;
        EXPECT_EQ(Sqlite(log, "SELECT group_concat(A) FROM QrChecked"), logRefuses ? "1\n" : "1,150\n") << logRefuses;
        Sqlite(logRefuses ? log : DbFile(), std::string("DROP TRIGGER Refuse") + table);
    }
}

// The run-log database is shared by the models of a folder: a run whose
// case finds it held by another run's case waits for that writer instead of
// losing its run-log rows.
TEST_F(ResultsDbTest, TheRunLogDatabaseWaitsForAnotherWriter)
{
    const std::string log = m_home.File("QRLOG11.Mdb");
    CResultsDatabaseFile other;
    CString error;
    ASSERT_TRUE(other.OpenFile(CString(log.c_str()), error)) << error.str(); // holds the write lock
    std::thread release(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            CString ignored;
            other.Commit(ignored);
            other.Close(ignored);
        });
    COpenResultsTable* runLog = m_export.Tables().OpenTable("QrWaited", CString());
    const bool stored = runLog != nullptr && m_export.Tables().CDefineLongIntegerField(runLog, "A") &&
                        m_export.Tables().CEndDefineFields(runLog) && m_export.Tables().CAddNewRecord(runLog) &&
                        m_export.Tables().CSetIntegerValue(runLog, "A", 7) && m_export.Tables().CUpdateRecord(runLog) &&
                        m_export.CommitResults();
    release.join();
    EXPECT_TRUE(stored) << m_export.GetLastError();
    EndRun();
    EXPECT_EQ(Sqlite(log, "SELECT A FROM QrWaited"), "7\n");
}

// A new file's code tables come with the rows of its image, which its first
// case keeps (it opens none of them); a file the run did not make has them
// written row by row, and both hold the same rows.
TEST_F(ResultsDbTest, ANewFilesCodeTablesHoldTheRowsItsImageGaveThemAsTheWriterStoresThem)
{
    const std::vector<std::string> codeTables = {
        "PrDBVersion",     "PrVWBasis",         "PrBlendType",    "PrDataType",       "PrRangeType",
        "PrQualityOrigin", "PrModelType",       "PrPRowType",     "PrSolutionStatus", "PrRecursionType",
        "PrPenaltyType",   "PrInteractionType", "PrUnitType",     "PrRFGEquation",    "PrRFGArea",
        "PrRFGSeason",     "PrRFGPhase",        "PrRFGBlendType", "PrRFGQualityType", "PrEconomicSummaryType",
        "PrSettingType"};
    const auto rows = [&]
    {
        std::string all;
        for (const std::string& t : codeTables)
            all += t + ":\n" + Sqlite(DbFile(), "SELECT * FROM \"" + t + "\" ORDER BY rowid");
        return all;
    };
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    CResultsDatabaseFile* db = m_export.Tables().GetOpenDatabase();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(db->MadeByThisWriter());
    for (const std::string& t : codeTables)
        EXPECT_EQ(db->FindTable(t.c_str()), nullptr) << t << " was written though the image held its rows";
    EndRun();
    const std::string fromImage = rows();
    EXPECT_NE(fromImage.find("PrSettingType:\n1|"), std::string::npos);

    fs::remove(DbFile());
    Sqlite(DbFile(), "CREATE TABLE Other (A INTEGER); DROP TABLE Other;");
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    ASSERT_FALSE(m_export.Tables().GetOpenDatabase()->MadeByThisWriter());
    EndRun();
    EXPECT_EQ(rows(), fromImage);
}

TEST_F(ResultsDbTest, CodeTablesHeldAsWrittenAreKeptAndAnyOtherIsWrittenAgain)
{
    // A catalogue entry keeps its rowid while its table stands; a table made
    // again gets a new one.
    const auto entry = [this](const char* table)
    { return Sqlite(DbFile(), std::string("SELECT rowid FROM sqlite_master WHERE name = '") + table + "'"); };
    const auto run = [this]
    {
        ASSERT_TRUE(ExportCase(1, true));
        ASSERT_TRUE(ExportCase(2, false));
        EndRun();
    };
    run();
    const std::vector<std::string> codeTables = {"PrDBVersion", "PrSolutionStatus", "PrBlendType",  "PrUnitType",
                                                 "PrRFGArea",   "PrPenaltyType",    "PrSettingType"};
    std::map<std::string, std::string> first;
    for (const std::string& t : codeTables)
        first[t] = entry(t.c_str());
    const std::string statuses = Sqlite(DbFile(), "SELECT * FROM PrSolutionStatus ORDER BY rowid");
    const std::string penalties = Sqlite(DbFile(), "SELECT * FROM PrPenaltyType ORDER BY rowid");
    run();
    for (const std::string& t : codeTables)
        EXPECT_EQ(entry(t.c_str()), first[t]) << t << " was made again though the file held it as written";

    // Another program changes some of them (a row, a row more, an index on
    // one, a column's size, a trailing blank): each such table is written as
    // before.
    Sqlite(DbFile(), "UPDATE PrSolutionStatus SET Description = 'Solved' WHERE StatusID = 1;"
                     "INSERT INTO PrBlendType VALUES (3, 'Other');"
                     "CREATE INDEX \"PrUnitType by name\" ON PrUnitType (Description);"
                     "ALTER TABLE PrRFGArea RENAME TO Old; CREATE TABLE PrRFGArea (RFGAreaID SMALLINT, "
                     "Description VARCHAR(80)); INSERT INTO PrRFGArea SELECT * FROM Old; DROP TABLE Old;"
                     "UPDATE PrPenaltyType SET Tag2 = 'Quality ' WHERE PenaltyTypeID = 3;");
    run();
    EXPECT_EQ(entry("PrDBVersion"), first["PrDBVersion"]);
    EXPECT_EQ(entry("PrSettingType"), first["PrSettingType"]);
    EXPECT_EQ(Sqlite(DbFile(), "SELECT * FROM PrSolutionStatus ORDER BY rowid"), statuses);
    EXPECT_EQ(Sqlite(DbFile(), "SELECT * FROM PrPenaltyType ORDER BY rowid"), penalties);
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*), max(BlendTypeID) FROM PrBlendType"), "3|2\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE tbl_name = 'PrUnitType'"), "1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT type FROM pragma_table_info('PrRFGArea') WHERE name = 'Description'"),
              "VARCHAR(50)\n");
}

TEST_F(ResultsDbTest, ATableAnotherProgramDroppedBetweenCasesIsMadeAgain)
{
    ASSERT_TRUE(ExportCase(1, true));
    Sqlite(DbFile(), "DROP TABLE PrPrimalRow;");
    ASSERT_TRUE(ExportCase(2, false));
    ASSERT_TRUE(ExportCase(3, false));
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT CaseID, count(*) > 0 FROM PrPrimalRow GROUP BY CaseID"), "2|1\n3|1\n");
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE name = 'PrPrimalRow key'"), "1\n");
}

// A table's insert is prepared when its first row comes: the tables a case
// declares and leaves empty hold no statement, and a row written into one
// later in the run is stored.
TEST_F(ResultsDbTest, ATablesInsertIsPreparedWhenItsFirstRowComes)
{
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    CResultsDatabaseFile* db = m_export.Tables().GetOpenDatabase();
    ASSERT_NE(db, nullptr);
    CString empty;
    int nEmpty = 0;
    for (const CString& name : db->OpenTableNames())
    {
        const COpenResultsTable* t = db->FindTable(name);
        ASSERT_NE(t, nullptr);
        const std::string rows = Sqlite(DbFile(), "SELECT count(*) FROM \"" + std::string(name) + "\"");
        if (rows != "0\n")
            continue;
        EXPECT_EQ(t->m_insert, nullptr) << std::string(name);
        if (t->FindColumn("SolutionID") >= 0 && empty.IsEmpty())
            empty = name;
        ++nEmpty;
    }
    ASSERT_GT(nEmpty, 0);
    ASSERT_FALSE(empty.IsEmpty());
    CResultsTableWriter& w = m_export.Tables();
    COpenResultsTable* t = w.OpenTable(empty, m_export.MainModelName());
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(w.CAddNewRecord(t));
    ASSERT_TRUE(w.CSetIntegerValue(t, "SolutionID", 77L));
    ASSERT_TRUE(w.CUpdateRecord(t));
    ASSERT_TRUE(m_export.CommitResults());
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT SolutionID FROM \"" + std::string(empty) + "\""), "77\n");
}

// The report views are looked at again once the file's catalogue changed: a
// table another program made between two cases gets the views made over it.
TEST_F(ResultsDbTest, ATableAnotherProgramMadeBetweenCasesGetsItsReportViews)
{
    // The HTML reports' views, some of them over tables a case may not make.
    const testsupport::ScopedEnv newViews("NEW_HTML_REPORT_ON", "0");
    ASSERT_TRUE(NewHtmlReportViewsWanted());
    ASSERT_TRUE(ExportCase(1, true)) << m_export.GetLastError();
    ASSERT_TRUE(ExportCase(2, false)) << m_export.GetLastError();
    // A view over a table the file does not hold.
    CReportViewText over;
    for (const CReportViewText& v : GetReportViewsToCreate(NewHtmlReportViewsWanted()))
        if (!v.sourceTable.IsEmpty() && Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE name = '" +
                                                             std::string(v.sourceTable) + "'") == "0\n")
        {
            over = v;
            break;
        }
    ASSERT_FALSE(over.sourceTable.IsEmpty());
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE name = '" + std::string(over.name) + "'"),
              "0\n");
    Sqlite(DbFile(), "CREATE TABLE \"" + std::string(over.sourceTable) + "\" (SolutionID INTEGER);");
    ASSERT_TRUE(ExportCase(3, false)) << m_export.GetLastError();
    EndRun();
    EXPECT_EQ(Sqlite(DbFile(), "SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = '" +
                                   std::string(over.name) + "'"),
              "1\n");
}

// The rows of a table asked to be held are held as they were inserted, for
// its last cases, once committed; none are held of a case whose rows are
// more than are held at most, nor of one stored again after another, nor of
// any case once a transaction was rolled back.
TEST_F(ResultsDbTest, TheRowsOfATableAskedForAreHeldForItsLastCases)
{
    CResultsTableWriter& w = m_export.Tables();
    COpenResultsTable* t = w.OpenTable("PrDepot", "FIXLP");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(w.CDefineLongIntegerField(t, "SolutionID") && w.CDefineLongIntegerField(t, "CaseID") &&
                w.CDefineTextField(t, "Tag", 5) && w.CDefineDoubleField(t, "Value") && w.CEndDefineFields(t));
    CResultsDatabaseFile* db = w.GetOpenDatabase();
    ASSERT_NE(db, nullptr);
    db->HoldRowsOf("prdepot");
    const auto store = [&](int caseId, int rows)
    {
        // One row by the setters, the rest at once.
        bool ok = w.CAddNewRecord(t) && w.CSetIntegerValue(t, "SolutionID", 7) &&
                  w.CSetIntegerValue(t, "CaseID", caseId) && w.CSetTextValue(t, "Tag", "D0xyz  ") &&
                  w.CSetDoubleValue(t, "Value", 0.5) && w.CUpdateRecord(t);
        std::vector<CDbValue> more;
        for (int i = 1; i < rows; ++i)
            for (const CDbValue& v : {CDbValue(7), CDbValue(caseId), CDbValue("D" + CString(std::to_string(i).c_str())),
                                      i % 4 == 0 ? CDbValue() : CDbValue(i * 0.5)})
                more.push_back(v);
        return ok && w.CStoreRows(t, more) && m_export.CommitResults();
    };
    const auto heldValues = [&](int caseId)
    {
        std::vector<CDbValue> values;
        const CResultsDatabaseFile::CHeldRows* held = db->HeldRows("PrDepot");
        const CResultsDatabaseFile::CHeldRows::CCase* rows = held ? held->Find(7, caseId) : nullptr;
        if (!rows)
            return std::optional<std::vector<CDbValue>>();
        for (const std::vector<CDbValue>& batch : rows->batches)
            values.insert(values.end(), batch.begin(), batch.end());
        EXPECT_EQ(rows->values, values.size());
        return std::optional<std::vector<CDbValue>>(values);
    };
    ASSERT_TRUE(store(1, 40));
    ASSERT_TRUE(store(2, 30));
    ASSERT_NE(db->HeldRows("PrDepot"), nullptr);
    ASSERT_EQ(db->HeldRows("PrDepot")->columns.size(), 4u);
    EXPECT_EQ(db->HeldRows("PrDepot")->columns[2], "Tag");
    ASSERT_TRUE(heldValues(1));
    EXPECT_EQ(heldValues(1)->size(), 40u * 4);
    const std::optional<std::vector<CDbValue>> values = heldValues(2);
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 30u * 4);
    EXPECT_EQ((*values)[1].AsInt(), 2);
    EXPECT_EQ((*values)[2].AsText(), "D0xyz"); // as stored: trimmed and cut to its column
    EXPECT_EQ((*values)[3].AsDouble(), 0.5);
    EXPECT_EQ((*values)[4 * 29 + 2].AsText(), "D29");
    EXPECT_TRUE((*values)[4 * 4 + 3].IsNull());
    EXPECT_FALSE(heldValues(3));
    EXPECT_EQ(db->HeldRows("PrMode"), nullptr);

    // More rows than are held at most: the older cases make room, in vain.
    const int many = static_cast<int>(CResultsDatabaseFile::kMostHeldValues / 4) + 1;
    ASSERT_TRUE(store(3, many));
    EXPECT_FALSE(heldValues(3));
    EXPECT_FALSE(heldValues(2));
    ASSERT_TRUE(store(4, 3));
    ASSERT_TRUE(store(5, 3));
    EXPECT_TRUE(heldValues(4));
    // A case stored again after another.
    ASSERT_TRUE(store(4, 2));
    EXPECT_FALSE(heldValues(4));
    EXPECT_TRUE(heldValues(5));
    // Rows of a case rolled back were never the file's.
    t = w.OpenTable("PrDepot", "FIXLP");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(w.CAddNewRecord(t) && w.CSetIntegerValue(t, "SolutionID", 7) && w.CSetIntegerValue(t, "CaseID", 6) &&
                w.CUpdateRecord(t));
    db->FlushRows();
    w.RollbackResults();
    EXPECT_EQ(db->HeldRows("PrDepot"), nullptr);
}
