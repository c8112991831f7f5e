// The case listings of data validation: every raw case with its keywords,
// links, changes and settings, then every assembled case with its resolved
// MODIFIES chain, the regeneration verdict and each changed table as a grid.
#pragma once

#include "cases/CaseState.h"

#include <ostream>

// Sorts the array (case number, then model) and writes it. TRUE.
BOOL WriteRawCaseListing(CCaseState& state, CRawCaseArray& rawCases, std::ostream& out);
// Completes each assembled case (modifications, FBR, regeneration) and writes it. TRUE.
BOOL WriteAssembledCaseListing(CCaseState& state, CRawCaseArray& rawCases, CRawCaseArray& localRawCases,
                               CAssembledCaseArray& assembledCases, std::ostream& out);
