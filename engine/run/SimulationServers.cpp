/*
 * Decides after a recursion pass whether the model's outside programs run, starts them one after
 * another, and keeps the listing that takes the messages about it. A case opens its listing first,
 * then calls RunSimulationServersForPass for its passes. The listing is one shared log, so opening
 * a case's listing closes the one before. A limit setting equal to kUnset is not applied.
 */
#include "engine/run/SimulationServers.h"

#include "app/core/QUOR32App.h"
#include "app/core/Services.h"
#include "app/core/StatusDisplay.h"
#include "engine/ServerPass.h"
#include "engine/run/UserExitPrograms.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kUnset = -1000000;
constexpr int kOutsideProgram = 1;

bool HasEnabledServer(const CQuorModelFile& model)
{
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
        if (model.m_servers[i] != nullptr && model.m_servers[i]->m_nEnabled != 0)
            return true;
    return false;
}

// A message of the server pass in the listing, on a line of its own.
void ListMessage(UINT id, const CString& first = CString(), const CString& second = CString())
{
    InstallServerPassStrings();
    CString text = LoadResourceString(id);
    text.Replace("%1", first);
    text.Replace("%2", second);
    WriteSimulationInterfaceLog("\n" + text + "\n");
}

// Rounds for the message text only, 12.6 giving "13"; the limit checks compare the unrounded
// value.
CString Whole(double v)
{
    CString text;
    text.Format("%.0f", v);
    return text;
}

}  // namespace

BOOL HasEnabledSimulationServers(const CQuorModelFile& model)
{
    const int type = model.m_settings.m_ModelType.GetValue();
    // With local models loaded, they alone decide: a server enabled in the model passed in does
    // not count here.
    if ((type == 2 || type == 3) && theApp.m_localModels)
    {
        const CLocalModelLists& lists = GetLocalModelLists(theApp);
        for (int i = 0; i < lists.m_localModelFiles.GetSize(); ++i)
            if (lists.m_localModelFiles[i] != nullptr && HasEnabledServer(*lists.m_localModelFiles[i]))
                return TRUE;
        return FALSE;
    }
    return HasEnabledServer(model) ? TRUE : FALSE;
}

BOOL OpenSiWarningsListing(const CQuorModelFile& model, int caseNumber)
{
    if (!HasEnabledSimulationServers(model))
        return TRUE;
    // Closed before the file is replaced, so that no later message goes to the earlier case's
    // listing.
    CloseSiWarningsListing();
    CString name = "QUOR-SI-Warnings.lst";
    // Case 7 gives "QUOR-SI-Warnings007.lst"; case 0 keeps the name without a number.
    if (caseNumber > 0)
        name.Format("QUOR-SI-Warnings%03d.lst", caseNumber);
    const CString path = JoinPath(model.GetModelDirectory(), name);
    char stamp[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%x %H:%M\n", &local);
    std::string error;
    if (!WriteFileAtomically(PathToUtf8(path), std::string(stamp) + model.GetModelDirectory().GetString() + "\n", error))
        return FALSE;
    return OpenSimulationInterfaceLog(path);
}

void CloseSiWarningsListing()
{
    CloseSimulationInterfaceLog();
}

// TRUE means the run may go on, whether or not a program was started; FALSE comes only from a
// program that failed.
BOOL RunSimulationServersForPass(const CQuorModelFile& model, int pass, float ntol, CString& error)
{
    if (!HasEnabledServer(model))
        return TRUE;
    CString actual;
    if (!FindFileInFolder(model.GetModelDirectory(), "recurse.dat", actual))
        return TRUE;
    const CModelSettingValues& s = model.m_settings;
    const int minPass = s.m_MINSIPASS.GetValue();
    // Passes count from 0, hence the + 1: a minimum of 3 skips passes 0 and 1 and lets pass 2
    // through.
    if (minPass != kUnset && pass + 1 < minPass)
    {
        ListMessage(746);
        return TRUE;
    }
    const int maxPass = s.m_MAXSIPASS.GetValue();
    // Without the + 1 the limit is the number of passes let through: 5 allows passes 0 to 4 and
    // skips pass 5.
    if (maxPass != kUnset && pass >= maxPass)
    {
        ListMessage(747);
        return TRUE;
    }
    const int lower = s.m_LSINTOL.GetValue();
    // Equality skips too: with a limit of 10, an NTOL of 10 is skipped and 11 goes on.
    if (lower != kUnset && ntol <= static_cast<float>(lower))
    {
        ListMessage(749, Whole(ntol), Whole(lower));
        return TRUE;
    }
    const int upper = s.m_GSINTOL.GetValue();
    if (upper != kUnset)
    {
        if (ntol <= static_cast<float>(upper))
            return TRUE;
        ListMessage(750, Whole(ntol), Whole(upper));
    }
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
    {
        const CServer* server = model.m_servers[i];
        if (server == nullptr || server->m_nEnabled == 0 || server->m_nServerType != kOutsideProgram)
            continue;
        const CString program = ResolveFilePath(model.GetModelDirectory(), server->m_strProgram);
        Services::Get().status().SetStatusText("Executing " + server->m_strProgram);
        // The model name and the server's parameters, each one argument.
        std::vector<CString> arguments{model.m_strModelName};
        if (!server->m_strParameters.IsEmpty())
            arguments.push_back(server->m_strParameters);
        // Each program ends before the next one starts, and the first failure leaves the servers
        // after it unstarted.
        if (!RunProgramAndWait(program, arguments, model.GetModelDirectory(), error))
            return FALSE;
    }
    return TRUE;
}
