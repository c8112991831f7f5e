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

#include <vector>

class CSchedDoc;
class CVRKScreenObject;
class CVRKUnitObject;
class CVRKBatchObject;
class CVRKTankObject;
class CVRKMaterialObject;

// Display switches of the model settings.
struct SchedDrawSettings
{
    bool bShowPeriodBorders = true;     // ShowLPPeriodBordersOn
    double dMinimumBatchSize = 0.0;     // MinimumBatchSize: shorter bars are not drawn
    bool bShowSmallAxisLabels = false;  // ShowSmallGraphAxisDescriptionsOn
    bool bShowGraphDescription = true;  // ShowGraphDescriptionOn: description column and flow bars
    int nGanttBarThickness = 6;         // GanttBarThickness: height of a flow-bar row
    bool bShowControlVariables = false; // SXShowControlVariablesOn: captions of the control values
    bool bShowResults = true;           // ShowPQUORResultsOn: the planning model's closing levels

    static SchedDrawSettings FromCurrentModel();
};

// A flow bar of a full-window tank graph: the run of one interval member
// into or out of the tank, clickable for its information.
struct SchedFlowBar
{
    DlRect rect;
    CVRKMaterialObject* pMaterial = nullptr;
    int nInterval = 0; // index in the material's intervals
    int nMember = 0;   // index in the interval's members
    int nPeriod = 0;
};

// What the last full-window tank graph left for the mouse: its flow bars and
// the strip that holds them.
struct SchedFlowBars
{
    std::vector<SchedFlowBar> bars;
    DlRect strip{0, 0, 0, 0};
    // The value range of the graph's y axis (the tool tip of a composite tank).
    double dGraphMin = 0.0, dGraphMax = 0.0;
};

class CSchedDrawing
{
public:
    CSchedDrawing(CSchedDoc& doc, const ITextMetrics& metrics, SchedDrawSettings settings = {});

    // The Gantt chart of the shown screen with its tank grid, on the page.
    void DrawGanttChart(const DlRect& page, CDisplayList& out);
    // The full-window graph of the tank at the position in the shown screen's tank map.
    void DrawTankGraph(const DlRect& page, int nPosition, CDisplayList& out);
    // The tank graph of a horizontal screen: one strip of the stack under the
    // chart (kind 2) or the full window (kind 1), with the limits of every
    // graph tank of the tank on one common scale.
    void DrawHorizontalTankGraph(const DlRect& page, CVRKTankObject& tank, double y0, int index, int count, int kind,
                                 CDisplayList& out);
    // One frame of the flowsheet at time t (days).
    void DrawFlowsheet(const DlRect& page, double t, CDisplayList& out);
    // Where a full-window tank graph leaves its flow bars (none when null).
    void SetFlowBarOutput(SchedFlowBars* pBars) { m_pFlowBars = pBars; }
    // Whether the selected batch of the active screen fills or draws from the material.
    bool IsMaterialOfSelectedBatch(const CString& material) const;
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
    struct TankFrame;
    void SunkenFrame(CDisplayList& out, int left, int top, int right, int bottom);
    void StyleAndDrawBar(CDisplayList& out, const CVRKUnitObject& unit, CVRKBatchObject& batch, bool bHorizontal);
    void DrawHorizontalGantt(const DlRect& page, CVRKScreenObject& screen, CDisplayList& out);
    // A cell of the tank grid (columns and rows of the grid, the cell's 1-based column and row).
    // kind 1 is the full-window graph, kind 2 a cell of the grid.
    void DrawTankCell(const DlRect& page, int nCols, int nRows, int col, int row, double x0, double y0,
                      CVRKTankObject& tank, CDisplayList& out, int kind);
    // The parts both tank graphs share: the target marker, the captions of
    // the full window, the axes with their labels, and the level curve with
    // the planning model's results line.
    void DrawTarget(const TankFrame& g, const CVRKMaterialObject& m, CDisplayList& out);
    void DrawCaptions(const TankFrame& g, const DlRect& page, CDisplayList& out);
    // The red note of the limits the curve leaves; bParts false leaves it empty.
    void DrawLimitNote(const TankFrame& g, const CVRKMaterialObject& m, bool bParts, CDisplayList& out);
    void DrawAxes(const TankFrame& g, const CVRKMaterialObject& m, CDisplayList& out);
    // penTolerance: the overflow and underflow below which a level outside the
    // limits stays blue; resultsRange: the value span of the results line.
    void DrawLevelCurve(const TankFrame& g, const CVRKMaterialObject& m, double penTolerance, double resultsRange,
                        CDisplayList& out);
    template <class XMap>
    void DrawFlowBars(CVRKMaterialObject& m, int L, int B, int my, int t, int tmHeight, double xL, double PW, XMap X,
                      CDisplayList& out);
    // A text placed by its baseline; align DL_LEFT, DL_HCENTER or DL_RIGHT.
    void TextAt(CDisplayList& out, double x, double baseline, const CString& text, DlColour colour, unsigned align);
    // The text reading upwards, centred on y, its baseline the vertical line at x.
    void UpwardTextAt(CDisplayList& out, double baseline, double y, const CString& text, const FontSpec& font,
                      DlColour colour);
    CString ModeLabel(const CVRKUnitObject& unit, int nMode, const CString& previous, bool& bInitial) const;
    CString DayLabel(int d) const;
    // Every how many days a row of day labels writes one: 1 where the widest
    // label and a gap fit into a day, else the smallest step whose labels
    // keep a gap between them (the first day is always labelled).
    int DayLabelStep(double pixelsPerDay, int lastDay) const;
    CString CalendarText(double t) const;

    CSchedDoc& m_doc;
    const ITextMetrics& m_metrics;
    SchedDrawSettings m_settings;
    bool m_bPrinting = false;
    CString m_strStatus;
    SchedFlowBars* m_pFlowBars = nullptr;
    // Where the last horizontal chart drawn started its time axis (0: none yet).
    double m_dHorizontalAxisLeft = 0;
};

// 0x00BBGGRR as a display-list colour.
DlColour FromColorRef(unsigned long colour);
