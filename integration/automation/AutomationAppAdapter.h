// The automation members' state of appcore/IntegrationAppState.h over the
// application object.
#pragma once

#include "appcore/IntegrationAppState.h"
#include "appcore/QUOR32App.h"

// Lets automation members reach the application's flags, version and client-run fields without
// depending on the application class. It stores only a reference, so the application object must
// outlive it.
class CAutomationAppAdapter final : public IAutomationState
{
public:
    explicit CAutomationAppAdapter(CQUOR32App& app) : m_app(app) {}

    BYTE AutomationCall() const override { return m_app.m_bAutomationCall; }
    void SetAutomationCall(BYTE call) override { m_app.m_bAutomationCall = call; }
    // Loads nothing itself: it clears the loaded flag, so the model no longer counts as loaded.
    void ReloadMatrixGeneratorModel() override { m_app.m_bMatrixGeneratorModelLoaded = false; }
    void SetGenerateLocalModels(bool generate) override { m_app.m_bGenerateLocalModels = generate; }
    // Only entry 1 of the text array is replaced; the other entries keep their values.
    void SetOutputDatabaseDescription(const CString& text) override { m_app.m_outputDatabaseTexts[1] = text; }
    int VersionMajor() const override { return m_app.GetVersionMajor(); }
    int VersionMinor() const override { return m_app.GetVersionMinor(); }
    int VersionBuild() const override { return m_app.GetVersionBuild(); }
    // Call EndClientRun after each BeginClientRun, since the overrides stay in the application
    // object until then.
    void BeginClientRun(const CString& progress, const CString& messages, const CString& stop, const CString& user,
                        const CString& computer) override;
    void EndClientRun() override;

private:
    CQUOR32App& m_app;
};

// Installs the adapter over the application object. The members also use
// the integration's services (integration/assay/IntegrationAppAdapter.h).
void InstallAutomationAppState(CQUOR32App& app);
