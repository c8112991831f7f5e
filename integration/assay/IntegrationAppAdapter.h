// The integration's services of appcore/IntegrationAppState.h over the
// application object.
#pragma once

#include "appcore/IntegrationAppState.h"
#include "appcore/QUOR32App.h"

// Forwards each service to the application object and caches nothing, so a value changed elsewhere
// in the application is seen on the next call. Being final, it is used only through the interface
// or as it stands.
class CIntegrationAppAdapter final : public IIntegrationAppState
{
public:
    explicit CIntegrationAppAdapter(CQUOR32App& app) : m_app(app) {}

    // The pointers are borrowed from the application's local model list; the caller must not
    // delete them.
    std::vector<CQuorModelFile*> LocalModelFiles() const override;
    BOOL AddTableSource(const CString& table, const CString& path, const CString& part, bool enabled) override;
    void SuppressAllWorkbooks(CQuorModelFile& model, bool ask) override;
    void NotifyModelTrees(int hint) override { m_app.NotifyModelTrees(hint); }

    BYTE ExecutionDialogShown() const override { return m_app.m_bShowExecutionDialog; }
    void SetExecutionDialogShown(BYTE shown) override { m_app.m_bShowExecutionDialog = shown; }
    int AssayBasis() const override { return m_app.m_nAssayBasis; }
    void SetAssayBasis(int basis) override { m_app.m_nAssayBasis = basis; }
    bool ShortcutDistillation() const override { return m_app.m_bShortcutDistillation; }
    void SetShortcutDistillation(bool on) override { m_app.m_bShortcutDistillation = on; }

private:
    // A reference, not an owner: the application object must outlive the installed adapter.
    CQUOR32App& m_app;
};

// Installs the adapter over the application object.
void InstallIntegrationAppState(CQUOR32App& app);
