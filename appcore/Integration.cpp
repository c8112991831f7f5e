#include "appcore/Integration.h"

#include "appcore/AppSession.h"
#include "appcore/NotAvailable.h"
#include "util/MessageBoxes.h"

namespace
{

std::unique_ptr<IIntegration>& Installed()
{
    static std::unique_ptr<IIntegration> integration = std::make_unique<CUnavailableIntegration>();
    return integration;
}

const char kIntegrator[] = "The integrator component";

} // namespace

void ReportIntegrationNotAvailable(const char* component, const char* command)
{
    ReportNotAvailable(component, command);
    if (!AppSession().UserInterfaceSuppressed())
        ShowWarning(FormatNotAvailable(component, command));
}

void CUnavailableIntegration::PublishPlan()
{
    ReportIntegrationNotAvailable("The plan-publishing adapter", "Publish Plan");
}

void CUnavailableIntegration::SendAssays()
{
    ReportIntegrationNotAvailable(kIntegrator, "Send Assays");
}

void CUnavailableIntegration::Configuration()
{
    ReportIntegrationNotAvailable(kIntegrator, "Configuration");
}

void CUnavailableIntegration::ProductionTargets()
{
    ReportIntegrationNotAvailable("The production-targets program", "Production Targets");
}

void CUnavailableIntegration::AssayManagement()
{
    ReportIntegrationNotAvailable("The assay-management product", "Tarvo Assay Management");
}

void CUnavailableIntegration::ManageAssayData(CQuorModelFile*, const CString&, bool microcut)
{
    ReportIntegrationNotAvailable("The assay-management product",
                                  microcut ? "Manage Microcut Data" : "Manage Assay Data");
}

void CUnavailableIntegration::PlanningModelUpdate()
{
    ReportIntegrationNotAvailable("The utility component's planning side", "Planning Model Update");
}

IIntegration& GetIntegration()
{
    return *Installed();
}

void SetIntegration(std::unique_ptr<IIntegration> integration)
{
    Installed() = integration ? std::move(integration) : std::make_unique<CUnavailableIntegration>();
}
