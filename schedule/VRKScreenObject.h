// One page of the schedule display: a named set of units drawn as a Gantt
// chart and a grid of tank graphs. The screen owns its tanks; its units
// belong to the document, which deletes them when it clears its screens.
#pragma once

#include "schedule/VRKTankObject.h"
#include "schedule/VRKUnitObject.h"

#include "platform/afx/TypedPtrList.h"

class CVRKScreenObject : public CObject
{
public:
    CVRKScreenObject() = default;
    ~CVRKScreenObject() override;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }
    virtual void DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray* pPeriodLabels,
                            bool bRegions);
    // Deletes every tank and empties the map.
    void DeleteTanks();
    // For the owner of the units (the document, or whoever read the screen):
    // deletes each unit of the list and empties it.
    void DeleteUnits();

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strName;
    bool m_bActive = false;
    int m_nLastColumn = -1;
    int m_nLastRow = -1;
    int m_nUnits = 0;
    // Owned tank graphs under their keys, in ascending key order.
    CRBOwningMap<CVRKTankObject> m_mapTanks;
    // The units in display order; not owned.
    CTypedPtrList<CPtrList, CVRKUnitObject*> m_lstUnits;
};
