// The parameters of a parametric analysis from the model table PARAOBJ: one
// row per variable or equation with INITIAL and two of DELTA, FINAL and
// STEPS (the third completed from them), a TYPE of 1 to 5 and optional
// GROUP and XPROD numbers. A row that fails a check is skipped with one line
// naming the row, the column and the table; the other rows go on. Checks of
// the table as a whole stop the analysis instead.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class CQuorModelFile;

// The table as read: the data columns by name with their positions (the
// TEXT column at 0), and per row its name, text and non-empty cells.
struct ParaObjInput
{
    struct Row
    {
        CString name;
        CString text;
        std::map<CString, double> cells;
    };
    bool readable = false;
    std::map<CString, int> columns;
    std::vector<Row> rows;
};

// One parameter handed to the stepper.
struct ParametricParameter
{
    CString name;
    CString description;
    int type = 1;
    double initial = 0;
    double delta = 0;
    double final = 0;
    int group = 0;
    int xprod = -1;
    double scale = 1; // type 5: the scale of the row's quality (table SCALE)
    // Type 5 on a limit a property formula converts: the limit as the row
    // holds it (the formula's value) for the planner's limit; false outside
    // the formula's range or when it cannot be evaluated.
    std::function<bool(double limit, double& converted)> convert;
};

BOOL ReadParaObjInput(CQuorModelFile& model, ParaObjInput& input);
// The table checks: FALSE with the message that stops the analysis.
BOOL CheckParaObjTable(const ParaObjInput& input, CString& message);
// The accepted parameters of every row, in table order; `lines` gets the
// skip lines and completion notices (each for the run log, severity 2).
// `periods` are the period tags of a periodic model (types 1 and 3).
std::vector<ParametricParameter> ReadParametricParameters(const ParaObjInput& input, int modelType,
                                                          const std::vector<CString>& periods,
                                                          std::vector<CString>& lines);
// The scale of each specification parameter (type 5, a row N or X + quality
// + blend): the SCALE cell of table SCALE for the longest quality its name
// continues with; 1 when there is none or it is not above 0.
void FillLimitScales(CQuorModelFile& model, std::vector<ParametricParameter>& parameters);
// The conversion of each specification parameter whose quality (characters
// 2-4 of its name) is the one input of a property formula: the generation
// holds a blend's limit on that quality as the formula's value at it (the
// row's sense turned when the formula decreases), so each step's limit is
// converted the same way.
void FillLimitConversions(CQuorModelFile& model, std::vector<ParametricParameter>& parameters);
