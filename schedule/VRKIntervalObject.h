// A time slice of a material's time axis with the amount each source
// contributes within it.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/PtrArray.h"

// The amount of one source in one interval.
class CVRKIntervalMemberObject : public CObject
{
public:
    CVRKIntervalMemberObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    void CopyFrom(const CVRKIntervalMemberObject& other);
    // Ordered by the source's name (case-sensitive).
    bool operator<(const CVRKIntervalMemberObject& o) const { return m_strName.Compare(o.m_strName) < 0; }
    bool operator==(const CVRKIntervalMemberObject& o) const { return m_strName.Compare(o.m_strName) == 0; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    double m_dAmount = 0.0;
    double m_dAmount2 = 0.0;
    CString m_strName;
};

class CVRKIntervalObject : public CObject
{
public:
    CVRKIntervalObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    // Makes this interval equal to the other, members copied deeply.
    void CopyFrom(const CVRKIntervalObject& other);
    // Ordered by start.
    bool operator<(const CVRKIntervalObject& o) const { return m_dStart < o.m_dStart; }
    bool operator==(const CVRKIntervalObject& o) const { return m_dStart == o.m_dStart; }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    // The sum of the members' amounts. It is kept from one call to the next
    // while the number of members stays the same: code that changes a
    // member's amount in place calls ForgetMemberTotal, so the level curve
    // is not summed over every member of every interval at each look.
    double MemberTotal() const;
    void ForgetMemberTotal() { m_nTotalMembers = -1; }

    double m_dStart = 0.0;
    double m_dEnd = 0.0;
    CAutoDestructArray<CPtrArray, CVRKIntervalMemberObject*> m_arrMembers;

private:
    mutable double m_dMemberTotal = 0.0;
    mutable int m_nTotalMembers = -1; // members summed into m_dMemberTotal; -1 when not known
};
