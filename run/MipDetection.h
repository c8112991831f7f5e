// Whether a case is solved as a MIP: the model's priorities of BUY, SELL,
// UTILBUY and UTILSEL, the case's priority changes, and the MIP and BLNMIP
// tables (a MIP table of a periodic model counts only when a period has its
// MIP switch on).
#pragma once

#include "platform/afx/Types.h"

class CQuorModelFile;
class CCaseState;

// Sets the session's MIP model switch for the case with the number (its
// modifications are built when they are not yet) and returns it.
int DetermineMipUse(CQuorModelFile& model, CCaseState& state, int caseNumber);

// TRUE when the model's MIP table is honoured: always for a model that is
// not periodic; for the current model when a period of the application's
// list has its MIP switch on; for a local model when its PERIODS table cannot
// be read, has no MIP column, or holds a nonzero MIP value.
BOOL IsMipTableActive(const CQuorModelFile& model, const CQuorModelFile& currentModel);
