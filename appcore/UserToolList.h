// The user tools of the Tools menu as the application profile keeps them:
// "ToolNumber" and, for each tool k from 1, its four texts and seven flags.
// Starting the tools and the menu belong to the window layer.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

class CAppProfile;

struct CUserToolMenuItem
{
    CString m_strCommand;                   // "ToolPathName%d"
    CString m_strMenuText;                  // "ToolMenuTextEntry%d"
    CString m_strArguments;                 // "ToolArguments%d"
    CString m_strInitialDirectory;          // "ToolInitialDirEntry%d"
    BOOL m_bAskForArguments = FALSE;        // "ToolAskArgumentsEntry%d"
    BOOL m_bRunMinimized = FALSE;           // "ToolToolRunMinimizedEntry%d"
    BOOL m_bRunAtStartup = FALSE;           // "ToolRunAtStartupEntry%d"
    BOOL m_bRunAtShutdown = FALSE;          // "ToolRunAtShutdownEntry%d"
    BOOL m_bHideMenuItem = FALSE;           // "ToolHideMenuItemEntry%d"
    BOOL m_bRunAfterModelExecution = FALSE; // "ToolRunAfterModelExecutionEntry%d"
    BOOL m_bControlsExecution = FALSE;      // "ToolQuorControlsExecutionEntry%d"
};

class CUserToolList
{
public:
    // Appends the tools stored in the section; returns "ToolNumber" (0 when below 1).
    int Load(CAppProfile& profile, LPCTSTR lpszSection);
    // Writes "ToolNumber" and every tool; entries of a longer earlier list stay.
    void Save(CAppProfile& profile, LPCTSTR lpszSection) const;
    void DeleteAll() { m_tools.clear(); }
    int GetCount() const { return static_cast<int>(m_tools.size()); }
    CUserToolMenuItem& GetAt(int nIndex) { return *m_tools[static_cast<size_t>(nIndex)]; }
    const CUserToolMenuItem& GetAt(int nIndex) const { return *m_tools[static_cast<size_t>(nIndex)]; }
    void Add(const CUserToolMenuItem& tool) { m_tools.push_back(std::make_unique<CUserToolMenuItem>(tool)); }
    void RemoveAt(int nIndex) { m_tools.erase(m_tools.begin() + nIndex); }
    void Swap(int a, int b) { std::swap(m_tools[static_cast<size_t>(a)], m_tools[static_cast<size_t>(b)]); }
    // Empties the list and copies every tool of the other and its most tools.
    void CopyFrom(const CUserToolList& other)
    {
        m_tools.clear();
        for (const auto& tool : other.m_tools)
            Add(*tool);
        m_nMaxTools = other.m_nMaxTools;
        m_strHelpTopic = other.m_strHelpTopic;
    }

    int m_nMenuItemsShown = 0;
    int m_nMaxTools = 8;
    int m_nFirstCommandId = 0;
    CString m_strHelpTopic;

private:
    std::vector<std::unique_ptr<CUserToolMenuItem>> m_tools;
};

int LoadUserTools(CUserToolList& tools, CAppProfile& profile, LPCTSTR lpszSection);
void SaveUserTools(const CUserToolList& tools, CAppProfile& profile, LPCTSTR lpszSection);
