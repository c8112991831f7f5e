// The yellow help popup of a control, the archive status box of a model
// archive, and the route of F1.
#pragma once

#include "platform/afx/String.h"
#include "platform/uicore/ControlAnchoring.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;

// A popup with the text at the point, inside the screen's work area. It
// closes on a click or key (consumed) and when it loses activation.
class CPopupHelpWnd : public QFrame
{
    Q_OBJECT

public:
    CPopupHelpWnd(const CString& text, QWidget* parent);
    QString Text() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QLabel* m_label = nullptr;
};

// Shows a popup at the point (global coordinates); ignored while one shows.
// An empty text shows the general "no help" text. Returns the popup shown (null when ignored).
CPopupHelpWnd* ShowHelpPopup(const CString& text, const QPoint& at, QWidget* parent);
// The popup now shown, or null.
CPopupHelpWnd* CurrentHelpPopup();
void CloseHelpPopup();
// The help of a control: the string resource of its control id (its
// objectName "id<n>"); a label without id gives the help of the control that
// follows it in the window's focus order. Shown 24 pixels below the point.
// FALSE when nothing is shown.
BOOL ShowControlHelpPopup(QWidget* control, const QPoint& at);

// The modeless "Archive Status" box: a stage line, a detail line and a bar
// (0 to 100) that runs from the last stage's end to the new stage's end.
class CArchiveStatusDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CArchiveStatusDlg(QWidget* parent = nullptr);
    // The stage callback: text and end position; answers 0 (go on).
    int OnStage(const CString& text, int endPosition);
    // The detail callback: text and percent of the stage; answers 0.
    int OnDetail(const CString& text, int percent);
    int Position() const;

private:
    QLabel* m_stage = nullptr;
    QLabel* m_detail = nullptr;
    QProgressBar* m_bar = nullptr;
    CStagedProgress m_progress;
};
