#include "schedule/document/SchedViewState.h"

#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedDrawing.h"
#include "schedule/document/SchedHelpers.h"

#include <algorithm>

namespace
{
bool Inside(int x, int y, int left, int top, int right, int bottom)
{
    return x >= left && x < right && y >= top && y < bottom;
}

template <class F>
void ForEachBatch(CSchedDoc& doc, CVRKScreenObject* onlyScreen, F f)
{
    for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = doc.m_listScreens.GetNext(pos);
        if (onlyScreen && screen != onlyScreen)
            continue;
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
        {
            CVRKUnitObject* unit = screen->m_lstUnits.GetNext(u);
            for (int p = 1; p <= doc.m_nLastScheduledPeriod && p < static_cast<int>(unit->m_paBatches.size()); ++p)
            {
                CVRKBatchList& list = *unit->m_paBatches[static_cast<size_t>(p)];
                for (int i = 0; i < list.GetSize(); ++i)
                    if (!f(*screen, *unit, *list[i]))
                        return;
            }
        }
    }
}

// The first active screen, or null.
CVRKScreenObject* FirstActive(CSchedDoc& doc)
{
    for (POSITION pos = doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = doc.m_listScreens.GetNext(pos);
        if (screen->m_bActive)
            return screen;
    }
    return nullptr;
}
} // namespace

bool CSchedViewState::IsSelected(const CVRKBatchObject& b)
{
    return b.m_bAux1;
}

void CSchedViewState::SetSelected(CVRKBatchObject& b, bool bSelected)
{
    b.m_bAux1 = bSelected;
}

SchedViewAnswer CSchedViewState::SelectAtPoint(int x, int y)
{
    SchedViewAnswer answer;
    const int mode = m_doc.m_nDisplayMode;
    if (mode >= kDisplayTankGraphFirst && mode <= kDisplayTankGraphLast &&
        Inside(x, y, m_flowBars.strip.left, m_flowBars.strip.top, m_flowBars.strip.right, m_flowBars.strip.bottom))
        return answer;
    if (mode == kDisplayFlowsheetEdit)
    {
        const int sx = m_doc.m_nFlowsheetSizeX, sy = m_doc.m_nFlowsheetSizeY;
        for (auto& [name, material] : m_doc.m_mapMaterials)
            if (Inside(x, y, material->m_nExtraA, material->m_nExtraB, material->m_nExtraA + sx,
                       material->m_nExtraB + sy))
            {
                m_doc.m_pEditMaterial = material;
                m_doc.m_pEditUnit = nullptr;
                answer = {SchedRedraw::InvalidateErase, IDS_SCHED_MOVE_TANK};
            }
        for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos;)
        {
            CVRKScreenObject* screen = m_doc.m_listScreens.GetNext(pos);
            for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
            {
                CVRKUnitObject* unit = screen->m_lstUnits.GetNext(u);
                if (Inside(x, y, unit->m_nPosX, unit->m_nPosY, unit->m_nPosX + sx, unit->m_nPosY + sy * 3 / 2))
                {
                    m_doc.m_pEditUnit = unit;
                    m_doc.m_pEditMaterial = nullptr;
                    answer = {SchedRedraw::Invalidate, IDS_SCHED_MOVE_UNIT};
                }
            }
        }
        return answer;
    }
    for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos;)
    {
        CVRKScreenObject* screen = m_doc.m_listScreens.GetNext(pos);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
            screen->m_lstUnits.GetNext(u)->m_bViewFlag = false;
    }
    ForEachBatch(m_doc, nullptr,
                 [](CVRKScreenObject&, CVRKUnitObject&, CVRKBatchObject& b)
                 {
                     SetSelected(b, false);
                     return true;
                 });
    m_doc.m_bSelectionShown = false;

    CVRKScreenObject* active = FirstActive(m_doc);
    if (mode == kDisplayGantt && active)
    {
        int position = 0;
        for (auto& [name, tank] : active->m_mapTanks)
        {
            if (tank->m_strTank != "(empty)" &&
                Inside(x, y, tank->m_rcGraph[0], tank->m_rcGraph[1], tank->m_rcGraph[2], tank->m_rcGraph[3]))
            {
                m_doc.m_pCurrentTank = m_doc.FindMaterial(tank->m_strTank);
                m_doc.m_bCompositeTank = tank->m_lstTanks.GetCount() > 1;
                m_doc.m_nReturnMode = kDisplayGantt;
                m_doc.m_nDisplayMode = kDisplayTankGraphFirst + position;
                return {SchedRedraw::InvalidateErase, IDS_SCHED_READY};
            }
            ++position;
        }
    }
    if (active)
        ForEachBatch(m_doc, active,
                     [&](CVRKScreenObject&, CVRKUnitObject& unit, CVRKBatchObject& b)
                     {
                         if (Inside(x, y, b.m_nAux1, b.m_nAux2, b.m_nAux3 + 1, b.m_nAux4 + 1))
                         {
                             unit.m_bViewFlag = true;
                             SetSelected(b, true);
                             m_doc.m_bSelectionShown = true;
                             m_doc.m_rcSelection[0] = b.m_nAux1;
                             m_doc.m_rcSelection[1] = b.m_nAux2;
                             m_doc.m_rcSelection[2] = b.m_nAux3;
                             m_doc.m_rcSelection[3] = b.m_nAux4;
                             answer.redraw = SchedRedraw::Invalidate;
                         }
                         return true;
                     });
    if (m_doc.m_nReturnMode != 0)
    {
        m_doc.m_nDisplayMode = m_doc.m_nReturnMode;
        m_doc.m_nReturnMode = 0;
        m_doc.m_pCurrentTank = nullptr;
        m_doc.m_bCompositeTank = false;
        answer.redraw = SchedRedraw::InvalidateErase;
    }
    return answer;
}

SchedViewAnswer CSchedViewState::OnScheduleKey(UINT key, bool bActiveScreenOnly, bool bControl, double dStepHours)
{
    SchedViewAnswer answer;
    CVRKUnitObject* unit = nullptr;
    CVRKBatchObject* batch = nullptr;
    for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos && !batch;)
    {
        CVRKScreenObject* screen = m_doc.m_listScreens.GetNext(pos);
        if (bActiveScreenOnly && !screen->m_bActive)
            continue;
        ForEachBatch(m_doc, screen,
                     [&](CVRKScreenObject&, CVRKUnitObject& u, CVRKBatchObject& b)
                     {
                         if (!IsSelected(b))
                             return true;
                         unit = &u;
                         batch = &b;
                         return false;
                     });
    }
    const int mode = m_doc.m_nDisplayMode;
    if (!batch && mode != kDisplayFlowsheetEdit)
        return answer;
    if (batch && m_doc.m_bTrackSelection)
    {
        int* r = m_doc.m_rcSelection;
        r[0] = batch->m_nAux1, r[1] = batch->m_nAux2, r[2] = batch->m_nAux3, r[3] = batch->m_nAux4;
        ForEachBatch(m_doc, nullptr,
                     [&](CVRKScreenObject& screen, CVRKUnitObject& u, CVRKBatchObject& b)
                     {
                         if (screen.m_bActive && u.m_bViewFlag)
                         {
                             r[0] = std::min(r[0], b.m_nAux1);
                             r[1] = std::min(r[1], b.m_nAux2);
                             r[2] = std::max(r[2], b.m_nAux3);
                             r[3] = std::max(r[3], b.m_nAux4);
                         }
                         return true;
                     });
    }
    const double step = dStepHours / 24.0;
    const bool flowsheet =
        mode == kDisplayFlowsheet || mode == kDisplayFlowsheetForward || mode == kDisplayFlowsheetBackward;
    switch (key)
    {
    case kSchedKeyReturn:
        if (!batch)
            break;
        m_doc.m_bSelectionShown = false;
        answer.bOpenBatchInfo = true;
        answer.pUnit = unit;
        answer.pBatch = batch;
        SetSelected(*batch, false);
        answer.redraw = SchedRedraw::Invalidate;
        break;
    case kSchedKeyEscape:
        if (batch)
            SetSelected(*batch, false);
        m_doc.m_bSelectionShown = false;
        m_doc.m_pEditMaterial = nullptr;
        m_doc.m_pEditUnit = nullptr;
        if (mode == kDisplayFlowsheetEdit)
            m_doc.m_nDisplayMode = kDisplayFlowsheet;
        answer.nStatusId = IDS_SCHED_READY;
        answer.redraw = SchedRedraw::InvalidateErase;
        break;
    case kSchedKeyLeft:
    case kSchedKeyUp:
    case kSchedKeyRight:
    case kSchedKeyDown:
    {
        const bool later = key == kSchedKeyRight || key == kSchedKeyDown;
        if (flowsheet)
            break;
        if (mode == kDisplayFlowsheetEdit)
        {
            const int dy = later ? 5 : -5;
            if (m_doc.m_pEditMaterial)
                m_doc.m_pEditMaterial->m_nExtraB += dy;
            if (m_doc.m_pEditUnit)
                m_doc.m_pEditUnit->m_nPosY += dy;
            answer.redraw = SchedRedraw::InvalidateErase;
            break;
        }
        const int p = batch->m_nPeriod;
        const double duration = batch->m_dEndTime - batch->m_dStartTime;
        double start = batch->m_dStartTime + (later ? step : -step);
        double end = batch->m_dEndTime + (later ? step : -step);
        if (!later && (m_doc.m_aPeriodStarts[p] > start || bControl))
        {
            start = m_doc.m_aPeriodStarts[p];
            end = start + duration;
        }
        if (later && (end > m_doc.m_aPeriodEnds[p] || bControl))
        {
            end = m_doc.m_aPeriodEnds[p];
            start = end - duration;
        }
        MoveBatch(*unit, *batch, start, end);
        answer.redraw = SchedRedraw::Invalidate;
        break;
    }
    case kSchedKeyF7:
    case kSchedKeyF8:
        m_doc.m_nDisplayMode = key == kSchedKeyF7 ? kDisplayFlowsheetBackward : kDisplayFlowsheetForward;
        m_doc.m_pEditMaterial = nullptr;
        m_doc.m_pEditUnit = nullptr;
        answer.redraw = SchedRedraw::Invalidate;
        break;
    default: break;
    }
    return answer;
}

void CSchedViewState::MoveBatch(CVRKUnitObject& unit, CVRKBatchObject& batch, double dStart, double dEnd)
{
    m_doc.Scheduler().MoveBatch(m_doc, unit, batch, dStart, dEnd);
    m_doc.ComputeMaterialLevels();
    m_doc.Scheduler().ComputeMaterialLimitViolations(m_doc, batch.m_nPeriod);
}

bool CSchedViewState::IsOnGanttBar(int x, int y) const
{
    CVRKScreenObject* active = FirstActive(m_doc);
    if (!active)
        return false;
    bool on = false;
    ForEachBatch(m_doc, active,
                 [&](CVRKScreenObject&, CVRKUnitObject&, CVRKBatchObject& b)
                 {
                     // Right and bottom edges excluded: a bar of no height is never hit.
                     on = Inside(x, y, b.m_nAux1, b.m_nAux2, b.m_nAux3, b.m_nAux4);
                     return !on;
                 });
    return on;
}

bool CSchedViewState::FlowBarInfoAt(int x, int y, SchedRunInfo& info) const
{
    const DlRect& s = m_flowBars.strip;
    if (!Inside(x, y, s.left, s.top, s.right, s.bottom))
        return false;
    const SchedFlowBar* bar = nullptr;
    for (const SchedFlowBar& b : m_flowBars.bars)
        if (Inside(x, y, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom))
        {
            bar = &b;
            break;
        }
    if (!bar || !bar->pMaterial)
        return false;
    const auto& intervals = bar->pMaterial->m_arrIntervals;
    auto memberAmount = [&](int i, double& amount)
    {
        const CVRKIntervalObject& interval = *intervals[i];
        if (bar->nMember >= interval.m_arrMembers.GetSize())
            return false;
        amount = interval.m_arrMembers[bar->nMember]->m_dAmount;
        return amount != 0 && m_doc.FindPeriodAtTime((interval.m_dStart + interval.m_dEnd) / 2) == bar->nPeriod;
    };
    double total = intervals[bar->nInterval]->m_arrMembers[bar->nMember]->m_dAmount;
    double start = intervals[bar->nInterval]->m_dStart, end = intervals[bar->nInterval]->m_dEnd;
    double amount = 0.0;
    for (int i = bar->nInterval - 1; i >= 0 && memberAmount(i, amount); --i)
    {
        total += amount;
        start = intervals[i]->m_dStart;
    }
    for (int i = bar->nInterval + 1; i < intervals.GetSize() && memberAmount(i, amount); ++i)
    {
        total += amount;
        end = intervals[i]->m_dEnd;
    }
    auto when = [this](double t)
    {
        CString text;
        text.Format("%s   (%.3f)", COleDateTime(m_doc.m_dtStart.m_dt + t).Format("%x %H:%M").GetString(), t);
        return text;
    };
    const double days = end - start;
    info.unit.Empty();
    info.from = when(start);
    info.to = when(end);
    info.amount.Format("%10.3f", total);
    info.rate.Format("%10.3f", days != 0 ? total / days : 0.0);
    info.days.Format("%.3f", days);
    return true;
}

bool CSchedViewState::ToolTipAt(int x, int y, const DlRect& client, bool bShowGraphDescription, SchedToolTip& tip) const
{
    const CVRKMaterialObject* m = m_doc.m_pCurrentTank;
    if (!m || m_doc.m_bPrinting)
        return false;
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    const int bx = (R - L) / 10, by = (B - T) / 10, g = bShowGraphDescription ? 30 : 0;
    tip = SchedToolTip{};
    tip.box = {R - bx, T + 2, R - 2, T + by * 3 / 4 - 2};
    if (!m_doc.m_bScheduleLoaded || !Inside(x, y, L + bx + g, T + by, R - bx, B - by))
        return true;
    const double left = L + bx + g, right = R - bx;
    const double t = right != left ? (x - left) / (right - left) * sched::At(m_doc.m_aPeriodLengths, 0) : 0.0;
    tip.time = COleDateTime(m_doc.m_dtStart.m_dt + t).Format("%x %H:%M").Left(132);
    if (m_doc.m_bCompositeTank)
    {
        const double top = T + by, bottom = B - by;
        const double v = m_flowBars.dGraphMax - (bottom != top ? (y - top) / (bottom - top) : 0.0) *
                                                    (m_flowBars.dGraphMax - m_flowBars.dGraphMin);
        tip.value.Format("%7.3f", v);
        return true;
    }
    // The level at t between the two level points around it; none at or
    // after the last point.
    for (int i = 1; i < m->m_arrLevels.GetSize(); ++i)
    {
        const CVRKLevelObject& a = *m->m_arrLevels[i - 1];
        const CVRKLevelObject& b = *m->m_arrLevels[i];
        if (!(b.m_dTime > t))
            continue;
        const double span = b.m_dTime - a.m_dTime;
        const double level = span != 0 ? a.m_dLevel + (b.m_dLevel - a.m_dLevel) * (t - a.m_dTime) / span : b.m_dLevel;
        const double tolerance = m->m_dTolerance >= 1e30 ? m_doc.m_dTankTolerance : m->m_dTolerance;
        const double band = (m->m_dMax - m->m_dMin) * tolerance;
        tip.bValueRed = level < m->m_dMin - band || level > m->m_dMax + band;
        tip.value.Format("%7.3f", level);
        break;
    }
    return true;
}
