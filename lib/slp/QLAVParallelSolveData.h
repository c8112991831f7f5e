// The result of one case's (or one multistart start's) solve as a solver
// process sends it to the workstation: a framed message of its own bytes,
// little-endian, the 4-byte total length first (that field included), then
// the magic "QPSD", the format version, the run token the workstation gave
// the processes, and the members in the order below. Unpack checks every
// count against the bytes that are there, so a damaged or foreign message is
// refused with the reason and never read past its end.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The stop message the workstation sends every solver process: the text
// and NUL bytes up to 32.
inline constexpr std::size_t kParallelStopMessageSize = 32;
std::string ParallelStopMessage();
// The go message, of the stop message's size, that sends solver processes
// started ahead of their tasks to work once the task list is written. It
// comes over the process's own connection, whose hello proved the run's
// token, so nothing planted in the work folder can give or withhold it.
std::string ParallelGoMessage();
// The finish message, of the same size, that tells the solver processes
// once every task is answered that no task will be handed to them again:
// a process that has had its last task from the farm waits for it (or for
// a stop) before it ends, so that a task whose process fell silent can be
// handed to it.
std::string ParallelFinishMessage();
// The retry message, of the same size ("Retry N"), that hands task N (> 0)
// to a solver process directly: the workstation's own hand-out of a task
// whose process fell silent (or that the process handing the tasks out
// never gave).
std::string ParallelRetryMessage(int task);
// The task of a retry message; false when `message` is none.
bool ParseParallelRetryMessage(std::string_view message, int& task);
// The first bytes a solver process sends on its connection: "QHLO", the
// token's length in one byte and the run token. The workstation closes a
// connection whose first bytes are not these.
inline constexpr std::size_t kParallelMaxToken = 255;
std::string ParallelHelloMessage(const std::string& token);
// The frame lengths a result message may announce (its length field
// included): from 4 bytes to 256 MiB.
inline constexpr std::uint32_t kParallelMinMessage = 4;
inline constexpr std::uint32_t kParallelMaxMessage = 256u * 1024u * 1024u;
// The status of a solve that failed with messages.
inline constexpr int kParallelSolveFailed = -999;
// The status of a solver process's last message: it takes no further task
// and closes its connection (a connection that ends without it lost its
// process).
inline constexpr int kParallelWorkerDone = -998;
// The status of a solver process's beat, sent every second while it lives
// (m_nCase: the task it holds, 0 when it holds none; m_Messages: the
// process's name, its rank and process id): a process silent for the
// workstation's limit is held or hung, and the task it holds goes to
// another process.
inline constexpr int kParallelWorkerBeat = -997;
// The solver's end (m_nSolverStatus) of a failed result the workstation
// made itself for a task no process answered within the silence limit:
// the task is to be solved again.
inline constexpr int kParallelUnanswered = -996;

class CQLAVParallelSolveData
{
public:
    static constexpr std::uint32_t kVersion = 1;

    // Where the unpacking notes go, written when `traceLevel` is at least 2
    // (errors always); may be null.
    void SetLog(int traceLevel, std::ostream* log);
    void SetStatus(int status) { m_nStatus = status; }

    // The whole framed message.
    std::string Pack() const;
    // Fills the members from a whole framed message; false with the reason
    // (the members are then as they were).
    bool Unpack(std::string_view message, std::string& error);
    // Unpack without a reason, writing a refusal to the log.
    bool Unpack(std::string_view message);

    std::string m_strToken;
    int m_nCase = 0;          // the case, or the multistart start's index
    int m_nStatus = 0;        // the run's status of the solve (1 and 10 solved), -999 failed
    int m_nSolverStatus = -1; // the solver's own end (RunStep's code)
    int m_nIterations = 0;
    int m_nLpIterations = 0;
    int m_nPasses = 0;
    double m_dObjective = 1e30;
    // For an infeasible or unbounded solve the rows blamed; for a failed one
    // its error messages.
    std::vector<std::string> m_Messages;
    std::vector<std::string> m_ColumnNames;
    std::vector<std::string> m_StepBoundColumns;
    std::vector<double> m_ColumnValues;
    std::vector<double> m_ReducedCosts;
    std::vector<double> m_UpperBounds;
    std::vector<double> m_LowerBounds;
    std::vector<double> m_StepBoundReducedCosts;
    std::vector<double> m_PassObjectives;
    std::vector<std::string> m_RowNames;
    std::vector<char> m_RowTypes;
    std::vector<double> m_ObjectiveCoefficients;
    std::vector<double> m_RowActivities;
    std::vector<double> m_RowDuals;
    std::vector<double> m_RowRhs;
    std::vector<double> m_RowRanges;
    std::vector<double> m_RowSlacks;

private:
    int m_nTraceLevel = 0;
    std::ostream* m_pLog = nullptr;
};
