/*
 * Frames a solve step: Begin prepares the driver and opens the channel, the solver class makes its
 * optimizer calls, and End shuts both. The channel also supplies the handler that records a stop
 * request for the check after the solve. Aborts and stops leave by exception, so a CEndOfStep in
 * the solver's scope ends the step on those paths too. Integer solutions are compared across
 * passes through a list held by the session, not by this object.
 */
#include "solvers/SolveStepSupport.h"

#include "appcore/AppSession.h"
#include "formats/EntrySources.h"
#include "formats/MatrixDump.h"
#include "formats/PenaltyFile.h"
#include "formats/RunFiles.h"
#include "model/PeriodicScheduling.h"
#include "platform/afx/Exception.h"
#include "platform/lp/LpDriver.h"

#include <cmath>

CString FormatArgs(const char* format, va_list args)
{
    CString text;
    text.FormatV(format, args);
    return text;
}

SolveStep CSolveStepSupport::Begin(const char* modelDirectory, const char* listing, const char* keyword,
                                   const char* warningFile)
{
    // Set first, since the channel opens its files by paths the driver builds.
    m_driver.m_modelDirectory = modelDirectory ? modelDirectory : "";
    const SolveStep step = ParseSolveStep(keyword);
    SetStepFlags(m_driver, step);
    m_driver.m_updateCount = 0;
    m_driver.m_advancedBasisName.Empty();
    m_driver.m_optimalBasisName.Empty();
    CString error;
    if (!m_channel.Open(m_driver, CString(listing ? listing : ""), warningFile, error))
        Abort(error);
    return step;
}

void CSolveStepSupport::Abort(const CString& text)
{
    // Ends the step before the message is shown, so the files are closed while a box waits. A
    // CEndOfStep in scope calls End once more during unwinding.
    End();
    AbortSolveStep(text);
}

CString CSolveStepSupport::FailedSolveText() const
{
    // An entry the reason names as out of scale is named with the input
    // cells it was made from, where the generation found them.
    const CString reason =
        CString(formats::NameEntrySourcesOfFile(m_driver.LastError().str(), m_driver.BuildPath(runfiles::kEntrySources))
                    .c_str());
    return "The solve ended on an error: " + (reason.IsEmpty() ? CString("the solver gave no reason") : reason);
}

void CSolveStepSupport::End()
{
    m_driver.shutDown();
    m_channel.Close();
}

void CSolveStepSupport::PrintStepTime(const char* text)
{
    Warning(FormatStepTime(text));
}

void CSolveStepSupport::PrintOptimizationMethod(const char* text)
{
    // The flag is static in CLpDriver, so it outlasts this step and its driver.
    if (CLpDriver::m_bOptimizationMethodPrinted)
        return;
    CLpDriver::m_bOptimizationMethodPrinted = TRUE;
    Warning(CString(text) + "\n");
}

void CSolveStepSupport::WatchSolve(bool clearIntegerRequest)
{
    m_driver.SetEventHandler(m_channel.MakeEventHandler(clearIntegerRequest));
}

void CSolveStepSupport::EndIfStopRequested()
{
    // Reads what the event handler recorded, not the session's present state; unlike Abort, this
    // way out leaves no failure text.
    if (!m_channel.StopRequested())
        return;
    m_driver.shutDown();
    AfxThrowUserException();
}

void CSolveStepSupport::WritePenaltyFile(const MatrixView& matrix)
{
    CString error;
    if (!::WritePenaltyFile(m_driver.BuildPath(runfiles::kPenalty), matrix, error))
        Abort(error);
}

void CSolveStepSupport::WriteVrkMpsProb(const MatrixView& matrix)
{
    CString error;
    if (!::WriteVrkMpsProb(m_driver.BuildPath("VRK_MPSPROB.MPS"), matrix, error))
        Abort(error);
}

void CSolveStepSupport::AdjustLastBasisOption()
{
    CLpOptions& o = m_driver.m_options;
    // 2 becomes 0 and then fails the second test; 3 becomes 2, while 0 and 1 stay.
    if (o.ILAST == 2)
        o.ILAST = 0;
    if (o.ILAST > 1)
        --o.ILAST;
}

void CSolveStepSupport::RememberIntegerSolution(const std::vector<double>& x, const std::vector<int>& columns,
                                                const std::vector<char>& types, const std::vector<double>& lower,
                                                const std::vector<double>& upper, double tolerance)
{
    if (!IsPeriodicScheduleModel())
        return;
    CFixedMipVariableList& fixed = FixedMipVariables();
    // An empty list gives nothing to compare, so the count of unchanged passes is left alone.
    if (!fixed.m_items.empty())
    {
        bool changed = false;
        // Stored indexes come from the previous pass, so one past the end of the present `x` is
        // skipped.
        for (const CFixedMipVariable& v : fixed.m_items)
            if (v.m_index < static_cast<int>(x.size()) && std::fabs(x[v.m_index] - v.m_value) > tolerance)
            {
                changed = true;
                break;
            }
        if (changed)
        {
            Warning("Integer solution changed from previous pass\n");
            AppSession().ResetUnchangedMipPasses();
        }
        else
            AppSession().CountUnchangedMipPass();
    }
    fixed.m_items.clear();
    for (size_t k = 0; k < columns.size(); ++k)
    {
        // `types` runs parallel to `columns`, while `x`, `lower` and `upper` are indexed by matrix
        // column: with columns {4, 9}, k = 1 takes types[1] and x[9].
        const int j = columns[k];
        fixed.m_items.push_back({j, types[k], x[j], lower[j], upper[j]});
    }
}
