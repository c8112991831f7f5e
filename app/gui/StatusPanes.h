// The status bar of the main window: the message pane, the progress pane and
// the six panes that show only while they have text.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <QLabel>
#include <QObject>
#include <QWidget>

#include <map>

class QStatusBar;

// The progress pane: 100 pixels, filled from the left by position/maximum.
class CProgressPane : public QWidget
{
public:
    explicit CProgressPane(QWidget* parent = nullptr);
    // A maximum of 0 or less changes nothing; a negative position means complete.
    void SetProgress(int position, int maximum);
    void Reset();
    int Position() const { return m_position; }
    int Maximum() const { return m_maximum; }
    // The filled width for the pane's drawing area.
    static int FilledWidth(int position, int maximum, int areaWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_position = 0;
    int m_maximum = 0;
};

class CStatusPanes : public QObject
{
public:
    CStatusPanes(QStatusBar* bar, QObject* parent);

    // Pane 0: the message pane.
    void SetMessage(const CString& text);
    CString Message() const;
    // The idle text: the model folder, its leading components dropped until
    // it fits the pane; "(No Model)" without a model.
    CString IdleText() const;
    void ShowIdleText();

    // Panes by indicator id (59149, 58000, 59147, 59143, 59145, 138, 139).
    QWidget* Pane(UINT indicator) const;
    CString PaneText(UINT indicator) const;
    void SetPaneText(UINT indicator, const CString& text);
    CProgressPane* Progress() const { return m_progress; }

    // Recomputes the model type, disk space, Ctrl+I and Alt+I panes.
    void UpdatePanes();

    // The text of the disk-space pane for a folder: free megabytes of the
    // file system that holds it, with its mount point.
    static CString DiskSpaceText(const CString& folder);

private:
    QStatusBar* m_bar;
    QLabel* m_message;
    CProgressPane* m_progress;
    std::map<UINT, QLabel*> m_labels;
};
