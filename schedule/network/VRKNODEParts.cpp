/*
 * Sets up, copies and archives the parts that a network node is made of. Each Serialize runs its
 * calls in one order for both directions, so that order is the record layout. Records nest: a
 * pipeline holds units, a unit holds modes and tanks, a mode holds tanks again, and each level
 * reads the one below. Parts with per-period arrays are made with a provisional count, and the
 * arrays in the record then decide the real length. Settings without a field of their own sit in
 * the variant list at positions fixed by ClearVariantsAndObjects.
 */
#include "schedule/network/VRKNODEParts.h"

#include "schedule/VRKGLOBALObjects.h"

using namespace vrk;

namespace vrk
{
// Parts made for a period count taken from the file size their per-period
// arrays before they read them, and the record then replaces the arrays.
// The count is bounded by the bytes left, so a damaged count allocates
// nothing the file could not hold; a part that reads its record whole ends
// the same either way.
int BoundedPeriods(CArchive& ar, int nPeriods)
{
    // The bytes left are counted in whole doubles: with room for 50, a count of 1000 comes back as
    // 50 and a count of 20 stays 20.
    const ULONGLONG nLeft = ar.GetBytesLeft() / kDoubleBytes;
    // The sign is tested before the cast, because a negative count cast to ULONGLONG would become
    // huge and give nLeft instead of 0. The result is never above nPeriods, so the cast back to
    // int loses nothing.
    return nPeriods < 0 ? 0 : static_cast<int>(std::min<ULONGLONG>(static_cast<ULONGLONG>(nPeriods), nLeft));
}

void IoCrudeSet(CArchive& ar, CRBMap<CString>& crudes)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(crudes.size());
        for (auto& [key, value] : crudes)
        {
            // Io also reads into its string and so needs one it may change; the copy leaves the
            // key, which orders the map, untouched.
            CString name = key;
            Io(ar, name);
        }
        return;
    }
    crudes.clear();
    const int n = ReadCount(ar, kStringBytes);
    for (int i = 0; i < n; ++i)
    {
        CString name;
        Io(ar, name);
        // Only names are in the file, so the value is rebuilt from the key. A name that occurs
        // twice ends as one entry, and the set may be smaller than the count read.
        crudes[name] = name;
    }
}

// The three constraint lists of a tank or a mode; records are made for one period.
void SerializeConstraints(CArchive& ar, CVRKCrudeConstraintList& crudes, CVRKCutConstraintList& cuts,
                          CVRKCutPropertyConstraintList& properties)
{
    // Tank and mode records both contain these three lists in this order, so a change here alters
    // both formats.
    SerializeListOf<CVRKCrudeMix_CrudeObject>(ar, crudes, 1);
    SerializeListOf<CVRKCrudeMix_CutObject>(ar, cuts, 1);
    SerializeListOf<CVRKCrudeMix_CutPropertyObject>(ar, properties, 1);
}
} // namespace vrk

// ---- crude tank ----

CVRKNODECrudeTankObject::CVRKNODECrudeTankObject(CString strID, CString strText, CString strIDForExcel,
                                                 int nMaxMixComponents, double dMinCompSize, double dFixBatchSize,
                                                 double dMinBatchSize, double dMaxBatchSize, double dMaxETADifference)
    : m_strID(strID), m_strText(strText), m_strIDForExcel(strIDForExcel), m_nMaxMixComponents(nMaxMixComponents),
      m_dMinCompSize(dMinCompSize), m_dFixBatchSize(dFixBatchSize), m_dMinBatchSize(dMinBatchSize),
      m_dMaxBatchSize(dMaxBatchSize), m_dMaxETADifference(dMaxETADifference)
{
}

void CVRKNODECrudeTankObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    // The reserved numbers are carried through unchanged, since they hold their places in the
    // record; dropping one would shift the fields behind it.
    Io(ar, m_nReserved1);
    Io(ar, m_nReserved2);
    Io(ar, m_strID);
    Io(ar, m_strText);
    Io(ar, m_strIDForExcel);
    Io(ar, m_nMaxMixComponents);
    for (double* d : {&m_dMinCompSize, &m_dFixBatchSize, &m_dMinBatchSize, &m_dMaxBatchSize})
        Io(ar, *d);
    for (int* n : {&m_nReserved3, &m_nReserved4, &m_nReserved5, &m_nReserved6})
        Io(ar, *n);
    SerializeConstraints(ar, m_listCrudeConstraints, m_listCutConstraints, m_listCutPropertyConstraints);
    SerializeMixCount(ar, m_listSpecialMixes);
    Io(ar, m_listSpikeCrudes);
    // The version read at the top is checked only here, after the fields. Members outside the
    // record keep their values on reading: a default-constructed tank still has -9999.0 in
    // m_dMaxETADifference afterwards.
    CheckSchema(ar, nVersion, 0, "CVRKNODECrudeTankObject");
}

void CVRKNODECrudeTankObject::CopyFrom(const CVRKNODECrudeTankObject& s)
{
    // Copying a tank onto itself would not end once a list has an entry: append walks the source
    // while adding to its tail, so there would be a next entry at each step.
    if (&s == this)
        return;
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_nReserved1 = s.m_nReserved1;
    m_nReserved2 = s.m_nReserved2;
    m_strID = s.m_strID;
    m_strText = s.m_strText;
    m_strIDForExcel = s.m_strIDForExcel;
    m_nMaxMixComponents = s.m_nMaxMixComponents;
    m_dMinCompSize = s.m_dMinCompSize;
    m_dFixBatchSize = s.m_dFixBatchSize;
    m_dMinBatchSize = s.m_dMinBatchSize;
    m_dMaxBatchSize = s.m_dMaxBatchSize;
    m_nAux1 = s.m_nAux1;
    m_dMaxETADifference = s.m_dMaxETADifference;
    m_nReserved3 = s.m_nReserved3;
    m_nReserved4 = s.m_nReserved4;
    m_nReserved5 = s.m_nReserved5;
    m_nReserved6 = s.m_nReserved6;
    // The copied entries come after those this tank holds already.
    auto append = [](auto& to, const auto& from, auto make)
    {
        // The target gets new records of its own. A tank with two constraints that takes three
        // ends with five, and copying the same source again adds the three once more.
        for (POSITION pos = from.GetHeadPosition(); pos;)
        {
            auto p = make();
            p->CopyFrom(*from.GetNext(pos));
            // The list takes a raw pointer, so p gives the record up only after it is filled; if
            // CopyFrom throws, p still frees it.
            to.AddTail(p.release());
        }
    };
    append(m_listCrudeConstraints, s.m_listCrudeConstraints,
           [] { return std::make_unique<CVRKCrudeMix_CrudeObject>(1); });
    append(m_listCutConstraints, s.m_listCutConstraints, [] { return std::make_unique<CVRKCrudeMix_CutObject>(1); });
    append(m_listCutPropertyConstraints, s.m_listCutPropertyConstraints,
           [] { return std::make_unique<CVRKCrudeMix_CutPropertyObject>(1); });
    append(m_listSpecialMixes, s.m_listSpecialMixes, [] { return std::make_unique<CVRKMixObject>(); });
    for (POSITION pos = s.m_listSpikeCrudes.GetHeadPosition(); pos;)
        m_listSpikeCrudes.AddTail(s.m_listSpikeCrudes.GetNext(pos));
    for (int i = 0; i < s.m_astrSpecialMixInfeas.GetSize(); ++i)
        m_astrSpecialMixInfeas.Add(s.m_astrSpecialMixInfeas[i]);
    for (int i = 0; i < s.m_astrSpecialMixFeas.GetSize(); ++i)
        m_astrSpecialMixFeas.Add(s.m_astrSpecialMixFeas[i]);
    // Here equal keys merge: a crude known to both tanks stays one entry and takes the source's
    // value, unlike the lists above, where repeats pile up.
    for (const auto& [key, value] : s.m_mapCrudes)
        m_mapCrudes[key] = value;
    m_nAux2 = s.m_nAux2;
    m_nAux3 = s.m_nAux3;
    m_nAux4 = s.m_nAux4;
    m_nAux5 = s.m_nAux5;
    m_nAux6 = s.m_nAux6;
    m_nAux7 = s.m_nAux7;
    // Only the pointer is copied, so both tanks then refer to the same material object.
    m_pMaterialObject = s.m_pMaterialObject;
}

// ---- unit mode ----

CVRKNODEModeObject::CVRKNODEModeObject(CString strID, CString strText, CString strUnit, CString strPipeline,
                                       double dStart, double dMinBatch, CString strIDForExcel)
    : m_strID(strID), m_strText(strText), m_strUnit(strUnit), m_strPipeline(strPipeline), m_dStart(dStart),
      m_dMinBatch(dMinBatch), m_strIDForExcel(strIDForExcel)
{
}

void CVRKNODEModeObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 1);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strID, &m_strText, &m_strUnit, &m_strPipeline})
        Io(ar, *s);
    Io(ar, m_dStart);
    Io(ar, m_dMinBatch);
    Io(ar, m_strIDForExcel);
    SerializeConstraints(ar, m_listCrudeConstraints, m_listCutConstraints, m_listCutPropertyConstraints);
    SerializeMixCount(ar, m_listSpecialMixes);
    // These two name lists are part of the mode's record, while the tank leaves its lists of the
    // same names out.
    Io(ar, m_astrSpecialMixInfeas);
    Io(ar, m_astrSpecialMixFeas);
    SerializeOwnedList<CVRKNODECrudeTankObject>(ar, m_listSourceTanks);
    SerializeOwnedList<CVRKNODECrudeTankObject>(ar, m_listDestinationTanks);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listThroughputVectors);
    IoCrudeSet(ar, m_mapCrudes);
    SerializeOwnedList<CVRKTextValueObject>(ar, m_listCrdcutsDestinations);
    // The Crdcuts groups came with version 1; each is preceded by its period count.
    if (ar.IsStoring())
    {
        ar << static_cast<int>(m_listCrdcutsGroups.GetCount());
        for (POSITION pos = m_listCrdcutsGroups.GetHeadPosition(); pos;)
        {
            CVRKCrdcutsGroupsObject* p = m_listCrdcutsGroups.GetNext(pos);
            // The reader needs the count to construct the object, so it goes ahead of the record.
            // An m_adMin of 13 entries is written as 12; an empty one is written as -1, which
            // BoundedPeriods turns into 0 on reading.
            ar << static_cast<int>(p->m_adMin.GetSize() - 1);
            p->Serialize(ar);
        }
    }
    else
    {
        // This stands outside the version test so that reading a version 0 record leaves no groups
        // from before.
        m_listCrdcutsGroups.DeleteAll();
        if (nVersion >= 1)
        {
            // An entry is an int for the period count followed by the record, hence the sum of the
            // two sizes.
            const int n = ReadCount(ar, kIntBytes + kRecordBytes);
            for (int i = 0; i < n; ++i)
            {
                int nPeriods = 0;
                ar >> nPeriods;
                auto p = std::make_unique<CVRKCrdcutsGroupsObject>(BoundedPeriods(ar, nPeriods));
                p->Serialize(ar);
                m_listCrdcutsGroups.AddTail(p.release());
            }
        }
    }
    // Versions 0 and 1 (and negative ones) have always been read without the message.
    if (nVersion >= 2)
        UnknownVersion(ar, "CVRKNODEModeObject");
}

// ---- unit ----

CVRKNODEUnitObject::CVRKNODEUnitObject(int nPeriods)
{
    // For 12 periods each array gets 13 entries. The default constructor leaves both arrays empty.
    SizeUnsetLimits(m_adMinRate, m_adMaxRate, nPeriods);
}

void CVRKNODEUnitObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strID);
    Io(ar, m_strText);
    Io(ar, m_strIDForExcel);
    Io(ar, m_dMinBatch);
    Io(ar, m_dMinBatchIdle);
    IoByteFlag(ar, m_bEqualRates);
    Io(ar, m_adMinRate);
    Io(ar, m_adMaxRate);
    Io(ar, m_strType);
    SerializeOwnedList<CVRKNODECrudeTankObject>(ar, m_listSourceTanks);
    SerializeOwnedList<CVRKNODECrudeTankObject>(ar, m_listDestinationTanks);
    // The modes bring tank lists of their own, separate from the unit's two lists above.
    SerializeOwnedList<CVRKNODEModeObject>(ar, m_listModes);
    IoRect(ar, m_nLeft, m_nRight, m_nTop, m_nBottom);
    CheckSchema(ar, nVersion, 0, "CVRKNODEUnitObject");
}

// ---- pool ----

void CVRKNODEPoolObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strPool);
    // m_nReserved1 and m_nReserved2 are not in this record, unlike the tank's fields of the same
    // names.
    Io(ar, m_strAssays);
    CheckSchema(ar, nVersion, 0, "CVRKNODEPoolObject");
}

// ---- crude mix and linefill ----

void CVRKMischungObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strID);
    Io(ar, m_nMX);
    Io(ar, m_astrCrudes);
    CheckSchema(ar, nVersion, 0, "CVRKMischungObject");
}

void CVRKMischungObject::CopyFrom(const CVRKMischungObject& s)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
    m_strID = s.m_strID;
    m_nMX = s.m_nMX;
    CopyValues(m_astrCrudes, s.m_astrCrudes);
}

CVRKLinefillObject::CVRKLinefillObject()
{
    ClearVariantsAndObjects();
}

// CObject cannot be copied, so the base is made afresh and the members are named one by one. A new
// field has to be added to this list, or copies will silently lack it.
CVRKLinefillObject::CVRKLinefillObject(const CVRKLinefillObject& s)
    : CObject(), m_strTag(s.m_strTag), m_strID(s.m_strID), m_strText(s.m_strText), m_strCrude(s.m_strCrude),
      m_strShip(s.m_strShip), m_strSourceTank(s.m_strSourceTank), m_dtFrom(s.m_dtFrom), m_dtTo(s.m_dtTo),
      m_dtETA(s.m_dtETA), m_dAmount(s.m_dAmount), m_dCost(s.m_dCost)
{
    CopyVariants(m_arrVariants, s.m_arrVariants);
}

void CVRKLinefillObject::ClearVariantsAndObjects()
{
    vrk::ClearGenericLists(m_arrVariants, m_arrObjects);
    m_arrVariants.Add(BoolVariant(false));
}

void CVRKLinefillObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strTag, &m_strID, &m_strText, &m_strCrude, &m_strShip, &m_strSourceTank})
        Io(ar, *s);
    Io(ar, m_dtFrom);
    Io(ar, m_dtTo);
    Io(ar, m_dtETA);
    Io(ar, m_dAmount);
    Io(ar, m_dCost);
    SerializeOwnedArray<CVRKTextValueObject>(ar, m_aDestinationTanks);
    CheckSchema(ar, nVersion, 0, "CVRKLinefillObject");
}

// ---- ship ----

CVRKShipObject::CVRKShipObject(int nPeriods)
{
    ClearVariantsAndObjects();
    // There is a slot for period 0 as well: 12 periods give 13 entries. A count of -5 gives an
    // empty array instead of a negative size.
    m_adCost.SetSize(std::max(nPeriods + 1, 0));
    m_adPurc.SetSize(std::max(nPeriods + 1, 0));
}

void CVRKShipObject::ClearVariantsAndObjects()
{
    vrk::ClearGenericLists(m_arrVariants, m_arrObjects);
    for (int i = 0; i < 5; ++i)
        m_arrVariants.Add(ShortVariant(0));
    // The order of the Adds fixes the positions: 0 to 4 are the integers, 5 the earliest-ETA
    // weight, 6 FixedToRef and 7 the latest-ETA weight. An entry put in before the end would shift
    // those behind it, and lists already stored in files would no longer match.
    m_arrVariants.Add(COleVariant(-9999.0));
    m_arrVariants.Add(BoolVariant(false));
    m_arrVariants.Add(COleVariant(-9999.0));
}

void CVRKShipObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nObject);
    Io(ar, m_nParent);
    Io(ar, m_strTag);
    Io(ar, m_strID);
    Io(ar, m_lID);
    Io(ar, m_strCrude);
    Io(ar, m_dAmount);
    Io(ar, m_dtEarliestETA);
    Io(ar, m_dtLatestETA);
    Io(ar, m_dtETA);
    Io(ar, m_strShip);
    for (COleDateTime* dt : {&m_dtCalculatedETA, &m_dtChangedETA, &m_dtAux1, &m_dtAux2, &m_dtAux3})
        Io(ar, *dt);
    // The array read takes the place of the slots sized in the constructor, so its length need not
    // match the period count given there. The same holds for m_adPurc below.
    Io(ar, m_adCost);
    IoByteFlag(ar, m_bOpt);
    IoByteFlag(ar, m_bLong);
    Io(ar, m_nGroup);
    SerializeOwnedArray<CVRKTextValueObject>(ar, m_aDestinationTanks);
    if (ar.IsLoading())
        m_aDestinationRefineries.DeleteAll();
    SerializeOwnedArray<CVRKDestinationRefineryObject>(ar, m_aDestinationRefineries);
    Io(ar, m_dUnloadingRate);
    Io(ar, m_adPurc);
    IoByteFlag(ar, m_bAux);
    CheckSchema(ar, nVersion, 0, "CVRKShipObject");
}

// ---- pipeline ----

CVRKNODEPipelineObject::CVRKNODEPipelineObject(int nPeriods)
{
    ClearVariantsAndObjects();
    SizeUnsetLimits(m_adMinRate, m_adMaxRate, nPeriods);
}

void CVRKNODEPipelineObject::ClearVariantsAndObjects()
{
    vrk::ClearGenericLists(m_arrVariants, m_arrObjects);
    // Position 0 is where GetPSPAN looks, so another default would have to go behind this one.
    m_arrVariants.Add(ShortVariant(0));
}

int CVRKNODEPipelineObject::GetPSPAN() const
{
    return FirstShortVariant(m_arrVariants);
}

void CVRKNODEPipelineObject::Serialize(CArchive& ar)
{
    const int nVersion = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    for (CString* s : {&m_strID, &m_strText, &m_strFrom, &m_strTo})
        Io(ar, *s);
    Io(ar, m_nNumberOfModes);
    Io(ar, m_nPipelineType);
    // The file has the pipeline time before the batch sizes, although the class declares it after
    // the rectangle.
    Io(ar, m_dPipelineTime);
    Io(ar, m_dMinBatch);
    Io(ar, m_dMinBatchIdle);
    Io(ar, m_adMinRate);
    Io(ar, m_adMaxRate);
    Io(ar, m_strType);
    IoByteFlag(ar, m_bStartsAtHarbor);
    IoByteFlag(ar, m_bEqualRates);
    Io(ar, m_nVol);
    SerializeOwnedList<CVRKLinefillObject>(ar, m_listLinefill);
    SerializeOwnedList<CVRKMischungObject>(ar, m_listCrudeMixes);
    // The 4 only sizes the provisional rate arrays, five entries each; the arrays in the unit's
    // record replace them.
    SerializeListOf<CVRKNODEUnitObject>(ar, m_listUnits, 4);
    IoRect(ar, m_nLeft, m_nRight, m_nTop, m_nBottom);
    int nReserved = 0; // always written as 0
    // No member keeps this number, but reading must still consume it, or m_nMaxCrudeTypes would
    // receive its value.
    Io(ar, nReserved);
    Io(ar, m_nMaxCrudeTypes);
    CheckSchema(ar, nVersion, 0, "CVRKNODEPipelineObject");
}
