/*
 * Holds the application object's state and forwards model folder and model tree requests to the
 * services that carry them out. Its instance check scans /proc once for each program name and adds
 * up the matches. QuorApp builds the shared object on its first call.
 */
#include "app/core/QUOR32App.h"

#include "app/core/FrameNotifications.h"
#include "app/core/Services.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <strings.h>

const char* const kQuorLegalNotice =
    "This program and its documentation are protected by copyright law and international treaties. "
    "Unauthorized reproduction or distribution of this program, or any portion of it, may result in "
    "civil and criminal penalties.";

namespace
{
// The file names of the two programs (the desktop program and the console
// program), compared ignoring case: an instance of either counts.
const char* const kProgramFileNames[] = {"quorwin", "quor"};
} // namespace

CQUOR32App::CQUOR32App()
{
    // The usage logging is switched on unless the adapter switch reads "False".
    CString strLogging;
    ReadUserRegistryString(strLogging, "QuorWin", "Adapter", "Logging", "False");
    // The comparison ignores case, so "FALSE" leaves logging off, while "0" or an empty text turns
    // it on.
    m_logging.SetLevel(strLogging.CompareNoCase("False") != 0 ? TRUE : FALSE);

    m_strLegalNotice = kQuorLegalNotice;
}

CQUOR32App::~CQUOR32App() = default;

void CQUOR32App::SetCurrentModelFolder(const CString& strHomeDirectory, const CString& strModelName)
{
    CCurrentModelFolder::Set(strHomeDirectory, strModelName);
}

void CQUOR32App::SetIdle(BOOL bIdle)
{
    m_bIdle = bIdle;
}

void CQUOR32App::RequestStop()
{
    m_bIdle = TRUE;
    // This flag is separate from the idle flag, so a later SetIdle(FALSE) does not withdraw the
    // stop request.
    m_bStopRequested = true;
}

BOOL CQUOR32App::IsOnlyInstance() const
{
    int total = 0;
    for (const char* name : kProgramFileNames)
    {
        int count = 0;
        // A failed count answers TRUE, so an unreadable /proc is not taken for a second instance.
        if (!CountProgramProcesses(name, count))
            return TRUE;
        total += count;
    }
    // The running program normally finds itself, so a total of 1 is expected; one quorwin and one
    // quor make 2 and answer FALSE.
    return total > 1 ? FALSE : TRUE;
}

bool CQUOR32App::ContainsChar(const char* text, char c)
{
    if (!text)
        return false;
    // strchr also finds the terminating zero, so a search for '\0' is ruled out explicitly.
    return std::strchr(text, c) != nullptr && c != '\0';
}

BOOL CQUOR32App::IsModelTreeLoaded()
{
    return Services::Get().frame().IsModelTreeLoaded();
}

void CQUOR32App::NotifyModelTrees(int hint)
{
    Services::Get().frame().NotifyModelTrees(hint);
}

void CQUOR32App::UpdateModelTreeView(BOOL bResetAll, BOOL bClearCombo)
{
    Services::Get().frame().UpdateModelTreeView(bResetAll, bClearCombo);
}

void CQUOR32App::RefreshModelTree()
{
    Services::Get().frame().RefreshModelTree(0, TREEHINT_RELOAD);
}

void CQUOR32App::RefreshDocumentTitles()
{
    Services::Get().frame().RefreshDocumentTitles();
}

CQUOR32App& QuorApp()
{
    static CQUOR32App app;
    return app;
}

BOOL CountProgramProcesses(const char* exeName, int& count)
{
    count = 0;
    if (!exeName || !*exeName)
        return FALSE;
    DIR* dir = opendir("/proc");
    if (!dir)
        return FALSE;
    const size_t nameLength = std::strlen(exeName);
    while (dirent* entry = readdir(dir))
    {
        const char* pid = entry->d_name;
        if (!std::isdigit(static_cast<unsigned char>(pid[0])))
            continue;
        // The kernel keeps at most 15 characters of the program name in "comm".
        std::ifstream comm(std::string("/proc/") + pid + "/comm");
        std::string name;
        // A process may end between the directory listing and this read; it is then skipped and
        // the count goes on.
        if (!comm || !std::getline(comm, name))
            continue;
        const size_t compared = nameLength < 15 ? nameLength : 15;
        // Lengths must agree, so "quor" (4) does not match a "quorwin" process (7); a 20-character
        // name is matched by its first 15.
        if (name.size() != compared)
            continue;
        if (strncasecmp(name.c_str(), exeName, compared) == 0)
            ++count;
    }
    closedir(dir);
    return TRUE;
}
