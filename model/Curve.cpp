/*
 * Holds curve points in the order they were added or loaded, finds y by linear interpolation
 * between neighbours, and reads and writes curves through an archive. Nothing here sorts the
 * points, so Interpolate depends on their having been added by rising x. Initialising a file-level
 * constant registers CCurve with CQLAV_Vars, without a call from elsewhere.
 */
#include "model/Curve.h"

#include "model/nonlinear/QLAV_Vars.h"
#include "platform/afx/Archive.h"

IMPLEMENT_SERIAL(CCurveValue, CObject, 1)
IMPLEMENT_SERIAL(CCurve, CObject, 1)

namespace
{
const bool registered = (RegisterCurveItems(), true);
}

void RegisterCurveItems()
{
    CQLAV_Vars::SetItemClass(CQLAV_Vars::ItemCurve, RUNTIME_CLASS(CCurve));
}

void CCurveValue::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_nPoint << m_dX << m_dY;
    else
        ar >> m_nPoint >> m_dX >> m_dY;
}

CCurveValue* CCurve::FindPoint(int nPoint)
{
    for (auto& p : m_points)
        if (p->m_nPoint == nPoint)
            return p.get();
    return nullptr;
}

CCurveValue& CCurve::GetOrAddPoint(int nPoint)
{
    if (CCurveValue* p = FindPoint(nPoint))
        return *p;
    m_points.push_back(std::make_unique<CCurveValue>());
    m_points.back()->m_nPoint = nPoint;
    return *m_points.back();
}

int CCurve::Interpolate(const double& x, double& y, double& slope) const
{
    const std::size_t n = m_points.size();
    slope = 0;
    if (n < 2)
    {
        y = n == 1 ? m_points[0]->m_dY : 0.0;
        return BackwardSegment;
    }
    // Passes over the points up to the first whose x exceeds the given one, so a point's own x
    // belongs to the segment on its right. For (0,0), (10,20), (20,30): x = 10 gives y 20 with
    // slope 1, x = -5 gives -10 with slope 2, and x = 20 is already RightOfCurve with y 30.
    std::size_t i = 0;
    while (i < n && !(m_points[i]->m_dX > x))
        ++i;
    int state = InsideCurve;
    std::size_t left = 0;
    if (i == 0)
        state = LeftOfCurve;
    else if (i == n)
    {
        state = RightOfCurve;
        left = n - 2;
    }
    else
        left = i - 1;
    const CCurveValue& a = *m_points[left];
    const CCurveValue& b = *m_points[left + 1];
    // A segment that runs backwards, or has no width, has no slope.
    if (a.m_dX > b.m_dX || a.m_dX == b.m_dX)
    {
        y = a.m_dY;
        return BackwardSegment;
    }
    slope = (b.m_dY - a.m_dY) / (b.m_dX - a.m_dX);
    y = (x - a.m_dX) * slope + a.m_dY;
    return state;
}

void CCurve::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_nNumber << m_nNumber << m_strEquation << m_strRowName << m_strColumnName
           << static_cast<int>(m_points.size());
        for (auto& p : m_points)
            p->Serialize(ar);
        return;
    }
    int first = 0, count = 0;
    // The order must match the storing branch; the first of the two numbers is read only to move
    // past it.
    ar >> first >> m_nNumber >> m_strEquation >> m_strRowName >> m_strColumnName >> count;
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_points.clear();
    for (int i = 0; i < count; ++i)
    {
        auto p = std::make_unique<CCurveValue>();
        p->Serialize(ar);
        m_points.push_back(std::move(p));
    }
}
