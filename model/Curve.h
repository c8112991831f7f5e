// The curves of a nonlinear model: piecewise relations given as (x, y)
// points, each placed at a (row, column) position of the model.
#pragma once

#include "platform/afx/String.h"

#include <memory>
#include <vector>

class CCurveValue
{
public:
    int m_nPoint = 0;
    double m_dX = 0;
    double m_dY = 0;
};

class CCurve
{
public:
    explicit CCurve(int nNumber = 0) : m_nNumber(nNumber) {}

    // The point of that number; null when there is none.
    CCurveValue* FindPoint(int nPoint);
    // The point of that number, appended when there is none.
    CCurveValue& GetOrAddPoint(int nPoint);

    int m_nNumber;
    CString m_strRowName;
    CString m_strColumnName;
    std::vector<std::unique_ptr<CCurveValue>> m_points;
};

// A model's curves; owns them.
using CCurveList = std::vector<std::unique_ptr<CCurve>>;
