// Dialog 16216 "Feedstock Basket Reduction": the case, the period, the
// candidate feedstocks moved between "Available" and "Selected" (>>, >, <,
// <<), the Min and Max of each selected one (edited in its cells), the
// tolerance as a percentage or an absolute amount, the comment and the
// options. A change of case or plant lists the candidates of that case and
// plant. OK stores them (CBasketDialogModel::Store); a field that is no
// number is named in a warning and nothing is stored; Cancel stores nothing.
#pragma once

#include "analysis/basket/BasketDialogModel.h"
#include "analysis/gui/CandidateLists.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class CQuorModelFile;

class CBasketReductionDlg : public QDialog
{
    Q_OBJECT

public:
    CBasketReductionDlg(CQuorModelFile& model, QWidget* parent = nullptr);

    // Valid after OK.
    FeedstockBasketSelection m_selection;
    CBasketDialogModel& Model() { return m_model; }
    // The lists again from the model (after a move).
    void Refill();

    void accept() override;

private:
    void Move(bool toSelected, bool all);
    void KeepEdits();
    // The candidates of the case and plant now chosen (a case change asks
    // whether the selected feedstocks take the new case's bounds).
    void ReloadCandidates();

    CQuorModelFile& m_file;
    CBasketDialogModel m_model;
    QComboBox* m_case;
    QComboBox* m_plant;
    QTableWidget* m_available;
    QTableWidget* m_selected;
    ToleranceFields m_tolerance;
    QLineEdit* m_comment;
    QCheckBox* m_fixPrevious;
    QCheckBox* m_spreadsheets;
    QCheckBox* m_minimaZero;
    QCheckBox* m_writeEach;
    bool m_bFilling = false;
};

// Installs the dialog as the basket reduction's dialog of the window.
void InstallBasketReductionDialog(QWidget* parent);
