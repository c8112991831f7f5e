// The output panes after a run from the window: the Refinery example opened
// in the window, run with F5's command and the execution dialog confirmed;
// then, with no refresh, the Reports, Solution Files and Flowsheets panes
// list exactly the files `ls` shows for their masks, and the lists are not
// empty.
#include "app/gui/MainFrame.h"
#include "run/FileOpening.h"
#include "gui/framework/CommandActions.h"
#include "platform/os/Path.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/gui/ModelTreeView.h"
#include "ui/tree/gui/QuorModelTree.h"
#include "util/PathUtils.h"

#include <QDialog>
#include <QListWidget>

#include <fnmatch.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Folded(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file items of a pane (leaves labelled with a file name, not marked
// missing), in lower case: labels spell names as the program does, the engine
// may write them in other letters.
std::set<std::string> FileItems(CQuorTreeViewBase& view)
{
    static const std::regex fileName(R"([^ /]+\.[A-Za-z0-9]+)");
    std::set<std::string> names;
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

// What the folder holds that matches one of the masks, case ignored, in lower case.
std::set<std::string> Listed(const fs::path& folder, std::initializer_list<const char*> masks)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        for (const char* mask : masks)
            if (::fnmatch(mask, entry.path().filename().c_str(), FNM_CASEFOLD) == 0)
                names.insert(Folded(entry.path().filename().string()));
    return names;
}

class CRecordingWindows : public IFileOpeningWindows
{
public:
    BOOL OpenTextDocument(const CString& path) override { return Note(path); }
    BOOL OpenReportDocument(const CString& path) override { return Note(path); }
    BOOL OpenFlowsheets(const CString& path) override { return Note(path); }
    BOOL OpenScheduleDocument(const CString& path) override { return Note(path); }
    BOOL OpenSubmodelCalculator(const CString& path) override { return Note(path); }
    BOOL OpenWithAssociatedProgram(const CString& path) override { return Note(path); }
    std::vector<std::string> opened;

private:
    BOOL Note(const CString& path)
    {
        opened.push_back(path.str());
        return TRUE;
    }
};
} // namespace

TEST_F(RefineryGuiTest, OutputPanesListWhatAWindowRunWrote)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    auto* set = dynamic_cast<CQuorModelTree*>(frame->ModelTrees().GetActiveModelTree());
    ASSERT_NE(set, nullptr);
    const auto pane = [&](ExplorerTreeKind kind) -> CQuorTreeViewBase&
    {
        CModelTreeView* view = set->View(kind);
        EXPECT_NE(view, nullptr);
        return view->Tree();
    };
    EXPECT_TRUE(FileItems(pane(ExplorerTreeKind::Flowsheets)).empty()) << "the example has never run";

    {
        // No case ticked: the base case runs.
        ExecutionDialogAnswerer confirm(
            [](QDialog& dialog)
            {
                auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1148"));
                ASSERT_NE(list, nullptr);
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setCheckState(Qt::Unchecked);
            });
        frame->Actions().Execute(ID_RUN_START);
        ASSERT_EQ(confirm.shown, 1);
    }

    const fs::path folder = Folder();
    // The Reports pane: logs, listings and the HTML and text reports of the
    // run and of each case.
    const std::set<std::string> reports = FileItems(pane(ExplorerTreeKind::Reports));
    EXPECT_EQ(reports, Listed(folder, {"ExecutionLog.lst",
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
                                       "Across.htm",
                                       "Across??????.htm",
                                       "Across.txt",
                                       "Across??????.txt",
                                       "TRANCOL.htm",
                                       "RANGE.htm"}));
    EXPECT_TRUE(reports.count("executionlog.lst"));
    EXPECT_TRUE(reports.count("primaldual000000.htm"));
    EXPECT_TRUE(reports.count("across000000.htm")) << "a standard model's Across the Page report";

    // Solution Files: matrices, the results file and the workbooks, those the
    // reports write (always .xlsx) beside those of the model's extension.
    const std::set<std::string> solution = FileItems(pane(ExplorerTreeKind::Solution));
    EXPECT_EQ(solution, Listed(folder, {"MpsProb*.Mps", "MpsBcd*.Mps", "NEXF*.Mps", "Results.Mdb", "SDMAP*.Xls",
                                        "PD*.Xls", "TRANCOL*.Xls", "CaseComparison*.Xls", "PrimalDual*.xlsx",
                                        "SummarySolution*.xlsx", "TRANCOL*.xlsx", "SDMAP*.xlsx", "SDSUM*.xlsx",
                                        "PRMAP*.xlsx", "BLMAP*.xlsx", "UTMAP*.xlsx", "PROWS*.xlsx"}));
    EXPECT_TRUE(solution.count("mpsprob.mps"));
    EXPECT_TRUE(solution.count("primaldual000000.xlsx"));
    EXPECT_TRUE(solution.count("summarysolution000000.xlsx"));

    const std::set<std::string> flowsheets = FileItems(pane(ExplorerTreeKind::Flowsheets));
    EXPECT_EQ(flowsheets, Listed(folder, {"Resul*.flo"}));
    EXPECT_FALSE(flowsheets.empty()) << "the run's flowsheet";

    // Opening an item hands over the file as the file system spells it.
    CRecordingWindows windows;
    SetFileOpeningWindows(&windows);
    for (const char* label : {"MpsProb.Mps", "OPTWARN.lst", "Result.flo", "ExecutionLog.lst"})
        OpenFileByType(MakeAbsolutePath(CString(folder.string().c_str()), label));
    SetFileOpeningWindows(nullptr);
    ASSERT_EQ(windows.opened.size(), 3u) << "the matrix goes to the matrix program, not a window";
    for (const std::string& path : windows.opened)
        EXPECT_TRUE(fs::is_regular_file(PathToUtf8(CString(path.c_str())))) << path;
    frame.reset();
    ShutDownWindow();
}
