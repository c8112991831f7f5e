// Dialog 209 "Multiple Model Execution" over its headless model
// (run/ModelExecutionList.h): the sorted list of model folders, Add,
// Remove, Cleanup Options, the two check boxes and Run.
#pragma once

#include "run/ModelExecutionList.h"

#include <functional>

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

class CModelExecutionDlg : public QDialog
{
public:
    // `chooseFolder` asks for a folder (empty on Cancel); `cleanupOptions`
    // runs dialog 138 (none: the button is disabled).
    CModelExecutionDlg(std::function<CString()> chooseFolder, std::function<void()> cleanupOptions,
                       QWidget* parent = nullptr);

    const CModelExecutionList& List() const { return m_list; }

private:
    void OnAdd();
    void OnRemove();
    void accept() override;
    void Refill();
    void UpdateButtons();

    CModelExecutionList m_list;
    std::function<CString()> m_chooseFolder;
    QListWidget* m_folders = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_remove = nullptr;
    QCheckBox* m_runCases = nullptr;
    QCheckBox* m_runCleanup = nullptr;
};

// Runs the dialog over the application's stored choice, which "&Run"
// replaces; FALSE on Cancel (the stored choice stays).
bool RunModelExecutionDialog(QWidget* parent, std::function<void()> cleanupOptions);
