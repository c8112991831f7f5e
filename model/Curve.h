// The curves of a nonlinear model: piecewise relations given as (x, y)
// points, each placed at a (row, column) position of the model. The
// nonlinear generation keeps the curves it makes terms of in the model's
// nonlinear-model lists (CQLAV_Vars::ItemCurve), which store them.
#pragma once

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

#include <memory>
#include <vector>

class CCurveValue : public CObject
{
    DECLARE_SERIAL(CCurveValue)

public:
    // Point number, x, y.
    void Serialize(CArchive& ar) override;

    int m_nPoint = 0;
    double m_dX = 0;
    double m_dY = 0;
};

class CCurve : public CObject
{
    DECLARE_SERIAL(CCurve)

public:
    explicit CCurve(int nNumber = 0) : m_nNumber(nNumber) {}

    // The point of that number; null when there is none.
    CCurveValue* FindPoint(int nPoint);
    // The point of that number, appended when there is none.
    CCurveValue& GetOrAddPoint(int nPoint);

    // Interpolation states.
    enum
    {
        InsideCurve = 0,
        LeftOfCurve = 1,  // before the first point: the first segment extended
        RightOfCurve = 2, // at or beyond the last point: the last segment extended
        BackwardSegment = 3,
    };
    // The value and slope at x on the segment of the first point whose x
    // exceeds it (the points in order); the state. A curve needs two points:
    // with fewer the value is the one point's y (0 without one), the slope 0
    // and the state BackwardSegment.
    int Interpolate(const double& x, double& y, double& slope) const;

    // Curve number twice (the second kept), equation base name, row name,
    // column name, the points.
    void Serialize(CArchive& ar) override;

    int m_nNumber;
    int m_nState = 0;      // the last interpolation's state; not stored
    CString m_strEquation; // the curve's variable, to which period and plant codes are appended
    CString m_strRowName;
    CString m_strColumnName;
    std::vector<std::unique_ptr<CCurveValue>> m_points;
};

// A model's curves; owns them.
using CCurveList = std::vector<std::unique_ptr<CCurve>>;

// Registers CCurve as the curve item class of CQLAV_Vars.
void RegisterCurveItems();
