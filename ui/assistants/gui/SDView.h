// The two Supply & Demand windows: purchases over sales (BUY and SELL), and
// utility purchases over utility sales (UTILBUY and UTILSEL). Each grid
// shows seven records with a scroll bar beside it and Add, Remove and Copy
// under it; the case and period boxes choose the activities and the values
// shown. Both windows edit the same records; a Save in either writes the
// four tables.
#pragma once

#include "ui/assistants/SDBinding.h"
#include "ui/assistants/gui/AssistantView.h"

class CSDDoc;
class QComboBox;
class QLabel;
class QScrollBar;

class CSDView : public CAssistantView
{
    Q_OBJECT

public:
    CSDView(CSDDoc& document, bool bUtilities, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;
    void OnUpdate(IView* pSender, long lHint) override;

    bool IsUtilityView() const { return m_bUtilities; }
    // 0: the upper grid (purchases), 1: the lower (sales).
    CSDWizGrid& Grid(int which) { return *m_pane[which].grid; }
    CSDGridBinding& Binding(int which) { return *m_pane[which].binding; }
    CWizGridView* GridView(int which) const { return m_pane[which].view; }
    QScrollBar* ScrollBar(int which) const { return m_pane[which].scroll; }
    const CSDSelection& Selection() const { return m_selection; }

private:
    struct Pane
    {
        std::unique_ptr<CSDWizGrid> grid;
        std::unique_ptr<CSDGridBinding> binding;
        CWizGridView* view = nullptr;
        QScrollBar* scroll = nullptr;
    };
    void BuildPane(int which, SupplyDemandTable table, int y, int firstButtonId);
    // The grid and its scroll bar show the binding's records again.
    void Show(int which);
    void FillBoth();
    void OnSelectionBox();

    bool m_bUtilities;
    CSDSelection m_selection;
    Pane m_pane[2];
    QComboBox* m_caseBox = nullptr;
    QComboBox* m_periodBox = nullptr;
    QLabel* m_caseLabel = nullptr;
    QLabel* m_periodLabel = nullptr;
};
