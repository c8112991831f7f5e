// What the end of a nonlinear solve says about its solution, beside the
// solution files: variables held at a global-optimisation or step bound,
// recursed qualities at a bound while their pool carries flow, PCALCed
// qualities whose pool is empty although the quality that calculates them
// is not; and the "!PGUESS_AO" workbook of the solved pool qualities, the
// start of a later run.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/StringList.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class CQuorModelFile;
class CTableFilTable;
class IQLAV_Control;

// The solved columns, by the solver's order, with a name index.
struct SolvedColumns
{
    std::vector<std::string> names;
    std::vector<double> values, reducedCosts, lower, upper;
    std::unordered_map<std::string, int> index;

    // Filled from the solver's last solve.
    void ReadFrom(const IQLAV_Control& control);
    // The position of a column, -1 when the problem has none of that name.
    int Find(const std::string& name) const;
};

// What the diagnostics read of the model and the solve.
struct SolutionDiagnosticsInput
{
    const SolvedColumns* columns = nullptr;
    std::vector<std::string> stepBoundColumns;
    const CStringList* goColumns = nullptr;         // columns given a global-optimisation bound
    const CStringList* recursedVariables = nullptr; // the recursed quality variables
    const CStringList* pcalcVariables = nullptr;    // PCALCed qualities ...
    const CStringList* pcalcSources = nullptr;      // ... and, in step, the qualities calculating them
    // Model settings as they stand.
    double smallestPoolActivity = 0; // QLAV_SmallestNzPoolColActivity; 0 means 1e-8
    double goUpperBound = 1e5;       // VENK_GO_UpperBound
    bool volumeBasis = false;        // VOLBASIS
    bool autoVolumeWeight = false;   // AutoVolumeWeightOn
    bool globalModel = false;        // a global model that is not periodic: short names end in the plant's tag
    // Each period's code in order (none for a model without periods).
    std::vector<CString> periodCodes;
    // The POOLCOLT table of the model whose tag is given (empty for a model
    // that is not global); false when it has none.
    std::function<bool(const CString& tag, CTableFilTable& table)> readPoolColumns;
};

// The diagnostic lines of a solve that ended neither infeasible nor
// unbounded (the caller skips them otherwise), in the order they are found.
std::vector<CString> SolutionDiagnosticLines(const SolutionDiagnosticsInput& input);

// The "!PGUESS_AO" workbook's path in the model folder: the case's number in
// six digits when there is a case.
CString PguessAoWorkbookPath(const CQuorModelFile& model, int caseNumber, bool hasCase);

// The PGUESS variables with their solved values, for the workbook writer:
// the guess variables are named Q + quality + pool (+ the period's code);
// the writer takes the pool before the quality, so each entry is named
// Q + pool + quality (+ code), one per period of each quality in the order
// of the periods. `names` receives the entries' names.
struct PguessExportVariable
{
    CString name;
    double value = 0;
    int column = -1; // the solver's column, -1 when the problem has none
};
std::vector<PguessExportVariable> PguessExportVariables(const CStringList& guessVariables, const SolvedColumns& columns,
                                                        const std::vector<CString>& periodCodes, bool longNames);
