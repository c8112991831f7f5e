// The host as the generation benchmarks set it up: a generated model of
// bench/common opened as the program opens it, given room for every table
// and the matrix, the parameter block filled as a run fills it, and the
// engine library loaded by the program's loader.
#pragma once

#include "bench/common/GeneratedModel.h"

#include <string>

namespace benchmodels
{

// False with `error` when the model cannot be opened or the engine library
// cannot be loaded.
bool OpenForGeneration(const GeneratedModelFolder& m, std::string& error);

// QUORMG1 on the opened model, through the program's loader; the engine's
// result code.
int GenerateMatrix(const GeneratedModelFolder& m);

} // namespace benchmodels
