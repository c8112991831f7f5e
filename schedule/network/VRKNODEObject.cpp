/*
 * Makes a network node, moves it to and from an archive and tears it down with the parts it owns.
 * One Serialize serves both directions, so the order of its calls is the record layout. Two
 * settings live in the variant list instead of in fields: ClearVariantsAndObjects lays them out
 * and the accessors find them by position. Pools and assays sit in owning maps that a read only
 * adds to, so they have to be emptied first.
 */
#include "schedule/network/VRKNODEObject.h"

using namespace vrk;

CVRKNODEObject::CVRKNODEObject()
    : m_pGridMIP(std::make_unique<CVRKExcelObject>("MIP")), m_pGridPINV(std::make_unique<CVRKExcelObject>("PINV")),
      m_pGridCAPS(std::make_unique<CVRKExcelObject>("CAPS"))
{
    // SetSXMult2 stores only into an entry that exists, so the default variants have to be there
    // from the start.
    ClearVariantsAndObjects();
}

CVRKNODEObject::CVRKNODEObject(int nPeriods, int nNodeType, CString strID, CString strText, bool bEnabled,
                               bool bSumUpTanks)
    : CVRKNODEObject()
{
    m_strID = strID;
    m_strText = strText;
    m_bEnabled = bEnabled;
    m_bSumUpTanks = bSumUpTanks;
    m_nPeriods = nPeriods;
    m_nNodeType = nNodeType;
}

CVRKNODEObject::~CVRKNODEObject()
{
    DeletePools();
    DeleteAssays();
    // The grids are cleared while they still exist; their unique_ptrs free them after this body.
    // The loop follows each pointer, so all three must still be set here.
    for (CVRKExcelObject* grid : {m_pGridMIP.get(), m_pGridPINV.get(), m_pGridCAPS.get()})
        grid->Clear();
}

void CVRKNODEObject::ClearVariantsAndObjects()
{
    vrk::ClearGenericLists(m_arrVariants, m_arrObjects);
    // The 16-bit value 1, not VARIANT_TRUE.
    COleVariant separate;
    separate.vt = VT_BOOL;
    separate.boolVal = 1;
    m_arrVariants.Add(separate);
    m_arrVariants.Add(COleVariant(1.0));
}

int CVRKNODEObject::GetSeparateCrudesPerDestination() const
{
    // The raw 16-bit value is returned: a fresh node gives 1, an entry holding VARIANT_TRUE gives
    // -1. Callers should test for nonzero, not for 1.
    if (m_arrVariants.GetSize() > 0 && m_arrVariants[0].vt == VT_BOOL)
        return m_arrVariants[0].boolVal;
    // A missing or differently typed entry counts as 0, not as the default 1 of a fresh node.
    return 0;
}

double CVRKNODEObject::GetSXMult2() const
{
    if (m_arrVariants.GetSize() > 1 && m_arrVariants[1].vt == VT_R8)
        return m_arrVariants[1].dblVal;
    return 1.0;
}

void CVRKNODEObject::SetSXMult2(double d)
{
    // With fewer than two entries the value is dropped, and GetSXMult2 goes on giving 1.0.
    if (m_arrVariants.GetSize() > 1)
        m_arrVariants[1].dblVal = d;
}

void CVRKNODEObject::DeletePools()
{
    m_mapPools.DeleteAll();
}

void CVRKNODEObject::DeleteAssays()
{
    m_mapAssays.DeleteAll();
}

namespace
{
// A map of owned records, written in key order without the keys; read
// records go in under the key their own record gives (a later one of an
// equal key takes the earlier one's place).
template <class T, class KEYOF>
void SerializeRecordMap(CArchive& ar, CRBOwningMap<T>& map, KEYOF keyOf)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(map.size());
        for (auto& [key, p] : map)
            p->Serialize(ar);
        return;
    }
    const int n = ReadCount(ar, kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        auto p = std::make_unique<T>();
        p->Serialize(ar);
        // The key is taken in its own statement, before ownership of the record passes to the map.
        const CString key = keyOf(*p);
        map.Put(key, std::move(p));
    }
}
} // namespace

void CVRKNODEObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 1);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nObjectID);
    Io(ar, m_nPeriods);
    Io(ar, m_nNodeType);
    Io(ar, m_strID);
    Io(ar, m_strText);
    IoByteFlag(ar, m_bEnabled);
    // This list sets the order in the file, which differs from the class: there
    // m_dMaxETADifferenceForCrudeMixing is declared before m_dMaximumHoldingDays. Sorting it would
    // swap the two values on reading.
    for (double* d : {&m_dOverflowUnderflowTolerance, &m_dOverflowUnderflowUpdateTolerance,
                      &m_dOverflowUnderflowConvergenceTolerance, &m_dRunningTolerance, &m_dRunningUpdateTolerance,
                      &m_dRunningConvergenceTolerance, &m_dFactorLargestShip, &m_dSXMult, &m_dMaximumHoldingDays,
                      &m_dMaxETADifferenceForCrudeMixing})
        Io(ar, *d);
    IoByteFlag(ar, m_bNeedToCalcMaxBatchSize);
    if (ar.IsStoring())
        ar << static_cast<DWORD>(m_crInventoryColor);
    else
    {
        DWORD color = 0;
        ar >> color;
        m_crInventoryColor = color;
    }
    // Parts made for the node's period count, bounded by what the file holds.
    const int nPeriods = BoundedPeriods(ar, m_nPeriods);
    // Both bounds are taken before the lists are read, while their bytes still count as left. A
    // count of 12 gives 12 and 13 if the file is long enough.
    const int nSlots = BoundedPeriods(ar, m_nPeriods + 1);
    SerializeListOf<CVRKShipObject>(ar, m_listShipArrivals, nPeriods);
    SerializeListOf<CVRKShipObject>(ar, m_listShipArrivalsSortedByOptETADay, nPeriods);
    SerializeListOf<CVRKNODEPipelineObject>(ar, m_listPipelines, nSlots);
    SerializeOwnedList<CVRKNODECrudeTankObject>(ar, m_listCrudeTanks);
    SerializeListOf<CVRKNODEUnitObject>(ar, m_listUnits, nSlots);
    // Without this, a node read a second time would keep pools that the new record does not hold.
    if (ar.IsLoading())
        DeletePools();
    SerializeRecordMap(ar, m_mapPools, [](const CVRKNODEPoolObject& p) { return p.m_strPool; });
    SerializeOwnedList<CVRKCrdAllocObject>(ar, m_listCrdAlloc);
    SerializeOwnedList<CVRKCrdCutsObject>(ar, m_listCrdCuts);
    SerializeOwnedList<CVRKCrdPoolsObject>(ar, m_listCrdPools);
    SerializeOwnedList<CVRKCrdTanksObject>(ar, m_listCrdTanks);
    SerializeListOf<CVRKCAPSObject>(ar, m_listCAPS, nSlots);
    SerializeOwnedList<CVRKForwardCurveObject>(ar, m_listForwardCurve);
    SerializeOwnedList<CVRKMaterialObject>(ar, m_listPINV);
    SerializeOwnedList<CVRKReceiveObject>(ar, m_listReceipts);
    SerializeOwnedList<CVRKReceiveObject>(ar, m_listShipments);
    SerializeOwnedList<CVRKShutdownObject>(ar, m_listShutdowns);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listAssayLib);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listDedicatedCrudes);
    if (ar.IsLoading())
        DeleteAssays();
    SerializeRecordMap(ar, m_mapAssays, [](const CVRKTextValueObject& p) { return p.m_strRow; });
    IoRect(ar, m_nLeft, m_nRight, m_nTop, m_nBottom);
    IoByteFlag(ar, m_bSumUpTanks);
    // The PGUESS entries came with version 1.
    if (ar.IsLoading())
        m_listPGuess.DeleteAll();
    // A version 0 record skips this read, which is why the list is emptied above whatever the
    // version: old entries would otherwise survive.
    if (ar.IsStoring() || nVersion >= 1)
        SerializeOwnedList<CVRKTextValueObject>(ar, m_listPGuess);
    // Versions 0 and 1 (and negative ones) have always been read without the message.
    if (nVersion >= 2)
        UnknownVersion(ar, "CVRKNODEObject");
}
