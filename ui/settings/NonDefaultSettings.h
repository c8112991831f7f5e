// The non-default settings of a model: the rows the dialog "Non-Default
// Settings" lists (all sections or one), putting selected rows back to their
// defaults at once, the printed page, and the boxed report of the run log.
#pragma once

#include "model/settings/ModelSettings.h"
#include "platform/afx/String.h"

#include <functional>
#include <memory>
#include <vector>

class CQuorModelFile;

constexpr UINT IDD_NON_DEFAULT_SETTINGS = 16218;
constexpr UINT IDC_NONDEFAULT_LIST = 1550;
constexpr UINT IDC_NONDEFAULT_PRINT = 1551;
constexpr UINT IDC_NONDEFAULT_DEFAULT = 1552;

struct NonDefaultRow
{
    CString section;
    CString tab;
    CString variable;
    CString value;
    CString defaultValue;
};

class CNonDefaultSettings
{
public:
    // The catalogue of the model for the section ("" for all sections).
    CNonDefaultSettings(CQuorModelFile& model, const CString& section);

    void CollectNonDefaultSettings();
    const std::vector<NonDefaultRow>& Rows() const { return m_rows; }
    // "<section> Non-Default Model Settings" (a leading blank for all sections).
    CString Caption() const;
    // The column titles and widths for a list of that client width.
    struct Column
    {
        CString title;
        int width;
    };
    std::vector<Column> Columns(int clientWidth) const;
    // Whether "Default" is enabled for the selected rows: one of them differs.
    bool CanReset(const std::vector<int>& selected) const;
    // The selected rows that differ take their defaults, in the list and in
    // the model's settings at once.
    void ResetToDefault(const std::vector<int>& selected);
    // Prints the page through the catalogue's print hook.
    BOOL Print();
    CModelSettings& Catalogue() { return *m_catalogue; }

    // The boxed report, line by line; qlavOptionFiles adds the line about the
    // option files, useCplex leaves out the Xpress section (else CPLEX's).
    std::vector<CString> LogLines(bool qlavOptionFiles, bool useCplex) const;
    // Writes those lines to the run log (severity 1), the flag set when one of
    // the QLAV option files exists in the model folder.
    void WriteNonDefaultSettingsToLog(bool qlavOptionFiles);

private:
    CQuorModelFile& m_model;
    CString m_section;
    std::unique_ptr<CModelSettings> m_catalogue;
    std::vector<NonDefaultRow> m_rows;
};

// Whether one of "QLAV_Options_STD.dat", "QLAV_Options_MS.dat" and
// "QLAV_Options_PA.dat" is in the folder.
bool HasQlavOptionFiles(const CString& modelFolder);

// The dialog, installed by the desktop; without one it is not available.
using NonDefaultSettingsDialogHook = std::function<void(CNonDefaultSettings& settings)>;
void SetNonDefaultSettingsDialogHook(NonDefaultSettingsDialogHook hook);
// The trees' "Non-Default Settings" (section "") and "Non-DefaultSettings..."
// (the section of the settings page): shows the dialog for the model.
void ShowNonDefaultSettingsDialog(CQuorModelFile& model, const CString& section);

// Installs the run's writer of the non-default settings: every section's
// rows in the run-log box, with the note on QLAV option files when the
// model folder holds one.
void InstallNonDefaultSettingsLog();
