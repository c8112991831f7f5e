// The text dumps of the crude-logistics network: the small records, the
// node's crude tanks, unit modes, units, pools and pipelines, and the node
// itself with every group of parts. Each dump only reads its object.
#include "schedule/network/VRKNODEObject.h"

using namespace vrk;

namespace
{
// Can be compared with == because -9999 is a whole number that a double holds exactly.
constexpr double kUnset = -9999.0;

// The name of period i; an index past the names throws the framework's
// invalid-argument exception, as the arrays do.
const CString& PeriodName(const CStringArray* pPeriodNames, int i)
{
    // A null array counts as one without names: the check against size 0 rejects the index before
    // the pointer is used.
    if (!pPeriodNames)
        CheckIndex(i, 0);
    return pPeriodNames->GetAt(i);
}

// Calls f for each element from head to tail; an empty list has a null head position, so f is not
// called. GetNext returns the current element and moves pos on in one step. f is passed by value,
// but the lambdas given here capture by reference, so counters such as n change in the caller.
template <class LIST, class F>
void EachIn(const LIST& list, F f)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        f(list.GetNext(pos));
}

// A group title: a region line numbered by the prefix length, or the title
// after the prefix.
void GroupTitle(FILE* pFile, const CString& strPrefix, bool bRegions, const char* pszTitle, int nCount)
{
    // The region line carries the prefix length as a number in place of the indentation itself. A
    // title written with bRegions set opens a region, so each call needs one EndRegion with the
    // same flag after the group's records.
    if (bRegions)
        Put(pFile, "?000000225}#region %i, %s [Count=%i]\n", strPrefix.GetLength(), pszTitle, nCount);
    else
        Put(pFile, "%s%s [Count=%i]\n", strPrefix.GetString(), pszTitle, nCount);
}

// Does nothing when regions are off, so callers can close a group without testing the flag
// themselves.
void EndRegion(FILE* pFile, bool bRegions)
{
    if (bRegions)
        fputs("#endregion\n", pFile);
}

// " MIN<period>=<value>" for every entry of a limit array that is set.
void SetLimits(FILE* pFile, const char* pszFormat, const CVRKDoubleArray& values, const CStringArray* pPeriodNames)
{
    // Runs over the array's own size and not over nPeriods, which is why the tank and pool dumps
    // can ignore that parameter. The name is looked up only for a set value, so a null name array
    // does no harm while all limits are unset. pszFormat must take a string and then a double:
    // with {-9999, 5} and the name "2" at index 1, " MIN%s=%9.4f" gives " MIN2=   5.0000".
    for (int i = 0; i < values.GetSize(); ++i)
        if (values[i] != kUnset)
            Put(pFile, pszFormat, PeriodName(pPeriodNames, i).GetString(), values[i]);
}

// The constraint lines of a tank, mode or pool: the head of each record
// (written by the caller's function), its set limits per period, a line end.
template <class LIST, class HEAD>
void ConstraintLines(FILE* pFile, const LIST& list, const char* pszMin, const char* pszMax,
                     const CStringArray* pPeriodNames, HEAD head)
{
    // The generic lambda lets one template serve the crude, cut and cut-property records, as long
    // as they have m_adMin and m_adMax. The head must not write a line end, because the limits
    // follow on the same line, minimums before maximums.
    EachIn(list,
           [&](const auto* c)
           {
               head(*c);
               SetLimits(pFile, pszMin, c->m_adMin, pPeriodNames);
               SetLimits(pFile, pszMax, c->m_adMax, pPeriodNames);
               fputs("\n", pFile);
           });
}

// A minimum or maximum line of a cut group: entry 0 after its head, then one
// piece per period, blanks where the value is unset.
void GroupLimitLine(FILE* pFile, const CString& strPrefix, const char* pszLabel, const CVRKDoubleArray& values,
                    int nPeriods, const CStringArray* pPeriodNames)
{
    // Entry 0 has no period name and is read even for nPeriods = 0, so the array needs nPeriods +
    // 1 entries. Only this first piece carries the prefix.
    const double d0 = values.GetAt(0);
    if (d0 == kUnset)
        Put(pFile, "%s%s :          ", strPrefix.GetString(), pszLabel);
    else
        Put(pFile, "%s%s : %7.3f  ", strPrefix.GetString(), pszLabel, d0);
    for (int p = 1; p <= nPeriods; ++p)
    {
        const double d = values.GetAt(p);
        // The 10 blanks after the colon match " %7.3f  ", which is 1 + 7 + 2 characters, so the
        // pieces of the MIN and MAX lines stay under each other. Values {2, -9999} with the name
        // "1" give "MIN :   2.000  MIN1 :" and then blanks.
        if (d == kUnset)
            Put(pFile, "%s%s :          ", pszLabel, PeriodName(pPeriodNames, p).GetString());
        else
            Put(pFile, "%s%s : %7.3f  ", pszLabel, PeriodName(pPeriodNames, p).GetString(), d);
    }
    fputs("\n", pFile);
}

// A rate line: "<label>: v0   <label><period>: v   ..." up to nPeriods.
void RateLine(FILE* pFile, const CString& strHead, const char* pszLabel, const CVRKDoubleArray& rates, int nPeriods,
              const CStringArray* pPeriodNames)
{
    // Unlike the limit lines, rates are printed as they are, with no test for kUnset. The array
    // needs nPeriods + 1 entries; for {10, 12.5} and the name "1" the line reads "MinRate:  10.00
    // MinRate1:  12.50   ".
    Put(pFile, "%s%s: %6.2f   ", strHead.GetString(), pszLabel, rates.GetAt(0));
    for (int p = 1; p <= nPeriods; ++p)
        Put(pFile, "%s%s: %6.2f   ", pszLabel, PeriodName(pPeriodNames, p).GetString(), rates.GetAt(p));
    fputs("\n", pFile);
}

// A tank of a mode: its ID and its material link.
void LinkedTankLine(FILE* pFile, const CString& strHead, const CVRKNODECrudeTankObject& tank)
{
    // A tank may have no material link, so the pointer is tested before the name is read, and NULL
    // is shown in its place.
    if (tank.m_pMaterialObject)
        Put(pFile, "%s%3s %s [%x]\n", strHead.GetString(), First(tank.m_strID, 3).GetString(),
            tank.m_pMaterialObject->m_strName.GetString(), AddressOf(tank.m_pMaterialObject));
    else
        Put(pFile, "%s%3s NULL\n", strHead.GetString(), First(tank.m_strID, 3).GetString());
}

// The special mixes of a tank or a mode: infeasible and feasible names, then
// the numbered mixes (the format says whether the upper value shows).
void SpecialMixLines(FILE* pFile, const CString& strPrefix, const CStringArray& infeas, const CStringArray& feas,
                     const CVRKMixList& mixes, bool bWithTo)
{
    // P stays valid only as long as the caller's string, which is bound by reference here; the
    // function does not outlive that string.
    const char* P = strPrefix.GetString();
    Put(pFile, "%s      Infeas: ", P);
    // The labels are written even when the arrays are empty, so the two lines are present whenever
    // this function runs.
    for (int i = 0; i < infeas.GetSize(); ++i)
        Put(pFile, "%s ", infeas[i].GetString());
    fputs("\n", pFile);
    Put(pFile, "%s      Feas  : ", P);
    for (int i = 0; i < feas.GetSize(); ++i)
        Put(pFile, "%s ", feas[i].GetString());
    fputs("\n", pFile);
    // Numbering restarts at 1 with each call, since ++n raises the counter before it is printed.
    // It counts positions in the list and is not stored in the mix.
    int n = 0;
    EachIn(mixes,
           [&](const CVRKMixObject* m)
           {
               // Tanks pass true and show a range from m_dFrom to m_dTo; modes pass false and show
               // m_dFrom alone.
               if (bWithTo)
                   Put(pFile, "%s      %4i: %s / %s: %6.2f - %6.2f\n", P, ++n, m->m_strFirst.GetString(),
                       m->m_strSecond.GetString(), m->m_dFrom, m->m_dTo);
               else
                   Put(pFile, "%s      %4i: %s / %s: %6.2f\n", P, ++n, m->m_strFirst.GetString(),
                       m->m_strSecond.GetString(), m->m_dFrom);
           });
}

// The heading of a mode or a unit: a region line, or the ID after the prefix.
void IdHeading(FILE* pFile, const CString& strPrefix, bool bRegions, const CString& strID)
{
    // With regions on, this opens a region that stays open for the whole dump of the mode or unit.
    // The last EndRegion in that object's WriteText closes it, so an early return added in between
    // would leave it open.
    if (bRegions)
        Put(pFile, "?000000225}#region %i, %3s\n", strPrefix.GetLength(), First(strID, 3).GetString());
    else
        Put(pFile, "%s%3s\n", strPrefix.GetString(), First(strID, 3).GetString());
}

// The short cut and cut-property constraint lines of modes and pools.
void ShortCutConstraintLines(FILE* pFile, const char* P, const CVRKCutConstraintList& list,
                             const CStringArray* pPeriodNames)
{
    // The head prints m_dMin and m_dMax without testing for an unset value; only the per-period
    // limits after it are filtered. Crude tanks have their own cut lines, because they add the
    // text column and use 12-character limits. The flags become 1 or 0 so that %i gets an int.
    ConstraintLines(pFile, list, " MIN%s=%9.4f", " MAX%s=%9.4f", pPeriodNames,
                    [&](const CVRKCrudeMix_CutObject& c)
                    {
                        Put(pFile, "%s      ->%s<- %s: %9.4f %9.4f   PEN=%9.4f LP=%i Report=%i", P,
                            c.m_strKey1.GetString(), c.m_strKey2.GetString(), c.m_dMin, c.m_dMax, c.m_dPen,
                            c.m_bLP ? 1 : 0, c.m_bReport ? 1 : 0);
                    });
}

void ShortCutPropertyConstraintLines(FILE* pFile, const char* P, const CVRKCutPropertyConstraintList& list,
                                     const CStringArray* pPeriodNames)
{
    // Differs from the cut lines only in the third key. A change of layout usually has to be made
    // in both functions, or the two groups drift apart.
    ConstraintLines(pFile, list, " MIN%s=%9.4f", " MAX%s=%9.4f", pPeriodNames,
                    [&](const CVRKCrudeMix_CutPropertyObject& c)
                    {
                        Put(pFile, "%s      ->%s<- %s %s: %9.4f %9.4f   PEN=%9.4f LP=%i Report=%i", P,
                            c.m_strKey1.GetString(), c.m_strKey2.GetString(), c.m_strKey3.GetString(), c.m_dMin,
                            c.m_dMax, c.m_dPen, c.m_bLP ? 1 : 0, c.m_bReport ? 1 : 0);
                    });
}

// Nine blanks for the value that means "none", else the value.
CString ValueOrBlank(double d, double dNone)
{
    // The marker for "none" is passed in because it differs by field: the crude tank uses 9999.0
    // for its sizes and kUnset for the ETA difference. The comparison is exact, so 9998.999 would
    // still be printed. Nine blanks equal the width of %9.3f.
    if (d == dNone)
        return CString(' ', 9);
    CString text;
    text.Format("%9.3f", d);
    return text;
}
} // namespace

// ---- small records ----

void CVRKReceiveObject::WriteText(FILE* pFile, CString strPrefix)
{
    Put(pFile, "%sDate: %s   Code: %s   Amount: %9.3f   Rate: %9.3f   From: %9.3f   To: %9.3f   Cost: %9.3f",
        strPrefix.GetString(), m_dtDate.Format("%d.%m.%Y").GetString(), m_strCode.GetString(), m_dAmount, m_dRate,
        m_dFrom, m_dTo, m_dCost);
    // The entries continue the same line, which is why the format above has no line end and the
    // newline comes after the loop.
    for (POSITION pos = m_listEntries.GetHeadPosition(); pos;)
        Put(pFile, "   %s", m_listEntries.GetNext(pos).GetString());
    fputs("\n", pFile);
}

void CVRKShutdownObject::WriteText(FILE* pFile, CString strPrefix)
{
    Put(pFile, "%sUnit: %s   Counter: %i   StartOfShutdown: %s   Days: %9.3f\n", strPrefix.GetString(),
        m_strUnit.GetString(), m_nCounter, m_dtStartOfShutdown.Format("%d.%m.%Y").GetString(), m_dDays);
}

void CVRKCrdAllocObject::WriteText(FILE* pFile, CString strPrefix)
{
    Put(pFile, "%sTank: %s   Mode: %s\n", strPrefix.GetString(), m_strTank.GetString(), m_strMode.GetString());
}

void CVRKCrdCutsObject::WriteText(FILE* pFile, CString strPrefix)
{
    Put(pFile, "%sTag: %3s   Text: %-15s   Type: %i\n", strPrefix.GetString(), First(m_strTag, 3).GetString(),
        First(m_strText, 15).GetString(), m_nType);
}

void CVRKCrdPoolsObject::WriteText(FILE* pFile, CString strPrefix)
{
    const char* P = strPrefix.GetString();
    // A printf width is only a minimum, so the tag and text go through First with the column's
    // width to keep the columns aligned.
    Put(pFile, "%sTag: %3s   Text: %-15s   \n", P, First(m_strTag, 3).GetString(), First(m_strText, 15).GetString());
    Put(pFile, "%s   ListCrdPoolsEntries: ", P);
    // %2.0f rounds to a whole number, so an entry of 2.6 shows as " 3". The fraction is lost only
    // in the text, not in the record.
    EachIn(m_listCrdPoolsEntries,
           [&](const CVRKTextValueObject* e) { Put(pFile, "%s: %2.0f   ", e->m_strRow.GetString(), e->m_dValue); });
    fputs("\n", pFile);
}

void CVRKCrdTanksObject::WriteText(FILE* pFile, CString strPrefix)
{
    const char* P = strPrefix.GetString();
    Put(pFile, "%sTag: %3s   Text: %-15s   \n", P, First(m_strTag, 3).GetString(), First(m_strText, 15).GetString());
    Put(pFile, "%s   ListCrdTanksEntries: ", P);
    // Values keep four decimals here, where the pools above round to whole numbers, so the two
    // entry lists should not share one format.
    EachIn(m_listCrdTanksEntries, [&](const CVRKTextValueObject* e)
           { Put(pFile, "%3s: %9.4f   ", First(e->m_strRow, 3).GetString(), e->m_dValue); });
    fputs("\n", pFile);
}

// A mode does not call this method for its groups but writes them itself, with a number and a
// deeper indent. A change to the layout or to the fields shown therefore has to be made in
// CVRKNODEModeObject::WriteText as well.
void CVRKCrdcutsGroupsObject::WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                                        bool)
{
    const char* P = strPrefix.GetString();
    Put(pFile, "%sGroup: %s\n", P, m_strGroup.GetString());
    // strPrefix + "   " makes a temporary string that lives until the call ends, which is long
    // enough because GroupLimitLine does not keep the reference.
    GroupLimitLine(pFile, strPrefix + "   ", "MIN", m_adMin, nPeriods, pPeriodNames);
    GroupLimitLine(pFile, strPrefix + "   ", "MAX", m_adMax, nPeriods, pPeriodNames);
    Put(pFile, "%s   ListGroupEntries:\n", P);
    EachIn(m_listGroupEntries, [&](const CVRKTextValueObject* e)
           { Put(pFile, "%s   %s: %2.0f\n", P, e->m_strRow.GetString(), e->m_dValue); });
    fputs("\n", pFile);
}

void CVRKCAPSObject::WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames, bool)
{
    const char* P = strPrefix.GetString();
    Put(pFile, "%sCAP: %s   Text: %s\n", P, m_strCap.GetString(), m_strText.GetString());
    // The pair type is spelled out because a braced list in a range-for must have elements of one
    // type. The pairs hold pointers, so the arrays themselves are not copied.
    for (const auto& [label, values] : {std::pair<const char*, const CVRKDoubleArray*>{"MIN", &m_adMin},
                                        std::pair<const char*, const CVRKDoubleArray*>{"MAX", &m_adMax}})
    {
        for (int i = 0; i <= nPeriods; ++i)
        {
            // Entry 0 stands for no named period, so only later entries look up a name. Values are
            // not tested for kUnset. With an empty prefix, {1, 2} and the name "1" the line is "
            // MIN:     1.000    MIN1:     2.000 ".
            if (i == 0)
                Put(pFile, "%s   %s: %9.3f ", P, label, values->GetAt(0));
            else
                Put(pFile, "%s   %s%s: %9.3f ", P, label, PeriodName(pPeriodNames, i).GetString(), values->GetAt(i));
        }
        fputs("\n", pFile);
    }
}

void CVRKForwardCurveObject::WriteText(FILE* pFile, CString strPrefix)
{
    Put(pFile, "%sDate: %s   Surcharge: %9.2f\n", strPrefix.GetString(), m_dtDate.Format("%d.%m.%Y").GetString(),
        m_dSurcharge);
}

// ---- crude tank ----

void CVRKNODECrudeTankObject::WriteText(FILE* pFile, CString strPrefix, int, const CStringArray* pPeriodNames,
                                        bool bRegions)
{
    const char* P = strPrefix.GetString();
    // Opens the tank's region, closed by the EndRegion at the end of this method. The lines in
    // between carry the prefix whether regions are on or not.
    if (bRegions)
        Put(pFile, "?000000225}#region %i, ID: %3s   Text: %-15s\n", strPrefix.GetLength(),
            First(m_strID, 3).GetString(), First(m_strText, 15).GetString());
    else
        Put(pFile, "%sID: %3s   Text: %-15s\n", P, First(m_strID, 3).GetString(), First(m_strText, 15).GetString());
    if (m_pMaterialObject)
        Put(pFile, "%s   m_pMaterialObject: %s [%x]\n", P, m_pMaterialObject->m_strName.GetString(),
            AddressOf(m_pMaterialObject));
    else
        Put(pFile, "%s   m_pMaterialObject: NULL\n", P);
    Put(pFile, "%s   IDForExcel       : %s\n", P, First(m_strIDForExcel, 1).GetString());
    Put(pFile, "%s   MaxMixComponents : %i\n", P, m_nMaxMixComponents);
    // For the four sizes 9999.0 means "none" and shows as blanks. MaxETADifference below uses the
    // negative marker, so the two must not be swapped: a wrong marker would print 9999.000 as if
    // it were a real size.
    Put(pFile, "%s   MinCompSize      : %s\n", P, ValueOrBlank(m_dMinCompSize, 9999.0).GetString());
    Put(pFile, "%s   FixBatchSize     : %s\n", P, ValueOrBlank(m_dFixBatchSize, 9999.0).GetString());
    Put(pFile, "%s   MinBatchSize     : %s\n", P, ValueOrBlank(m_dMinBatchSize, 9999.0).GetString());
    Put(pFile, "%s   MaxBatchSize     : %s\n", P, ValueOrBlank(m_dMaxBatchSize, 9999.0).GetString());
    Put(pFile, "%s   MaxETADifference : %s\n", P, ValueOrBlank(m_dMaxETADifference, kUnset).GetString());
    fputs("\n", pFile);

    Put(pFile, "%s   List of crudes for %s: ", P, m_strID.GetString());
    // size() returns an unsigned type that can be wider than int, while %i reads an int, so the
    // cast is needed in a variable argument list.
    Put(pFile, "Count=%i ", static_cast<int>(m_mapCrudes.size()));
    for (const auto& [key, name] : m_mapCrudes)
        Put(pFile, "%s ", name.GetString());
    fputs("\n\n", pFile);

    Put(pFile, "%s   CrudeBlendingConstraints_Crude:\n", P);
    // For each record the head gives both bounds and the overall limits, and the per-period limits
    // follow only where set. The limit formats use 12 characters here, against 9 in the modes and
    // pools.
    ConstraintLines(pFile, m_listCrudeConstraints, " MIN%s=%12.4f", " MAX%s=%12.4f", pPeriodNames,
                    [&](const CVRKCrudeMix_CrudeObject& c)
                    {
                        Put(pFile,
                            "%s      ->%s<- %s %-20s: LBD=%9.4f UBD=%9.4f MIN=%12.4f MAX=%12.4f   PEN=%9.4f LP=%i "
                            "Report=%i",
                            P, c.m_strKey1.GetString(), c.m_strKey2.GetString(), First(c.m_strText, 20).GetString(),
                            c.m_dLBD, c.m_dUBD, c.m_dMin, c.m_dMax, c.m_dPen, c.m_bLP ? 1 : 0, c.m_bReport ? 1 : 0);
                    });
    fputs("\n", pFile);
    Put(pFile, "%s   CrudeBlendingConstraints_Cut:\n", P);
    ConstraintLines(pFile, m_listCutConstraints, " MIN%s=%12.4f", " MAX%s=%12.4f", pPeriodNames,
                    [&](const CVRKCrudeMix_CutObject& c)
                    {
                        Put(pFile, "%s      ->%s<- %s %-20s: MIN=%12.4f MAX=%12.4f   PEN=%9.4f LP=%i Report=%i", P,
                            c.m_strKey1.GetString(), c.m_strKey2.GetString(), First(c.m_strText, 20).GetString(),
                            c.m_dMin, c.m_dMax, c.m_dPen, c.m_bLP ? 1 : 0, c.m_bReport ? 1 : 0);
                    });
    fputs("\n", pFile);
    Put(pFile, "%s   CrudeBlendingConstraints_CutProperty:\n", P);
    // Same pattern as the cut group, with a third key. These heads are written inline because the
    // short helpers have no text column.
    ConstraintLines(pFile, m_listCutPropertyConstraints, " MIN%s=%12.4f", " MAX%s=%12.4f", pPeriodNames,
                    [&](const CVRKCrudeMix_CutPropertyObject& c)
                    {
                        Put(pFile, "%s      ->%s<- %s %s %-20s: MIN=%12.4f MAX=%12.4f   PEN=%9.4f LP=%i Report=%i", P,
                            c.m_strKey1.GetString(), c.m_strKey2.GetString(), c.m_strKey3.GetString(),
                            First(c.m_strText, 20).GetString(), c.m_dMin, c.m_dMax, c.m_dPen, c.m_bLP ? 1 : 0,
                            c.m_bReport ? 1 : 0);
                    });
    fputs("\n", pFile);

    Put(pFile, "%s   SpecialMix:\n", P);
    // Written even when no mix exists, so a tank shows the Infeas and Feas labels in any case. A
    // mode skips them when its mix list is empty.
    SpecialMixLines(pFile, strPrefix, m_astrSpecialMixInfeas, m_astrSpecialMixFeas, m_listSpecialMixes, true);
    fputs("\n", pFile);

    Put(pFile, "%s   SpikeCrudes:\n", P);
    for (POSITION pos = m_listSpikeCrudes.GetHeadPosition(); pos;)
        Put(pFile, "%s      %s\n", P, m_listSpikeCrudes.GetNext(pos).GetString());
    fputs("\n", pFile);
    // Closes the region opened by the ID line at the top of the method.
    EndRegion(pFile, bRegions);
}

// ---- unit mode ----

void CVRKNODEModeObject::WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                                   bool bRegions)
{
    // P points into strPrefix, which is a by-value copy; the deeper indents below are built as new
    // strings, so P stays valid throughout.
    const char* P = strPrefix.GetString();
    fputs("\n", pFile);
    IdHeading(pFile, strPrefix, bRegions, m_strID);
    Put(pFile, "%sText      : %-15s\n", P, First(m_strText, 15).GetString());
    Put(pFile, "%sUnit      : %-15s\n", P, First(m_strUnit, 15).GetString());
    Put(pFile, "%sPipeline  : %-15s\n", P, First(m_strPipeline, 15).GetString());
    Put(pFile, "%sStart     : %6.2f\n", P, m_dStart);
    Put(pFile, "%sMinBatch  : %6.2f\n", P, m_dMinBatch);
    Put(pFile, "%sIDForExcel: %s\n", P, m_strIDForExcel.GetString());
    fputs("\n", pFile);

    Put(pFile, "%sListModeEntries      : ", P);
    EachIn(m_listModeEntries,
           [&](const CVRKTextValueObject* e) { Put(pFile, "%s: %3.1f   ", e->m_strRow.GetString(), e->m_dValue); });
    fputs("\n", pFile);
    Put(pFile, "%sModeSourceTanks      : \n", P);
    // Source and destination tanks share one line format, indented three characters deeper than
    // the mode. A tank without a material link is still listed, with NULL.
    EachIn(m_listSourceTanks, [&](const CVRKNODECrudeTankObject* t) { LinkedTankLine(pFile, strPrefix + "   ", *t); });
    fputs("\n", pFile);
    Put(pFile, "%sModeDestinationTanks : \n", P);
    EachIn(m_listDestinationTanks,
           [&](const CVRKNODECrudeTankObject* t) { LinkedTankLine(pFile, strPrefix + "   ", *t); });
    fputs("\n", pFile);
    Put(pFile, "%sModeThroughputVectors: ", P);
    EachIn(m_listThroughputVectors, [&](const CVRKTextValueObject* e)
           { Put(pFile, "%s/%.0f/%s", e->m_strRow.GetString(), e->m_dValue, e->m_strColumn.GetString()); });
    fputs("\n\n", pFile);

    // The count is taken from the list and not from the lines written, so it is shown even for an
    // empty group, as [Count=0].
    GroupTitle(pFile, strPrefix, bRegions, "Crude", m_listCrudeConstraints.GetCount());
    ConstraintLines(pFile, m_listCrudeConstraints, " MIN%s=%9.4f", " MAX%s=%9.4f", pPeriodNames,
                    [&](const CVRKCrudeMix_CrudeObject& c)
                    {
                        Put(pFile,
                            "%s      ->%s<- %s: LBD=%9.4f UBD=%9.4f MIN=%9.4f MAX=%9.4f   PEN=%9.4f LP=%i Report=%i", P,
                            c.m_strKey1.GetString(), c.m_strKey2.GetString(), c.m_dLBD, c.m_dUBD, c.m_dMin, c.m_dMax,
                            c.m_dPen, c.m_bLP ? 1 : 0, c.m_bReport ? 1 : 0);
                    });
    EndRegion(pFile, bRegions);
    fputs("\n", pFile);
    GroupTitle(pFile, strPrefix, bRegions, "Cut", m_listCutConstraints.GetCount());
    ShortCutConstraintLines(pFile, P, m_listCutConstraints, pPeriodNames);
    EndRegion(pFile, bRegions);
    fputs("\n", pFile);
    GroupTitle(pFile, strPrefix, bRegions, "CutProperty", m_listCutPropertyConstraints.GetCount());
    ShortCutPropertyConstraintLines(pFile, P, m_listCutPropertyConstraints, pPeriodNames);
    EndRegion(pFile, bRegions);
    fputs("\n", pFile);

    GroupTitle(pFile, strPrefix, bRegions, "SpecialMix", m_listSpecialMixes.GetCount());
    // The infeasible and feasible names appear only when there is at least one numbered mix. If
    // the arrays have names but the list is empty, the group shows its title alone.
    if (m_listSpecialMixes.GetCount() >= 1)
        SpecialMixLines(pFile, strPrefix, m_astrSpecialMixInfeas, m_astrSpecialMixFeas, m_listSpecialMixes, false);
    EndRegion(pFile, bRegions);
    fputs("\n", pFile);

    GroupTitle(pFile, strPrefix, bRegions, "CrdcutsDestinations", m_listCrdcutsDestinations.GetCount());
    // This counter serves two groups. It is captured by reference, so it must be set back to 0
    // before the second group, or the groups would go on from the last destination's number.
    int n = 0;
    EachIn(m_listCrdcutsDestinations,
           [&](const CVRKTextValueObject* e)
           {
               Put(pFile, "%s      %4i: %s / %s : %7.3f\n", P, ++n, e->m_strRow.GetString(), e->m_strColumn.GetString(),
                   e->m_dValue);
           });
    fputs("\n", pFile);
    EndRegion(pFile, bRegions);
    fputs("\n", pFile);

    GroupTitle(pFile, strPrefix, bRegions, "CrdcutsGroups", m_listCrdcutsGroups.GetCount());
    n = 0;
    EachIn(m_listCrdcutsGroups,
           [&](const CVRKCrdcutsGroupsObject* g)
           {
               Put(pFile, "%s      %4i: %s\n", P, ++n, g->m_strGroup.GetString());
               // The indent of 12 blanks places the limits below the name of the group, which
               // follows a number field of six blanks, four digits and a colon.
               GroupLimitLine(pFile, strPrefix + "            ", "MIN", g->m_adMin, nPeriods, pPeriodNames);
               GroupLimitLine(pFile, strPrefix + "            ", "MAX", g->m_adMax, nPeriods, pPeriodNames);
               Put(pFile, "%s            ListGroupEntries:\n", P);
               EachIn(g->m_listGroupEntries, [&](const CVRKTextValueObject* e)
                      { Put(pFile, "%s            %s: %2.0f\n", P, e->m_strRow.GetString(), e->m_dValue); });
               fputs("\n", pFile);
           });
    fputs("\n", pFile);
    // Two closings on purpose: the first ends the CrdcutsGroups region, the second the mode's own
    // region from IdHeading. Dropping one would leave the following modes nested inside this one.
    EndRegion(pFile, bRegions);
    EndRegion(pFile, bRegions);
}

// ---- unit ----

void CVRKNODEUnitObject::WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                                   bool bRegions)
{
    const char* P = strPrefix.GetString();
    fputs("\n", pFile);
    IdHeading(pFile, strPrefix, bRegions, m_strID);
    Put(pFile, "%sText        : %-15s\n", P, First(m_strText, 15).GetString());
    Put(pFile, "%sIDForExcel  : %s\n", P, m_strIDForExcel.GetString());
    Put(pFile, "%sMinBatch    : %6.2f\n", P, m_dMinBatch);
    Put(pFile, "%sMinBatchIdle: %6.2f\n", P, m_dMinBatchIdle);
    Put(pFile, "%sEqualRates  : %i\n", P, m_bEqualRates ? 1 : 0);
    Put(pFile, "%sType        : %1s\n", P, First(m_strType, 1).GetString());
    // Both rate arrays need nPeriods + 1 entries, and the name array must reach index nPeriods.
    RateLine(pFile, strPrefix, "MinRate", m_adMinRate, nPeriods, pPeriodNames);
    RateLine(pFile, strPrefix, "MaxRate", m_adMaxRate, nPeriods, pPeriodNames);
    fputs("\n", pFile);
    Put(pFile, "%sSourceTanks:      ", P);
    // Only the tank IDs are shown here; the material links appear in the modes' tank lists.
    EachIn(m_listSourceTanks,
           [&](const CVRKNODECrudeTankObject* t) { Put(pFile, "%3s ", First(t->m_strID, 3).GetString()); });
    fputs("\n\n", pFile);
    Put(pFile, "%sDestinationTanks: ", P);
    EachIn(m_listDestinationTanks,
           [&](const CVRKNODECrudeTankObject* t) { Put(pFile, "%3s ", First(t->m_strID, 3).GetString()); });
    fputs("\n\n", pFile);
    GroupTitle(pFile, strPrefix, bRegions, "Modes", m_listModes.GetCount());
    // Modes get a prefix three characters longer, so their region numbers rise by three as well: a
    // unit with a prefix of 3 has modes numbered 6.
    EachIn(m_listModes,
           [&](CVRKNODEModeObject* m) { m->WriteText(pFile, strPrefix + "   ", nPeriods, pPeriodNames, bRegions); });
    // The first call ends the Modes group and the second the unit's region from IdHeading.
    EndRegion(pFile, bRegions);
    EndRegion(pFile, bRegions);
}

// ---- pool ----

void CVRKNODEPoolObject::WriteText(FILE* pFile, CString strPrefix, int, const CStringArray* pPeriodNames, bool)
{
    const char* P = strPrefix.GetString();
    Put(pFile, "%sPool: %s   Assays: %s\n", P, m_strPool.GetString(), m_strAssays.GetString());
    Put(pFile, "%s   PoolConstraints_Cut:\n", P);
    ShortCutConstraintLines(pFile, P, m_listCutConstraints, pPeriodNames);
    fputs("\n", pFile);
    Put(pFile, "%s   PoolConstraints_CutProperty:\n", P);
    ShortCutPropertyConstraintLines(pFile, P, m_listCutPropertyConstraints, pPeriodNames);
    fputs("\n", pFile);
}

// ---- pipeline ----

void CVRKNODEPipelineObject::WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                                       bool)
{
    Put(pFile,
        "%sID: %3s   Text: %-15s   From: %3s   To: %3s   NumberOfModes: %i   EqualRates: %i   PipelineType: %i   "
        "PipelineTime: %6.2f   MinBatch: %6.2f   MinBatchIdle: %6.2f   Type: %1s   Vol: %i   MaxCrudeTypes: %i   "
        "StartsAtHarbor: %i   PSPAN: %i   HTREEITEM: [%x]   Left: %3i   Right: %3i   Top: %3i   Bottom: %3i\n",
        strPrefix.GetString(), First(m_strID, 3).GetString(), First(m_strText, 15).GetString(),
        First(m_strFrom, 15).GetString(), First(m_strTo, 15).GetString(), m_nNumberOfModes, m_bEqualRates ? 1 : 0,
        m_nPipelineType, m_dPipelineTime, m_dMinBatch, m_dMinBatchIdle, First(m_strType, 1).GetString(), m_nVol,
        m_nMaxCrudeTypes, m_bStartsAtHarbor ? 1 : 0, GetPSPAN(), AddressOf(m_hTreeItem), m_nLeft, m_nRight, m_nTop,
        m_nBottom);
    RateLine(pFile, CString(' ', 16), "MinRate", m_adMinRate, nPeriods, pPeriodNames);
    RateLine(pFile, CString(' ', 16), "MaxRate", m_adMaxRate, nPeriods, pPeriodNames);
    fputs("\n", pFile);

    // The banner is left out for an empty linefill, while the crude mix heading further down is
    // always written.
    if (!m_listLinefill.IsEmpty())
    {
        const CString rule = CString(' ', 5) + "+" + CString('-', 158) + "+\n";
        fputs(rule.GetString(), pFile);
        // The box closes exactly: "| Linefill" has 10 characters, and 149 blanks and a bar make
        // 160, the same as the rule's 158 dashes and two plus signs.
        fputs((CString("     | Linefill") + CString(' ', 149) + "|\n").GetString(), pFile);
        fputs(rule.GetString(), pFile);
    }
    // The heading stands before the first row and again after every nine rows.
    int nCounter = 0;
    EachIn(m_listLinefill,
           [&](CVRKLinefillObject* e)
           {
               // Resetting to 1 and not to 0 makes the block nine rows long. Row 1 sees 0 and gets
               // the heading, then the counter goes from 1 to 2; after row 9 it is 10, so row 10
               // gets the next heading, and row 19 the one after.
               if (nCounter % 10 == 0)
               {
                   e->WriteTableHeader(pFile);
                   nCounter = 1;
               }
               e->WriteTableRow(pFile);
               ++nCounter;
           });

    fputs("\n     CrudeMixes on pipeline:\n", pFile);
    EachIn(m_listCrudeMixes,
           [&](const CVRKMischungObject* m)
           {
               // The crudes follow on the same line, so the line end has to wait until after the
               // inner loop.
               Put(pFile, "     ID=%3s MX=%i: ", m->m_strID.GetString(), m->m_nMX);
               for (int i = 0; i < m->m_astrCrudes.GetSize(); ++i)
                   Put(pFile, " %s", m->m_astrCrudes[i].GetString());
               fputs("\n", pFile);
           });
    fputs("\n", pFile);

    // Lists the units field by field in a compact form and does not call
    // CVRKNODEUnitObject::WriteText. The constraint, mix and cut groups of the modes are left out
    // here, but each mode shows its list of crudes, which its own WriteText does not.
    EachIn(m_listUnits,
           [&](const CVRKNODEUnitObject* u)
           {
               fputs("     PipelineUnit:\n", pFile);
               Put(pFile,
                   "        ID: %3s   Text: %-15s   IDForExcel= %s   MinBatch: %6.2f   MinBatchIdle: %6.2f   "
                   "EqualRates: %i   HTREEITEM: [%x]   [%x]   [%x]   Left: %3i   Right: %3i   Top: %3i   Bottom: %3i\n",
                   First(u->m_strID, 3).GetString(), First(u->m_strText, 15).GetString(),
                   u->m_strIDForExcel.GetString(), u->m_dMinBatch, u->m_dMinBatchIdle, u->m_bEqualRates ? 1 : 0,
                   AddressOf(u->m_hTreeItem), AddressOf(u->m_hTreeItem2), AddressOf(u->m_hTreeItem3), u->m_nLeft,
                   u->m_nRight, u->m_nTop, u->m_nBottom);
               fputs("\n", pFile);
               RateLine(pFile, CString(' ', 18), "MinRate", u->m_adMinRate, nPeriods, pPeriodNames);
               RateLine(pFile, CString(' ', 18), "MaxRate", u->m_adMaxRate, nPeriods, pPeriodNames);
               fputs("        SourceTanks:      ", pFile);
               EachIn(u->m_listSourceTanks,
                      [&](const CVRKNODECrudeTankObject* t) { Put(pFile, "%3s ", First(t->m_strID, 3).GetString()); });
               fputs("\n\n", pFile);
               fputs("        DestinationTanks: ", pFile);
               EachIn(u->m_listDestinationTanks,
                      [&](const CVRKNODECrudeTankObject* t) { Put(pFile, "%3s ", First(t->m_strID, 3).GetString()); });
               fputs("\n\n", pFile);
               Put(pFile, "        Modes: Count=%i\n", static_cast<int>(u->m_listModes.GetCount()));
               // A mode starts with one line of fields; its crudes, tanks and throughput vectors
               // follow with fixed indents. All nested lambdas run before EachIn returns, so
               // capturing the locals by reference is fine.
               EachIn(u->m_listModes,
                      [&](const CVRKNODEModeObject* m)
                      {
                          Put(pFile,
                              "           ID: %3s   Text: %-15s   Unit: %-15s   Pipeline: %-15s   Start: %6.2f   "
                              "MinBatch: %6.2f   IDForExcel: %s   \n",
                              First(m->m_strID, 3).GetString(), First(m->m_strText, 15).GetString(),
                              First(m->m_strUnit, 15).GetString(), First(m->m_strPipeline, 15).GetString(), m->m_dStart,
                              m->m_dMinBatch, m->m_strIDForExcel.GetString());
                          fputs("               List of crudes       : ", pFile);
                          for (const auto& [key, name] : m->m_mapCrudes)
                              Put(pFile, "%s ", name.GetString());
                          fputs("\n", pFile);
                          // Built once per mode and used for both tank lists, so source and
                          // destination tanks line up at column 18.
                          const CString strTankHead(' ', 18);
                          fputs("               ModeSourceTanks      : \n", pFile);
                          EachIn(m->m_listSourceTanks,
                                 [&](const CVRKNODECrudeTankObject* t) { LinkedTankLine(pFile, strTankHead, *t); });
                          fputs("\n", pFile);
                          fputs("               ModeDestinationTanks : \n", pFile);
                          EachIn(m->m_listDestinationTanks,
                                 [&](const CVRKNODECrudeTankObject* t) { LinkedTankLine(pFile, strTankHead, *t); });
                          fputs("\n", pFile);
                          fputs("               ModeThroughputVectors: ", pFile);
                          EachIn(m->m_listThroughputVectors,
                                 [&](const CVRKTextValueObject* e) {
                                     Put(pFile, "%s/%.0f/%s  ", e->m_strRow.GetString(), e->m_dValue,
                                         e->m_strColumn.GetString());
                                 });
                          fputs("\n\n", pFile);
                      });
               fputs("\n", pFile);
           });
}

// ---- node ----

void CVRKNODEObject::WriteText(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames,
                               bool bRegions)
{
    // Group titles are written at the level of strPrefix, and most nested records at strInner,
    // three characters deeper. strPrefix must not be changed below, because P points into its
    // buffer.
    const char* P = strPrefix.GetString();
    const CString strInner = strPrefix + "   ";
    fputs("\n", pFile);
    // The node's region stays open over all the groups and ends with the last statement of the
    // method. Without regions a box marks the start of the node instead.
    if (bRegions)
    {
        Put(pFile, "?000000225}#region %i, Node %s\n", strPrefix.GetLength(), m_strID.GetString());
        fputs("\n", pFile);
    }
    else
    {
        const CString rule = strPrefix + "+" + CString('-', 149) + "+\n";
        fputs(rule.GetString(), pFile);
        // The bars meet the rule for IDs of up to three characters: 7 + 3 + 140 + 1 = 151, and the
        // rule is 149 dashes plus two corners. The ID is not cut here, so a longer one pushes the
        // right bar out.
        Put(pFile, "%s| Node %-3s%s|\n", P, m_strID.GetString(), CString(' ', 140).GetString());
        fputs(rule.GetString(), pFile);
        fputs("\n", pFile);
    }

    Put(pFile, "%sObject_ID                            : %6i\n", P, m_nObjectID);
    Put(pFile, "%sID                                   : %3s\n", P, First(m_strID, 3).GetString());
    Put(pFile, "%sText                                 : %-15s\n", P, First(m_strText, 15).GetString());
    Put(pFile, "%sEnabled                              : %i\n", P, m_bEnabled ? 1 : 0);
    Put(pFile, "%sSumUpTanks                           : %i\n", P, m_bSumUpTanks ? 1 : 0);
    // This is the node's own field. The loops in this dump use the nPeriods argument, so the
    // caller must pass a count that fits both the arrays and the names.
    Put(pFile, "%sPeriods                              : %i\n", P, m_nPeriods);
    Put(pFile, "%sNeedToCalcMaxBatchSize               : %s\n", P, m_bNeedToCalcMaxBatchSize ? "1" : "0");
    Put(pFile, "%sOverflowUnderflowTolerance           : %9.4f\n", P, m_dOverflowUnderflowTolerance);
    Put(pFile, "%sOverflowUnderflowUpdateTolerance     : %9.4f\n", P, m_dOverflowUnderflowUpdateTolerance);
    Put(pFile, "%sOverflowUnderflowConvergenceTolerance: %9.4f\n", P, m_dOverflowUnderflowConvergenceTolerance);
    Put(pFile, "%sRunningTolerance                     : %9.4f\n", P, m_dRunningTolerance);
    Put(pFile, "%sRunningUpdateTolerance               : %9.4f\n", P, m_dRunningUpdateTolerance);
    Put(pFile, "%sRunningConvergenceTolerance          : %9.4f\n", P, m_dRunningConvergenceTolerance);
    Put(pFile, "%sFactorLargestShip                    : %9.4f\n", P, m_dFactorLargestShip);
    Put(pFile, "%sSXMult                               : %9.4f\n", P, m_dSXMult);
    Put(pFile, "%sSXMult2                              : %9.4f\n", P, GetSXMult2());
    Put(pFile, "%sMaximumHoldingDays                   : %9.4f\n", P, m_dMaximumHoldingDays);
    Put(pFile, "%sMaxETADifferenceForCrudeMixing       : %9.4f\n", P, m_dMaxETADifferenceForCrudeMixing);
    // A COLORREF keeps red in the lowest byte, then green, then blue. For 0x00102030 the line
    // shows R=048 G=032 B=016. The casts give %i the int it expects.
    Put(pFile, "%sInventoryColor                       : R=%03i G=%03i B=%03i\n", P,
        static_cast<int>(m_crInventoryColor & 0xFF), static_cast<int>((m_crInventoryColor >> 8) & 0xFF),
        static_cast<int>((m_crInventoryColor >> 16) & 0xFF));
    Put(pFile, "%sSeparateCrudesPerDestination         : %s\n", P, GetSeparateCrudesPerDestination() != 0 ? "1" : "0");
    // The link is optional, so the name is read only after the null test.
    if (m_pMaterialObject)
        Put(pFile, "%sm_pMaterialObject                    : %s [%x]\n", P, m_pMaterialObject->m_strName.GetString(),
            AddressOf(m_pMaterialObject));
    else
        Put(pFile, "%sm_pMaterialObject                    : NULL\n", P);
    fputs("\n", pFile);

    // The closings of the groups: A a blank line, the region end and a blank
    // line; B the region end and a blank line; C a blank line and the region
    // end; D the region end alone.
    const auto closeA = [&]
    {
        // The order matters for reading folded output: the first blank line folds away with the
        // group, the second stays outside and separates it from the next.
        fputs("\n", pFile);
        EndRegion(pFile, bRegions);
        fputs("\n", pFile);
    };
    const auto closeB = [&]
    {
        EndRegion(pFile, bRegions);
        fputs("\n", pFile);
    };
    // Binds the file, prefix and flag, so a call needs only the title and count. With regions on
    // it opens a region, so each call needs exactly one closing after it.
    const auto group = [&](const char* pszTitle, int nCount)
    { GroupTitle(pFile, strPrefix, bRegions, pszTitle, nCount); };

    // Both ship lists get the same treatment under different titles. The pairs hold pointers to
    // the lists, so no list is copied.
    for (const auto& [title, list] :
         {std::pair<const char*, CAutoDestructList<CPtrList, CVRKShipObject*>*>{"ShipArrivals", &m_listShipArrivals},
          std::pair<const char*, CAutoDestructList<CPtrList, CVRKShipObject*>*>{"ShipArrivalsSortedByOptETADay",
                                                                                &m_listShipArrivalsSortedByOptETADay}})
    {
        group(title, list->GetCount());
        EachIn(*list,
               [&](CVRKShipObject* s)
               {
                   // The heading is repeated for each ship, because a row is followed by several
                   // lines of destination refineries and tanks. Both calls need the same prefix
                   // and nPeriods, or the heading would not fit the row.
                   s->WriteTableHeader(pFile, strPrefix, nPeriods, pPeriodNames);
                   s->WriteTableRow(pFile, strPrefix, nPeriods, pPeriodNames, bRegions);
               });
        closeA();
    }
    group("CrudeTanks", m_listCrudeTanks.GetCount());
    // Each tank opens and closes its own region inside this group, so the group's closing must
    // come after the loop.
    EachIn(m_listCrudeTanks,
           [&](CVRKNODECrudeTankObject* t) { t->WriteText(pFile, strInner, nPeriods, pPeriodNames, bRegions); });
    closeB();
    group("Pipelines", m_listPipelines.GetCount());
    EachIn(m_listPipelines,
           [&](CVRKNODEPipelineObject* p) { p->WriteText(pFile, strInner, nPeriods, pPeriodNames, bRegions); });
    closeB();
    group("CAPS", m_listCAPS.GetCount());
    // CAPS records write several lines each but open no region of their own; the flag is passed on
    // and ignored there.
    EachIn(m_listCAPS, [&](CVRKCAPSObject* c) { c->WriteText(pFile, strInner, nPeriods, pPeriodNames, bRegions); });
    closeA();
    group("FORWARDCURVE", m_listForwardCurve.GetCount());
    EachIn(m_listForwardCurve, [&](CVRKForwardCurveObject* c) { c->WriteText(pFile, strInner); });
    closeA();
    group("PINV", m_listPINV.GetCount());
    EachIn(m_listPINV,
           [&](const CVRKMaterialObject* m)
           {
               Put(pFile, "%s%s   Text: %s\n", P, m->m_strName.GetString(), m->m_strDescription.GetString());
               Put(pFile, "%s   OPEN: %9.3f\n", P, m->m_dOpen);
               // Same MIN and MAX pattern as the CAPS dump, again without a test for unset values,
               // so both arrays need nPeriods + 1 entries. The blank after the label of entry 0
               // takes the place of the period name, which aligns the values of two materials when
               // names have one character.
               for (const auto& [label, values] : {std::pair<const char*, const CVRKDoubleArray*>{"MIN", &m->m_arrMin},
                                                   std::pair<const char*, const CVRKDoubleArray*>{"MAX", &m->m_arrMax}})
               {
                   for (int i = 0; i <= nPeriods; ++i)
                   {
                       if (i == 0)
                           Put(pFile, "%s   %s : %9.3f ", P, label, values->GetAt(0));
                       else
                           Put(pFile, "%s   %s%s: %9.3f ", P, label, PeriodName(pPeriodNames, i).GetString(),
                               values->GetAt(i));
                   }
                   fputs("\n", pFile);
               }
           });
    closeA();
    // Receipts and shipments are the same record type and print alike; only the group title tells
    // them apart.
    for (const auto& [title, list] :
         {std::pair<const char*, CAutoDestructList<CPtrList, CVRKReceiveObject*>*>{"RECEIVE", &m_listReceipts},
          std::pair<const char*, CAutoDestructList<CPtrList, CVRKReceiveObject*>*>{"SHIP", &m_listShipments}})
    {
        group(title, list->GetCount());
        EachIn(*list, [&](CVRKReceiveObject* r) { r->WriteText(pFile, strInner); });
        closeA();
    }
    group("SHUTDOWN", m_listShutdowns.GetCount());
    EachIn(m_listShutdowns, [&](CVRKShutdownObject* s) { s->WriteText(pFile, strInner); });
    closeA();
    group("PGUESS", m_listPGuess.GetCount());
    // Row and column are printed in full here, while the ASSAYLIB and DedicatedCrudes entries
    // below go through First and use a fixed indent that ignores the prefix.
    EachIn(
        m_listPGuess, [&](const CVRKTextValueObject* e)
        { Put(pFile, "%s   %s - %s: %12.6f\n", P, e->m_strRow.GetString(), e->m_strColumn.GetString(), e->m_dValue); });
    closeA();
    group("ASSAYLIB", m_listAssayLib.GetCount());
    EachIn(m_listAssayLib,
           [&](const CVRKTextValueObject* e)
           {
               Put(pFile, "      Row: %-20s   Column: %-3s   Value: %6.2f\n", First(e->m_strRow, 20).GetString(),
                   First(e->m_strColumn, 3).GetString(), e->m_dValue);
           });
    closeA();
    group("DedicatedCrudes", m_listDedicatedCrudes.GetCount());
    EachIn(m_listDedicatedCrudes, [&](const CVRKTextValueObject* e)
           { Put(pFile, "      Text: %-20s   Value: %6.2f\n", First(e->m_strRow, 20).GetString(), e->m_dValue); });
    closeA();
    group("CrdTanks", m_listCrdTanks.GetCount());
    EachIn(m_listCrdTanks, [&](CVRKCrdTanksObject* t) { t->WriteText(pFile, strInner); });
    // No blank line follows the region end here, because whichever section comes next begins with
    // its own. Using closeA would give two blank lines in a row.
    fputs("\n", pFile);
    EndRegion(pFile, bRegions);

    // Allocation, cuts, cut pools and units are written only for node type 1. The pools below are
    // written for types 1 and 2, so any other type goes straight from CrdTanks to the assay map.
    if (m_nNodeType == 1)
    {
        fputs("\n", pFile);
        group("CrdAlloc", m_listCrdAlloc.GetCount());
        EachIn(m_listCrdAlloc, [&](CVRKCrdAllocObject* r) { r->WriteText(pFile, strInner); });
        closeA();
        group("CrdCuts", m_listCrdCuts.GetCount());
        EachIn(m_listCrdCuts, [&](CVRKCrdCutsObject* r) { r->WriteText(pFile, strInner); });
        closeA();
        group("CrdPools", m_listCrdPools.GetCount());
        EachIn(m_listCrdPools, [&](CVRKCrdPoolsObject* r) { r->WriteText(pFile, strInner); });
        closeA();
        group("Units", m_listUnits.GetCount());
        EachIn(m_listUnits,
               [&](CVRKNODEUnitObject* u) { u->WriteText(pFile, strInner, nPeriods, pPeriodNames, bRegions); });
        // Ends without a blank line, since the Pools section, which always follows for type 1,
        // writes one first.
        EndRegion(pFile, bRegions);
    }
    if (m_nNodeType == 1 || m_nNodeType == 2)
    {
        fputs("\n", pFile);
        group("Pools", static_cast<int>(m_mapPools.size()));
        // The map key is not printed; the pool shows its own name. Each mapped value is
        // dereferenced directly, so it must point to a pool.
        for (auto& [key, pool] : m_mapPools)
            pool->WriteText(pFile, strInner, nPeriods, pPeriodNames, bRegions);
        EndRegion(pFile, bRegions);
    }

    fputs("\n", pFile);
    group("Map-Assays", static_cast<int>(m_mapAssays.size()));
    fputs("\n", pFile);
    // The text comes from the entry's m_strRow and not from the key. It is cut to 27 characters to
    // match the column width, so two long names that differ only after that look the same in the
    // dump.
    for (const auto& [key, e] : m_mapAssays)
        Put(pFile, "   %-27s: %14.6f\n", First(e->m_strRow, 27).GetString(), e->m_dValue);
    closeB();
    group("Crude occurs in multiple ASSAYS", static_cast<int>(m_mapCrudesInMultipleAssays.size()));
    fputs("\n", pFile);
    for (const auto& [key, value] : m_mapCrudesInMultipleAssays)
        Put(pFile, "   %s\n", value.GetString());
    closeB();
    // This group is an array, so its count comes from GetSize and the names keep their index
    // order.
    group("CrudesInAssays", m_astrCrudesInAssays.GetSize());
    fputs("\n", pFile);
    for (int i = 0; i < m_astrCrudesInAssays.GetSize(); ++i)
        Put(pFile, "   %s\n", m_astrCrudesInAssays[i].GetString());
    closeB();

    fputs("\n", pFile);
    // Ends the node's region opened at the top. The groups before it have each closed their own,
    // so nothing else is open at this point.
    EndRegion(pFile, bRegions);
}
