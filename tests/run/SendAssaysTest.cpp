// Send Assays on examples/Crude: the command compiles the engine's table
// cache and hands the integrator component (a double here) libraries equal
// to a python3 openpyxl reading of the model's assay workbook by the tag
// rules; without a configured server it stops with its message and hands
// nothing over.
#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "appcore/Services.h"
#include "host/EngineLibraries.h"
#include "run/ServiceInstallation.h"
#include "integration/IntegrationCommands.h"
#include "integration/assay/IntegratorWrapper.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "tables/worksheet/WksFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/integration/assay/NullIntegrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using namespace assay;

// Runs the real send command against a recording double and checks what arrived. The fixture
// installs a factory that makes the double, and the double writes its calls and the libraries,
// flattened to text lines, into a record the fixture owns. The first test has a python script
// print the workbook in the same line form, then compares the two lists by position, so both sides
// must walk libraries, crudes, cuts and properties in the same order. The second test blanks one
// server option and expects an empty record.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        // Reads by byte count until a read returns 0, so output longer than the buffer is joined
        // from several chunks.
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    // Empty when the pipe could not be opened; the caller's check on the number of lines then
    // fails.
    return text;
}

// What the component was handed: the calls in order and the libraries as
// lines of the form the python reading prints.
struct Handed
{
    std::vector<std::string> calls;
    std::vector<std::string> libraries;
};

std::string Number(double v)
{
    char text[40];
    // Nine significant digits are enough to tell any two single precision values apart: 0.1 held
    // as a float prints as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

class CSendingIntegrator : public testsupport::CNullIntegrator
{
public:
    // Keeps only a reference, so the record must outlive the double; the fixture's member does,
    // and can be read after the command has returned.
    explicit CSendingIntegrator(Handed& handed) : m_handed(handed) {}
    void Connect(int mode, const std::string&, int, const std::string& server) override
    {
        m_handed.calls.push_back("connect " + std::to_string(mode) + " " + server);
    }
    void Send() override { m_handed.calls.push_back("send"); }
    void SetAssayTableEntries(const AssayTableList& entries) override
    {
        m_handed.calls.push_back("entries " + std::to_string(entries.size()));
    }
    void SetAssayLibraries(const AssayLibraryList& libraries) override
    {
        m_handed.calls.push_back("libraries " + std::to_string(libraries.size()));
        for (const auto& library : libraries)
        {
            std::string tables;
            // A null list and an empty one both give an empty last field; names A and B give
            // "A,B".
            if (library->tableNames)
                for (const std::string& t : *library->tableNames)
                    tables += (tables.empty() ? "" : ",") + t;
            m_handed.libraries.push_back("library|" + library->name + "|" + library->description + "|" +
                                         library->source + "|" + tables);
            // Depth first: each crude is followed by its cuts, and each cut by its own properties,
            // before the next one starts.
            for (const auto& crude : library->crudes)
            {
                m_handed.libraries.push_back("crude|" + crude->name + "|" + crude->description);
                for (const auto& cut : crude->cuts)
                {
                    m_handed.libraries.push_back("cut|" + cut->name + "|" + cut->description);
                    for (const auto& p : cut->properties)
                        m_handed.libraries.push_back("property|" + p->name + "|" + p->description + "|" +
                                                     Number(p->value));
                }
            }
        }
    }

private:
    Handed& m_handed;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no extra line: "a\nb\n" gives two lines, while a blank line in the
    // middle is kept and would shift the comparison.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Equal line by line: texts exactly, a property's value to the precision
// the table cache keeps (single precision).
void ExpectSameLibraries(const std::vector<std::string>& handed, const std::vector<std::string>& read)
{
    // Stops this function on a length mismatch, since the loop indexes both lists by the size of
    // one.
    ASSERT_EQ(handed.size(), read.size()) << ::testing::PrintToString(handed);
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        if (read[i].rfind("property|", 0) != 0)
        {
            EXPECT_EQ(handed[i], read[i]);
            continue;
        }
        // The value follows the last bar, so a bar inside a name or description does not upset the
        // split.
        const std::size_t a = handed[i].rfind('|'), b = read[i].rfind('|');
        EXPECT_EQ(handed[i].substr(0, a), read[i].substr(0, b));
        const double x = std::atof(handed[i].c_str() + a + 1), y = std::atof(read[i].c_str() + b + 1);
        // The tolerance is relative above 1 and absolute below it: 250 may differ by 0.00025, 0.5
        // by 0.000001.
        EXPECT_NEAR(x, y, 1e-6 * std::max(1.0, std::fabs(y))) << read[i];
    }
}

class SendAssaysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallServiceImplementations();
        m_presenter.SetLogSink(nullptr);
        // Swapped before the first assertion that can end SetUp, because TearDown runs even then
        // and puts this pointer back.
        m_previous = SetMessagePresenter(&m_presenter);
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("Crude", Folder()));
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(Folder().string().c_str()), error)) << error.str();
        IQuorIntegratorWrapper::SetFactory([this] { return std::make_unique<CSendingIntegrator>(m_handed); });
        CQuorWinGlobalOptions& options = GetProgramOptions();
        options.SvcServerNickNameDefault = "Assays";
        options.SvcServerAndPortDefault = "127.0.0.1:8123";
        options.SvcDontShowDlgBeforeSending = 1;
    }
    void TearDown() override
    {
        // The factory captured this fixture, so it must be gone before the fixture is destroyed.
        IQuorIntegratorWrapper::SetFactory(nullptr);
        for (EngineEdition e :
             {EngineEdition::Standard, EngineEdition::Periodic, EngineEdition::Global, EngineEdition::GlobalPeriodic})
            GetEngineLibraries().ReleaseEdition(e);
        ReleaseWksFileCache(TRUE);
        SetMessagePresenter(m_previous);
        theApp.SetIdle(TRUE);
        Services::Get().ResetToHeadless();
    }
    fs::path Folder() const { return m_home.path() / "Crude"; }

    // Declared first and so destroyed last, after the temporary folder and the presenter.
    testsupport::AppStateGuard m_state;
    testsupport::TempFolder m_home{"send-assays"};
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    Handed m_handed;
};

} // namespace

TEST_F(SendAssaysTest, TheLibrariesHandedOverEqualTheAssayWorkbookReadByTheTagRules)
{
    CIntegrationCommands commands{IntegrationWindows()};
    commands.SendAssays();
    // Compares the whole list, so a repeated, missing or reordered call fails too.
    EXPECT_EQ(m_handed.calls,
              (std::vector<std::string>{"connect 0 127.0.0.1:8123", "entries 1", "libraries 1", "send"}));
    const std::vector<std::string> read =
        Lines(Output("/usr/bin/python3 '" + testsupport::TestDataFile("integration/send_assays.py").string() + "' '" +
                     (Folder() / "Crude.xlsx").string() + "' Crude 2>&1"));
    // The script's error output is merged into its text, so a failed start with a line or two
    // stops here and is printed.
    ASSERT_GT(read.size(), 2u) << ::testing::PrintToString(read);
    ExpectSameLibraries(m_handed.libraries, read);
    EXPECT_EQ(theApp.m_nAssayBasis, 1) << "the volume rows set the basis handed to the component";
}

TEST_F(SendAssaysTest, WithoutAServerNothingIsHandedOver)
{
    // Only the nickname is cleared; the address from SetUp stays, so one missing property is
    // enough to stop the command.
    GetProgramOptions().SvcServerNickNameDefault.Empty();
    CIntegrationCommands commands{IntegrationWindows()};
    commands.SendAssays();
    EXPECT_TRUE(m_handed.calls.empty()) << ::testing::PrintToString(m_handed.calls);
    // Must be fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(m_presenter.GetMessages().empty());
    EXPECT_EQ(m_presenter.GetMessages().back().text, "Cannot continue without the service properties completed!");
    EXPECT_FALSE(fs::exists(Folder() / "MPSPROB.MPS")) << "nothing compiled";
}
