// What the submodel calculator's tests over a real run share: examples/Refinery
// copied and run once by the console program (so that its table cache and
// results database are there), and opened as the program's model before each
// test.
#pragma once

#include "appcore/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorWinGlobalOptions.h"
#include "run/ServiceInstallation.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class RefineryRunTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Home() = std::make_unique<testsupport::TempFolder>("smc-run");
        ASSERT_TRUE(
            testsupport::RunExampleModel("Refinery", Home()->path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    }
    static void TearDownTestSuite() { Home().reset(); }

    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        InstallServiceImplementations();
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        GetProgramOptions().Load();
        OpenRefinery();
        theApp.m_strPendingSmcPath.Empty();
    }
    void TearDown() override
    {
        SetMessagePresenter(nullptr);
        theApp.m_lstCalcSubmodels.RemoveAll();
    }

    static void OpenRefinery()
    {
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    }
    // Runs the copied model again with the console program; its output.
    static std::string RunRefinery(int* status)
    {
        return testsupport::CommandOutput("cd '" + Home()->str() + "' && QUOR_SETTINGS_DIR='" +
                                              (Home()->path() / "settings").string() +
                                              "' '" QUOR_PROGRAM_PATH "' run '" + Folder().string() + "' 2>&1",
                                          status);
    }
    static std::unique_ptr<testsupport::TempFolder>& Home()
    {
        static std::unique_ptr<testsupport::TempFolder> home;
        return home;
    }
    static std::filesystem::path Folder() { return Home()->path() / "Refinery"; }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
};
