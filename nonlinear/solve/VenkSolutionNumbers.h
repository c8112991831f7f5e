// The saved nonlinear solutions of a run: files "VENK_Solution" with the
// solution number as ".%03d" (7 gives VENK_Solution.007) in the model
// folder. A case starts from its LOADSOL when that file exists, else from
// the run's basis-in number; it is saved under its SAVESOL when it has one,
// else under the run's basis-out number. A negative number means none.
#pragma once

#include "platform/afx/String.h"

class CAssembledCase;

CString VenkSolutionFileName(int number);
// The saved solution to start from; *fromCase (when given) is set true when
// the number is the case's own LOADSOL and left as it was otherwise.
int GetStartSolutionNumber(const CAssembledCase* current, int basisIn, const CString& folder, bool* fromCase = nullptr);
int GetSaveSolutionNumber(const CAssembledCase* current, int basisOut);
