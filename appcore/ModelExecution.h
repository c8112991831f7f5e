// What the subsystems below the run control ask of it: the current model's
// matrix generated alone (no case, solve, results or reports), as the assay
// collection needs the engine's table cache rewritten. The run control
// installs the routine; without one the call says so and answers false.
#pragma once

using MatrixGenerationOnlyRoutine = bool (*)();

// Installs the routine (nullptr removes it).
void SetMatrixGenerationOnlyRoutine(MatrixGenerationOnlyRoutine routine);

// Runs the installed routine: true when the generation steps ran to the end.
bool RunMatrixGenerationOfCurrentModel();
