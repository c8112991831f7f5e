// Renaming the analysis result tables that older versions wrote.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// TRUE when the version text ("17.1.2") is not later than major.minor.patch;
// an empty or unreadable text gives FALSE (nothing is known to be older).
BOOL IsVersionAtMost(const CString& version, int major, int minor, int patch);

// For a model file saved by version 17.1.2 or earlier, sets aside the tables
// PrParaObj, PrParaResult, PrDisplayResult and PrParametricAnalysis of the
// model's results database under the name with "Old" appended (replacing an
// earlier such table); up to 17.1.6 only PrDisplayResult. Does nothing when
// the results database cannot be opened.
void UpgradeAnalysisResultTables(const CQuorModelFile& model);
