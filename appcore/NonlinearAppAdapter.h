// The nonlinear subsystems' services of appcore/NonlinearAppState.h over the
// application object.
#pragma once

#include "appcore/NonlinearAppState.h"

class CQUOR32App;

class CNonlinearAppAdapter final : public INonlinearAppState
{
public:
    explicit CNonlinearAppAdapter(CQUOR32App& app) : m_app(app) {}

    bool StopRequested() const override;
    void SetStopRequested(bool stop) override;
    CString RunStatus() const override;
    void SetRunStatus(const CString& status) override;
    BOOL Idle() const override;
    void SetIdle(BOOL idle) override;
    bool Automated() const override;
    bool UserInterfaceSuppressed() const override;
    void SetObjective(double objective) override;

    CQuorModelFile* Model() const override;
    CString SelectedModel() const override;
    int CurrentCaseNumber() const override;
    void SetCurrentCaseNumber(int caseNumber) override;
    bool RunsCases() const override;
    void SetPenaltyRerun(bool rerun) override;
    int AnalysisMode() const override;
    const std::map<CString, double>& ColumnMaxBounds() const override;
    const std::map<CString, double>& ColumnMinBounds() const override;
    void ClearAnalysisBounds() override;
    bool InteractiveSchedule() const override;
    bool MipActivated() const override;
    void SetMipActivated(bool activated) override;
    int UnchangedMipPasses() const override;
    CString ListingBaseName() const override;

    bool UsePreviousSolution() const override;
    int StartSolutionCase() const override;
    bool ReportSolutionFile() const override;
    void SetReportSolutionFile(bool report) override;
    CString NexfPath() const override;
    int SolutionId() const override;
    bool ScdCalibrationRun() const override;
    std::vector<std::string>& ScdQualityVariables() override;

    void ClearInternalTables() override;
    CInternalTable& AddInternalTable(const CString& name) override;
    CStringList& MaterialNames() override;
    CStringList& UtilityNames() override;
    CStringList& CapacityNames() override;
    CStringList& QualityNames() override;
    void ClearErrorNumbers() override;
    void AddErrorNumber(int number) override;
    bool TableLoadErrors() const override;
    void SetTableLoadErrors(bool errors) override;
    bool ModelLoaded() const override;
    void SetModelLoaded(bool loaded) override;
    void SetEventsConnected(bool connected) override;
    void RequestModelClose() override;
    bool GenerationDone() const override;
    void SetGenerationDone() override;
    bool TableGridLoaded() const override;
    void SetTableGridLoaded(bool loaded) override;
    bool TableGridConnected() const override;
    void SetTableGridConnected(bool connected) override;

private:
    CQUOR32App& m_app;
};
