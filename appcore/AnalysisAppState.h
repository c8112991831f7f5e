// The application's state that only the solution analyses read and set:
// whether an analysis may show its dialog, the next run's generation of the
// local models and the period names. The facts they share with the other
// subsystems (the open model, its cases and periods, the stop request, the
// analysis maps, the closing of a run's files) come from the application
// session (appcore/AppSession.h). One object implements the services here
// over the application object (run/AnalysisAppAdapter.h), which the programs
// install at start-up with the session (run/AppSessionAdapter.h); a test
// installs one over an application object of its own.
#pragma once

#include "appcore/AppSession.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <memory>

// What an analysis reads and sets of its session beyond the shared facts:
// whether it may show its dialog, and the next run's generation of the
// local models.
class IAnalysisSession
{
public:
    virtual ~IAnalysisSession() = default;
    // An analysis may show its dialog: not automated, and the run's dialogs on.
    virtual bool ShowsDialogs() const = 0;
    // The next run of a global model generates every local model again.
    virtual void GenerateLocalModelsNextRun() = 0;
};

// The maps of a ranging kind: 1 feedstocks, 2 products, 3 capacities.
inline AnalysisBoundKind RangingBoundKind(int kind)
{
    return kind == 2   ? AnalysisBoundKind::Product
           : kind == 3 ? AnalysisBoundKind::Capacity
                       : AnalysisBoundKind::Feedstock;
}

// The open model's period names.
class IAnalysisCases
{
public:
    virtual ~IAnalysisCases() = default;
    // The period names of the open model joined by ':'.
    virtual CString PeriodNameList() = 0;
};

class IAnalysisApp : public IAnalysisSession, public IAnalysisCases
{
};

// The installed services; throws std::logic_error until they are installed.
IAnalysisApp& AnalysisApp();
// Installs the services (a test its own; null removes them).
void SetAnalysisApp(std::unique_ptr<IAnalysisApp> app);
