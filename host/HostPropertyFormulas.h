// Property formulas of a model for the engine (slots 82 to 85): the list of a
// model's active formulas, the details of one formula and its value at given
// inputs. Formulas are handed to the engine as 32-bit handles, ids kept by
// the host that stand for one formula of one loaded model; a handle whose
// formula is no longer in a loaded model's list is refused.
#pragma once

#include "formats/engine/EngineContract.h"

class CPropertyCalculation;

// Width of a property code field and of the description field.
inline constexpr int kFormulaCodeWidth = 3;
inline constexpr int kFormulaDescriptionWidth = 24;
// Status of slot 82.
inline constexpr int kFormulaStatusParseFailed = 5;
inline constexpr int kFormulaStatusCodeTooLong = 17;
inline constexpr int kFormulaStatusUnknown = -1; // unknown model, or a handle not of its formulas
// Result of slot 83 for a handle that names no formula of a loaded model.
inline constexpr int kFormulaUnknownHandle = -1;

extern "C"
{
    // Slot 85: the number of active (not suppressed) formulas of the model and the
    // total number of properties they use, parsing those not parsed yet. 1, or 0
    // when the model is unknown or a formula does not parse (the formula count
    // then holds what was counted, the total is not set).
    int HostCountPropertyFormulas(const char* modelName256, int* activeCount, int* usedTotal);
    // Slot 84: the active formulas of the model in list order: each one's property
    // code (3 characters, blank-padded; translated to its short code when the main
    // model uses extended tags) and its handle. `count` is 0 for an unknown model.
    void HostListPropertyFormulas(const char* modelName256, int unused, int* count, char* codes3, QuorHandle* formulas);
    // Slot 82: decides the formula's decreasing flag, then hands out the number
    // and codes of the properties it uses, its description (24 characters) and
    // its starting and ending range values (at most one per used property: the
    // engine sizes these arrays from slot 85's total). Returns the handle with
    // status 0, or 0 with status 5 (does not parse; used count -1), 17 (a code
    // longer than 3 characters) or kFormulaStatusUnknown.
    QuorHandle HostGetPropertyFormula(const char* modelName256, QuorHandle formula, int* usedCount, char* codes3,
                                      char* description24, double* startValues, double* endValues, int* decreasing,
                                      int* status);
    // Slot 83: the formula's value at the inputs (one per used property, in the
    // order of slot 82). 0 on success; 13 when it uses no property, 16 when an
    // input is 1e30, the evaluator's code otherwise, kFormulaUnknownHandle for an
    // unknown handle. The result is 1e30 unless the evaluation succeeds.
    int HostEvaluatePropertyFormula(QuorHandle formula, const double* inputs, double* result);
}

// The handle of a formula (the same formula always gets the same handle);
// never 0.
QuorHandle GetPropertyFormulaHandle(const CPropertyCalculation* formula);
