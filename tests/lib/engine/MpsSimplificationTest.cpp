// The MPS simplification over a generated pooling matrix: a recursion pair
// whose column has no coefficient outside its own row is removed with its
// bounds, right-hand side and range, other columns lose their coefficients in
// the removed row, and the optimum stays the one clp and glpsol find for the
// unsimplified matrix. A second pass removes nothing; the log and the report
// list the removal by pool.
#include "EngineRunFixture.h"

#include "appcore/AppSession.h"
#include "appcore/QUOR32App.h"
#include "formats/MpsFile.h"
#include "formats/MpsFileIo.h"
#include "matrixtools/MpsSimplification.h"
#include "model/QuorModelFile.h"
#include "tests/support/PeerRun.h"
#include "tests/support/TestData.h"
#include "ui/tree/MatrixTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using enginetest::EngineRunFixture;

namespace
{

class MpsSimplification : public EngineRunFixture
{
protected:
    // The generated matrix with the sulphur error column RSULPOL kept only in
    // its own row, a column XONLY whose one coefficient is in that row, and a
    // column named like a recursion column whose quality and pool are unknown.
    void WriteFixture(const std::string& rhsLine = "")
    {
        std::istringstream in(Read("MPSPROB.MPS"));
        std::ofstream out(File("SIMPLE.MPS"), std::ios::binary);
        int kept = 0;
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream fields(line);
            std::string column, row;
            fields >> column >> row;
            if (column == "RSULPOL" && row != "RSULPOL")
                continue;
            if (column == "RSULPOL")
                ++kept;
            if (line == "RHS")
                out << "    XONLY     RSULPOL   1\n    RZZZQQQ   OBJFN     0\n";
            out << line << "\n";
            if (line == "RHS" && !rhsLine.empty())
                out << rhsLine << "\n";
        }
        ASSERT_EQ(kept, 1);
    }

    double Glpsol(const std::string& file)
    {
        std::string error;
        const std::string out =
            lptest::RunPeer("glpsol", {"--freemps", file, "--max", "-w", file + ".sol"}, Folder().string(), error);
        EXPECT_FALSE(out.empty()) << error;
        double objective = NAN;
        std::string status;
        EXPECT_TRUE(lptest::GlpsolObjective(File(file + ".sol"), objective, status)) << out;
        return objective;
    }

    double Clp(const std::string& file)
    {
        std::string error;
        const std::string out =
            lptest::RunPeer("clp", {File(file), "-maximize", "-dualsimplex", "-quit"}, Folder().string(), error);
        double objective = NAN;
        EXPECT_TRUE(lptest::CoinObjective(out, objective)) << out << error;
        return objective;
    }
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

TEST_F(MpsSimplification, RemovesTheUnusedRecursionPairAndKeepsTheOptimum)
{
    ASSERT_TRUE(testsupport::HasProgram("glpsol", "glpk-utils"));
    ASSERT_TRUE(testsupport::HasProgram("clp", "coinor-clp"));
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    WriteFixture();
    const double glpsolBefore = Glpsol("SIMPLE.MPS");
    const double clpBefore = Clp("SIMPLE.MPS");

    CString report;
    ASSERT_TRUE(RunMpsSimplification(AppSession(), Folder().string().c_str(), "SIMPLE.MPS", "SIMPLE_OUT", report));

    // The input is simplified in place: pair, bounds and the emptied column gone.
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("SIMPLE.MPS").c_str(), matrix, error)) << error.GetString();
    EXPECT_EQ(matrix.m_Rows.BinarySearch(CMpsRow("RSULPOL")), nullptr);
    EXPECT_EQ(matrix.m_Cols.BinarySearch(CMpsCol("RSULPOL")), nullptr);
    EXPECT_EQ(matrix.m_Cols.BinarySearch(CMpsCol("XONLY")), nullptr);
    for (int i = 0; i < matrix.m_Bounds.GetSize(); ++i)
        EXPECT_NE(matrix.m_Bounds[i]->m_strColumn, "RSULPOL");
    EXPECT_NE(matrix.m_Cols.BinarySearch(CMpsCol("RZZZQQQ")), nullptr);
    const std::string simplified = Read("SIMPLE.MPS");
    EXPECT_EQ(simplified.rfind("NAME            Simplified MPS", 0), 0u) << simplified.substr(0, 80);
    EXPECT_EQ(simplified.find("ROWS\n N  OBJFN"), simplified.find("ROWS\n")) << "the objective row comes first";

    EXPECT_NEAR(Glpsol("SIMPLE.MPS"), glpsolBefore, 1e-6 * std::max(1.0, std::fabs(glpsolBefore)));
    EXPECT_NEAR(Clp("SIMPLE.MPS"), clpBefore, 1e-6 * std::max(1.0, std::fabs(clpBefore)));

    // Log: the removal by pool and quality (no periods, no local models), the
    // unknown recursion column warned once per pass (two passes).
    const std::string log = Read("SIMPLE_OUT-log.txt");
    EXPECT_NE(log.find("POL SUL - - -> Removed RSULPOL\n"), std::string::npos) << log;
    EXPECT_EQ(Count(log, " -> Warning: RZZZQQQ is not recursed\n"), 2u) << log;
    EXPECT_EQ(Count(log, " -> Removed 1 Rows/Columns"), 1u) << log;

    // The report replaced the output file.
    const std::string text = Read("SIMPLE_OUT.txt");
    EXPECT_NE(text.find("$ Simplification Log File for MPS File Name:  "), std::string::npos) << text;
    EXPECT_NE(text.find("\n -> Pool: POL\n              SUL"), std::string::npos) << text;
    EXPECT_NE(text.find("Removed a total of 1 Recursed Variables"), std::string::npos) << text;

    // A further pass over the simplified file removes nothing.
    EXPECT_FALSE(SimplifyMps(AppSession(), File("SIMPLE.MPS").c_str(), File("AGAIN.txt").c_str(),
                             File("AGAIN-log.txt").c_str()));
    EXPECT_FALSE(Exists("AGAIN.txt"));
}

// The tree's Simplify MPS offers the name RecursionValidationSimplify holds,
// keeps the name given for the next time and writes its report under it,
// opened when asked.
TEST_F(MpsSimplification, TheToolWritesItsReportUnderTheStoredName)
{
    // Shows the input: RecursionValidationSimplify, OpenRecursionValidationReportOn
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    CQuorModelFile& model = *theApp.m_model;
    model.m_settings.m_RecursionValidationSimplify.SetValue("OwnSimplify");
    std::vector<std::string> offered, opened;
    MatrixToolHooks hooks;
    hooks.open = [&](const CString& path) { opened.push_back(std::filesystem::path(path.str()).filename().string()); };
    // The dialog offers the stored open switch and the planner keeps it: the
    // second report, with the switch off, is written but not opened.
    for (const auto& [given, openIt] : {std::pair{"", 1}, std::pair{"Renamed", 0}})
    {
        SCOPED_TRACE(given);
        WriteFixture();
        model.m_settings.m_OpenRecursionValidationReportOn.SetValue(openIt);
        hooks.nameDialog = [&](const CString&, CString& name, BOOL&)
        {
            offered.push_back(name.str());
            if (*given != '\0')
                name = given;
            return true;
        };
        EXPECT_TRUE(RunSimplifyMpsTool(model, "SIMPLE.MPS", hooks));
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"OwnSimplify", "OwnSimplify"}));
    EXPECT_EQ(opened, (std::vector<std::string>{"OwnSimplify.txt"}));
    EXPECT_NE(Read("OwnSimplify.txt").find("Removed a total of 1 Recursed Variables"), std::string::npos);
    EXPECT_TRUE(Exists("Renamed.txt"));
    EXPECT_EQ(model.m_settings.m_RecursionValidationSimplify.GetValue(), "Renamed");
}

TEST_F(MpsSimplification, OutputThatCannotBeWrittenEndsTheLoop)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    WriteFixture();
    // The output name is a folder: the pass removes the pair but cannot write.
    std::filesystem::create_directories(Folder() / "BLOCKED.txt");
    EXPECT_EQ(SimplifyMpsPass(AppSession(), File("SIMPLE.MPS").c_str(), File("BLOCKED.txt").c_str(),
                              File("BLOCKED-log.txt").c_str()),
              MpsSimplifyOutcome::RemovedNotWritten);
    CString report;
    EXPECT_FALSE(RunMpsSimplification(AppSession(), Folder().string().c_str(), "SIMPLE.MPS", "BLOCKED", report));
    // One pass only: the log holds one removal.
    EXPECT_EQ(Count(Read("BLOCKED-log.txt"), "-> Removed RSULPOL"), 1u);
}

// The removed row takes its right-hand side with it: the simplified matrix
// names the row nowhere.
TEST_F(MpsSimplification, ARemovedRowLeavesNoRightHandSide)
{
    ASSERT_TRUE(OpenModel("pool-classic"));
    ASSERT_EQ(Generate().result, 0) << MessageText();
    ASSERT_NE(Read("MPSPROB.MPS").find("\nRHS\n"), std::string::npos);
    WriteFixture("    RHS       RSULPOL   2.5");
    ASSERT_NE(Read("SIMPLE.MPS").find("RHS       RSULPOL   2.5"), std::string::npos);
    ASSERT_TRUE(
        SimplifyMps(AppSession(), File("SIMPLE.MPS").c_str(), File("OUT.txt").c_str(), File("OUT-log.txt").c_str()));
    CMpsFile matrix;
    CString error;
    ASSERT_TRUE(ReadMpsFile(File("OUT.txt").c_str(), matrix, error)) << error.GetString();
    EXPECT_EQ(matrix.m_Rows.BinarySearch(CMpsRow("RSULPOL")), nullptr);
    EXPECT_EQ(Read("OUT.txt").find("RSULPOL"), std::string::npos) << Read("OUT.txt");
}
