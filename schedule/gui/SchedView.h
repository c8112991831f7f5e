// The schedule view: draws its document by display mode (the Gantt chart of
// the shown screen, a tank's graph, a flowsheet frame) from the display lists
// the headless layout makes, hands clicks and keys to the view state and
// repaints as it answers. The flowsheet animations step on a timer of the
// AnimationDelay setting, one frame per tick, never inside one paint.
#pragma once

#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedViewState.h"

#include "platform/uicore/DisplayList.h"
#include "platform/uicore/Document.h"

#include <QTimer>
#include <QWidget>

class CSchedView : public QWidget, public IView
{
    Q_OBJECT

public:
    explicit CSchedView(CSchedDoc& document, QWidget* parent = nullptr);
    ~CSchedView() override;

    void OnUpdate(IView* pSender, long lHint) override;
    // The page of the current display mode, laid out for the widget's size.
    CDisplayList LayOut();
    // Writes the current page as a PDF (the print path) or SVG file.
    bool PrintToPdf(const QString& path);
    bool WriteSvg(const QString& path);
    CSchedDoc& Document() { return m_doc; }
    // One step of the running animation (the timer's tick).
    void AnimationStep();
    bool IsAnimating() const { return m_animation.isActive(); }

    // The settings the view reads; the current model's unless set.
    double m_dMoveIncrementHours = 3.0;
    int m_nAnimationDelay = 100;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Apply(const SchedViewAnswer& answer);
    void StartOrStopAnimation();

    CSchedDoc& m_doc;
    CSchedViewState m_state;
    QTimer m_animation;
};

// Installs the schedule document's window factory in its template.
void RegisterScheduleWindows();
