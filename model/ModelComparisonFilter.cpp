/*
 * Decides by exact table name and model type whether a table takes part in a comparison. The
 * exclusions that hold for every model come first, then the scheduling tables, and then the kinds
 * part: a model that is not global compares everything except the tables listed, while a global
 * one compares nothing but the tables listed. A new table name is therefore compared for the first
 * kind and not for the second until it is added here.
 */
#include "model/ModelComparisonFilter.h"

#include "model/PeriodicScheduling.h"
#include "model/QuorModelFile.h"

#include <algorithm>
#include <initializer_list>

namespace
{
bool IsOneOf(const CString& table, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return table.Compare(name) == 0; });
}
} // namespace

bool IsTableComparedForModel(const CQuorModelFile& model, const CString& table)
{
    if (IsOneOf(table, {"USER", "RWXLTS"}))
        return false;
    const int type = model.GetModelType();
    if (!IsPeriodicScheduleModel(model) &&
        IsOneOf(table, {"COMBINE", "HOLIDAYS", "NOTDAILY", "OTHER", "SEQUENCE", "SLICEMAP", "STATTANK", "SXSKDLNK",
                        "SXSKDSRE", "SKDSLICE", "TIMEOFF", "TNK2TNK", "TRNSTIME", "EDITBNDS", "SHUTDOWN"}))
        return false;
    if (!model.IsGlobal())
    {
        if (IsOneOf(table, {"SUPPLY", "GSUPPLY", "MARKETS", "MODES", "MODELS", "DEMAND", "DEMALLOC", "TRANSFER",
                            "DEPOTS", "LOCTAGS", "GBLNSPEC", "GBLNMIX"}))
            return false;
        if (!model.IsPeriodic() && IsOneOf(table, {"CRDMIX", "ACCUQUAL", "PERIODS", "PINV", "PSPAN", "PBLNMIX",
                                                   "PBLNPER", "PBLNSPEC", "PERCASE", "RECEIVE", "SHIP"}))
            return false;
        return true;
    }
    if (IsOneOf(table,
                {"MODELS", "DISPLAY", "PARAOBJ",  "SUPPLY",   "GROUPS",   "SOLNKPIS", "PRNTABS", "RATIO",    "GSUPPLY",
                 "UNITS",  "LOCTAGS", "MARKETS",  "MARKTGRP", "PLANTGRP", "DISABLE",  "DEMAND",  "DEMALLOC", "TRANSFER",
                 "MODES",  "ROWS",    "BOUNDS",   "CAPS",     "GOBOUNDS", "XBOUNDS",  "BLNSPEC", "CASE",     "MIP",
                 "DEPOTS", "REPORT",  "GBLNSPEC", "GBLNMIX",  "WSPECS",   "SCALE"}))
        return true;
    // PERIODS, for example, passes here for a global periodic model and is refused for other
    // global ones.
    return type == MODELTYPE_GLOBAL_PERIODIC && IsOneOf(table, {"ACCUQUAL", "PERIODS", "RFORMAT", "DINV", "GBLNPER"});
}
