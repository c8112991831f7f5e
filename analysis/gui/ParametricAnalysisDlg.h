// Dialog 16205 "Parametric Analysis": the case to analyse, the stored
// nonlinear solution to start from, Generate Matrix, Write Each Solve to the
// Database (asked again, since it slows the run), Write KWR File for Each
// Solve and an analysis comment. OK stores them (CParametricDialogModel);
// Cancel stores nothing.
#pragma once

#include "analysis/goal/ParametricDialogModel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class CQuorModelFile;

class CParametricAnalysisDlg : public QDialog
{
    Q_OBJECT

public:
    CParametricAnalysisDlg(CQuorModelFile& model, QWidget* parent = nullptr);
    void accept() override;

    CString m_strCaseTitle;
    CString m_strComment;

private:
    void OnWriteDatabaseClicked(bool checked);
    CQuorModelFile& m_file;
    CParametricDialogModel m_model;
    QComboBox* m_case;
    QComboBox* m_solution;
    QCheckBox* m_generate;
    QCheckBox* m_writeDatabase;
    QCheckBox* m_writeKwr;
    QLineEdit* m_comment;
};

void InstallParametricAnalysisDialog(QWidget* parent);
