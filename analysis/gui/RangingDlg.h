// Dialog 16200 "Range Analysis Configuration": what to range (feedstocks,
// products, capacities), the case, period, plant and stored solution, the
// candidates moved between "Available" and "Selected" (>>, >, <, <<), each
// selected one's Min and Max edited in its cell (the bounds before the last
// case or period change in Prior Min and Prior Max, such rows highlighted),
// the tolerance, the comment and the run options. OK checks and stores them
// (CRangingDialogModel::Store); a wrong field is named in a warning and
// nothing is stored; Cancel stores nothing.
#pragma once

#include "analysis/goal/RangingDialogModel.h"
#include "analysis/gui/CandidateLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;
class CListCtrlExView;
class CQuorModelFile;

class CRangingDlg : public QDialog
{
    Q_OBJECT

public:
    CRangingDlg(CQuorModelFile& model, QWidget* parent = nullptr);

    // Valid after OK.
    RangingChoice m_choice;
    CRangingDialogModel& Model() { return m_model; }
    // FALSE when the candidates could not be read at the start (the dialog
    // then closes as cancelled).
    bool Loaded() const { return m_bLoaded; }
    // The lists again from the model.
    void Refill();

    void accept() override;
    int exec() override;

private:
    void Move(bool toSelected, bool all);
    void SetType(int type);
    void ShowOptions();
    void BoundEdited(QTableWidgetItem* item);
    void Reread(BOOL (CRangingDialogModel::*change)(CQuorModelFile&, int, CString&), int index);

    CQuorModelFile& m_file;
    CRangingDialogModel m_model;
    bool m_bLoaded = true;
    bool m_bFilling = false;
    QComboBox* m_case;
    QComboBox* m_solution;
    QComboBox* m_period;
    QComboBox* m_plant;
    QRadioButton* m_types[3];
    ToleranceFields m_tolerance;
    QLineEdit* m_comment;
    QTableWidget* m_available;
    CListCtrlExView* m_selected;
    QCheckBox* m_fixPrevious;
    QCheckBox* m_startFromBase;
    QCheckBox* m_crudeReduction;
    QCheckBox* m_allFeedstocks;
    QCheckBox* m_spreadsheets;
    QCheckBox* m_generate;
    QCheckBox* m_minimaZero;
    QCheckBox* m_writeEach;
    QCheckBox* m_resolve;
};

// Installs the dialog as the ranging command's dialog of the window.
void InstallRangingDialog(QWidget* parent);
