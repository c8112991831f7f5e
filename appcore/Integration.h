// The exchanges with outside planning products behind the Integration menu,
// the assay-management commands and the model tree's assay commands. The
// integration library installs the implementation that drives the outside
// components; without it every command says plainly that it is not there.
#pragma once

#include "platform/afx/String.h"

#include <memory>

class CQuorModelFile;

class IIntegration
{
public:
    virtual ~IIntegration() = default;

    virtual void PublishPlan() = 0;       // Integration > Publish Plan
    virtual void SendAssays() = 0;        // Integration > Send Assays
    virtual void Configuration() = 0;     // Integration > Configuration
    virtual void ProductionTargets() = 0; // Integration > Production Targets
    virtual void AssayManagement() = 0;   // the assay-management exchange for the current model
    // The model tree's Manage Assay Data / Manage Microcut Data on an item
    // of the tree's model: the exchange for the table the item names.
    virtual void ManageAssayData(CQuorModelFile* model, const CString& itemText, bool microcut) = 0;
    // Planning Model Update: offered only when the utility component says
    // the planning side is there.
    virtual bool IsPlanningModelUpdateAvailable() const { return false; }
    // Tarvo Assay Management (Run and Tools menus): offered only when the
    // assay-management product is there.
    virtual bool IsAssayManagementAvailable() const { return false; }
    virtual void PlanningModelUpdate() = 0;
};

// Without the integration library: each command writes "... is not available
// on this platform" to the run log and shows it (unless the user interface
// is suppressed), and changes nothing.
class CUnavailableIntegration : public IIntegration
{
public:
    void PublishPlan() override;
    void SendAssays() override;
    void Configuration() override;
    void ProductionTargets() override;
    void AssayManagement() override;
    void ManageAssayData(CQuorModelFile* model, const CString& itemText, bool microcut) override;
    void PlanningModelUpdate() override;
};

// Reports a missing outside component for a command: run log and message box.
void ReportIntegrationNotAvailable(const char* component, const char* command);

// The installed implementation (the unavailable one until another is
// installed; null installs it again). Install on the user-interface thread.
IIntegration& GetIntegration();
void SetIntegration(std::unique_ptr<IIntegration> integration);
