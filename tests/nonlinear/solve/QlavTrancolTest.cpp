// The TRANCOL report as a nonlinear solve asks for it: the options, the
// file names of a case and of the base run, and the message of a report
// the solver cannot make.
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "cases/AssembledCase.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/QlavTrancol.h"
#include "lib/slp/QLAV_Control.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// The run log's messages written since the last call.
std::vector<std::string> NewMessages()
{
    auto& log = dynamic_cast<CHeadlessRunLog&>(Services::Get().runLog());
    std::vector<std::string> out;
    for (const RunLogLine& line : log.GetLines())
        out.push_back(line.text.str());
    log.ClearLines();
    return out;
}

} // namespace

TEST(QlavTrancol, OptionsFileNamesAndMessages)
{
    // Shows the input: CreateQVTTCFile
    testsupport::TempFolder folder("qlav-trancol");
    CQuorModelFile model;
    model.SetModelDirectory(folder.str().c_str());
    IQLAV_Control control;
    control.InitializeServer("", folder.str(), 0);
    std::string value;

    // No setting asks for it: the solver is told so, and given no masks.
    SetTrancolOptions(control, model);
    control.GetOption("TRANCOLREPORT", value);
    EXPECT_EQ(value, "0");
    EXPECT_NE(control.GetOption("ROWMASK", value), 0);

    // Asked for, with no REPORT table: the default masks.
    model.m_settings.m_CreateQVTTCFile.SetValue(1);
    SetTrancolOptions(control, model);
    control.GetOption("TRANCOLREPORT", value);
    EXPECT_EQ(value, "1");
    control.GetOption("ROWMASK", value);
    EXPECT_EQ(value, "PURC**** SELL****");
    control.GetOption("COLUMNMASK", value);
    EXPECT_EQ(value, "PURC**** SELL****");

    CAssembledCase current(42, "MODEL");
    EXPECT_EQ(TrancolLabel(nullptr), "base");
    EXPECT_EQ(TrancolLabel(&current), "000042");

    // A solved case whose masks choose nothing: the configuration message
    // names the case, and no report file is left.
    ASSERT_EQ(control.LoadProblem((testsupport::TestDataDir() / "slp" / "haverly1.nexf").string()), 0);
    ASSERT_EQ(control.RunStep(kQlavStepSolve), kSlpConverged);
    NewMessages();
    WriteTrancolReport(control, &current);
    std::vector<std::string> messages = NewMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages[0].find("Error in TRANCOL configuration for case: 000042."), std::string::npos) << messages[0];
    EXPECT_FALSE(std::filesystem::exists(folder / "TrancolReport000042.dat"));

    // Masks that choose: both files under the case's names.
    control.SetOption("ROWMASK", "* ");
    control.SetOption("COLUMNMASK", "P* ");
    WriteTrancolReport(control, nullptr);
    EXPECT_TRUE(NewMessages().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "trbase.qvttc"));
    EXPECT_TRUE(std::filesystem::exists(folder / "TrancolReportbase.dat"));
}
