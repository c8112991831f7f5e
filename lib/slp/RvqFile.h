// The RVQ result file the SLP library writes after each nonlinear solve of a
// case ("<model>_case<N>.rvq" in the model folder), and its reader. One
// keyword per line, fields separated by tabs, numbers in C form with 17
// digits (docs/rvq-file.md):
//
//   RVQ       1
//   CASE      <case name>
//   OPTION    <keyword> <value>           one per option in force
//   SIZE      <variables> <equations> <non-zeros>
//   ITERATIONS <major> <LP>
//   STATUS    <code> <text>
//   OBJECTIVE <value>
//   ITERATION <n> <objective> <ratio> <total infeasibility> <worst row>
//   VIOLATED  <row> <activity> <lower limit> <upper limit> <violation>
//   STEPBOUND <column> <value> <reduced cost>
//   END
//
// ITERATION lines follow the solve's major iterations in order; VIOLATED
// lines are the rows outside their limits at the end, largest violation
// first; STEPBOUND lines the columns held by an active step bound. The file
// is written through a temporary name; a reader takes a file only whole (the
// header first, END last, every line of its keyword's form).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CRvqIteration
{
    int iteration = 0;
    double objective = 0, ratio = 0, totalInfeasibility = 0;
    std::string worstRow;
};

struct CRvqViolation
{
    std::string row;
    double activity = 0, lower = 0, upper = 0, violation = 0;
};

struct CRvqStepBound
{
    std::string column;
    double value = 0, reducedCost = 0;
};

struct CRvqData
{
    std::string caseName;
    std::vector<std::pair<std::string, std::string>> options;
    int variables = 0, equations = 0, nonZeros = 0;
    int majorIterations = 0, lpIterations = 0;
    int status = 0;
    std::string statusText;
    double objective = 0;
    std::vector<CRvqIteration> iterations;
    std::vector<CRvqViolation> violations;
    std::vector<CRvqStepBound> stepBounds;
};

std::string FormatRvqFile(const CRvqData& data);
// False with the reason when the file cannot be written (the old file stays).
bool WriteRvqFile(const std::string& path, const CRvqData& data, std::string& error);
// False with the reason (line number and what is wrong) for a file that is
// missing, empty, cut short or damaged; `data` is then left empty.
bool ParseRvqFile(const std::string& text, CRvqData& data, std::string& error);
bool ReadRvqFile(const std::string& path, CRvqData& data, std::string& error);

// The AO execution report: the RVQ file base + ".rvq" as a text report
// base + ".log" (written through a temporary name), the diagnostics (worst
// rows of the iterations, violated rows, step bounds) limited to
// `diagnostics` entries each (0: all). 0 when written; negative when the
// file is missing or holds no usable data (-1), or the report cannot be
// written (-2); no report is left then.
int CreateAOExecutionReport(const std::string& base, int diagnostics = 0);
