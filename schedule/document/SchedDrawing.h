// The schedule pages laid out as display lists: the Gantt chart of the shown
// screen (units as columns with time running down, or in the horizontal
// layout units as rows with time running right), the tank-graph cells of its
// grid, and one frame of the flowsheet. Every coordinate comes from the page
// rectangle, with integer divisions taken first and every coordinate
// truncated, so a page scales with its window and a test can assert
// geometry with fixed text metrics.
//
// Laying out writes back what the mouse handling hit-tests: the rectangle of
// every batch bar (in the batch) and of every tank cell (in the tank).
#pragma once

#include "platform/uicore/DisplayList.h"

class CSchedDoc;
class CVRKScreenObject;
class CVRKUnitObject;
class CVRKBatchObject;
class CVRKTankObject;

// Display switches of the model settings.
struct SchedDrawSettings
{
    bool bShowPeriodBorders = true;    // ShowLPPeriodBordersOn
    double dMinimumBatchSize = 0.0;    // MinimumBatchSize: shorter bars are not drawn
    bool bShowSmallAxisLabels = false; // ShowSmallGraphAxisDescriptionsOn

    static SchedDrawSettings FromCurrentModel();
};

class CSchedDrawing
{
public:
    CSchedDrawing(CSchedDoc& doc, const ITextMetrics& metrics, SchedDrawSettings settings = {});

    // The Gantt chart of the shown screen with its tank grid, on the page.
    void DrawGanttChart(const DlRect& page, CDisplayList& out);
    // The full-window graph of the tank at the position in the shown screen's tank map.
    void DrawTankGraph(const DlRect& page, int nPosition, CDisplayList& out);
    // One frame of the flowsheet at time t (days).
    void DrawFlowsheet(const DlRect& page, double t, CDisplayList& out);
    // The text the status bar shows for a selected batch ("" when none).
    const CString& GetStatusText() const { return m_strStatus; }

    // The screen a page shows: the first active one, else the last; null without screens.
    static CVRKScreenObject* ShownScreen(const CSchedDoc& doc);
    // The days of the scheduled periods.
    static double ScheduledDays(const CSchedDoc& doc);
    // Whether the batch's run lasts exactly its mode's minimum run time.
    static bool IsMinimumLengthRun(const CSchedDoc& doc, const CVRKUnitObject& unit, const CVRKBatchObject& batch);

    FontSpec m_font;

private:
    void SunkenFrame(CDisplayList& out, int left, int top, int right, int bottom);
    void StyleAndDrawBar(CDisplayList& out, const CVRKUnitObject& unit, CVRKBatchObject& batch, bool bHorizontal);
    void DrawHorizontalGantt(const DlRect& page, CVRKScreenObject& screen, CDisplayList& out);
    // A cell of the tank grid (columns and rows of the grid, the cell's 1-based column and row).
    void DrawTankCell(const DlRect& page, int nCols, int nRows, int col, int row, double x0, double y0,
                      CVRKTankObject& tank, CDisplayList& out);
    // A text placed by its baseline; align DL_LEFT, DL_HCENTER or DL_RIGHT.
    void TextAt(CDisplayList& out, double x, double baseline, const CString& text, DlColour colour, unsigned align);
    CString ModeLabel(const CVRKUnitObject& unit, int nMode, const CString& previous, bool& bInitial) const;
    CString DayLabel(int d) const;
    CString CalendarText(double t) const;

    CSchedDoc& m_doc;
    const ITextMetrics& m_metrics;
    SchedDrawSettings m_settings;
    bool m_bPrinting = false;
    CString m_strStatus;
};

// 0x00BBGGRR as a display-list colour.
DlColour FromColorRef(unsigned long colour);
