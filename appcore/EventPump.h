// Event pumping between the steps of a run, and the stop request.
#pragma once

#include "platform/afx/Types.h"

#include <atomic>

// Dispatches the events waiting for the user-interface thread. A run calls it
// between its steps so that the window stays responsive and the Stop command
// can be chosen. The GUI implements it with its event loop; headless there
// are no window events, only a stop asked from outside (an interrupt signal
// of a console run).
class IEventPump
{
public:
    virtual ~IEventPump() = default;
    virtual void DispatchPendingEvents() = 0;
};

class CHeadlessEventPump : public IEventPump
{
public:
    // Turns a pending outside stop request into the Stop command's effect.
    void DispatchPendingEvents() override;

    // Asks for a stop from outside; safe to call from a signal handler.
    static void RequestStopFromOutside() noexcept;
    static void ClearOutsideStopRequest() noexcept;

private:
    static std::atomic<bool> s_stopFromOutside;
};

// Dispatches the waiting events and answers whether the run must stop: the
// application's idle flag, which the Stop command raises while a run is active.
BOOL PumpMessages();
