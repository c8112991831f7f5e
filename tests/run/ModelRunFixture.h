// The set-up of the tests that run models in a temporary home through host,
// engine library and solver as `quor run` drives them: the program's
// services installed, message boxes silent and collected, the engine library
// of the build; afterwards the engine's editions released and the
// application's state put back. A test class names its home's prefix and
// puts the model folders in it.
#pragma once

#include "appcore/QUOR32App.h"
#include "appcore/Services.h"
#include "formats/FixedFields.h"
#include "host/EngineLibraries.h"
#include "model/ModelSummary.h"
#include "run/ServiceInstallation.h"
#include "run/StandardModelRun.h"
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
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The bytes of a file as the run reads it while it runs (a work file it holds
// in memory from there); empty when there is none.
inline std::string ReadAsTheRun(const std::filesystem::path& path)
{
    std::string bytes;
    CString error;
    formats::ReadWholeFile(CString(path.string().c_str()), bytes, error);
    return bytes;
}

class ModelRunFixture : public ::testing::Test
{
protected:
    explicit ModelRunFixture(const std::string& homePrefix) : m_home(homePrefix) {}

    void SetUp() override
    {
        InstallServiceImplementations();
        m_presenter.SetLogSink(nullptr);
        m_previous = SetMessagePresenter(&m_presenter);
        m_presenterInstalled = true;
        EnableMessageBoxes(FALSE);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    }
    void TearDown() override
    {
        for (EngineEdition e :
             {EngineEdition::Standard, EngineEdition::Periodic, EngineEdition::Global, EngineEdition::GlobalPeriodic})
            GetEngineLibraries().ReleaseEdition(e);
        ReleaseWksFileCache(TRUE);
        if (m_presenterInstalled)
            SetMessagePresenter(m_previous);
        Services::Get().ResetToHeadless();
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
    }

    // The model of the folder opened as the application's model.
    static void OpenFolder(const std::filesystem::path& folder)
    {
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    }
    // The open standard model run, the cases named (all when none are).
    static BOOL Run(CRunReport& report, std::vector<int> cases = {}, IRunObserver* observer = nullptr)
    {
        CRunRequest request;
        request.cases = std::move(cases);
        request.observer = observer;
        return RunStandardModel(request, report);
    }
    // Replaces the first `from` of a text file by `to`.
    static void Replace(const std::filesystem::path& file, const std::string& from, const std::string& to)
    {
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::trunc) << text;
    }
    // The bytes of a file.
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::AppStateGuard m_state; // settings folder, options, services, message boxes
    testsupport::TempFolder m_home;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    bool m_presenterInstalled = false; // a SetUp that stopped early installed none
};
