/*
 * Each block is written as a list of terms, and the rows and columns come into being as the terms
 * name them. Right-hand sides and quality bounds are therefore set by name after a block's terms.
 * Blocks share just the objective and CRUDES; every other name ends in the block number, which
 * keeps the blocks apart.
 */
#include "bench/common/PoolingProblem.h"

#include "lib/nlmodel/QVTMgr.h"

#include <string>

namespace
{

// A term is coef * col, or coef * col * factor when a factor is named; -1 marks the linear case.
// Row and column names recur from term to term, so AddRow and AddColumn must give back the
// existing index for a known name.
void Term(IQVTMgr& s, const std::string& row, char type, double coef, const std::string& col,
          const std::string& factor = std::string())
{
    CQVTTerm t;
    t.m_nRow = s.AddRow(row, type);
    t.m_nColumn = s.AddColumn(col);
    t.m_nFactor1 = factor.empty() ? -1 : s.AddColumn(factor);
    t.m_dCoef = coef;
    s.Terms().push_back(t);
}

} // namespace

void BuildPooling(IQVTMgr& s, int blocks, bool refineryNames)
{
    s.ClearProblem();
    const std::string objective = refineryNames ? "OBJFN" : "PROFIT";
    s.AddRow(objective, 'N');
    for (int b = 0; b < blocks; ++b)
    {
        const std::string k = std::to_string(b);
        const double costB = 13 + (b % 4), demandX = 100 + 50 * (b % 3);
        const std::string two = (b < 10 ? "0" : "") + k;
        const std::string A = refineryNames ? "PURCA" + two : "A" + k, B = refineryNames ? "PURCB" + two : "B" + k,
                          PX = "PX" + k, PY = "PY" + k, CX = "CX" + k, CY = "CY" + k, Q = "QS" + k;
        Term(s, objective, 'N', -6, A);
        Term(s, objective, 'N', -costB, B);
        Term(s, objective, 'N', 9, PX);
        Term(s, objective, 'N', 15, PY);
        // Price less the third component's cost of 10: 9 - 10 = -1 here, 15 - 10 = 5 for CY.
        Term(s, objective, 'N', -1, CX);
        Term(s, objective, 'N', 5, CY);
        Term(s, "POOL" + k, 'E', 1, A);
        Term(s, "POOL" + k, 'E', 1, B);
        Term(s, "POOL" + k, 'E', -1, PX);
        Term(s, "POOL" + k, 'E', -1, PY);
        Term(s, "QPOOL" + k, 'E', 3, A);
        Term(s, "QPOOL" + k, 'E', 1, B);
        // Pool balance on quality: 3 A + 1 B = Q (PX + PY), which makes the problem bilinear.
        Term(s, "QPOOL" + k, 'E', -1, PX, Q);
        Term(s, "QPOOL" + k, 'E', -1, PY, Q);
        Term(s, "SPECX" + k, 'L', 1, PX, Q);
        Term(s, "SPECX" + k, 'L', -2.5, PX);
        // The third component has quality 2, so a limit of 2.5 leaves 2 - 2.5 = -0.5; in SPECY, 2
        // - 1.5 = 0.5.
        Term(s, "SPECX" + k, 'L', -0.5, CX);
        Term(s, "SPECY" + k, 'L', 1, PY, Q);
        Term(s, "SPECY" + k, 'L', -1.5, PY);
        Term(s, "SPECY" + k, 'L', 0.5, CY);
        Term(s, "DEMX" + k, 'L', 1, PX);
        Term(s, "DEMX" + k, 'L', 1, CX);
        Term(s, "DEMY" + k, 'L', 1, PY);
        Term(s, "DEMY" + k, 'L', 1, CY);
        Term(s, "CRUDES", 'L', 1, A);
        Term(s, "CRUDES", 'L', 1, B);
        s.Rows()[s.FindRow("DEMX" + k)].m_dRhs = demandX;
        s.Rows()[s.FindRow("DEMY" + k)].m_dRhs = 200;
        CQVTColumn& q = s.Columns()[s.FindColumn(Q)];
        // The pool mixes qualities 3 and 1, so its own lies between them.
        q.m_dLower = 1;
        q.m_dUpper = 3;
        q.m_dValue = 1.2 + 0.1 * (b % 5);
        q.m_bHasValue = true;
        q.m_bQuality = true;
    }
    s.Rows()[s.FindRow("CRUDES")].m_dRhs = 120.0 * blocks;
}
