// The tree commands against outside programs: a stand-in desktop opener
// first on PATH records what it is asked to open, and ls lists the model
// folder the analytics commands change.
#include "appcore/AppSession.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = std::filesystem;

std::string Output(const std::string& command)
{
    // Stays empty when the command cannot be started. Only standard output is collected.
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            out += buffer;
        pclose(pipe);
    }
    return out;
}

class TreePeerTest : public ::testing::Test
{
protected:
    // Declared first, so it is set up before the other members and released after them.
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home{"tree-peer"};
    testsupport::TempFolder bin{"tree-peer-bin"};
    std::string oldPath;
    CString folder;
    CQuorModelFile model;
    // The view is given the address of the model, so it is declared after it and destroyed before
    // it.
    std::unique_ptr<CQuorTreeViewBase> view;
    TreeCommandUi ui;

    void SetUp() override
    {
        GetProgramOptions().Load();
        // Without the recursive option only the files directly in the source folder are copied.
        // The blank in "My Model" is there to show whether a path is split into several arguments.
        fs::copy(testsupport::TestDataDir() / "trees" / "Model", home.path() / "My Model");
        fs::copy_file(testsupport::TestDataDir() / "trees" / "AddWorkbook" / "Plant.xlsx",
                      home.path() / "My Model" / "Plant 1.xlsx");
        folder = (home.path() / "My Model").string();
        model.m_strModelName = "My Model";
        model.SetModelDirectory(folder);
        auto* sell = new CQuorModelFileTable("SELL", 8);
        // The source text is in lower case while the file on disk is "Plant 1.xlsx", so opening it
        // has to find the real spelling.
        sell->AddSourceText("plant 1.xlsx[sell]", true, COleDateTime());
        model.m_tables.Add(sell);
        // The stand-in opener writes one argument a line.
        const std::string script = bin / "xdg-open";
        // The script overwrites args.txt on every run, so the file holds the arguments of the
        // latest open only. The stream is a temporary and is closed before the script can be run.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (bin / "args.txt")
                              << "'\n";
        ::chmod(script.c_str(), 0755);
        if (const char* p = std::getenv("PATH"))
            oldPath = p;
        ::setenv("PATH", (bin.str() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    void Fill(ExplorerTreeKind kind)
    {
        view = std::make_unique<CQuorTreeViewBase>(kind);
        view->SetModelFile(&model);
        TreeFillContext context;
        context.currentModelDirectory = folder;
        context.currentModelName = model.m_strModelName;
        context.analyticsFolder = (testsupport::TestDataDir() / "trees" / "Analytics").string();
        // The context is captured by value because the view calls this function after Fill has
        // returned.
        view->SetContextSource([context]() { return context; });
        // Comes last, since the tree is built from the model and the context set above.
        view->InitTree();
    }
    // An unknown label leaves no current item.
    void Select(const char* label) { view->Tree().SetCurrent(view->Tree().Root().FindByLabel(label)); }
    void Run(UINT id) { CTreeCommands(*view, ui, AppSession()).Execute(id); }

    // The user workbooks as ls shows them (titles in name order, ignoring
    // case) and as the tree shows them.
    std::string Listed()
    {
        // The quotes keep the folder's blank from splitting the path. Sorting without regard to
        // case has to match the order of the tree, because the two texts are compared as they are.
        return Output("cd '" + std::string(folder) + "' && ls -1 *.xlsx | sed 's/\\.xlsx$//' | LC_ALL=C sort -f");
    }
    std::string Shown()
    {
        std::string names;
        // A missing "User" folder gives an empty text.
        const CTreeNode* user = view->Tree().Root().FindByLabel("User");
        for (int i = 0; user != nullptr && i < user->ChildCount(); ++i)
            names += user->Child(i)->Label().str() + "\n";
        return names;
    }
};
} // namespace

TEST_F(TreePeerTest, AWorkbookSourceOpensWithItsAbsolutePathAsOneArgument)
{
    Fill(ExplorerTreeKind::Tables);
    Select("plant 1.xlsx[sell]");
    ASSERT_NE(view->Tree().Current(), nullptr);
    Run(ID_TREE_OPEN_TABLE);
    std::ifstream args(bin / "args.txt");
    std::stringstream text;
    text << args.rdbuf();
    // One argument: the whole absolute path, its blank included, spelled as
    // on disk though the source text is kept in lower case.
    EXPECT_EQ(text.str(), folder.str() + "/Plant 1.xlsx\n");
}

TEST_F(TreePeerTest, AnalyticsCommandsChangeTheFolderAndTheTreeAlike)
{
    Fill(ExplorerTreeKind::Reports);
    CString typed;
    // The answer is read from the variable when the command asks, so setting it before each Run
    // decides the name used.
    ui.askName = [&](const CString&, CString& name)
    {
        name = typed;
        return true;
    };
    ui.askYesNo = [](const CString&) { return true; };
    // The spreadsheet's lock file (~$Sales.xlsx) is no workbook of the user's.
    const auto lsWithoutLocks = [&]()
    {
        std::string out;
        std::istringstream lines(Listed());
        // Searching from position 0 backwards tests the start of the line only: "~$Sales" is
        // dropped, while a name with those characters further on is kept.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("~$", 0) != 0)
                out += line + "\n";
        return out;
    };
    // Compared before any command runs, so that a later difference comes from the command and not
    // from the starting state.
    EXPECT_EQ(Shown(), lsWithoutLocks());
    typed = "Sales Copy";
    Select("Sales");
    Run(ID_TREE_ANALYTICS_COPY);
    EXPECT_EQ(Shown(), lsWithoutLocks());
    typed = "Margins";
    Select("Sales Copy");
    Run(ID_TREE_ANALYTICS_RENAME);
    EXPECT_EQ(Shown(), lsWithoutLocks());
    EXPECT_NE(Shown().find("Margins"), std::string::npos);
    // Looked up under "User" because a template is also called Margins, and a search from the root
    // could find that one instead.
    view->Tree().SetCurrent(view->Tree().Root().FindByLabel("User")->FindByLabel("Margins"));
    Run(ID_TREE_ANALYTICS_DELETE);
    EXPECT_EQ(Shown(), lsWithoutLocks());
    // Only the "User" folder is listed, so the template of the same name does not disturb this
    // check.
    EXPECT_EQ(Shown().find("Margins"), std::string::npos);
}

// Opening a template makes a copy in the model folder under a free name,
// shows it under "User" and opens the copy.
TEST_F(TreePeerTest, AnAnalyticsTemplateOpensAsACopyInTheModelFolder)
{
    Fill(ExplorerTreeKind::Reports);
    // The same template is opened twice. The first copy takes the free name Margins, and the
    // second finds it taken and becomes "Margins 2".
    for (const char* copy : {"Margins", "Margins 2"})
    {
        // Fetched anew on each pass, because opening the template changes the tree. After the
        // first pass "User" holds a Margins too, so the search is limited to the templates.
        const CTreeNode* templates = view->Tree().Root().FindByLabel("Templates");
        ASSERT_NE(templates, nullptr);
        view->Tree().SetCurrent(const_cast<CTreeNode*>(templates)->FindByLabel("Margins"));
        Run(ID_TREE_OPEN_REPORT);
        std::ifstream args(bin / "args.txt");
        std::stringstream text;
        text << args.rdbuf();
        EXPECT_EQ(text.str(), folder.str() + "/" + copy + ".xlsx\n");
        EXPECT_TRUE(fs::exists(fs::path(folder.str()) / (std::string(copy) + ".xlsx"))) << copy;
    }
    // The line break is part of the search, so the label has to end after the 2.
    EXPECT_NE(Shown().find("Margins 2\n"), std::string::npos);
    EXPECT_EQ(Shown(), Output("cd '" + std::string(folder) +
                              "' && ls -1 *.xlsx | grep -v '^~' | sed 's/\\.xlsx$//' | LC_ALL=C sort -f"));
}
