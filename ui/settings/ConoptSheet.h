// The "CONOPT" sheet of the nonlinear solver CONOPT: one General page with
// two check boxes, Use Existing Basis and Add Slack Variables, and its
// Defaults button (16199), which sets both to their defaults (on).
#pragma once

#include "ui/settings/SettingsFramework.h"

constexpr UINT IDD_CONOPT_GENERAL_PAGE = 16206;

// The General page: 1422 Conopt_UseExistingBasisOn, 1423 AddSlackVariablesOn.
PropertySheetPage MakeConoptGeneralPage();

// The sheet for the model file (the trees' "Non-linear Solver (CONOPT)"
// item): OK writes both settings back, Cancel writes nothing. Always TRUE.
BOOL RunConoptSettingsSheet(CQuorModelFile& model);
