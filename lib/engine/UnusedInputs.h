// Input tables the engine's matrix generation has no use for, named once in
// a run so that a planner's data is never dropped without a word.
#pragma once

#include "lib/engine/EngineHost.h"

namespace qengine
{

// The tables of the blend optimizer (ZBL_*) the model holds rows of: the
// optimizer is not available on this platform. Each is asked for with
// room for kBlendProbeRows rows, and read again with room for
// kBlendTableRows when it holds more.
constexpr int kBlendProbeRows = 1024;
constexpr int kBlendTableRows = 1 << 16;
void NameBlendOptimizerTables(const EngineHost& host);

// The blend-correlation tables DORF, DORFOPT, DORFMAP and DORFSUBF the
// model holds rows of: the matrix takes no blend correlation from them.
void NameDorfTables(const EngineHost& host);

} // namespace qengine
