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
    int EngineStopCode() const override;
    void SetEngineStopCode(int code) override;

    CQuorModelFile* Model() const override;
    const CLocalModelLists* LocalModels() const override;
    CQuorModelFile* FindModel(const CString& name) const override;
    CString SelectedModel() const override;
    CQuorPeriodList& Periods() override;
    CLocalModelLists& EnsureLocalModels() override;
    int FindPeriod(const CString& name) override;
    CString ModelDirectory() const override;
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

    int RecursionPass() const override;
    void SetObjective(double objective) override;
    void SetStatusPassCount(int count) override;
    void SetStatusItemsOutOfTolerance(int count) override;

    bool InputImageExportRunning() const override;
    bool NonlinearSolveRunning() const override;

    CEngineMessageList& EngineMessages() override;
    CAutoDestructArray<CPtrArray, CWarningMsg*>& SuppressedWarnings(int list) override;
    CEngineLibraries& EngineLibraries() override;
    QuorEngineHostArea& HostCallbacks() override;
    void SetStatusCounters(int first, int second, int third, int fourth) override;
    CQuorModelFile* CompareModel(int which) const override;
    int CompareModelSelector() const override;
    CString ModelTitle() const override;
    bool SetModelTitle(const CString& title) override;
    const CQuorWinGlobalOptions* Options() const override;
    bool TableInSettingsList(const CString& tableName, const CQuorModelFile& model) const override;
    const CQuorPeriodList* PeriodsIfMade() const override;
    const CCaseState* CasesIfMade() const override;
    CCrdAllocList& CrudeAllocations() override;
    bool ReadCrudeAllocations() override;

private:
    CQUOR32App& m_app;
};

// Installs the session over the application object.
void InstallAppSession(CQUOR32App& app);
