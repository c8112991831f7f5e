/*
 * Alternates nonlinear solves with schedule builds for one case. After a first solve, each pass
 * stores the solution through the finishCase hook, builds a schedule document from it, reports it,
 * and then either ends the loop or solves again with the schedule's updates. The pass status, the
 * MIP activation flag in the session and the user's answers decide whether another solve follows.
 * Hooks in the passes argument are optional; an empty one is skipped.
 */
#include "nonlinear/solve/SolveSx.h"

#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/RunLog.h"
#include "appcore/SchedulePasses.h"
#include "model/QuorModelFile.h"
#include "nonlinear/solve/Qlav.h"
#include "platform/os/Path.h"
#include "resources/StringIds.h"
#include "util/MessageBoxes.h"
#include "util/TimingTrace.h"

#include <memory>

namespace
{
// Puts QLAV_StartWithExistingLpBasisOn back when the outer solve returns.
class CBasisSettingKept
{
public:
    // Reads the setting on construction, so the guard has to exist before the setting is changed.
    explicit CBasisSettingKept(CQuorModelFile& model)
        : m_model(model), m_value(model.m_settings.m_QLAV_StartWithExistingLpBasisOn.GetValue())
    {
    }
    ~CBasisSettingKept() { m_model.m_settings.m_QLAV_StartWithExistingLpBasisOn.SetValue(m_value); }
    CBasisSettingKept(const CBasisSettingKept&) = delete;
    CBasisSettingKept& operator=(const CBasisSettingKept&) = delete;

private:
    CQuorModelFile& m_model;
    int m_value;
};

// The message pump runs first, so a stop recorded while it handles messages is seen in the same
// call.
bool StopRequested()
{
    return PumpMessages() != FALSE || AppSession().StopRequested();
}
} // namespace

// A stop request or a failure returns at once, without the schedule log and display at the end; a
// stop leaves failed false, with the status of the last solve.
SolveSxResult SolveSx(CQlav& qlav, CQuorModelFile& model, std::ostream& log, int saveBase, int loadProblem,
                      const CString& label, const NonlinearSchedulePasses& passes)
{
    CTimingTrace trace("Solve SX");
    SolveSxResult result;
    const int updates = 1;
    result.status = qlav.Solve(log, &saveBase, &loadProblem, &label, &updates);
    ++result.solves;
    if (StopRequested())
        return result;

    // A reference to the live settings, not a copy: apart from maxPasses, values are read anew
    // where they are used.
    const CModelSettingValues& s = model.m_settings;
    CBasisSettingKept basis(model);
    model.m_settings.m_QLAV_StartWithExistingLpBasisOn.SetValue(1);
    const int maxPasses = s.m_MaximumRecursionPasses.GetValue();
    int pass = 0;
    // -1 tells askContinue that no pass has been reported yet.
    int scheduleStatus = -1;
    bool stop = false;
    bool review = false;
    for (;;)
    {
        if (AppSession().InteractiveSchedule() && passes.askContinue)
        {
            const int choice = passes.askContinue(scheduleStatus, pass);
            review = choice == 1;
            // 0 goes on, 1 goes on with a review of this pass, and another answer leaves the loop
            // before a schedule is built.
            if (choice != 0 && choice != 1)
                break;
        }
        std::unique_ptr<ISchedulePassDocument> doc = NewSchedulePassDocument();
        doc->SetPassIndex(pass);
        // Only the first pass writes the document's messages.
        if (pass > 0)
            doc->SetReportMessages(false);
        // Has to precede BuildSchedule, which works from the stored solution.
        if (passes.finishCase && !passes.finishCase(qlav.m_dObjective, result.status))
        {
            result.failed = true;
            return result;
        }
        if (!doc->BuildSchedule(review, pass, false))
        {
            WriteRunMessage("The schedule of the case could not be built: the case's passes end", RUNMSG_ERROR);
            result.failed = true;
            return result;
        }
        ++result.schedulePasses;
        WriteSchedulePassMessages(*doc);
        const bool violationCleared = ClearMipActivationBySequencing(*doc, s.m_SequenceBatchesOn.GetValue() != 0);
        doc->SetReview(review);

        // The pass report, in the run messages and the solve log.
        scheduleStatus = WriteSchedulePassReport(*doc, pass,
                                                 [&](const CString& line)
                                                 {
                                                     WriteRunMessage(line, RUNMSG_INFO);
                                                     log << line.GetString() << "\n";
                                                 });
        // A non-zero answer of the scheduling library ends the passes after this one.
        if (doc->Failed())
            stop = true;
        log.flush();

        if (review)
        {
            review = false;
            // Without a review hook the answer counts as going on.
            const bool goOn = passes.review ? passes.review() : true;
            doc->SetReview(false);
            if (!goOn)
                stop = true;
        }
        if (s.m_SaveShdFilesDuringSXRecursionOn.GetValue() != 0 && s.m_UseQuorSxDllOn.GetValue() == 0)
            doc->Save(JoinPath(model.GetModelDirectory(), SchedulePassFileName(s.m_ShdFile.GetValue(), pass)));
        doc.reset();
        if (passes.afterPass)
            passes.afterPass();
        if (stop)
            break;
        // A cleared violation forces another solve, even with a schedule status of 0 or a pass
        // limit below 1.
        if (!violationCleared && ((scheduleStatus == 0 && !AppSession().MipActivated()) || maxPasses < 1))
            break;
        if (scheduleStatus == 0 && violationCleared)
            AppSession().SetMipActivated(false);
        ++pass;
        if (AppSession().UnchangedMipPasses() >= s.m_SXMipIdenticalPasses.GetValue() &&
            pass <= s.m_SXMipPasses.GetValue())
            WriteRunMessage(LoadResourceString(IDS_SX_MIP_SKIPPED), RUNMSG_INFO);
        // The next solve takes up the case's problem in the solver, with the
        // schedule's updates: never the run's base problem again (a case
        // with its own matrix has no changes to apply to it).
        const int none = 0;
        qlav.m_bReloadBase = false;
        result.status = qlav.Solve(log, &none, &none, &label, &updates);
        ++result.solves;
        if (StopRequested())
            return result;
        // With a limit of 3, passes 0 and 1 build schedules and three solves are made; the last
        // solve gets no schedule pass here.
        if (pass + 1 >= maxPasses)
            break;
    }
    // Skipped only when SolveOn is 0 while GenerateOn is not.
    if (s.m_SolveOn.GetValue() != 0 || s.m_GenerateOn.GetValue() == 0)
    {
        // A pass above 0 means that at least one further solve was made.
        if (pass > 0 && passes.writeScheduleLog)
            passes.writeScheduleLog();
        if (passes.showSchedule)
            passes.showSchedule(JoinPath(model.GetModelDirectory(), "quor-sx.shd"));
    }
    return result;
}
