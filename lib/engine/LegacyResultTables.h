// The engine's older result tables of a solved case (DODBLOCAL), written
// record by record through the host's table slots 58 to 74 in the results
// database of the model. Every table starts with RUNID (text 4) and CASE
// (short); the tables of figures add PERIOD (text 1; "0" in a model without
// periods, the period the host's QRPERIOD gives such a model). Activities
// are in the matrix's units; an infinite limit leaves its field empty.
//
//   QRSTRMID  STRMID, DESC, UOM (SETUP VOL or WGT), ALTTAG, ROWORDER, VTWSORT
//   QRUTILID  UTILID, DESC, ROWORDER                            every utility
//   QRUNITID  UNITID (the SUBMODS row), DESC, ROWORDER          every submodel
//   QRCAPID   CAPID, DESC                                       every capacity
//   QRQUALID  QUALID, DESC                                      every specified quality
//   QRBUY     STRMID, ACTIVITY, MIN, MAX, COST, MARVALUE, VWBASIS, VTW, GRPNUM
//   QRSELL    the same with PRICE for COST
//   QRUTLBUY  UTILID, ACTIVITY, MIN, MAX, COST, MARVALUE
//   QRUTLSEL  the same with PRICE for COST
//   QRCAPS    CAPID, ACTIVITY (the units' use), MIN, MAX, MARVALUE (what one
//             more unit of capacity is worth: the dual with its sign turned)
//   QRQUALTY  STRMID (the blend), QUALID, VALUE (as the collector decodes
//             it), MINSPEC, MAXSPEC, MARVALUE (the dual of the binding
//             limit's row per unit of the quality: times the row's scale)
//   QRRECIPE  PRODUCT, BLENDSTOCK, VOLRECIPE and WGTRECIPE (the component's
//             share of the blend by volume and by weight), VOLBLEND and
//             WGTBLEND (the blend's volume and weight), MARVALUE (the
//             component column's reduced cost)
//   QRSDSUM   STRMID, PURCHASE, SUBMOD, BLENDING, SALE, BALANCE, MARVALUE,
//             VWBASIS, VTW: the stream's balance row taken apart, with the
//             row's signs (what a column takes from the stream counts plus,
//             what it puts in minus; purchases and blended products are
//             negative, sales and blend components positive), BALANCE the
//             row's activity (the sum of the four) and MARVALUE its dual
//   QRUNITOP  UNITOP, TYPE (M a stream, U a utility), TAG, RATE: a
//   QRUNTOPC  submodel's net use of a stream or utility, same signs
//   QRPROWS   SUBMODEL, PROW, PROWTEXT, VALUE: a report row's value from
//             each submodel's columns
//   QRECOSUM  CATEGORY, ACTIVITY: 1 sales, 2 purchases (negative), 3
//             utility sales, 4 utility purchases (negative), 5 the units'
//             operating costs, 6 everything else in the objective
//             (penalties), 15 the objective
#pragma once

#include "formats/SolutionFile.h"
#include "lib/engine/EngineHost.h"
#include "lib/engine/GeneratedModel.h"

#include <string>

namespace qengine
{

// Writes the tables in the order above; a table that cannot be written ends
// that table only (the host reports why). The number of tables not written
// whole.
int WriteLegacyResultTables(const EngineHost& host, const GeneratedModel& model, const SolutionFileData& solution);

} // namespace qengine
