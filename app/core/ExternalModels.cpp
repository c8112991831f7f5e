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
    ReportNotAvailable(kService, CString("loading the external models of model " + modelName).GetString());
    return FALSE;
}

BOOL CUnavailableExternalModels::RunSimulation(const CString& modelName)
{
    ReportNotAvailable(kService, CString("simulating the external models of model " + modelName).GetString());
    return FALSE;
}
