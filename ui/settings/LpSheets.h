// The L.P. option sheets: "Xpress L.P. Model Settings" (Options,
// Tolerances, MIP Options, MIP Limits; Defaults 1237) and "CPLEX L.P. Model
// Settings" (the same four pages; Defaults 15003), each writing its values
// back on OK and nothing more. The trees' "L.P." item opens the CPLEX sheet
// when the open model has UseCplex on, else the Xpress sheet.
#pragma once

#include "ui/settings/SettingsFramework.h"

constexpr UINT IDD_XPRESS_SHEET = 272;
constexpr UINT IDD_CPLEX_SHEET = 15211;

std::vector<PropertySheetPage> MakeXpressPages();
// The values taken back: MAXSCALEFACTOR outside 0 to 64 is 64 (when the
// Options page was shown); a blank no-limit box is 1e30.
void WriteBackXpressSettings(PropertyValues values, bool optionsShown, CModelSettingValues& settings);
void RunXpressSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options);

std::vector<PropertySheetPage> MakeCplexPages();
// A stored list value without an entry becomes the value of the list's
// fallback entry (the sheet then shows and stores that entry).
void CorrectCplexListValues(const std::vector<PropertySheetPage>& pages, PropertyValues& values);
void WriteBackCplexSettings(PropertyValues values, CModelSettingValues& settings);
// TRUE; the start page is kept only after OK.
BOOL RunCplexSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options);
