// The results readers on the server store: a PostgreSQL server the test
// starts holds the results fixture (loaded by psql); the wizard reads the
// last run and solution over the store's connection text, and what it reads
// equals psql's answers to the same questions.
#include "tests/platform/db/PostgresServer.h"
#include "tests/ui/wizard/WizardTestModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
using namespace wizardtest;

std::string Psql(const CPostgresServer& server, const std::string& bin, const std::string& args)
{
    const std::string command = "PGPASSWORD='" + std::string(CPostgresServer::kPassword) + "' '" + bin +
                                "/psql' -h 127.0.0.1 -p " + std::to_string(server.GetPort()) +
                                " -U postgres -d postgres -v ON_ERROR_STOP=1 -At " + args + " 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe))
            out += buffer.data();
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

TEST(WizardServerResults, TheLastRunAndSolutionFromThePostgresStore)
{
    CPostgresServer server;
    if (!server.IsRunning())
        GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available";
    const std::string bin = CPostgresServer::BinDir();
    WizardModel m;
    // The fixture's SQL in PostgreSQL's words, names quoted as the store's
    // own creation scripts quote them.
    std::ifstream in(testsupport::TestDataDir() / "wizard" / "results.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    std::string script = std::regex_replace(sql.str(), std::regex("CREATE TABLE (\\w+)"), "CREATE TABLE \"$1\"");
    script = std::regex_replace(script, std::regex("INSERT INTO (\\w+)"), "INSERT INTO \"$1\"");
    script = std::regex_replace(script, std::regex("([(,])\\s*(\\w+) (TEXT|INTEGER|DOUBLE)"), "$1 \"$2\" $3");
    script = std::regex_replace(script, std::regex("\\bDOUBLE\\b"), "DOUBLE PRECISION");
    const std::string loadFile = m.folder / "results.pg.sql";
    std::ofstream(loadFile) << script;
    ASSERT_EQ(Psql(server, bin, "-q -f '" + loadFile + "'"), "");
    auto count = [&](const std::string& query)
    {
        const std::string file = m.folder / "query.sql";
        std::ofstream(file) << query << ";\n";
        return Psql(server, bin, "-f '" + file + "'");
    };

    m.model.m_settings.m_DatabaseOutputFormat.SetValue("SQL Server");
    CString connection;
    connection.Format("Data Source=127.0.0.1,%d;Initial Catalog=postgres;User ID=postgres;Password=%s",
                      server.GetPort(), CPostgresServer::kPassword);
    m.model.m_settings.m_DatabaseOutputConnection.SetValue(connection);
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.OpenResultsDatabase());
    ASSERT_NE(w.m_database.get(), nullptr);
    ASSERT_TRUE(w.ReadRunId()) << ::testing::PrintToString(m.Messages());
    EXPECT_EQ(std::string(w.m_strRunId.GetString()), "R2");
    ASSERT_TRUE(w.ReadRunCases());
    EXPECT_EQ(std::to_string(w.m_cases.GetSize()), count("SELECT count(*) FROM \"QRCASE\" WHERE \"RUNID\" = 'R2'"));
    ASSERT_TRUE(w.ReadRunRows());
    EXPECT_EQ(std::to_string(w.m_primalRows.GetSize()),
              count("SELECT count(*) FROM \"QRPRIMLR\" WHERE \"RUNID\" = 'R2'"));
    ASSERT_TRUE(w.ReadRunInfeasibleRows());
    // Rows outside their bounds by more than 1e-4.
    EXPECT_EQ(
        std::to_string(w.m_infeasibleRows.GetSize()),
        count("SELECT count(*) FROM \"QRPRIMLR\" WHERE \"RUNID\" = 'R2' AND ((\"LORHS\" IS NOT NULL AND "
              "\"ACTIVITY\" < \"LORHS\" - 1e-4) OR (\"HIRHS\" IS NOT NULL AND \"ACTIVITY\" > \"HIRHS\" + 1e-4))"));
    ASSERT_TRUE(w.ReadSolutionId());
    EXPECT_EQ(w.m_nSolutionId, 3); // the last row
    ASSERT_TRUE(w.ReadSolutionStatuses());
    ASSERT_TRUE(w.ReadSolutionCases());
    EXPECT_EQ(std::to_string(w.m_caseResults.GetSize()),
              count("SELECT count(*) FROM \"PrCase\" WHERE \"SolutionID\" = 3"));
    w.CloseResultsConnection();

    // A store that cannot be reached: the connection is taken as made and
    // every reader then fails on its table.
    connection.Format("Data Source=127.0.0.1,%d;Initial Catalog=postgres;User ID=postgres;Password=wrong",
                      server.GetPort());
    m.model.m_settings.m_DatabaseOutputConnection.SetValue(connection);
    ASSERT_TRUE(w.OpenResultsDatabase());
    EXPECT_FALSE(w.ReadRunId());
}
} // namespace
