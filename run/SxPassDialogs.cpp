/*
 * Turns the state of the pass dialogs into string maps for the message presenter, and the answers
 * back into choices. The two Ask functions build the values, show the dialog and interpret the
 * answer; the second also reads the map back after the dialog closes. The review wait dispatches
 * events on the calling thread until a finish or a stop is seen.
 */
#include "run/SxPassDialogs.h"

#include "appcore/EventPump.h"
#include "appcore/AppSession.h"
#include "appcore/SchedulePasses.h"
#include "appcore/Services.h"
#include "util/MessagePresenter.h"

#include <chrono>
#include <thread>

namespace
{
const CString kInfeasiblePeriod = "Infeasible Period";
const CString kRecursionPass = "Recursion Pass";
const CString kMipEnabled = "MIP Invocation Enabled";
const CString kMipLocked = "MIP Invocation Locked";

CString Number(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}
} // namespace

std::map<CString, CString> CSxContinueChoices::Values() const
{
    return {{kInfeasiblePeriod, Number(infeasible)}, {kRecursionPass, Number(pass)}};
}

SxContinueChoice CSxContinueChoices::ChoiceOf(int answer)
{
    if (answer == static_cast<int>(SxContinueChoice::Continue))
        return SxContinueChoice::Continue;
    if (answer == static_cast<int>(SxContinueChoice::ViewGraphics))
        return SxContinueChoice::ViewGraphics;
    return SxContinueChoice::Terminate;
}

CSxAfterReviewChoices CSxAfterReviewChoices::Start(bool mipSolved, bool mipAllowed)
{
    CSxAfterReviewChoices c;
    // With mipSolved true and mipAllowed false the box still starts ticked and locked, so the
    // caller's flag comes back true.
    c.mipEnabled = mipSolved || mipAllowed;
    c.locked = c.mipEnabled;
    return c;
}

std::map<CString, CString> CSxAfterReviewChoices::Values() const
{
    return {{kMipEnabled, mipEnabled ? "1" : "0"}, {kMipLocked, locked ? "1" : "0"}};
}

void CSxAfterReviewChoices::Take(const std::map<CString, CString>& values)
{
    if (locked)
        return;
    // A map without the entry keeps the starting state; a value other than "1" clears the box.
    if (const auto it = values.find(kMipEnabled); it != values.end())
        mipEnabled = it->second == "1";
}

SxContinueChoice AskSxContinue(const CSxContinueChoices& choices)
{
    std::map<CString, CString> values = choices.Values();
    const int answer = Services::Get().messages().ShowCustomDialog(kSxContinueDialogId, values,
                                                                   static_cast<int>(SxContinueChoice::Terminate));
    return CSxContinueChoices::ChoiceOf(answer);
}

bool AskSxContinueAfterReview(bool mipSolved, bool& mipAllowed)
{
    CSxAfterReviewChoices choices = CSxAfterReviewChoices::Start(mipSolved, mipAllowed);
    std::map<CString, CString> values = choices.Values();
    const int answer = Services::Get().messages().ShowCustomDialog(kSxContinueAfterReviewDialogId, values, IDOK);
    choices.Take(values);
    // Set before the answer is looked at, so the caller's flag can change even when the result is
    // false.
    mipAllowed = choices.mipEnabled;
    return answer == IDOK;
}

void WaitForScheduleReview()
{
    IEventPump& events = Services::Get().events();
    if (dynamic_cast<CHeadlessEventPump*>(&events) != nullptr)
        return;
    // The finish is asked for first, so one that arrives together with a stop is still taken.
    while (!TakeScheduleReviewFinished() && !AppSession().StopRequested())
    {
        events.DispatchPendingEvents();
        // The pump returns when nothing is waiting; the wait does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
