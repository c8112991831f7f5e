// The run's services of appcore/RunAppState.h over the application object.
#pragma once

#include "appcore/RunAppState.h"

class CQUOR32App;

class CRunAppAdapter final : public IRunInterruption, public ICaseProgress, public IScheduleSession, public IRunModels
{
public:
    explicit CRunAppAdapter(CQUOR32App& app) : m_app(app) {}

    void BeginRun() override;
    void EndRun() override;
    bool StopRequested() const override;
    void Cancel() override;
    bool Cancelled() const override;
    CString RunStatus() const override;
    void SetRunStatus(const CString& status) override;

    double RunStart() const override;
    void MarkRunEnd() override;
    void MarkCaseStart() override;
    void MarkCaseEnd() override;
    bool CaseStatusFileWritten() const override;
    int CurrentCaseNumber() const override;
    void SetCurrentCase(int caseNumber, const CString& description) override;
    void SetRunsCases(bool runCases) override;
    void BeginRunSolves() override;
    void ResetSolveCount() override;
    int SolveCount() const override;
    int ItemsOutOfTolerance() const override;
    void SetConvergenceCount(int count) override;
    bool MipModel() const override;
    bool PenaltyRerun() const override;
    void SetListingBaseName(const CString& name) override;
    CString OutputDatabaseText(int index) const override;
    bool ResultsDatabaseOn() const override;

    bool Interactive() const override;
    void SetInteractive(bool interactive) override;
    bool ReviewMode() const override;
    void SetReviewMode(bool review) override;
    bool MipActivated() const override;
    void SetMipActivated(bool activated) override;
    int UnchangedMipPasses() const override;
    void ResetUnchangedMipPasses() override;
    void WritePeriodTable(CQuorModelFile& model) override;
    void ReadPeriods() override;

    const CLocalModelLists* LocalModels() const override;

private:
    CQUOR32App& m_app;
};
