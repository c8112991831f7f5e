// The integration commands of the program: Send Assays, Configuration,
// Production Targets, Publish Plan, the assay-management exchange and the
// model tree's assay commands, over the outside components. The programs
// install them at start-up; a component that is missing makes its command
// say so in a message and the run log, and write nothing.
#pragma once

#include "appcore/Integration.h"
#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CPublishPlanModel;
class CServerListModel;

struct IntegrationWindows
{
    // Shows the server dialog over the model; TRUE after OK. Headless: none
    // (the server settings then stay as they are).
    std::function<bool(CServerListModel&)> serverDialog;
    // Shows the Publish Plan dialog; TRUE after OK.
    std::function<bool(CPublishPlanModel&)> publishPlanDialog;
    // Lets the user choose among the local models (title "Select Model(s)");
    // headless: every one offered.
    std::function<std::vector<CString>(const std::vector<CString>&)> selectLocalModels;
    // Runs the model's selected cases through the standard run.
    std::function<bool()> runModel;
    std::function<void()> saveModelFile;
    std::function<void()> modelFileChanged;
};

class CIntegrationCommands : public IIntegration
{
public:
    explicit CIntegrationCommands(IntegrationWindows windows);

    void PublishPlan() override;
    void SendAssays() override;
    void Configuration() override;
    void ProductionTargets() override;
    void AssayManagement() override;
    void ManageAssayData(CQuorModelFile* model, const CString& itemText, bool microcut) override;
    void PlanningModelUpdate() override;
    bool IsAssayManagementAvailable() const override;

    // TRUE when a default server and its address are set after the
    // confirmation (shown unless the user asked not to see it).
    bool ConfirmIntegrationServer();

private:
    void Say(const CString& text);
    IntegrationWindows m_windows;
};

// The production-targets program's arguments: the model folder with every
// "\" doubled, and the results connection (never with a password).
std::vector<CString> ProductionTargetsArguments(const CString& modelFolder, const CString& resultsFile,
                                                const CString& sqlServerConnection);

// Installs the commands (and the exchange's hooks) for this program.
void InstallIntegration(IntegrationWindows windows);
