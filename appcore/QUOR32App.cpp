#include "appcore/QUOR32App.h"

#include "appcore/FrameNotifications.h"
#include "appcore/ProgramInstances.h"
#include "appcore/Services.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <strings.h>
#include <unistd.h>

const char* const kQuorLegalNotice =
    "This program and its documentation are protected by copyright law and international treaties. "
    "Unauthorized reproduction or distribution of this program, or any portion of it, may result in "
    "civil and criminal penalties.";

namespace
{
// The desktop program's file name. Only its instances keep a second window
// from starting: console runs never block the window nor the window them
// (two runs of one model folder are kept apart by the folder's own lock).
const char kDesktopProgramName[] = "quorwin";

// The state letter and the real user id of a process, from /proc/PID/status;
// false when the process has gone meanwhile.
bool ReadProcessStatus(const std::string& pid, char& state, long& uid)
{
    std::ifstream status("/proc/" + pid + "/status");
    if (!status)
        return false;
    state = '?';
    uid = -1;
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("State:", 0) == 0)
        {
            const size_t at = line.find_first_not_of(" \t", 6);
            if (at != std::string::npos)
                state = line[at];
        }
        else if (line.rfind("Uid:", 0) == 0)
            uid = std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return uid >= 0;
}
} // namespace

CQUOR32App::CQUOR32App()
{
    // The usage logging is switched on unless the adapter switch reads "False".
    CString strLogging;
    ReadUserRegistryString(strLogging, "QuorWin", "Adapter", "Logging", "False");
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
    m_bStopRequested = true;
}

BOOL CQUOR32App::IsOnlyInstance() const
{
    return IsOnlyInstanceOf(kDesktopProgramName);
}

bool CQUOR32App::ContainsChar(const char* text, char c)
{
    if (!text)
        return false;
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

BOOL IsOnlyInstanceOf(const char* exeName)
{
    int count = 0;
    if (!CountProgramProcesses(exeName, count, static_cast<long>(::getuid())))
        return TRUE;
    return count > 1 ? FALSE : TRUE;
}

BOOL CountProgramProcesses(const char* exeName, int& count)
{
    return CountProgramProcesses(exeName, count, -1);
}

BOOL CountProgramProcesses(const char* exeName, int& count, long owner)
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
        if (!comm || !std::getline(comm, name))
            continue;
        const size_t compared = nameLength < 15 ? nameLength : 15;
        if (name.size() != compared)
            continue;
        if (strncasecmp(name.c_str(), exeName, compared) != 0)
            continue;
        // A zombie or dead process has ended: it is not running.
        char state = '?';
        long uid = -1;
        if (!ReadProcessStatus(pid, state, uid) || state == 'Z' || state == 'X')
            continue;
        if (owner >= 0 && uid != owner)
            continue;
        ++count;
    }
    closedir(dir);
    return TRUE;
}

void CQUOR32App::ClearAnalysisMaps()
{
    for (std::map<CString, double>* map : {&m_FeedstockMinMap, &m_FeedstockMaxMap, &m_ProductMinMap, &m_ProductMaxMap,
                                           &m_CapacityMinMap, &m_CapacityMaxMap, &m_ColumnMinMap, &m_ColumnMaxMap})
        map->clear();
}
