// Every example run from the window as a planner runs it: the model opened,
// Start Model Execution, the execution dialog confirmed as it comes, Exit.
// The run must go to its end without stopping at a message box: what a
// console run only writes as a line of its log is no question for the
// planner. Nothing the planner changed, Exit asks nothing and the model file
// stays as the open found it, byte for byte, with no backup.
#include "ui/commands/ModelCommands.h"
#include "app/gui/MainFrame.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"

#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ExampleRun
{
    const char* model;
    std::vector<const char*> beside; // the local models a global model reads
};

class WindowRunTest : public GuiTest, public ::testing::WithParamInterface<ExampleRun>
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
#ifdef QUOR_SOLVFARM_DIR
        // The test program stands where the window would: the parallel case
        // solver is found on PATH as an installed window finds it beside itself.
        const char* path = ::getenv("PATH");
        m_path = path ? path : "";
        ::setenv("PATH", (std::string(QUOR_SOLVFARM_DIR) + ":" + m_path).c_str(), 1);
#endif
    }
    void TearDown() override
    {
#ifdef QUOR_SOLVFARM_DIR
        ::setenv("PATH", m_path.c_str(), 1);
#endif
        GuiTest::TearDown();
    }
    std::string m_path;
    testsupport::TempFolder m_home{"gui-runs"};
};
} // namespace

TEST_P(WindowRunTest, RunsToTheEndWithoutAMessageBox)
{
    const ExampleRun& example = GetParam();
    for (const char* name : example.beside)
        ASSERT_TRUE(testsupport::CopyExampleModel(name, m_home.path() / name));
    const std::filesystem::path folder = m_home.path() / example.model;
    ASSERT_TRUE(testsupport::CopyExampleModel(example.model, folder));
    std::unique_ptr<CMainFrame> frame;
    {
        // Opening may ask (an older model is converted); the run may not.
        ModalAnswerer opening;
        frame = StartWindow(TestCommandLine({QString::fromStdString(folder.string())}));
    }
    ASSERT_TRUE(frame->Actions().FindAction(ID_RUN_START) != nullptr);
    const std::string opened = FileBytes(folder / "QuorModel.qorx");
    {
        ExecutionDialogAnswerer confirm;
        frame->Actions().Execute(ID_RUN_START);
        EXPECT_EQ(confirm.shown, 1);
    }
    const CString status = LastRunStatus();
    EXPECT_TRUE(status == "OPTIMAL" || status == "CONVERGED SOLUTION" || status.IsEmpty() || status == "Completed")
        << status.str();
    {
        // Exit, the model closed as it goes (which saves it).
        ModalAnswerer exiting;
        GetProgramOptions().CloseModelonExit = 1;
        frame->Actions().Execute(ID_APP_EXIT);
        if (opened.empty())
        {
            // A model of the older layout has no model file: Exit asks
            // whether to write one (the answer here is Cancel).
            ASSERT_EQ(exiting.texts.size(), 1) << exiting.texts.join('\n').toStdString();
            EXPECT_TRUE(exiting.texts[0].contains(QStringLiteral("has no model file yet")))
                << exiting.texts[0].toStdString();
        }
        else
            EXPECT_TRUE(exiting.texts.isEmpty()) << "Exit asked: " << exiting.texts.join('\n').toStdString();
    }
    frame.reset();
    EXPECT_TRUE(FileBytes(folder / "QuorModel.qorx") == opened) << "the run or Exit rewrote the model file";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension().string(), ".Bak") << entry.path().filename();
    ShutDownWindow();
}

INSTANTIATE_TEST_SUITE_P(Examples, WindowRunTest,
                         ::testing::Values(ExampleRun{"Refinery", {}}, ExampleRun{"Periodic", {}},
                                           ExampleRun{"Legacy", {}}, ExampleRun{"Global", {"NorthPlant", "SouthPlant"}},
                                           ExampleRun{"Blending", {}}, ExampleRun{"Crude", {}},
                                           ExampleRun{"Pooling", {}}, ExampleRun{"PoolingAO", {}},
                                           ExampleRun{"Scheduling", {}}),
                         [](const ::testing::TestParamInfo<ExampleRun>& info)
                         { return std::string(info.param.model); });
