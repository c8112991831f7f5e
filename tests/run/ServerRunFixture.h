// What the tests of runs into the server results store share: a throw-away
// PostgreSQL server for the whole suite (a missing program fails, naming its
// package), the program's services with the engine library, a quiet message
// presenter, a home folder of the test's own, and the connection text a
// model's DatabaseOutputConnection takes for a database of that server.
#pragma once

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "tables/worksheet/WksFile.h"
#include "tests/platform/db/PostgresServer.h"
#include "tests/run/ModelRunFixture.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class ServerRunFixture : public ModelRunFixture
{
protected:
    ServerRunFixture() : ModelRunFixture("server-run") {}
    static void SetUpTestSuite()
    {
        if (CPostgresServer::MissingPackage().empty())
            Server() = std::make_unique<CPostgresServer>();
    }
    static void TearDownTestSuite() { Server().reset(); }

    void SetUp() override
    {
        const std::string missing = CPostgresServer::MissingPackage();
        ASSERT_TRUE(missing.empty()) << "the PostgreSQL server test needs the Debian package " << missing
                                     << " (scripts/setup installs it)";
        ASSERT_TRUE(Server() && Server()->IsRunning()) << "the throw-away PostgreSQL server did not start:\n"
                                                       << (Server() ? Server()->Log() : std::string());
        ModelRunFixture::SetUp();
    }

    static std::unique_ptr<CPostgresServer>& Server()
    {
        static std::unique_ptr<CPostgresServer> server;
        return server;
    }
    static CString StoreConnection(const char* database)
    {
        CString s;
        s.Format("Data Source=127.0.0.1;Port=%d;Initial Catalog={%s};User ID=postgres;Password={%s}",
                 Server()->GetPort(), database, CPostgresServer::kPassword);
        return s;
    }
};
