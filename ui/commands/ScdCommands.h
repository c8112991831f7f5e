// The shortcut distillation commands of the Run menu: the calibration run
// (Perform), the read-only view of its result tables (View), the choice of a
// plan configuration file (the SCD file dialog) and the launch of the
// visualisation program, which is a program of its own.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>
#include <vector>

struct AppCommandState;

// A model is open, the program idle and the model uses the crude model;
// with `planOnly` also no multi-generation road (UseVenkMGOn).
bool ScdCommandEnabled(const AppCommandState& state, bool planOnly);

// The calibration run: the data validation with its summary and a purge
// of the results database, then the calibration of the model's test runs
// (its stream tags the TESTRUN cut rows, its property tags the measured
// qualities). The settings the run changes are restored. FALSE when the
// validation or the calibration failed (m_bRunFailed is set).
BOOL PerformScdCalibration();

// The ten calibration tables of a results database, as stored.
struct CScdCalibrationTable
{
    CString name;
    std::vector<CString> fields;
    std::vector<std::vector<CString>> rows;
};
inline const char* const kScdCalibrationTables[] = {
    "PrScdTempType", "PrScd",           "PrScdUnit",       "PrScdUnitTbp", "PrScdCut",
    "PrScdQuality",  "PrScdCutQuality", "PrScdCutControl", "PrScdCharge",  "PrScdCutTbp"};
// FALSE with the reason when the database cannot be read; a table the
// database lacks is left out.
BOOL ReadScdCalibrationTables(const CString& database, std::vector<CScdCalibrationTable>& tables, CString& error);

// The SCD file dialog's model: the plan configuration files of the model
// folder ("SCDConfigPlanFinal*.scd" or "SCDConfigPlanInitial*.scd"), sorted,
// without folders and hidden files; the chosen (or typed) name on OK.
class CSCDFileDlg
{
public:
    BOOL m_bFinal = TRUE;
    CString m_strFile;
    std::vector<CString> m_Files;
    int m_nSelected = -1;
    // FALSE (after the warning "No SCD files were found.") when none matches.
    BOOL OnInitDialog(const CString& modelFolder);
    void OnOK(const CString& text) { m_strFile = text; }
};

// The visualisation program with the file of the model folder; the
// program's path is the profile entry "ScdVisualizationProgram" of the
// "Options" section. FALSE with the reason; without a program the reason
// says that the program is not available on this platform.
// What the commands need of the window: the SCD file dialog (FALSE on
// Cancel) and the view of the calibration tables. Without them the
// commands say that they need the window.
struct ScdCommandWindows
{
    std::function<bool(CSCDFileDlg& dialog)> chooseFile;
    std::function<void(const CString& database, const std::vector<CScdCalibrationTable>& tables)> showTables;
};
ScdCommandWindows& GetScdCommandWindows();

// The commands' handlers (33217, 33218, 33282, 33280, 33281); a message for
// the user goes to `report` (text, error).
void OnScdCalibrationPerform(const std::function<void(const CString&, bool)>& report);
void OnScdCalibrationView(const std::function<void(const CString&, bool)>& report);

using ScdProgramStarter = std::function<BOOL(const CString& program, const std::vector<CString>& args,
                                             const CString& folder, CString& error)>;
BOOL LaunchDistillationVisualization(const CString& file, const ScdProgramStarter& start, CString& message);
// Initial (final = false) and Final: the dialog, then the launch; Calibration:
// the launch with "SCDConfigCalibrationFinal.scd".
void OnShowDistillationView(int mode, const ScdProgramStarter& start,
                            const std::function<void(const CString&, bool)>& report);
inline constexpr int kScdViewInitial = 0;
inline constexpr int kScdViewFinal = 1;
inline constexpr int kScdViewCalibration = 2;
