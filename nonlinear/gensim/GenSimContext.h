// What the general-simulation manager reads of the run it evaluates for:
// the models of the run with the packed name lists of their sections, the
// plant codes, the pass counter, the trace files and the run log. The
// nonlinear solve driver implements it for its run; tests give their own.
#pragma once

#include "platform/afx/String.h"

#include <iosfwd>
#include <string>
#include <vector>

class CQuorModelFile;
class IBlendCorrelations;
class IExternalModels;

// The variable names one section fetches, packed at one width.
struct GenSimNameList
{
    std::string packed;
    int count = 0;
    int width = 1;
    void Set(const std::vector<std::string>& names);
};

// The packed name lists of one model of the run.
struct GenSimModelNames
{
    GenSimNameList curves; // one per curve and period, curve-major
    GenSimNameList dorf;
    GenSimNameList userEquations;
    GenSimNameList externalEquations;
    int externalOutputs = 0;     // over all periods
    int externalDerivatives = 0; // over all periods
    // Simulation-interface inputs linked to the solver, each in one list in
    // input order: activities, bounds (LO and UP inputs), reduced costs (DJ).
    GenSimNameList siActivities;
    GenSimNameList siBounds;
    GenSimNameList siReducedCosts;
    // The variables of the flow list (generated inputs, in tag order) and the
    // "ROW COLUMN" names of the coefficient outputs.
    GenSimNameList siFlows;
    GenSimNameList siCoefficients;
};

class IGenSimContext
{
public:
    virtual ~IGenSimContext() = default;
    // The models of the run: the local models of a global model, else the model.
    virtual std::vector<CQuorModelFile*> RunModels() = 0;
    virtual const GenSimModelNames& ModelNames(int model) = 0;
    // The plant code appended to the equation names of model `model` (empty
    // for a single model).
    virtual CString PlantCode(int model) = 0;
    // The number and names of the periods of a periodic model (1 and an
    // empty name otherwise).
    virtual int PeriodCount(int model) = 0;
    virtual CString PeriodName(int model, int period) = 0;
    // The run's pass counter (the SLP's iteration, -1 before the first).
    virtual int PassCounter() = 0;
    // The trace files while open, else null.
    virtual std::ostream* DorfTrace() = 0;
    virtual std::ostream* EquationTrace() = 0;
    // A run-log line of the severity.
    virtual void WriteRunMessage(const CString& text, int severity) = 0;
    // Whether curve warnings are written.
    virtual bool CurveWarnings() = 0;
    virtual IBlendCorrelations& BlendCorrelations() = 0;
    // The external-model engine, null when there is none.
    virtual IExternalModels* ExternalModels() = 0;

    // The simulation-interface side: the current objective value, the solve's
    // trace level (0 NONE to 3 HIGH), a line of the simulation-interface
    // warnings listing, and the run of one model's servers (1 ran, 4 not run
    // in this pass, anything else failed).
    virtual double ObjectiveValue() { return 0.0; }
    virtual int TraceLevel() { return 0; }
    virtual void WriteSiWarning(const CString& text) { (void)text; }
    virtual int RunSimulationServers(CQuorModelFile& model)
    {
        (void)model;
        return 2;
    }
};
