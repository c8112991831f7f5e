/*
 * Computes where an anchored control goes when its window's client area changes size. The edge
 * flags must be set before SetProportions, which reads them, and Measure must run before
 * Reposition, which works from the recorded rectangles and margins. Reposition passes each axis to
 * Axis and stores nothing, so every resize starts from the registered layout and rounding does not
 * build up. The size clamp, the popup placement and the staged progress stand apart and share no
 * state with it.
 */
#include "platform/uicore/ControlAnchoring.h"

#include <algorithm>

int RoundAnchorProduct(float product)
{
    return static_cast<int>(product + 0.49999f);
}

void ControlAnchor::Measure(const AnchorRect& controlRect, const AnchorRect& clientRect)
{
    control = controlRect;
    client = clientRect;
    leftMargin = control.left - client.left;
    topMargin = control.top - client.top;
    rightMargin = client.right - control.right;
    bottomMargin = client.bottom - control.bottom;
}

void ControlAnchor::SetProportions(float left, float right, float top, float bottom)
{
    leftProportion = (edges & ANCHOR_LEFT) ? left : 0.0f;
    rightProportion = (edges & ANCHOR_RIGHT) ? right : 0.0f;
    topProportion = (edges & ANCHOR_TOP) ? top : 0.0f;
    bottomProportion = (edges & ANCHOR_BOTTOM) ? bottom : 0.0f;
}

namespace
{
// One axis: the low and high sides of the control for the growth.
void Axis(bool low, bool high, float growth, float lowProportion, float highProportion, int clientLow, int clientHigh,
          int lowMargin, int highMargin, int length, int& outLow, int& outHigh)
{
    // With neither flag set, both outputs keep the caller's values; with one, the length is kept;
    // with both, the control stretches. For a client of 0..200 grown to 0..300, a control at
    // 10..90 and proportions 0 and 0.5, low is 0 + 0 + 10 = 10 and high is 300 - 50 - 110 = 140.
    if (low)
    {
        outLow = clientLow + RoundAnchorProduct(growth * lowProportion) + lowMargin;
        outHigh = high ? clientHigh - RoundAnchorProduct(growth * highProportion) - highMargin : outLow + length;
    }
    else if (high)
    {
        outHigh = clientHigh - RoundAnchorProduct(growth * highProportion) - highMargin;
        outLow = outHigh - length;
    }
}
} // namespace

AnchorRect ControlAnchor::Reposition(const AnchorRect& clientNow, const AnchorRect& controlNow) const
{
    const float dW = static_cast<float>(clientNow.Width()) - static_cast<float>(client.Width());
    const float dH = static_cast<float>(clientNow.Height()) - static_cast<float>(client.Height());
    AnchorRect r = controlNow;
    Axis((edges & ANCHOR_TOP) != 0, (edges & ANCHOR_BOTTOM) != 0, dH, topProportion, bottomProportion, clientNow.top,
         clientNow.bottom, topMargin, bottomMargin, control.Height(), r.top, r.bottom);
    Axis((edges & ANCHOR_LEFT) != 0, (edges & ANCHOR_RIGHT) != 0, dW, leftProportion, rightProportion, clientNow.left,
         clientNow.right, leftMargin, rightMargin, control.Width(), r.left, r.right);
    return r;
}

void ClampTrackingRect(const AnchorSize& minimum, const AnchorSize& maximum, AnchorRect& rect)
{
    if (rect.Width() < minimum.width)
        rect.right = rect.left + minimum.width;
    else if (rect.Width() > maximum.width)
        rect.right = rect.left + maximum.width;
    if (rect.Height() < minimum.height)
        rect.bottom = rect.top + minimum.height;
    else if (rect.Height() > maximum.height)
        rect.bottom = rect.top + maximum.height;
}

AnchorRect PlacePopup(int x, int y, const AnchorSize& size, const AnchorRect& workArea)
{
    AnchorRect r;
    // For a width of 100 in an area 0..800, x = 20 gives -30, raised to 0, and x = 790 gives 740,
    // lowered to 700.
    r.left = std::min(std::max(workArea.left, x - size.width / 2), workArea.right - size.width);
    r.top = std::min(std::max(workArea.top, y), workArea.bottom - size.height);
    r.right = r.left + size.width;
    r.bottom = r.top + size.height;
    return r;
}

int CStagedProgress::BeginStage(int endPosition)
{
    m_start = m_end;
    m_end = endPosition;
    return m_start;
}

int CStagedProgress::Detail(int percent) const
{
    // Multiplying before dividing keeps the fraction: from 20 to 50 at 50 percent gives 20 + 1500
    // / 100 = 35. A stage that ends at or before its start stays at the start.
    return m_start < m_end ? m_start + (m_end - m_start) * percent / 100 : m_start;
}
