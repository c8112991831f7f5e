/*
 * Holds a unit's batches by period and archives, queries and prints them along with its modes and
 * transitions. Two parallel vectors keep one batch list per slot, m_paBatches and
 * m_paExtraBatches; their length has to agree with m_nSlots, which the loops rely on. Loading
 * reads m_nSlots first, builds the lists from it and then fills them from slot 1. The shutdown
 * points set here live in the modes, which archive and print them.
 */
#include "schedule/VRKUnitObject.h"

#include "schedule/VRKGLOBALObjects.h"
#include "schedule/VRKMaterialObject.h"

#include <cmath>

using namespace vrk;

CVRKUnitObject::CVRKUnitObject(int nSlots) : m_nSlots(nSlots)
{
    MakeBatchLists(nSlots);
    m_adThroughput.SetSize(nSlots);
    m_adShutdownDays.SetSize(nSlots);
    m_adTransitionConflict.SetSize(nSlots);
}

// Discards the present lists and makes empty ones, slot 0 included, so that a period number can
// serve directly as index. A count of 0 or less leaves both vectors empty. It does not set
// m_nSlots; the caller keeps the two in step.
void CVRKUnitObject::MakeBatchLists(int nSlots)
{
    m_paBatches.clear();
    m_paExtraBatches.clear();
    for (int i = 0; i < nSlots; ++i)
    {
        m_paBatches.push_back(std::make_unique<CVRKBatchList>());
        m_paExtraBatches.push_back(std::make_unique<CVRKBatchList>());
    }
}

// Loading is written out because a batch is constructed with a counter argument. The storing
// branch uses the shared helper, so the loop below must match what that helper writes: a count,
// then the batch records.
void CVRKUnitObject::SerializeBatchList(CArchive& ar, CVRKBatchList& list)
{
    if (ar.IsStoring())
    {
        SerializeOwnedArray<CVRKBatchObject>(ar, list);
        return;
    }
    list.DeleteAll();
    const int n = ReadCount(ar, kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        // A throwaway counter for each batch, so that reading does not draw on a counter shared
        // between batches.
        int nCounter = 0;
        auto p = std::make_unique<CVRKBatchObject>(nCounter);
        p->Serialize(ar);
        list.Add(p.release());
    }
}

// m_nInitialBatch, m_bReceiveUnit, m_aAffectedTanks and m_pGLOBALHarborObject appear in the dump
// but not in the record, so loading leaves them unchanged.
void CVRKUnitObject::Serialize(CArchive& ar)
{
    const int nSchema = SerializeSchema(ar, 0);
    SerializeGenericLists(ar, m_arrVariants, m_arrObjects);
    Io(ar, m_strTag);
    Io(ar, m_strText);
    // m_nPosY is written twice; the second copy is the one that is kept.
    for (int* n : {&m_nPosX, &m_nPosY, &m_nLastModeEntry, &m_nLastMode, &m_nInitialMode, &m_nPosY, &m_nSlots})
        Io(ar, *n);
    Io(ar, m_dTimeShift);
    for (bool* b : {&m_bTransferLineRates, &m_bViewFlag, &m_bLocked, &m_bBlending})
        IoByteFlag(ar, *b);
    // With m_nSlots = 4, slots 1 to 3 hold two counts each, so at least 6 * kIntBytes bytes must
    // be left. The product is taken in 64 bits because a damaged slot count could overflow an int.
    if (ar.IsLoading())
    {
        // Each slot from 1 holds two batch counts: a slot count the file
        // cannot hold is a damaged record, refused before lists are made.
        if (m_nSlots < 0 || static_cast<ULONGLONG>(std::max(m_nSlots - 1, 0)) * 2 * kIntBytes > ar.GetBytesLeft())
            ar.ThrowError(CArchiveException::badIndex);
        MakeBatchLists(m_nSlots);
    }
    // The lists of slot 0 are not archived, so a unit with 0 or 1 slots stores no batch lists. The
    // vectors are indexed without a range check, which is why their length must match m_nSlots.
    for (int p = 1; p < m_nSlots; ++p)
    {
        SerializeBatchList(ar, *m_paBatches[static_cast<size_t>(p)]);
        SerializeBatchList(ar, *m_paExtraBatches[static_cast<size_t>(p)]);
    }
    SerializeOwnedArray<CVRKModeObject>(ar, m_aModes);
    Io(ar, m_adThroughput);
    Io(ar, m_adShutdownDays);
    Io(ar, m_adTransitionConflict);
    SerializeOwnedArray<CVRKUnitModeTransition>(ar, m_aTransitions);
    Io(ar, m_adAverageSPG);
    CheckSchema(ar, nSchema, 0, "CVRKUnitObject");
}

bool CVRKUnitObject::IsBlendingUnit() const
{
    // The length test comes first so that an empty tag is not indexed. The letter is
    // case-sensitive: "B1" is a blending unit whatever the flag says, "b1" only if the flag is
    // set.
    return (m_strTag.GetLength() > 0 && m_strTag[0] == 'B') || m_bBlending;
}

// Batches numbered 3, 7 and 5 give 7; a unit without batches gives 0. Null entries are skipped,
// and the extra batches do not count.
int CVRKUnitObject::GetMaxBatchNumber() const
{
    int nMax = 0;
    // Bounded by the vector's length too, so a differing m_nSlots cannot lead past its end.
    for (int p = 1; p < m_nSlots && p < static_cast<int>(m_paBatches.size()); ++p)
    {
        const CVRKBatchList& list = *m_paBatches[static_cast<size_t>(p)];
        for (int i = 0; i < list.GetSize(); ++i)
            if (list[i] && list[i]->m_nBatchNumber > nMax)
                nMax = list[i]->m_nBatchNumber;
    }
    return nMax;
}

void CVRKUnitObject::SetModeShutdownPoint(const CString& strTimeSlice, double dTime, double dValue, double dTolerance)
{
    for (int i = 0; i < m_aModes.GetSize(); ++i)
    {
        CVRKModeObject* pMode = m_aModes[i];
        if (!pMode || pMode->m_strTimeSlice.Compare(strTimeSlice) != 0)
            continue;
        CAutoDestructList<CPtrList, CVRKLevelObject*>& points = pMode->m_lstShutdowns;
        bool bDone = false;
        for (POSITION pos = points.GetHeadPosition(); pos && !bDone;)
        {
            // GetNext moves pos on, so the position of the current point is kept for InsertBefore.
            const POSITION here = pos;
            CVRKLevelObject* pPoint = points.GetNext(pos);
            // Tested before the later-time case: otherwise a point slightly after dTime would get
            // a near-duplicate in front of it. The comparison is strict, so a tolerance of 0
            // matches no point, not even one at the same time.
            if (std::fabs(pPoint->m_dTime - dTime) < dTolerance)
            {
                pPoint->m_dLevel = dValue;
                bDone = true;
            }
            else if (pPoint->m_dTime > dTime)
            {
                auto pNew = std::make_unique<CVRKLevelObject>();
                pNew->m_dTime = dTime;
                pNew->m_dLevel = dValue;
                points.InsertBefore(here, pNew.release());
                bDone = true;
            }
        }
        // Reached when the list is empty or its points are all earlier than dTime.
        if (!bDone)
        {
            auto pNew = std::make_unique<CVRKLevelObject>();
            pNew->m_dTime = dTime;
            pNew->m_dLevel = dValue;
            points.AddTail(pNew.release());
        }
    }
}

// Throughput and shutdown days are read up to slot nPeriods, so both arrays need nPeriods + 1
// slots, as do the arrays of the modes printed from here.
void CVRKUnitObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                                bool bRegions)
{
    const char* I = strIndent.GetString();
    const int N = nPeriods;
    const char* const rule = "%s   --------------------------------------------------------------\n";
    Put(pFile, "%s=================================================================\n", I);
    Put(pFile, "%s%s", I, m_strTag.GetString());
    fputs(" / ", pFile);
    fputs(m_strText.GetString(), pFile);
    // Fills the text up to 22 characters; a longer text is printed whole.
    for (int i = m_strText.GetLength(); i < 22; ++i)
        fputs(" ", pFile);
    fputs("\n", pFile);
    Put(pFile, "%s TimeShift: %9.4f\n", I, m_dTimeShift);
    if (m_pGLOBALHarborObject)
        Put(pFile, "%s m_pGLOBALHarborObject: %s\n", I, m_pGLOBALHarborObject->m_strID.GetString());
    else
        Put(pFile, "%s m_pGLOBALHarborObject: NULL\n", I);
    // Goes by the flag alone, so a unit that IsBlendingUnit accepts for its tag may lack this
    // line.
    if (m_bBlending)
        Put(pFile, "%s Unit is BlendingUnit\n", I);
    Put(pFile, "%s Modes: 0..%i    Initial Mode Number: %i    Initial Batch Number: %i\n", I, m_nLastModeEntry,
        m_nInitialMode, m_nInitialBatch);
    Put(pFile, "%s ReceiveUnit: %i\n", I, m_bReceiveUnit ? 1 : 0);
    if (m_adAverageSPG.GetSize() > 0)
    {
        Put(pFile, "%s AverageSPG:", I);
        for (int i = 0; i < m_adAverageSPG.GetSize(); ++i)
            Put(pFile, " %6.4f", m_adAverageSPG[i]);
        fputs("\n", pFile);
    }
    Put(pFile, "%s Affected Tanks:", I);
    for (const CVRKMaterialObject* pTank : m_aAffectedTanks)
        Put(pFile, " %s", pTank ? pTank->m_strName.GetString() : "");
    fputs("\n", pFile);
    Put(pFile, "%s        Total Unit Throughput in all Periods\n", I);
    for (int p = 1; p <= N; ++p)
        Put(pFile, "%s        Unit Throughput in Period %i: %7.4f\n", I, p, m_adThroughput.GetAt(p));
    fputs("\n", pFile);
    for (int p = 1; p <= N; ++p)
        Put(pFile, "%s        Unit Shutdown   in Period %i: %7.4f days\n", I, p, m_adShutdownDays.GetAt(p));
    Put(pFile, rule, I);
    for (int i = 0; i < m_aModes.GetSize(); ++i)
        m_aModes[i]->DumpToFile(pFile, strIndent + "   ", N, pPeriodLabels, bRegions);
    Put(pFile, rule, I);
    Put(pFile, "%s   Batches:\n", I);
    Put(pFile, "%s   ********\n", I);
    for (int p = 1; p <= N; ++p)
    {
        // A vector's operator[] does not check its index, unlike the GetAt calls above, so the
        // period is checked first.
        CheckIndex(p, static_cast<int>(m_paBatches.size()));
        const CVRKBatchList& list = *m_paBatches[static_cast<size_t>(p)];
        for (int i = 0; i < list.GetSize(); ++i)
        {
            const CVRKBatchObject* b = list[i];
            // Also the divisor of the rate in t/d: a batch from 2.0 to 4.5 with 500 t lasts 2.5
            // and prints a rate of 200.
            const double dDuration = b->m_dEndTime - b->m_dStartTime;
            // The arguments must follow the order of the conversions in the format. The submode is
            // cut to 20 characters to keep to its column, and flags are turned into 1 or 0 for %i.
            Put(pFile,
                "%s   ID=%6d <%s> Per %2i: Mode %2i Submode %2i (Batchnr %2i/%2i) / %7.4f - %7.4f (%7.4f)   %10.4f %s "
                "%10.4f %s/d %-20s  Fixed=%i  ModeMinBatch=%7.4f [ShouldBe: %7.4f - %7.4f / %7.4f] Tabu1AtStart=%i "
                "Tabu1AtEnd=%i Tabu2=%i DestinationTank=%3s MaxBatchSize=%7.2f RateOfAffectedStaticTank=%7.2f\n",
                I, b->m_nBatchID, b->m_strUnit.GetString(), b->m_nPeriod, b->m_nMode, b->m_nSubmode, b->m_nBatchNumber,
                b->m_nBatchNumber2, b->m_dStartTime, b->m_dEndTime, dDuration, b->m_dAmount, "t",
                b->m_dAmount / dDuration, "t", First(b->m_strSubMode, 20).GetString(), b->m_bFixed ? 1 : 0,
                b->m_dModeMinBatch, b->m_dShouldBeFrom, b->m_dShouldBeTo, b->m_dShouldBeValue,
                b->m_bTabu1AtStart ? 1 : 0, b->m_bTabu1AtEnd ? 1 : 0, b->m_bTabu2 ? 1 : 0,
                b->m_strDestinationTank.GetString(), b->m_dMaxBatchSize, b->m_dRateOfAffectedStaticTank);
            for (POSITION pos = b->m_lstFixedBatches1.GetHeadPosition(); pos;)
            {
                const CVRKFixedBatchObject* f = b->m_lstFixedBatches1.GetNext(pos);
                Put(pFile,
                    "%s                           Incl. FixedBatch: Batchnr=%2i    %7.4f - %7.4f (%7.4f) %9.4f t %-s\n",
                    I, f->m_nNumber, f->m_dStartTime, f->m_dEndTime, f->m_dEndTime - f->m_dStartTime, f->m_dAmount,
                    f->m_strText.GetString());
            }
            for (int e = 0; e < b->m_aEvents.GetSize(); ++e)
            {
                // The heading comes with the first event, so a batch without events prints none.
                if (e == 0)
                    Put(pFile, "%s   m_aEvents:\n", I);
                const CVRKBatchEvent* ev = b->m_aEvents[e];
                Put(pFile, "%s                           Material=%s Variable=%s Amount=%9.3f Start=%9.3f End=%9.3f\n",
                    I, ev->m_strMaterial.GetString(), ev->m_strVariable.GetString(), ev->m_dAmount, ev->m_dStartTime,
                    ev->m_dEndTime);
            }
        }
        fputs("\n", pFile);
    }
    // The lists in m_paExtraBatches are not part of the dump.
    Put(pFile, rule, I);
}
