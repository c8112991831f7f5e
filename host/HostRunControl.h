// Host callback services for dialogue, message pumping and run control
// (slots 0, 1, 32-38, 76 and 78), and the boundary every engine call passes.
#pragma once

#include <cstdint>

#include "formats/engine/EngineContract.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

extern "C"
{
    void HostWriteRunMessage(const char* text, int length, int severity);
    void HostShowStatusText(const char* text, int length);
    void HostBeep(int flag);
    void HostAskYesNo(const char* question, int width, char* answer);
    int HostWaitForOk();
    [[noreturn]] void HostAbortRun(int code);
    int HostPumpMessages();
    void HostCheckNonlinearSolve(int* status);
    void HostShowMessage(const char* text, int width);
    void HostSortArray(void* items, int count, int itemSize);
    void HostReportRunStatus(int caseNumber, int passCount, int itemsOutOfTolerance, int counter1, int counter2,
                             int counter3, int counter4, int ignored, float objective, const char* statusText,
                             int width);
}

// The warning sound of slot 32 follows the program option Beep; off until the
// options set it.
void SetHostBeepEnabled(bool enabled);

// How an engine call ended.
struct EngineCallResult
{
    int result = 0;       // the entry's result when it returned
    BOOL aborted = FALSE; // the engine ended the run through slot 35 (or failed with an exception)
    int abortCode = 0;    // the code given to slot 35
    CString failure;      // what ended a call that did not return normally
};

// Runs one engine entry. The abort service (slot 35) unwinds out of the
// engine's frames with the user-abort exception; it is caught here, the
// exception object is released, and the files and searches the engine left
// open are closed, so an aborted call leaks nothing. Any other exception
// coming out of the engine is caught here as well and reported as a failed
// call instead of ending the program.
EngineCallResult CallEngineEntry(const std::function<int()>& call);

// Goes up by one as each engine call begins and again as it ends: odd while
// a call is under way, and another value in every call.
std::uint64_t EngineCallSerial();
