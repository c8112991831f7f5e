// Dialog 310 "Goal Programming": the case, the direction and column of the
// secondary and tertiary goals and the largest change of each goal in
// percent, with Defaults. OK stores them (CGoalDialogModel::Store); an empty
// secondary column or a change that is no number from 0 to 100 is named in
// a warning and nothing is stored; Cancel stores nothing.
#pragma once

#include "analysis/goal/GoalDialogModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class CQuorModelFile;

class CGoalProgrammingDlg : public QDialog
{
    Q_OBJECT

public:
    CGoalProgrammingDlg(CQuorModelFile& model, QWidget* parent = nullptr);
    void accept() override;
    void ShowDefaults();
    // The title of the case chosen, after OK.
    const CString& CaseTitle() const { return m_strCaseTitle; }

private:
    void Show();
    CQuorModelFile& m_file;
    CGoalDialogModel m_model;
    QComboBox* m_case;
    QComboBox* m_solution;
    QComboBox* m_secondaryGoal;
    QComboBox* m_tertiaryGoal;
    QLineEdit* m_secondaryCol;
    QLineEdit* m_tertiaryCol;
    QLineEdit* m_primaryChange;
    QLineEdit* m_secondaryChange;
    QLineEdit* m_tertiaryChange;
    QCheckBox* m_writeEach;
    CString m_strCaseTitle;
};

void InstallGoalProgrammingDialog(QWidget* parent);
