// The model structure dialog (254) over the headless structure model, and
// its four editing dialogs: a unit (268), a mode of SEQUENCE (269), a feed
// (16175) and a product (16176) of a mode. OK of 254 writes MODEL.Txt whole;
// when that fails the dialog says so, stays open and the old file stays.
#pragma once

#include "schedule/document/StructureModel.h"
#include "schedule/document/TransferLine.h"

#include <QDialog>

#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class CSXAddUnitDlg : public QDialog
{
    Q_OBJECT

public:
    CSXAddUnitDlg(const CUnitCandidates& candidates, const CString& currentUnit, QWidget* parent = nullptr);
    CString m_unitCode;
    int m_unitType = 1;

private:
    void ShowType(int type);
    const CUnitCandidates& m_candidates;
    CString m_currentUnit;
    QComboBox* m_units;
    QRadioButton* m_types[4];
    QPushButton* m_ok;
};

class CSXAddModeDlg : public QDialog
{
    Q_OBJECT

public:
    CSXAddModeDlg(const std::vector<CString>& offered, const CString& current, const CString& modeText,
                  QWidget* parent = nullptr);
    CString m_timeSlice;
    CString m_modeText; // the description on input; letter + " / " + description on output

private:
    QComboBox* m_slices;
    QLineEdit* m_description;
};

// Dialog 16175 (feed) or 16176 (product).
class CSXAddFeedDlg : public QDialog
{
    Q_OBJECT

public:
    CSXAddFeedDlg(bool product, bool volumeBasis, const CString& text, std::vector<CString> volumeMaterials,
                  QWidget* parent = nullptr);
    CString m_text;

public Q_SLOTS:
    void accept() override;

private:
    bool m_bProduct;
    bool m_bVolumeBasis;
    std::vector<CString> m_volumeMaterials;
    QLineEdit* m_row;
    QLineEdit* m_vector;
};

class CStructureDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CStructureDlg(QWidget* parent = nullptr);
    ~CStructureDlg() override;
    // Loads MODEL.Txt of the current model (or says it is missing); false
    // when the reading was given up (SEQUENCE unreadable, a question answered Yes).
    bool Load();
    // The structure file's text read into the tree (the SEQUENCE codes as loaded).
    bool LoadText(const std::string& text);
    CStructureModel& Model() { return m_model; }
    // The tree shown again from the model.
    void Refresh();
    // The commands on the selected item (the root when none).
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnExpandAll();
    void OnNewModel();
    CStructureItem* Selected() const;
    void Select(CStructureItem* item);

public Q_SLOTS:
    void accept() override;

private:
    void UpdateButtons();
    void AddItems(QTreeWidgetItem* parent, CStructureItem& item);
    bool PromptText(UINT promptId, CString& text);
    void AddUnit(CStructureItem& units);
    void AddMode(CStructureItem& unit);
    void EditMode(CStructureItem& mode);
    void AddOrEditFeed(CStructureItem& at, bool edit);

    CStructureModel m_model;
    std::vector<CString> m_codes;
    CTransferLineArray m_transferLines;
    CString m_path;
    bool m_bLoaded = false;
    bool m_bGenerated = false; // the structure shown was generated (Model_SX.txt)
    bool m_bVolumeBasis = false;
    QTreeWidget* m_tree;
    std::map<QTreeWidgetItem*, CStructureItem*> m_items;
    std::vector<QPushButton*> m_editButtons;
    QPushButton* m_newModel;
};
