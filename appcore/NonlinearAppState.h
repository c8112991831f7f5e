// The application's state that only the nonlinear subsystems read and set,
// in a few small services: the objective shown, the start solution and the
// files of a nonlinear generation and solve, and what the matrix generator
// component keeps between its calls. The facts they share with the other
// subsystems (the stop request, the run's status, the open model, the case in
// hand, the analysis bounds, the run's solution id, the table load's errors,
// the scheduling run's stops) come from the application session
// (appcore/AppSession.h). One object serves
// the services here: the application object's adapter
// (appcore/NonlinearAppAdapter.h), which the programs install at start-up
// with the session (run/AppSessionAdapter.h), a test program its own.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CInternalTable;
class CQuorModelFile;
class CStringList;

// The run's status display, as far as the nonlinear solve sets it.
class INonlinearRunControl
{
public:
    virtual ~INonlinearRunControl() = default;
    // The objective the run's status display shows.
    virtual void SetObjective(double objective) = 0;
};

// The start solution and the files of a nonlinear model's generation and
// solve, and the shortcut distillation calibration's part in them.
class INonlinearSolution
{
public:
    virtual ~INonlinearSolution() = default;
    // Start from the previous nonlinear solution.
    virtual bool UsePreviousSolution() const = 0;
    // Start from the stored solution of this case number (0: none).
    virtual int StartSolutionCase() const = 0;
    // The first stored-solution read of a generation notes its file in the run log.
    virtual bool ReportSolutionFile() const = 0;
    virtual void SetReportSolutionFile(bool report) = 0;
    // The NEXF file written last.
    virtual CString NexfPath() const = 0;
    // The shortcut distillation calibration runs; the quality variables the
    // crude model's builds made.
    virtual bool ScdCalibrationRun() const = 0;
    virtual std::vector<std::string>& ScdQualityVariables() = 0;
};

// What the application keeps of the matrix generator component between its
// calls: the internal tables and name lists it answered, the error numbers
// of its last load, and the state of the model load and the table grid.
class IMatrixGeneratorState
{
public:
    virtual ~IMatrixGeneratorState() = default;
    // The internal tables of the last validation or stacking; a new one is
    // added empty, under its name, and kept until the tables are cleared.
    virtual void ClearInternalTables() = 0;
    virtual CInternalTable& AddInternalTable(const CString& name) = 0;
    // The names of the internal tables, in the order they were added.
    virtual std::vector<CString> InternalTableNames() const = 0;
    // The component's names by category, read on first use.
    virtual CStringList& MaterialNames() = 0;
    virtual CStringList& UtilityNames() = 0;
    virtual CStringList& CapacityNames() = 0;
    virtual CStringList& QualityNames() = 0;
    // The error numbers of the last table load, case load or stacking.
    virtual void ClearErrorNumbers() = 0;
    virtual void AddErrorNumber(int number) = 0;
    // The model is loaded into the component.
    virtual bool ModelLoaded() const = 0;
    virtual void SetModelLoaded(bool loaded) = 0;
    // The component's events reach the application.
    virtual void SetEventsConnected(bool connected) = 0;
    // A table load stopped with invalid data: the model is to be closed.
    virtual void RequestModelClose() = 0;
    // The cases have been stacked (the generation is ended at the run's end).
    virtual bool GenerationDone() const = 0;
    virtual void SetGenerationDone() = 0;
    virtual bool TableGridLoaded() const = 0;
    virtual void SetTableGridLoaded(bool loaded) = 0;
    virtual bool TableGridConnected() const = 0;
    virtual void SetTableGridConnected(bool connected) = 0;
};

// The three services in one object, as the application object's adapter
// serves them.
class INonlinearAppState : public INonlinearRunControl, public INonlinearSolution, public IMatrixGeneratorState
{
};

// The installed state; throws std::logic_error until it is installed.
INonlinearAppState& NonlinearApp();
// Installs a state (null removes it). Install on the user-interface thread
// before work starts: a replaced state is destroyed at once.
void SetNonlinearApp(std::unique_ptr<INonlinearAppState> state);
