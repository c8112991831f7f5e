// The item dialogs of the global windows: Select Material (one line of a
// list the window prepares), New Product Demand (material and market of a
// DEMAND code) and New Product Demand Allocation (material, market and one
// to four plants of a DEMALLOC code). Each shows the code it builds and
// refuses incomplete choices and codes the table has already.
#pragma once

#include "platform/afx/String.h"

#include <QDialog>

#include <vector>

class CGlobalSDWizard;
class QComboBox;
class QLabel;
class QListWidget;

class CSelectMaterialDlg : public QDialog
{
    Q_OBJECT
public:
    // nHelpTable: 0 SUPPLY, 1 GSUPPLY, 2 DEMAND, 3 DEMALLOC.
    CSelectMaterialDlg(const std::vector<CString>& entries, int nHelpTable, QWidget* parent = nullptr);
    void accept() override;
    CString m_strSelected;

private:
    QListWidget* m_list = nullptr;
};

class CNewDemandDlg : public QDialog
{
    Q_OBJECT
public:
    CNewDemandDlg(const CGlobalSDWizard& wizard, QWidget* parent = nullptr);
    void accept() override;
    CString m_strCode;
    CString m_strText;

private:
    void UpdateCode();
    const CGlobalSDWizard& m_wizard;
    QComboBox* m_market = nullptr;
    QListWidget* m_material = nullptr;
    QLabel* m_code = nullptr;
};

class CNewDemAllocDlg : public QDialog
{
    Q_OBJECT
public:
    CNewDemAllocDlg(const CGlobalSDWizard& wizard, QWidget* parent = nullptr);
    void accept() override;
    CString m_strCode;

    // "&<<": the chosen available plants join the selected ones; "&>>" back.
    void AddPlants();
    void RemovePlants();

private:
    void UpdateCode();
    const CGlobalSDWizard& m_wizard;
    QComboBox* m_material = nullptr;
    QComboBox* m_market = nullptr;
    QListWidget* m_selected = nullptr;
    QListWidget* m_available = nullptr;
    QLabel* m_code = nullptr;
};
