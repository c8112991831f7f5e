// The Recursion window: the recursed streams on the left, the selected
// stream's property estimates in a grid on the right and the streams pooled
// into it below; Save writes the changed estimates.
#pragma once

#include "ui/assistants/RecursionBinding.h"
#include "ui/assistants/gui/AssistantView.h"

class CRecursionDoc;
class QListWidget;
class QScrollBar;

class CRecursionView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CRecursionView(CRecursionDoc& document, QWidget* parent = nullptr);

    bool Save() override;
    void CommitGrids() override;

    CPropertyEstimateWizGrid& Grid() { return m_grid; }
    CRecursionBinding& Binding() { return m_binding; }
    CWizGridView* GridView() const { return m_view; }
    QListWidget* RecursedStreams() const { return m_streams; }
    QListWidget* PooledStreams() const { return m_pooled; }

private:
    void ShowSelectedStream();
    void Show();

    CPropertyEstimateWizGrid m_grid;
    CRecursionBinding m_binding;
    CWizGridView* m_view = nullptr;
    QScrollBar* m_scroll = nullptr;
    QListWidget* m_streams = nullptr;
    QListWidget* m_pooled = nullptr;
};
