// The TRANCOL report of a nonlinear solve: the sensitivity of the basic
// variables to the non-basic ones at the final point, checked by numpy
// (B^-1 N of the final linearisation and its basis), and the codes of a
// report that cannot be made.
#include "formats/TrancolFile.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <fstream>
#include <iterator>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SlpTrancol, SensitivityIsTheInverseBasisTimesTheNonBasisOfTheFinalLinearisation)
{
    testsupport::TempFolder folder("trancol");
    IQLAV_Control control;
    control.InitializeServer("", folder.str(), 0);
    ASSERT_EQ(control.LoadProblem((testsupport::TestDataDir() / "slp" / "haverly1.nexf").string()), 0);
    // No solve yet: nothing to report on.
    EXPECT_EQ(control.WriteTrancolReport("tr000001.qvttc", "TrancolReport000001.dat"), 11);
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);

    // Masks that choose nothing on one side: a configuration error.
    control.SetOption("ROWMASK", "ZZZZ****");
    control.SetOption("COLUMNMASK", "*");
    EXPECT_EQ(control.WriteTrancolReport("tr000001.qvttc", "TrancolReport000001.dat"), 10);

    control.SetOption("ROWMASK", "*");
    ASSERT_EQ(control.WriteTrancolReport("tr000001.qvttc", "TrancolReport000001.dat"), 0);
    TrancolFileData data;
    CString error;
    ASSERT_TRUE(ParseTrancolFile(ReadAll(folder / "tr000001.qvttc"), "tr000001.qvttc", data, error)) << error;
    EXPECT_EQ(data.status, 0);
    ASSERT_GE(data.basis.size(), 3u);
    EXPECT_EQ(data.basis.front().name, "PROFIT"); // the objective first, an unnamed trailer last
    EXPECT_FALSE(data.basis.back().present);
    EXPECT_EQ(data.costs.size(), data.basis.size() - 1);
    std::ifstream report(folder / "TrancolReport000001.dat");
    EXPECT_TRUE(report.good());

    // The final linearisation, row by row, for the oracle.
    std::vector<std::string> rows;
    std::vector<char> types;
    control.GetRowNames(rows);
    control.GetRowTypes(types);
    {
        std::ofstream dump(folder / "linearisation.txt");
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (types[i] == 'N')
                continue;
            std::vector<std::pair<std::string, double>> nonZeros;
            ASSERT_EQ(control.GetEquationNonZeros(rows[i], nonZeros), 0);
            for (const auto& [column, value] : nonZeros)
                dump << rows[i] << ' ' << column << ' ' << std::setprecision(17) << value << '\n';
        }
    }
    const std::string command = std::string(QUOR_NUMPY_PYTHON) + " " + QUOR_TRANCOL_ORACLE + " " +
                                (folder / "tr000001.qvttc") + " " + (folder / "linearisation.txt");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}
