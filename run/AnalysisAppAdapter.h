// The solution analyses' services of appcore/AnalysisAppState.h over the
// application object.
#pragma once

#include "appcore/AnalysisAppState.h"

class CQUOR32App;

class CAnalysisAppAdapter final : public IAnalysisApp
{
public:
    explicit CAnalysisAppAdapter(CQUOR32App& app) : m_app(app) {}

    bool ShowsDialogs() const override;
    void GenerateLocalModelsNextRun() override;

    CString PeriodNameList() override;

private:
    CQUOR32App& m_app;
};
