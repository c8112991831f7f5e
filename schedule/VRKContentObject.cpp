/*
 * Stores, loads and copies a named pair of number arrays, the coefficients and the activities.
 */
#include "schedule/VRKContentObject.h"

using namespace vrk;

CVRKContentObject::CVRKContentObject(int nSize)
{
    m_arrCoefficients.SetSize(nSize);
    m_arrActivities.SetSize(nSize);
}

void CVRKContentObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    Io(ar, m_arrCoefficients);
    Io(ar, m_arrActivities);
    CheckSchema(ar, nSchema, 0, "CVRKContentObject");
}

// The target keeps its own m_arrObjects. Both number arrays take the source's length, whatever
// size they had before.
void CVRKContentObject::CopyFrom(const CVRKContentObject& other)
{
    CopyVariants(m_arrVariants, other.m_arrVariants);
    m_strName = other.m_strName;
    CopyValues(m_arrCoefficients, other.m_arrCoefficients);
    CopyValues(m_arrActivities, other.m_arrActivities);
}
