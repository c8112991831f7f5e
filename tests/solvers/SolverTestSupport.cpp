/*
 * Gives solve tests a private folder on disk and a known application state, then drives SolveLp
 * against both. A test creates a ModelFolder, puts the matrix and CONFIG.LPS into it, calls
 * PrepareRun and only then solves, because the solver reads the folder as well as theApp.
 * PrepareRun works on state shared by the whole test program, so it has to run before each
 * independent solve sequence. Messages recorded by the headless presenter are read back through
 * ShownMessages.
 */
#include "SolverTestSupport.h"

#include "tests/support/NetlibData.h"
#include "tests/support/RunForm.h"
#include "formats/SolutionFile.h"
#include "solvers/SolveLp.h"
#include "appcore/QUOR32App.h"
#include "host/ProgramStrings.h"

#include <gtest/gtest.h>
#include "appcore/Services.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "platform/lp/MpsReader.h"
#include "solvers/SolverSupport.h"
#include "util/HeadlessMessagePresenter.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace solvertest
{

const char* PathName(SolverPath path)
{
    return path == SolverPath::First ? "first path" : "second path";
}

ModelFolder::ModelFolder(const std::string& name)
{
    // The process id keeps test programs running at the same time apart; within one program the
    // name must differ between folders alive together.
    m_path = (fs::temp_directory_path() / ("quor-solvers-" + std::to_string(::getpid()) + "-" + name)).string();
    std::error_code ec;
    // Leftovers of an earlier run are removed, with errors ignored, as there is usually nothing to
    // delete. A failure to create the folder does throw.
    fs::remove_all(m_path, ec);
    fs::create_directories(m_path);
}

ModelFolder::~ModelFolder()
{
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

void ModelFolder::Write(const std::string& name, const std::string& text) const
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // solver opens it.
    std::ofstream(File(name), std::ios::binary) << text;
}

std::string ModelFolder::Read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string; Exists tells the two apart.
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ModelFolder::Exists(const std::string& name) const
{
    return fs::exists(File(name));
}

void ModelFolder::Remove(const std::string& name) const
{
    std::error_code ec;
    fs::remove(File(name), ec);
}

bool ModelFolder::WriteMatrix(const std::string& mpsText, std::string& error) const
{
    // The plain text is only an input for the conversion and is removed whether or not that
    // succeeds, leaving MPSPROB.MPS as the matrix.
    Write("plain.mps", mpsText);
    const bool ok = lptest::WriteRunForm(File("plain.mps"), File("MPSPROB.MPS"), error);
    Remove("plain.mps");
    return ok;
}

void ModelFolder::WriteConfig(const std::string& extraLines) const
{
    Write("CONFIG.LPS", "PROBLEM       =MPSPROB.MPS\n"
                        "SOLUTION      =SOLUTION.FIL\n"
                        "MIN-MAX       =MAX\n"
                        "ILAST = 0\n"
                        "* EPSOPT = 1e+30\n"
                        "CMASK = PURC**** SELL****\n"
                        "RMASK = PURC**** SELL****\n" +
                            extraLines);
}

void PrepareRun(SolverPath path)
{
    CQUOR32App& app = theApp;
    CQuorModelFile& model = CreateApplicationModel(app);
    // The application's model outlives the test: each run starts from the
    // default settings, whatever an earlier test set.
    model.m_settings.m_list.AssignFrom(&GetDefaultModelSettings().m_list, -1);
    // The choice of path and the fixed values must follow the reset to defaults, which would
    // overwrite them.
    model.m_settings.m_UseCplex.SetValue(path == SolverPath::First ? 1 : 0);
    model.m_settings.m_IMETHOD.SetValue(0);
    model.m_settings.m_NIALG.SetValue(3);
    model.m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    model.m_settings.m_LPMatrixRows.SetValue(100000);
    model.m_settings.m_LPMatrixColumns.SetValue(100000);
    app.m_solveCount = -1;
    app.m_bStopRequested = false;
    app.m_bStopAtIntegerSolution = FALSE;
    app.m_bRecursionPassDone = FALSE;
    FixedMipVariables().m_items.clear();
    // With another kind of presenter the cast gives null and nothing is cleared.
    if (auto* p = dynamic_cast<CHeadlessMessagePresenter*>(&Services::Get().messages()))
        p->Clear();
}

NetlibRun SolveNetlibThroughSolveLp(const std::string& name, SolverPath path)
{
    NetlibRun run;
    const std::string source = lptest::NetlibFile(name, run.error);
    if (source.empty())
        return run;
    ModelFolder folder("netlib-" + name + (path == SolverPath::First ? "-1" : "-2"));
    // An early return leaves converted false and both results at -1, with the reason in run.error.
    if (!lptest::WriteRunForm(source, folder.File("MPSPROB.MPS"), run.error))
        return run;
    run.converted = true;
    folder.WriteConfig();
    PrepareRun(path);
    run.loadResult = SolveLp(folder.Dir(), "RUN.LST", "LOAD", false);
    run.result = SolveLp(folder.Dir(), "RUN.LST", "", false, run.objective);
    SolutionFileData data;
    CString error;
    if (ReadSolutionFile(CString(folder.File("SOLUTION.FIL")), data, error))
        run.solutionRecords = static_cast<int>(data.records.size());
    else
        run.error = error.str();
    // The texts of the shown messages are added to the error, so a failing test can print why the
    // solve ended differently.
    if (run.result != 1)
    {
        for (const CString& m : ShownMessages())
            run.error += m.str() + "\n";
    }
    return run;
}

std::vector<CString> ShownMessages()
{
    std::vector<CString> out;
    if (auto* p = dynamic_cast<CHeadlessMessagePresenter*>(&Services::Get().messages()))
        for (const MessageBoxRequest& m : p->GetMessages())
            out.push_back(m.text);
    return out;
}

} // namespace solvertest

namespace
{
// The test program installs the string blocks once before its first test, as
// the program does at start-up.
class StringBlocks : public ::testing::Environment
{
public:
    void SetUp() override { InstallProgramStrings(); }
};

// Initialising this constant registers the environment before main runs the tests; GoogleTest
// takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const kStringBlocks = ::testing::AddGlobalTestEnvironment(new StringBlocks);
} // namespace
