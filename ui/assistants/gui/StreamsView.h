// The Capacities, Streams and Utilities window: the items of the chosen
// mode with a wildcard search, the tables each item occurs in (row kind and
// text), the submodel coefficients of the picked occurrence, what the item
// is involved in, the text update of one or every occurrence, opening an
// occurrence's workbook, a printable page in the text view, and the save
// of the changed texts.
#pragma once

#include "ui/assistants/gui/AssistantView.h"

#include "platform/afx/String.h"

class CStream;
class CStreamIntersection;
class CStreamsDoc;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class CStreamsView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CStreamsView(CStreamsDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override {}
    bool CanSave() const override;

    QListWidget* ItemList() const { return m_items; }
    QTreeWidget* Occurrences() const { return m_occurrences; }
    QTreeWidget* Coefficients() const { return m_coefficients; }
    QCheckBox* Involvement(int id) const;
    // The context menu of the occurrence list, its default item set (not shown).
    QMenu* ContextMenu() const { return m_menu; }
    // The printed page's file while its text view is open (empty: none).
    const CString& PrintFile() const { return m_strPrintFile; }

    void OnUpdateText();
    void OnOpenSelectedTable();
    void OnPrint();
    void OnSearch();

private:
    void SetMode(int nMode);
    void FillItemList();
    void ShowItem();
    void ShowCoefficients();
    CStreamIntersection* SelectedOccurrence() const;

    CStreamsDoc& m_doc;
    QListWidget* m_items = nullptr;
    QTreeWidget* m_occurrences = nullptr;
    QTreeWidget* m_coefficients = nullptr;
    QLineEdit* m_pattern = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_updateText = nullptr;
    QMenu* m_menu = nullptr;
    int m_nMode = 0;
    CStream* m_pCurrentStream = nullptr;
    int m_nSearchStart = 0;
    CString m_strPrintFile;
};
