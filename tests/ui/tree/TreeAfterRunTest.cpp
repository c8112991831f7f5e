// The output panes after a real run: `quor run` on a copy of the Refinery
// example, then the Reports and Solution Files panes of the opened model list
// exactly the files `ls` shows for their masks.
#include "app/core/QUOR32App.h"
#include "engine/run/FileOpening.h"
#include "engine/run/ServiceInstallation.h"
#include "model/ModelSummary.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/os/Path.h"
#include "util/PathUtils.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <fnmatch.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Runs the command through the shell and returns what it writes to standard output; error output
// comes along only when the command redirects it itself. If popen fails, the result is empty and
// *status keeps the caller's value, so a caller that starts it at -1 sees a failure.
std::string Output(const std::string& command, int* status = nullptr)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        // fread gives 0 at the end of the output or on an error, which ends the loop. Appending
        // exactly n bytes keeps the unfilled rest of the buffer out of the result.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        // pclose waits for the command to end and returns a wait status, not an exit code: after
        // an exit with 3, WEXITSTATUS gives the 3 back. A command ended by a signal is reported as
        // -1, so it cannot pass for success.
        const int raw = ::pclose(pipe);
        if (status != nullptr)
            *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    return out;
}

std::string Folded(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and a plain char above 127 can be negative.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file items of a pane (leaves labelled with a file name, not marked
// missing), in lower case: labels spell names as the program does, the engine
// may write them in other letters.
std::set<std::string> FileItems(CQuorTreeViewBase& view)
{
    // The whole label has to match: characters other than blank and slash, a dot, then letters or
    // digits. "MpsProb.Mps" matches; a group title without a dot, or a label with a blank in it,
    // does not.
    static const std::regex fileName(R"([^ /]+\.[A-Za-z0-9]+)");
    // A set, so a file shown in two groups counts once and the order of the items plays no part in
    // the comparison.
    std::set<std::string> names;
    // A std::function and not auto, because the lambda calls itself by name for the children.
    const std::function<void(const CTreeNode&)> walk = [&](const CTreeNode& node)
    {
        if (node.ChildCount() == 0 && node.Image() != IMG_FLOWSHEET_MISSING &&
            std::regex_match(node.Label().str(), fileName))
            names.insert(Folded(node.Label().str()));
        for (int i = 0; i < node.ChildCount(); ++i)
            walk(*node.Child(i));
    };
    walk(view.Tree().Root());
    return names;
}

// What `ls` lists of the folder that matches one of the masks, case ignored,
// in lower case.
std::set<std::string> Listed(const fs::path& folder, std::initializer_list<const char*> masks)
{
    std::set<std::string> names;
    // With -1 there is one name per line, so getline returns a whole name even when it holds
    // blanks. Names that begin with a dot are left out by ls.
    std::istringstream lines(Output("ls -1 '" + folder.string() + "'"));
    for (std::string name; std::getline(lines, name);)
        for (const char* mask : masks)
            if (::fnmatch(mask, name.c_str(), FNM_CASEFOLD) == 0)
                names.insert(Folded(name));
    return names;
}

// Takes the place of the windows that would show a file. The open methods all end in Note, which
// stores the path and reports success, so the test can check what was handed over without a
// window.
class CRecordingWindows : public IFileOpeningWindows
{
public:
    BOOL OpenTextDocument(const CString& path) override { return Note(path); }
    BOOL OpenReportDocument(const CString& path) override { return Note(path); }
    BOOL OpenFlowsheets(const CString& path) override { return Note(path); }
    BOOL OpenScheduleDocument(const CString& path) override { return Note(path); }
    BOOL OpenSubmodelCalculator(const CString& path) override { return Note(path); }
    BOOL OpenWithAssociatedProgram(const CString& path) override { return Note(path); }
    // Paths in the order of the calls; which of the open methods was used is not recorded.
    std::vector<std::string> opened;

private:
    BOOL Note(const CString& path)
    {
        opened.push_back(path.str());
        return TRUE;
    }
};
} // namespace

TEST(TreeAfterRunTest, OutputPanesListWhatTheRunWrote)
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home("tree-run");
    const fs::path folder = home.path() / "Refinery";
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
    int status = -1;
    // The run gets a settings folder inside the temporary one, so it does not depend on the
    // settings of whoever runs the test. If cd fails, the program is not started and the status is
    // not 0. The redirection puts the program's error text into log, which the assertion below
    // prints.
    const std::string log =
        Output("cd '" + home.str() + "' && QUOR_SETTINGS_DIR='" + (home.path() / "settings").string() +
                   "' '" QUOR_PROGRAM_PATH "' run '" + folder.string() + "' 2>&1",
               &status);
    ASSERT_EQ(status, 0) << log;

    InstallServiceImplementations();
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    // The presenter is a local object, so the one returned here is put back at the end of the
    // test.
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    GetProgramOptions().Load();
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    // Taken after the model was opened, since it describes the application's present state. Each
    // view's source holds its own copy, so the panes are all filled from the same context.
    const TreeFillContext context = TreeFillContext::FromApplication();
    const auto fill = [&](ExplorerTreeKind kind)
    {
        auto view = std::make_unique<CQuorTreeViewBase>(kind);
        view->SetModelFile(theApp.m_model.get());
        view->SetContextSource([context]() { return context; });
        // Comes last, so that the model and the context source are in place when the tree is
        // filled.
        view->InitTree();
        return view;
    };
    // The masks of the Reports pane's groups for this model's settings (a
    // standard model: full solution, primal/dual, summary and index reports,
    // each with its numbered copies).
    auto reports = fill(ExplorerTreeKind::Reports);
    // Six question marks stand for exactly six characters, hence two masks per report:
    // FullSolution.htm fits only the first, FullSolution000001.htm only the second, and
    // FullSolution12.htm neither.
    EXPECT_EQ(FileItems(*reports), Listed(folder, {"ExecutionLog.lst",
                                                   "IterationLog.lst",
                                                   "OPTWARN.lst",
                                                   "WARN.lst",
                                                   "SMALL.lst",
                                                   "CYCLE*.lst",
                                                   "Validation.lst",
                                                   "FullSolution.htm",
                                                   "FullSolution??????.htm",
                                                   "FullSolution.txt",
                                                   "FullSolution??????.txt",
                                                   "PrimalDual.htm",
                                                   "PrimalDual??????.htm",
                                                   "PrimalDual.txt",
                                                   "PrimalDual??????.txt",
                                                   "SummarySolution.htm",
                                                   "SummarySolution??????.htm",
                                                   "SummarySolution.txt",
                                                   "SummarySolution??????.txt",
                                                   "SolutionIndex.htm",
                                                   "SolutionIndex??????.htm",
                                                   "TRANCOL.htm",
                                                   "RANGE.htm"}));
    // The comparison above would also hold for two empty sets; this shows that the pane really
    // lists something the run wrote.
    EXPECT_TRUE(FileItems(*reports).count("executionlog.lst"));
    auto solution = fill(ExplorerTreeKind::Solution);
    EXPECT_EQ(FileItems(*solution), Listed(folder, {"MpsProb*.Mps", "MpsBcd*.Mps", "NEXF*.Mps", "Results.Mdb",
                                                    "SDMAP*.Xls", "PD*.Xls", "TRANCOL*.Xls", "CaseComparison*.Xls"}));
    EXPECT_TRUE(FileItems(*solution).count("mpsprob.mps"));
    auto flowsheets = fill(ExplorerTreeKind::Flowsheets);
    EXPECT_EQ(FileItems(*flowsheets), Listed(folder, {"Resul*.flo"}));
    EXPECT_EQ(FileItems(*flowsheets).size(), 7u) << "the run's flowsheet and one per case";

    // Opening an item hands over the file as the file system spells it.
    CRecordingWindows windows;
    SetFileOpeningWindows(&windows);
    for (const char* label : {"MpsProb.Mps", "OPTWARN.lst", "Result.flo", "ExecutionLog.lst"})
        OpenFileByType(MakeAbsolutePath(CString(folder.string().c_str()), label));
    // The recorder is a local object, so it is taken out of use before it goes out of scope; its
    // list stays readable for the checks below.
    SetFileOpeningWindows(nullptr);
    ASSERT_EQ(windows.opened.size(), 3u) << "the matrix goes to the matrix program, not a window";
    // On a file system that tells upper from lower case, a path in the wrong letters is not found,
    // so this checks the spelling as well as the existence.
    for (const std::string& path : windows.opened)
        EXPECT_TRUE(fs::is_regular_file(PathToUtf8(CString(path.c_str())))) << path;
    SetMessagePresenter(previous);
}
