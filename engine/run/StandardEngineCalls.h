// The standard engine's entries as a run calls them: each text blank-padded
// to its field width, the host callback table and parameter block passed,
// and an abort through the host's abort service caught at the call.
#pragma once

#include "engine/HostRunControl.h"

#include <string>

namespace runengine
{

EngineCallResult Generate(const std::string& model);
EngineCallResult NextCase(const std::string& model, const std::string& listing);
EngineCallResult Recurse(const std::string& model, const std::string& listing, const char* passCode);
// QUORVS1: the validation summary into the listing.
EngineCallResult Validate(const std::string& model, const std::string& listing);
// QUORLS1: the matrix listing in "ALPH" or "NATL" order, of the matrix file
// named (empty: the run's matrix).
EngineCallResult ListMatrix(const std::string& model, const std::string& listing, const char* order,
                            const std::string& matrixFile);
EngineCallResult Report(const std::string& model, const std::string& listing, const char* kind);

} // namespace runengine
