// The application's state that the exchanges with outside planning products
// and the automation members read and set, in the few services they need:
// the open model's plants and table sources; the switches an exchange or a
// member sets around what it starts; what the last run left. The facts they
// share with the other subsystems (the open model, its cases and periods,
// the case in hand, the session's switches, the run's status) come from the
// application session (appcore/AppSession.h). The
// programs install the implementation over the application object at
// start-up (and the test programs that reach these commands); a service used
// before it is installed throws std::logic_error naming it.
#pragma once

#include "appcore/RunRecords.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>
#include <vector>

class CQuorModelFile;
class CQuorPeriodList;

// The open model's plant files and table sources, and the model trees.
class IIntegrationModels
{
public:
    virtual ~IIntegrationModels() = default;
    // The local model files of an open global model, in list order; empty
    // for any other model.
    virtual std::vector<CQuorModelFile*> LocalModelFiles() const = 0;
    // Adds the workbook (with its sheet or range part) as a source of the
    // current model's table.
    virtual BOOL AddTableSource(const CString& table, const CString& path, const CString& part, bool enabled) = 0;
    // Disables every table source of the model (and of its local models).
    virtual void SuppressAllWorkbooks(CQuorModelFile& model, bool ask) = 0;
    // The model trees are told of a change (a TREEHINT_ code).
    virtual void NotifyModelTrees(int hint) = 0;
};

// The switches an exchange or an automation member sets around what it
// starts, and what they read back.
class IIntegrationSession
{
public:
    virtual ~IIntegrationSession() = default;
    // 0: the next run's execution dialog confirms itself at once; 1: it is shown.
    virtual BYTE ExecutionDialogShown() const = 0;
    virtual void SetExecutionDialogShown(BYTE shown) = 0;
    // The assay basis of an exchange: 999 not yet known, 1 after a volume
    // row, 0 after a weight row of the assays read.
    virtual int AssayBasis() const = 0;
    virtual void SetAssayBasis(int basis) = 0;
    // The model uses the shortcut distillation crude model.
    virtual bool ShortcutDistillation() const = 0;
    virtual void SetShortcutDistillation(bool on) = 0;
};

// What only the automation members set and read.
class IAutomationState
{
public:
    virtual ~IAutomationState() = default;
    // Set for the duration of a run a member starts: the run asks no question.
    virtual BYTE AutomationCall() const = 0;
    virtual void SetAutomationCall(BYTE call) = 0;
    // The next run loads the model into the matrix generator afresh.
    virtual void ReloadMatrixGeneratorModel() = 0;
    virtual void SetGenerateLocalModels(bool generate) = 0;
    // The second output-database text: the results' description.
    virtual void SetOutputDatabaseDescription(const CString& text) = 0;
    // The numbers of the program's version text.
    virtual int VersionMajor() const = 0;
    virtual int VersionMinor() const = 0;
    virtual int VersionBuild() const = 0;
    // The progress, message and stop files of a client's run, and the user
    // and computer its results record ("DOMAIN\user" or "user").
    virtual void BeginClientRun(const CString& progress, const CString& messages, const CString& stop,
                                const CString& user, const CString& computer) = 0;
    // All of that cleared again, with the case results of the run.
    virtual void EndClientRun() = 0;
};

// The installed services; each throws std::logic_error until installed.
IIntegrationModels& IntegrationModels();
IIntegrationSession& IntegrationSession();
IAutomationState& AutomationState();

// The open model and the session come from one object over the application.
class IIntegrationAppState : public IIntegrationModels, public IIntegrationSession
{
};

// Installs the implementation (null removes it). Install on the
// user-interface thread before the commands run.
void SetIntegrationAppState(std::unique_ptr<IIntegrationAppState> state);
void SetAutomationState(std::unique_ptr<IAutomationState> state);
