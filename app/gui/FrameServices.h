// The window's implementations of the status display and the frame
// notifications. Calls from a worker thread run on the user-interface thread
// while the worker waits; calls on that thread run directly.
#pragma once

#include "appcore/FrameNotifications.h"
#include "appcore/StatusDisplay.h"

#include <QPointer>

#include <functional>

class CMainFrame;

// Runs the call on the thread of the object (waiting for it from another
// thread); does nothing when the object is gone.
void RunOnObjectThread(QObject* object, const std::function<void()>& call);

class CFrameStatusDisplay : public IStatusDisplay
{
public:
    explicit CFrameStatusDisplay(CMainFrame* frame) : m_frame(frame) {}
    void SetStatusText(const CString& text) override;
    void SetProgress(int position, int maximum) override;
    void ResetProgress() override;
    void ResetCaseProgress() override;
    void SetCaseStatus(int caseNumber, int statusCode) override;
    void SetCaseObjective(int caseNumber, double objective) override;
    void SetCasePercent(int caseNumber, int percent) override;

private:
    QPointer<CMainFrame> m_frame;
};

class CFrameNotifications : public IFrameNotifications
{
public:
    explicit CFrameNotifications(CMainFrame* frame) : m_frame(frame) {}
    BOOL IsModelTreeLoaded() override;
    void NotifyModelTrees(int hint) override;
    void UpdateModelTreeView(BOOL resetAll, BOOL clearCombo) override;
    void RefreshModelTree(int mode, int hint) override;
    void SelectModelInComboBox(const CString& modelName) override;
    void ShowProgressPanes() override;
    void HideProgressPanes() override;
    void ResetProgressPanes() override;
    void ShowScheduleButtons() override;
    void RefreshDocumentTitles() override;
    void UpdateFeasibilityPane() override;

private:
    QPointer<CMainFrame> m_frame;
};
