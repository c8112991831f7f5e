// Cases of a model kept in the model database: EE_CASES (one record per
// case) and EE_CASEMODIFIES (which case a case builds on), read through the
// model-database service.
#pragma once

#include "cases/CaseState.h"

// Appends the model's cases to the list; TRUE when done (also for a model
// not kept in the database), FALSE after the error went to the run log.
BOOL ReadCasesFromModelDatabase(CCaseState& state, const CQuorModelFile& model, CRawCaseArray& cases);
