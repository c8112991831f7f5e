// The user tools of the Tools menu: starting a tool (its texts' environment
// references expanded, its arguments asked for when it wants), the tools run
// at start-up, at exit and after a model execution, and the rules of the
// "Tools" dialog that edits a copy of the list.
#pragma once

#include "appcore/UserToolList.h"

#include <functional>
#include <utility>
#include <vector>

// Asks for a tool's arguments (dialog 7003 "Tool Arguments", starting with
// the expanded text); FALSE when the user cancelled.
using AskToolArgumentsHook = std::function<BOOL(const CString& menuText, CString& arguments)>;
void SetAskToolArgumentsHook(AskToolArgumentsHook hook);

// What starting a tool uses, expanded: command, arguments (split into an
// argument vector, never a shell line) and folder (the model folder, else
// the home directory, when the tool names none). FALSE with a message when
// a reference cannot be expanded or the user cancelled the prompt.
struct ExpandedUserTool
{
    CString command;
    CString arguments;
    CString folder;
};
BOOL ExpandUserTool(const CUserToolMenuItem& tool, ExpandedUserTool& expanded);

// Starts the tool without waiting: a program with its arguments, a document
// with the desktop's handler. FALSE, with an error message naming the tool,
// when it could not be started.
BOOL RunUserTool(const CUserToolMenuItem& tool);
// Starts the tool and waits for it to end. FALSE with a message when it
// could not be started.
BOOL RunUserToolAndWait(const CUserToolMenuItem& tool);

// The tools marked to run at start-up, at exit, in list order.
void RunStartupTools(CUserToolList& tools);
void RunShutdownTools(CUserToolList& tools);
BOOL AnyUserToolRunsAfterExecution(CUserToolList& tools);

// The Tools menu's user tool entries (command id, menu text), one for every
// tool of the list in order, as far as the command range reaches. The Hide
// switch of a start-up or shutdown tool does not take it off the menu.
std::vector<std::pair<UINT, CString>> UserToolMenuItems(const CUserToolList& tools);
// The tools marked to run after a model execution, in list order: those
// that control the execution are waited for; a failure does not stop the others.
void RunUserToolsAfterExecution(CUserToolList& tools);

// The "Tools" dialog's rules over a copy of the list.
class CToolsDialogModel
{
public:
    explicit CToolsDialogModel(CUserToolList& tools) : m_tools(tools) { m_current = tools.GetCount() > 0 ? 0 : -1; }

    CUserToolList& Tools() { return m_tools; }
    int Current() const { return m_current; }
    CUserToolMenuItem* CurrentTool();
    void SetCurrent(int index) { m_current = index >= 0 && index < m_tools.GetCount() ? index : -1; }

    // The enabling rules of the buttons and check boxes.
    bool CanDelete() const { return m_current >= 0; }
    bool CanAdd() const { return m_tools.GetCount() < m_tools.m_nMaxTools; }
    bool CanMoveUp() const { return m_current > 0; }
    bool CanMoveDown() const { return m_current >= 0 && m_current + 1 < m_tools.GetCount(); }
    bool CanHide() const;
    bool CanControlExecution() const;
    // "Run After Model Execution" unchecked clears "Quor Controls Execution".
    void ApplyExecutionRule();

    // Appends a tool for the program: its path as command, "&" and the file
    // name as menu text (without an exe, com or bat extension, any case);
    // it becomes current. FALSE when the list is full.
    BOOL Add(const CString& programPath);
    void Delete();
    void MoveUp();
    void MoveDown();

private:
    CUserToolList& m_tools;
    int m_current = -1;
};

// The menu text a new tool gets for its program.
CString UserToolMenuText(const CString& programPath);
