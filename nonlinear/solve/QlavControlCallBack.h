// The nonlinear run's callback of the SLP solver: once per major iteration
// it keeps the objective and convergence values of the solve and writes the
// iteration table to the run log (five heading lines at iteration -1, then
// one line per iteration, the long form with the most infeasible row while
// the total infeasibility is not below the residual tolerance); it answers
// stop (-1) once the user has asked for one, and stays stopped.
#pragma once

#include "platform/afx/String.h"
#include "lib/slp/QLAV_ControlCallBack.h"

#include <functional>
#include <vector>

class CModelSettingValues;

class QUOR_QLAV_ControlCallBack : public IQLAV_ControlCallBack
{
public:
    // `settings` gives the residual tolerance and the LP method switches.
    explicit QUOR_QLAV_ControlCallBack(const CModelSettingValues& settings);

    int OnIteration(int* result, const IterationData& data, IQLAV_OptionTarget* target) override;
    // The multistart's events: its beginning, each start and its result, a
    // new best, its end; written to the run log. A stop answers -1.
    int OnMultiStartEvent(int* result, int event, double value) override;
    // The same for solves that report their own index.
    int OnMultiStartEventAt(int* result, int event, int index, double value, int) override;

    // Where the lines go (text, severity); the run log unless replaced.
    std::function<void(const CString&, int)> writeLine;
    // The time column's text; the local time of day unless replaced.
    std::function<CString()> timeOfDay;
    // Whether the user asked to stop; the event pump unless replaced.
    std::function<bool()> stopRequested;

    bool m_bDisplayIterations = true;
    bool m_bStopped = false;
    int m_nIterations = 0;
    double m_dObjective = 0;
    double m_dResidualConvergence = 0;
    double m_dObjectiveConvergence = 0;
    std::vector<double> m_ObjectiveHistory; // max(QLAV_MaxIterations + 1, 2) entries
    int m_nMultiStartCounter = 0;
    bool m_bMultiStartBegun = false;

    // The lines of the table, for the log and for tests.
    static const char* const kHeading[4];
    static CString FormatLine(const IterationData& data, double residualTolerance, const CString& time);

private:
    void BeginMultiStart();
    bool m_bShowPlot;
    bool m_bPlotNoted = false;
    double m_dResidualTolerance;
    int m_nNialg;
    bool m_bUseCplex;
    int m_nImethod;
    int m_nMaxBar;
};
