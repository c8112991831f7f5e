// The scrolling view of a flowsheet: the document's drawing replayed from a
// display list, zoomed with "+" and "-", nodes picked up and dropped on the
// grid with the mouse, the selection walked with the arrow keys, and the
// drawing printed over as many pages as the page setup asks.
#pragma once

#include "platform/gui/DisplayListPainter.h"
#include "platform/uicore/CommandTarget.h"
#include "platform/uicore/Document.h"

#include <QScrollArea>

#include <vector>

class CQuorflowDoc;
class QPrinter;

class CQuorflowView : public QScrollArea, public IView
{
    Q_OBJECT

public:
    explicit CQuorflowView(CQuorflowDoc& document, QWidget* parent = nullptr);
    ~CQuorflowView() override;

    void OnUpdate(IView* pSender, long lHint) override;
    ICommandTarget* CommandTarget() override { return &m_target; }

    CQuorflowDoc& Document() const { return m_document; }
    const CDisplayList& DisplayList() const;
    // Prints the drawing scaled over pagesAcross x pagesDown pages; FALSE
    // when the printer cannot be painted on.
    bool Print(QPrinter& printer, int pagesAcross, int pagesDown);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();

    CQuorflowDoc& m_document;
    CDisplayListWidget* m_canvas;
    CCommandTarget m_target;
};

// The periods a planner picks to open (indexes into the list; empty: cancelled).
std::vector<int> RunSelectPeriodDialog(const std::vector<CString>& periods);

// Gives the flowsheet template its documents and windows: a .flo entry
// opens in a child frame with this view.
void RegisterFlowsheetWindows();
