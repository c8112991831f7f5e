// Single changes to the example refinery made through the wizard, as the
// assistants' views make them: each saved workbook differs from the example
// in the target cell alone (python3-openpyxl compares every cell, formula and
// column width), and `quor run --cases 1` on the copy reaches the optimum
// recorded for that change (the MathProg twin solved by glpsol).
#include "model/QuorModelFile.h"
#include "platform/os/Process.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/wizard/SDWizard.h"
#include "ui/wizard/TaskWizards.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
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

// What python3-openpyxl finds different between the workbooks of two model
// folders, one line a cell ("BOOK!SHEET!CELL old -> new").
std::string ChangedCells(const std::filesystem::path& before, const std::filesystem::path& after)
{
    const std::string command = "/usr/bin/python3 -W ignore '" +
                                testsupport::TestDataFile("wizard/changed_cells.py").string() + "' '" +
                                before.string() + "' '" + after.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe))
            out += buffer.data();
        pclose(pipe);
    }
    return out;
}

// One change a planner makes in an assistant and saves.
struct RefineryChange
{
    const char* name;
    // Sets the value through the wizard that reads and writes its table.
    std::function<void(CQuorModelFile&, CWizardOptions&)> apply;
    // openpyxl's line for the one cell that changes.
    const char* changedCell;
    double objective; // tests/data/refinery/expected.txt
};

void SetBuyValue(CQuorModelFile& file, CWizardOptions& options, const char* code, SupplyDemandColumn column,
                 double before, double after)
{
    CSDWizard wizard(&file, &options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed);
    const int row = FindIndexByCode(wizard.m_buyRows, code);
    ASSERT_GE(row, 0);
    EXPECT_EQ(wizard.m_buyRows.GetAt(row)->Value(column).GetValue(), before);
    wizard.m_buyRows.GetAt(row)->Value(column).SetValue(after);
    ASSERT_TRUE(wizard.UpdateBuyTable());
}

void SetDieselSulfur(CQuorModelFile& file, CWizardOptions& options)
{
    CBlendingWizard wizard(&file, nullptr, &options, FALSE);
    ASSERT_FALSE(wizard.m_bFailed);
    const int row = FindIndexByCode(wizard.m_blnSpecRows, "XSUL");
    ASSERT_GE(row, 0);
    CValueArray& values = wizard.m_blnSpecRows.GetAt(row)->m_values;
    const int cell = values.FindName("DSL");
    ASSERT_GE(cell, 0);
    EXPECT_EQ(values.GetAt(cell)->m_value.GetValue(), 3500.0);
    values.GetAt(cell)->m_value.SetValue(3000.0);
    ASSERT_TRUE(wizard.SaveBlendingTables());
}

const RefineryChange kChanges[] = {
    {"HeavyCrudePrice", [](CQuorModelFile& f, CWizardOptions& o) { SetBuyValue(f, o, "HCR", SD_COST, 70.0, 76.0); },
     "Refinery.xlsx!BUY!C3 70 -> 76", 333.2087188},
    {"DieselSulfurSpecification", SetDieselSulfur, "Blending.xlsx!BLNSPEC!E4 3500 -> 3000", 611.0841557},
    {"LightCrudeBound", [](CQuorModelFile& f, CWizardOptions& o) { SetBuyValue(f, o, "LCR", SD_MAX, 90.0, 50.0); },
     "Refinery.xlsx!BUY!E2 90 -> 50", 731.5549271},
};

class WizardRefineryRun : public ::testing::TestWithParam<RefineryChange>
{
};

TEST_P(WizardRefineryRun, SavedChangeAloneReachesTheRecordedOptimum)
{
    const RefineryChange& change = GetParam();
    testsupport::AppStateGuard state;
    EnableMessageBoxes(FALSE);
    testsupport::TempFolder folder("wizard-run");
    const std::filesystem::path original = folder.path() / "Example";
    const std::filesystem::path model = folder.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", original));
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", model));

    CQuorModelFile file;
    ASSERT_TRUE(file.LoadFromDirectory("Refinery", model.string().c_str())) << file.GetLastError().GetString();
    CWizardOptions options;
    InitWizardOptions(options);
    change.apply(file, options);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(ChangedCells(original, model), std::string(change.changedCell) + "\n");

    std::string output;
    const double objective = RunCaseOne(model, output);
    EXPECT_LT(std::fabs(objective - change.objective), 1e-6 * std::fabs(change.objective)) << output;
}

INSTANTIATE_TEST_SUITE_P(Changes, WizardRefineryRun, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
