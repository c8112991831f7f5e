// Types shared by the neutral LP/MIP solver interface, the solver's MPS
// reader and the LP driver classes. Nothing here depends on the solver
// library behind the interface.
#pragma once

#include <cmath>
#include <cstdint>

namespace lp
{

// Values at or beyond this magnitude are infinite bounds. The drivers hand
// -1e20/1e20 for infinite limits; the matrix files use 1e30.
inline constexpr double kInfinityThreshold = 1e20;
inline constexpr double kInfinity = 1e30;

inline bool IsInfinite(double v)
{
    return std::fabs(v) >= kInfinityThreshold;
}

enum class ObjSense
{
    Minimize = 1,
    Maximize = -1
};

// Column types as the drivers keep them: 'C' continuous, 'I' integer,
// 'B' binary (integer within 0 and 1), 'S' semi-continuous (0 or a value
// between its lower and upper bound).
enum ColType : char
{
    kContinuous = 'C',
    kInteger = 'I',
    kBinary = 'B',
    kSemiContinuous = 'S',
};

enum class LpMethod
{
    Primal,
    Dual,
    Barrier
};

enum class LpStatus
{
    NotSolved,
    Optimal,
    Infeasible,
    Unbounded,
    InfeasibleOrUnbounded,
    IterationLimit,
    TimeLimit,
    NodeLimit,     // MIP: node limit reached (HasSolution tells whether one exists)
    SolutionLimit, // MIP: solution count limit reached
    Stopped,       // the event handler asked to stop
    Error,         // the problem could not be handed to the solver
};

const char* LpStatusText(LpStatus status);

// Basis status of a column or of a row's activity.
enum class BasisStatus : std::int8_t
{
    Free = 0,
    Basic = 1,
    AtUpper = 2,
    AtLower = 3,
    SuperBasic = 4,
    Fixed = 5,
};

// Points at which a solve calls the event handler.
enum class LpEvent
{
    Iteration,       // after a simplex or barrier iteration
    MipNode,         // after a branch-and-bound node
    IntegerSolution, // a new integer solution was found
};

// What the event handler answers.
enum class LpAction
{
    Continue,
    Stop
};

// Solver options. Unset values (negative limits) leave the solver's default.
enum class NodeSelection
{
    Automatic,  // the solver's own rule (depth first until a solution, then by bound and estimate)
    BestBound,  // always the node with the best bound
    DepthFirst, // always the deepest node
};

// The node selection of an Xpress-style setting: 2 (select from all nodes)
// by best bound, 3 strictly depth first, any other the solver's own rule.
inline NodeSelection XpressNodeSelection(int setting)
{
    return setting == 2   ? NodeSelection::BestBound
           : setting == 3 ? NodeSelection::DepthFirst
                          : NodeSelection::Automatic;
}

struct LpOptions
{
    int iterationLimit = -1;
    double timeLimitSeconds = -1;
    double primalTolerance = -1; // feasibility tolerance
    double dualTolerance = -1;   // optimality tolerance
    bool presolve = true;
    int scaling = -1; // -1 default, 0 off, 1 equilibrium, 2 geometric, 3 auto
    int logLevel = 0; // 0 quiet
    // MIP
    int nodeLimit = -1;
    int solutionLimit = -1;
    double relativeGap = -1;
    double absoluteGap = -1;
    double integerTolerance = -1;
    double cutoff = kInfinity; // objective cutoff in the problem's sense; infinite: none
    bool cuts = true;          // standard cut generators in the MIP search
    bool probing = true;       // with the cuts: probing
    bool flowCovers = true;    // with the cuts: flow covers
    // The order the MIP search takes its open nodes in.
    NodeSelection nodeSelection = NodeSelection::Automatic;
    bool heuristics = true; // standard heuristics in the MIP search
    // Each integer solution the MIP search finds solved again as an LP with
    // its integer columns fixed, from the slack basis, before it is taken.
    // A caller that solves that fixed LP itself once the search ends (the
    // solution it keeps is that LP's) has the search take the solution of
    // the node or heuristic that found it instead: the same integer columns,
    // without a cold LP for each solution found.
    bool checkSolutions = true;
};

} // namespace lp
