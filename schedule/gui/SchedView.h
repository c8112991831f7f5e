// The schedule view: draws its document by display mode (the Gantt chart of
// the shown screen, a tank's graph, a flowsheet frame) from the display lists
// the headless layout makes, hands clicks and keys to the view state and
// repaints as it answers. The flowsheet animations step on a timer of the
// AnimationDelay setting, one frame per tick, never inside one paint, so the
// window answers while they run.
#pragma once

#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedViewState.h"

#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/DisplayList.h"
#include "platform/uicore/Document.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class QPrinter;

class CSchedView : public QWidget, public IView
{
    Q_OBJECT

public:
    explicit CSchedView(CSchedDoc& document, QWidget* parent = nullptr);
    ~CSchedView() override;

    void OnUpdate(IView* pSender, long lHint) override;
    // A view made active again starts without a shown selection.
    void OnActivateView() override;
    ICommandTarget* CommandTarget() override { return &m_target; }
    // The page of the current display mode, laid out for the widget's size
    // (the printer's page while printing).
    CDisplayList LayOut();
    // Prints the current page on the printer's page.
    bool Print(QPrinter& printer);
    // Writes the current page as a PDF (the print path) or SVG file.
    bool PrintToPdf(const QString& path);
    bool WriteSvg(const QString& path);
    CSchedDoc& Document() { return m_doc; }
    CSchedViewState& State() { return m_state; }
    // One step of the running animation (the timer's tick).
    void AnimationStep();
    bool IsAnimating() const { return m_animation.isActive(); }
    QTimer& AnimationTimer() { return m_animation; }
    // The tool-tip box of an open tank graph as last computed.
    const SchedToolTip& ToolTip() const { return m_tip; }

    // The settings the view reads; the current model's unless set.
    double m_dMoveIncrementHours = 3.0;
    int m_nAnimationDelay = 100;
    bool m_bShowGraphDescription = true;

    // Runs the dialogs the view opens (a test answers them); the default
    // shows them modally.
    static void SetRunInfoDialog(std::function<void(const SchedRunInfo&)> run);
    // Chooses the file Save As writes (empty: cancelled); the default asks
    // with the file dialog.
    static void SetSavePathChooser(std::function<CString(const CString& current)> choose);

    // Save writes the file the document came from; a new schedule asks for one.
    bool Save();
    bool SaveAs();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Apply(const SchedViewAnswer& answer);
    void StartOrStopAnimation();
    void ShowBatchPopupMenu(const QPoint& global);
    void OnBatchInformation();

    CSchedDoc& m_doc;
    CSchedViewState m_state;
    CCommandTarget m_target;
    QTimer m_animation;
    SchedToolTip m_tip;
};

// Installs the schedule document's window factory in its template.
void RegisterScheduleWindows();
