// The execution dialog of a run (16207 "Standard Model Execution", 16208
// periodic, 16209 global, 16210 global periodic): the cases of the run as a
// check list with the case text and Stack All Cases, the matrix steps, the
// nonlinear run's solution evaluation, global optimization and penalties,
// the log and report names, the results tables, the periods and dates of
// periodic models, the local models a global run generates, and where the
// results database goes. Every rule is CExecutionChoices'; the window shows
// it, asks OK's questions and hands back the run request.
#pragma once

#include "run/ExecutionChoices.h"
#include "run/ReportSelection.h"
#include "formats/ModelType.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

class CModelSettingValues;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

class CExecutionDialog : public QDialog
{
    Q_OBJECT

public:
    // modelType 0..3 chooses the dialog's resource and caption.
    CExecutionDialog(CModelSettingValues& settings, int modelType, QWidget* parent = nullptr);

    CExecutionChoices& Choices() { return m_choices; }
    // The list: the model's assembled cases (cases of other models and empty ones left out).
    void LoadCases(const CAutoDestructArray<CPtrArray, CAssembledCase*>& cases, const CString& modelName);
    // Where OK looks for the table cache and puts the results database.
    void SetFolders(const CString& modelFolder, const CString& homeDirectory);
    // After OK: what the run reads.
    const CExecutionRunRequest& Request() const { return m_request; }
    // The report-selection documents of the model and of its local models
    // (global models); after OK they hold the rows as chosen.
    void SetReportSelectionXml(const std::string& mainXml, const std::string& localXml);
    std::string MainReportSelectionXml() const { return m_mainDocument.GetXml(); }
    std::string LocalReportSelectionXml() const { return m_localDocument.GetXml(); }
    // The basis numbers offered by the two basis combos: "None", then those of the folder's basis files.
    void FillBasisCombos(const CString& modelFolder);
    // Periodic models: the Periods entries and the end date from the periods
    // (their names, descriptions and lengths in days).
    void SetPeriods(const std::vector<CString>& names, const std::vector<CString>& descriptions,
                    const std::vector<double>& lengths);
    // Global models: the local models offered for generation.
    void SetLocalModels(const std::vector<CExecutionLocalModel>& models);
    // The model settings sheet (Settings...) and the report settings sheet
    // (Reporting...). Without one, its button says that the sheet is not
    // available in this build.
    void SetSheets(std::function<void()> modelSettings, std::function<void()> reportSettings);
    // TRUE when OK asked for reports (a format, a table row, a flowsheet or a spreadsheet on).
    bool ReportsRequested() const { return m_reportsRequested; }

    // OK: the case text applied, the questions asked (Cancel/No keeps the
    // dialog open), every choice stored and the request made.
    void accept() override;

private:
    // One report row of a group: its check box and, for most, its name edit.
    struct ReportRowControls
    {
        QCheckBox* box = nullptr;
        QLineEdit* name = nullptr;
        CString* choice = nullptr;            // the name as the choices hold it, or
        class CSettingStr* setting = nullptr; // the name's setting
    };
    struct ReportGroup
    {
        std::unique_ptr<CExecutionReportRows> rows;
        std::vector<ReportRowControls> controls;
        class QGroupBox* box = nullptr;
        CString caption;
    };
    // The constructor's stages: the controls built group by group, laid
    // out, their rules connected and the choices shown.
    struct DialogParts;
    void BuildCaseGroup(DialogParts& parts);
    void BuildMatrixGroup(DialogParts& parts, bool global);
    void BuildLogBasisAndReports(DialogParts& parts, int modelType);
    void BuildDatabaseDatesAndLocalModels(DialogParts& parts, bool periodic, bool global);
    void BuildButtons(DialogParts& parts);
    void LayOutParts(const DialogParts& parts);
    void ConnectCaseControls();
    void ConnectMatrixControls();
    void ConnectDateAndLocalModelControls(int modelType);
    void ShowInitialChoices();

    QWidget* BuildReportGroup(ReportGroup& group, int modelType, bool local);
    // The rows' checks and enable states from the documents and the matrix boxes.
    void UpdateReportControls();
    // The checks of the enabled rows into the documents and the listing settings.
    void StoreReportSelection();
    bool Reporting() const;

    void ShowChoices();  // controls <- choices
    void ReadControls(); // controls -> choices (all but the case list)
    void ShowCaseList();
    bool TableCacheMissing() const;
    // The start date read from its edit and the end date shown (15532 when it is no date).
    void OnStartDateEdited();
    void ShowNonlinearControls();
    void ShowLocalModels();
    void OnSettings();
    void OnReporting();

    CExecutionChoices m_choices;
    CExecutionRunRequest m_request;
    CString m_modelFolder, m_homeDirectory;
    bool m_refreshing = false;
    QListWidget* m_cases;
    QCheckBox* m_stackAll;
    QLabel* m_count;
    QLineEdit* m_caseText;
    QCheckBox* m_validate;
    QCheckBox* m_generate;
    QCheckBox* m_solve;
    QCheckBox* m_loadBasis;
    QCheckBox* m_openReports;
    QLineEdit* m_executionLog;
    QLineEdit* m_iterationLog;
    CModelSettingValues& m_settings;
    int m_modelType = MODELTYPE_STANDARD;
    CReportSelection m_mainDocument, m_localDocument;
    ReportGroup m_main, m_local;
    bool m_reportsRequested = false;
    QComboBox* m_basisIn;
    QComboBox* m_basisOut;
    QCheckBox* m_saveShd = nullptr;
    QLineEdit* m_shdFile = nullptr;
    QComboBox* m_directory;
    QLineEdit* m_description;
    QComboBox* m_maintenance;
    class QRadioButton* m_applyInitially;
    class QRadioButton* m_rerunInfeasible;
    QCheckBox* m_solutionEvaluation;
    QCheckBox* m_globalOptimization;
    QCheckBox* m_autoPenalties;
    QLineEdit* m_startDate;
    QLineEdit* m_endDate = nullptr;
    QComboBox* m_periods = nullptr;
    QCheckBox* m_generateAllLocal = nullptr;
    QListWidget* m_localModels = nullptr;
    QString m_caption;
    std::function<void()> m_modelSettingsSheet, m_reportSettingsSheet;
};

// The numbers of the model folder's basis files ("basis.<n>", or
// "VENK_Solution.<n>" with the solution interface), above 0, ascending.
std::vector<int> BasisFileNumbers(const CString& modelFolder, bool qlav);

struct CRunRequest;
// The dialog filled for the current model: folders, basis files, report
// selections, periods, local models (a missing folder is named in warning 12
// and left out) and the cases read from the model's case tables.
void PrepareExecutionDialog(CExecutionDialog& dialog);
// After OK: the report selection chosen becomes the model's, the local
// group's that of every local model; each local model takes the main
// model's results-database maintenance and no longer generates on its own
// (the run generates the local models chosen). The run's cases go into
// `request`.
void TakeExecutionDialogChoices(const CExecutionDialog& dialog, CRunRequest& request);
// F5 in the window: the dialog of the current model; TRUE with the run's
// cases in `request` on OK.
bool ChooseRunInDialog(CRunRequest& request, QWidget* parent);
// The sheets the dialogs of ChooseRunInDialog open from "S&ettings..." and
// "Reporting...", installed by the desktop (none: not available).
void SetExecutionDialogSheets(std::function<void()> modelSettings, std::function<void()> reportSettings);
