// Program-wide constant tables and objects that exist before start-up and
// that several subsystems look values up in.
#pragma once

#include <mutex>

// Default connection kind text of a results or input database, and the
// default Access format text.
extern const char* const kDefaultDatabaseKindText; // "Access"
extern const char* const kDefaultAccessFormatText; // "Access 2000/2003 (9.0/11.0)"

// Titles of the settings pages, by which the settings catalogue and the
// model tree group the settings.
extern const char* const kSettingsPageGeneral;   // "General"
extern const char* const kSettingsPageRecursion; // "Recursion"
extern const char* const kSettingsPageReporting; // "Reporting"
extern const char* const kSettingsPageCplex;     // "CPLEX L.P."
extern const char* const kSettingsPageXpress;    // "Xpress L.P."
extern const char* const kSettingsPageVenk;      // "VENK"
extern const char* const kSettingsPageQlav;      // "QLAV"
extern const char* const kSettingsPageTitles[7]; // the seven above, in that order

// An empty HTML table cell, and the text of an infinite value in the
// nonlinearity generator.
extern const char* const kHtmlEmptyCell;     // "&nbsp;"
extern const char* const kInfiniteValueText; // "1.0e20"

// Words of the scenario condition expressions.
extern const char* const kScenarioColumnValues[6]; // "Activity", "DJ", "SLACK", "Cost", "LoBound", "HiBound"
extern const char* const kScenarioRowValues[5];    // "Activity", "PI", "SLACK", "LoRHS", "HiRHS"
extern const char* const
    kScenarioStatusCategories[4];                  // "Infeasible", "MaterialOutOfBalance", "Penalties", "Nonconverged"
extern const char* const kScenarioSolutionRefs[2]; // "Base", "Parent"
extern const char* const kScenarioObjective;       // "OBJFN"
extern const char* const kScenarioRowPrefixes[3];  // "PURC", "SELL", "CCAP"

// Property codes of the crude and nonlinear sources, and their index letter.
inline constexpr const char kPropertyCodeEcp[] = "ECP";
inline constexpr const char kPropertyCodeSpg[] = "SPG";
inline constexpr const char kPropertyCodeSpv[] = "SPv";
inline constexpr const char kPropertyIndexLetter[] = "i";

// Serialises the one-time connection of the server results store.
std::mutex& GetResultsStoreConnectionMutex();
