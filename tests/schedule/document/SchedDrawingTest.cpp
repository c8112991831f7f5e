// The schedule pages as display lists with fixed text metrics, and what a
// click and a key do with the rectangles the layout stored.
#include "tests/schedule/document/SchedDocTestSupport.h"
#include "tests/support/AppStateGuard.h"

#include "appcore/QUOR32App.h"
#include "model/ApplicationModel.h"
#include "model/QuorModelFile.h"
#include "model/settings/SettingItem.h"
#include "schedule/document/SchedDrawing.h"
#include "schedule/document/SchedViewState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

using namespace schedtest;

namespace
{
// Three periods of 1, 2 and 4 days, the last unscheduled: 3 days shown. One
// active screen with unit P101 (modes A and B) and the crude tank below.
struct Page
{
    testsupport::AppStateGuard guard;
    testsupport::TempFolder folder{"drawing"};
    std::unique_ptr<CSchedDoc> doc;
    CVRKUnitObject* unit = nullptr;
    CVRKBatchObject* first = nullptr;
    CVRKBatchObject* second = nullptr;
    CVRKMaterialObject* crude = nullptr;
    CFixedTextMetrics metrics{7, 14};

    Page()
    {
        doc = std::make_unique<CSchedDoc>(Settings(folder.str(), {1.0, 2.0, 4.0}));
        EXPECT_TRUE(doc->OnNewDocument());
        doc->m_nDisplayMode = kDisplayGantt;
        auto* screen = new CVRKScreenObject;
        screen->m_strName = "Screen 1";
        screen->m_bActive = true;
        screen->m_nUnits = 1;
        screen->m_nLastColumn = screen->m_nLastRow = 0;
        unit = new CVRKUnitObject(4);
        unit->m_strTag = "P101";
        unit->m_strText = "Pipestill";
        unit->m_nLastMode = 1;
        unit->m_nInitialMode = 0;
        for (const char* name : {"A", "B"})
        {
            auto* mode = new CVRKModeObject(4);
            mode->m_strMode = name;
            mode->m_nMode = unit->m_aModes.GetSize();
            mode->m_strTimeSlice = CString("SCRDC") + name + "1";
            unit->m_aModes.Add(mode);
        }
        first = Batch(1, 0, 0.0, 0.5, 10, "SUBA");
        second = Batch(2, 1, 1.0, 2.0, 20, "SUBB");
        screen->m_lstUnits.AddTail(unit);
        auto* tank = new CVRKTankObject;
        tank->m_strTank = tank->m_strKey = "WBALCRD";
        screen->m_mapTanks["WBALCRD"] = tank;
        doc->m_listScreens.AddTail(screen);
        crude = new CVRKMaterialObject;
        crude->m_strName = "WBALCRD";
        crude->m_dMax = 100;
        crude->m_nExtraA = 100;
        crude->m_nExtraB = 100;
        doc->m_mapMaterials["WBALCRD"] = crude;
        // Mode A runs at least half a day: the first batch is a minimum run.
        auto* sequence = new CSequence("SCRDCA1");
        sequence->m_dModeMinBatch = 0.5;
        doc->m_aSequences.Add(sequence);
    }
    CVRKBatchObject* Batch(int p, int mode, double start, double end, double amount, const char* label)
    {
        auto* b = new CVRKBatchObject;
        b->m_nPeriod = p;
        b->m_nMode = b->m_nModeIndex = mode;
        b->m_dStartTime = start;
        b->m_dEndTime = end;
        b->m_dAmount = amount;
        b->m_strSubMode = label;
        unit->m_paBatches[static_cast<size_t>(p)]->Add(b);
        return b;
    }
    CDisplayList Draw()
    {
        CDisplayList list(600, 600);
        CSchedDrawing drawing(*doc, metrics);
        drawing.DrawGanttChart({0, 0, 600, 600}, list);
        return list;
    }
};

DlRect Bar(const CVRKBatchObject& b)
{
    return {b.m_nAux1, b.m_nAux2, b.m_nAux3, b.m_nAux4};
}

std::vector<const DlRectangle*> Rectangles(const CDisplayList& list)
{
    std::vector<const DlRectangle*> out;
    for (const DlItem& item : list.Items())
        if (const auto* r = std::get_if<DlRectangle>(&item))
            out.push_back(r);
    return out;
}

// Worked with W = H = 600 and a line height of 14: column width 600, margin
// 10, chart top 6 + 14 x 1.2 + 15 (37), 25 pixels a day down to 112; bars 10
// wide centred at 10 + 590 x (mode + 2) / 4.
TEST(SchedDrawing, TheGanttChartLaysOutBarsBordersAndTankCells)
{
    Page page;
    const CDisplayList list = page.Draw();
    EXPECT_EQ(Bar(*page.first), (DlRect{300, 38, 310, 49}));
    EXPECT_EQ(Bar(*page.second), (DlRect{447, 63, 457, 87}));

    // The minimum run is hatched; the other bar is plain blue.
    const auto rectangles = Rectangles(list);
    const DlRectangle* hatched = nullptr;
    const DlRectangle* plain = nullptr;
    for (const DlRectangle* r : rectangles)
    {
        if (r->rect == Bar(*page.first))
            hatched = r;
        if (r->rect == Bar(*page.second))
            plain = r;
    }
    ASSERT_NE(hatched, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(hatched->hatch, DlHatch::DiagonalCross);
    EXPECT_EQ(plain->hatch, DlHatch::None);
    EXPECT_EQ(plain->fill, (DlColour{0, 0, 255, 255}));

    // The end of period 1 as a dotted grey line across the column.
    bool border = false;
    for (const DlItem& item : list.Items())
        if (const auto* l = std::get_if<DlLine>(&item))
            border = border || (l->style == DlPenStyle::Dot && l->from == DlPoint{10, 62} && l->to == DlPoint{590, 62});
    EXPECT_TRUE(border);

    // The tank cell fills the grid below the chart (from 7 + 112), inside its frame.
    const CVRKTankObject& tank = *page.doc->m_listScreens.GetHead()->m_mapTanks.at("WBALCRD");
    EXPECT_EQ((std::vector<int>{tank.m_rcGraph[0], tank.m_rcGraph[1], tank.m_rcGraph[2], tank.m_rcGraph[3]}),
              (std::vector<int>{10, 121, 591, 583}));

    // Idle batches are red; a bar of no length is stored but not drawn.
    page.second->m_strSubMode = "Idle";
    auto* none = page.Batch(1, 1, 0.75, 0.75, 0, "SUBB");
    const CDisplayList again = page.Draw();
    bool red = false, drawnEmpty = false;
    for (const DlRectangle* r : Rectangles(again))
    {
        red = red || (r->rect == Bar(*page.second) && r->fill == DlColour{255, 0, 0, 255});
        drawnEmpty = drawnEmpty || r->rect == Bar(*none);
    }
    EXPECT_TRUE(red);
    EXPECT_FALSE(drawnEmpty);
    EXPECT_EQ(Bar(*none).top, 56);
}

TEST(SchedDrawing, AHorizontalScreenLaysUnitsOutAsRows)
{
    Page page;
    page.doc->m_listScreens.GetHead()->m_strName = "Horizontal plant";
    const CDisplayList list = page.Draw();
    // Time from 30 to 594 over 3 days; rows from 15, lanes 6 high.
    // Row bottom 15 + (15 + 6) x 2 = 57; mode 0 sits on 15 + 15, mode 1 on 15 + 15 + 21.
    EXPECT_EQ(Bar(*page.first), (DlRect{31, 24, 125, 30}));
    EXPECT_EQ(Bar(*page.second), (DlRect{219, 45, 407, 51}));
    // The unit's name reads upwards beside its row: baseline x = 14 x 1.2,
    // centred on the row's middle 36; 63 pixels long, ascent 11 left of the
    // baseline and descent 3 right of it.
    const DlText* name = nullptr;
    for (const DlItem& item : list.Items())
        if (const auto* text = std::get_if<DlText>(&item); text && text->text == "Pipestill")
            name = text;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->angle, 900);
    EXPECT_EQ(name->rect, (DlRect{5, 5, 19, 68}));
    EXPECT_EQ(name->font.face, "Arial");
}

// On a narrow page the day labels under the rows are thinned out so that a
// gap of at least one character stays between them; the first day keeps its
// label.
TEST(SchedDrawing, DayLabelsThatWouldTouchAreThinnedOut)
{
    Page page;
    page.doc->m_listScreens.GetHead()->m_strName = "Horizontal plant";
    auto labels = [&](int width)
    {
        CDisplayList list(width, 600);
        CSchedDrawing drawing(*page.doc, page.metrics);
        drawing.DrawGanttChart({0, 0, width, 600}, list);
        std::vector<DlText> out;
        for (const DlItem& item : list.Items())
            if (const auto* text = std::get_if<DlText>(&item); text && text->text.Right(1) == ".")
                out.push_back(*text);
        return out;
    };
    EXPECT_EQ(labels(600).size(), 4u) << "room for every day";
    for (const int width : {150, 120, 90})
    {
        SCOPED_TRACE(width);
        const std::vector<DlText> narrow = labels(width);
        ASSERT_FALSE(narrow.empty());
        EXPECT_EQ(narrow.front().text, "1.");
        for (size_t i = 1; i < narrow.size(); ++i)
            EXPECT_GE(narrow[i].rect.left - narrow[i - 1].rect.right, 7)
                << narrow[i - 1].text.GetString() << " " << narrow[i].text.GetString();
    }
}

// Mode labels wider than the left 5 % of the page: the time axis moves right
// so that each label ends 5 pixels before it and starts right of the unit's
// upward description (baseline 14 x 1.2), and the tank strip below starts its
// axis at the same place.
TEST(SchedDrawing, AHorizontalScreensModeLabelsStayWholeBesideTheUnitsName)
{
    Page page;
    page.doc->m_listScreens.GetHead()->m_strName = "Horizontal plant";
    page.unit->m_aModes[0]->m_strMode = "Low sulphur crude";
    const CDisplayList list = page.Draw();
    const DlText* label = nullptr;
    for (const DlItem& item : list.Items())
        if (const auto* text = std::get_if<DlText>(&item); text && text->text == "Low sulphur crude")
            label = text;
    ASSERT_NE(label, nullptr);
    // 17 characters of 7 pixels end 5 pixels before the axis at 16.8 + 119 + 5.
    EXPECT_GE(label->rect.left, 16);
    EXPECT_EQ(label->rect.right, 135);
    EXPECT_EQ(Bar(*page.first).left, 141);
    EXPECT_GT(Bar(*page.first).left, label->rect.right);
    bool stripAxis = false;
    for (const DlItem& item : list.Items())
        if (const auto* l = std::get_if<DlLine>(&item))
            stripAxis = stripAxis || (l->from.x == 140 && l->to.x == 140 && l->from.y > 57 && l->to.y > l->from.y);
    EXPECT_TRUE(stripAxis) << "the tank strip's axis starts under the chart's";
}

TEST(SchedDrawing, AClickSelectsABarAndOpensATankGraph)
{
    Page page;
    page.Draw();
    CSchedViewState view(*page.doc);
    SchedViewAnswer answer = view.SelectAtPoint(305, 45);
    EXPECT_EQ(answer.redraw, SchedRedraw::Invalidate);
    EXPECT_TRUE(CSchedViewState::IsSelected(*page.first));
    EXPECT_TRUE(page.doc->m_bSelectionShown);
    EXPECT_EQ((std::vector<int>(page.doc->m_rcSelection, page.doc->m_rcSelection + 4)),
              (std::vector<int>{300, 38, 310, 49}));
    EXPECT_TRUE(page.unit->m_bViewFlag);

    // The status text of the selected bar.
    CDisplayList list;
    CSchedDrawing drawing(*page.doc, page.metrics);
    drawing.DrawGanttChart({0, 0, 600, 600}, list);
    EXPECT_EQ(drawing.GetStatusText().Left(13), "Ready   SUBA ");
    EXPECT_NE(drawing.GetStatusText().Find("rate:    20.000"), -1);

    // A click elsewhere clears it; a click on the tank cell opens its graph, the next goes back.
    answer = view.SelectAtPoint(300, 300);
    EXPECT_FALSE(CSchedViewState::IsSelected(*page.first));
    EXPECT_EQ(answer.nStatusId, IDS_SCHED_READY);
    EXPECT_EQ(page.doc->m_nDisplayMode, kDisplayTankGraphFirst);
    EXPECT_EQ(page.doc->m_nReturnMode, kDisplayGantt);
    EXPECT_EQ(page.doc->m_pCurrentTank, page.crude);
    answer = view.SelectAtPoint(5, 5);
    EXPECT_EQ(answer.redraw, SchedRedraw::InvalidateErase);
    EXPECT_EQ(page.doc->m_nDisplayMode, kDisplayGantt);
    EXPECT_EQ(page.doc->m_pCurrentTank, nullptr);
}

TEST(SchedDrawing, ArrowKeysMoveTheSelectedBatchWithinItsPeriod)
{
    Page page;
    page.Draw();
    CSchedViewState view(*page.doc);
    view.SelectAtPoint(452, 70);
    ASSERT_TRUE(CSchedViewState::IsSelected(*page.second));
    // 3 hours a step: 0.125 days.
    EXPECT_EQ(view.OnScheduleKey(kSchedKeyRight, true, false, 3.0).redraw, SchedRedraw::Invalidate);
    EXPECT_EQ(page.second->m_dStartTime, 1.125);
    EXPECT_EQ(page.second->m_dEndTime, 2.125);
    // Ctrl takes it to the period's end, then to its start.
    view.OnScheduleKey(kSchedKeyDown, true, true, 3.0);
    EXPECT_EQ(page.second->m_dEndTime, 3.0);
    view.OnScheduleKey(kSchedKeyLeft, true, true, 3.0);
    EXPECT_EQ(page.second->m_dStartTime, 1.0);
    // Return asks for the batch information; Escape clears the selection.
    const SchedViewAnswer info = view.OnScheduleKey(kSchedKeyReturn, true, false, 3.0);
    EXPECT_TRUE(info.bOpenBatchInfo);
    EXPECT_EQ(info.pBatch, page.second);
    EXPECT_FALSE(CSchedViewState::IsSelected(*page.second));
    EXPECT_EQ(view.OnScheduleKey(kSchedKeyLeft, true, false, 3.0).redraw, SchedRedraw::None);
}

TEST(SchedDrawing, TheFlowsheetFillsTanksToTheirLevelAndMovesABoxInEditing)
{
    Page page;
    page.crude->m_arrLevels.Add(new CVRKLevelObject);
    page.crude->m_arrLevels.Add(new CVRKLevelObject);
    page.crude->m_arrLevels[0]->m_dLevel = 50;
    page.crude->m_arrLevels[1]->m_dTime = 1.0;
    page.crude->m_arrLevels[1]->m_dLevel = 100;
    CDisplayList list;
    CSchedDrawing drawing(*page.doc, page.metrics);
    drawing.DrawFlowsheet({0, 0, 600, 600}, 0.5, list);
    // Level 75 of 0-100 in a box 30 x 50 at (100, 100): fill line 150 - 49 x 0.75.
    bool filled = false;
    for (const DlRectangle* r : Rectangles(list))
        filled = filled || (r->rect == DlRect{101, 113, 130, 150} && r->fill == DlColour{0, 0, 255, 255});
    EXPECT_TRUE(filled);

    page.doc->m_nDisplayMode = kDisplayFlowsheetEdit;
    CSchedViewState view(*page.doc);
    EXPECT_EQ(view.SelectAtPoint(110, 120).nStatusId, IDS_SCHED_MOVE_TANK);
    EXPECT_EQ(page.doc->m_pEditMaterial, page.crude);
    view.OnScheduleKey(kSchedKeyDown, false, false, 3.0);
    EXPECT_EQ(page.crude->m_nExtraB, 105);
    view.OnScheduleKey(kSchedKeyEscape, false, false, 3.0);
    EXPECT_EQ(page.doc->m_nDisplayMode, kDisplayFlowsheet);
    EXPECT_EQ(page.doc->m_pEditMaterial, nullptr);
}

// The crude tank of the page with level points, flows, a target and closing
// inventories, its full-window graph laid out on 600 x 600.
struct TankPage : Page
{
    SchedFlowBars bars;
    TankPage()
    {
        doc->m_bScheduleLoaded = true;
        crude->m_dMin = 10;
        crude->m_dOpen = 50;
        for (auto [time, level] : {std::pair{0.0, 50.0}, {1.0, 80.0}, {3.0, 130.0}})
        {
            auto* point = new CVRKLevelObject;
            point->m_dTime = time;
            point->m_dLevel = level;
            crude->m_arrLevels.Add(point);
        }
        // Two runs of CRD1 in period 1 and one in period 2; RCY never gets a bar.
        for (auto [start, end, amount] : {std::tuple{0.0, 0.5, 20.0}, {0.5, 1.0, 10.0}, {1.0, 2.0, 5.0}})
        {
            auto* interval = new CVRKIntervalObject;
            interval->m_dStart = start;
            interval->m_dEnd = end;
            for (const char* name : {"CRD1", "RCY"})
            {
                auto* member = new CVRKIntervalMemberObject;
                member->m_strName = name;
                member->m_dAmount = amount;
                interval->m_arrMembers.Add(member);
            }
            crude->m_arrIntervals.Add(interval);
        }
        crude->m_arrTarget.SetSize(4);
        crude->m_arrTarget[3] = 60;
        crude->m_arrClose.SetSize(4);
        doc->m_nDisplayMode = kDisplayTankGraphFirst;
        doc->m_pCurrentTank = crude;
    }
    CDisplayList DrawTank(SchedDrawSettings settings = {})
    {
        CDisplayList list(600, 600);
        CSchedDrawing drawing(*doc, metrics, settings);
        drawing.SetFlowBarOutput(&bars);
        drawing.DrawTankGraph({0, 0, 600, 600}, 0, list);
        return list;
    }
};

// Worked: margins 60, description column 30, so the plot runs from x 90 over
// 450 for the 7 days and from y 540 up 480 for 0 to 130; two legend rows of 6
// below 540 + 1.6 x 14.
TEST(SchedDrawing, AFullTankGraphHasItsTargetMarkersAndFlowBars)
{
    TankPage page;
    const CDisplayList list = page.DrawTank();
    EXPECT_EQ(page.bars.strip, (DlRect{90, 561, 540, 574}));
    ASSERT_EQ(page.bars.bars.size(), 3u);
    const DlRect expected[] = {{90, 562, 122, 567}, {122, 562, 154, 567}, {154, 562, 218, 567}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(page.bars.bars[i].rect, expected[i]) << i;
        EXPECT_EQ(page.bars.bars[i].nInterval, static_cast<int>(i));
        EXPECT_EQ(page.bars.bars[i].nMember, 0);
    }
    EXPECT_EQ(page.bars.bars[2].nPeriod, 2);
    EXPECT_EQ(page.bars.dGraphMax, 130.0);

    bool target = false, opening = false;
    for (const DlItem& item : list.Items())
    {
        if (const auto* line = std::get_if<DlLine>(&item))
            target = target || (line->from == DlPoint{540, 318} && line->to == DlPoint{579, 318});
        if (const auto* r = std::get_if<DlRectangle>(&item))
            opening = opening || r->rect == DlRect{88, 353, 92, 357};
    }
    EXPECT_TRUE(target);
    EXPECT_TRUE(opening);

    // While a batch is selected the graph has no flow bars.
    page.doc->m_bSelectionShown = true;
    page.DrawTank();
    EXPECT_TRUE(page.bars.bars.empty());
}

std::vector<std::pair<DlPoint, DlPoint>> LinesOf(const CDisplayList& list, DlColour colour, DlPenStyle style)
{
    std::vector<std::pair<DlPoint, DlPoint>> out;
    for (const DlItem& item : list.Items())
        if (const auto* line = std::get_if<DlLine>(&item))
            if (line->colour == colour && line->style == style)
                out.emplace_back(line->from, line->to);
    return out;
}

// Worked: y(v) = 540 - v x 480 / 130, so the maximum 100 lies at 170.8; the
// rise from day 1 (154, 244) to day 3 (282, 60) crosses it at x 204. The
// period has no overflow allowance, so the part above is red. The results
// line runs on the scale of the limits, 540 - (v - 10) x 480 / 90, from
// (90, 326) towards day 1 at 166 and is cut where it leaves the limits.
TEST(SchedDrawing, TheLevelCurveIsCutAtTheLimitsAndTheResultsLineStaysBetweenThem)
{
    TankPage page;
    const CDisplayList list = page.DrawTank();
    using Segments = std::vector<std::pair<DlPoint, DlPoint>>;
    EXPECT_EQ(LinesOf(list, FromColorRef(0xFF0000), DlPenStyle::Solid),
              (Segments{{{90, 355}, {154, 244}}, {{154, 244}, {204, 170}}}));
    EXPECT_EQ(LinesOf(list, FromColorRef(0x0000FF), DlPenStyle::Solid), (Segments{{{204, 170}, {282, 60}}}));
    // The overflow of period 2 within the allowance: blue above the maximum too.
    page.crude->m_dSXOverflowUnderflowTolerance = 0.5;
    page.crude->m_arrMaxOverflow.SetSize(4);
    page.crude->m_arrMaxUnderflow.SetSize(4);
    page.crude->m_arrMaxOverflow[2] = 30;
    EXPECT_TRUE(LinesOf(page.DrawTank(), FromColorRef(0x0000FF), DlPenStyle::Solid).empty());
    page.crude->m_dSXOverflowUnderflowTolerance = 0.0;

    const DlColour green = FromColorRef(0x00C000);
    EXPECT_EQ(LinesOf(list, green, DlPenStyle::Dot), (Segments{{{90, 326}, {152, 170}}}));
    SchedDrawSettings off;
    off.bShowResults = false;
    EXPECT_TRUE(LinesOf(page.DrawTank(off), green, DlPenStyle::Dot).empty());
}

// The curve rises to 130 over the maximum 100, and lo (0) lies under the
// minimum 10: both parts of the note. A horizontal graph showing the control
// captions leaves the note empty. Without a violation the note is written
// empty (an emptying constraint holds in every period); a schedule without
// scheduled periods has none.
TEST(SchedDrawing, TheLimitNoteNamesTheRangeBeyondTheLimits)
{
    TankPage page;
    // The red texts at the note's place, two average characters in.
    auto notes = [](const CDisplayList& list)
    {
        std::vector<std::string> out;
        for (const DlItem& item : list.Items())
            if (const auto* text = std::get_if<DlText>(&item))
                if (text->colour == FromColorRef(0x0000FF) && text->rect.left == 14)
                    out.push_back(text->text.str());
        return out;
    };
    using Notes = std::vector<std::string>;
    EXPECT_EQ(notes(page.DrawTank()), Notes{"Min:  0.000 Max:130.000 "});
    CVRKTankObject tank;
    tank.m_strTank = "WBALCRD";
    tank.m_lstTanks.AddTail("WBALCRD");
    for (bool controls : {false, true})
    {
        SchedDrawSettings settings;
        settings.bShowControlVariables = controls;
        CSchedDrawing drawing(*page.doc, page.metrics, settings);
        CDisplayList list;
        drawing.DrawHorizontalTankGraph({0, 0, 600, 600}, tank, 0.0, 0, 1, 1, list);
        EXPECT_EQ(notes(list), Notes{controls ? "" : "Min:  0.000 Max:130.000 "}) << controls;
    }
    page.crude->m_dMin = -1000;
    page.crude->m_dMax = 1000;
    EXPECT_EQ(notes(page.DrawTank()), Notes{""}) << "no violation: an empty note";
    const int periods = page.doc->m_nLastScheduledPeriod;
    page.doc->m_nLastScheduledPeriod = 0;
    EXPECT_EQ(notes(page.DrawTank()), Notes{});
    page.doc->m_nLastScheduledPeriod = periods;
}

TEST(SchedDrawing, ControlVariableCaptionsFollowTheSettingAndAStaticTank)
{
    TankPage page;
    auto captions = [&](const CDisplayList& list)
    {
        std::vector<std::pair<CString, int>> out;
        for (const DlItem& item : list.Items())
            if (const auto* text = std::get_if<DlText>(&item))
                if (text->text.GetLength() == 4 && text->text.Right(1) == ":" && text->text != "Day:")
                    out.emplace_back(text->text, text->rect.left);
        return out;
    };
    EXPECT_TRUE(captions(page.DrawTank()).empty());
    SchedDrawSettings on;
    on.bShowControlVariables = true;
    using Captions = std::vector<std::pair<CString, int>>;
    // Columns at one character width and at a fifth of the 600-wide window.
    EXPECT_EQ(captions(page.DrawTank(on)),
              (Captions{{"TNV:", 7}, {"VAL:", 7}, {"FLO:", 7}, {"DOI:", 120}, {"DUI:", 120}, {"PIN:", 120}}));
    page.crude->m_bSXStatic = true;
    EXPECT_EQ(captions(page.DrawTank(on)).size(), 8u);
}

TEST(SchedDrawing, AFlowBarOpensItsRunAndTheToolTipReadsTheLevel)
{
    TankPage page;
    page.DrawTank();
    CSchedViewState view(*page.doc);
    view.m_flowBars = page.bars;
    // A click in the strip is left to the double-click.
    EXPECT_EQ(view.SelectAtPoint(100, 564).redraw, SchedRedraw::None);
    EXPECT_EQ(page.doc->m_nDisplayMode, kDisplayTankGraphFirst);

    SchedRunInfo info;
    ASSERT_TRUE(view.FlowBarInfoAt(130, 564, info));
    // The run takes in both intervals of period 1 and stops at period 2.
    EXPECT_EQ(info.unit, "");
    EXPECT_EQ(info.from.Right(10), "   (0.000)");
    EXPECT_EQ(info.to.Right(10), "   (1.000)");
    EXPECT_EQ(info.amount, "    30.000");
    EXPECT_EQ(info.rate, "    30.000");
    EXPECT_EQ(info.days, "1.000");
    EXPECT_FALSE(view.FlowBarInfoAt(300, 564, info)); // in the strip, on no bar
    EXPECT_FALSE(view.FlowBarInfoAt(100, 300, info)); // outside the strip

    struct Case
    {
        int x;
        const char* value;
        bool red;
    };
    // Day (x - 90) / 450 x 7: 0.7 is between the first two points, 2.0067 over the maximum.
    for (const Case& c : {Case{135, " 71.000", false}, Case{219, "105.167", true}, Case{50, "", false}})
    {
        SchedToolTip tip;
        ASSERT_TRUE(view.ToolTipAt(c.x, 300, {0, 0, 600, 600}, true, tip));
        EXPECT_EQ(tip.box, (DlRect{540, 2, 598, 43}));
        EXPECT_EQ(tip.value, c.value) << c.x;
        EXPECT_EQ(tip.bValueRed, c.red) << c.x;
        EXPECT_EQ(tip.time.IsEmpty(), c.x == 50);
    }
    page.doc->m_bPrinting = true;
    SchedToolTip tip;
    EXPECT_FALSE(view.ToolTipAt(135, 300, {0, 0, 600, 600}, true, tip));
}

TEST(SchedDrawing, OnlyABarOfTheActiveScreenIsUnderThePoint)
{
    Page page;
    page.Draw();
    CSchedViewState view(*page.doc);
    const DlRect bar = Bar(*page.second);
    EXPECT_TRUE(view.IsOnGanttBar(bar.left, bar.top));
    // Right and bottom edges are outside.
    EXPECT_FALSE(view.IsOnGanttBar(bar.right, bar.top));
    EXPECT_FALSE(view.IsOnGanttBar(bar.left, bar.bottom));
    page.doc->m_listScreens.GetHead()->m_bActive = false;
    EXPECT_FALSE(view.IsOnGanttBar(bar.left, bar.top));
}

// Worked: a page 1000 wide gives strips from 10 to 990 with the plot from 50;
// three strips under y0 = 400 of a page 800 high are 130 high.
TEST(SchedDrawing, HorizontalTankStripsShareTheirGraphTanksScale)
{
    Page page;
    auto* gas = new CVRKMaterialObject;
    gas->m_strName = "WBALGAS";
    gas->m_dMin = 20;
    gas->m_dMax = 200;
    for (double level : {500.0, 150.0})
    {
        auto* point = new CVRKLevelObject;
        point->m_dLevel = level;
        gas->m_arrLevels.Add(point);
    }
    page.doc->m_mapMaterials["WBALGAS"] = gas;
    CVRKTankObject tank;
    tank.m_strTank = "WBALCRD";
    tank.m_lstTanks.AddTail("WBALCRD");
    tank.m_lstTanks.AddTail("WBALGAS");
    CSchedDrawing drawing(*page.doc, page.metrics);
    SchedFlowBars bars;
    drawing.SetFlowBarOutput(&bars);
    const int tops[] = {400, 530, 660}, bottoms[] = {530, 660, 790};
    for (int i = 0; i < 3; ++i)
    {
        CDisplayList list;
        drawing.DrawHorizontalTankGraph({0, 0, 1000, 800}, tank, 400.0, i, 3, 2, list);
        EXPECT_EQ((std::vector<int>(tank.m_rcGraph, tank.m_rcGraph + 4)),
                  (std::vector<int>{12, tops[i] + 2, 988, bottoms[i] - 2}))
            << i;
        if (i != 0)
            continue;
        // The common scale: the limits 0-200 and gas's levels after its first, 0 to 200.
        EXPECT_EQ(bars.dGraphMin, 0.0);
        EXPECT_EQ(bars.dGraphMax, 200.0);
        // Each graph tank's limits dotted in its colour from the plot's left at 50 to the strip's right.
        std::vector<std::pair<DlColour, int>> dotted;
        for (const DlItem& item : list.Items())
            if (const auto* line = std::get_if<DlLine>(&item))
                if (line->style == DlPenStyle::Dot && line->from.x == 50 && line->to.x == 990)
                    dotted.emplace_back(line->colour, line->from.y);
        // Plot from y 517 up 104: gas's minimum 20 at 517 - 10.4.
        ASSERT_EQ(dotted.size(), 4u);
        EXPECT_EQ(dotted[0].first, FromColorRef(page.doc->m_aColors[0]));
        EXPECT_EQ(dotted[2].first, FromColorRef(page.doc->m_aColors[1]));
        EXPECT_EQ(dotted[2].second, 506);
    }
}

// Worked: a strip of a page 1000 wide spans 3 scheduled days from x 50 to
// 990; its last label is the end of the 7-day horizon at the right end.
TEST(SchedDrawing, HorizontalStripsLabelTheirDaysAndValuesOnRequest)
{
    Page page;
    CVRKTankObject tank;
    tank.m_strTank = "WBALCRD";
    tank.m_lstTanks.AddTail("WBALCRD");
    auto dayLabels = [&](bool labels)
    {
        SchedDrawSettings settings;
        settings.bShowSmallAxisLabels = labels;
        CSchedDrawing drawing(*page.doc, page.metrics, settings);
        CDisplayList list;
        drawing.DrawHorizontalTankGraph({0, 0, 1000, 800}, tank, 400.0, 0, 3, 2, list);
        std::vector<std::pair<int, CString>> out;
        for (const DlItem& item : list.Items())
            if (const auto* text = std::get_if<DlText>(&item))
                if (text->text.Right(1) == ".")
                    out.emplace_back((text->rect.left + text->rect.right) / 2, text->text);
        return out;
    };
    EXPECT_TRUE(dayLabels(false).empty());
    // A schedule starting on 28 November: the labels are days of the month.
    page.doc->m_dtStart = COleDateTime(2026, 11, 28, 0, 0, 0);
    const auto labels = dayLabels(true);
    ASSERT_EQ(labels.size(), 4u);
    const int centres[] = {50, 363, 676, 990};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(labels[i].first, centres[i], 1) << i;
    CString last;
    last.Format("%i.", COleDateTime(page.doc->m_dtStart.m_dt + 7).GetDay());
    EXPECT_EQ(labels[3].second, last);
    EXPECT_EQ(labels[0].second, "28.");
    EXPECT_EQ(last, "5.");

    // Without a start date the days are counted from 1, not from the
    // calendar's origin (30., 31., 1., ...).
    page.doc->m_dtStart = COleDateTime();
    std::vector<CString> texts;
    for (const auto& [centre, text] : dayLabels(true))
        texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<CString>{"1.", "2.", "3.", "8."}));
}
} // namespace

namespace
{
// What a display list draws, item by item: kind, place, text.
std::string Drawn(const CDisplayList& list)
{
    std::ostringstream out;
    for (const DlItem& item : list.Items())
        std::visit(
            [&](const auto& v)
            {
                out << item.index();
                if constexpr (requires { v.rect; })
                    out << ' ' << v.rect.left << ',' << v.rect.top << ',' << v.rect.right << ',' << v.rect.bottom;
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, DlLine>)
                    out << ' ' << v.from.x << ',' << v.from.y << ' ' << v.to.x << ',' << v.to.y;
                if constexpr (requires { v.points; })
                    out << ' ' << v.points.size();
                if constexpr (requires { v.text; })
                    out << ' ' << v.text.GetString();
                out << '\n';
            },
            item);
    return out.str();
}
} // namespace

// The model's display settings, as the schedule window takes them from the
// open model, each change what its page draws: the Gantt chart, the full
// tank graph or the horizontal tank strips.
TEST(SchedDrawing, TheModelsDisplaySettingsChangeWhatThePagesDraw)
{
    // Shows the input: ShowLPPeriodBordersOn, SXShowControlVariablesOn, ShowGraphDescriptionOn
    // Shows the input: ShowSmallGraphAxisDescriptionsOn, ShowPQUORResultsOn, GanttBarThickness, MinimumBatchSize
    TankPage page;
    CQuorModelFile& model = CreateApplicationModel(theApp);
    CVRKTankObject strip;
    strip.m_strTank = "WBALCRD";
    strip.m_lstTanks.AddTail("WBALCRD");
    page.doc->m_dtStart = COleDateTime(2026, 11, 28, 0, 0, 0);
    auto draw = [&]
    {
        const SchedDrawSettings settings = SchedDrawSettings::FromCurrentModel();
        std::string out;
        {
            CDisplayList list(600, 600);
            CSchedDrawing(*page.doc, page.metrics, settings).DrawGanttChart({0, 0, 600, 600}, list);
            out += Drawn(list) + "--\n";
        }
        out += Drawn(page.DrawTank(settings)) + "--\n";
        CDisplayList list;
        CSchedDrawing(*page.doc, page.metrics, settings)
            .DrawHorizontalTankGraph({0, 0, 1000, 800}, strip, 400.0, 0, 3, 2, list);
        return out + Drawn(list);
    };
    const std::string standard = draw();
    for (const char* name : {"ShowLPPeriodBordersOn", "ShowSmallGraphAxisDescriptionsOn", "ShowGraphDescriptionOn",
                             "GanttBarThickness", "SXShowControlVariablesOn", "ShowPQUORResultsOn", "MinimumBatchSize"})
    {
        CSettingItem* item = model.m_settings.m_list.FindByName(name);
        ASSERT_NE(item, nullptr) << name;
        const CString before = item->GetValueText();
        const double number = std::atof(before.GetString());
        item->SetValueText(before == "0" ? "1" : before == "1" ? "0" : std::to_string(number * 3 + 1).c_str());
        EXPECT_NE(draw(), standard) << name << " at " << item->GetValueText().str();
        item->SetValueText(before.GetString());
    }
    theApp.m_model.reset();
}
