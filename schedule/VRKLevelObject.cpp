#include "schedule/VRKLevelObject.h"

using namespace vrk;

void CVRKLevelObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_dTime);
    Io(ar, m_dLevel);
    Io(ar, m_arrInIds);
    Io(ar, m_arrOutIds);
    Io(ar, m_arrSettleIds);
    Io(ar, m_arrRecursed);
    Io(ar, m_arrCut);
    Io(ar, m_arrCutProperty);
    CheckSchema(ar, nSchema, 0, "CVRKLevelObject");
}

void CVRKLevelObject::CopyFrom(const CVRKLevelObject& other)
{
    CopyVariants(m_arrVariants, other.m_arrVariants);
    m_dTime = other.m_dTime;
    m_dLevel = other.m_dLevel;
    CopyValues(m_arrInIds, other.m_arrInIds);
    CopyValues(m_arrOutIds, other.m_arrOutIds);
    CopyValues(m_arrSettleIds, other.m_arrSettleIds);
    CopyValues(m_arrRecursed, other.m_arrRecursed);
    CopyValues(m_arrCut, other.m_arrCut);
    CopyValues(m_arrCutProperty, other.m_arrCutProperty);
}
