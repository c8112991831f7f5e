// The nonlinear solve of the one case an analysis starts from: the model's
// own run of that case (or of the matrix alone when the number is 0), with
// the solve switched on, global optimality proof and report opening off. The
// analysis under way receives the solved problem from the case solve; when
// it never did (`executed` still false after the run), the run log says why:
// the stop text after a user exit, else the failure text with the run's
// reason in brackets. A `startSolution` above 0 is the saved nonlinear
// solution (VENK_Solution.<number>) the case's solve starts from.
#pragma once

#include "run/StandardModelRun.h"

class CModelSettingValues;

CRunReport RunAnalysisCase(CModelSettingValues& settings, int caseNumber, const bool& executed,
                           const CString& stoppedText, const CString& failedText, int startSolution = 0);
