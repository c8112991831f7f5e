// The bound wizard's windows: "Global Optimization Bound Wizard" over its
// dialog model (the statistics, the outliers seven rows at a time with their
// used bounds edited in place, the two default bounds coloured red once
// changed) and "Select Solution Instance for Bound Wizard", the choice of
// the stored solution. Controls carry the names "id<control id>".
#pragma once

#include "ui/settings/BoundWizardDialog.h"
#include "ui/settings/BoundWizardImport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTreeWidget;

class CBoundWizImportDialog : public QDialog
{
    Q_OBJECT

public:
    // The model's lists are already filled.
    CBoundWizImportDialog(CVenkBoundWizImportDlgModel& model, QWidget* parent = nullptr);

private:
    void Refill();
    void OnCurrentChanged(int list);

    CVenkBoundWizImportDlgModel& m_model;
    QTreeWidget* m_lists[3] = {nullptr, nullptr, nullptr};
    QPushButton* m_ok = nullptr;
    bool m_filling = false;
};

class CBoundWizardDialog : public QDialog
{
    Q_OBJECT

public:
    CBoundWizardDialog(CVenkBoundWizardDlgModel& model, QWidget* parent = nullptr);

    QTableWidget* StatsGrid() const { return m_stats; }
    QTableWidget* OutliersGrid() const { return m_outliers; }

    // Escape: nothing (only the Cancel button cancels).
    void reject() override;

protected:
    // The close box: ends the dialog without asking.
    void closeEvent(QCloseEvent* event) override;

private:
    void Refresh();
    void FillStats();
    void FillOutliers();
    void ApplyFields();
    void OnUsedBoundEdited(int row, int column);
    void OnCancelButton();

    CVenkBoundWizardDlgModel& m_model;
    QComboBox* m_alternates = nullptr;
    QCheckBox* m_unboundedOnly = nullptr;
    QLineEdit* m_upper = nullptr;
    QLineEdit* m_lower = nullptr;
    QTableWidget* m_stats = nullptr;
    QTableWidget* m_outliers = nullptr;
    QScrollBar* m_scroll = nullptr;
    bool m_filling = false;
};
