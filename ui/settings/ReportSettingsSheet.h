// The report settings sheet "Reporting": the Miscellaneous, Outputs and
// Advanced option pages, the LST report format grid of periodic models, and
// the builder that copies the report settings in (from the first local model
// for the per-plant values of a global model), runs the sheet on the page the
// program options remember, checks the XLR entry count and the report query
// time-out after OK, and writes the values back (into every local model of a
// global model).
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"
#include "ui/settings/SettingsFramework.h"

#include <array>
#include <vector>

constexpr UINT IDD_REPORT_SETTINGS_SHEET = 827;

// The eleven LST section settings, in the rows' order, and their labels.
constexpr int LST_SECTION_COUNT = 11;
constexpr int LST_COLUMN_COUNT = 8; // RATE, PERIOD, MRATE, MPERIOD, EXPAND, PRICING, AVERAGE, TOTAL
extern const std::array<const char*, LST_SECTION_COUNT> kLstSectionSettings;

// The flags of a section string: a flag is on exactly when its character is
// "1"; missing characters are off.
std::vector<bool> DecodeLstFlags(const CString& text, int count);
// "1" and "0" for the flags.
CString EncodeLstFlags(const std::vector<bool>& flags);

// The application's state the report pages' rules read.
struct ReportSheetContext
{
    bool volumeBasis = false;    // the open model's VOLBASIS is not 0
    bool fromDatabase = false;   // the open model is kept in a model database
    bool useQlav = false;        // the open model's UseQlavOn
    bool useVenkMG = false;      // the open model's UseVenkMGOn
    bool globalModel = false;    // the edited model is global
    bool periodicModel = false;  // the edited model is periodic
    bool listingReports = false; // the application's LST report switch
};

// The option pages in their order (after the Selection page): Miscellaneous, Outputs, Advanced, and the LST
// report format page when asked for. The LST page's values are named
// "@LST.<section>.<column>" and "@LST.GLOBAL.<column>".
std::vector<PropertySheetPage> MakeReportOptionPages(const ReportSheetContext& c, bool withFormatPage);
// The name of an LST flag value.
CString LstFlagValueName(const char* section, int column);

// Builds and runs the sheet for the model and its settings; TRUE whether it
// was closed with OK or Cancel (the settings hold the outcome).
BOOL RunReportSettingsSheet(CQuorModelFile& model, CModelSettingValues& settings, CQuorWinGlobalOptions& options);
// The same for the application's open model (the execution dialog's
// "Reporting..."); FALSE without an open model.
BOOL RunOpenModelReportSettingsSheet();
