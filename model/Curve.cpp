#include "model/Curve.h"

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
