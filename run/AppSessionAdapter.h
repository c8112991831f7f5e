// The application session of appcore/AppSession.h over the application
// object.
#pragma once

#include "appcore/AppSession.h"

class CQUOR32App;

class CAppSessionAdapter final : public IAppSession
{
public:
    explicit CAppSessionAdapter(CQUOR32App& app) : m_app(app) {}

    bool StopRequested() const override;
    void SetStopRequested(bool stop) override;
    CString RunStatus() const override;
    void SetRunStatus(const CString& status) override;
    bool Idle() const override;
    void SetIdle(bool idle) override;

    CQuorModelFile* Model() const override;
    const CLocalModelLists* LocalModels() const override;
    CQuorModelFile* FindModel(const CString& name) const override;
    CString SelectedModel() const override;
    CQuorPeriodList& Periods() override;
    CCaseState& Cases() override;
    void RefreshCases(CCaseState& state) override;
    CString ResultsDatabasePath(const CString& modelName) override;

    int CurrentCaseNumber() const override;
    void SetCurrentCaseNumber(int caseNumber) override;
    bool RunsCases() const override;
    void SetRunsCases(bool runCases) override;
    bool PenaltyRerun() const override;
    void SetPenaltyRerun(bool rerun) override;
    CString ListingBaseName() const override;
    void SetListingBaseName(const CString& name) override;
    bool MipActivated() const override;
    void SetMipActivated(bool activated) override;
    int UnchangedMipPasses() const override;
    void ResetUnchangedMipPasses() override;

    bool Automated() const override;
    void SetAutomated(bool automated) override;
    bool UserInterfaceSuppressed() const override;
    void SetUserInterfaceSuppressed(bool suppressed) override;
    bool RunDialogsShown() const override;
    void SetRunDialogsShown(bool shown) override;

    int AnalysisMode() const override;
    void SetAnalysisMode(int mode) override;
    std::map<CString, double>& Minima(AnalysisBoundKind kind) override;
    std::map<CString, double>& Maxima(AnalysisBoundKind kind) override;
    void ClearBounds() override;

    int SolveCount() const override;
    double Objective() const override;
    bool MipModel() const override;
    bool ResultsDatabaseOn() const override;
    int StatusItemsOutOfTolerance() const override;

private:
    CQUOR32App& m_app;
};

// Installs the session over the application object.
void InstallAppSession(CQUOR32App& app);
