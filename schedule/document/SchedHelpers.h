// Small helpers the schedule document's files share.
#pragma once

#include "schedule/VRKArchive.h"

namespace sched
{
// Entry i of a per-period array, 0 outside it.
inline double At(const CVRKDoubleArray& a, int i)
{
    return i >= 0 && i < a.GetSize() ? a[i] : 0.0;
}

inline bool Flag(const CVRKFlagArray& a, int i)
{
    return i >= 0 && i < a.GetSize() && a[i];
}

// The name of a transfer line's or shipment's mode n: "0" to "9", then "A", "B", ...
inline CString ModeNameOf(int n)
{
    CString name;
    if (n < 10)
        name.Format("%d", n);
    else
        name.Format("%c", n + 55);
    return name;
}
} // namespace sched

#include "platform/afx/TypedPtrList.h"
#include "schedule/VRKScreenObject.h"
#include "schedule/VRKUnitObject.h"

namespace sched
{
// Calls f(unit) for every unit of every screen, in list order.
template <class F>
void ForEachScreenUnit(const CTypedPtrList<CPtrList, CVRKScreenObject*>& screens, F&& f)
{
    for (POSITION s = screens.GetHeadPosition(); s;)
    {
        CVRKScreenObject* screen = screens.GetNext(s);
        for (POSITION u = screen->m_lstUnits.GetHeadPosition(); u;)
            f(*screen->m_lstUnits.GetNext(u));
    }
}
} // namespace sched
