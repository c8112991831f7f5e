// Goal programming of the example refinery (nonlinear mode, linear through
// the SLP) with its results in the server results store and the results
// file both, against a throw-away PostgreSQL server the test starts on
// loopback: psql reads the analysis tables back from the server, and they
// hold the rows of the results file.
#include "analysis/goal/AnalysisCommands.h"
#include "appcore/NonlinearRuns.h"
#include "appcore/QUOR32App.h"
#include "appcore/SolutionAnalyses.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/VenkNonlinearRuns.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbRecordset.h"
#include "resources/CommandIds.h"
#include "tests/run/ServerRunFixture.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// Performs goal programming on a copy of the example refinery with both outputs switched on, then
// reads the two stores by separate routes: the file through the program's own recordset, the
// server through psql. The results are compared as text, so both queries have to agree on row
// order, separators and decimals. The row counts of the analysis tables are checked the same way.
class GoalServerStoreTest : public ServerRunFixture
{
protected:
    // The rows psql gives for the query, "|" between fields.
    std::string Psql(const char* database, const std::string& query)
    {
        // The query goes through a file because it is full of double quotes, which would otherwise
        // need quoting for the shell.
        const fs::path file = m_home.path() / "query.sql";
        std::ofstream(file) << query << ";\n";
        // The options skip the user's start-up file and leave bare rows without headings or
        // padding. The password in the environment keeps psql from prompting, and error output is
        // joined to the result, so a failed query shows up in the comparison.
        const std::string command = "PGPASSWORD='" + std::string(CPostgresServer::kPassword) + "' '" +
                                    CPostgresServer::BinDir() + "/psql' -X -q -At -h 127.0.0.1 -p " +
                                    std::to_string(Server()->GetPort()) + " -U postgres -d '" + database + "' -f '" +
                                    file.string() + "' 2>&1";
        std::string out;
        std::array<char, 512> buffer{};
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return out;
        // A line longer than the buffer arrives in pieces and is joined again, so the length of a
        // row does not matter.
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
            out += buffer.data();
        pclose(pipe);
        return out;
    }
};

TEST_F(GoalServerStoreTest, TheAnalysisTablesOfTheServerHoldTheResultsFilesRows)
{
    const fs::path model = m_home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(model.string().c_str()), error)) << error.str();
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseQlavOn.SetValue(1);
    s.m_QLAV_MaxIterations.SetValue(300);
    s.m_GP_SecondaryCol.SetValue("SELLPGS");
    s.m_GP_SecondaryGoal.SetValue(0);
    // A percentage: the objective may give up one hundredth of its value while the secondary goal
    // is pursued.
    s.m_GP_MaxChangePrimaryGoal.SetValue(1.0);
    s.m_DatabaseOutputFormat.SetValue("SQL Server");
    s.m_DatabaseOutputConnection.SetValue(StoreConnection("Quor Goal"));
    // Has the results file written beside the server store; without it there would be nothing to
    // compare with.
    s.m_CreateAccessDbAlso.SetValue(1);
    SetNonlinearRuns(std::make_unique<CVenkNonlinearRuns>());
    InstallSolutionAnalyses();
    theApp.m_bAutomated = true;
    const BOOL done = SolutionAnalyses().Perform(ID_GOAL_PROGRAMMING_PERFORM);
    // The run's global settings are put back before the result is asserted, because a failed
    // assertion leaves the test at once.
    theApp.m_bAutomated = false;
    theApp.m_nAnalysisMode = kAnalysisNone;
    SetSolutionAnalyses(nullptr);
    ASSERT_TRUE(done);

    // The file's rows, as psql prints them.
    CDbConnection file;
    file.OpenFile(CString((model / "Results.Mdb").string().c_str()), true);
    std::ostringstream want;
    auto rows = file.OpenRecordset("SELECT GoalCase, VariableName, VariableValue FROM PrGoalProgramming ORDER BY "
                                   "GoalCase, VariableName");
    int count = 0;
    for (; !rows->IsEOF(); rows->MoveNext(), ++count)
    {
        char value[64];
        // Four decimals, to match the pattern given to to_char below: 12.5 reads "12.5000" on both
        // sides.
        std::snprintf(value, sizeof value, "%.4f", rows->GetValue(2).AsDouble());
        want << rows->GetValue(0).AsText().str() << "|" << rows->GetValue(1).AsText().str() << "|" << value << "\n";
    }
    // Two empty results would compare equal, so at least one row is required first.
    ASSERT_GT(count, 0);
    // The "C" collation sorts by byte value, so the server's locale cannot change the order. The
    // quoted names keep their capitals, which PostgreSQL would otherwise fold to lower case. FM
    // removes the padding that to_char adds.
    EXPECT_EQ(Psql("Quor Goal", "SELECT \"GoalCase\", \"VariableName\", to_char(\"VariableValue\", "
                                "'FM999999990.0000') FROM \"PrGoalProgramming\" ORDER BY \"GoalCase\" COLLATE \"C\", "
                                "\"VariableName\" COLLATE \"C\""),
              want.str());
    const long solves = file.QueryValue("SELECT COUNT(*) FROM PrAnalysis").AsInt();
    // psql ends its single row with a line break, so the expected count needs one too.
    EXPECT_EQ(Psql("Quor Goal", "SELECT COUNT(*) FROM \"PrAnalysis\""), std::to_string(solves) + "\n");
    EXPECT_EQ(Psql("Quor Goal", "SELECT COUNT(*) FROM \"PrGoalAnalysis\""), "1\n");
}

} // namespace
