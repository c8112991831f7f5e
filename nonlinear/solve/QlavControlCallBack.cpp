/*
 * Reports the SLP solver's progress to the run log and passes the user's stop back to the solver.
 * The solver calls in with an iteration or a multistart event; the handler updates the public
 * fields, writes its lines through `writeLine`, then polls `stopRequested`. The stop travels in
 * `*result` as -1, while the handlers' own return value is 0 throughout. `m_bStopped` is shared by
 * the iteration and multistart paths and is not cleared here, so a stop seen in one also ends the
 * other.
 */
#include "nonlinear/solve/QlavControlCallBack.h"

#include "appcore/EventPump.h"
#include "appcore/NotAvailable.h"
#include "appcore/RunLog.h"
#include "model/settings/ModelSettingValues.h"

#include <algorithm>
#include <cmath>
#include <ctime>

// Four entries, although there are more literals: adjacent literals without a comma join into one
// line. The column widths match those in FormatLine, so change both together.
const char* const QUOR_QLAV_ControlCallBack::kHeading[4] = {
    "               Variable      Residual     Objective      Objective        Non                       Most         "
    "Total",
    "   Major     Convergence   Convergence   Convergence      Function     Linearity                 Infeasible   "
    "Infeasible",
    " Iteration     Function      Function      Function        Value         Ratio         Time         Row          "
    "Value    ",
    " =========   ===========   ===========   ===========   =============   =========   ===========   ==========   "
    "==========",
};

QUOR_QLAV_ControlCallBack::QUOR_QLAV_ControlCallBack(const CModelSettingValues& s)
    : m_bShowPlot(s.m_VENK_MS_ShowPlot.GetValue() != 0),
      m_dResidualTolerance(s.m_QLAV_ResidualConvergenceTolerance.GetValue()), m_nNialg(s.m_NIALG.GetValue()),
      m_bUseCplex(s.m_UseCplex.GetValue() != 0), m_nImethod(s.m_IMETHOD.GetValue()), m_nMaxBar(s.m_MAXBAR.GetValue())
{
    // One slot for each iteration from 0 up to the maximum: a limit of 50 gives 51 entries, and a
    // limit of 0 or less still gives 2.
    m_ObjectiveHistory.assign(static_cast<std::size_t>(std::max(s.m_QLAV_MaxIterations.GetValue() + 1, 2)), 0.0);
    // The three hooks get working defaults here, so the handlers can call them without testing for
    // an empty function.
    writeLine = [](const CString& text, int severity) { WriteRunMessage(text, severity); };
    timeOfDay = []
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // The re-entrant form fills the local struct instead of a buffer shared by the whole
        // process.
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%H:%M:%S", &local);
        return CString(text);
    };
    stopRequested = [] { return PumpMessages() != FALSE; };
}

// Picks the short form only when the tolerance is strictly above the absolute infeasibility. With
// a tolerance of 1e-6, an infeasibility of 5e-7 gives the short line, while 1e-6 or -2e-6 adds the
// row name and the value.
CString QUOR_QLAV_ControlCallBack::FormatLine(const IterationData& d, double tolerance, const CString& time)
{
    // snprintf cuts a longer line at 255 characters; the row name's width of 10 is a minimum, so a
    // long name widens the line.
    char line[256];
    // A total infeasibility that is not a number takes the long form too.
    if (tolerance > std::fabs(d.m_dTotalInfeasibility))
        std::snprintf(line, sizeof line, " %7d     % #8.4e   % #8.4e   % #8.4e  % #14.7g  % 10.3g   %11s\n",
                      d.m_nIteration, d.m_dVariableConvergence, d.m_dResidualConvergence, d.m_dObjectiveConvergence,
                      d.m_dObjective, d.m_dNonLinearityRatio, time.GetString());
    else
        std::snprintf(line, sizeof line,
                      " %7d     % #8.4e   % #8.4e   % #8.4e  % #14.7g  % 10.3g   %11s   %-10s   %10.3g\n",
                      d.m_nIteration, d.m_dVariableConvergence, d.m_dResidualConvergence, d.m_dObjectiveConvergence,
                      d.m_dObjective, d.m_dNonLinearityRatio, time.GetString(), d.m_strMostInfeasibleRow.c_str(),
                      d.m_dTotalInfeasibility);
    return line;
}

int QUOR_QLAV_ControlCallBack::OnIteration(int* result, const IterationData& d, IQLAV_OptionTarget* target)
{
    // The values are kept before the display test, so they are current even when no table is
    // written.
    m_dObjective = d.m_dObjective;
    // Iterations count from 0, so this is the number done: 0 at the heading call (-1), 1 after
    // iteration 0.
    m_nIterations = d.m_nIteration + 1;
    // An iteration beyond the history's size is not kept; the solve goes on.
    if (d.m_nIteration >= 0 && static_cast<std::size_t>(d.m_nIteration) < m_ObjectiveHistory.size())
        m_ObjectiveHistory[static_cast<std::size_t>(d.m_nIteration)] = d.m_dObjective;
    m_dResidualConvergence = d.m_dResidualConvergence;
    m_dObjectiveConvergence = d.m_dObjectiveConvergence;
    *result = 0;
    // Everything below depends on the display, including the stop poll and the option changes.
    if (!m_bDisplayIterations)
        return 0;
    if (m_bStopped)
    {
        *result = -1;
        return 0;
    }
    if (d.m_nIteration == -1)
    {
        // The option is set once, at the heading call, before the first numbered iteration.
        if (m_nNialg == 4 && target != nullptr)
            target->SetOption(".IALG", "4");
        writeLine(" ", 0);
        for (const char* heading : kHeading)
            writeLine(heading, 0);
    }
    else if (d.m_nIteration >= 0)
    {
        // The run log ends each message's line itself.
        CString line = FormatLine(d, m_dResidualTolerance, timeOfDay());
        line.TrimRight('\n');
        writeLine(line, 0);
    }
    // Polled after the line is written, so the iteration at which the user stops still appears in
    // the table.
    if (stopRequested())
    {
        m_bStopped = true;
        *result = -1;
        return 0;
    }
    // Compares the count, not the index: with a limit of 3 the option is first set at iteration 2,
    // and again at each later iteration. It comes after the setting at iteration -1, so a limit of
    // 0 overrides that at once.
    if (m_bUseCplex && m_nImethod == 4 && m_nIterations >= m_nMaxBar && target != nullptr)
        target->SetOption(".IALG", "0");
    return 0;
}

namespace
{

// The multistart's events.
enum MultiStartEventCode
{
    // The values are matched against the plain integer the solver passes, so they must not be
    // renumbered. The end of a multistart has no code here: it is any negative event.
    kMsEventSolved = 1,
    kMsEventNewBest = 2,
    kMsEventBegin = 3,
    kMsEventStart = 4,
    kMsEventPoints = 5,
    kMsEventSerialSolve = 6,
};

// The format must hold exactly one floating-point conversion. Only trailing newlines go; a leading
// one stays and sets the message off from the line before.
CString Formatted(const char* format, double value)
{
    char text[500];
    std::snprintf(text, sizeof text, format, value);
    CString line(text);
    line.TrimRight('\n');
    return line;
}

// As Formatted, for a format with one int conversion; the solver's double is cast by the caller.
CString FormattedInt(const char* format, int value)
{
    char text[500];
    std::snprintf(text, sizeof text, format, value);
    CString line(text);
    line.TrimRight('\n');
    return line;
}

} // namespace

void QUOR_QLAV_ControlCallBack::BeginMultiStart()
{
    // Set whether or not a chart was asked for; the note about the chart is written at most once
    // per callback object.
    m_bMultiStartBegun = true;
    // The progress chart of a multistart is an outside component; its
    // progress is in the run log.
    if (m_bShowPlot && !m_bPlotNoted)
    {
        m_bPlotNoted = true;
        NoteNotAvailable("The multistart progress chart", "the chart of the starts' objectives");
    }
}

// Keeps its own count of solved starts, since this form brings no index: the count rises at each
// solved event and returns to 0 at a beginning, an end or a stop.
int QUOR_QLAV_ControlCallBack::OnMultiStartEvent(int* result, int event, double value)
{
    *result = 0;
    if (m_bStopped)
    {
        m_nMultiStartCounter = 0;
        *result = -1;
        return 0;
    }
    if (event < 0)
    {
        m_nMultiStartCounter = 0;
        writeLine(Formatted("\n Terminating Multi Start with best Obj Fn =  % #8.6e\n", value), 0);
    }
    else if (event == kMsEventSolved)
    {
        ++m_nMultiStartCounter;
        // A value of exactly 1e30 marks a start without a solution, so the comparison is
        // deliberately exact.
        if (value != 1e30)
            writeLine("\n Successful Solution.", 0);
        else
            writeLine("\n Failed to find solution.", 2);
    }
    else if (event == kMsEventNewBest)
        writeLine(Formatted("\n Found a new solution with Obj Fn = % #8.6e\n", value), 0);
    else if (event == kMsEventBegin)
    {
        m_nMultiStartCounter = 0;
        BeginMultiStart();
        writeLine(Formatted("\n Beginning Multi Start with initial Obj Fn =  % #8.6e\n", value), 0);
    }
    else if (event == kMsEventStart)
        writeLine(FormattedInt("\n Multi Start Solve: %d\n", static_cast<int>(value)), 0);
    else if (event == kMsEventPoints)
        writeLine(FormattedInt("\n Generating Points: %d%% Complete.\n", static_cast<int>(value)), 0);
    else if (event == kMsEventSerialSolve)
    {
        writeLine("\n", 0);
        writeLine("WARNING: External Non-linearities found. Deactivating parallel solve and switching to single "
                  "processor solve ",
                  1);
    }
    if (stopRequested())
    {
        m_nMultiStartCounter = 0;
        m_bStopped = true;
        *result = -1;
    }
    return 0;
}

// Takes the counter from the caller's index instead of counting. It writes less than
// OnMultiStartEvent: a successful solve and the start of a solve give no line.
int QUOR_QLAV_ControlCallBack::OnMultiStartEventAt(int* result, int event, int index, double value, int)
{
    m_nMultiStartCounter = index;
    *result = 0;
    if (m_bStopped)
    {
        *result = -1;
        return 0;
    }
    if (event < 0)
        writeLine(Formatted("\n Terminating Multi Start with best Obj Fn =  % #8.6e\n", value), 0);
    else if (event == kMsEventSolved && value == 1e30)
        writeLine("\n Failed to find solution.", 0);
    else if (event == kMsEventNewBest)
        writeLine(Formatted("\n Found a new solution with Obj Fn = % #8.6e\n", value), 0);
    else if (event == kMsEventBegin)
    {
        BeginMultiStart();
        writeLine(Formatted("\n Beginning Multi Start with initial Obj Fn =  % #8.6e\n", value), 0);
    }
    else if (event == kMsEventPoints)
        writeLine(FormattedInt("\n Generating Points: %d%% Complete.\n", static_cast<int>(value)), 0);
    else if (event == kMsEventSerialSolve)
    {
        // The same event code carries a different message here than in OnMultiStartEvent.
        writeLine("\n", 0);
        writeLine("Error: Failed to solve given initial point ", 2);
    }
    if (stopRequested())
    {
        m_bStopped = true;
        *result = -1;
    }
    return 0;
}
