// The parametric stepper: a study that moves parameters of the nonlinear
// problem held by an SLP control object from their INITIAL value by DELTA
// to FINAL and solves every step through that control object, each solve
// starting from the solution of the step before.
//
// The parameters of one GROUP move together, one step each solve; a group
// with more steps than another holds its last value meanwhile. Groups are
// studied one after another, the others at their base values, except that
// groups whose parameters carry the same XPROD number (0 or more) are
// crossed: every step of the first group with every step of the next.
// What each TYPE varies:
//   1  the objective coefficient (price) of a column
//   2  the fixed value of a column (both bounds)
//   3  the right-hand side of a row
//   4  the upper bound of a column
//   5  the limit of a specification row (its name begins N or X): the
//      coefficient of the blend's total column (BVBL, or BWBL by weight)
//      in the row, scale x limit, the scale given by SetParametricLimitScale
// A parameter or display item the problem has no column or row for is said
// through the message callback and left out. After the study every changed
// value is put back.
//
// Results are delivered through the result callback; each solved step is
// reported through the step-export callback once its solution is in place,
// with "ParametricOverrides.dat" in the model folder holding the step's
// parameter values (and, when asked, the step's solution written as
// "Parametric_NNN.kwr" in the layout of the solution files).
#pragma once

#include <cstdint>
#include <functional>

class IQLAV_Control;
struct CParametricStudy;
using ParametricStudyHandle = CParametricStudy*;

// One parameter; the layout the table reader fills.
struct ParametricDataRecord
{
    std::int32_t type = 1;
    std::int32_t padding = 0;
    double initial = 0;
    double delta = 0;
    double final = 0;
    std::int32_t group = 0;
    std::int32_t xprod = -1;
    char name[1000] = {};
    char name2[1000] = {};
    char description[1000] = {};
};
static_assert(sizeof(ParametricDataRecord) == 3040);

// One display item: name, period tag (empty when not per period), description.
struct ParametricDisplayRecord
{
    char name[1000] = {};
    char period[1000] = {};
    char description[1000] = {};
};
static_assert(sizeof(ParametricDisplayRecord) == 3000);

using ParametricRunMessage = void (*)(const char* text, int length, int severity);
using ParametricMessagePump = int (*)(); // non-zero: stop requested
using ParametricResultCallback = void (*)(void* context, const char* name, double value, double activity, int variable,
                                          int group, double marginal, int xprod, double xprodValue,
                                          unsigned char isDisplay, int parametricCase);
using ParametricMessageCallback = void (*)(void* context, const char* text);
using ParametricExportStepCallback = void (*)(void* context, int* caseNumber, const char* caseText);

int CreateParametricAnalysisForQUOR(ParametricStudyHandle* study, const char* modelFolder, unsigned char global,
                                    unsigned char periodic, unsigned char presolve, unsigned char venkMg,
                                    int caseNumber, unsigned char writeDatabase, unsigned char writeKwr);
int SetQuorCallBacks(ParametricStudyHandle study, void* context, ParametricRunMessage runMessage,
                     ParametricMessagePump pump, ParametricResultCallback result, ParametricMessageCallback message,
                     ParametricExportStepCallback exportStep);
int SetControlObject(ParametricStudyHandle study, IQLAV_Control* control);
int AddParametricDataObject(ParametricStudyHandle study, const ParametricDataRecord* record);
int AddParametricDisplayObject(ParametricStudyHandle study, const ParametricDisplayRecord* record);
// The scale of a specification row (type 5), by which its limit multiplies
// the blend's total in the row; 1 unless given. 0 for a scale not above 0.
int SetParametricLimitScale(ParametricStudyHandle study, const char* name, double scale);
// A type 5 limit that a property formula converts: each step's coefficient
// is scale x convert(limit); a step whose limit cannot be converted is not
// solved (said on the run log).
int SetParametricLimitConversion(ParametricStudyHandle study, const char* name,
                                 std::function<bool(double limit, double& converted)> convert);
// Checks the parameters against the problem and lays out the steps; 0 (no
// study) when no parameter is left or a step count is not whole.
int ProcessParametricDataObject(ParametricStudyHandle study);
// Solves every step; 0 when none was solved or the study was stopped.
int SolveParametricProblem(ParametricStudyHandle study, int proveGlobal, int linearInitialization);
int RetrieveParametricResult(ParametricStudyHandle study);
void CleanUpParametricSolver(ParametricStudyHandle* study);

// The number of solves the processed study makes (0 before).
int ParametricStepCount(ParametricStudyHandle study);
// Seconds spent in the solver by the last SolveParametricProblem.
double ParametricSolverSeconds(ParametricStudyHandle study);
// Each step solved from the problem's start values instead of the last
// step's solution (for comparisons; off by default).
void SetParametricColdSteps(ParametricStudyHandle study, bool cold);
