// A run into the server results store (a PostgreSQL server the test starts)
// through a driver registry that switches the PostgreSQL driver's own logs
// on for every process, as Debian's odbcinst.ini does with CommLog=1: the
// run and the report that reads the store back leave no driver log in the
// folder the registry names for them.
#include "tests/app/main/QuorProgram.h"
#include "tests/platform/db/PostgresServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The installed driver registry with both logs of the PostgreSQL sections
// on and written to `logs`.
std::string RegistryWithDriverLogsOn(const fs::path& logs)
{
    const char* folder = std::getenv("ODBCSYSINI");
    std::istringstream in(ReadAll(fs::path(folder && *folder ? folder : "/etc") / "odbcinst.ini"));
    std::string out;
    bool postgres = false;
    for (std::string line; std::getline(in, line);)
    {
        if (!line.empty() && line[0] == '[')
        {
            postgres = line.rfind("[PostgreSQL ", 0) == 0;
            out += line + "\n";
            if (postgres)
                out += "Debug=1\nCommLog=1\nLogdir=" + logs.string() + "\n";
            continue;
        }
        if (postgres && (line.rfind("Debug", 0) == 0 || line.rfind("CommLog", 0) == 0 || line.rfind("Logdir", 0) == 0))
            continue;
        out += line + "\n";
    }
    return out;
}

TEST(QuorServerStore, ARunAndItsReportLeaveNoDriverLogWhereTheRegistrySwitchesThemOn)
{
    if (!CPostgresServer::MissingPackage().empty())
        GTEST_SKIP() << "the PostgreSQL server or its ODBC driver is not installed: "
                     << CPostgresServer::MissingPackage();
    CPostgresServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Log();
    testsupport::TempFolder home("server-store-logs");
    const fs::path registry = home.path() / "odbc", logs = home.path() / "logs";
    fs::create_directories(registry);
    fs::create_directories(logs);
    fs::create_directories(home.path() / "settings");
    std::ofstream(registry / "odbcinst.ini") << RegistryWithDriverLogsOn(logs);

    const fs::path model = home.path() / "Blending";
    ASSERT_TRUE(testsupport::CopyExampleModel("Blending", model));
    {
        std::string text = ReadAll(model / "QuorModel.qorx");
        const std::size_t at = text.find("  </Settings>");
        ASSERT_NE(at, std::string::npos);
        text.insert(at, "    <Setting>\n      <Name>DatabaseOutputFormat</Name>\n      <Value>SQL Server</Value>\n"
                        "    </Setting>\n    <Setting>\n      <Name>DatabaseOutputConnection</Name>\n      "
                        "<Value>Data Source=127.0.0.1;Port=" +
                            std::to_string(server.GetPort()) + ";Initial Catalog=quorlogs;User ID=postgres;Password=" +
                            CPostgresServer::kPassword + "</Value>\n    </Setting>\n");
        std::ofstream(model / "QuorModel.qorx", std::ios::trunc) << text;
    }
    const std::string program = "ODBCSYSINI='" + registry.string() + "' XDG_CACHE_HOME='" +
                                (home.path() / "cache").string() + "' '" + QUOR_PROGRAM_PATH + "'";
    const quortest::Outcome run =
        quortest::Quor("run --cases 1 '" + model.string() + "'", home.path() / "settings", program);
    ASSERT_EQ(run.status, 0) << run.output;
    const quortest::Outcome report =
        quortest::Quor("report '" + model.string() + "'", home.path() / "settings", program);
    ASSERT_EQ(report.status, 0) << report.output;

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(logs))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{}) << run.output;
    // The case reached the server through the drivers the registry names.
    const std::string cases =
        testsupport::ProgramOutput({CPostgresServer::BinDir() + "/psql", "-X", "-q", "-A", "-t", "-h", "127.0.0.1",
                                    "-p", std::to_string(server.GetPort()), "-U", "postgres", "-d", "quorlogs", "-c",
                                    R"(SELECT count(*) FROM "PrCase")"},
                                   nullptr, true, {std::string("PGPASSWORD=") + CPostgresServer::kPassword});
    EXPECT_EQ(cases, "1\n");
}

} // namespace
