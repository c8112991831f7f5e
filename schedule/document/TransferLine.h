// Tank-to-tank transfer lines: a unit of the schedule display made of the
// transfers of one TNK2TNK line (and of the shipments carried on it), with
// the per-period capacity percentage the solution gives it. Also the slack
// record of a material-balance row.
#pragma once

#include "schedule/VRKArchive.h"
#include "util/OwningContainers.h"

#include "platform/afx/OleDateTime.h"
#include "platform/afx/PtrArray.h"

// One transfer of a line: from a tank to a tank (for a shipment the shipped
// material's code to "SHIP"), at a rate per day, between two date-times.
class CTankTransfer : public CObject
{
public:
    CTankTransfer() = default;
    CTankTransfer(LPCTSTR pszSource, LPCTSTR pszDestination, LPCTSTR pszColumn, double dRate)
        : m_strSource(pszSource), m_strDestination(pszDestination), m_strColumn(pszColumn), m_dRate(dRate)
    {
    }
    // End less start, in days.
    double GetDuration() const { return m_dtEnd.m_dt - m_dtStart.m_dt; }
    void CopyFrom(const CTankTransfer& o) { *this = o; }
    // Cuts a shipment piece to the window [start, end) (day numbers); false
    // when it does not reach into it. The hours follow the cut.
    bool ClipToPeriod(double dWindowStart, double dWindowEnd);
    // Ordered by source tank, then destination tank.
    bool operator<(const CTankTransfer& o) const
    {
        const int c = m_strSource.Compare(o.m_strSource);
        return c != 0 ? c < 0 : m_strDestination.Compare(o.m_strDestination) < 0;
    }
    bool operator==(const CTankTransfer& o) const
    {
        return m_strSource == o.m_strSource && m_strDestination == o.m_strDestination;
    }

    CString m_strSource;
    CString m_strDestination;
    // The LP column of the transfer; "SHIP" for a shipment until the solution
    // file reader names it "SHIPtNN".
    CString m_strColumn;
    double m_dRate = 0.0;
    // 0 a TNK2TNK pair, 1 a shipment piece.
    int m_nKind = 0;
    // MinHours of a pair; the hours of a shipment piece.
    double m_dHours = 0.0;
    COleDateTime m_dtStart;
    COleDateTime m_dtEnd;
};

class CTransferLine : public CObject
{
public:
    // A search key.
    explicit CTransferLine(LPCTSTR pszName) : m_strName(pszName) {}
    // A line with nSlots period values, each 0.
    CTransferLine(LPCTSTR pszName, int nSlots);
    VRK_ORDERED_BY_TEXT(CTransferLine, m_strName)

    CString m_strName;
    CString m_strDescription;
    // Capacity percentage (0 to 100) per period.
    CVRKDoubleArray m_adValues;
    CAutoDestructArray<CPtrArray, CTankTransfer*> m_aTransfers;
    CAutoDestructArray<CPtrArray, CTankTransfer*> m_aShipTransfers;
};

typedef CAutoDestructArray<CPtrArray, CTransferLine*> CTransferLineArray;

// The first line of the key's name, or null.
CTransferLine* FindTransferLine(const CTransferLineArray& lines, const CTransferLine& key);

// The slack of one material-balance row per period.
class CPrimalRowSlack : public CObject
{
public:
    CPrimalRowSlack(LPCTSTR pszName, int nSlots);
    VRK_ORDERED_BY_TEXT(CPrimalRowSlack, m_strName)

    CString m_strName;
    CVRKDoubleArray m_adSlack;
};
