// Starting the outside analysis programs (appcore/AnalysisPrograms.h): the
// matrix analysis program on a matrix file or matrix listing, in results
// database mode for the solution's listings, and the solution browser on the
// current model. Without the programs each says so by name.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CQuorModelFile;

// TRUE when the program opened the file. The file is looked for in the
// model's folder when a model is given.
BOOL LaunchMatrixAnalysis(const CQuorModelFile* model, const CString& fileName);
// TRUE when the browser was reached.
BOOL OpenSolutionBrowser();
// Whether the listing is one the program reads the solution of from the
// results tables ("MPSBCD..." or "ExtendedTagMpsBcd...", any case).
bool IsResultsDatabaseListing(const CString& fileName);
// Drops the kept browser reference (tests, shut-down).
void ReleaseSolutionBrowser();
