/*
 * Carries the life of a schedule material: it is built empty or with sized period slots, read from
 * or written to an archive, copied in full or in part, and queried. Scalars, texts and owned lists
 * go through one shared copy step, while the per-period arrays are reached through tables of
 * member pointers that both copy routines walk. Contents sit in a map as raw pointers, so they are
 * deleted by hand here. The order of calls in Serialize is the record layout. Each constructor
 * takes a fresh object id, which neither copying nor reading changes.
 */
#include "schedule/VRKMaterialObject.h"

#include <atomic>
#include <span>

using namespace vrk;

namespace
{
unsigned NextObjectId()
{
    // The atomic counter gives materials built on different threads different ids. The
    // post-increment returns the old value, so the first material gets 1; ids repeat only once the
    // unsigned range wraps.
    static std::atomic<unsigned> s_nNext{1};
    return s_nNext++;
}

void SizeAndFill(CVRKDoubleArray& a, int n, double d)
{
    a.SetSize(n);
    for (int i = 0; i < n; ++i)
        a[i] = d;
}

// Resizes the destination to n and copies slots 0 to n-1 from the source,
// which must hold them.
template <class ARRAY>
void CopySlots(ARRAY& to, const ARRAY& from, int n, bool bResize = true)
{
    // Without the resize the destination must already hold n slots, and any slots it has beyond
    // them keep their values.
    if (bResize)
        to.SetSize(n);
    for (int i = 0; i < n; ++i)
        to.SetAt(i, from.GetAt(i));
}
} // namespace

CVRKMaterialObject::CVRKMaterialObject() : m_nObjectId(NextObjectId())
{
    ClearGenericLists();
}

// The slots are filled so that every double array is as long as the schedule needs: 10 periods
// call for nSlots = 11, indices 0 to 10. The name lists stay empty and the scalars not set here
// keep their defaults from the class.
CVRKMaterialObject::CVRKMaterialObject(int nSlots, double dTolerance, int nSXRelax, double dFlowReductionFactor)
    : m_nObjectId(NextObjectId())
{
    ClearGenericLists();
    m_nSXRelax = nSXRelax;
    m_dSXOverflowUnderflowTolerance = dTolerance;
    m_dSXOverflowUnderflowUpdateTolerance = dTolerance;
    m_dSXOverflowUnderflowConvergenceTolerance = dTolerance;
    m_dSXRunningTolerance = dTolerance;
    m_dSXRunningUpdateTolerance = dTolerance;
    m_dSXRunningConvergenceTolerance = dTolerance;
    m_dSXFlowReductionFactor = dFlowReductionFactor;
    for (CVRKDoubleArray* a : {&m_arrClose,
                               &m_arrMaxOverflow,
                               &m_arrMaxUnderflow,
                               &m_arrSumOverflow,
                               &m_arrSumUnderflow,
                               &m_arrHoldingConflict,
                               &m_arrSumHoldingConflict,
                               &m_arrAvailableOverflow,
                               &m_arrAvailableUnderflow,
                               &m_arrTimeRunning,
                               &m_arrMaxRunning,
                               &m_arrMin,
                               &m_arrMax,
                               &m_arrExtra1,
                               &m_arrExtra2,
                               &m_arrExtra3,
                               &m_arrExtra4,
                               &m_arrExtra5,
                               &m_arrHCost,
                               &m_arrExtra6,
                               &m_arrExtra7,
                               &m_arrExtra8,
                               &m_arrExtra9,
                               &m_arrExtra10,
                               &m_arrExtra11,
                               &m_arrExtra12,
                               &m_arrExtra13,
                               &m_arrExtra14})
        SizeAndFill(*a, nSlots, 0.0);
    // These four arrays stay out of the zero-filled group above because they start from other
    // values. A new per-period array has to be added to one of the groups here, to Serialize and
    // to a copy table.
    SizeAndFill(m_arrTarget, nSlots, -9999.0);
    SizeAndFill(m_arrPCost, nSlots, -9999.0);
    SizeAndFill(m_arrAvailableInFlow, nSlots, 1e30);
    SizeAndFill(m_arrAvailableOutFlow, nSlots, 1e30);
    // The counters only get their length here; their first values are those SetSize gives to new
    // elements.
    for (CVRKIntArray* a : {&m_arrRelaxTnvMin, &m_arrRelaxTnvMax, &m_arrRelaxFlo, &m_arrRelaxTim, &m_arrRelaxOther,
                            &m_arrEpinCounter, &m_arrExtraCount1, &m_arrExtraCount2, &m_arrExtraCount3})
        a->SetSize(nSlots);
}

// The base is constructed afresh and the copy takes its own id, so source and copy stay
// distinguishable in a dump.
CVRKMaterialObject::CVRKMaterialObject(const CVRKMaterialObject& other) : CObject(), m_nObjectId(NextObjectId())
{
    ClearGenericLists();
    Assign(other);
}

CVRKMaterialObject::~CVRKMaterialObject()
{
    // The map holds plain CObject pointers and does not delete them itself.
    DeleteContents();
}

void CVRKMaterialObject::ClearGenericLists()
{
    // The vrk:: qualifier is needed: inside the class the plain name finds this member, which
    // takes no arguments and hides the free function.
    vrk::ClearGenericLists(m_arrVariants, m_arrObjects);
    m_arrVariants.Add(COleVariant(1.0));
}

// Entry 0 of the variant list is SXMult2. The type is tested before dblVal is read, since a list
// taken from an archive may be empty or start with another type; both cases give 1.0.
double CVRKMaterialObject::GetSXMult2() const
{
    if (m_arrVariants.GetSize() > 0 && m_arrVariants[0].vt == VT_R8)
        return m_arrVariants[0].dblVal;
    return 1.0;
}

// Replaces entry 0 and never adds one: on an empty list the number is dropped and GetSXMult2 goes
// on returning 1.0.
void CVRKMaterialObject::SetSXMult2(double d)
{
    if (m_arrVariants.GetSize() > 0)
        m_arrVariants[0] = COleVariant(d);
}

void CVRKMaterialObject::DeleteContents()
{
    POSITION pos = m_mapContents.GetStartPosition();
    while (pos)
    {
        CString key;
        CObject* p = nullptr;
        m_mapContents.GetNextAssoc(pos, key, p);
        // Deletes the content at the end of each pass. GetNextAssoc has already moved pos on, and
        // the map is not looked up again until RemoveAll drops the stale pointers.
        const std::unique_ptr<CObject> owned(p);
    }
    m_mapContents.RemoveAll();
}

// Writes a count followed by that many content records, or reads them back. The map key is not
// written, because reading takes it from the content's own name.
void CVRKMaterialObject::SerializeContents(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(m_mapContents.GetCount());
        POSITION pos = m_mapContents.GetStartPosition();
        while (pos)
        {
            CString key;
            CObject* p = nullptr;
            m_mapContents.GetNextAssoc(pos, key, p);
            // No class tag precedes the record and the cast is unchecked, so the map may hold
            // nothing but CVRKContentObject entries.
            static_cast<CVRKContentObject*>(p)->Serialize(ar);
        }
        return;
    }
    // Reading replaces the contents rather than adding to them.
    DeleteContents();
    const int n = ReadCount(ar, kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        // The smart pointer frees a half-read content if Serialize throws.
        auto p = std::make_unique<CVRKContentObject>();
        p->Serialize(ar);
        // A later content of the same name replaces the earlier one.
        CObject* pOld = nullptr;
        // Holds the old entry until the end of the pass, when the map already points to the new
        // one. Records named A, B, A therefore leave two contents, with the last A kept.
        const std::unique_ptr<CObject> replaced(m_mapContents.Lookup(p->m_strName, pOld) ? pOld : nullptr);
        // The name is copied out first because the order in which call arguments are evaluated is
        // not fixed: p.release() could empty p before p->m_strName is read.
        const CString name = p->m_strName;
        m_mapContents.SetAt(name, p.release());
    }
}

// One sequence serves both storing and loading, so the two directions cannot drift apart. Moving,
// adding or dropping a call changes the layout and makes existing records unreadable unless it is
// tied to a new schema number.
void CVRKMaterialObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 1);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_nExtraA);
    Io(ar, m_nExtraB);
    Io(ar, m_nSXRelax);
    IoByteFlag(ar, m_bIsTank);
    // Keeps a byte's place in the record that no member uses; without it each later field would be
    // read one byte off.
    IoIgnoredByteFlag(ar, false);
    IoByteFlag(ar, m_bSXStatic);
    for (double* d :
         {&m_dSXSettle, &m_dTolerance, &m_dRateMax, &m_dMin, &m_dMax, &m_dOpen, &m_dSettleTime,
          &m_dSXOverflowUnderflowTolerance, &m_dSXOverflowUnderflowUpdateTolerance,
          &m_dSXOverflowUnderflowConvergenceTolerance, &m_dSXRunningTolerance, &m_dSXRunningUpdateTolerance,
          &m_dSXRunningConvergenceTolerance, &m_dSXRunningConflictWeight, &m_dSXMult, &m_dMaximumHoldingDays})
        Io(ar, *d);
    Io(ar, m_strName);
    Io(ar, m_strDescription);
    SerializeContents(ar);
    SerializeOwnedArray<CVRKIntervalObject>(ar, m_arrIntervals);
    SerializeOwnedArray<CVRKLevelObject>(ar, m_arrLevels);
    SerializeOwnedList<CVRKLevelObject>(ar, m_lstMinimum);
    SerializeOwnedList<CVRKLevelObject>(ar, m_lstMaximum);
    for (CVRKDoubleArray* a :
         {&m_arrClose, &m_arrTarget, &m_arrMaxOverflow, &m_arrMaxUnderflow, &m_arrSumOverflow, &m_arrSumUnderflow})
        Io(ar, *a);
    // The former place of the holding-conflict arrays: two empty lists,
    // whose numbers are dropped on reading.
    for (int i = 0; i < 2; ++i)
    {
        CVRKDoubleArray dropped;
        Io(ar, dropped);
    }
    for (CVRKDoubleArray* a : {&m_arrAvailableOverflow, &m_arrAvailableUnderflow, &m_arrAvailableInFlow,
                               &m_arrAvailableOutFlow, &m_arrTimeRunning, &m_arrMaxRunning, &m_arrMin, &m_arrMax})
        Io(ar, *a);
    for (CVRKIntArray* a : {&m_arrRelaxTnvMin, &m_arrRelaxTnvMax, &m_arrRelaxFlo, &m_arrRelaxTim, &m_arrRelaxOther})
        Io(ar, *a);
    for (CVRKDoubleArray* a : {&m_arrExtra1, &m_arrExtra2, &m_arrExtra3, &m_arrExtra4, &m_arrExtra5})
        Io(ar, *a);
    Io(ar, m_arrEpinCounter);
    Io(ar, m_arrRecursedNames);
    Io(ar, m_arrCutNames);
    Io(ar, m_arrCutPropertyNames);
    for (CVRKDoubleArray* a : {&m_arrHCost, &m_arrPCost, &m_arrExtra6, &m_arrExtra7, &m_arrExtra8})
        Io(ar, *a);
    for (CVRKIntArray* a : {&m_arrExtraCount1, &m_arrExtraCount2, &m_arrExtraCount3})
        Io(ar, *a);
    Io(ar, m_nExtra1);
    Io(ar, m_nExtra2);
    Io(ar, m_nExtra3);
    Io(ar, m_dExtra);
    Io(ar, m_dUnderflowAtHarbor);
    Io(ar, m_dSXFlowReductionFactor);
    for (bool* b : {&m_bIsHarborTank, &m_bContinuous, &m_bIsHarborSumTank, &m_bExtra1, &m_bExtra2, &m_bExtra3})
        IoByteFlag(ar, *b);
    for (CString* s : {&m_strLocation, &m_strExtra1, &m_strExtra2, &m_strExtra3})
        Io(ar, *s);
    // These two arrays are stored here, while their earlier place above holds only the empty
    // lists.
    Io(ar, m_arrHoldingConflict);
    Io(ar, m_arrSumHoldingConflict);
    for (CVRKDoubleArray* a : {&m_arrExtra9, &m_arrExtra10, &m_arrExtra11, &m_arrExtra12, &m_arrExtra13, &m_arrExtra14})
        Io(ar, *a);
    // A schema-0 record ends here; the quality constraints came with schema 1.
    if (ar.IsLoading())
        m_lstQualityConstraints.DeleteAll();
    // For a schema-0 record this is skipped, and the list stays empty after the deletion above.
    if (nSchema >= 1)
        SerializeOwnedList<CVRKTextValueObject>(ar, m_lstQualityConstraints);
    CheckSchema(ar, nSchema, 1, "CVRKMaterialObject");
}

// Leaves the content map, the per-period arrays and the name lists to the callers. Both callers
// must rule out copying onto itself first, as emptying m_arrObjects would then empty the source
// too.
void CVRKMaterialObject::CopyShared(const CVRKMaterialObject& s)
{
    // SXMult2 travels with this list, as its entry 0.
    CopyVariants(m_arrVariants, s.m_arrVariants);
    // The generic object list is never copied: two materials must not own
    // the same objects, and the family fills it only while reading.
    m_arrObjects.DeleteAll();
    m_nExtraA = s.m_nExtraA;
    m_nExtraB = s.m_nExtraB;
    m_nSXRelax = s.m_nSXRelax;
    m_bIsTank = s.m_bIsTank;
    m_bSXStatic = s.m_bSXStatic;
    m_bIsHarborTank = s.m_bIsHarborTank;
    m_bIsHarborSumTank = s.m_bIsHarborSumTank;
    m_bContinuous = s.m_bContinuous;
    m_dSXSettle = s.m_dSXSettle;
    m_dTolerance = s.m_dTolerance;
    m_dRateMax = s.m_dRateMax;
    m_dExtra = s.m_dExtra;
    m_dMin = s.m_dMin;
    m_dMax = s.m_dMax;
    m_dOpen = s.m_dOpen;
    m_dSettleTime = s.m_dSettleTime;
    m_dSXOverflowUnderflowTolerance = s.m_dSXOverflowUnderflowTolerance;
    m_dSXOverflowUnderflowUpdateTolerance = s.m_dSXOverflowUnderflowUpdateTolerance;
    m_dSXOverflowUnderflowConvergenceTolerance = s.m_dSXOverflowUnderflowConvergenceTolerance;
    m_dSXRunningTolerance = s.m_dSXRunningTolerance;
    m_dSXRunningUpdateTolerance = s.m_dSXRunningUpdateTolerance;
    m_dSXRunningConvergenceTolerance = s.m_dSXRunningConvergenceTolerance;
    m_dSXRunningConflictWeight = s.m_dSXRunningConflictWeight;
    m_dSXMult = s.m_dSXMult;
    m_dMaximumHoldingDays = s.m_dMaximumHoldingDays;
    m_dUnderflowAtHarbor = s.m_dUnderflowAtHarbor;
    m_dSXFlowReductionFactor = s.m_dSXFlowReductionFactor;
    m_nExtra1 = s.m_nExtra1;
    m_nExtra2 = s.m_nExtra2;
    m_nExtra3 = s.m_nExtra3;
    m_bExtra1 = s.m_bExtra1;
    m_bExtra2 = s.m_bExtra2;
    m_bExtra3 = s.m_bExtra3;
    m_strName = s.m_strName;
    m_strDescription = s.m_strDescription;
    m_strLocation = s.m_strLocation;
    m_strExtra1 = s.m_strExtra1;
    m_strExtra2 = s.m_strExtra2;
    m_strExtra3 = s.m_strExtra3;
    // Each material owns these objects, so they go through the owned-copy helpers; copying bare
    // pointers would give one object two owners.
    CopyOwnedArray<CVRKIntervalObject>(m_arrIntervals, s.m_arrIntervals);
    CopyOwnedArray<CVRKLevelObject>(m_arrLevels, s.m_arrLevels);
    CopyOwnedList<CVRKLevelObject>(m_lstMinimum, s.m_lstMinimum);
    CopyOwnedList<CVRKLevelObject>(m_lstMaximum, s.m_lstMaximum);
    CopyOwnedList<CVRKTextValueObject>(m_lstQualityConstraints, s.m_lstQualityConstraints);
}

namespace
{
// An entry of these types names a member, not an array: this->*a and s.*a pick the same array in
// the destination and in the source. An array listed in a table below is thus handled by both copy
// routines.
typedef CVRKDoubleArray CVRKMaterialObject::*DoubleSlots;
typedef CVRKIntArray CVRKMaterialObject::*IntSlots;
typedef CVRKMaterialObject M;

// The per-period statistics copied up to the source's closing-inventory length.
const DoubleSlots kStatistics[] = {&M::m_arrClose,
                                   &M::m_arrTarget,
                                   &M::m_arrMaxOverflow,
                                   &M::m_arrMaxUnderflow,
                                   &M::m_arrSumOverflow,
                                   &M::m_arrSumUnderflow,
                                   &M::m_arrAvailableOverflow,
                                   &M::m_arrAvailableUnderflow,
                                   &M::m_arrAvailableInFlow,
                                   &M::m_arrAvailableOutFlow,
                                   &M::m_arrMin,
                                   &M::m_arrMax};
// The scheduler's running statistics.
const DoubleSlots kRunning[] = {&M::m_arrTimeRunning, &M::m_arrMaxRunning};
// The counters, copied up to the source's relaxation-counter length.
const IntSlots kCounters[] = {&M::m_arrRelaxTnvMin, &M::m_arrRelaxTnvMax, &M::m_arrRelaxFlo,
                              &M::m_arrRelaxTim,    &M::m_arrRelaxOther,  &M::m_arrEpinCounter,
                              &M::m_arrExtraCount1, &M::m_arrExtraCount2, &M::m_arrExtraCount3};
// Assign copies these values, whereas CopyWithoutContents only sets their length.
const DoubleSlots kExtras[] = {&M::m_arrExtra1, &M::m_arrExtra2, &M::m_arrExtra3, &M::m_arrExtra4, &M::m_arrExtra5};
const DoubleSlots kCosts[] = {&M::m_arrHCost, &M::m_arrPCost, &M::m_arrExtra6, &M::m_arrExtra7, &M::m_arrExtra8};
// Copied in place by CopyWithoutContents, without resizing.
const DoubleSlots kInPlace[] = {&M::m_arrHoldingConflict, &M::m_arrSumHoldingConflict,
                                &M::m_arrExtra9,          &M::m_arrExtra10,
                                &M::m_arrExtra11,         &M::m_arrExtra12,
                                &M::m_arrExtra13,         &M::m_arrExtra14};
} // namespace

void CVRKMaterialObject::Assign(const CVRKMaterialObject& s)
{
    // Copying onto itself would have CopyShared clear lists it still has to read from.
    if (&s == this)
        return;
    CopyShared(s);
    POSITION pos = s.m_mapContents.GetStartPosition();
    while (pos)
    {
        CString key;
        CObject* p = nullptr;
        s.m_mapContents.GetNextAssoc(pos, key, p);
        auto copy = std::make_unique<CVRKContentObject>();
        copy->CopyFrom(*static_cast<const CVRKContentObject*>(p));
        CObject* pOld = nullptr;
        // A content already held under this key is deleted at the end of the pass, after the map
        // has taken the copy.
        const std::unique_ptr<CObject> replaced(m_mapContents.Lookup(key, pOld) ? pOld : nullptr);
        m_mapContents.SetAt(key, copy.release());
    }
    // The tables differ in length and so in type; wrapping each in a span gives them one type that
    // a single loop can walk.
    for (const auto& group : {std::span<const DoubleSlots>(kStatistics), std::span<const DoubleSlots>(kRunning),
                              std::span<const DoubleSlots>(kExtras), std::span<const DoubleSlots>(kCosts),
                              std::span<const DoubleSlots>(kInPlace)})
        for (DoubleSlots a : group)
            CopyValues(this->*a, s.*a);
    for (IntSlots a : kCounters)
        CopyValues(this->*a, s.*a);
    CopyValues(m_arrRecursedNames, s.m_arrRecursedNames);
    CopyValues(m_arrCutNames, s.m_arrCutNames);
    CopyValues(m_arrCutPropertyNames, s.m_arrCutPropertyNames);
}

// Works with two lengths from the source: n from its closing inventory and m from its first
// relaxation counter. Each source array copied here must hold at least that many slots. A source
// built with nSlots = 11 gives n = m = 11, but the two are read separately and may differ.
void CVRKMaterialObject::CopyWithoutContents(const CVRKMaterialObject& s)
{
    if (&s == this)
        return;
    CopyShared(s);
    const int n = s.m_arrClose.GetSize();
    for (DoubleSlots a : kStatistics)
        CopySlots(this->*a, s.*a, n);
    // Only the length follows the source; no running statistic is taken over.
    for (DoubleSlots a : kRunning)
        (this->*a).SetSize(n);
    const int m = s.m_arrRelaxTnvMin.GetSize();
    for (IntSlots a : kCounters)
        CopySlots(this->*a, s.*a, m);
    for (DoubleSlots a : kExtras)
        (this->*a).SetSize(m);
    for (DoubleSlots a : kCosts)
        CopySlots(this->*a, s.*a, m);
    // The length of these arrays stays as it is, so this material must already have m slots in
    // each. With 15 slots here and m = 11, slots 0 to 10 are overwritten and 11 to 14 keep their
    // values.
    for (DoubleSlots a : kInPlace)
        CopySlots(this->*a, s.*a, m, false);
    m_arrRecursedNames.RemoveAll();
    m_arrCutNames.RemoveAll();
}

// Collects each name once and returns how many there are. Members A 5, B 0, A 3 and C -2 give 2: B
// has no amount, A counts once, and a negative amount counts like a positive one.
int CVRKMaterialObject::CountMovementSources() const
{
    CStringArray names;
    for (int i = 0; i < m_arrIntervals.GetSize(); ++i)
    {
        const CVRKIntervalObject* pInterval = m_arrIntervals.GetAt(i);
        if (!pInterval)
            continue;
        for (int j = 0; j < pInterval->m_arrMembers.GetSize(); ++j)
        {
            const CVRKIntervalMemberObject* pMember = pInterval->m_arrMembers.GetAt(j);
            if (!pMember || pMember->m_dAmount == 0.0)
                continue;
            bool bKnown = false;
            // A linear search that stops at the first match. Compare is case-sensitive, so "a" and
            // "A" are two sources.
            for (int k = 0; k < names.GetSize() && !bKnown; ++k)
                bKnown = names[k].Compare(pMember->m_strName) == 0;
            if (!bKnown)
                names.Add(pMember->m_strName);
        }
    }
    return names.GetSize();
}

// The period is ignored. With maximum 10, minimum 0 and tolerance 0.1 the product is 1, so the
// answer is false whatever d1 and d2 are. With the limits swapped it is -1, and d1 = -2 with d2 =
// -3 gives true. Writing the tests as x < 0.0 would change the answer for NaN.
bool CVRKMaterialObject::HasNegativeToleranceBand(int, double d1, double d2) const
{
    // True only when none of the three is zero or more (a NaN is not).
    return !((m_dMax - m_dMin) * m_dTolerance >= 0.0) && !(d2 >= 0.0) && !(d1 >= 0.0);
}

bool CVRKMaterialObject::HasEmptyingConstraint(int, double, double) const
{
    return true;
}

double CVRKMaterialObject::GetEmptyingShortfall(int) const
{
    return 0.0;
}
