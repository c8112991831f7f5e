// What the Perform commands of the analyses share: the dialog that chooses
// what to analyse (shown only when the session shows dialogs), the viewer of
// the stored results, how the command's last run went and the analysis it
// stored last; the open model taken with the command's analysis mode and
// every setting put back after the run; the case the run has just solved;
// the analysis's work timed and its tables written in one transaction.
#pragma once

#include "formats/NonlinearStatus.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

class CQlav;
class CQuorModelFile;
class CSolutionAnalysis;
enum class AnalysisKind;

class CAnalysisCommandBase
{
public:
    using ViewerHook = std::function<void(CQuorModelFile& model, int mode)>;
    void SetViewer(ViewerHook viewer) { m_viewer = std::move(viewer); }

protected:
    // The open model with the application's analysis mode set: `choose`
    // makes the choice (FALSE: nothing runs), then the model's own case
    // basket reduction is switched off and `analyse` runs, every setting
    // and the analysis mode back afterwards whatever the run changed. FALSE
    // without an open model.
    static BOOL PerformOn(int mode, const std::function<bool(CQuorModelFile& model)>& choose,
                          const std::function<BOOL(CQuorModelFile& model)>& analyse);
    // The session lets an analysis show its dialog.
    static bool DialogsShown();
    // The nonlinear problem of the case the run has just solved, for an
    // analysis that waits for it: null when none waits or the solver holds
    // no problem (nor, with `needsControl`, its control), and when the case
    // did not converge (said on the run log with `severity`). Otherwise the
    // analysis counts as executed.
    CQlav* SolvedCase(bool pending, NonlinearStatus status, const CString& notSolved, int severity,
                      bool needsControl = false);
    // The work, its time added to the analysis's work.
    static BOOL TimedWork(CSolutionAnalysis& analysis, const std::function<BOOL()>& work);
    // The analysis's tables in one transaction (timed as its work); when they
    // were stored, the analysis is the one stored last.
    BOOL StoreTables(CSolutionAnalysis& analysis, const std::function<BOOL()>& write);

    // After a run (mode 0), with `reports`, the report of the analysis stored
    // last; then, with `view`, the viewer when there is one.
    void ShowStored(CQuorModelFile& model, int mode, bool reports, AnalysisKind kind, const char* what,
                    bool view = true) const;

    ViewerHook m_viewer;
    bool m_bExecuted = false;
    bool m_bSucceeded = false;
    int m_nLastSolution = 0;
    int m_nLastCase = 0;
};

// The command (one for the program) with the dialog of its choice.
template <class Command, class Choice>
class CAnalysisCommand : public CAnalysisCommandBase
{
public:
    static Command& Get()
    {
        static Command command;
        return command;
    }
    using DialogHook = std::function<bool(CQuorModelFile& model, Choice& choice)>;
    void SetDialog(DialogHook dialog) { m_dialog = std::move(dialog); }

protected:
    // FALSE when the dialog was shown and cancelled; without a dialog, or in
    // a session that shows none, the choice stays as the settings made it.
    bool Choose(CQuorModelFile& model, Choice& choice) const
    {
        return !m_dialog || !DialogsShown() || m_dialog(model, choice);
    }

    DialogHook m_dialog;
};
