// The "Solution Evaluation" window: a document frame around the view the
// solution evaluation component builds its window in, and the window host
// of analysis/diagnostics/SolutionEvaluation.h, which names frames and views
// by handles it hands out.
#pragma once

#include "analysis/diagnostics/SolutionEvaluation.h"

#include <QWidget>

class CQuorDoctorDoc;

class CQuorDoctorWidget : public QWidget
{
    Q_OBJECT

public:
    CQuorDoctorWidget(CQuorDoctorDoc& document, QWidget* parent = nullptr);
    CQuorDoctorView& View() { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CQuorDoctorView m_view;
};

// The handle of a window (made on first use) and the window of a handle
// (null when it has gone).
std::uint32_t EvaluationWindowHandle(QWidget* widget);
QWidget* EvaluationWindowOf(std::uint32_t handle);

// Gives template 8 its window and installs the window host.
void RegisterSolutionEvaluationWindow();
