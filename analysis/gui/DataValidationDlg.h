// Dialog 135 "Data Validation" over the headless choices
// (validation/DataValidationChoices.h): the four reports with their disk files
// (1000/1004, 1006/1005, 1014/1059 with LST 1422 and HTM 1423, 1015/1060),
// the schedule start date (16249, 16250), the MPS file (1007, 1372), the
// listing order (1009, 1010) and Open Report Windows (1011).
#pragma once

#include "validation/DataValidationChoices.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDataValidationDlg : public QDialog
{
    Q_OBJECT

public:
    CDataValidationDlg(CDataValidationChoices& choices, CModelSettingValues& settings, QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

private:
    void Take();
    void Show();
    void UpdateControlStates();

    CDataValidationChoices& m_choices;
    CModelSettingValues& m_settings;
    QCheckBox* m_summary;
    QLineEdit* m_summaryFile;
    QCheckBox* m_listing;
    QLineEdit* m_listingFile;
    QCheckBox* m_modelDocumentor;
    QLineEdit* m_modelDocumentorFile;
    QCheckBox* m_lst;
    QCheckBox* m_htm;
    QCheckBox* m_caseDocumentor;
    QLineEdit* m_caseDocumentorFile;
    QLineEdit* m_startDate;
    QLineEdit* m_endDate;
    QRadioButton* m_fromMps;
    QComboBox* m_mpsFiles;
    QRadioButton* m_alphabetic;
    QRadioButton* m_mpsOrder;
    QCheckBox* m_open;
    QPushButton* m_ok;
    bool m_updating = false;
};

// Installs the dialog as the Data Validation command's window.
void RegisterDataValidationDialog();
