// The solution evaluation component: an outside automation component with a
// user interface of its own that the program hosts in its "Solution
// Evaluation" window. The host sets its properties, connects its events,
// starts it (inside the host's view when there is one), activates it when
// launched again and shuts it down before releasing it.
//
// The calls keep the component's dispatch ids; the events are the eight of
// its event interface. The component is not part of this build: the
// program installs no factory, so creation fails and the host says so.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstdint>
#include <functional>
#include <memory>

// Events of the component (ids 1 to 8), answered by the host's sink.
class ISolutionEvaluationEvents
{
public:
    virtual ~ISolutionEvaluationEvents() = default;
    // 1, 2: the solution status and infeasibility assistant windows; frameIn
    // names a window the component knows (0: none); frameOut gets the frame
    // of a newly opened one.
    virtual void OpenSolutionStatusWindow(std::uint32_t frameIn, std::uint32_t& frameOut) = 0;
    virtual void OpenInfeasibilityWindow(std::uint32_t frameIn, std::uint32_t& frameOut) = 0;
    // 3: the models and whether each one's PDIST table is in use.
    virtual void GetPDIST(CString& text) = 0;
    // 4: the component's window embedded in the evaluation view.
    virtual void SetWindowHandle(std::uint32_t window) = 0;
    // 5: the evaluation window's title.
    virtual void SetTitle(const CString& title) = 0;
    // 6: accepted, no effect.
    virtual void SetCurrentCase(std::uint32_t& caseNumber) = 0;
    // 7: close the evaluation window; 8: show and activate it.
    virtual void CloseMe() = 0;
    virtual void UIReady() = 0;
};

class ISolutionEvaluationComponent
{
public:
    // The component's dispatch ids.
    enum DispatchId : std::uint32_t
    {
        ConnectionString = 0x60020000,
        ModelFolder = 0x60020001,
        IterationListing = 0x60020002,
        ControlLog = 0x60020003,
        WarningsListing = 0x60020004,
        UseQlav = 0x60020005,
        UseQlavSolver = 0x60020006,
        Start = 0x60020007,
        StartInWindow = 0x60020008,
        Activate = 0x60020009,
        Shutdown = 0x6002000a,
    };

    virtual ~ISolutionEvaluationComponent() = default;
    // Property puts; a failure throws (the launch that set them ignores it).
    virtual void PutText(DispatchId id, const CString& value) = 0;
    // Booleans go as the short values 1 or 0.
    virtual void PutFlag(DispatchId id, short value) = 0;
    // Connects the host's events; FALSE when the component refuses.
    virtual BOOL Advise(ISolutionEvaluationEvents* sink, std::uint32_t& cookie) = 0;
    virtual void Unadvise(std::uint32_t cookie) = 0;
    // Methods; each may throw.
    virtual void CallStart() = 0;
    virtual void CallStartInWindow(std::uint32_t window) = 0;
    virtual void CallActivate() = 0;
    virtual void CallShutdown() = 0;
};

// Makes the component; null when it cannot be created.
using SolutionEvaluationFactory = std::function<std::shared_ptr<ISolutionEvaluationComponent>()>;
// Installed by tests with a double; none in the programs.
void SetSolutionEvaluationFactory(SolutionEvaluationFactory factory);
std::shared_ptr<ISolutionEvaluationComponent> CreateSolutionEvaluationComponent();
