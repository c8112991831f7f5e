// The model settings sheet "General Model Settings": copies a model's
// settings into its pages, runs the sheet on the start page the program
// options remember, checks the whole sheet after OK and writes every value
// back with the rules that follow a change (advanced optimization, the
// local models of a global model, the output connection), then saves the
// settings into a model database and the model file.
#pragma once

#include "platform/afx/Types.h"
#include "ui/settings/ModelSettingsPages.h"

class CModelSettingValues;
class CQuorModelFile;
class CQuorWinGlobalOptions;

// TRUE after Cancel and after a completed write-back; FALSE when the model is
// kept in a model database and opening it, saving the settings into it or
// closing it failed (the settings are then already updated), or when the
// model file could not be saved. Without a sheet window the sheet is not
// available and nothing changes (TRUE).
BOOL RunModelSettingsSheet(CQuorModelFile& model, CModelSettingValues& settings, CQuorWinGlobalOptions& options,
                           BOOL periodicScheduling);

// The same for the application's open model (the model trees' "Model
// Settings" items and the execution dialogs' "S&ettings..." button); FALSE
// without an open model.
BOOL RunOpenModelSettingsSheet();
// The execution dialogs' "S&ettings...": the sheet with the output database
// and the advanced-optimization choice read-only.
BOOL RunModelSettingsSheetFromExecutionDialog();
