// "Batch Information by Period": where a run of flow into or out of a tank
// begins and ends, how much it moves, at which rate and for how long. The
// caller fills the six texts; nothing is read back.
#pragma once

#include "schedule/document/SchedViewState.h"

#include <QDialog>

class QLabel;

class CGanttInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CGanttInfoDlg(QWidget* parent = nullptr);
    void SetTexts(const SchedRunInfo& info);
    SchedRunInfo Texts() const;

private:
    QLabel* m_unit;
    QLabel* m_from;
    QLabel* m_to;
    QLabel* m_amount;
    QLabel* m_rate;
    QLabel* m_days;
};
