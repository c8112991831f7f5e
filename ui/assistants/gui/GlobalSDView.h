// The Global Supply and Global Demand windows: two grids of seven rows, each
// with its scroll bar and its row of buttons (Add, Remove, Sort, the sort by
// the fourth character, and for the lower grid Build and Refresh from the
// plants' tables), the case and period boxes, the local models (and the
// markets) listed below, and Save, Verify, Cancel and Help on the right.
// Save checks the tables first and writes the four global tables.
#pragma once

#include "ui/assistants/GlobalSDBinding.h"
#include "ui/assistants/gui/AssistantView.h"

class CGlobalSDDoc;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollBar;

class CGlobalSDView : public CAssistantView
{
    Q_OBJECT

public:
    CGlobalSDView(CGlobalSDDoc& document, bool bDemand, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;

    bool IsDemandView() const { return m_bDemand; }
    // 0: the upper grid (GSUPPLY, DEMALLOC), 1: the lower (SUPPLY, DEMAND).
    CGlobalSDWizGrid& Grid(int which) { return *m_pane[which].grid; }
    CGlobalSDGridBinding& Binding(int which) { return *m_pane[which].binding; }
    CWizGridView* GridView(int which) const { return m_pane[which].view; }
    // The check in report mode; TRUE (after "No errors detected.") when it passed.
    bool Verify();

private:
    struct Pane
    {
        std::unique_ptr<CGlobalSDWizGrid> grid;
        std::unique_ptr<CGlobalSDGridBinding> binding;
        CWizGridView* view = nullptr;
        QScrollBar* scroll = nullptr;
    };
    void BuildPane(int which, SupplyDemandTable table, int y);
    void Show(int which);
    void FillBoth();
    void OnSelectionBox();
    void OnAdd(int which);
    void OnBuild(bool bRefresh);
    bool Check(BOOL bReportMode);
    CGlobalSDWizard& Wizard() const;

    bool m_bDemand;
    CGlobalSDSelection m_selection;
    Pane m_pane[2];
    QComboBox* m_caseBox = nullptr;
    QComboBox* m_periodBox = nullptr;
};
