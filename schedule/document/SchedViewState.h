// What the schedule view does with a click and a key, without a window: the
// hit test against the rectangles the last layout stored (batch bars, tank
// cells, flowsheet boxes), the selection, opening a tank's graph and going
// back, and moving the selected batch or flowsheet box. The Qt view calls
// these and repaints as the answer says.
#pragma once

#include "resources/StringIds.h"
#include "schedule/document/SchedDrawing.h"

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

class CSchedDoc;
class CVRKUnitObject;
class CVRKBatchObject;

// Key codes the view hands on.
enum SchedKey : UINT
{
    kSchedKeyReturn = 13,
    kSchedKeyEscape = 27,
    kSchedKeyLeft = 37,
    kSchedKeyUp = 38,
    kSchedKeyRight = 39,
    kSchedKeyDown = 40,
    kSchedKeyF7 = 118,
    kSchedKeyF8 = 119,
};

// What the view repaints after an event.
enum class SchedRedraw
{
    None,
    Invalidate,     // without erasing
    InvalidateErase // with erasing
};

struct SchedViewAnswer
{
    SchedRedraw redraw = SchedRedraw::None;
    UINT nStatusId = 0;          // a status text to show, 0 none
    bool bOpenBatchInfo = false; // Return on a selected batch: the Batch Information dialog
    CVRKUnitObject* pUnit = nullptr;
    CVRKBatchObject* pBatch = nullptr;
};

// The six texts of the Batch Information by Period dialog.
struct SchedRunInfo
{
    CString unit, from, to, amount, rate, days;
};

// The tool-tip box of a full-window tank graph: its rectangle, and its two
// texts (empty while no schedule is loaded or the mouse is outside the plot).
struct SchedToolTip
{
    DlRect box{0, 0, 0, 0};
    CString time, value;
    bool bValueRed = false;
};

class CSchedViewState
{
public:
    explicit CSchedViewState(CSchedDoc& doc) : m_doc(doc) {}

    // A left click at the point (client coordinates).
    SchedViewAnswer SelectAtPoint(int x, int y);
    // A key; bActiveScreenOnly looks for the selected batch on active screens
    // only. bControl: the Ctrl key is down. dStepHours: the move increment.
    SchedViewAnswer OnScheduleKey(UINT key, bool bActiveScreenOnly, bool bControl, double dStepHours);

    // The batch's bar rectangle and selected flag as the layout stored them.
    static bool IsSelected(const CVRKBatchObject& b);
    static void SetSelected(CVRKBatchObject& b, bool bSelected);

    // TRUE when the point lies on a batch bar of the active screen.
    bool IsOnGanttBar(int x, int y) const;
    // The run of flow under the point in the flow-bar strip, widened over the
    // neighbouring intervals of the same period; false when there is no bar.
    bool FlowBarInfoAt(int x, int y, SchedRunInfo& info) const;
    // The tool tip of an open full-window tank graph for the mouse at the
    // point of the client rectangle; false when no tank graph is open or
    // the document is printing.
    bool ToolTipAt(int x, int y, const DlRect& client, bool bShowGraphDescription, SchedToolTip& tip) const;

    // The flow bars and strip the last full-window tank graph left: clicks
    // inside the strip are left to the double-click.
    SchedFlowBars m_flowBars;

private:
    // Moves the batch of the unit within its period and recomputes the levels.
    void MoveBatch(CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd);

    CSchedDoc& m_doc;
};
