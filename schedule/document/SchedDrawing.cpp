/*
 * Turns a schedule document into display-list shapes: the Gantt chart with its tank cells, a
 * single tank graph, or a flowsheet at one moment. The chart methods pick the shown screen, map
 * days to pixels, and pass each tank to a graph method, which fills a TankFrame that the shared
 * axis, caption, note and curve helpers read. Drawing also writes state: batches get their bar
 * rectangles, tanks their graph rectangles, and the status text and optional flow bar list are
 * refreshed. The horizontal chart must fix its time axis before its tank strips are drawn, since
 * they line up with it. Later shapes cover earlier ones, so the order of the calls is part of the
 * picture.
 */
#include "schedule/document/SchedDrawing.h"

#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"

#include "appcore/AppSession.h"
#include "model/QuorModelFile.h"
#include "util/MessageBoxes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace
{
// The values are in COLORREF order, with red in the lowest byte. That is why 0xFF0000 is blue and
// 0x0000FF is red, and why they have to pass through FromColorRef before use.
constexpr unsigned long kBlack = 0x000000, kGrey = 0x808080, kLightGrey = 0xC0C0C0, kWhite = 0xFFFFFF, kBlue = 0xFF0000,
                        kRed = 0x0000FF, kGreen = 0x00C000;
constexpr int kTankGraphFull = 1, kTankGraphCell = 2;

// The bar rectangle a batch keeps for the hit test, and its selected flag.
void StoreBar(CVRKBatchObject& b, int left, int top, int right, int bottom)
{
    b.m_nAux1 = left;
    b.m_nAux2 = top;
    b.m_nAux3 = right;
    b.m_nAux4 = bottom;
}

// The cast cuts towards zero, so 3.9 gives 3 and -0.5 gives 0. Places that need rounding down for
// negative values call std::floor first.
int Trunc(double d)
{
    return static_cast<int>(d);
}

// The y axis of a tank graph: from the lowest of 0, the limits and the
// levels to the highest of the limits and the levels.
void ValueRange(const CVRKMaterialObject& m, double& lo, double& hi)
{
    // The two start values are swapped on purpose: the levels can then only widen the range, and
    // the limits join at the end. With limits 10 and 50 and levels 5 and 60, lo goes 50, 5, 0 and
    // hi goes 10, 60, 60. Without levels the result is 0 to 50.
    lo = m.m_dMax;
    hi = m.m_dMin;
    for (int i = 0; i < m.m_arrLevels.GetSize(); ++i)
    {
        lo = std::min(lo, m.m_arrLevels[i]->m_dLevel);
        hi = std::max(hi, m.m_arrLevels[i]->m_dLevel);
    }
    lo = std::min({lo, m.m_dMin, 0.0});
    hi = std::max(hi, m.m_dMax);
}

// Cuts the segment to the rectangle; false when nothing of it is inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right, double bottom)
{
    // This is Liang-Barsky clipping: t0 and t1 are the fractions of the segment where it enters
    // and leaves the rectangle. A level line from x 0 to 10, cut to 2 and 6, gets t0 = 2/10 and t1
    // = 6/10, so x runs from 2 to 6.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i)
    {
        // A segment parallel to this edge has no crossing, and dividing by p would fail. It is
        // either wholly outside the edge, when q is negative, or not limited by it at all.
        if (p[i] == 0)
        {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1)
        return false;
    // The new start is held aside because the new end is still computed from the old x1 and y1.
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

// The whole days of the periods after the scheduled ones; 1 when there are none.
double UnscheduledDays(const CSchedDoc& doc)
{
    // Each period is cut to whole days before it is added, so lengths of 7.5 and 3.2 count as 10.
    // ScheduledDays subtracts the full lengths instead, and the two can differ by the fractions.
    double days = 0.0;
    for (int p = doc.m_nLastScheduledPeriod + 1; p <= doc.m_nPeriods; ++p)
        days += Trunc(sched::At(doc.m_aPeriodLengths, p));
    return days == 0 ? 1 : days;
}

// The opening inventory at the axis and the closing inventory at the end of every period.
template <class YMap>
void DrawInventoryMarkers(CDisplayList& out, const CSchedDoc& doc, const CVRKMaterialObject& m, double xL, double PW,
                          YMap Y)
{
    // Entry 0 of the period lengths is used as the length of the whole horizon; the periods
    // themselves start at entry 1.
    const double total = sched::At(doc.m_aPeriodLengths, 0);
    auto marker = [&](int x, int y) {
        out.Rectangle({x - 2, y - 2, x + 2, y + 2}, FromColorRef(kBlack), FromColorRef(kBlack));
    };
    marker(Trunc(xL), Y(m.m_dOpen));
    // The markers are placed on the scale of the whole horizon, which matches the curve only when
    // the frame's D is the total. Both callers therefore draw them on full graphs only. A zero
    // total puts all of them on the axis.
    for (int p = 1; p <= doc.m_nPeriods; ++p)
        marker(Trunc(total != 0 ? xL + PW * sched::At(doc.m_aPeriodEnds, p) / total : xL),
               Y(sched::At(m.m_arrClose, p)));
}
} // namespace

DlColour FromColorRef(unsigned long colour)
{
    // The lowest byte becomes red and the third one blue. The alpha is fixed at 255, so a colour
    // made here is opaque.
    return DlColour{static_cast<std::uint8_t>(colour & 0xFF), static_cast<std::uint8_t>((colour >> 8) & 0xFF),
                    static_cast<std::uint8_t>((colour >> 16) & 0xFF), 255};
}

SchedDrawSettings SchedDrawSettings::FromCurrentModel()
{
    // Without a current model the structure keeps its default member values.
    SchedDrawSettings s;
    if (const CQuorModelFile* model = AppSession().Model())
    {
        const CModelSettingValues& v = model->m_settings;
        s.bShowPeriodBorders = v.m_ShowLPPeriodBordersOn.GetValue() != 0;
        s.dMinimumBatchSize = v.m_MinimumBatchSize.GetValue();
        s.bShowSmallAxisLabels = v.m_ShowSmallGraphAxisDescriptionsOn.GetValue() != 0;
        s.bShowGraphDescription = v.m_ShowGraphDescriptionOn.GetValue() != 0;
        s.nGanttBarThickness = v.m_GanttBarThickness.GetValue();
        s.bShowControlVariables = v.m_SXShowControlVariablesOn.GetValue() != 0;
        s.bShowResults = v.m_ShowPQUORResultsOn.GetValue() != 0;
    }
    return s;
}

// The printing flag is read from the document here, so a drawing has to be constructed after the
// document's flag is set.
CSchedDrawing::CSchedDrawing(CSchedDoc& doc, const ITextMetrics& metrics, SchedDrawSettings settings)
    : m_doc(doc), m_metrics(metrics), m_settings(settings), m_bPrinting(doc.m_bPrinting)
{
}

CVRKScreenObject* CSchedDrawing::ShownScreen(const CSchedDoc& doc)
{
    // The first active screen wins. When none is active the last one in the list is used, and an
    // empty list gives null, which the callers have to test.
    CVRKScreenObject* last = nullptr;
    for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = doc.m_listScreens.GetNext(pos);
        if (screen->m_bActive)
            return screen;
        last = screen;
    }
    return last;
}

double CSchedDrawing::ScheduledDays(const CSchedDoc& doc)
{
    // The total less the periods after the last scheduled one. With a total of 35 days and an
    // unscheduled fifth period of 7 days, the charts cover 28.
    double days = sched::At(doc.m_aPeriodLengths, 0);
    for (int p = doc.m_nLastScheduledPeriod + 1; p <= doc.m_nPeriods; ++p)
        days -= sched::At(doc.m_aPeriodLengths, p);
    return days;
}

bool CSchedDrawing::IsMinimumLengthRun(const CSchedDoc& doc, const CVRKUnitObject& unit, const CVRKBatchObject& batch)
{
    if (batch.m_strSubMode == "ShutDown" || batch.m_nModeIndex < 0 || batch.m_nModeIndex >= unit.m_aModes.GetSize())
        return false;
    // A mode finds its minimum through the first six characters of its time slice, which have to
    // equal the code prefix of a sequence. The search ends at the first match with a value that is
    // not negative; zero or no match means that there is no minimum to compare with.
    const CString prefix = unit.m_aModes[batch.m_nModeIndex]->m_strTimeSlice.Left(6);
    double minimum = -1.0;
    for (int i = 0; i < doc.m_aSequences.GetSize() && minimum < 0; ++i)
        if (doc.m_aSequences[i]->GetCodePrefix() == prefix)
            minimum = doc.m_aSequences[i]->m_dModeMinBatch;
    if (minimum <= 0)
        return false;
    // The run: the batch with the batches of its mode that touch it across period borders.
    double start = batch.m_dStartTime, end = batch.m_dEndTime;
    // A batch joined late can make one that was already passed adjacent, so the passes repeat
    // until nothing is added. For a batch from day 7 to 9 and one of the same mode from 5 to 7 in
    // the period before, the run grows to 5 to 9, or 4 days.
    for (bool grown = true; grown;)
    {
        grown = false;
        for (size_t p = 1; p < unit.m_paBatches.size(); ++p)
            for (int i = 0; i < unit.m_paBatches[p]->GetSize(); ++i)
            {
                const CVRKBatchObject& b = *(*unit.m_paBatches[p])[i];
                // Batches in the period of the batch being tested are left out even when they
                // touch it, so the run grows only through other periods.
                if (&b == &batch || b.m_nMode != batch.m_nMode || b.m_nPeriod == batch.m_nPeriod)
                    continue;
                // The second condition demands that the start really moves back. Without it a
                // batch of zero length at the border would count as growth in every pass and the
                // loop would not end.
                if (std::fabs(b.m_dEndTime - start) < 1e-9 && b.m_dStartTime < start)
                    start = b.m_dStartTime, grown = true;
                if (std::fabs(b.m_dStartTime - end) < 1e-9 && b.m_dEndTime > end)
                    end = b.m_dEndTime, grown = true;
            }
    }
    // Times are in days, so the tolerance of 0.01 is a little over 14 minutes.
    return std::fabs(end - start - minimum) < 0.01;
}

void CSchedDrawing::SunkenFrame(CDisplayList& out, int left, int top, int right, int bottom)
{
    // On screen the dark upper left and white lower right edges make the box look pressed in. When
    // printing all four are black, as a white edge would vanish on white paper.
    const DlColour dark = FromColorRef(m_bPrinting ? kBlack : kGrey);
    const DlColour light = FromColorRef(m_bPrinting ? kBlack : kWhite);
    out.Line({left, bottom}, {left, top}, dark);
    out.Line({left, top}, {right, top}, dark);
    out.Line({left, bottom}, {right, bottom}, light);
    out.Line({right, bottom}, {right, top}, light);
}

void CSchedDrawing::TextAt(CDisplayList& out, double x, double baseline, const CString& text, DlColour colour,
                           unsigned align)
{
    // The text metrics give only a line height, so a quarter of it is taken as the descent. With a
    // height of 16 and a baseline at 100, the box runs from 88 to 104 and the text sits on its
    // lower edge.
    const int height = m_metrics.LineHeight(m_font);
    const int descent = height / 4;
    const int width = m_metrics.TextWidth(text, m_font);
    // The alignment is applied to the box itself, which is exactly as wide as the text. The flags
    // passed on with it then do not move the text again.
    int left = Trunc(x);
    if (align & DL_HCENTER)
        left -= width / 2;
    else if (align & DL_RIGHT)
        left -= width;
    const int base = Trunc(baseline);
    out.Text({left, base - height + descent, left + width, base + descent}, text, m_font, colour,
             (align & (DL_HCENTER | DL_RIGHT)) | DL_BOTTOM, false);
}

void CSchedDrawing::UpwardTextAt(CDisplayList& out, double baseline, double y, const CString& text,
                                 const FontSpec& font, DlColour colour)
{
    // Width and height change places for turned text: the box is one line height wide and as tall
    // as the text is long. The parameter y is the centre of the text, not its start, and the 900
    // is the quarter turn in tenths of a degree.
    const int height = m_metrics.LineHeight(font);
    const int descent = height / 4;
    const int width = m_metrics.TextWidth(text, font);
    const int base = Trunc(baseline), centre = Trunc(y);
    // Turned a quarter left: the ascent lies left of the baseline, the descent right.
    const int top = centre - width / 2;
    out.Text({base - height + descent, top, base + descent, top + width}, text, font, colour, DL_HCENTER | DL_BOTTOM,
             false, 900);
}

CString CSchedDrawing::CalendarText(double t) const
{
    // COleDateTime counts in days, so t is simply added to the start. With a start at midnight, t
    // = 1.5 is noon of the following day.
    const COleDateTime when(m_doc.m_dtStart.m_dt + t);
    return when.Format("%x %H:%M");
}

CString CSchedDrawing::DayLabel(int d) const
{
    // A schedule without a start date (day number 0) counts its days from 1,
    // rather than from the calendar's origin (30, 31, 1, ...).
    CString text;
    if (m_doc.m_dtStart.m_dt == 0.0 || m_doc.m_dtStart.GetStatus() != COleDateTime::valid)
    {
        text.Format("%i.", d);
        return text;
    }
    // Day 1 is the start date itself, hence the d - 1. For a start on 30 January, day 3 is
    // labelled "1.".
    const COleDateTime day(m_doc.m_dtStart.m_dt + (d - 1));
    text.Format("%i.", day.GetDay());
    return text;
}

// Gives the step at which day labels fit side by side. If the widest label is 20 pixels and the
// gap 7, a day of 10 pixels needs 2.7 days per label, so every third day is labelled.
int CSchedDrawing::DayLabelStep(double pixelsPerDay, int lastDay) const
{
    int widest = 0;
    for (int d = 1; d <= std::min(lastDay, 40); ++d)
        widest = std::max(widest, m_metrics.TextWidth(DayLabel(d), m_font));
    const double needed = widest + std::max(2, m_metrics.TextWidth("0", m_font));
    // Callers take the day number modulo the step, so the result must not be zero. One is returned
    // when there is no scale or nothing to label.
    if (pixelsPerDay <= 0.0 || widest == 0)
        return 1;
    return std::max(1, static_cast<int>(std::ceil(needed / pixelsPerDay)));
}

// Looks a mode up by its number, while the initial mode is matched by its index in the list. For a
// number that is not in the list the previous label comes back, so callers pass in the last
// result, starting with the unit's text, and gaps repeat it.
CString CSchedDrawing::ModeLabel(const CVRKUnitObject& unit, int nMode, const CString& previous, bool& bInitial) const
{
    bInitial = false;
    for (int i = 0; i < unit.m_aModes.GetSize(); ++i)
        if (unit.m_aModes[i]->m_nMode == nMode)
        {
            bInitial = i == unit.m_nInitialMode;
            return unit.m_aModes[i]->m_strMode;
        }
    return previous;
}

// Draws one bar from the rectangle that StoreBar left in the batch, so StoreBar has to run first
// for the same batch.
void CSchedDrawing::StyleAndDrawBar(CDisplayList& out, const CVRKUnitObject& unit, CVRKBatchObject& b, bool bHorizontal)
{
    const bool selected = b.m_bAux1;
    DlColour pen = FromColorRef(kBlue);
    // Only a selected batch sets the status text, and with several the last one drawn stays. This
    // happens before the length test below, so a batch too short to be drawn still reports its
    // times, amount and rate.
    if (m_doc.m_bSelectionShown && selected)
    {
        CString status, second;
        status.Format("Ready   %s   %s", b.m_strSubMode.GetString(), CalendarText(b.m_dStartTime).GetString());
        const double length = b.m_dEndTime - b.m_dStartTime;
        second.Format("  ---  %s:    %9.3f %s   rate: %9.3f", CalendarText(b.m_dEndTime).GetString(), b.m_dAmount,
                      m_doc.GetSettings().strUnitText.GetString(), length != 0 ? b.m_dAmount / length : 0.0);
        m_strStatus = (status + second).Left(255);
    }
    if (selected)
        pen = FromColorRef(kRed);
    DlColour fill = FromColorRef(kBlue);
    DlHatch hatch = IsMinimumLengthRun(m_doc, unit, b) ? DlHatch::DiagonalCross : DlHatch::None;
    const CString& label = b.m_strSubMode;
    // These labels override the selection colour and remove the minimum-run hatch, so such a bar
    // is plain red whether or not it is selected.
    if (label == "Shut-Down" || label.Left(10) == "$ Shutdown" || label == "Idle")
    {
        pen = fill = FromColorRef(kRed);
        hatch = DlHatch::None;
    }
    // The length must be strictly greater than the setting: with a minimum of 0 a batch of zero
    // length is not drawn. In the negated form a length that is not a number is skipped as well.
    if (!(b.m_dEndTime - b.m_dStartTime > m_settings.dMinimumBatchSize))
        return;
    const DlRect r{b.m_nAux1, b.m_nAux2, b.m_nAux3, b.m_nAux4};
    DlRectangle bar{r, pen, fill};
    bar.hatch = hatch;
    out.Add(bar);
    // A batch that is long enough to show can still shrink to zero pixels on a long horizon. The
    // line in the pen colour marks its place.
    if ((!bHorizontal && r.top == r.bottom) || (bHorizontal && r.left == r.right))
        out.Line({r.left, r.top}, {r.right, r.bottom}, pen);
}

// The layout of one tank graph: its cell, margins, plot area and value range.
struct CSchedDrawing::TankFrame
{
    int L = 0, T = 0, R = 0, B = 0;
    double mx = 0.0;
    // The margins my and mx lie inside the cell. The value t is the number of pixels by which the
    // plot's lower edge is raised to make room for the flow bars; it stays 0 when they fit.
    int my = 0, t = 0;
    // D is the number of days the plot width covers and total the length of the horizon. They are
    // equal on a full graph, while a cell or strip may cover fewer days. The range from lo to hi
    // fills the plot height PH.
    double xL = 0.0, PW = 0.0, yB = 0.0, PH = 0.0, D = 0.0, lo = 0.0, hi = 0.0, total = 0.0;
    int axisRight = 0; // where the day axis and the limit lines end
    int bandRight = 0; // where the level curve's bands end
    bool full = false, empty = false, horizontal = false;
    int tmHeight = 0, tmAscent = 0, tmAveCharWidth = 1;

    int X(double d) const { return Trunc(XD(d)); }
    int Y(double v) const { return Trunc(YD(v)); }
    // With the axis at 100, a width of 300 and 30 days, day 10 lands at 200. An axis without days
    // puts everything at its left end.
    double XD(double d) const { return D != 0 ? xL + PW * d / D : xL; }
    // Pixel rows grow downwards, so lo lies at yB and hi at yB - PH. A range of zero puts all
    // values on the base line instead of dividing by zero.
    double YD(double v) const { return hi - lo != 0 ? yB - (v - lo) * PH / (hi - lo) : yB; }
    DlColour Ink() const { return FromColorRef(empty ? kGrey : kBlack); }
};

void CSchedDrawing::DrawTarget(const TankFrame& g, const CVRKMaterialObject& m, CDisplayList& out)
{
    // The targets are read at the number of the last period, so the array needs more entries than
    // there are periods.
    if (m_doc.m_bSelectionShown || m.m_arrTarget.GetSize() <= m_doc.m_nPeriods)
        return;
    // Only the target of the last period is drawn, and -1 stands for no target.
    const double target = sched::At(m.m_arrTarget, m_doc.m_nPeriods);
    if (target == -1)
        return;
    const int y = g.Y(target);
    // The mark starts at the right edge of the plot. On a full graph it reaches 65 % into the
    // right margin, in a cell it is a tick of two pixels.
    out.Line({Trunc(g.R - g.mx), y}, {g.full ? Trunc(g.R - 0.35 * g.mx) : Trunc(g.R - g.mx + 2), y},
             FromColorRef(g.empty ? kGrey : kGreen));
    if (g.full && !m_bPrinting)
        TextAt(out, g.R - g.mx + g.tmAveCharWidth, y, LoadResourceString(IDS_SCHED_TARGET), g.Ink(), DL_LEFT);
}

void CSchedDrawing::DrawCaptions(const TankFrame& g, const DlRect& page, CDisplayList& out)
{
    if (!g.full || m_bPrinting)
        return;
    // The header boxes are three quarters of my high, so three eighths is their middle. The two
    // captions are placed above and below it.
    const double mid = g.T + g.my * 3 / 8;
    TextAt(out, g.R - g.mx, mid - g.tmHeight / 4, LoadResourceString(IDS_SCHED_DAY), g.Ink(), DL_RIGHT);
    TextAt(out, g.R - g.mx, mid + g.tmAscent, LoadResourceString(IDS_SCHED_TANK_LEVEL), g.Ink(), DL_RIGHT);
    if (!m_settings.bShowControlVariables)
        return;
    // Only the captions: the values belong to the control run, which writes them.
    const bool staticTank = m_doc.m_pCurrentTank && m_doc.m_pCurrentTank->m_bSXStatic;
    const char* const columns[2][4] = {{"TNV:", "VAL:", "FLO:", "TIM:"}, {"DOI:", "DUI:", "PIN:", "PIT:"}};
    const double xs[2] = {static_cast<double>(page.left + g.tmAveCharWidth),
                          page.left + 0.2 * (page.right - page.left)};
    // The fourth row of captions appears only while the current tank is a static one.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < (staticTank ? 4 : 3); ++r)
            TextAt(out, xs[c], page.top + (1.5 + r) * g.tmAscent, columns[c][r], FromColorRef(kBlack), DL_LEFT);
}

// Scans the scheduled periods and writes a red note into the graph's header. Without a violation,
// or with bParts off, the text that goes out is empty.
void CSchedDrawing::DrawLimitNote(const TankFrame& g, const CVRKMaterialObject& m, bool bParts, CDisplayList& out)
{
    // The note is written for a violation of the limits, a negative
    // tolerance band or an emptying constraint in some period; only a
    // violation fills it.
    bool violation = false, written = false;
    const int P = m_doc.m_nLastScheduledPeriod;
    for (int p = 1; p <= P; ++p)
    {
        int kindOfViolation = 0;
        double under = 0.0, over = 0.0;
        // A result of false is what counts as a violation here. The kind and the two amounts are
        // filled in by the call but not used for the note.
        if (!m_doc.Scheduler().GetMaterialLimitViolation(m_doc, m.m_strName, p, kindOfViolation, under, over))
            violation = true;
        if (m.HasNegativeToleranceBand(p, m_doc.m_dStaticTankTolerance,
                                       m_doc.GetSettings().dStaticTankToleranceQuantity) ||
            m.HasEmptyingConstraint(p, 0.0, P))
            written = true;
    }
    if (!violation && !written)
        return;
    CString note, part;
    if (violation && bParts)
    {
        // Where the curve leaves the tolerance band.
        const double b = (m.m_dMax - m.m_dMin) * (m.m_dTolerance >= 1e30 ? 0.0 : m.m_dTolerance);
        if (m.m_dMin - b > g.lo)
            part.Format("%s:%7.3f ", LoadResourceString(IDS_SCHED_MIN).GetString(), g.lo), note += part;
        // The tolerance is a fraction of the span between the limits, and a value from 1e30
        // upwards counts as none. With limits 10 and 110 and a tolerance of 0.05 the band ends at
        // 115, so a curve reaching 118 gets this part.
        if (g.hi > m.m_dMax + b)
            part.Format("%s:%7.3f ", LoadResourceString(IDS_SCHED_MAX).GetString(), g.hi), note += part;
    }
    TextAt(out, g.L + 2 * g.tmAveCharWidth, g.T + g.my * 3 / 8 + g.tmAscent / 2, note, FromColorRef(kRed), DL_LEFT);
}

// Draws the axis lines and ticks first, then the borders and labels, which need either a full
// graph or the setting for small graphs. Printing stops after the ticks, and a shown selection
// leaves out everything.
void CSchedDrawing::DrawAxes(const TankFrame& g, const CVRKMaterialObject& m, CDisplayList& out)
{
    if (m_doc.m_bSelectionShown)
        return;
    const DlColour ink = g.Ink(), grey = FromColorRef(kGrey);
    const int xL = Trunc(g.xL), yB = Trunc(g.yB);
    out.Line({xL, g.T + g.my}, {xL, yB}, ink);
    out.Line({xL, yB}, {g.axisRight, yB}, ink);
    for (int d = 1; d <= Trunc(std::floor(g.D)); ++d)
        out.Line({g.X(d), yB}, {g.X(d), yB + 2}, ink);
    for (int k = 1; k <= 4; ++k)
        out.Line({xL - 2, Trunc(g.yB - g.PH * k / 4)}, {xL, Trunc(g.yB - g.PH * k / 4)}, ink);
    if (!(g.full || m_settings.bShowSmallAxisLabels) || m_bPrinting)
        return;
    // The horizontal layout has drawn its period borders with the plot area.
    if (!g.horizontal && m_settings.bShowPeriodBorders)
    {
        const int Dl = Trunc(g.full ? g.total : g.D);
        double c = 0.0;
        for (int p = 1; p <= m_doc.m_nLastScheduledPeriod; ++p)
        {
            // The lengths are summed as the loop runs, so each line stands at the end of its
            // period.
            c += sched::At(m_doc.m_aPeriodLengths, p);
            const int x = Trunc(Dl != 0 ? g.xL + g.PW * c / Dl : g.xL);
            out.Line({x, yB}, {x, g.T + g.my}, grey, 1, DlPenStyle::Dot);
        }
    }
    const int lastLabel = Trunc(std::floor(g.D));
    // The label at axis position d names day d + 1, so the step is measured up to lastLabel + 1.
    // Testing lastLabel also ensures that D is at least 1 before dividing by it.
    const int labelStep = DayLabelStep(lastLabel > 0 ? g.PW / g.D : 0.0, lastLabel + 1);
    for (int d = 0; d <= lastLabel; ++d)
    {
        // Labels that would touch are thinned out.
        if (d % labelStep != 0)
            continue;
        int day = d;
        double x = g.XD(d);
        // The last label of a cell is the end of the whole horizon, at the plot's right end.
        if (!g.full && d == g.D)
        {
            // This is reached only when D is a whole number and the label was not thinned out.
            // With 35 days in total, of which the last 7 are unscheduled, a cell has D = 29, and
            // the label there names day 36 instead of day 30.
            day = Trunc(std::ceil(g.total));
            x = g.xL + g.PW;
        }
        // The day flags are indexed from 1, and only the value 1 means a working day. A day beyond
        // the table counts as working and is labelled black.
        const bool working = d + 1 < m_doc.m_aDayFlags.GetSize() ? m_doc.m_aDayFlags[d + 1] == 1 : true;
        TextAt(out, Trunc(x), g.B - g.my + 1.2 * g.tmHeight - g.t, DayLabel(day + 1),
               g.empty ? grey : FromColorRef(working ? kBlack : kRed), DL_HCENTER);
    }
    const double range = g.hi - g.lo;
    for (int k = 0; k <= 4; ++k)
    {
        CString value;
        // A full graph has room for three decimals; a small one shows rounded whole numbers.
        value.Format(g.full ? "%7.3f" : "%3.0f", g.lo + k * range / 4);
        TextAt(out, g.xL - 2 * g.tmAveCharWidth, g.yB - g.PH * k / 4 + g.tmAscent / 2, value, ink, DL_RIGHT);
    }
    CString limit;
    limit.Format("%7.3f", m.m_dMin);
    TextAt(out, g.R - g.mx + 2 * g.tmAveCharWidth, g.Y(m.m_dMin) + g.tmAscent / 2, limit, grey, DL_LEFT);
    limit.Format("%7.3f", m.m_dMax);
    TextAt(out, g.R - g.mx + 2 * g.tmAveCharWidth, g.Y(m.m_dMax) + g.tmAscent / 2, limit, grey, DL_LEFT);
}

// Draws the curve as straight segments between the levels, coloured by where it runs against the
// limits and their tolerance. The two callers use different tolerances and scales for the results,
// which is why both are passed in.
void CSchedDrawing::DrawLevelCurve(const TankFrame& g, const CVRKMaterialObject& m, double penTolerance,
                                   double resultsRange, CDisplayList& out)
{
    const int n = m.m_arrLevels.GetSize();
    if (n == 0)
        return;
    const double b = (m.m_dMax - m.m_dMin) * (m.m_dTolerance >= 1e30 ? 0.0 : m.m_dTolerance);
    // The screen y of the lower limit is the larger number, since rows grow downwards.
    const double lower = g.YD(m.m_dMin - b), upper = g.YD(m.m_dMax + b);
    struct Band
    {
        double edge1, edge2;
        bool limitPens; // red where the period overflows or underflows, else blue
    };
    // Below the lower limit, above the upper one, and between them.
    const Band bands[] = {{lower, g.YD(g.lo), true}, {g.YD(g.hi), upper, true}, {upper, lower + 1, false}};
    const double left = g.L + g.mx, right = g.bandRight;
    auto clipped = [&](const Band& band, double x1, double y1, double x2, double y2, DlColour colour, DlPenStyle style)
    {
        // The end points arrive by value, so clipping them here leaves the caller's x and y whole
        // for the next segment. The edges are sorted because a band may name its lower edge first.
        if (ClipSegment(x1, y1, x2, y2, left, std::min(band.edge1, band.edge2), right,
                        std::max(band.edge1, band.edge2)))
            out.Line({Trunc(x1), Trunc(y1)}, {Trunc(x2), Trunc(y2)}, colour, 1, style);
    };
    // The whole curve is run through once per band and clipped to it, so a segment that crosses a
    // limit changes colour exactly there. The middle band comes last and reaches one pixel below
    // the lower limit, so a curve lying on that limit ends up blue.
    for (const Band& band : bands)
    {
        // Every pass starts again at the axis with the first level; the time of that first point
        // is not used.
        double x = g.xL, y = g.Y(m.m_arrLevels[0]->m_dLevel);
        for (int i = 1; i < n; ++i)
        {
            const CVRKLevelObject& point = *m.m_arrLevels[i];
            bool red = false;
            if (band.limitPens)
            {
                const int p = m_doc.FindPeriodAtTime(point.m_dTime);
                // Blue needs both the overflow and the underflow of the period to lie strictly
                // below the tolerance. With a tolerance of 2, an overflow of 0 and an underflow of
                // 3 the segment is red, and equal values give red too.
                red = !(penTolerance > sched::At(m.m_arrMaxOverflow, p) &&
                        penTolerance > sched::At(m.m_arrMaxUnderflow, p));
            }
            const double x2 = g.X(point.m_dTime), y2 = g.Y(point.m_dLevel);
            clipped(band, x, y, x2, y2, FromColorRef(red ? kRed : kBlue), DlPenStyle::Solid);
            x = x2;
            y = y2;
        }
    }
    // The planning model's levels at the ends of the periods, on a scale of
    // the limits, clipped like the curve between the limits.
    if (!m_settings.bShowResults || !m_doc.m_bScheduleLoaded || g.empty || resultsRange == 0)
        return;
    // On this scale the minimum lies on the base line and resultsRange fills the plot height. With
    // a minimum of 10 and a range of 100, a level of 60 is drawn at half height.
    auto YP = [&](double v) { return Trunc(g.yB - (v - m.m_dMin) * g.PH / resultsRange); };
    double x = g.xL, y = YP(m.m_arrLevels[0]->m_dLevel);
    for (int i = 1; i < n; ++i)
    {
        const CVRKLevelObject& point = *m.m_arrLevels[i];
        const double end = sched::At(m_doc.m_aPeriodEnds, m_doc.FindPeriodAtTime(point.m_dTime));
        // Points inside a period are skipped, so the dotted line joins the first level with the
        // period ends directly.
        if (std::fabs(point.m_dTime - end) > 0.01)
            continue;
        const double x2 = g.X(point.m_dTime), y2 = YP(point.m_dLevel);
        clipped(bands[2], x, y, x2, y2, FromColorRef(kGreen), DlPenStyle::Dot);
        x = x2;
        y = y2;
    }
}

void CSchedDrawing::DrawGanttChart(const DlRect& page, CDisplayList& out)
{
    CVRKScreenObject* S = ShownScreen(m_doc);
    if (!S)
        return;
    // The horizontal layout needs both the setting and a screen name that begins with
    // "Horizontal"; otherwise time runs downwards.
    if (m_doc.GetSettings().bUseQuorSxDll && S->m_strName.Left(10) == "Horizontal")
    {
        DrawHorizontalGantt(page, *S, out);
        return;
    }
    const int L = page.left, T = page.top, W = page.Width(), H = page.Height();
    const double D = ScheduledDays(m_doc);
    const int P = m_doc.m_nLastScheduledPeriod;
    const int tmHeight = m_metrics.LineHeight(m_font);
    const int tmDescent = tmHeight / 4;
    const int n = static_cast<int>(S->m_lstUnits.GetCount());
    const int cw = n > 0 ? W / n : 0;
    const int m = W / 60;
    const int h40 = H / 40;
    const double hy = tmHeight * 1.2 + h40;
    const int ct = Trunc(H / 100 + hy);
    // The chart grows with the days but stops at half the page, which leaves the rest to the
    // tanks. On a page 800 high starting at 0, with ct at 50, 7 days end at 7 * 35 + 50 = 295,
    // while 28 days would need 1030 and are squeezed into 400.
    const int cb = std::min(Trunc(std::ceil(D) * (H / 20 - 5) + ct), T + H / 2);
    for (int l = 1; l <= n; ++l)
    {
        SunkenFrame(out, (l - 1) * cw + m + L, h40, l * cw - m + L, Trunc(hy));
        SunkenFrame(out, (l - 1) * cw + m + L, ct, l * cw - m + L, cb);
    }
    const DlColour black = FromColorRef(kBlack);
    int e = 0;
    for (POSITION pos = S->m_lstUnits.GetHeadPosition(); pos;)
    {
        const CVRKUnitObject& u = *S->m_lstUnits.GetNext(pos);
        ++e;
        const double baseline = hy - tmDescent - 1;
        TextAt(out, (e - 1) * cw + W / 40 + L, baseline, u.m_strText, black, DL_LEFT);
        CString label = u.m_strText;
        const int h = u.m_nLastMode;
        // Mode k gets the fraction (k + 2) / (h + 3) of the column, which keeps the left side free
        // for the day labels. With two modes they stand at 2/4 and 3/4. The bars below use the
        // same fraction and must change with it.
        for (int k = 0; k <= h; ++k)
        {
            bool initial = false;
            label = ModeLabel(u, k, label, initial);
            TextAt(out, (e - 1) * cw + m + (cw - m) * (k + 2) / (h + 3) + L, baseline, label,
                   FromColorRef(initial ? kBlue : kBlack), DL_HCENTER);
        }
    }
    // The selection is a filled rectangle, so it has to be painted before the bars or it would
    // cover them.
    if (m_doc.m_bSelectionShown)
        out.Rectangle({m_doc.m_rcSelection[0], m_doc.m_rcSelection[1], m_doc.m_rcSelection[2], m_doc.m_rcSelection[3]},
                      FromColorRef(kLightGrey), FromColorRef(kLightGrey));
    e = 0;
    for (POSITION pos = S->m_lstUnits.GetHeadPosition(); pos;)
    {
        CVRKUnitObject& u = *S->m_lstUnits.GetNext(pos);
        ++e;
        const int h = u.m_nLastMode;
        const int bw = std::min(cw / 20, m);
        // The batch lists are indexed by period from 1. A unit may hold fewer lists than there are
        // scheduled periods, so both limits are tested.
        for (int p = 1; p <= P && p < static_cast<int>(u.m_paBatches.size()); ++p)
        {
            CVRKBatchList& list = *u.m_paBatches[static_cast<size_t>(p)];
            for (int i = 0; i < list.GetSize(); ++i)
            {
                CVRKBatchObject& b = *list[i];
                const int cx = (e - 1) * cw + m + (cw - m) * (b.m_nMode + 2) / (h + 3) + L;
                // The start is moved down by one pixel and the end is not, so two batches that
                // follow each other in one mode do not share a pixel row.
                StoreBar(b, Trunc(cx - 0.5 * bw), Trunc((cb - ct) * b.m_dStartTime / D + ct + 1), Trunc(cx + 0.5 * bw),
                         Trunc((cb - ct) * b.m_dEndTime / D + ct));
                StyleAndDrawBar(out, u, b, false);
            }
        }
    }
    for (int d = 1; d <= Trunc(std::floor(D)); ++d)
    {
        const bool working = d < m_doc.m_aDayFlags.GetSize() ? m_doc.m_aDayFlags[d] == 1 : true;
        // The baseline lies just above the line where day d ends, and the label is repeated in
        // each unit's column.
        for (int l = 1; l <= n; ++l)
            TextAt(out, W / 40 + (l - 1) * cw + L, ct - tmDescent - 2 + d * (cb - ct) / D, DayLabel(d),
                   FromColorRef(working ? kBlack : kRed), DL_LEFT);
    }
    if (m_settings.bShowPeriodBorders)
        for (int l = 1; l <= n; ++l)
            for (int g = 1; g <= P - 1; ++g)
            {
                const int y = Trunc((cb - ct) * m_doc.m_aPeriodEnds[g] / D + ct);
                out.Line({m + (l - 1) * cw + L, y}, {l * cw - m + L, y}, FromColorRef(kGrey), 1, DlPenStyle::Dot);
            }
    // The tank grid below the chart.
    const double x0 = L + m - 2, y0 = H / 80 + cb;
    const int cols = S->m_nLastColumn + 1, rows = S->m_nLastRow + 1;
    // The iterator moves on only for cells that hold a tank, so the grid fills row by row in the
    // order of the map. The remaining cells are drawn with a default tank.
    auto tank = S->m_mapTanks.begin();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            if (cols * r + c < static_cast<int>(S->m_mapTanks.size()) && tank != S->m_mapTanks.end())
                DrawTankCell(page, cols, rows, c + 1, r + 1, x0, y0, *(tank++)->second, out, kTankGraphCell);
            else
            {
                CVRKTankObject empty;
                DrawTankCell(page, cols, rows, c + 1, r + 1, x0, y0, empty, out, kTankGraphCell);
            }
        }
}

// Draws one row per unit with time running to the right, then the day labels, then the tank strips
// under them. The variable rt carries the current height down the page through all three parts.
void CSchedDrawing::DrawHorizontalGantt(const DlRect& page, CVRKScreenObject& S, CDisplayList& out)
{
    const int W = page.Width(), H = page.Height();
    const double D = ScheduledDays(m_doc);
    const int P = m_doc.m_nLastScheduledPeriod;
    // The unit descriptions: a sans-serif face of the page font's height, reading upwards.
    FontSpec upward = m_font;
    upward.face = "Arial";
    upward.bold = upward.italic = upward.fixedPitch = false;
    const int upwardHeight = m_metrics.LineHeight(upward);
    // The time axis starts at 5 % of the width, or further right when a mode
    // label (written right-aligned 5 pixels before it) would otherwise run
    // over the unit's upward description or off the page's left edge.
    int widest = 0;
    for (POSITION pos = S.m_lstUnits.GetHeadPosition(); pos;)
    {
        const CVRKUnitObject& u = *S.m_lstUnits.GetNext(pos);
        CString label = u.m_strText;
        for (int k = 0; k <= u.m_nLastMode; ++k)
        {
            bool initial = false;
            label = ModeLabel(u, k, label, initial);
            widest = std::max(widest, m_metrics.TextWidth(label, m_font));
        }
    }
    // With a width of 1000, a turned line height of 20 and a widest label of 60, the labels need
    // 24 + 60 + 5 = 89 pixels, which beats the 5 % of 50. All rows share this one axis, so the
    // labels of all units are measured beforehand.
    const double x0 = std::max(W * 0.05, upwardHeight * 1.2 + widest + 5), x1 = W * 0.99;
    // DrawHorizontalTankGraph places the axis of its strips by this value, so it must be set
    // before the loop at the end.
    m_dHorizontalAxisLeft = x0;
    const int g = Trunc(H * 0.01);
    if (m_doc.m_bSelectionShown)
        out.Rectangle({m_doc.m_rcSelection[0], m_doc.m_rcSelection[1], m_doc.m_rcSelection[2], m_doc.m_rcSelection[3]},
                      FromColorRef(kLightGrey), FromColorRef(kLightGrey));
    int rt = H / 40;
    for (POSITION pos = S.m_lstUnits.GetHeadPosition(); pos;)
    {
        CVRKUnitObject& u = *S.m_lstUnits.GetNext(pos);
        const int h = u.m_nLastMode;
        // Each mode adds one step of H / 40 + g. On a page 800 high that is 20 + 8 pixels, so a
        // unit with three modes gets a row of 84.
        const int rb = rt + (H / 40 + g) * (h + 1);
        SunkenFrame(out, Trunc(x0), rt, Trunc(x1 + 1), rb);
        // The unit's description, reading upwards at the left of its row.
        UpwardTextAt(out, upwardHeight * 1.2, (rb - rt) / 2 + rt, u.m_strText, upward, FromColorRef(kBlack));
        CString label = u.m_strText;
        for (int k = 0; k <= h; ++k)
        {
            bool initial = false;
            label = ModeLabel(u, k, label, initial);
            // The baseline uses the same formula as the lower edge of the bars below, which puts a
            // label on the same line as the bars of its mode.
            TextAt(out, x0 - 5, H / 40 + rt + k * (rb - rt) / (h + 1), label, FromColorRef(initial ? kBlue : kBlack),
                   DL_RIGHT);
        }
        for (int p = 1; p <= P && p < static_cast<int>(u.m_paBatches.size()); ++p)
        {
            CVRKBatchList& list = *u.m_paBatches[static_cast<size_t>(p)];
            for (int i = 0; i < list.GetSize(); ++i)
            {
                CVRKBatchObject& b = *list[i];
                const int bottom = H / 40 + rt + b.m_nMode * (rb - rt) / (h + 1);
                // Both ends are shifted by the same pixel, so adjoining batches share an edge. The
                // bar is g pixels high, upwards from the mode's line.
                StoreBar(b, Trunc((x1 - x0) * b.m_dStartTime / D + x0 + 1), bottom - g,
                         Trunc((x1 - x0) * b.m_dEndTime / D + x0 + 1), bottom);
                StyleAndDrawBar(out, u, b, true);
            }
        }
        if (m_settings.bShowPeriodBorders)
            for (int k = 1; k <= P - 1; ++k)
            {
                const int x = Trunc((x1 - x0) * m_doc.m_aPeriodEnds[k] / D + x0);
                out.Line({x, rt}, {x, rb}, FromColorRef(kGrey), 1, DlPenStyle::Dot);
            }
        rt = rb + H / 40;
    }
    const int labelStep = DayLabelStep(D > 0 ? (x1 - x0) / D : 0.0, Trunc(std::floor(D)) + 1);
    // Each label stands at the start of its day. The loop goes one past the whole days to mark the
    // end of the axis: 28 days give labels 1 to 29, as far as they are not thinned out.
    for (int d = 1; d <= Trunc(std::floor(D)) + 1; ++d)
    {
        // Labels that would touch are thinned out.
        if ((d - 1) % labelStep != 0)
            continue;
        const bool working = d < m_doc.m_aDayFlags.GetSize() ? m_doc.m_aDayFlags[d] == 1 : true;
        TextAt(out, (d - 1) * (x1 - x0) / D + x0, rt, DayLabel(d), FromColorRef(working ? kBlack : kRed), DL_HCENTER);
    }
    // The tanks stacked below: one cell per tank over the whole width.
    std::vector<CVRKTankObject*> tanks;
    // Placeholder tanks are dropped before the count is taken, so the others share the whole
    // height without gaps.
    for (auto& [name, tank] : S.m_mapTanks)
        if (tank->m_strTank != "(empty)")
            tanks.push_back(tank);
    const double ty = H / 80 + rt;
    for (size_t i = 0; i < tanks.size(); ++i)
        DrawHorizontalTankGraph(page, *tanks[i], ty, static_cast<int>(i), static_cast<int>(tanks.size()),
                                kTankGraphCell, out);
}

void CSchedDrawing::DrawTankGraph(const DlRect& page, int nPosition, CDisplayList& out)
{
    CVRKScreenObject* S = ShownScreen(m_doc);
    if (!S || nPosition < 0 || nPosition >= static_cast<int>(S->m_mapTanks.size()))
        return;
    // The position counts in map order, the same order in which the tank grid is filled. Tanks
    // named "(empty)" are counted too, although the horizontal chart does not draw them.
    auto tank = S->m_mapTanks.begin();
    std::advance(tank, nPosition);
    if (m_doc.GetSettings().bUseQuorSxDll && tank->second->m_strTank == "(empty)")
        return;
    // The index and count, like the grid numbers in the other call, have no effect on a full
    // graph, which takes the whole page.
    if (m_doc.GetSettings().bUseQuorSxDll && S->m_strName.Left(10) == "Horizontal")
        DrawHorizontalTankGraph(page, *tank->second, 0.0, 0, 1, kTankGraphFull, out);
    else
        DrawTankCell(page, 1, 1, 1, 1, 0.0, 0.0, *tank->second, out, kTankGraphFull);
}

// Draws a tank as a strip under the horizontal chart or as a full page. The curve of the tank
// itself is drawn on its own range, while the limits of its graph tanks are drawn on a range
// common to all of them.
void CSchedDrawing::DrawHorizontalTankGraph(const DlRect& page, CVRKTankObject& tank, double y0, int index, int count,
                                            int kind, CDisplayList& out)
{
    const bool full = kind == kTankGraphFull;
    // The list is emptied before the material is looked up, so a tank without one leaves no bars
    // of the graph drawn before.
    if (m_pFlowBars)
        m_pFlowBars->bars.clear();
    int L = page.left, T = page.top, R = page.right, B = page.bottom;
    const int cw = page.Width();
    if (!full)
    {
        // One strip of the stack across nearly the whole width.
        const double sh = count > 0 ? (B - (B - T) / 80 - (T + y0)) / count : 0.0;
        L = Trunc(0.01 * cw);
        R = Trunc(0.99 * cw);
        T = Trunc(std::floor(index * sh + y0));
        B = Trunc(std::floor((index + 1) * sh + y0 + 0.5));
        SunkenFrame(out, L + 2, T + 2, R + 1, B - 2);
    }
    CVRKMaterialObject* m = m_doc.FindMaterial(tank.m_strTank);
    if (!m)
        return;
    // The rectangle is stored only after the material has been found; a tank without one keeps its
    // former values.
    tank.m_rcGraph[0] = L + 2;
    tank.m_rcGraph[1] = T + 2;
    tank.m_rcGraph[2] = R - 2;
    tank.m_rcGraph[3] = B - 2;

    // The common range of the tank's graph tanks.
    std::vector<CVRKMaterialObject*> graphTanks;
    // A name without a material leaves a null entry in the list. It is kept so that positions and
    // colours stay in step, and each use has to test for it.
    for (POSITION pos = tank.m_lstTanks.GetHeadPosition(); pos;)
        graphTanks.push_back(m_doc.FindMaterial(tank.m_lstTanks.GetNext(pos)));
    const bool several = graphTanks.size() > 1;
    double gMin = m->m_dMin, gMax = m->m_dMax;
    for (const CVRKMaterialObject* g : graphTanks)
    {
        if (!g)
            continue;
        gMin = std::min(gMin, g->m_dMin);
        gMax = std::max(gMax, g->m_dMax);
        // With a single graph tank the common range is that of the limits alone. The levels widen
        // it only when several tanks share the graph.
        if (several)
            for (int i = 1; i < g->m_arrLevels.GetSize(); ++i)
            {
                gMin = std::min(gMin, g->m_arrLevels[i]->m_dLevel);
                gMax = std::max(gMax, g->m_arrLevels[i]->m_dLevel);
            }
    }
    if (m_pFlowBars)
    {
        m_pFlowBars->dGraphMin = gMin;
        m_pFlowBars->dGraphMax = gMax;
    }
    const double gRange = gMax - gMin;

    TankFrame g;
    g.L = L, g.T = T, g.R = R, g.B = B;
    g.full = full;
    g.horizontal = true;
    const int F = full && m_settings.bShowGraphDescription ? 30 : 0;
    // A tank with a minimum of 0 and a maximum of no more than 0.01 counts as empty: it is drawn
    // in grey and gets no notes or flow bars.
    g.empty = m->m_dMin == 0 && !(m->m_dMax > 0.01);
    // A strip's time axis starts where the chart's above it does.
    const double mx = full ? (R - L) / 10 : (m_dHorizontalAxisLeft > 0 ? m_dHorizontalAxisLeft : 0.05 * cw) - L;
    const int my = (B - T) / 10;
    g.mx = mx, g.my = my;
    g.tmHeight = m_metrics.LineHeight(m_font);
    g.tmAscent = g.tmHeight - g.tmHeight / 4;
    g.tmAveCharWidth = std::max(1, m_metrics.TextWidth("x", m_font));
    const int tmHeight = g.tmHeight, tmAveCharWidth = g.tmAveCharWidth;
    ValueRange(*m, g.lo, g.hi);
    const int P = m_doc.m_nLastScheduledPeriod;
    g.total = sched::At(m_doc.m_aPeriodLengths, 0);
    g.D = full ? g.total : g.total - UnscheduledDays(m_doc);
    // For a strip mx is measured from L, so adding L again puts the axis on the one kept by the
    // chart. A full graph has a margin on both sides and gives up F pixels at the left for the
    // source names; a strip runs on to R.
    g.xL = L + mx + F, g.PW = full ? (R - L) - 2 * mx - F : (R - L) - mx - F;
    g.axisRight = full ? Trunc(R - mx) : R;
    g.bandRight = R;
    g.yB = B - my, g.PH = (B - T) - 2 * my;
    const double xL = g.xL, PW = g.PW, yB = g.yB, PH = g.PH;
    const int right = g.axisRight;
    auto X = [&](double d) { return g.X(d); };
    auto Y = [&](double v) { return g.Y(v); };
    auto YG = [&](double v) { return Trunc(gRange != 0 ? yB - (v - gMin) * PH / gRange : yB); };
    const DlColour grey = FromColorRef(kGrey);
    const bool selection = m_doc.m_bSelectionShown;

    DrawTarget(g, *m, out);
    if (full && !m_bPrinting && !selection)
    {
        for (int i = 0; i < 3; ++i)
            SunkenFrame(out, L + (R - L) * i / 3 + 1, T + 1, L + (R - L) * (i + 1) / 3 - 2, T + my * 3 / 4 - 2);
        SunkenFrame(out, L + 1, T + my * 3 / 4 + 1, R - 2, B - 2);
    }
    DrawCaptions(g, page, out);
    // The title: one graph tank's name in black, or three letters of each in its colour.
    if (!several && !graphTanks.empty() && graphTanks[0])
        TextAt(out, (L + R) / 2, T + my / 2 + tmHeight / 2, graphTanks[0]->m_strName, FromColorRef(kBlack), DL_HCENTER);
    // The colour index runs from 0 to 6 and starts over. It also advances past a missing tank,
    // exactly as in the loop that draws the limits, so a name and its limit lines have the same
    // colour.
    for (size_t k = 0, c = 0; several && k < graphTanks.size(); ++k, c = c == 6 ? 0 : c + 1)
        if (const CVRKMaterialObject* gt = graphTanks[k])
            TextAt(out, full ? L + (2 + 5 * c) * tmAveCharWidth : L + mx + 5 * c * tmAveCharWidth,
                   full ? T + my * 3 / 8 - tmHeight / 4 : T + my / 2 + tmHeight / 2, gt->m_strName.Mid(4, 3),
                   FromColorRef(m_doc.m_aColors[c]), DL_LEFT);
    // The background and the period borders come before the axes and the curve, which would
    // otherwise be painted over.
    if (!m_bPrinting)
    {
        out.Rectangle({Trunc(L + mx + 1), T + my, R - my, B - my}, FromColorRef(kLightGrey), FromColorRef(kLightGrey),
                      true, false);
        if (m_settings.bShowPeriodBorders)
        {
            const int Dg = Trunc(g.D);
            double c = 0.0;
            for (int p = 1; p <= P; ++p)
            {
                c += sched::At(m_doc.m_aPeriodLengths, p);
                const int x = Trunc(Dg != 0 ? xL + PW * c / Dg : xL);
                out.Line({x, Trunc(yB)}, {x, T + my}, grey, 1, DlPenStyle::Dot);
            }
        }
    }
    DrawAxes(g, *m, out);
    out.Line({Trunc(xL), Y(m->m_dMin)}, {right, Y(m->m_dMin)}, grey);
    out.Line({Trunc(xL), Y(m->m_dMax)}, {right, Y(m->m_dMax)}, grey);
    const bool annotated = full && m_doc.m_bScheduleLoaded && !m_bPrinting && !selection && !g.empty;
    if (annotated)
        DrawLimitNote(g, *m, !m_settings.bShowControlVariables, out);
    if (annotated && m_settings.bShowGraphDescription)
        DrawFlowBars(*m, L, B, my, 0, tmHeight, xL, PW, X, out);
    // The limits of every graph tank, dotted in its colour on the common scale.
    if (several)
        for (size_t k = 0, c = 0; k < graphTanks.size(); ++k, c = c == 6 ? 0 : c + 1)
            if (const CVRKMaterialObject* gt = graphTanks[k])
            {
                const DlColour colour = FromColorRef(m_doc.m_aColors[c]);
                out.Line({Trunc(xL), YG(gt->m_dMin)}, {right, YG(gt->m_dMin)}, colour, 1, DlPenStyle::Dot);
                out.Line({Trunc(xL), YG(gt->m_dMax)}, {right, YG(gt->m_dMax)}, colour, 1, DlPenStyle::Dot);
            }
    const double tolerance = m->m_dTolerance >= 1e30 ? 0.0 : m->m_dTolerance;
    // The last argument is the common range of the graph tanks here, and the tolerance is the
    // material's general one.
    DrawLevelCurve(g, *m, (m->m_dMax - m->m_dMin) * tolerance, gRange, out);
    if (full && m_doc.m_bScheduleLoaded && !several)
        DrawInventoryMarkers(out, m_doc, *m, xL, PW, Y);
}

bool CSchedDrawing::IsMaterialOfSelectedBatch(const CString& material) const
{
    CVRKScreenObject* S = nullptr;
    // Unlike ShownScreen this does not fall back to the last screen: without an active one no
    // material counts as selected.
    for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos && !S;)
    {
        CVRKScreenObject* screen = m_doc.m_listScreens.GetNext(pos);
        if (screen->m_bActive)
            S = screen;
    }
    if (!S)
        return false;
    for (POSITION pos = S->m_lstUnits.GetHeadPosition(); pos;)
    {
        const CVRKUnitObject& u = *S->m_lstUnits.GetNext(pos);
        for (int p = 1; p <= m_doc.m_nLastScheduledPeriod && p < static_cast<int>(u.m_paBatches.size()); ++p)
        {
            const CVRKBatchList& list = *u.m_paBatches[static_cast<size_t>(p)];
            for (int i = 0; i < list.GetSize(); ++i)
            {
                const CVRKBatchObject& b = *list[i];
                // The mode index is used to reach the mode's scales just below, so a batch with an
                // index outside the list is passed over.
                if (b.m_strSubMode == "ShutDown" || !b.m_bAux1 || b.m_nModeIndex < 0 ||
                    b.m_nModeIndex >= u.m_aModes.GetSize())
                    continue;
                const CVRKModeObject& entry = *u.m_aModes[b.m_nModeIndex];
                for (POSITION sp = entry.m_lstScales.GetHeadPosition(); sp;)
                {
                    const CVRKScaleObject& scale = *entry.m_lstScales.GetNext(sp);
                    // A material belongs to the batch when one of the mode's scales has a value
                    // other than zero in the batch's period. The first seven characters of the tag
                    // are compared with the whole name, so a longer name cannot match.
                    if (m_doc.GetPrimalValue(scale.GetTagSuffix(), b.m_nPeriod) != 0 &&
                        scale.m_strTag.Left(7) == material)
                        return true;
                }
            }
        }
    }
    return false;
}

// Draws one tank in a cell of the grid, or over the whole page when full. Columns and rows count
// from 1, and for a full graph the grid numbers and the origin are not used.
void CSchedDrawing::DrawTankCell(const DlRect& page, int nCols, int nRows, int col, int row, double x0, double y0,
                                 CVRKTankObject& tank, CDisplayList& out, int kind)
{
    const bool full = kind == kTankGraphFull;
    if (m_pFlowBars)
        m_pFlowBars->bars.clear();
    int L = page.left, T = page.top, R = page.right, B = page.bottom;
    if (!full)
    {
        // A fortieth of the width stays free and the rest is divided in whole pixels: 1000 pixels
        // and 3 columns give (1000 - 25) / 3 = 325. The height keeps its fraction, which the
        // rounding of the edges then spreads over the rows.
        const double cw = nCols > 0 ? static_cast<double>(((R - L) - (R - L) / 40) / nCols) : 0.0;
        const double ch = nRows > 0 ? (B - (T + y0) - (B - T) / 40) / nRows : 0.0;
        L = Trunc(std::floor((col - 1) * cw + x0 + 0.5));
        R = Trunc(std::floor(col * cw + x0 + 0.5));
        T = Trunc(std::floor((row - 1) * ch + y0));
        B = Trunc(std::floor(row * ch + y0 + 0.5));
        SunkenFrame(out, L + 2, T + 2, R - 2, B - 2);
    }
    CVRKMaterialObject* m = m_doc.FindMaterial(tank.m_strTank);
    if (!m)
        return;
    tank.m_rcGraph[0] = L + 2;
    tank.m_rcGraph[1] = T + 2;
    tank.m_rcGraph[2] = R - 2;
    tank.m_rcGraph[3] = B - 2;
    TankFrame g;
    g.L = L, g.T = T, g.R = R, g.B = B;
    g.full = full;
    const int F = full && m_settings.bShowGraphDescription ? 30 : 0;
    g.empty = m->m_dMin == 0 && !(m->m_dMax > 0.01);
    const int mx = (R - L) / 10, my = (B - T) / 10;
    g.mx = mx, g.my = my;
    g.tmHeight = m_metrics.LineHeight(m_font);
    g.tmAscent = g.tmHeight - g.tmHeight / 4;
    g.tmAveCharWidth = std::max(1, m_metrics.TextWidth("x", m_font));
    ValueRange(*m, g.lo, g.hi);
    if (full && m_pFlowBars)
    {
        m_pFlowBars->dGraphMin = g.lo;
        m_pFlowBars->dGraphMax = g.hi;
    }
    const int P = m_doc.m_nLastScheduledPeriod;
    const int rows = m->CountMovementSources();
    const int thickness = m_settings.nGanttBarThickness;
    // The plot gives way when the flow bars do not fit into the lower margin. With 5 rows of
    // thickness 8, a margin of 50 and a line height of 16, 40 exceeds 24.4, so t is 45 - 50 +
    // 25.6, cut to 20.
    if (full && rows * thickness > my - 1.6 * g.tmHeight)
        g.t = Trunc((thickness + 1) * rows - my + 1.6 * g.tmHeight);
    const int t = g.t;
    g.xL = L + mx + F, g.PW = (R - L) - 2 * mx - F;
    g.yB = B - my - t, g.PH = (B - T) - 2 * my - t;
    g.total = sched::At(m_doc.m_aPeriodLengths, 0);
    // A cell shows the scheduled days plus one that stands for the rest: 35 days with 7
    // unscheduled give 29. Without unscheduled periods UnscheduledDays returns 1, which cancels
    // the added day and leaves 35.
    g.D = full ? g.total : g.total - UnscheduledDays(m_doc) + 1;
    g.axisRight = g.bandRight = R - mx;
    const double xL = g.xL, PW = g.PW, yB = g.yB;
    auto X = [&](double d) { return g.X(d); };
    auto Y = [&](double v) { return g.Y(v); };
    const DlColour grey = FromColorRef(kGrey);
    const bool selection = m_doc.m_bSelectionShown;
    const bool empty = g.empty;
    const int tmAscent = g.tmAscent;

    DrawTarget(g, *m, out);
    if (full && !m_bPrinting && !selection)
    {
        for (int i = 0; i < 3; ++i)
            SunkenFrame(out, L + (R - L) * i / 3 + 1, T + 1, L + (R - L) * (i + 1) / 3 - 2, T + my * 3 / 4 - 2);
        SunkenFrame(out, L + 1, T + my * 3 / 4 + 1, R - 2, B - 2);
    }
    DlColour titleColour = g.Ink();
    // While a selection is shown, the titles point out in red the tanks that the selected batches
    // fill or draw on.
    if (!empty && selection)
        titleColour = FromColorRef(IsMaterialOfSelectedBatch(m->m_strName) ? kRed : kBlack);
    CString title = m->m_strDescription;
    if (m->m_bSXStatic)
        title = full ? m->m_strDescription + " (" + LoadResourceString(IDS_SCHED_STATIC) + ")"
                     : m->m_strDescription + " (*)";
    // This test comes last so that a material without a description shows its bare name, without
    // the mark for static tanks.
    if (m->m_strDescription.IsEmpty())
        title = m->m_strName;
    TextAt(out, (L + R) / 2, full ? T + my * 3 / 8 + tmAscent / 2 : T + my - 1, title, titleColour, DL_HCENTER);
    DrawCaptions(g, page, out);
    if (!full && !m_bPrinting)
    {
        out.Rectangle({L + mx + 1, T + my, R - my, B - my}, FromColorRef(kLightGrey), FromColorRef(kLightGrey), true,
                      false);
        if (m_settings.bShowPeriodBorders)
        {
            const int Dg = Trunc(g.D);
            double c = 0.0;
            for (int p = 1; p <= P; ++p)
            {
                c += sched::At(m_doc.m_aPeriodLengths, p);
                const int x = Trunc(Dg != 0 ? xL + PW * c / Dg : xL);
                out.Line({x, Trunc(yB)}, {x, T + my}, grey, 1, DlPenStyle::Dot);
            }
        }
    }
    DrawAxes(g, *m, out);
    out.Line({Trunc(xL), Y(m->m_dMin)}, {R - mx, Y(m->m_dMin)}, grey);
    out.Line({Trunc(xL), Y(m->m_dMax)}, {R - mx, Y(m->m_dMax)}, grey);

    const bool annotated = full && m_doc.m_bScheduleLoaded && !m_bPrinting && !selection && !empty;
    if (annotated)
        DrawLimitNote(g, *m, true, out);
    if (annotated && m_settings.bShowGraphDescription)
        DrawFlowBars(*m, L, B, my, t, g.tmHeight, xL, PW, X, out);

    // The colours follow the material's separate overflow and underflow tolerance here, and the
    // results are scaled to its own limits. The horizontal graph passes other values for both.
    DrawLevelCurve(g, *m, (m->m_dMax - m->m_dMin) * m->m_dSXOverflowUnderflowTolerance, m->m_dMax - m->m_dMin, out);
    if (full && m_doc.m_bScheduleLoaded)
        DrawInventoryMarkers(out, m_doc, *m, xL, PW, Y);
}

// Draws one row of bars per source or destination of the tank, under the time axis. The rows are
// handed out in order of first appearance, while the strip behind them is sized by
// CountMovementSources, so the two have to agree on what counts as a row.
template <class XMap>
void CSchedDrawing::DrawFlowBars(CVRKMaterialObject& m, int L, int B, int my, int t, int tmHeight, double xL, double PW,
                                 XMap X, CDisplayList& out)
{
    const int rows = m.CountMovementSources();
    const int thickness = m_settings.nGanttBarThickness;
    const int stripTop = Trunc(B - my + 1.6 * tmHeight - 1 - t);
    const DlRect strip{Trunc(xL), stripTop, Trunc(xL + PW), Trunc(B - my + 1.6 * tmHeight + rows * thickness - t)};
    out.Rectangle(strip, FromColorRef(kGrey), FromColorRef(kGrey), true, false);
    if (m_pFlowBars)
        m_pFlowBars->strip = strip;
    const double scheduledEnd = CSchedDrawing::ScheduledDays(m_doc);
    std::vector<CString> names;
    for (int i = 0; i < m.m_arrIntervals.GetSize(); ++i)
    {
        const CVRKIntervalObject& interval = *m.m_arrIntervals[i];
        // The members are visited from last to first, which decides the order in which new names
        // get their rows. The index j still refers to the original order when it is stored.
        for (int j = interval.m_arrMembers.GetSize() - 1; j >= 0; --j)
        {
            const CVRKIntervalMemberObject& member = *interval.m_arrMembers[j];
            // Skipped members are sorted out before a row is assigned, so they leave no gap
            // between the bars.
            if (std::fabs(member.m_dAmount) <= 0.001 || member.m_strName.Left(1) == "R")
                continue;
            // A name seen before keeps its row, and through it its colour, in all later intervals.
            // The colours repeat after seven rows.
            int r = static_cast<int>(std::find(names.begin(), names.end(), member.m_strName) - names.begin());
            if (r == static_cast<int>(names.size()))
                names.push_back(member.m_strName);
            const DlColour colour = FromColorRef(m_doc.m_aColors[static_cast<size_t>(r % 7)]);
            TextAt(out, L + 7, B - my + (r - rows) * (tmHeight + 1), member.m_strName.Left(4), colour, DL_LEFT);
            // The lower edge stops one pixel short of the next row. With a thickness of 8, row 0
            // covers 0 to 7 and row 1 starts at 8.
            const DlRect bar{X(interval.m_dStart), Trunc(B - my + 1.6 * tmHeight + r * thickness - t),
                             X(interval.m_dEnd), Trunc(B - my + 1.6 * tmHeight + (r + 1) * thickness - t - 1)};
            DlRectangle shape{bar, colour, colour};
            // Bars beyond the scheduled horizon are dotted and hatched.
            if (!(interval.m_dStart < scheduledEnd))
            {
                shape.style = DlPenStyle::Dot;
                shape.hatch = DlHatch::BackwardDiagonal;
            }
            out.Add(shape);
            // The period is looked up at the middle of the interval, so an interval that begins
            // exactly on a period border is not counted to the wrong side. The entry refers to the
            // material by address, so the list must not be used after the material is gone.
            if (m_pFlowBars)
                m_pFlowBars->bars.push_back(SchedFlowBar{
                    bar, &m, i, j,
                    m_doc.FindPeriodAtTime(interval.m_dStart + (interval.m_dEnd - interval.m_dStart) / 2)});
        }
    }
}

// Shows the plant at time t, with boxes at stored positions rather than laid out on the page. The
// material positions used here are the ones WriteSchedIni saves as POS_X and POS_Y.
void CSchedDrawing::DrawFlowsheet(const DlRect& page, double t, CDisplayList& out)
{
    (void)page;
    const int sx = m_doc.m_nFlowsheetSizeX, sy = m_doc.m_nFlowsheetSizeY;
    out.Rectangle({0, 0, 90, 30}, FromColorRef(kLightGrey), FromColorRef(kLightGrey));
    TextAt(out, 15, 15, CalendarText(t), FromColorRef(kBlack), DL_LEFT);
    for (auto& [name, M] : m_doc.m_mapMaterials)
    {
        const int x = M->m_nExtraA, y = M->m_nExtraB;
        SunkenFrame(out, x, y, x + sx, y + sy);
        // This value stands when no later point is found: the last level for a time at or after
        // the end of the curve, or the opening inventory for a tank without levels.
        double level =
            M->m_arrLevels.GetSize() > 0 ? M->m_arrLevels[M->m_arrLevels.GetSize() - 1]->m_dLevel : M->m_dOpen;
        for (int i = 1; i < M->m_arrLevels.GetSize(); ++i)
        {
            const CVRKLevelObject& prev = *M->m_arrLevels[i - 1];
            const CVRKLevelObject& cur = *M->m_arrLevels[i];
            // The first point after t closes the segment that holds t. With 20 at day 2 and 40 at
            // day 4, day 3 gives 30. If the curve starts no later than t, the earlier point is not
            // after t, so two points at one time cannot cause a division by zero.
            if (cur.m_dTime > t)
            {
                level =
                    prev.m_dLevel + (cur.m_dLevel - prev.m_dLevel) * (t - prev.m_dTime) / (cur.m_dTime - prev.m_dTime);
                break;
            }
        }
        const double band = (M->m_dMax - M->m_dMin) * (M->m_dTolerance >= 1e30 ? 0.0 : M->m_dTolerance);
        // This must be decided before the level is clamped to the limits, since afterwards it
        // could no longer lie outside.
        const bool outside = level > M->m_dMax + band || level < M->m_dMin - band;
        // std::clamp requires its lower bound not to exceed the upper one, hence the second
        // maximum.
        level = std::clamp(level, M->m_dMin, std::max(M->m_dMin, M->m_dMax));
        // A tank whose minimum is its maximum is drawn full.
        const double span = M->m_dMax - M->m_dMin;
        // The liquid surface moves within the frame. For a box 41 high at y 100 with limits 0 and
        // 100, a level of 25 gives 141 - 40 * 0.25 = 131, and a full tank gives 101.
        const int yl = Trunc(span > 0 ? y + sy - (sy - 1) * (level - M->m_dMin) / span : y + 1);
        out.Rectangle({x + 1, y + 1, x + sx, yl}, FromColorRef(kLightGrey), FromColorRef(kLightGrey));
        const unsigned long fill = outside ? kRed : kBlue;
        out.Rectangle({x + 1, yl, x + sx, y + sy}, FromColorRef(fill), FromColorRef(fill));
        const bool red = M == m_doc.m_pEditMaterial || outside;
        TextAt(out, x + sx / 2, y, M->m_strName.Mid(4, 3), FromColorRef(red ? kRed : kBlack), DL_HCENTER);
    }
    const int p = m_doc.FindPeriodAtTime(t);
    for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_doc.m_listScreens.GetNext(pos);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            const CVRKUnitObject& U = *screen->m_lstUnits.GetNext(u);
            // Unit boxes are one and a half times as high as the tank boxes, which gives room for
            // the rate and the mode name.
            const int x = U.m_nPosX, y = U.m_nPosY, yb = Trunc(y + sy * 1.5);
            SunkenFrame(out, x, y, x + sx, yb);
            const DlColour colour = FromColorRef(&U == m_doc.m_pEditUnit ? kRed : kBlack);
            TextAt(out, x + sx / 2, y, U.m_strTag, colour, DL_HCENTER);
            out.Rectangle({x + 1, y + 1, x + sx, yb}, FromColorRef(kLightGrey), FromColorRef(kLightGrey));
            // A time outside the known periods, or a unit without a list for the period, leaves
            // just the empty box and its tag.
            if (p < 1 || p >= static_cast<int>(U.m_paBatches.size()))
                continue;
            const CVRKBatchList& list = *U.m_paBatches[static_cast<size_t>(p)];
            for (int i = 0; i < list.GetSize(); ++i)
            {
                const CVRKBatchObject& b = *list[i];
                // The small tolerance catches a time that lies on a batch border. Both neighbours
                // may then match, and the first one in the list is shown because the loop stops
                // there.
                if (!(b.m_dStartTime - 0.001 <= t && t <= b.m_dEndTime + 0.001))
                    continue;
                const double length = b.m_dEndTime - b.m_dStartTime;
                const double rate = length != 0 ? b.m_dAmount / length : 0.0;
                if (rate > 0)
                {
                    CString text;
                    text.Format("%4.1f", rate);
                    TextAt(out, x + sx / 2, y + sy * 1.5 / 2, text, colour, DL_HCENTER);
                    // The mode name depends on a positive rate as well, so a batch without an
                    // amount shows neither text.
                    if (b.m_nModeIndex >= 0 && b.m_nModeIndex < U.m_aModes.GetSize())
                        TextAt(out, x + sx / 2, y + sy * 1.5 - 1, U.m_aModes[b.m_nModeIndex]->m_strMode.Left(20),
                               colour, DL_HCENTER);
                }
                break;
            }
        }
    }
}
