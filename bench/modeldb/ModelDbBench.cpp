// Reading a generated database model through the engine's table request
// against the same statements in the sqlite3 program: BLNALL with 20,000
// quality cells (200 components x 100 qualities), BUY with 2,000 rows and
// 300 submodel tables of 200 rows each.
// The goal: the request takes at most twice the sqlite3 program's time.

#include <benchmark/benchmark.h>

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/ModelTableReader.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "modeldb/ModelDatabaseService.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Generates a script of inserts, loads it with the sqlite3 program into a database in the
// temporary folder, and times two ways of reading that one file. SetUpModel runs first in each
// benchmark, whichever the filter picks, and does its work once per process, so all of them share
// the database and the application model. The request side calls ReadModelTable in this process
// with buffers allocated before timing. The other side starts a shell and sqlite3 in each
// iteration, so its times include process start and opening the database.
const std::filesystem::path kDir = std::filesystem::temp_directory_path() / "quor-bench-modeldb";
constexpr int kMaterials = 200;
constexpr int kQualities = 100;
// Generate also writes one material per purchase, and blend components, submodel rows and submodel
// columns refer to materials by number. Keep this at least as large as kMaterials, kSubmodelRows
// and 20, or the inner joins drop the rows without a material.
constexpr int kPurchases = 2000;
constexpr int kSubmodels = 300;
constexpr int kSubmodelRows = 200;

std::string SubmodelTag(int s)
{
    // Three digits give tags such as S007 for 7 and S299 for the last, within the eight characters
    // that table names are padded to.
    char tag[8];
    std::snprintf(tag, sizeof tag, "S%03d", s);
    return tag;
}

void Generate()
{
    std::filesystem::create_directories(kDir);
    const std::filesystem::path sql = kDir / "rows.sql";
    std::ofstream out(sql);
    // One transaction around all inserts spares sqlite3 a commit per row. Period 0 must exist
    // because purchases and quality cells carry it and the queries join on it.
    out << "BEGIN;\nINSERT INTO EE_PERIODS VALUES (1, 0, '*', 'All', 0);\n";
    for (int m = 1; m <= kPurchases; ++m)
        out << "INSERT INTO EE_MATERIALS VALUES (1, " << m << ", 'M" << m << "', 'Material " << m << "', " << m
            << ");\nINSERT INTO EE_PURCHASES VALUES (1, 0, " << m << ", 0, " << m << ".5, 0, 100, NULL, NULL, NULL, "
            << "NULL, NULL, NULL, NULL, NULL);\n";
    for (int q = 1; q <= kQualities; ++q)
        out << "INSERT INTO EE_QUALITIES VALUES (1, " << q << ", 'Q" << q << "', 'Quality " << q << "');\n";
    // The cells form a full grid, and each value shows its origin: material 3 with quality 7 gets
    // 3 * 0.01 + 7 = 7.03.
    for (int m = 1; m <= kMaterials; ++m)
        for (int q = 1; q <= kQualities; ++q)
            out << "INSERT INTO EE_BLENDCOMPONENTQUALITIES VALUES (1, 0, " << m << ", 0, " << q << ", " << m * 0.01 + q
                << ");\n";
    // The submodel rows refer to this prefix, so material 5 as a row is named V:M5.
    out << "INSERT INTO EC_ROWPREFIXMATERIAL VALUES (1, 'V');\n";
    for (int s = 0; s < kSubmodels; ++s)
    {
        out << "INSERT INTO EE_SUBMODELS VALUES (1, " << s << ", '" << SubmodelTag(s) << "', 'Submodel', NULL, " << s
            << ", NULL, NULL, NULL);\n";
        // Each row gets one cell, its column cycling through materials 1 to 20: row 1 goes to
        // material 2 with 0.5, row 20 to material 1 with 10. A table therefore has 200 rows and 20
        // columns but only 200 filled cells.
        for (int r = 1; r <= kSubmodelRows; ++r)
            out << "INSERT INTO EE_ROWNAMEMATERIAL VALUES (1, " << s << ", " << r << ", 1, " << r
                << ", 'Row');\nINSERT INTO EE_SUBMODELMATERIAL VALUES (1, " << s << ", " << r << ", " << (r % 20 + 1)
                << ", " << r * 0.5 << ", 0);\n";
    }
    out << "COMMIT;\n";
    // Closing flushes the script to disk before sqlite3, a separate process, reads it.
    out.close();
    const std::filesystem::path db = kDir / "model.db";
    // A database left by an earlier run would already hold the tables and rows that the script is
    // about to create.
    std::filesystem::remove(db);
    const std::string schema = std::string(QUOR_TEST_DATA_DIR) + "/modeldb/schema.sql";
    std::system(
        ("sqlite3 '" + db.string() + "' < '" + schema + "' && sqlite3 '" + db.string() + "' < '" + sql.string() + "'")
            .c_str());
}

void SetUpModel()
{
    // The benchmark library may call a benchmark function several times while it settles the
    // iteration count; the flag keeps the database from being built again.
    static bool done = false;
    if (done)
        return;
    done = true;
    Generate();
    CQuorModelFile& model = CreateApplicationModel(theApp);
    model.m_strModelName = "BENCH";
    model.SetModelDirectory(kDir.string().c_str());
    model.m_dbConnection.SetDbSourceKind(DBSOURCE_ACCESS);
    model.m_dbConnection.SetDbSourceName("model.db");
    // Matches the model number 1 that starts the generated model rows and that the sqlite3
    // statements select.
    model.m_settings.m_DatabaseModelID.SetValue(1);
    InstallModelDatabaseService();
}

void ReadThroughRequest(benchmark::State& state, const char* table, int rows, int columns)
{
    SetUpModel();
    // Sized from the capacities and widths passed to ReadModelTable: 8 characters per key and 24
    // per row text. For BLNALL that is 1,600, 800 and 4,800 bytes. The widths here and in the call
    // must change together.
    std::vector<char> rowKeys(static_cast<std::size_t>(rows) * 8), columnKeys(static_cast<std::size_t>(columns) * 8),
        texts(static_cast<std::size_t>(rows) * 24);
    std::vector<float> values(static_cast<std::size_t>(rows) * columns);
    char e1[8], e2[8];
    std::string name(table);
    // Names go over as fixed eight-character fields filled with blanks, so BUY gets five of them.
    name.resize(8, ' ');
    const std::string modelName(256, ' ');
    for (auto _ : state)
    {
        int r = 0, c = 0, t = 0;
        const int result =
            ReadModelTable(name.c_str(), modelName.c_str(), rows, columns, rows * columns, 8, 8, 24, &r, &c, &t,
                           rowKeys.data(), columnKeys.data(), texts.data(), values.data(), e1, e2, 0);
        if (result != 0)
            state.SkipWithError("the table request failed");
        // Keeps the compiler from treating the filled values as unused.
        benchmark::DoNotOptimize(values.data());
    }
}

void RunInSqlite(benchmark::State& state, const char* sql)
{
    SetUpModel();
    // The statement stands between double quotes for the shell, so it must not contain double
    // quotes, dollar signs or backquotes. The child's CPU time is not in the benchmark's CPU
    // column; compare the elapsed time.
    const std::string command = "sqlite3 '" + (kDir / "model.db").string() + "' \"" + sql + "\" > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
}

void BM_BlnallThroughRequest(benchmark::State& state)
{
    ReadThroughRequest(state, "BLNALL", kMaterials, kQualities);
}
void BM_BlnallInSqlite(benchmark::State& state)
{
    RunInSqlite(state, "SELECT DISTINCT Q.CASEID, M.MATERIALTAG, M.DESCRIPTION, P.PERIODTAG, M.REPORTORDER FROM "
                       "EE_BLENDCOMPONENTQUALITIES Q, EE_MATERIALS M, EE_PERIODS P WHERE Q.MATERIALID = M.MATERIALID "
                       "AND Q.MODELID = M.MODELID AND Q.PERIODID = P.PERIODID AND Q.MODELID = P.MODELID AND "
                       "Q.MODELID=1 ORDER BY M.REPORTORDER; SELECT Q.CASEID, M.MATERIALTAG, QU.QUALITYTAG, "
                       "Q.QUALITYVALUE, P.PERIODTAG FROM EE_BLENDCOMPONENTQUALITIES Q, EE_MATERIALS M, EE_PERIODS P, "
                       "EE_QUALITIES QU WHERE Q.MATERIALID = M.MATERIALID AND Q.MODELID = M.MODELID AND Q.PERIODID = "
                       "P.PERIODID AND Q.MODELID = P.MODELID AND Q.QUALITYID = QU.QUALITYID AND Q.MODELID = "
                       "QU.MODELID AND Q.MODELID=1;");
}
void BM_BuyThroughRequest(benchmark::State& state)
{
    // 16 is a capacity for columns, not their number; the matching SQL reads three values per
    // purchase.
    ReadThroughRequest(state, "BUY", kPurchases, 16);
}
void BM_BuyInSqlite(benchmark::State& state)
{
    RunInSqlite(state, "SELECT T.CASEID, M.MATERIALTAG, M.DESCRIPTION, P.PERIODTAG, T.COSTVALUE, T.MINVALUE, "
                       "T.MAXVALUE FROM EE_PURCHASES T, EE_MATERIALS M, EE_PERIODS P WHERE T.MATERIALID = "
                       "M.MATERIALID AND T.MODELID = M.MODELID AND T.PERIODID = P.PERIODID AND T.MODELID = P.MODELID "
                       "AND T.MODELID=1 ORDER BY M.REPORTORDER;");
}

void BM_SubmodelTablesThroughRequest(benchmark::State& state)
{
    SetUpModel();
    // One set of buffers serves all tables, each request writing over the last. One iteration
    // reads all 300 tables, 60,000 rows.
    std::vector<char> rowKeys(kSubmodelRows * 8), columnKeys(20 * 8), texts(kSubmodelRows * 24);
    std::vector<float> values(kSubmodelRows * 20);
    char e1[8], e2[8];
    const std::string modelName(256, ' ');
    for (auto _ : state)
        for (int s = 0; s < kSubmodels; ++s)
        {
            std::string name = SubmodelTag(s);
            name.resize(8, ' ');
            int r = 0, c = 0, t = 0;
            // The row count is checked too, so a table that comes back short counts as a failure
            // instead of a fast read.
            if (ReadModelTable(name.c_str(), modelName.c_str(), kSubmodelRows, 20, kSubmodelRows * 20, 8, 8, 24, &r, &c,
                               &t, rowKeys.data(), columnKeys.data(), texts.data(), values.data(), e1, e2, 0) != 0 ||
                r != kSubmodelRows)
                state.SkipWithError("the table request failed");
        }
}
void BM_SubmodelTablesInSqlite(benchmark::State& state)
{
    SetUpModel();
    const std::filesystem::path script = kDir / "submodels.sql";
    {
        // The enclosing block destroys the stream, which writes out and closes the script before
        // the timed command reads it.
        std::ofstream out(script);
        for (int s = 0; s < kSubmodels; ++s)
            out << "SELECT (PX.PREFIX || ':' || M.MATERIALTAG), R.DESCRIPTION FROM EE_ROWNAMEMATERIAL R, "
                   "EC_ROWPREFIXMATERIAL PX, EE_MATERIALS M WHERE R.PREFIXID = PX.PREFIXID AND R.MATERIALID = "
                   "M.MATERIALID AND R.MODELID = M.MODELID AND R.MODELID=1 AND R.SUBMODELID="
                << s
                << ";\nSELECT V.CASEID, (PX.PREFIX || ':' || M.MATERIALTAG), MC.MATERIALTAG, V.SUBMODELVALUE FROM "
                   "EE_ROWNAMEMATERIAL R, EC_ROWPREFIXMATERIAL PX, EE_MATERIALS M, EE_SUBMODELMATERIAL V, "
                   "EE_MATERIALS MC WHERE R.PREFIXID = PX.PREFIXID AND R.MATERIALID = M.MATERIALID AND R.MODELID = "
                   "M.MODELID AND V.SUBMODELID = R.SUBMODELID AND V.ROWNAMEID = R.ROWNAMEID AND V.MODELID = "
                   "R.MODELID AND V.MATERIALID = MC.MATERIALID AND V.MODELID = MC.MODELID AND R.MODELID=1 AND "
                   "R.SUBMODELID="
                << s << ";\n";
    }
    // One sqlite3 process runs all 600 statements, two per submodel, so its start-up is spread
    // over the 300 tables.
    const std::string command =
        "sqlite3 '" + (kDir / "model.db").string() + "' < '" + script.string() + "' > /dev/null";
    for (auto _ : state)
        std::system(command.c_str());
}

} // namespace

BENCHMARK(BM_SubmodelTablesThroughRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubmodelTablesInSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlnallThroughRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlnallInSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuyThroughRequest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuyInSqlite)->Unit(benchmark::kMillisecond);

// main: bench/common/SessionBenchmarkMain.cpp, which installs the application
// session first.
