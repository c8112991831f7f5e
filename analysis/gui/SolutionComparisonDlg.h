// Dialog 276 "Solution Comparison Using Database Output" over the headless
// choices (validation/SolutionComparisonChoices.h): the output file (1145,
// browse 1147), Create Report (1270), Create Spreadsheet (1271), Open Report
// Window (1011), Only Show Differences (1269) with the relative tolerance
// (1149), the name mask (1146) and the stored solutions as check entries
// (1148) with Select All (1150) and Deselect All (1151). Its size is kept
// under "DIALOG 276" by a successful OK.
#pragma once

#include "validation/SolutionComparisonChoices.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class CSolutionComparisonDlg : public QDialog
{
    Q_OBJECT

public:
    CSolutionComparisonDlg(CSolutionComparisonChoices& choices, std::function<BOOL()> accept,
                           QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    // The file choice of the browse button (proposed name in, chosen path
    // out, empty after Cancel); tests put their own in place of the file dialog.
    using FileChooser = std::function<CString(QWidget* parent, const CString& proposed)>;
    static void SetFileChooser(FileChooser chooser);

private:
    void TakeChecks();
    void UpdateOkButton();
    void UpdateEnabling();

    CSolutionComparisonChoices& m_choices;
    std::function<BOOL()> m_accept;
    QLineEdit* m_output;
    QCheckBox* m_createReport;
    QCheckBox* m_createSpreadsheet;
    QCheckBox* m_openReport;
    QCheckBox* m_onlyDifferences;
    QLineEdit* m_tolerance;
    QLineEdit* m_mask;
    QListWidget* m_list;
    QPushButton* m_ok;
};

// Installs the dialog as the Solution Comparison command's window.
void RegisterSolutionComparisonDialog();
