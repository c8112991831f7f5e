/*
 * Archives a stream together with its qualities, and separately a stream's identification. The
 * qualities are nested in the stream's record, each with a schema number of its own.
 */
#include "schedule/VRKStreamObject.h"

using namespace vrk;

void CVRKQrQualityObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    Io(ar, m_arrValues);
    CheckSchema(ar, nSchema, 0, "CVRKQrQualityObject");
}

void CVRKStreamObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strName);
    Io(ar, m_strDescription);
    SerializeOwnedArray<CVRKQrQualityObject>(ar, m_arrQualities);
    CheckSchema(ar, nSchema, 0, "CVRKStreamObject");
}

// Unlike the two records above, this one has no generic lists between schema number and name.
void CStrmIdObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    Io(ar, m_strName);
    Io(ar, m_strDescription);
    CheckSchema(ar, nSchema, 0, "CStrmIdObject");
}
