// The "QLAV Settings" sheet of the SLP solver: General, Tolerances,
// Advanced 1 and Advanced 2 pages, with the corrections of the pool-flow
// epsilon, the improvement penalty and the epsilon iterations when an edit
// is left, the page opens or Defaults is pressed.
#pragma once

#include "ui/settings/SettingsFramework.h"

constexpr UINT IDD_QLAV_SHEET = 810;

// What the Advanced 1 page's limits read of the application's current model.
struct QlavLimits
{
    double ztolze = 0;     // the lowest epsilon
    int maxIterations = 0; // bounds the epsilon iterations
};

// The pages in their order: General, Tolerances, Advanced 1, Advanced 2.
std::vector<PropertySheetPage> MakeQlavPages(const SettingsSheetContext& c, const QlavLimits& limits);

// The values the pages took back into the settings: MIP iterations after
// invoked below 0 are 0, a base objective factor of 0 is 1.
void WriteBackQlavSettings(PropertyValues values, CModelSettingValues& settings);

// The sheet for the model file (the trees' "Non-linear Solver (QLAV)"
// item). An old infeasibility-breaker value (above 3) is corrected before
// the sheet shows, and stays corrected after Cancel. Always TRUE.
BOOL RunQlavSettingsSheet(CQuorModelFile& model, CQuorWinGlobalOptions& options);
