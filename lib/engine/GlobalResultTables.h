// The older result tables of a solved global (or global periodic) case
// (DODBGLOBAL), written record by record through the host's table slots in
// the global model's results database, each after RUNID and CASE, the
// tables of figures with PERIOD ("0" in a global model, the period code in a
// global periodic one). MODELID is a plant's or depot's code, MARKETID a
// market's, MODEID a transport mode's; activities are daily in a global
// periodic model, as the matrix holds them; an infinite limit leaves its
// field empty.
//
//   QRMARKET  MARKETID, DESC                                     every market
//   QRMODES   MODEID, DESC, COST                                 every mode
//   QRGSUPLY  STRMID, ACTIVITY, MIN, MAX, COST, MARVALUE, VWBASIS, VTW: the
//             company's purchases (GSUPPLY)
//   QRSUPPLY  MODELID, STRMID, and the same: each plant's or depot's
//             supply (SUPPLY), COST its own (beside the company's)
//   QRDEMAND  MODELID, MARKETID, STRMID, ACTIVITY, MIN, MAX, PRICE,
//             MARVALUE, VWBASIS, VTW, UPRICE: a market's sales (no MODELID,
//             PRICE the market's, MIN and MAX its limits), and each plant's
//             or depot's sales into it (PRICE minus the allocation cost,
//             UPRICE 0: the host adds the market's price and limits)
//   QRTRXFS   STRMID, FROMMODELID, TOMODELID, MODEID, ACTIVITY, MIN, MAX,
//             COST (the transfer's and the mode's), MARVALUE, VWBASIS, VTW
//   QRDINV    STRMID, MODELID, OPEN, CLOSE, TARGET, MIN, MAX, MARVALUE
//             (the node balance's dual), VWBASIS, VTW: the stocks of DINV
//   QRGBSPEC  GRPID, QUALID, VALUE, MINSPEC, MAXSPEC, MARVALUE: a group of
//             blends across plants, its quality decoded from its row as a
//             blend's is
//   QRGBMIX   GRPID, MODELID, STRMID (the member blend), ACTIVITY (its
//             volume), GRPVOL (the group's)
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"

namespace qengine
{

// The number of tables not written whole.
int WriteGlobalResultTables(const EngineHost& host, const GeneratedModel& model, const SolutionFileData& solution);

} // namespace qengine
