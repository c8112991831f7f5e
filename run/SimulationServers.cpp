/*
 * Decides whether a run has simulation servers at work and, if so, starts a fresh warnings listing
 * for each case. The listing is first written as a small file with its heading and then opened as
 * the simulation interface log. One log is open at a time, so opening a case's listing closes the
 * previous one.
 */
#include "run/SimulationServers.h"

#include "appcore/AppSession.h"
#include "host/ServerPass.h"
#include "model/ModelOpenLists.h"
#include "model/QuorModelFile.h"
#include "model/Server.h"
#include "model/settings/ModelSettingValues.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <ctime>
#include <string>

namespace
{

bool HasEnabledServer(const CQuorModelFile& model)
{
    for (int i = 0; i < model.m_servers.GetSize(); ++i)
        if (model.m_servers[i] != nullptr && model.m_servers[i]->m_nEnabled != 0)
            return true;
    return false;
}

} // namespace

BOOL HasEnabledSimulationServers(const CQuorModelFile& model)
{
    const int type = model.m_settings.m_ModelType.GetValue();
    // With local models loaded, only their servers count and the global model's own are not looked
    // at. Without them the model's own list decides.
    if (IsGlobalModelType(type) && AppSession().LocalModels())
    {
        const CLocalModelLists& lists = *AppSession().LocalModels();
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
    CloseSiWarningsListing();
    CString name = "QUOR-SI-Warnings.lst";
    // Case 7 gives "QUOR-SI-Warnings007.lst"; case 0 keeps the plain name.
    if (caseNumber > 0)
        name.Format("QUOR-SI-Warnings%03d.lst", caseNumber);
    const CString path = JoinPath(model.GetModelDirectory(), name);
    char stamp[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%x %H:%M\n", &local);
    std::string error;
    // The heading replaces the whole file, so it has to be written before the log is opened on it.
    if (!WriteFileAtomically(PathToUtf8(path), std::string(stamp) + model.GetModelDirectory().GetString() + "\n",
                             error))
        return FALSE;
    return OpenSimulationInterfaceLog(path);
}

void CloseSiWarningsListing()
{
    CloseSimulationInterfaceLog();
}
