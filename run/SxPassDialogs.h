// The two dialogs of a scheduling run's passes and the user's interrupt of
// the passes. The dialogs go through the message presenter (the window
// registers them by their ids); headless nobody answers and each gives the
// answer of its closing or default button. The continuation dialog opens at
// every pass while the user's Ctrl+I switch (the schedule session's interactive switch)
// is on; headless nothing turns it on.
#pragma once

#include "platform/afx/String.h"

#include <map>

// "SX Outer Recursion Continuation Options": read-only fields "Infeasible
// Period" and "Recursion Pass"; "&Continue", "&View Graphics", "&Terminate".
constexpr unsigned kSxContinueDialogId = 277;
// "SX Outer Recursion": check box "&MIP Invocation Enabled"; "&Continue"
// (OK) and "&Terminate" (cancel).
constexpr unsigned kSxContinueAfterReviewDialogId = 16181;

enum class SxContinueChoice
{
    Continue = 0,     // review mode off
    ViewGraphics = 1, // review mode on: the pass shows its schedule and waits
    Terminate = 2,    // review mode off, the case's passes end (also closing the dialog)
};

// The dialog's values before it opens and the choice it answered with.
struct CSxContinueChoices
{
    int infeasible = -1; // the last pass's intraperiod infeasibility count (-1 before the first)
    int pass = 0;        // the pass index, from 0

    std::map<CString, CString> Values() const;
    // Any answer but Continue and View Graphics is Terminate.
    static SxContinueChoice ChoiceOf(int answer);
};

// The check box after a review: ticked when the case's MIP was solved,
// otherwise as the MIP is allowed; a box that starts ticked cannot be
// cleared.
struct CSxAfterReviewChoices
{
    bool mipEnabled = false;
    bool locked = false;

    static CSxAfterReviewChoices Start(bool mipSolved, bool mipAllowed);
    std::map<CString, CString> Values() const;
    // The box's state from the dialog's values (a locked box stays ticked).
    void Take(const std::map<CString, CString>& values);
};

// Shows the continuation dialog at the start of a pass.
SxContinueChoice AskSxContinue(const CSxContinueChoices& choices);
// Shows the dialog after a review; false when the user chose Terminate.
// `mipAllowed` takes the box's final state.
bool AskSxContinueAfterReview(bool mipSolved, bool& mipAllowed);

// The review wait of a pass in review mode: the program's events are
// dispatched until the review-finished message arrives (closing the schedule
// window held for review posts it; appcore/SchedulePasses.h), which is taken
// and not passed on; a stop asked for meanwhile ends the wait too. Headless
// there is no window to end a review: the wait returns at once.
void WaitForScheduleReview();
