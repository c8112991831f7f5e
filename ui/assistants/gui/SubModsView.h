// The Table SUBMODS window: fourteen submodel records with a scroll bar,
// Add... (the sheets of the model's workbooks offered through the New Table
// SUBMODS Entry dialog), Remove, and a Save that writes SUBMODS and gives
// each added submodel its sheet as its table's source.
#pragma once

#include "ui/assistants/SubModsBinding.h"
#include "ui/assistants/gui/AssistantView.h"

#include <QDialog>

class CSubModsDoc;
class QComboBox;
class QScrollBar;

class CNewSubModDlg : public QDialog
{
    Q_OBJECT

public:
    CNewSubModDlg(const std::vector<CString>& candidates, const std::vector<CString>& combineGroups,
                  QWidget* parent = nullptr);
    CNewSubModEntry m_entry;
    void accept() override;

private:
    QComboBox* m_code = nullptr;
    QComboBox* m_combine = nullptr;
    QComboBox* m_report = nullptr;
};

class CSubModsView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CSubModsView(CSubModsDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;

    CSubModsWizGrid& Grid() { return m_grid; }
    CSubModsBinding& Binding() { return m_binding; }
    CWizGridView* GridView() const { return m_view; }
    // The sheets the last Add... found.
    const std::vector<CListedSheet>& Sheets() const { return m_sheets; }

private:
    void OnAdd();
    void Show();

    CSubModsWizGrid m_grid;
    CSubModsBinding m_binding;
    CWizGridView* m_view = nullptr;
    QScrollBar* m_scroll = nullptr;
    std::vector<CListedSheet> m_sheets;
};
