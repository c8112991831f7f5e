// The Solution Status window: a form over the last run of the model, with
// the case and period boxes, the case's status, objective and passes, and
// report-style lists of the columns' Dj, the rows' Pi and the run messages.
// The sort button switches the value lists between absolute marginal value
// and name order. Nothing is written: OK closes it.
#pragma once

#include "ui/assistants/gui/AssistantView.h"

class CSolutionStatusDoc;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class CSolutionStatusView : public CAssistantView
{
    Q_OBJECT

public:
    explicit CSolutionStatusView(CSolutionStatusDoc& document, QWidget* parent = nullptr);

    bool Save() override { return false; }
    void CommitGrids() override {}

    QTreeWidget* ColumnsList() const { return m_columns; }
    QTreeWidget* RowsList() const { return m_rows; }
    QTreeWidget* MessagesList() const { return m_messages; }
    int ShownCase() const { return m_nCase; }

private:
    void FillLists();
    void OnSortButton();

    CSolutionStatusDoc& m_doc;
    QTreeWidget* m_columns = nullptr;
    QTreeWidget* m_rows = nullptr;
    QTreeWidget* m_messages = nullptr;
    QPushButton* m_sort = nullptr;
    QComboBox* m_periods = nullptr;
    QComboBox* m_cases = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_objective = nullptr;
    QLabel* m_passes = nullptr;
    bool m_bSortByValue = true;
    bool m_bSortByName = false;
    int m_nCase = -1;
    int m_nPeriod = -1;
};
