// User tools: starting a tool with its references expanded and its
// arguments asked for, documents through the desktop, the marked tools at
// start-up and after a run, and the rules of the "Tools" dialog.
#include "ui/commands/AppCommands.h"
#include "ui/commands/UserTools.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Replaces the two hooks that would start programs or open documents with recorders, so a test
// reads from started and opened what would have run and in which order. Messages go to m_presenter
// in the same way.
class UserToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        EnableMessageBoxes(TRUE);
        // A copy of the whole set, taken before the two hooks below are replaced; TearDown needs
        // it to undo both.
        m_saved = AppCommands().Hooks();
        // Both recorders capture this, so they must not stay installed once the fixture is gone.
        AppCommands().Hooks().startProgram = [this](const CString& program, const std::vector<CString>& args,
                                                    const CString& folder, CString&) -> BOOL
        {
            // Only the first argument is recorded. Without arguments the empty text leaves two
            // blanks, as in "first-tool  in /srv/plans".
            started.push_back(program + " " + (args.empty() ? CString() : args.front()) + " in " + folder);
            return TRUE;
        };
        AppCommands().Hooks().openWithDesktop = [this](const CString& target, CString& error) -> BOOL
        {
            // Recorded before the answer is known, so refused targets are in the list too. The
            // error text is set even on success, which lets a test see that only the return value
            // counts.
            opened.push_back(target);
            error = "no handler";
            return target.Find(".xlsx") >= 0;
        };
        ::setenv("QUOR_TOOL_TEST_DIR", "/srv/plans", 1);
    }
    void TearDown() override
    {
        AppCommands().Hooks() = m_saved;
        // An empty function removes the prompt that a test may have installed; such a prompt can
        // refer to that test's local variables.
        SetAskToolArgumentsHook({});
        SetMessagePresenter(m_previous);
        ::unsetenv("QUOR_TOOL_TEST_DIR");
    }

    static CUserToolMenuItem Tool(const char* command, const char* args = "")
    {
        CUserToolMenuItem tool;
        tool.m_strCommand = command;
        tool.m_strMenuText = "&Tool";
        tool.m_strArguments = args;
        // Written in lower case while SetUp sets the variable in upper case, so each expected
        // "/srv/plans" also shows that references are matched without regard to case.
        tool.m_strInitialDirectory = "%quor_tool_test_dir%";
        return tool;
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    AppCommandHooks m_saved;
    std::vector<CString> started;
    std::vector<CString> opened;
};
} // namespace

TEST_F(UserToolsTest, ReferencesAreExpandedAndThePromptSeesTheExpandedText)
{
    CString prompted;
    SetAskToolArgumentsHook(
        [&prompted](const CString&, CString& arguments)
        {
            prompted = arguments;
            arguments = "edited";
            return TRUE;
        });
    CUserToolMenuItem tool = Tool("/bin/sh", "%QUOR_TOOL_TEST_DIR%/report.txt");
    tool.m_bAskForArguments = TRUE;
    EXPECT_TRUE(RunUserTool(tool));
    EXPECT_EQ(prompted.str(), "/srv/plans/report.txt");
    // The started program gets the edited text, not the expanded one the prompt was shown.
    EXPECT_EQ(started, (std::vector<CString>{"/bin/sh edited in /srv/plans"}));

    // A cancelled prompt starts nothing and fails quietly.
    SetAskToolArgumentsHook([](const CString&, CString&) { return FALSE; });
    EXPECT_FALSE(RunUserTool(tool));
    // Still the one start from the first run.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(m_presenter.GetMessages().empty());

    // An unknown reference is named and nothing starts.
    tool = Tool("/bin/sh", "%QUOR_NO_SUCH_VARIABLE_X%");
    EXPECT_FALSE(RunUserTool(tool));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(UserToolsTest, DocumentsOpenWithTheDesktopAndAMissingHandlerIsNamed)
{
    EXPECT_TRUE(RunUserTool(Tool("/srv/plans/margins.xlsx")));
    EXPECT_FALSE(RunUserTool(Tool("/srv/plans/notes.qq")));
    // Both targets reach the desktop hook, which accepts only names with ".xlsx"; the single
    // message below therefore belongs to notes.qq.
    EXPECT_EQ(opened, (std::vector<CString>{"/srv/plans/margins.xlsx", "/srv/plans/notes.qq"}));
    ASSERT_EQ(m_presenter.GetMessages().size(), 1u);
    EXPECT_NE(m_presenter.GetMessages()[0].text.Find("notes.qq"), -1);
    EXPECT_TRUE(started.empty());
}

TEST_F(UserToolsTest, MarkedToolsRunInListOrderAndWaitedToolsEnd)
{
    CUserToolList tools;
    CUserToolMenuItem first = Tool("first-tool");
    first.m_bRunAtStartup = TRUE;
    CUserToolMenuItem second = Tool("second-tool");
    second.m_bRunAfterModelExecution = TRUE;
    CUserToolMenuItem third = Tool("third-tool");
    third.m_bRunAtStartup = TRUE;
    third.m_bRunAfterModelExecution = TRUE;
    tools.Add(first);
    tools.Add(second);
    tools.Add(third);
    // The second tool lacks the start-up mark and is passed over; the third has both marks and
    // still runs here.
    RunStartupTools(tools);
    EXPECT_EQ(started, (std::vector<CString>{"first-tool  in /srv/plans", "third-tool  in /srv/plans"}));
    EXPECT_TRUE(AnyUserToolRunsAfterExecution(tools));

    // A tool that controls the execution runs to its end before the next.
    started.clear();
    CUserToolList after;
    CUserToolMenuItem waited = Tool("/bin/sh", "-c \"echo done > waited.txt\"");
    waited.m_bRunAfterModelExecution = TRUE;
    waited.m_bControlsExecution = TRUE;
    // The shell command writes to a relative name, so the file shows that the tool ran in its
    // initial directory.
    waited.m_strInitialDirectory = ::testing::TempDir().c_str();
    after.Add(waited);
    after.Add(second);
    // A file left by an earlier run would let the check below pass without the tool having run.
    std::remove((::testing::TempDir() + "waited.txt").c_str());
    RunUserToolsAfterExecution(after);
    // The shell's "test -s" gives 0 only for a file that exists and is not empty. It is asked
    // right after the call returns, so the tool must have ended by then.
    EXPECT_EQ(std::system(("test -s " + ::testing::TempDir() + "waited.txt").c_str()), 0);
    // The waited tool does not pass through the startProgram hook, which is why only the second
    // one is recorded.
    EXPECT_EQ(started, (std::vector<CString>{"second-tool  in /srv/plans"}));
}

TEST_F(UserToolsTest, ToolsDialogRules)
{
    // The folder is dropped, and so are the endings .exe and .bat in either case, while .cmd
    // stays. The "&" marks the first letter as the menu's access key.
    EXPECT_EQ(UserToolMenuText("/opt/tools/REPORT.EXE").str(), "&REPORT");
    EXPECT_EQ(UserToolMenuText("/opt/tools/tool.cmd").str(), "&tool.cmd");
    EXPECT_EQ(UserToolMenuText("/opt/tools/run.Bat").str(), "&run");

    CUserToolList tools;
    tools.m_nMaxTools = 3;
    // The model edits this very list, as the reads of tools below show, so the list must outlive
    // it.
    CToolsDialogModel model(tools);
    EXPECT_EQ(model.Current(), -1);
    EXPECT_FALSE(model.CanDelete());
    EXPECT_TRUE(model.Add("/bin/a"));
    EXPECT_TRUE(model.Add("/bin/b"));
    EXPECT_TRUE(model.Add("/bin/c"));
    EXPECT_FALSE(model.CanAdd()) << "the list is full";
    EXPECT_FALSE(model.Add("/bin/d"));
    // Each successful Add selects the new entry, giving 0, 1, 2; the refused fourth one leaves the
    // selection alone.
    EXPECT_EQ(model.Current(), 2);
    EXPECT_FALSE(model.CanMoveDown());
    // The selection travels with the entry: c goes from 2 to 1 to 0, and the list becomes c, a, b.
    model.MoveUp();
    model.MoveUp();
    EXPECT_EQ(model.Current(), 0);
    EXPECT_EQ(tools.GetAt(0).m_strMenuText.str(), "&c");
    EXPECT_FALSE(model.CanMoveUp());

    // Hide only for a tool run at start-up or exit; controlling the
    // execution only while it runs after the execution.
    CUserToolMenuItem& tool = *model.CurrentTool();
    EXPECT_FALSE(model.CanHide());
    tool.m_bRunAtShutdown = TRUE;
    EXPECT_TRUE(model.CanHide());
    tool.m_bRunAfterModelExecution = TRUE;
    tool.m_bControlsExecution = TRUE;
    EXPECT_TRUE(model.CanControlExecution());
    tool.m_bRunAfterModelExecution = FALSE;
    // The flag does not clear itself when the condition for it goes; this call brings the two back
    // into step.
    model.ApplyExecutionRule();
    EXPECT_FALSE(tool.m_bControlsExecution);
    EXPECT_FALSE(model.CanControlExecution());

    // Delete selects the entry before, or the first.
    model.SetCurrent(2);
    model.Delete();
    // From c, a, b the last entry is deleted and a at 1 is selected. Deleting c at 0 then leaves a
    // at 0, and deleting that leaves no selection, -1.
    EXPECT_EQ(model.Current(), 1);
    model.SetCurrent(0);
    model.Delete();
    EXPECT_EQ(model.Current(), 0);
    model.Delete();
    EXPECT_EQ(model.Current(), -1);
    EXPECT_EQ(tools.GetCount(), 0);
}

// Every tool has its Tools menu entry in list order; Hide, which only a
// start-up or shutdown tool can have, does not take it off the menu.
TEST_F(UserToolsTest, EveryToolHasItsMenuEntryHiddenOrNot)
{
    CUserToolList tools;
    for (const char* text : {"&Viewer", "&Sync", "&Backup"})
    {
        CUserToolMenuItem tool = Tool("/usr/bin/true");
        tool.m_strMenuText = text;
        tools.Add(tool);
    }
    tools.GetAt(1).m_bRunAtStartup = TRUE;
    tools.GetAt(1).m_bHideMenuItem = TRUE;
    const std::vector<std::pair<UINT, CString>> expected = {
        {ID_USER_TOOL_FIRST, "&Viewer"}, {ID_USER_TOOL_FIRST + 1, "&Sync"}, {ID_USER_TOOL_FIRST + 2, "&Backup"}};
    // The command is ID_USER_TOOL_FIRST plus the position in the list, so leaving out the hidden
    // entry would also have shifted the command of "&Backup".
    EXPECT_EQ(UserToolMenuItems(tools), expected);
}
