/*
 * Stores, copies and sums time intervals and their members. Fields are archived in a fixed order
 * between the schema number and its check, so a reordered line would misread existing data.
 */
#include "schedule/VRKIntervalObject.h"

using namespace vrk;

void CVRKIntervalMemberObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_dAmount);
    Io(ar, m_dAmount2);
    Io(ar, m_strName);
    CheckSchema(ar, nSchema, 0, "CVRKIntervalMemberObject");
}

void CVRKIntervalMemberObject::CopyFrom(const CVRKIntervalMemberObject& other)
{
    CopyVariants(m_arrVariants, other.m_arrVariants);
    m_dAmount = other.m_dAmount;
    m_dAmount2 = other.m_dAmount2;
    m_strName = other.m_strName;
}

void CVRKIntervalObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_dStart);
    Io(ar, m_dEnd);
    SerializeOwnedArray<CVRKIntervalMemberObject>(ar, m_arrMembers);
    ForgetMemberTotal();
    CheckSchema(ar, nSchema, 0, "CVRKIntervalObject");
}

void CVRKIntervalObject::CopyFrom(const CVRKIntervalObject& other)
{
    CopyVariants(m_arrVariants, other.m_arrVariants);
    m_dStart = other.m_dStart;
    m_dEnd = other.m_dEnd;
    CopyOwnedArray<CVRKIntervalMemberObject>(m_arrMembers, other.m_arrMembers);
    // The new members may number the same as the old ones, and the count test in MemberTotal would
    // then return the old sum.
    ForgetMemberTotal();
}

double CVRKIntervalObject::MemberTotal() const
{
    // The mark -1 differs from any size, so even an empty list is summed once, to 0.0. Amounts 2
    // and 3 give 5 with mark 2.
    if (m_nTotalMembers != m_arrMembers.GetSize())
    {
        double total = 0.0;
        for (int k = 0; k < m_arrMembers.GetSize(); ++k)
            total += m_arrMembers[k]->m_dAmount;
        m_dMemberTotal = total;
        m_nTotalMembers = m_arrMembers.GetSize();
    }
    return m_dMemberTotal;
}
