// The model file's "Formulas" section: the property formulas with their
// ranges, the checks made on the ranges while they are read, and the
// decreasing-formula test.
#pragma once

#include "model/nonlinear/PropertyCalculation.h"

// Appends a formula for each "Formula" child of the section, reads its ranges
// and tests whether it is decreasing. With bUnattended no notice is shown.
void ReadFormulas(const CXmlElement& section, CPropertyFormulaArray& formulas, BOOL bUnattended = FALSE);
// Reads the starting and ending values of the "Ranges" element into the
// formula. A first value at which a formula of one property cannot be
// evaluated is emptied (both first values set to 1e30) with notice 15600 or
// 15601, and the range-emptied flag is set.
void ReadFormulaRanges(const CXmlElement& ranges, CPropertyCalculation& formula, BOOL bUnattended = FALSE);
// Sets the formula's decreasing flag: its result at the first starting value
// (1 when empty) is greater than at the first ending value (100 when empty).
// Needs one starting and one ending value; without them it is not decreasing.
void DetectDecreasingPropertyFormula(CPropertyCalculation& formula);

// Appends "Formulas" with one "Formula" per formula to the root; nothing when
// the list is empty. Returns the element (null when none was written).
CXmlElement WriteFormulasSection(CXmlElement root, const CPropertyFormulaArray& formulas);

// The program-wide range-emptied flag: the loader clears it before reading a
// model file and saves the file once more when reading set it.
void ClearFormulaRangeEmptied();
bool WasFormulaRangeEmptied();
