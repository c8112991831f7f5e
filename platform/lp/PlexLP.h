// The LP driver of the first solver path. Its conventions:
//   - the objective row and every other N row are not part of the solver's
//     problem: the objective is the columns' objective array, the other N rows
//     are kept as free rows with their coefficients (by column), and the row
//     order remembers where they stood in the matrix file;
//   - a ranged row has the sense 'R' with the right-hand side at its upper
//     limit and a range value of lower minus upper (<= 0): limits
//     (rhs + range, rhs); a range update stores the value negated;
//   - the slack of a row is rhs - activity, of an 'R' row activity - rhs;
//   - duals are d objective / d rhs (the solution writer negates them);
//   - branching priorities in order files: a larger number branches first;
//   - status codes: 1 optimal, 2 unbounded, 3 infeasible, 4 infeasible or
//     unbounded, 10 iteration limit, 11 time limit, 13 stopped; MIP 101
//     optimal, 103 integer infeasible, 104 solution limit, 105/106 node limit
//     with/without a solution, 107/108 time limit with/without, 113/114
//     stopped with/without a solution, 118 unbounded.
#pragma once

#include "platform/lp/LpDriver.h"

#include <vector>

// The status codes of the first solver path, named once; m_status holds one.
enum PlexStatus : int
{
    PLEX_OPTIMAL = 1,
    PLEX_UNBOUNDED = 2,
    PLEX_INFEASIBLE = 3,
    PLEX_INFEASIBLE_OR_UNBOUNDED = 4,
    PLEX_OPTIMAL_UNSCALED_INFEASIBLE = 5, // read as optimal by the solve steps
    PLEX_NUMERIC_TROUBLE = 6,
    PLEX_ITERATION_LIMIT = 10,
    PLEX_TIME_LIMIT = 11,
    PLEX_OBJECTIVE_LIMIT = 12,
    PLEX_STOPPED = 13,
    PLEX_MIP_OPTIMAL = 101,
    PLEX_MIP_OPTIMAL_WITHIN_TOLERANCE = 102,
    PLEX_MIP_INFEASIBLE = 103,
    PLEX_MIP_SOLUTION_LIMIT = 104,
    PLEX_MIP_NODE_LIMIT_FEASIBLE = 105,
    PLEX_MIP_NODE_LIMIT_NO_SOLUTION = 106,
    PLEX_MIP_TIME_LIMIT_FEASIBLE = 107,
    PLEX_MIP_TIME_LIMIT_NO_SOLUTION = 108,
    PLEX_MIP_FAILURE_FEASIBLE = 109,
    PLEX_MIP_FAILURE_NO_SOLUTION = 110,
    PLEX_MIP_STOPPED_FEASIBLE = 113,
    PLEX_MIP_STOPPED_NO_SOLUTION = 114,
    PLEX_MIP_UNBOUNDED = 118,
};

// The text the log shows for a status: for the LP statuses up to the
// objective limit and the MIP statuses from optimal to failure without a
// solution; "Problem During Optimization" for the others.
const char* PlexStatusText(int status);

// TRUE for the MIP statuses that leave an integer solution the run goes on
// with: optimal (also within tolerance), or a solution, node, time or stop
// limit reached with an integer solution at hand.
inline bool IsUsableMipStatus(int status)
{
    return status == PLEX_MIP_OPTIMAL || status == PLEX_MIP_OPTIMAL_WITHIN_TOLERANCE ||
           status == PLEX_MIP_SOLUTION_LIMIT || status == PLEX_MIP_NODE_LIMIT_FEASIBLE ||
           status == PLEX_MIP_TIME_LIMIT_FEASIBLE || status == PLEX_MIP_STOPPED_FEASIBLE;
}

class CPlexLP : public CLpDriver
{
public:
    CPlexLP();

    // Constrained rows.
    int m_nRows = 0;
    int m_rowCapacity = 0;
    std::vector<CString> m_rowNames;
    std::vector<char> m_sense; // 'L', 'G', 'E', 'R'
    std::vector<double> m_rhs;
    std::vector<double> m_rngval;
    // Free rows (N rows other than the objective): coefficients by column.
    int m_nFreeRows = 0;
    std::vector<CString> m_freeRowNames;
    std::vector<int> m_freeRowKept;
    std::vector<int> m_freeRowBeg, m_freeRowCnt, m_freeRowInd;
    std::vector<double> m_freeRowVal;
    // Matrix rows after the objective in file order: a constrained row number,
    // or -1 for the next free row.
    std::vector<int> m_rowOrder;
    // Column types ('C', 'I', 'B', 'S'); the columns, the column-wise matrix of
    // the constrained rows and the sets are the driver base's.
    std::vector<char> m_ctype;
    CString m_objName;
    lp::ObjSense m_objSense = lp::ObjSense::Maximize; // runs maximise
    // Per matrix row after the objective: its constrained row, -1 for a free row.
    std::vector<int> m_rowXref;
    static CString m_cplxWarnFile;

    // Reads the matrix file into the arrays; `mip` reads the column types and
    // sets too. FALSE with LastError ("<file>(<line>): ...") on bad input.
    BOOL ReadMpsFile(const CString& path, bool mip);
    void setupRowXref();
    // Empties every problem array and resets the options.
    void ClearProblem();
    BOOL saveLpcommon(const CString& path);
    BOOL restoreLpcommon(const CString& path);
    // Hands the arrays to the solver; with `mip` the column types and sets too.
    BOOL LoadProblem(bool mip);
    // Solves the loaded problem; 0 or an error code. The status word follows.
    int Optimize(lp::LpMethod method);
    int OptimizeMip();
    int GetStat() const { return m_status; }
    // The solution of the last solve into m_x, m_pi, m_slack, m_dj.
    BOOL FetchSolution();
    // After an unbounded or infeasible LP: the constrained row i or the column j
    // that carries the direction; -1 for none.
    void GetIjDiv(int& i, int& j) const;
    int GetNumInt() const;
    int GetNumBin() const;
    // Reads MIPORD.DAT (larger numbers branch first) into m_priority.
    BOOL ReadOrderFile(const CString& path);
    CString StatsText() const;
    void printStats() { printLog(StatsText()); }

private:
    int MapLp(lp::LpStatus st) const;
    int MapMip(lp::LpStatus st) const;
};
