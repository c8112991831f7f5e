// The fixture of the tests that store results in a PostgreSQL server of
// their own (tests/platform/db/PostgresServer.h): the server started for
// each test, which is skipped, naming the Debian package, when the server
// or its ODBC driver is missing; the connection that reaches it as the
// results store; and psql over it, its arguments handed over as they stand.
#pragma once

#include "platform/db/DbConnectString.h"
#include "tests/platform/db/PostgresServer.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport
{

class PostgresStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_server.IsRunning())
            GTEST_SKIP() << "PostgreSQL or its ODBC driver is not available: " << CPostgresServer::MissingPackage();
    }

    // The store's connection through unixODBC's PostgreSQL driver, DSN-less,
    // the client encoding UTF-8.
    CDbConnectParts StoreConnectionParts() const
    {
        return {{"DRIVER", "PostgreSQL ANSI"},
                {"SERVER", "127.0.0.1"},
                {"PORT", CString(std::to_string(m_server.GetPort()).c_str())},
                {"DATABASE", "postgres"},
                {"UID", "postgres"},
                {"PWD", CPostgresServer::kPassword},
                {"ConnSettings", "SET client_encoding TO 'UTF8'"}};
    }
    CString StoreConnection() const { return BuildConnectString(StoreConnectionParts()); }

    // What psql prints, its errors with it, for the arguments given (say
    // {"-A", "-t", "-c", sql}) on the server's postgres database.
    std::string Psql(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv = {CPostgresServer::BinDir() + "/psql", "-X", "-q",       "-h", "127.0.0.1", "-p",
                                         std::to_string(m_server.GetPort()),  "-U", "postgres", "-d", "postgres"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return ProgramOutput(argv, nullptr, true, {std::string("PGPASSWORD=") + CPostgresServer::kPassword});
    }

    CPostgresServer m_server;
};

} // namespace testsupport
