/*
 * Setters compare the new value with the stored one and raise the changed bits only on a
 * difference; the Assign methods store without comparing and leave those bits as they were. For
 * dates the no-value flag is separate from the stored status, so storing a null date still clears
 * the flag.
 */
#include "util/NullableValue.h"

#include <cmath>

namespace
{
// Half a second in days.
const double kHalfSecond = 0.5 / 86400.0;

struct Parts
{
    // No real date or time has parts of -1, so two dates without valid parts compare equal and
    // neither equals a valid one.
    int a = -1, b = -1, c = -1;
    bool operator==(const Parts&) const = default;
};

Parts DateParts(const COleDateTime& dt)
{
    int y, mo, d, h, mi, s;
    Parts p;
    if (dt.GetStatus() == COleDateTime::valid && dt.GetAsParts(y, mo, d, h, mi, s))
        p = {mo, d, y};
    return p;
}

Parts TimeParts(const COleDateTime& dt)
{
    int y, mo, d, h, mi, s;
    Parts p;
    if (dt.GetStatus() == COleDateTime::valid && dt.GetAsParts(y, mo, d, h, mi, s))
        p = {h, mi, s};
    return p;
}
} // namespace

void CNullableInt::SetValue(std::int32_t nValue)
{
    // A fresh member holds 0 without a value, so the null test lets a first 0 through.
    if (nValue != m_nValue || IsNull())
    {
        m_nValue = nValue;
        MarkChanged();
    }
}

void CNullableDouble::SetValue(double dValue)
{
    // NaN differs even from itself, so setting it again marks a change.
    if (dValue != m_dValue || IsNull())
    {
        m_dValue = dValue;
        MarkChanged();
    }
}

void CNullableText::SetText(const char* pszText)
{
    if (!pszText)
        pszText = "";
    if (m_strText == pszText)
        return;
    m_strText = pszText;
    m_nFlags |= FlagChangedAny | FlagNoValue;
    if (!m_strText.IsEmpty())
        m_nFlags &= ~FlagNoValue;
}

void CNullableText::Assign(const char* pszText)
{
    m_strText = pszText ? pszText : "";
    MarkAssigned();
}

void CNullableDateTime::Store(const COleDateTime& dt)
{
    m_value.m_dt = dt.m_dt;
    m_value.m_status = dt.m_status;
    MarkChanged();
}

void CNullableDateTime::SetValue(const COleDateTime& dt)
{
    // An invalid status never counts as the same, so it is stored each time.
    const bool same = m_value.m_status == dt.m_status &&
                      (dt.m_status == COleDateTime::null ||
                       (dt.m_status == COleDateTime::valid && std::fabs(m_value.m_dt - dt.m_dt) < kHalfSecond));
    if (same && !IsNull())
        return;
    Store(dt);
}

void CNullableDateTime::SetDate(const COleDateTime& dt)
{
    if (!IsNull() && DateParts(m_value) == DateParts(dt))
        return;
    Store(dt);
}

void CNullableDateTime::SetTime(const COleDateTime& dt)
{
    // With 10:30:00 stored, 10:30:00 on another day changes nothing and the old day stays.
    if (!IsNull() && TimeParts(m_value) == TimeParts(dt))
        return;
    Store(dt);
}

void CNullableDateTime::Assign(const COleDateTime& dt)
{
    m_value.m_dt = dt.m_dt;
    m_value.m_status = dt.m_status;
    MarkAssigned();
}

void CNullableDateTime::AssignMarked(const COleDateTime& dt, BOOL bMark)
{
    Assign(dt);
    if (bMark)
        m_nFlags |= FlagMark;
    else
        m_nFlags &= ~FlagMark;
}
