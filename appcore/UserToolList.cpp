/*
 * Reads and writes the user tools as numbered entries of one profile section, with their count
 * under ToolNumber. Two tables pair each key format with a tool field, and Load and Save both walk
 * them, so a field added to a table is stored and read back without further code.
 */
#include "appcore/UserToolList.h"

#include "platform/os/AppProfile.h"

namespace
{
// Entries count from 1: "ToolPathName%d" with k = 2 gives "ToolPathName2".
CString Entry(const char* format, int k)
{
    CString s;
    s.Format(format, k);
    return s;
}

struct FlagEntry
{
    const char* format;
    BOOL CUserToolMenuItem::*member;
};

// These are the key names as stored, the doubled "Tool" of the second included; a changed spelling
// would no longer find settings saved earlier.
const FlagEntry kFlags[] = {
    {"ToolAskArgumentsEntry%d", &CUserToolMenuItem::m_bAskForArguments},
    {"ToolToolRunMinimizedEntry%d", &CUserToolMenuItem::m_bRunMinimized},
    {"ToolRunAtStartupEntry%d", &CUserToolMenuItem::m_bRunAtStartup},
    {"ToolRunAtShutdownEntry%d", &CUserToolMenuItem::m_bRunAtShutdown},
    {"ToolHideMenuItemEntry%d", &CUserToolMenuItem::m_bHideMenuItem},
    {"ToolRunAfterModelExecutionEntry%d", &CUserToolMenuItem::m_bRunAfterModelExecution},
    {"ToolQuorControlsExecutionEntry%d", &CUserToolMenuItem::m_bControlsExecution},
};

struct TextEntry
{
    const char* format;
    CString CUserToolMenuItem::*member;
};

const TextEntry kTexts[] = {
    {"ToolPathName%d", &CUserToolMenuItem::m_strCommand},
    {"ToolMenuTextEntry%d", &CUserToolMenuItem::m_strMenuText},
    {"ToolArguments%d", &CUserToolMenuItem::m_strArguments},
    {"ToolInitialDirEntry%d", &CUserToolMenuItem::m_strInitialDirectory},
};
} // namespace

int CUserToolList::Load(CAppProfile& profile, LPCTSTR lpszSection)
{
    const int n = static_cast<int>(profile.GetProfileInt(lpszSection, "ToolNumber", 0));
    if (n < 1)
        return 0;
    for (int k = 1; k <= n; ++k)
    {
        auto tool = std::make_unique<CUserToolMenuItem>();
        for (const TextEntry& t : kTexts)
            (*tool).*t.member = profile.GetProfileString(lpszSection, Entry(t.format, k), "");
        for (const FlagEntry& f : kFlags)
            (*tool).*f.member = static_cast<BOOL>(profile.GetProfileInt(lpszSection, Entry(f.format, k), 0));
        // Appends to the tools the list already holds, so the number returned is that of the tools
        // read, not the size of the list.
        m_tools.push_back(std::move(tool));
    }
    return n;
}

void CUserToolList::Save(CAppProfile& profile, LPCTSTR lpszSection) const
{
    // Entries numbered above a smaller new count are not removed from the profile, but Load stops
    // at ToolNumber and does not read them.
    profile.WriteProfileInt(lpszSection, "ToolNumber", GetCount());
    for (int k = 1; k <= GetCount(); ++k)
    {
        const CUserToolMenuItem& tool = *m_tools[static_cast<size_t>(k - 1)];
        for (const TextEntry& t : kTexts)
            profile.WriteProfileString(lpszSection, Entry(t.format, k), tool.*t.member);
        for (const FlagEntry& f : kFlags)
            profile.WriteProfileInt(lpszSection, Entry(f.format, k), tool.*f.member);
    }
}

int LoadUserTools(CUserToolList& tools, CAppProfile& profile, LPCTSTR lpszSection)
{
    return tools.Load(profile, lpszSection);
}

void SaveUserTools(const CUserToolList& tools, CAppProfile& profile, LPCTSTR lpszSection)
{
    tools.Save(profile, lpszSection);
}
