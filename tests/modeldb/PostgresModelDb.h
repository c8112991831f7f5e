// A PostgreSQL server started by the test (tests/platform/db/PostgresServer.h)
// loaded with the model database fixture by the psql program, and the
// connection texts that reach it: a DSN-less ODBC connection string as the
// model's connection-string source, or a DSN of the test's own odbc.ini.
#pragma once

#include "tests/platform/db/PostgresServer.h"
#include "tests/support/TestData.h"

#include <cstdlib>
#include <string>

namespace modeldbtest
{

inline std::string Psql(const CPostgresServer& server, const std::string& args)
{
    return "PGPASSWORD='" + std::string(CPostgresServer::kPassword) + "' psql -h 127.0.0.1 -p " +
           std::to_string(server.GetPort()) + " -U postgres -d postgres -v ON_ERROR_STOP=1 -q " + args;
}

// Loads the schema, and the rows unless empty; false when psql failed.
inline bool LoadPostgres(const CPostgresServer& server, bool withRows)
{
    const std::filesystem::path data = testsupport::TestDataDir() / "modeldb";
    std::string command = Psql(server, "-f '" + (data / "schema.sql").string() + "'") + " >/dev/null";
    if (withRows)
        command += " && " + Psql(server, "-f '" + (data / "model.sql").string() + "'") + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

// The output of one statement run by psql (unaligned, tuples only).
inline std::string PsqlQuery(const CPostgresServer& server, const std::string& sql)
{
    std::string out;
    if (FILE* pipe = popen((Psql(server, "-At -c \"" + sql + "\"")).c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// The model's connection-string source: a label, "@", three characters and
// the ODBC connection string.
inline CString PostgresSource(const CPostgresServer& server, const char* password = CPostgresServer::kPassword)
{
    return CString(("PG@odbDRIVER={PostgreSQL ANSI};SERVER=127.0.0.1;PORT=" + std::to_string(server.GetPort()) +
                    ";DATABASE=postgres;UID=postgres;PWD=" + password)
                       .c_str());
}

} // namespace modeldbtest
