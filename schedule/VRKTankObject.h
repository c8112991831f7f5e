// One tank graph of a schedule screen: the tank it shows (or the tanks drawn
// together in it) and the rectangle it was last drawn in.
#pragma once

#include "schedule/VRKArchive.h"

class CVRKTankObject : public CObject
{
public:
    CVRKTankObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    // The key of the screen's tank map: the same text as m_strTank.
    CString m_strKey;
    CString m_strTank;
    // Every tank drawn in this graph, its own tag first; empty for one tank.
    CStringList m_lstTanks;
    // left, top, right, bottom in pixels.
    int m_rcGraph[4] = {0, 0, 0, 0};
};

// One destination refinery of a ship of the crude-logistics model.
class CVRKDestinationRefineryObject : public CObject
{
public:
    CVRKDestinationRefineryObject() = default;
    void Serialize(CArchive& ar) override;
    void ClearGenericLists() { vrk::ClearGenericLists(m_arrVariants, m_arrObjects); }

    CVRKVariantArray m_arrVariants;
    CVRKObjectArray m_arrObjects;
    CString m_strRefinery;
    CString m_strText1;
    CString m_strText2;
    CVRKDoubleArray m_adValues;
    double m_dValue = 0.0;
    class CVRKMaterialObject* m_pMaterialObject = nullptr; // not owned, not archived
};
