// The advanced optimisation toggle (command 1967): UseQlavOn and UseVenkMGOn
// switched together, a global model's local models following, the
// application's m_nAoToggleMemory saying which was on when they were switched
// off; then the model files saved and the matrix generator switched with the
// generator option.
#pragma once

#include "platform/afx/Types.h"

class CQuorModelFile;

void OnToggleAo();
// The files saved and the matrix generator switched after the toggle (the
// work of CQUOR32App::ApplyNonlinearModeChange).
BOOL ApplyAoToggle(CQuorModelFile& model, int nOldVenkMG, int nNewVenkMG, int nNewQlav);
// m_nAoToggleMemory := 2 when the generator was on, else 1 when the SLP
// solver was on, else 0.
void SetAoToggleMemory(BOOL bWasOn, BOOL bVenkMGWasOn);
