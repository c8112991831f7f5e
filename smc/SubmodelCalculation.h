// The arithmetic of the submodel calculator over its data: counting what the
// block needs (unknown activities, used rows, placeholders), solving the
// square system of the used rows for the unknown activities through the
// engine library's dense solve, filling computed coefficients and balances,
// setting pool properties from the PCALC resolvers, and the evaluation that
// other programs drive (inputs applied, solved, results listed).
#pragma once

#include "smc/SmcFile.h"

#include <functional>

// The dense solve A x = b with one right-hand side (n, nrhs, A column by
// column, b, pivots), 0 when solved; the engine library's LAPACK entry.
using SmcDenseSolve = std::function<int(int* n, int* nrhs, double* a, double* b, int* pivots)>;

// The engine library's entry, loaded on first use; null when it cannot be.
SmcDenseSolve EngineDenseSolve();

// The three result lists of an evaluation.
struct SmcEvaluationResults
{
    std::vector<std::unique_ptr<CSmcRowInfo>> rowInfo;
    std::vector<std::unique_ptr<CRowColValue>> values;
    std::vector<std::unique_ptr<CRowColValue>> poolProperties; // sorted by row, then column

    void Clear();
};

// Answers of Evaluate.
enum SmcEvaluateCode : int
{
    SMC_EVALUATE_DONE = 0,
    SMC_EVALUATE_UNKNOWN_ROW = 2,
    SMC_EVALUATE_UNKNOWN_COLUMN = 3,
    SMC_EVALUATE_NOT_SQUARE = 4,
    SMC_EVALUATE_NO_SOLUTION = 5,
    SMC_EVALUATE_SAVE_FAILED = 6,
};

class CSubmodelCalculation
{
public:
    CSubmodelCalculation(CSmcFile& data, bool extendedTags, SmcDenseSolve solve);

    // Recounts; TRUE when the block can be solved (no placeholder left and
    // no unknown, or as many used rows as unknowns).
    BOOL CheckSquare();
    // Solves for the unknown activities; FALSE after message 2691 or 549,
    // with no activity changed.
    BOOL SolveActivities();
    BOOL PropagateProperties();
    BOOL ApplyPCalcResolvers();

    // Quality tag of a row name and stream tag of a column name.
    void GetCoefficientTags(const CString& row, const CString& column, CString& quality, CString& stream) const;
    CString QualityTag(const CString& name) const;
    CString StreamTag(const CString& name) const;

    // Applies the inputs ("ActivityRow" rows are activities), solves when
    // asked, fills the results and saves to `savePath` when it is not empty.
    int Evaluate(const std::vector<std::unique_ptr<CRowColValue>>& inputs, const CString& savePath, bool solve,
                 SmcEvaluationResults& results);

    // A planner's or the evaluation's new value of a coefficient, by the
    // change rule: a Table value becomes Changed (its table value kept), an
    // Unset one Entered; others keep their state.
    static void ApplyValueChange(CSubmodCalcCol& entry, double value);

private:
    static bool IsUnknown(const CSubmodCalcCol& column);

    CSmcFile& m_data;
    bool m_bExtendedTags;
    SmcDenseSolve m_solve;
};
