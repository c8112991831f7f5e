// The application's state that the solution analyses read and set, in the
// few services they need: the open model and the switches of the session
// they run in, the analysis maps (the bounds an analysis hands to the
// nonlinear solve), and the case and period lists of the open model. One
// object implements them all over the application object
// (run/AnalysisAppAdapter.h); a test installs one over an application
// object of its own.
#pragma once

#include "appcore/AppSession.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <memory>

class CCaseState;
class CLocalModelLists;
class CQuorModelFile;
class CQuorPeriodList;

// The open model and the switches of the session an analysis runs in.
class IAnalysisSession
{
public:
    virtual ~IAnalysisSession() = default;
    // Null when no model is open.
    virtual CQuorModelFile* Model() const = 0;
    // The plants of the open global model; null when none is loaded.
    virtual const CLocalModelLists* LocalModels() const = 0;
    // The analysis under way (AnalysisMode of appcore/SolutionAnalyses.h).
    virtual int AnalysisMode() const = 0;
    virtual void SetAnalysisMode(int mode) = 0;
    // An automation client drives the program: nobody looks at a window.
    virtual bool Automated() const = 0;
    // An analysis may show its dialog: not automated, and the run's dialogs on.
    virtual bool ShowsDialogs() const = 0;
    // The user asked the run to stop.
    virtual bool StopRequested() const = 0;
    // False while the analysed case runs.
    virtual void SetIdle(bool idle) = 0;
    // The engine's last word on the run.
    virtual CString RunStatus() const = 0;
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

// The analysis maps, from a name to its bound (1e30: no value).
class IAnalysisBounds
{
public:
    virtual ~IAnalysisBounds() = default;
    virtual std::map<CString, double>& Minima(AnalysisBoundKind kind) = 0;
    virtual std::map<CString, double>& Maxima(AnalysisBoundKind kind) = 0;
    // Empties every map.
    virtual void ClearBounds() = 0;
};

// The case working state and the periods of the open model.
class IAnalysisCases
{
public:
    virtual ~IAnalysisCases() = default;
    // The application's case state (made on first use) with the open
    // model's context.
    virtual CCaseState& CaseState() = 0;
    // Gives a case state of the analysis's own the open model, its analysis
    // mode, plants and periods.
    virtual void RefreshCaseContext(CCaseState& state) = 0;
    virtual const CQuorPeriodList& Periods() = 0;
    // The period names of the open model joined by ':'.
    virtual CString PeriodNameList() = 0;
    // The results database of the named model (empty: the open one).
    virtual CString ResultsDatabasePath(const CString& modelName) = 0;
    // The open model file or the first local model file of that name
    // (ignoring case); null when none.
    virtual CQuorModelFile* FindModelFile(const CString& name) = 0;
    // Closes what a run left open (the results databases among them), so
    // that another program may open them. Always TRUE.
    virtual BOOL CloseOutputFiles() = 0;
};

class IAnalysisApp : public IAnalysisSession, public IAnalysisBounds, public IAnalysisCases
{
};

// The installed services; until one is installed, the adapter over the
// program's application object (also in a process that never starts up),
// defined beside that adapter (run/AnalysisAppAdapter.cpp).
IAnalysisApp& AnalysisApp();
// Installs the services (a test its own); null
// puts the adapter over the program's application object back.
void SetAnalysisApp(std::unique_ptr<IAnalysisApp> app);
