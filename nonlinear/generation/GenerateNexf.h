// Nonlinear model generation for its callers: the NLP export of a matrix
// file (the model tree's command and `quor nlp`) and the nonlinear model of a
// nonlinear run's case. The entries themselves are
// CQUOR32App::GenerateNexfModel and GenerateLocalNexf (appcore/QUOR32App.h),
// defined in this folder.
#pragma once

#include "platform/afx/String.h"

class CQuorModelFile;

// TRUE when the run is to start from the previous nonlinear solution: the
// nonlinear run asked for it, UseVenkMGOn is off and VENK_Solution.dat is in
// the model folder.
BOOL CanUsePreviousVenkSolution(const CQuorModelFile& model);

// Writes the nonlinear model of the matrix file (relative to the model
// folder) under the report name of the setting RecursionValidationReport with
// ".txt", and its conversion log beside it; `nexfPath` receives the file
// written. FALSE when it could not be written (message 593 shown).
BOOL ExportNlpModel(CQuorModelFile& model, const CString& matrixFile, CString& nexfPath);

// Writes the nonlinear model of a run's case, nexf.mps with its log
// nexf-log.txt, from the run's matrix file MPSPROB.MPS in the model folder.
// FALSE when it could not be written.
BOOL GenerateCaseNexf(CQuorModelFile& model);
