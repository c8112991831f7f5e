// A copy of the example refinery in a temporary folder, run through host,
// engine library and solver as `quor run` drives them; message boxes are
// silent and collected, and the application's state is put back afterwards.
#pragma once

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
#include "model/ModelSummary.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class RefineryRunFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", Folder()));
    }
    void TearDown() override
    {
        GetEngineLibraries().ReleaseEdition(EngineEdition::Standard);
        ReleaseWksFileCache(TRUE);
        SetMessagePresenter(m_previous);
        EnableMessageBoxes(TRUE);
        theApp.m_bUnattended = false;
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    }

    std::filesystem::path Folder() const { return m_home.path() / "Refinery"; }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Folder() / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Open()
    {
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
    }
    BOOL Run(CRunReport& report, std::vector<int> cases = {}, IRunObserver* observer = nullptr)
    {
        CRunRequest request;
        request.cases = std::move(cases);
        request.observer = observer;
        return RunStandardModel(request, report);
    }

    testsupport::AppStateGuard m_state; // settings folder, options, services, message boxes
    testsupport::TempFolder m_home{"run"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
};
