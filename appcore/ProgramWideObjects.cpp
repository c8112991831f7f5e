/*
 * Defines the shared text constants and one process-wide mutex. The header's extern declarations
 * give these const pointers external linkage, so it must stay included here.
 */
#include "appcore/ProgramWideObjects.h"

const char* const kDefaultDatabaseKindText = "Access";
const char* const kDefaultAccessFormatText = "Access 2000/2003 (9.0/11.0)";

const char* const kSettingsPageGeneral = "General";
const char* const kSettingsPageRecursion = "Recursion";
const char* const kSettingsPageReporting = "Reporting";
const char* const kSettingsPageCplex = "CPLEX L.P.";
const char* const kSettingsPageXpress = "Xpress L.P.";
const char* const kSettingsPageVenk = "VENK";
const char* const kSettingsPageQlav = "QLAV";
// Repeats the literals of the single title constants above; a changed title must be changed in
// both places, in the same order.
const char* const kSettingsPageTitles[7] = {"General",     "Recursion", "Reporting", "CPLEX L.P.",
                                            "Xpress L.P.", "VENK",      "QLAV"};

const char* const kHtmlEmptyCell = "&nbsp;";
const char* const kInfiniteValueText = "1.0e20";

const char* const kScenarioColumnValues[6] = {"Activity", "DJ", "SLACK", "Cost", "LoBound", "HiBound"};
const char* const kScenarioRowValues[5] = {"Activity", "PI", "SLACK", "LoRHS", "HiRHS"};
const char* const kScenarioStatusCategories[4] = {"Infeasible", "MaterialOutOfBalance", "Penalties", "Nonconverged"};
const char* const kScenarioSolutionRefs[2] = {"Base", "Parent"};
const char* const kScenarioObjective = "OBJFN";
const char* const kScenarioRowPrefixes[3] = {"PURC", "SELL", "CCAP"};

// The mutex is constructed on the first call, which the language makes thread-safe, so it is
// usable even during static initialisation. Callers do the locking themselves.
std::mutex& GetResultsStoreConnectionMutex()
{
    static std::mutex mutex;
    return mutex;
}
