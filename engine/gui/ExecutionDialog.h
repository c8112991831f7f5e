// The execution dialog of a run (16207 "Standard Model Execution", 16208
// periodic, 16209 global, 16210 global periodic): the cases of the run as a
// check list with the case text and Stack All Cases, the matrix steps, the
// log and report names, the results tables and where the results database
// goes. Every rule is CExecutionChoices'; the window shows it, asks OK's
// questions and hands back the run request.
#pragma once

#include "engine/run/ExecutionChoices.h"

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

    // OK: the case text applied, the questions asked (Cancel/No keeps the
    // dialog open), every choice stored and the request made.
    void accept() override;

private:
    void ShowChoices();   // controls <- choices
    void ReadControls();  // controls -> choices (all but the case list)
    void ShowCaseList();
    bool TableCacheMissing() const;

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
    QCheckBox* m_primalDualRow;
    QLineEdit* m_primalDualReport;
    QCheckBox* m_summaryRow;
    QLineEdit* m_summaryReport;
    QCheckBox* m_fullRow;
    QLineEdit* m_fullReport;
    QLineEdit* m_primalDualTable;
    QLineEdit* m_summaryTable;
    QComboBox* m_directory;
    QLineEdit* m_description;
    QComboBox* m_maintenance;
};

struct CRunRequest;
// F5 in the window: the dialog of the current model (its cases read from the
// model's case tables); TRUE with the run's cases in `request` on OK.
bool ChooseRunInDialog(CRunRequest& request, QWidget* parent);
