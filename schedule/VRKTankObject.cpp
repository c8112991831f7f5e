/*
 * Archives the tank graphs of a screen and the destination refineries. Member order is the record
 * layout for both directions.
 */
#include "schedule/VRKTankObject.h"

using namespace vrk;

void CVRKTankObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTank);
    Io(ar, m_lstTanks);
    IoRect(ar, m_rcGraph[0], m_rcGraph[1], m_rcGraph[2], m_rcGraph[3]);
    // CVRKScreenObject files a loaded tank under this key, so it has to be part of the record.
    Io(ar, m_strKey);
    CheckSchema(ar, nSchema, 0, "CVRKTankObject");
}

void CVRKDestinationRefineryObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strRefinery);
    Io(ar, m_strText1);
    Io(ar, m_strText2);
    Io(ar, m_adValues);
    Io(ar, m_dValue);
    // The material is not archived; a loaded object must not keep an earlier pointer.
    if (ar.IsLoading())
        m_pMaterialObject = nullptr;
    CheckSchema(ar, nSchema, 0, "CVRKDestinationRefineryObject");
}
