/*
 * Answers requests to the external model host with FALSE and a run log message naming the
 * operation that was not done.
 */
#include "app/core/ExternalModels.h"

#include "app/core/NotAvailable.h"

namespace
{
const char kService[] = "The external model host";
}

BOOL CUnavailableExternalModels::StartEngine(const CString&)
{
    ReportNotAvailable(kService, "starting the external model engine");
    return FALSE;
}

BOOL CUnavailableExternalModels::LoadModelBlocks(const CString& modelName, const CString&)
{
    // The temporary text lives until the call returns, so the pointer from GetString stays valid
    // for it.
    ReportNotAvailable(kService, CString("loading the external models of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableExternalModels::RunSimulation(const CString& modelName)
{
    ReportNotAvailable(kService, CString("simulating the external models of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableExternalModels::GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables)
{
    // Both outputs are emptied first, so a caller that reuses its variables finds nothing left
    // from an earlier call.
    blockName.Empty();
    variables.clear();
    ReportNotAvailable(kService, "reading the planning variables of the external models");
    return FALSE;
}

BOOL CUnavailableExternalModels::SetPlanningName(const CString& keyName, const CString&)
{
    ReportNotAvailable(kService, CString("setting the planning name of " + keyName).GetString());
    return FALSE;
}
