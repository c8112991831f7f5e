// The model wizard's dialogs on Qt: the "Data Assistant Program Options"
// sheet, "Select Table", "Select New Worksheet Format", "Update Stream
// Text" and "Add Crudes". Their rules live in ui/wizard (WizardSetupPages);
// every control is named "id<control id>".
#pragma once

#include "platform/afx/StringArray.h"
#include "ui/wizard/WizardSetupPages.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QCheckBox;
class QListWidget;
class QPushButton;

// Loads the wizard options (FALSE after 15130 when the program's
// configuration is missing), shows the sheet and saves the options on OK;
// TRUE whether OK or Cancel was pressed.
BOOL RunWizardSetupSheet(QWidget* parent);

// Makes the table writer ask for a new table's workbook format with
// CSelectWksFormatDlg (over the active window).
void InstallWizardFormatChooser();

class CSelectTableDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSelectTableDlg(QWidget* parent = nullptr);
    // The names to offer; fill before exec().
    CStringArray m_tables;
    // The chosen name after OK.
    CString m_strSelection;

    int exec() override;
    void accept() override;

private:
    QListWidget* m_list = nullptr;
};

class CSelectWksFormatDlg : public QDialog
{
    Q_OBJECT
public:
    CSelectWksFormatDlg(const CWizardOptions& options, QWidget* parent = nullptr);
    // The chosen format name after OK ("Excel5" and the others).
    CString m_strFormat;

    void accept() override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
};

class CUpdateStreamTextDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CUpdateStreamTextDlg(QWidget* parent = nullptr);
    CString m_strCurrentText;
    CString m_strNewText;
    BOOL m_bUpdateAll = FALSE;

    int exec() override;
    void accept() override;

private:
    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    QCheckBox* m_all = nullptr;
};

class CAddCrudesDlg : public QDialog
{
    Q_OBJECT
public:
    // The crude unit strColumn of the crude wizard, which processes the
    // crudes existing already.
    CAddCrudesDlg(const CQuorWizard& wizard, const CString& strColumn, const CStringArray& existing,
                  QWidget* parent = nullptr);
    ~CAddCrudesDlg() override;

    // The ticked crudes, after OK.
    std::vector<CAddCrudeEntry> Selected() const { return m_model->Selected(); }
    CAddCrudesModel& Model() { return *m_model; }

    void accept() override;

private:
    void FillCrudeList();
    void StoreChecks();
    void CheckAll(bool bOn);

    std::unique_ptr<CAddCrudesModel> m_model;
    QComboBox* m_tables = nullptr;
    QListWidget* m_crudes = nullptr;
};
