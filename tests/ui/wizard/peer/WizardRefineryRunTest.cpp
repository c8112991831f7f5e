#include "model/QuorModelFile.h"
#include "platform/os/Process.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/wizard/SDWizard.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{

// The objective of case 1 as `quor run --cases 1` prints it; NaN when absent.
double RunCaseOne(const std::filesystem::path& model, std::string& output)
{
    const std::filesystem::path log = model.parent_path() / "run.out";
    CProcess process;
    ProcessOptions options;
    options.stdinFromNull = TRUE;
    options.stdoutFile = log.string().c_str();
    options.stderrFile = options.stdoutFile;
    if (!process.StartUtf8(QUOR_PROGRAM, {"run", "--cases", "1", model.string()}, options) ||
        process.Wait(300000) != CProcess::Exited)
        return std::nan("");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    output = text.str();
    std::smatch match;
    static const std::regex line(R"(case +1 +Optimal +objective +([-0-9.eE+]+))");
    return std::regex_search(output, match, line) ? std::stod(match[1]) : std::nan("");
}

// The example refinery with heavy crude at 76 $/bbl set through the wizard
// reaches the optimum recorded for that change (case 2 of the MathProg twin
// solved by glpsol), and only BUY's HCR COST changed in the workbook.
TEST(WizardRefineryRun, PriceChangeSavedByTheWizardReachesTheRecordedOptimum)
{
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder folder("wizard-run");
    const std::filesystem::path model = folder.path() / "Refinery";
    std::filesystem::copy(std::filesystem::path(QUOR_SOURCE_DIR) / "examples" / "Refinery", model);

    CQuorModelFile file;
    ASSERT_TRUE(file.LoadFromDirectory("Refinery", model.string().c_str())) << file.GetLastError().GetString();
    CWizardOptions options;
    InitWizardOptions(options);
    CSDWizard wizard(&file, &options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed);
    const int hcr = FindIndexByCode(wizard.m_buyRows, "HCR");
    ASSERT_GE(hcr, 0);
    EXPECT_EQ(wizard.m_buyRows.GetAt(hcr)->Value(SD_COST).GetValue(), 70.0);
    wizard.m_buyRows.GetAt(hcr)->Value(SD_COST).SetValue(76.0);
    ASSERT_TRUE(wizard.UpdateBuyTable());

    std::string output;
    const double objective = RunCaseOne(model, output);
    const double expected = 333.2087188; // tests/data/refinery/expected.txt, case 2
    EXPECT_LT(std::fabs(objective - expected), 1e-6 * std::fabs(expected)) << output;
}

} // namespace
