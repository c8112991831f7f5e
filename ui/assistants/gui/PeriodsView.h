// The Periods window: the PERIODS grid of one model, its row buttons and
// Update Date Text.
#pragma once

#include "ui/assistants/PeriodsBinding.h"
#include "ui/assistants/gui/AssistantView.h"

#include <functional>

class CPeriodsDoc;

class CPeriodsView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CPeriodsView(CPeriodsDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;

    CPeriodsWizGrid& Grid() { return m_grid; }
    CPeriodsBinding& Binding() { return m_binding; }
    CWizGridView* GridView() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After the grid took a key, click or editor message: the start dates
    // follow the first one, the row buttons their rule.
    void AfterGridEvent();
    void RowOperation(std::function<BOOL(CWizGrid&, int, BOOL)> operation);

    CPeriodsWizGrid m_grid;
    CPeriodsBinding m_binding;
    CWizGridView* m_view = nullptr;
    std::vector<QWidget*> m_rowButtons;
};
