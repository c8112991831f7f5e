// The solution analyses' services of appcore/AnalysisAppState.h over the
// application object.
#pragma once

#include "appcore/AnalysisAppState.h"

class CQUOR32App;

class CAnalysisAppAdapter final : public IAnalysisApp
{
public:
    explicit CAnalysisAppAdapter(CQUOR32App& app) : m_app(app) {}

    CQuorModelFile* Model() const override;
    const CLocalModelLists* LocalModels() const override;
    int AnalysisMode() const override;
    void SetAnalysisMode(int mode) override;
    bool Automated() const override;
    bool ShowsDialogs() const override;
    bool StopRequested() const override;
    void SetIdle(bool idle) override;
    CString RunStatus() const override;
    void GenerateLocalModelsNextRun() override;

    std::map<CString, double>& Minima(AnalysisBoundKind kind) override;
    std::map<CString, double>& Maxima(AnalysisBoundKind kind) override;
    void ClearBounds() override;

    CCaseState& CaseState() override;
    void RefreshCaseContext(CCaseState& state) override;
    const CQuorPeriodList& Periods() override;
    CString PeriodNameList() override;
    CString ResultsDatabasePath(const CString& modelName) override;
    CQuorModelFile* FindModelFile(const CString& name) override;
    BOOL CloseOutputFiles() override;

private:
    CQUOR32App& m_app;
};
