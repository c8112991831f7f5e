// The Infeasibilities window: a form over the last run with the case and
// period boxes, the case's status, objective and passes, and six report
// lists: the rows and columns outside their bounds, the streams, properties
// and capacities they name, and the streams out of balance. The sort button
// switches the row and column lists between the run's order and absolute
// marginal value. Nothing is written: OK closes it.
#pragma once

#include "ui/assistants/gui/AssistantView.h"

class CInfeasibilitiesDoc;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CInfeasibilitiesView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CInfeasibilitiesView(CInfeasibilitiesDoc& document, QWidget* parent = nullptr);

    bool Save() override { return false; }
    void CommitGrids() override {}

    // The list of that control id (16116, 16117, 16121, 16122, 16124, 16125).
    QTreeWidget* List(int id) const;
    int ShownCase() const { return m_nCase; }

private:
    void FillLists();
    void OnSortOrder();

    CInfeasibilitiesDoc& m_doc;
    QPushButton* m_sort = nullptr;
    QComboBox* m_periods = nullptr;
    QComboBox* m_cases = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_objective = nullptr;
    QLabel* m_passes = nullptr;
    int m_nCase = -1;
    int m_nPeriod = -1;
    bool m_bSortByMarginal = false;
};
