#include "appcore/ExternalModels.h"

#include "appcore/NotAvailable.h"

const char kExternalModelEngineName[] = "The equation-oriented engine";

CString ExternalModelEngineNotAvailableText()
{
    return CString(kExternalModelEngineName) + " is not available on this platform";
}

int CUnavailableExternalModels::StartEngine(int, int, int, const CString&, const CString&)
{
    ReportNotAvailable(kExternalModelEngineName, "starting the external model engine");
    return StartHostLibraryMissing;
}

void CUnavailableExternalModels::ArchiveModelBlocks(const CString& modelName, const CString&, BOOL, CArchive&,
                                                    const CString&)
{
    ReportNotAvailable(kExternalModelEngineName,
                       CString("reading the external models of model " + modelName).GetString());
}

void CUnavailableExternalModels::ReadExternalModelsXml(const CXmlElement&, const CString& modelName, const CString&)
{
    ReportNotAvailable(kExternalModelEngineName,
                       CString("reading the external models of model " + modelName).GetString());
}

BOOL CUnavailableExternalModels::EvaluateForSolver(const double*, int, double*, int, double*, int)
{
    ReportNotAvailable(kExternalModelEngineName, "evaluating the external models");
    return FALSE;
}

BOOL CUnavailableExternalModels::RunSimulation(BOOL)
{
    ReportNotAvailable(kExternalModelEngineName, "simulating the external models");
    return FALSE;
}

BOOL CUnavailableExternalModels::GetPlanningBlock(CString& blockName, std::vector<CExternalModelVariable>& variables)
{
    blockName.Empty();
    variables.clear();
    ReportNotAvailable(kExternalModelEngineName, "reading the planning variables of the external models");
    return FALSE;
}

BOOL CUnavailableExternalModels::SetPlanningName(const CString& keyName, const CString&)
{
    ReportNotAvailable(kExternalModelEngineName, CString("setting the planning name of " + keyName).GetString());
    return FALSE;
}
