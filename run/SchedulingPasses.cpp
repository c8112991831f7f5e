// The scheduling passes of a periodic model that schedules: each solved case
// stored, its schedule built, the deviations handed back to the engine and
// the case solved again, until the schedule holds or the passes run out.
#include "run/StandardRunSteps.h"

#include "appcore/RunLog.h"
#include "appcore/SchedulePasses.h"
#include "host/HostCallbackTable.h"
#include "run/CaseMatrixOutputs.h"
#include "run/StandardEngineCalls.h"
#include "run/SxLog.h"
#include "run/SxPassDialogs.h"
#include "formats/FixedFields.h"
#include "formats/RunFiles.h"
#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "results/runrecords/RunRecords.h"
#include "solvers/FullSolutionListing.h"
#include "solvers/SolveLp.h"
#include "util/MessageBoxes.h"

namespace standardrun
{

// Counts left over from the previous case would use up this case's m_SXMipPasses limit, so each
// case starts with none and with integer solves allowed.
void SchedulingPasses::BeginCase()
{
    m_schedulePasses = 0;
    m_caseMipSolves = 0;
    m_caseMipSolved = false;
    m_mipAllowed = true;
}

// An integer solve made outside RunPasses counts toward the same m_SXMipPasses limit. With
// m_caseMipSolved set, RunPasses also writes no branching order before its own integer solve.
void SchedulingPasses::NoteMipSolve()
{
    ++m_caseMipSolves;
    m_caseMipSolved = true;
}

void SchedulingPasses::PassReportFailed(const CString& path, const CString& why)
{
    ShowWarningFormat1(IDS_ERROR_UPDATING_FILE, path);
    m_run.report.passReportFailed = TRUE;
    m_control.Abort("Execution ended: the scheduling pass report could not be added to " + path + ": " + why);
}

// With `always` false and m_SXCreateMipOrd 0 the order file is removed, so one left from earlier
// cannot steer the next integer solve. `always` overrules the setting.
void SchedulingPasses::ScheduleMipOrder(bool always)
{
    if (!always && m_run.model.m_settings.m_SXCreateMipOrd == 0)
    {
        m_run.folder.Remove(runfiles::kMipOrder);
        return;
    }
    m_control.Step("schedule");
    const EngineCallResult r = runengine::ScheduleMipOrder(m_run.name);
    // An engine library without this entry answers with a 1, so it ends the run here like a failed
    // call.
    if (r.aborted || r.result != 0)
        m_control.Abort(
            "Execution aborted: the branching order of the scheduling MIP (SKEDBLDMIPORD) could not be written");
}

// Each pass stores the case, builds and reports its schedule, applies the deviations, then solves:
// at most one integer solve, followed by solve and recurse rounds. A plain return leaves the case
// as last stored; Abort is for failures.
void SchedulingPasses::RunPasses(CRunCaseOutcome& outcome, bool runCases)
{
    const CModelSettingValues& s = m_run.model.m_settings;
    const int maxPasses = s.m_MaximumRecursionPasses.GetValue();
    // A reference to the member, so the pass number reached is still there for ScheduleOfCase
    // after any return.
    int& i = m_schedulePasses;
    i = 0;
    int lastInfeasible = -1;
    // The limit is tested after ++i. With maxPasses 3 the body runs for i = 0 and 1 and leaves
    // with i = 2, so the last solve's schedule is left to ScheduleOfCase. With 0 or 1 the body
    // still runs once.
    do
    {
        // Terminating returns before FinishCase, so the latest solve is not stored here.
        if (m_run.services.session.InteractiveSchedule())
        {
            const SxContinueChoice choice = AskSxContinue({lastInfeasible, i});
            m_run.services.schedule.SetReviewMode(choice == SxContinueChoice::ViewGraphics);
            if (choice == SxContinueChoice::Terminate)
                return;
        }
        const bool review = m_run.services.schedule.ReviewMode();
        // The model's periods and the solved matrix for the schedule build,
        // then the case as solved is stored before its schedule is built.
        m_run.services.schedule.WritePeriodTable(m_run.model);
        CString matrixError;
        if (WriteMpsBcdFile(m_run.model, 0, false, matrixError) != MPSBCD_DONE)
            m_control.Abort("Execution aborted: " + matrixError);
        m_output.FinishCase(outcome, m_output.CaseStart(), false);
        GetHostArea().parameters.one640 = 1;
        // A pass in review mode lists the full solution the schedule shows.
        // A listing that could not be made (its solution file is missing or
        // damaged, said in the run log) ends the case's passes: this pass
        // again would meet the same file.
        if (const CString listing = m_output.PrimalDualListing(); review && !listing.IsEmpty())
        {
            m_control.Step("listing");
            const int r = WriteFullSolutionListing(m_run.model, listing);
            if (r == 1)
                return;
            if (r != 0)
                m_control.Abort("Execution aborted: the primal/dual listing " + listing + " could not be written");
        }
        m_control.Step("schedule");
        // The target points at static buffers that the next ScheduleModifyTargetOf call rewrites,
        // so this pass's document is released before another is made.
        std::unique_ptr<ISchedulePassDocument> doc =
            NewSchedulePassDocument(runengine::ScheduleModifyTargetOf(m_run.name));
        doc->SetPassIndex(i);
        if (i > 0)
            doc->SetReportMessages(false);
        if (!doc->BuildSchedule(review, i, false))
        {
            // FinishCase has already stored the case as solved, so its status has to be corrected
            // before the run ends.
            StoreAbortedCase(outcome);
            CString why;
            why.Format("Execution aborted: the schedule of case %d could not be built", outcome.caseNumber);
            m_control.Abort(why);
        }
        WriteSchedulePassMessages(*doc);
        const bool sequencing = ClearMipActivationBySequencing(*doc, s.m_SequenceBatchesOn != 0);
        // The review ends with the next review-finished message, not one left
        // from before.
        if (review)
            TakeScheduleReviewFinished();
        doc->SetReview(review);
        // The pass report, in the run output and appended to the iteration log.
        const CString logName = s.m_IterationLog.GetValue() + ".lst";
        if (!m_run.folder.Exists(logName))
            PassReportFailed(m_run.folder.Path(logName), "the iteration log is missing");
        std::string text;
        // The returned count decides the rest of the pass: 0 means the schedule holds. Each line
        // goes to the run log at once and is gathered for a single append to the iteration log.
        const int infeasible = WriteSchedulePassReport(*doc, i,
                                                       [&](const CString& line)
                                                       {
                                                           WriteRunMessage(line, RUNMSG_INFO);
                                                           text += std::string(line.GetString()) + "\n";
                                                       });
        CString appendError;
        if (!formats::AppendToFile(m_run.folder.Path(logName), text, appendError))
            PassReportFailed(m_run.folder.Path(logName), appendError);
        lastInfeasible = infeasible;
        // An infeasible schedule stops the passes only with m_UseQuorSxDllOn off; a failed one
        // stops them either way. The stop takes effect further down, after the modifications are
        // applied and the output tables dropped.
        bool stop = doc->Failed() || (s.m_UseQuorSxDllOn == 0 && doc->Infeasible());
        if (review)
        {
            WaitForScheduleReview();
            m_run.services.schedule.SetReviewMode(false);
            doc->SetReview(false);
            if (!AskSxContinueAfterReview(m_caseMipSolved, m_mipAllowed))
                stop = true;
        }
        // With m_MaxSXPassesBeforeMip 3 this allows integer solves from i = 2, the third pass, on.
        // The checks after ++i can still withdraw it.
        if (i + 1 >= s.m_MaxSXPassesBeforeMip.GetValue())
            m_mipAllowed = true;
        // A later pass with nothing infeasible, no activation and no sequencing has nothing to
        // hand back and leaves the modifications alone.
        if ((infeasible != 0 && maxPasses >= 1) || i == 0 || m_run.services.session.MipActivated() || sequencing)
            doc->ApplyScheduleModifications(i);
        if (s.m_SaveShdFilesDuringSXRecursionOn != 0 && s.m_UseQuorSxDllOn == 0)
            doc->Save(m_run.folder.Path(SchedulePassFileName(s.m_ShdFile.GetValue(), i)));
        doc.reset();
        m_run.services.session.DropOutputTables(&m_run.model);
        m_output.OutputTablesDropped();
        // A schedule that holds ends the passes only once the case has had an integer solve and no
        // activation is pending; until then it goes on to get one. Sequencing overrides this and
        // the maxPasses test, but not `stop`.
        if (stop || (!sequencing &&
                     (maxPasses < 1 || (infeasible == 0 && m_caseMipSolved && !m_run.services.session.MipActivated()))))
            return;
        if (infeasible == 0)
        {
            m_mipAllowed = !sequencing;
            if (sequencing)
                m_run.services.session.SetMipActivated(false);
        }
        // From here i is the number of passes completed, which is what the limits below compare
        // with.
        ++i;
        const int mipPasses = s.m_SXMipPasses.GetValue(), identical = s.m_SXMipIdenticalPasses.GetValue();
        // With 2 identical passes allowed, 2 unchanged ones and m_SXMipPasses 5, the message
        // appears at i = 3 but no longer at i = 6. The integer solve is held back by the unchanged
        // count in both cases.
        if (m_run.services.session.UnchangedMipPasses() >= identical && mipPasses >= i)
        {
            WriteRunMessage(LoadResourceString(IDS_SX_MIP_SKIPPED), RUNMSG_INFO);
            m_mipAllowed = false;
        }
        if (m_caseMipSolves >= mipPasses)
            m_mipAllowed = false;
        bool passEnds = false;
        // The first way respects both limits and m_mipAllowed. The second, an activation after an
        // earlier integer solve of the case, ignores them.
        if ((m_caseMipSolves < mipPasses && m_run.services.session.UnchangedMipPasses() < identical && m_mipAllowed) ||
            (m_run.services.session.MipActivated() && m_caseMipSolved))
        {
            if (!m_caseMipSolved)
                ScheduleMipOrder(true);
            m_control.Step("solve");
            const int r = m_control.Solve("MIPSOLVE");
            ++m_caseMipSolves;
            // Cleared after the solve, so one activation yields one integer solve.
            m_run.services.session.SetMipActivated(false);
            m_caseMipSolved = true;
            if (r == SOLVELP_FAILED && !runCases)
                m_control.Abort("Execution aborted: the integer solve of the scheduling pass failed");
            // This only skips the recursion rounds below; the next pass still builds its schedule
            // if passes are left.
            passEnds = r < 0 || r > 3 || r == SOLVELP_FAILED;
        }
        while (!passEnds)
        {
            m_control.Step("solve");
            const int r = m_control.Solve("MIPMODEL");
            if (r < 0 || r > 3)
                break;
            if (r == SOLVELP_FAILED)
                m_control.Abort("Execution aborted: the solver failed in a scheduling pass");
            outcome.statusCode = StatusOfSolve(r);
            // 1e30 marks a missing value; other outcomes have no objective to report.
            outcome.objective = r == SOLVELP_OPTIMAL || r == SOLVELP_INFEASIBLE ? m_control.LastObjective() : 1e30;
            m_control.Step("recurse");
            const EngineCallResult rec = runengine::Recurse(m_run.name, m_control.Listing(), "M3  ");
            // An answer of 1 ends the rounds normally, so it is tested before other nonzero
            // answers are treated as engine errors.
            if (rec.result == 1)
                break;
            if (rec.aborted || rec.result != 0)
                m_control.CheckEngine(rec, runengine::EntryName("REC1").c_str());
            m_control.RunUserExit("UserMod");
            // Looked for after the user exit, so whatever the exit did to the file counts.
            if (!m_run.folder.Exists(runfiles::kRecurse))
                break;
            if (s.m_PRESVMOD != 0)
            {
                CString copy;
                // Case 2 with a solve count of 6 gives "modify002007.dat".
                copy.Format("modify%03d%03d.dat", outcome.caseNumber, m_run.services.session.SolveCount() + 1);
                m_control.CopyOrAbort(runfiles::kModify, copy.GetString());
            }
        }
    } while (i + 1 < maxPasses);
}

void SchedulingPasses::StoreAbortedCase(CRunCaseOutcome& outcome)
{
    // The case was stored as solved before its schedule was built; a run
    // that ends here leaves it with the status of how it ended.
    outcome.statusCode = RUNSTATUS_ERROR;
    m_output.SetStoredCaseStatus(outcome);
    // The report's entries are marked as well, so that the outcome, the stored case and the run
    // report agree.
    for (CRunCaseOutcome& listed : m_run.report.cases)
        if (listed.caseNumber == outcome.caseNumber)
            listed.statusCode = RUNSTATUS_ERROR;
}

// Builds the case's closing schedule with a document of its own, since RunPasses released those of
// its passes.
void SchedulingPasses::ScheduleOfCase(CRunCaseOutcome& outcome)
{
    const CModelSettingValues& s = m_run.model.m_settings;
    // A run that generates without solving has no solution to schedule.
    if (s.m_SolveOn == 0 && s.m_GenerateOn != 0)
        return;
    if (m_schedulePasses > 0)
    {
        std::vector<CString> lines;
        FormatSxLog(m_run.folder.Folder(), s.m_UseQuorSxDllOn != 0, lines);
    }
    std::unique_ptr<ISchedulePassDocument> doc = NewSchedulePassDocument(runengine::ScheduleModifyTargetOf(m_run.name));
    const bool done =
        s.m_UseQuorSxDllOn != 0 ? doc->WriteScheduleTables() : doc->BuildSchedule(true, m_schedulePasses, false);
    if (!done)
    {
        StoreAbortedCase(outcome);
        m_control.Abort("Execution aborted: the schedule of the case could not be built");
    }
}

} // namespace standardrun
