// The Crudes window: the crude units grid above, the crudes of the selected
// unit and the BUY row of the selected crude side by side below, each grid
// with its scroll bar; Add... and Remove under the crudes, Save, Cancel and
// Help on the right. Save writes BUY and CRDDISTL.
#pragma once

#include "ui/assistants/CrudesBinding.h"
#include "ui/assistants/gui/AssistantView.h"

class CCrudeDoc;
class QScrollBar;

class CCrudeView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CCrudeView(CCrudeDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;
    bool CanSave() const override;

    CCrudeBinding& Binding() { return *m_binding; }
    CWizGridView* UnitsView() const { return m_unitsView; }
    CWizGridView* CrudesView() const { return m_crudesView; }
    CWizGridView* PurchasesView() const { return m_purchasesView; }
    CCrudePurchasesWizGrid& PurchasesGrid() { return m_purchases; }
    CCrudesWizGrid& CrudesGrid() { return m_crudes; }
    void OnAddCrudes();
    void ShowAll();

private:
    CCrudeDoc& m_doc;
    CCrudeUnitsWizGrid m_units;
    CCrudesWizGrid m_crudes;
    CCrudePurchasesWizGrid m_purchases;
    std::unique_ptr<CCrudeBinding> m_binding;
    CWizGridView* m_unitsView = nullptr;
    CWizGridView* m_crudesView = nullptr;
    CWizGridView* m_purchasesView = nullptr;
    QScrollBar* m_unitsScroll = nullptr;
    QScrollBar* m_crudesScroll = nullptr;
    QScrollBar* m_purchasesScroll = nullptr;
};
