// A unit of the scheduled plant: a process unit, a blender or a receipt,
// with its modes, its batches per period, its per-period throughput,
// shutdown days and changeover conflict, and the transitions between
// consecutive batches. Per-period members hold m_nSlots slots: slot 0, then
// one per period; the batch lists of slot 0 stay empty.
#pragma once

#include "schedule/VRKBatchObject.h"
#include "schedule/VRKModeObject.h"

#include <memory>
#include <vector>

class CVRKGLOBALHarborObject;

typedef CAutoDestructArray<CPtrArray, CVRKBatchObject*> CVRKBatchList;

class CVRKUnitObject : public CObject
{
public:
    // Receives a record.
    CVRKUnitObject() = default;
    explicit CVRKUnitObject(int nSlots);
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);

    // A tag starting with "B" or the blending flag.
    bool IsBlendingUnit() const;
    // The highest batch number of slots 1 up; 0 when none is above 0.
    int GetMaxBatchNumber() const;
    // Sets a switch point in the shutdown curve of every mode of the time slice.
    void SetModeShutdownPoint(const CString& strTimeSlice, double dTime, double dValue, double dTolerance);

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strTag;
    CString m_strText;
    int m_nPosX = 0;
    int m_nPosY = 0;
    int m_nLastModeEntry = -1;
    int m_nLastMode = -1;
    int m_nInitialMode = -1;
    int m_nInitialBatch = -1; // not archived
    bool m_bTransferLineRates = false;
    bool m_bViewFlag = false;
    bool m_bLocked = false;
    bool m_bBlending = false;
    double m_dTimeShift = 0.0;
    std::vector<std::unique_ptr<CVRKBatchList>> m_paBatches;
    std::vector<std::unique_ptr<CVRKBatchList>> m_paExtraBatches;
    CAutoDestructArray<CPtrArray, CVRKModeObject*> m_aModes;
    CVRKDoubleArray m_adThroughput;
    CVRKDoubleArray m_adShutdownDays;
    CVRKDoubleArray m_adTransitionConflict;
    CAutoDestructArray<CPtrArray, CVRKUnitModeTransition*> m_aTransitions;
    // Not owned, not archived.
    std::vector<CVRKMaterialObject*> m_aAffectedTanks;
    bool m_bReceiveUnit = false; // not archived
    CVRKDoubleArray m_adAverageSPG;
    CVRKGLOBALHarborObject* m_pGLOBALHarborObject = nullptr; // not owned, not archived
    int m_nSlots = 0;

private:
    void MakeBatchLists(int nSlots);
    void SerializeBatchList(CArchive& ar, CVRKBatchList& list);
};
