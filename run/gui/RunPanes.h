// The run's progress panes: the case status pane ("Solution Status:") with
// its overall bar, status line, case rows and "View Execution Log" button,
// and the case bar chart ("Case Chart"). Both are passive: the run's reports
// reach them through these operations, and all they show comes from their
// headless models (CCaseStatusPaneModel, CCaseBarChartModel and the display
// lists of ProgressBarDrawing and CaseBarChartDrawing).
#pragma once

#include "host/CaseBarChart.h"
#include "host/CaseStatusPane.h"
#include "platform/uicore/DisplayList.h"

#include <QWidget>

#include <functional>

class CDisplayListWidget;
class QLabel;
class QPushButton;
class QTableWidget;

class CCaseStatusPaneWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CCaseStatusPaneWidget(QWidget* parent = nullptr);

    CCaseStatusPaneModel& Model() { return m_model; }
    QTableWidget* List() const { return m_list; }
    QPushButton* LogButton() const { return m_logButton; }
    QLabel* StatusLine() const { return m_statusLine; }
    const CDisplayList& OverallBar() const;

    // A solving run starts: no rows; the log button waits for the first row.
    void Reset(bool showSolutionProgressChart);
    void AddCaseRow(int caseNumber, int styleCode, const CString& word);
    void SetCaseProgress(int caseNumber, float percent);
    void SetCaseStatus(int caseNumber, unsigned code);
    void SetCaseObjective(int caseNumber, double objective);
    void CompleteOverallProgress();
    // Rows, bars, status line and button from the model.
    void Refresh();

    // What the "View Execution Log" button does.
    void SetViewLogHandler(std::function<void()> handler) { m_viewLog = std::move(handler); }

private:
    CCaseStatusPaneModel m_model;
    QLabel* m_statusLine;
    CDisplayListWidget* m_overall;
    QTableWidget* m_list;
    QPushButton* m_logButton;
    std::function<void()> m_viewLog;
};

class CCaseBarChartWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CCaseBarChartWidget(QWidget* parent = nullptr);

    CCaseBarChartModel& Model() { return m_model; }
    // The chart as it is painted at the widget's size.
    CDisplayList DisplayList();
    // Scroll offset in pixels (runs with more cases than fit).
    void SetScrollOffset(int offset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CCaseBarChartModel m_model;
    int m_scroll = 0;
};
