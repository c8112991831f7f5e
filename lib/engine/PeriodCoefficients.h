// The coefficients a periodic matrix holds in a period where they differ
// from the value typed in the submodel table (a ROWS cell, of the period or
// of every period), for the results collector, which otherwise multiplies
// by the typed value:
// - operation rows go to the cached table ROWSORG: row = the submodel row +
//   period code, column = the LP column + period code;
// - report rows (P) go to TVPROP.DAT: first name the LP column + period
//   code, second name the report row + period code.
// A cell of +-999 is recursed (the recursion image carries its values) and is
// left out, as is every coefficient of a model without periods.
#pragma once

#include "formats/TvPropFile.h"
#include "lib/engine/GeneratedModel.h"
#include "lib/engine/InputTable.h"

#include <vector>

namespace qengine
{

struct PeriodCoefficients
{
    InputTable rowsOrg;
    std::vector<CTvPropRecord> tvProp;
};

PeriodCoefficients FindPeriodCoefficients(const GeneratedModel& model);

} // namespace qengine
