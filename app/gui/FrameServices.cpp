/*
 * Carries status and notification calls from any thread to the main window. Each method wraps one
 * piece of window work in a lambda and gives it to RunOnObjectThread, which runs it at once on the
 * window's thread or queues it there and blocks the worker until it is done. The window's thread
 * must therefore keep handling events and never wait for a worker that may call in here. Once the
 * frame is destroyed the QPointer is null and calls do nothing.
 */
#include "app/gui/FrameServices.h"

#include "app/gui/MainFrame.h"
#include "app/gui/StatusPanes.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace
{
// Texts from workers are copied, at most 499 characters.
CString CopyText(const CString& text)
{
    // A text of 600 characters keeps its first 499; one of exactly 499 passes whole.
    return text.GetLength() > 499 ? text.Left(499) : text;
}
} // namespace

void RunOnObjectThread(QObject* object, const std::function<void()>& call)
{
    if (!object)
        return;
    // The direct call is required: a blocking queued call to the caller's own thread would wait
    // for itself forever.
    if (QThread::currentThread() == object->thread())
        call();
    else
        QMetaObject::invokeMethod(object, call, Qt::BlockingQueuedConnection);
}

void CFrameStatusDisplay::SetStatusText(const CString& text)
{
    const CString copy = CopyText(text);
    RunOnObjectThread(m_frame, [this, copy]() { m_frame->Panes().SetMessage(copy); });
}

void CFrameStatusDisplay::SetProgress(int position, int maximum)
{
    RunOnObjectThread(m_frame,
                      [this, position, maximum]() { m_frame->Panes().Progress()->SetProgress(position, maximum); });
}

void CFrameStatusDisplay::ResetProgress()
{
    // Both steps go in one lambda, so a worker waits once and the idle text follows the reset
    // directly.
    RunOnObjectThread(m_frame,
                      [this]()
                      {
                          m_frame->Panes().Progress()->Reset();
                          m_frame->Panes().ShowIdleText();
                      });
}

void CFrameStatusDisplay::ResetCaseProgress()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->ResetCaseProgress(); });
}

void CFrameStatusDisplay::SetCaseStatus(int caseNumber, int statusCode)
{
    RunOnObjectThread(m_frame, [=, this]() { m_frame->SetCaseStatus(caseNumber, statusCode); });
}

void CFrameStatusDisplay::SetCaseObjective(int caseNumber, double objective)
{
    RunOnObjectThread(m_frame, [=, this]() { m_frame->SetCaseObjective(caseNumber, objective); });
}

void CFrameStatusDisplay::SetCasePercent(int caseNumber, int percent)
{
    RunOnObjectThread(m_frame, [=, this]() { m_frame->SetCasePercent(caseNumber, percent); });
}

void CFrameNotifications::SelectModelInComboBox(const CString& modelName)
{
    const CString copy = CopyText(modelName);
    RunOnObjectThread(m_frame, [this, copy]() { m_frame->SelectModelInCombo(copy); });
}

void CFrameNotifications::ShowProgressPanes()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->ShowProgressPanes(); });
}

void CFrameNotifications::HideProgressPanes()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->HideProgressPanes(); });
}

// Runs the same frame method as CFrameStatusDisplay::ResetCaseProgress.
void CFrameNotifications::ResetProgressPanes()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->ResetCaseProgress(); });
}

void CFrameNotifications::ShowScheduleButtons()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->ShowScheduleButtons(); });
}

void CFrameNotifications::UpdateFeasibilityPane()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->UpdateFeasibilityPane(); });
}

// Goes through ModelChanged, which StartWindow also calls once the model is opened, so its effect
// is that of a model change.
void CFrameNotifications::RefreshDocumentTitles()
{
    RunOnObjectThread(m_frame, [this]() { m_frame->ModelChanged(); });
}

BOOL CFrameNotifications::IsModelTreeLoaded()
{
    // The lambda writes to this local by reference, which holds only because RunOnObjectThread
    // returns after the call has run; a queued call without the wait would write to a variable
    // that is gone. Without a frame the answer stays FALSE.
    BOOL loaded = FALSE;
    RunOnObjectThread(m_frame, [this, &loaded]() { loaded = m_frame->ModelTrees().IsModelTreeLoaded(); });
    return loaded;
}

void CFrameNotifications::NotifyModelTrees(int hint)
{
    RunOnObjectThread(m_frame, [this, hint]() { m_frame->ModelTrees().NotifyModelTrees(hint); });
}

void CFrameNotifications::UpdateModelTreeView(BOOL resetAll, BOOL clearCombo)
{
    RunOnObjectThread(m_frame, [this, resetAll, clearCombo]()
                      { m_frame->ModelTrees().UpdateModelTreeView(resetAll, clearCombo); });
}

void CFrameNotifications::RefreshModelTree(int mode, int hint)
{
    RunOnObjectThread(m_frame, [this, mode, hint]() { m_frame->ModelTrees().RefreshModelTree(mode, hint); });
}
