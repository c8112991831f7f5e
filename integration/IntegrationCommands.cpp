#include "integration/IntegrationCommands.h"

#include "integration/PublishPlan.h"
#include "integration/ServerListModel.h"
#include "integration/assay/AssayLibraryCollection.h"
#include "integration/assay/AssayManager.h"

#include "appcore/NotAvailable.h"
#include "appcore/AppSession.h"
#include "appcore/IntegrationAppState.h"
#include "appcore/RunLog.h"
#include "model/AppRunServices.h"
#include "model/LocalModel.h"
#include "model/ModelOpenLists.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorPeriod.h"
#include "model/QuorWinGlobalOptions.h"
#include "platform/db/DbConnectString.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/xml/XmlDocument.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "util/MessageBoxes.h"
#include "util/ModelFolderFiles.h"
#include "util/RegistryHelpers.h"

#include <algorithm>
#include <memory>
#include <unistd.h>

using namespace assay;

namespace
{

const char kIntegrator[] = "The integrator component";

// The program's own folder: where the production-targets program lies.
CString ProgramFolder()
{
    char buffer[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return CString();
    CString path = PathFromUtf8(std::string(buffer, static_cast<size_t>(n)));
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash >= 0 ? path.Left(slash) : CString();
}

} // namespace

CIntegrationCommands::CIntegrationCommands(IntegrationWindows windows) : m_windows(std::move(windows)) {}

void CIntegrationCommands::Say(const CString& text)
{
    WriteRunMessage(text, RUNMSG_ERROR);
    if (!AppSession().UserInterfaceSuppressed())
        ShowWarning(text);
}

bool CIntegrationCommands::ConfirmIntegrationServer()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (!options.SvcServerNickNameDefault.IsEmpty() && options.SvcDontShowDlgBeforeSending)
        return true;
    CServerListModel dialog(options);
    if (options.SvcServerNickNameDefault.IsEmpty())
    {
        dialog.m_strIntro = "Before sending, select a server then set its checkbox .";
        dialog.m_strCaption = "No Server Selected";
    }
    else
        dialog.m_strIntro = dialog.m_strCaption = "Confirm Default Server";
    dialog.m_bDontShowBeforeSending = options.SvcDontShowDlgBeforeSending != 0;
    if (m_windows.serverDialog)
    {
        m_windows.serverDialog(dialog);
        options.SvcDontShowDlgBeforeSending = dialog.m_bDontShowBeforeSending ? 1 : 0;
    }
    return !options.SvcServerNickNameDefault.IsEmpty() && !options.SvcServerAndPortDefault.IsEmpty();
}

void CIntegrationCommands::Configuration()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    if (!m_windows.serverDialog)
    {
        Say("Configuration: there is no window to show the integration servers in.");
        return;
    }
    CServerListModel dialog(options);
    dialog.m_strCaption = "Configure TPS Servers";
    dialog.m_strIntro = "Configure settings for servers.";
    dialog.m_bDontShowBeforeSending = options.SvcDontShowDlgBeforeSending != 0;
    m_windows.serverDialog(dialog);
    options.SvcDontShowDlgBeforeSending = dialog.m_bDontShowBeforeSending ? 1 : 0;
}

void CIntegrationCommands::SendAssays()
{
    CQuorWinGlobalOptions& options = GetProgramOptions();
    CQuorModelFile* current = AppSession().Model();
    if (options.Model.IsEmpty() || !current)
    {
        Say("Cannot send Assays while no model loaded.");
        return;
    }
    if (!ConfirmIntegrationServer())
    {
        Say("Cannot continue without the service properties completed!");
        return;
    }
    IntegrationSession().SetAssayBasis(999);
    AssayTableList entries;
    AssayLibraryList libraries;
    auto collect = [&](CQuorModelFile& model)
    {
        BuildAssayTableList(model, entries);
        CollectAssayLibraries(model, libraries, false, true, true, CString());
    };
    if (current->IsGlobal())
    {
        CLocalModelLists& locals = AppSession().EnsureLocalModels();
        std::vector<CString> offered;
        for (int i = 0; i < locals.m_localModelList.GetSize(); ++i)
        {
            const CString name = locals.m_localModelList.GetAt(i)->TextString;
            if (IsDirectoryPath(GetHomeDirectoryPath(name)))
                offered.push_back(name);
        }
        const std::vector<CString> chosen =
            offered.empty() ? offered : (m_windows.selectLocalModels ? m_windows.selectLocalModels(offered) : offered);
        for (const CString& name : chosen)
        {
            if (!IsDirectoryPath(GetHomeDirectoryPath(name)))
            {
                ShowWarning("Local Model: " + name + " directory not found!");
                continue;
            }
            if (CQuorModelFile* model = AppSession().FindModel(name))
                collect(*model);
        }
    }
    else
        collect(*current);
    if (libraries.empty())
        return;
    IntegratorPtr wrapper(IQuorIntegratorWrapper::CreateInstance());
    if (!wrapper)
    {
        ReportIntegrationNotAvailable(kIntegrator, "Send Assays");
        return;
    }
    const IIntegrationSession& session = IntegrationSession();
    wrapper->Connect(session.ShortcutDistillation() ? 2 : 0, GetCurrentModelDirectory().str(), session.AssayBasis(),
                     options.SvcServerAndPortDefault.str());
    wrapper->SetAssayTableEntries(entries);
    wrapper->SetAssayLibraries(libraries);
    wrapper->Send();
}

std::vector<CString> ProductionTargetsArguments(const CString& modelFolder, const CString& resultsFile,
                                                const CString& sqlServerConnection)
{
    CString folder = WithTrailingSeparator(modelFolder);
    const CString access = folder + resultsFile;
    folder.Replace("\\", "\\\\");
    CString connection;
    if (!sqlServerConnection.IsEmpty())
    {
        connection = WithoutConnectPasswords(sqlServerConnection);
        connection.Replace("\"", "'");
    }
    else
        connection = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + access;
    return {folder, connection};
}

void CIntegrationCommands::ProductionTargets()
{
    // The program's file name is a setting of the installation.
    CString program;
    ReadRegistryString(program, "SOFTWARE\\TarvoTech\\QuorWin", "ProductionTargetsProgram", "", HKEY_LOCAL_MACHINE);
    if (program.IsEmpty())
    {
        ReportIntegrationNotAvailable("The production-targets program", "Production Targets");
        return;
    }
    const CString path = JoinPath(ProgramFolder(), program);
    CQuorModelFile* current = AppSession().Model();
    const CString resultsFile = current ? current->m_settings.m_DatabaseOutputFile.GetValue() : "";
    CProcess process;
    if (!process.Start(path, ProductionTargetsArguments(GetCurrentModelDirectory(), resultsFile, CString())))
        Say("Unable to start " + path + ": " + process.GetLastError());
}

void CIntegrationCommands::PublishPlan()
{
    std::unique_ptr<IPlanPublishingAdapter> adapter = CreatePlanPublishingAdapter();
    if (!adapter)
    {
        ReportIntegrationNotAvailable("The plan-publishing adapter", "Publish Plan");
        return;
    }
    if (!AppSession().Model())
        return;
    CQuorModelFile& model = *AppSession().Model();
    PublishContext context;
    context.connectionType = model.m_settings.m_DatabaseOutputConnectionType.GetValue();
    context.format = model.m_settings.m_DatabaseOutputFormat.GetValue();
    const CString results = AppSession().ResultsDatabasePath(CString());
    if (model.m_settings.IsAccessOutput())
    {
        context.resultsDb = results;
        context.connection = BuildConnectString({{"Provider", "Microsoft.Jet.OleDb.4.0"}, {"Data Source", results}});
    }
    else if (model.m_settings.IsSqlServerOutput())
        context.connection = model.m_settings.m_DatabaseOutputConnection.GetValue();
    context.modelDir = model.GetModelDirectory();
    auto end = [&](const char* warning)
    {
        adapter->EndPreparation();
        Say(warning);
    };
    if (adapter->Initialise(BuildPublishContextXml(context)) != 0)
        return end("Failed to Initialize QUOR Adapter. Reinstalling may solve the problem.");
    std::string locationsXml, planTypesXml;
    if (adapter->Locations(locationsXml) != 0)
        return end("Failed to load Model Locations. Please check if Model Locations have been defined.");
    if (adapter->PlanTypes(planTypesXml) != 0)
        return end("Failed to load Plan Types. Please check if Plan Types have been defined.");
    adapter->EndPreparation();
    CXmlDocument locations;
    if (!locations.LoadFromString(locationsXml))
        return;
    CPublishPlanModel dialog;
    dialog.resultsDatabase = results;
    dialog.locations.push_back(model.m_strModelName);
    {
        const CTableSourceListOf<CQuorModelFile> sources(model);
        CQuorIoTable models("MODELS", "*", "*", &sources, nullptr, "ROWNAMES", FALSE);
        if (models.GetReadStatus() == 0)
            for (int r = 0; r < models.GetRowCount(); ++r)
                dialog.locations.push_back(models.GetRowText(r));
    }
    if (!ReadPlanTypes(planTypesXml, dialog.planTypes))
        return;
    std::vector<CString> tags;
    CQuorPeriodList& periods = AppSession().Periods();
    for (int i = 0; i < periods.m_periods.GetSize(); ++i)
        tags.push_back(periods.m_periods.GetAt(i)->name);
    dialog.Open(tags);
    if (!m_windows.publishPlanDialog)
    {
        Say("Publish Plan: there is no window to choose the plan in.");
        return;
    }
    if (!m_windows.publishPlanDialog(dialog))
        return;
    if (adapter->Publish(BuildPublishSelectionXml(dialog.OnOk())) != 0)
        Say("Unable to publish the QUOR plan using the QUOR Adapter.");
    else if (!AppSession().UserInterfaceSuppressed())
        ShowInformation("Publish plan succeeded.");
}

void CIntegrationCommands::PlanningModelUpdate()
{
    ReportIntegrationNotAvailable("The utility component's planning side", "Planning Model Update");
}

bool CIntegrationCommands::IsAssayManagementAvailable() const
{
    return IQuorIntegratorWrapper::IsAvailable();
}

void CIntegrationCommands::AssayManagement()
{
    CQuorModelFile* model = AppSession().Model();
    if (!model)
        return;
    if (model->IsGlobal())
    {
        if (model->m_strModelName.CompareNoCase(AppSession().SelectedModel()) == 0)
            return;
        model = AppSession().FindModel(AppSession().SelectedModel());
        if (!model)
            return;
    }
    if (!IQuorIntegratorWrapper::IsAvailable())
    {
        ReportIntegrationNotAvailable("The assay-management product", "Tarvo Assay Management");
        return;
    }
    CAssayManager manager(model);
    const CString table = ChooseAssayTable(*model);
    AppSession().SetUserInterfaceSuppressed(true);
    manager.RunExchange(table);
}

void CIntegrationCommands::ManageAssayData(CQuorModelFile* model, const CString& itemText, bool microcut)
{
    if (!microcut && itemText == "Assays")
    {
        AssayManagement();
        return;
    }
    if (!model)
        return;
    if (!IQuorIntegratorWrapper::IsAvailable())
    {
        ReportIntegrationNotAvailable("The assay-management product",
                                      microcut ? "Manage Microcut Data" : "Manage Assay Data");
        return;
    }
    CAssayManager manager(model);
    AppSession().SetUserInterfaceSuppressed(true);
    manager.RunExchange(itemText);
}

void InstallIntegration(IntegrationWindows windows)
{
    AssayExchangeHooks hooks;
    hooks.runModel = windows.runModel;
    hooks.saveModelFile = windows.saveModelFile;
    hooks.modelFileChanged = windows.modelFileChanged;
    SetAssayExchangeHooks(std::move(hooks));
    SetIntegration(std::make_unique<CIntegrationCommands>(std::move(windows)));
}
