// The LP driver of the second solver path. Its conventions:
//   - every row of the matrix file is a row of the problem, the objective row
//     first (row 0) and the other N rows as rows without limits; the
//     objective's coefficients are the entries of row 0;
//   - row types 'N', 'L', 'G', 'E' and 'R'; a ranged row has the right-hand
//     side at its upper limit and a range value of upper minus lower (>= 0):
//     limits (rhs - range, rhs); a range update stores the value unchanged;
//   - the slack of every row is rhs - activity;
//   - duals are d objective / d rhs as the solver gives them (the solve
//     sequence negates them before writing the solution);
//   - branching priorities in order files: a smaller number branches first;
//   - names are held up to 16 characters (m_nameWidth less one);
//   - LP status: 1 optimal, 2 infeasible, 4 unfinished (a limit or a stop),
//     5 unbounded, 7 not solved; MIP status: 3 stopped without a solution,
//     4 a solution without proof of optimality, 5 infeasible, 6 optimal.
#pragma once

#include "platform/lp/LpDriver.h"

#include <vector>

// The LP status codes of the second solver path, named once; m_lpStatus
// holds one (0 before the first solve).
enum XpressLpStatus : int
{
    XLP_NOT_STARTED = CLpDriver::kStatusNotSolved,
    XLP_OPTIMAL = 1,
    XLP_INFEASIBLE = 2,
    XLP_UNFINISHED = 4, // a limit or a stop
    XLP_UNBOUNDED = 5,
    XLP_NOT_SOLVED = 7,
};

// The MIP status codes of the second solver path; m_mipStatus holds one.
enum XpressMipStatus : int
{
    XMIP_NOT_STARTED = 0,
    XMIP_LP_NOT_OPTIMAL = 1, // an LP solve that ended without an optimum
    XMIP_LP_OPTIMAL = 2,     // an LP solve that ended optimal
    XMIP_NO_SOLUTION = 3,    // stopped without an integer solution
    XMIP_SOLUTION = 4,       // an integer solution without proof of optimality
    XMIP_INFEASIBLE = 5,
    XMIP_OPTIMAL = 6,
};

class CXpressLP : public CLpDriver
{
public:
    CXpressLP();

    int m_nameWidth = 17;
    int m_nRows = 0; // the objective row included
    std::vector<CString> m_rowNames;
    std::vector<char> m_rowType; // 'N', 'L', 'G', 'E', 'R'
    std::vector<double> m_rhs;
    std::vector<double> m_range;
    // Column types ('C', 'I', 'B', 'S'); the columns, the column-wise matrix
    // (the objective row's entries included) and the sets are the driver base's.
    std::vector<char> m_colType;
    // Column type changes collected by the updates, applied when the problem is
    // loaded for the global search.
    std::vector<std::pair<int, char>> m_colTypeChanges;
    int m_lpStatus = XLP_NOT_STARTED;
    int m_mipStatus = XMIP_NOT_STARTED;
    double m_optimalityTolerance = 1e-6;
    double m_feasibilityTolerance = 1e-6;
    static CString m_quorMsgFile;

    // Reads the matrix file (the marker byte required) into the arrays.
    BOOL ReadProblem(const CString& path, bool mip);
    // The reader fills the arrays directly: nothing left to fetch.
    BOOL GetProblemArrays() { return m_nRows > 0 ? TRUE : FALSE; }
    void ClearProblem();
    BOOL saveLpcommon(const CString& path);
    BOOL restoreLpcommon(const CString& path);
    // Hands the arrays to the solver: without column types (the relaxation), or
    // with them, the sets and the collected type changes (the global search).
    BOOL LoadLp() { return Load(false); }
    BOOL LoadGlobal() { return Load(true); }
    // Maximises (Minim: minimises) the loaded problem. Flags: 'p' primal,
    // 'd' dual, 'b' barrier, 'g' the global search after the relaxation, 'l'
    // ignored. 0 or an error code; the statuses follow.
    int Maxim(const char* flags);
    int Minim(const char* flags);
    // The LP solution of the last solve (values, slacks, duals, reduced costs).
    BOOL GetLpSol();
    // The best integer solution of the last global search into m_x.
    BOOL GetMipSol();
    // After an unbounded LP: the row (index < rows) or column (rows + index)
    // that carries the direction; -1 for none.
    int GetUnbVec() const;
    // Reads MIPORD.DAT (smaller numbers branch first) into m_priority.
    BOOL ReadDirectives(const CString& path);
    CString StatsText() const;
    void printStats() { printLog(StatsText()); }

private:
    BOOL Load(bool global);
    int Solve(const char* flags, lp::ObjSense sense);
};
