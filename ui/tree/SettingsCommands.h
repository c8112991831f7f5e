// The settings commands of the model trees: a settings page item opens the
// property sheet of its page, the "Model Settings" folder and each page
// list the settings that differ from their defaults. The sheets belong to
// the settings subsystem, which installs them here; a sheet not installed
// is said to be not available. After a sheet the trees are rebuilt when a
// value that changes what they show was changed.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

class CQuorModelFile;

// The property sheets of the settings pages, on the tree's model: TRUE when
// the user confirmed.
struct SettingsSheetRunners
{
    // "General"; the flag: the model is a periodic scheduling model.
    std::function<BOOL(CQuorModelFile& model, BOOL periodicScheduling)> general;
    std::function<BOOL(CQuorModelFile& model)> reporting;
    std::function<BOOL(CQuorModelFile& model)> recursion;
    std::function<BOOL(CQuorModelFile& model)> venk;
    std::function<BOOL(CQuorModelFile& model)> qlav;
    std::function<BOOL(CQuorModelFile& model)> conopt;
    std::function<BOOL(CQuorModelFile& model)> cplex;
    std::function<BOOL(CQuorModelFile& model)> xpress;
    // The settings of a section that differ from their defaults (empty: all).
    std::function<void(CQuorModelFile& model, const CString& section)> nonDefault;
};
SettingsSheetRunners& TreeSettingsSheets();

// The section of the non-default settings of a page label ("General",
// "Recursion", "VENK", "QLAV", "CPLEX L.P." or "Xpress L.P.", "Reporting";
// empty for any other label).
CString NonDefaultSettingsSection(const CString& pageLabel, bool useCplex);

// Opens the sheet of the page; TRUE when the model trees were rebuilt.
BOOL RunSettingsPage(CQuorModelFile& model, const CString& pageLabel);
// The non-default settings of a section (empty: every section).
void ShowNonDefaultSettings(CQuorModelFile& model, const CString& section);
