// The run's services of appcore/RunAppState.h over the application object.
#pragma once

#include "appcore/RunAppState.h"

class CQUOR32App;

// One object serves three interfaces, so a run's cancel flag, progress marks and review mode all
// land in the same application object.
class CRunAppAdapter final : public IRunInterruption, public ICaseProgress, public IScheduleSession
{
public:
    explicit CRunAppAdapter(CQUOR32App& app) : m_app(app) {}

    void BeginRun() override;
    void EndRun() override;
    void Cancel() override;
    bool Cancelled() const override;

    // BeginRun does not set this time; it must already be in the application.
    double RunStart() const override;
    void MarkRunEnd() override;
    void MarkCaseStart() override;
    void MarkCaseEnd() override;
    bool CaseStatusFileWritten() const override;
    void SetCurrentCase(int caseNumber, const CString& description) override;
    void BeginRunSolves() override;
    void ResetSolveCount() override;
    void SetConvergenceCount(int count) override;
    CString OutputDatabaseText(int index) const override;

    bool ReviewMode() const override;
    void SetReviewMode(bool review) override;
    void WritePeriodTable(CQuorModelFile& model) override;

private:
    // Not owned: the application must outlive the adapter.
    CQUOR32App& m_app;
};
