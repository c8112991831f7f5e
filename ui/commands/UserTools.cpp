/*
 * Turns a tool's stored texts into a started process or an opened document. Both ways of starting
 * begin with the same expansion; one then hands the result to the application's hooks and returns
 * at once, the other runs its own process object and blocks until it ends. The automatic runs are
 * loops over these two that ignore single results, so a failed tool does not stop the rest. The
 * dialog model edits the list through a current index, -1 for none, which its methods move along
 * with the tools.
 */
#include "ui/commands/UserTools.h"
#include "resources/CommandIds.h"

#include "ui/commands/AppCommands.h"
#include "ui/commands/ModelCommands.h"
#include "appcore/RunLog.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/SystemUtils.h"

#include <filesystem>
#include <unistd.h>

namespace
{
AskToolArgumentsHook& AskArguments()
{
    // A local static is built on first use, so the hook can be set at any time, even during static
    // initialisation.
    static AskToolArgumentsHook hook;
    return hook;
}

// Expands the references of a text of at most 255 characters.
BOOL Expand(const CString& text, CString& expanded, CString& error)
{
    char buffer[256] = {};
    const std::string& source = text.str();
    // One byte is kept for the terminator: 255 characters pass, 256 are refused.
    if (source.size() >= sizeof buffer)
    {
        error = "the text is longer than 255 characters";
        return FALSE;
    }
    // std::string::copy writes no terminator; the zero-filled buffer supplies it.
    source.copy(buffer, source.size());
    if (!ExpandEnvironmentReferencesEx(buffer, sizeof buffer, &error))
        return FALSE;
    expanded = buffer;
    return TRUE;
}

void ToolFailed(const CString& text)
{
    WriteRunMessage(text, RUNMSG_ERROR);
    ShowWarning(text);
}

// A program is a file with execute permission, or a name found on the PATH.
bool IsProgram(const CString& command)
{
    const std::string path = PathToUtf8(command);
    if (path.find('/') != std::string::npos)
    {
        // With the error code a missing or unreadable path gives false instead of an exception. A
        // directory is refused although its execute bit is usually set.
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
    }
    return true;
}

// The flag is a pointer to member, so one loop serves start-up and shutdown.
void RunMarked(CUserToolList& tools, BOOL CUserToolMenuItem::*flag)
{
    for (int i = 0; i < tools.GetCount(); ++i)
        if (tools.GetAt(i).*flag)
            RunUserTool(tools.GetAt(i));
}
} // namespace

void SetAskToolArgumentsHook(AskToolArgumentsHook hook)
{
    AskArguments() = std::move(hook);
}

BOOL ExpandUserTool(const CUserToolMenuItem& tool, ExpandedUserTool& expanded)
{
    CString error;
    if (!Expand(tool.m_strArguments, expanded.arguments, error))
    {
        ToolFailed("The arguments of the tool " + tool.m_strMenuText + " could not be expanded: " + error);
        return FALSE;
    }
    // Asking comes after the expansion: the prompt starts with the expanded text, and what the
    // user types is not expanded again. A tool that asks while no hook is set is refused like a
    // cancelled prompt, without a message here.
    if (tool.m_bAskForArguments && (!AskArguments() || !AskArguments()(tool.m_strMenuText, expanded.arguments)))
        return FALSE;
    if (!Expand(tool.m_strCommand, expanded.command, error))
    {
        ToolFailed("The command of the tool " + tool.m_strMenuText + " could not be expanded: " + error);
        return FALSE;
    }
    // Emptied first because the caller's structure may hold an older folder. A directory that is
    // missing or expands to nothing takes the fallback below.
    expanded.folder.Empty();
    if (!tool.m_strInitialDirectory.IsEmpty() && !Expand(tool.m_strInitialDirectory, expanded.folder, error))
    {
        ToolFailed("The initial directory of the tool " + tool.m_strMenuText + " could not be expanded: " + error);
        return FALSE;
    }
    if (expanded.folder.IsEmpty())
        GetCurrentModelOrHomeDirectory(expanded.folder);
    return TRUE;
}

BOOL RunUserTool(const CUserToolMenuItem& tool)
{
    ExpandedUserTool expanded;
    if (!ExpandUserTool(tool, expanded))
        return FALSE;
    const AppCommandHooks& hooks = AppCommands().Hooks();
    CString error;
    if (IsProgram(expanded.command))
    {
        if (hooks.startProgram &&
            hooks.startProgram(expanded.command, SplitCommandLineArguments(expanded.arguments), expanded.folder, error))
            return TRUE;
        ToolFailed("The tool " + expanded.command + " could not be started: " + error);
        return FALSE;
    }
    // A document opens with the program the desktop gives its type.
    if (hooks.openWithDesktop && hooks.openWithDesktop(expanded.command, error))
        return TRUE;
    ToolFailed("No program is associated with " + expanded.command + ": " + error);
    return FALSE;
}

BOOL RunUserToolAndWait(const CUserToolMenuItem& tool)
{
    ExpandedUserTool expanded;
    if (!ExpandUserTool(tool, expanded))
        return FALSE;
    CProcess process;
    CProcess::Options options;
    options.workingDirectory = expanded.folder;
    options.stdinFromNull = TRUE;
    if (!process.Start(expanded.command, SplitCommandLineArguments(expanded.arguments), options))
    {
        ToolFailed("The tool " + expanded.command + " could not be started: " + process.GetLastError());
        return FALSE;
    }
    // The way the tool ended is not looked at: TRUE means that it was started and waited for.
    process.Wait();
    return TRUE;
}

void RunStartupTools(CUserToolList& tools)
{
    RunMarked(tools, &CUserToolMenuItem::m_bRunAtStartup);
}

void RunShutdownTools(CUserToolList& tools)
{
    RunMarked(tools, &CUserToolMenuItem::m_bRunAtShutdown);
}

BOOL AnyUserToolRunsAfterExecution(CUserToolList& tools)
{
    for (int i = 0; i < tools.GetCount(); ++i)
        if (tools.GetAt(i).m_bRunAfterModelExecution)
            return TRUE;
    return FALSE;
}

void RunUserToolsAfterExecution(CUserToolList& tools)
{
    for (int i = 0; i < tools.GetCount(); ++i)
    {
        const CUserToolMenuItem& tool = tools.GetAt(i);
        if (!tool.m_bRunAfterModelExecution)
            continue;
        if (tool.m_bControlsExecution)
            RunUserToolAndWait(tool);
        else
            RunUserTool(tool);
    }
}

CString UserToolMenuText(const CString& programPath)
{
    std::string name = std::filesystem::path(PathToUtf8(programPath)).filename().string();
    // Only the last extension counts: Plan.EXE gives "&Plan", a.b.exe gives "&a.b", and plan.v2
    // stays "&plan.v2".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        CString extension = name.substr(dot + 1).c_str();
        extension.MakeLower();
        if (extension == "exe" || extension == "com" || extension == "bat")
            name.erase(dot);
    }
    return CString("&") + name.c_str();
}

CUserToolMenuItem* CToolsDialogModel::CurrentTool()
{
    return m_current >= 0 && m_current < m_tools.GetCount() ? &m_tools.GetAt(m_current) : nullptr;
}

bool CToolsDialogModel::CanHide() const
{
    if (m_current < 0)
        return false;
    const CUserToolMenuItem& tool = m_tools.GetAt(m_current);
    return tool.m_bRunAtStartup || tool.m_bRunAtShutdown;
}

bool CToolsDialogModel::CanControlExecution() const
{
    return m_current >= 0 && m_tools.GetAt(m_current).m_bRunAfterModelExecution;
}

// RunUserToolsAfterExecution looks at m_bControlsExecution only for tools that run after the
// execution, so the flag is cleared when it would have no effect.
void CToolsDialogModel::ApplyExecutionRule()
{
    if (CUserToolMenuItem* tool = CurrentTool())
        if (!tool->m_bRunAfterModelExecution)
            tool->m_bControlsExecution = FALSE;
}

BOOL CToolsDialogModel::Add(const CString& programPath)
{
    if (!CanAdd())
        return FALSE;
    CUserToolMenuItem tool;
    tool.m_strCommand = programPath;
    tool.m_strMenuText = UserToolMenuText(programPath);
    m_tools.Add(tool);
    m_current = m_tools.GetCount() - 1;
    return TRUE;
}

// The tool above becomes current. Deleting the first of several keeps index 0, now the next tool;
// deleting the only one leaves -1.
void CToolsDialogModel::Delete()
{
    if (m_current < 0)
        return;
    m_tools.RemoveAt(m_current);
    if (m_tools.GetCount() == 0)
        m_current = -1;
    else if (m_current > 0)
        --m_current;
}

void CToolsDialogModel::MoveUp()
{
    if (!CanMoveUp())
        return;
    m_tools.Swap(m_current, m_current - 1);
    // The index follows the moved tool, so repeated calls carry the same tool upwards.
    --m_current;
}

void CToolsDialogModel::MoveDown()
{
    if (!CanMoveDown())
        return;
    m_tools.Swap(m_current, m_current + 1);
    ++m_current;
}

std::vector<std::pair<UINT, CString>> UserToolMenuItems(const CUserToolList& tools)
{
    std::vector<std::pair<UINT, CString>> entries;
    // The range includes its last id, hence + 1. An entry's id less ID_USER_TOOL_FIRST is the
    // tool's index in the list.
    const int room = static_cast<int>(ID_USER_TOOL_LAST - ID_USER_TOOL_FIRST) + 1;
    for (int i = 0; i < tools.GetCount() && i < room; ++i)
        entries.emplace_back(ID_USER_TOOL_FIRST + static_cast<UINT>(i), tools.GetAt(i).m_strMenuText);
    return entries;
}
