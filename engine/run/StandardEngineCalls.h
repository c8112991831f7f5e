// The standard engine's entries as a run calls them: each text blank-padded
// to its field width, the host callback table and parameter block passed,
// and an abort through the host's abort service caught at the call.
#pragma once

#include "engine/HostRunControl.h"

#include <string>

namespace runengine {

EngineCallResult Generate(const std::string& model);
EngineCallResult NextCase(const std::string& model, const std::string& listing);
EngineCallResult Recurse(const std::string& model, const std::string& listing, const char* passCode);
EngineCallResult Report(const std::string& model, const std::string& listing, const char* kind);

}  // namespace runengine
