/*
 * Hosts the evaluation component's view in a document frame and lets the rest of the program name
 * Qt windows by 32-bit numbers. One handle table maps the numbers to guarded pointers and is
 * shared by the window host and the free functions. Registration installs the documents, the
 * window host and then the window factory. For each document the factory builds the widget and its
 * frame, gives the frame to the document area, and starts the component last, when the view has a
 * window to build in.
 */
#include "analysis/diagnostics/gui/SolutionEvaluationWindow.h"

#include "appcore/StatusDisplay.h"
#include "gui/framework/ChildFrame.h"
#include "platform/uicore/DocTemplate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <map>
#include <memory>

namespace
{
// Numbers start at 1 because 0 means no window, and they count upwards, so the number of a closed
// window is not handed out again. A QPointer turns null when its widget is destroyed, so the table
// never keeps a dangling pointer.
struct HandleTable
{
    std::map<std::uint32_t, QPointer<QWidget>> windows;
    std::uint32_t next = 1;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

// Looks for the view by address, first among the evaluation widgets in the handle table, which
// enter themselves when constructed, then among the open document frames. Returns null when
// neither has it.
QWidget* WidgetOfView(IView& view)
{
    for (const auto& [handle, widget] : Handles().windows)
        if (auto* doctor = qobject_cast<CQuorDoctorWidget*>(widget.data()); doctor && &doctor->View() == &view)
            return doctor;
    // Views of other windows (the assistants) are found through their frames.
    if (QMdiArea* area = DocumentArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (auto* frame = qobject_cast<CChildFrame*>(sub); frame && frame->View() == &view)
                return frame->widget();
    return nullptr;
}

class CQtEvaluationWindows : public ISolutionEvaluationWindows
{
public:
    std::uint32_t ViewWindow(CQuorDoctorView& view) override { return EvaluationWindowHandle(WidgetOfView(view)); }
    std::uint32_t FrameOfView(IView& view) override
    {
        QWidget* widget = WidgetOfView(view);
        // Climbs from the view to the frame around it. A widget outside a frame ends at null,
        // which becomes handle 0.
        while (widget && !qobject_cast<QMdiSubWindow*>(widget))
            widget = widget->parentWidget();
        return EvaluationWindowHandle(widget);
    }
    bool IsDocumentFrame(std::uint32_t frame) override
    {
        // An unknown handle, a destroyed window and a window that is no frame all end as null in
        // the cast, and so as false.
        return qobject_cast<QMdiSubWindow*>(EvaluationWindowOf(frame)) != nullptr;
    }
    void ActivateFrame(std::uint32_t frame) override
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(EvaluationWindowOf(frame));
        if (sub == nullptr)
            return;
        if (sub->isMinimized())
            sub->showNormal();
        else if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->setFocus();
    }
    void ShowView(CQuorDoctorView& view, bool show) override
    {
        if (QWidget* widget = WidgetOfView(view))
            widget->setVisible(show);
    }
    bool QueryCloseFrame(std::uint32_t frame) override { return EvaluationWindowOf(frame) != nullptr; }
    void CloseFrameLater(std::uint32_t frame) override
    {
        QPointer<QWidget> window = EvaluationWindowOf(frame);
        // The close waits for the event loop, so the caller returns first. The guarded pointer
        // covers a window that is destroyed before the timer fires.
        QTimer::singleShot(0,
                           [window]
                           {
                               if (window)
                                   window->close();
                           });
    }
    void PostStatusMessage(UINT id) override
    {
        QTimer::singleShot(0,
                           [id]
                           {
                               // The idle id clears the text instead of loading a string.
                               if (id == 0xE001)
                                   SetStatusBarText(CString());
                               else
                                   SetStatusBarTextFromResource(id);
                           });
    }
    void NotifyResized(std::uint32_t window) override
    {
        // The component's window follows its view's size.
        QWidget* embedded = EvaluationWindowOf(window);
        if (embedded && embedded->parentWidget())
            embedded->resize(embedded->parentWidget()->size());
    }
    // Handles events in rounds of up to 50 ms with a 10 ms sleep after each, so the wait can
    // overrun by about a round. User input is handled too, so windows may close meanwhile. Zero or
    // less returns at once without handling events.
    void Wait(int milliseconds) override
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
};
} // namespace

// Gives a widget the same handle each time and drops the dead entries it passes on the way. With 1
// dead and 2 naming this widget, entry 1 is erased and 2 is returned; a widget not found gets the
// next number.
std::uint32_t EvaluationWindowHandle(QWidget* widget)
{
    if (widget == nullptr)
        return 0;
    HandleTable& table = Handles();
    for (auto it = table.windows.begin(); it != table.windows.end();)
    {
        if (!it->second)
            it = table.windows.erase(it);
        else if (it->second == widget)
            return it->first;
        else
            ++it;
    }
    const std::uint32_t handle = table.next++;
    table.windows[handle] = widget;
    return handle;
}

QWidget* EvaluationWindowOf(std::uint32_t handle)
{
    auto it = Handles().windows.find(handle);
    return it == Handles().windows.end() ? nullptr : it->second.data();
}

CQuorDoctorWidget::CQuorDoctorWidget(CQuorDoctorDoc& document, QWidget* parent) : QWidget(parent)
{
    // The frame around the widget registers the view with the document and
    // removes it again when it closes.
    setObjectName(QStringLiteral("CQuorDoctorView"));
    setAutoFillBackground(true);
    // Entering the table here lets WidgetOfView find the view before a frame is around it.
    EvaluationWindowHandle(this);
}

void CQuorDoctorWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view.OnSize();
}

void RegisterSolutionEvaluationWindow()
{
    InstallSolutionEvaluation();
    SetSolutionEvaluationWindows(std::make_unique<CQtEvaluationWindows>());
    CDocTemplate* pTemplate = GetEvaluationTemplate();
    // Without the template the window host stays installed, but no window factory is set.
    if (pTemplate == nullptr)
        return;
    pTemplate->SetWindowFactory(
        [](CDocument& document) -> BOOL
        {
            auto* doc = dynamic_cast<CQuorDoctorDoc*>(&document);
            if (doc == nullptr)
                return FALSE;
            auto* widget = new CQuorDoctorWidget(*doc);
            auto owned = std::make_unique<CChildFrame>(*doc, widget, &widget->View(), nullptr);
            owned->setObjectName(QStringLiteral("SolutionEvaluationFrame"));
            // Without a document area the frame goes, and its widget with it.
            if (!AddChildFrame(owned.get()))
                return FALSE;
            // The document area holds the frame now.
            CChildFrame* frame = owned.release();
            frame->showMaximized();
            // The component builds its window inside the view now that it exists.
            doc->StartComponent(&widget->View());
            return TRUE;
        });
}
