#include "appcore/EventPump.h"

#include "appcore/AppSession.h"
#include "appcore/Services.h"

std::atomic<bool> CHeadlessEventPump::s_stopFromOutside{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the stop request is set from a signal handler");

void CHeadlessEventPump::DispatchPendingEvents()
{
    // The request stays until the run it stopped has ended: a stop that a
    // step before the run took (opening the model pumps too) is raised again
    // once the run has set up its state.
    if (s_stopFromOutside.load())
    {
        ISessionRunControl& control = AppSession();
        control.SetIdle(true);
        control.SetStopRequested(true);
    }
}

void CHeadlessEventPump::RequestStopFromOutside() noexcept
{
    s_stopFromOutside.store(true);
}

void CHeadlessEventPump::ClearOutsideStopRequest() noexcept
{
    s_stopFromOutside.store(false);
}

BOOL PumpMessages()
{
    Services::Get().events().DispatchPendingEvents();
    return AppSession().Idle() ? TRUE : FALSE;
}
