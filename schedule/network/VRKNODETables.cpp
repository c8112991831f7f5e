// The table dumps of ship arrivals and linefill entries: a heading and one
// row per entry.
#include "schedule/network/VRKNODEParts.h"

#include "schedule/VRKMaterialObject.h"

using namespace vrk;

namespace
{
// A date as the tables show it, or blanks of the width when it is null.
CString DateOrBlank(const COleDateTime& dt, const char* pszFormat, int nBlankWidth)
{
    // Blanks replace a null date so that the columns after it keep their place. A day.month.year
    // date takes 10 characters, which is why the ship row passes 10.
    if (dt.GetStatus() == COleDateTime::null)
        return CString(' ', nBlankWidth);
    return dt.Format(pszFormat);
}

// Gives the variant at index i only if the list reaches that far and the entry holds type vt;
// otherwise null, which each getter turns into its default. The size is tested first, so a short
// list is not read past its end. The pointer refers into the array, so use it before the array
// changes.
const COleVariant* Entry(const CVRKVariantArray& variants, int i, VARTYPE vt)
{
    return i < variants.GetSize() && variants[i].vt == vt ? &variants[i] : nullptr;
}
} // namespace

int CVRKShipObject::GetPri() const
{
    const COleVariant* v = Entry(m_arrVariants, 0, VT_I2);
    return v ? v->iVal : 0;
}

// -9999.0 means no weight, whether the entry is missing or holds another type. The weight lambda
// in WriteTableRow turns it into blanks.
double CVRKShipObject::GetEarliestETARelaxWeight() const
{
    const COleVariant* v = Entry(m_arrVariants, 5, VT_R8);
    return v ? v->dblVal : -9999.0;
}

// Returns the raw VARIANT_BOOL, which is -1 for true, so compare the result with 0 and not with 1.
// A missing entry gives 0 too.
int CVRKShipObject::GetFixedToRef() const
{
    const COleVariant* v = Entry(m_arrVariants, 6, VT_BOOL);
    return v ? v->boolVal : 0;
}

double CVRKShipObject::GetLatestETARelaxWeight() const
{
    const COleVariant* v = Entry(m_arrVariants, 7, VT_R8);
    return v ? v->dblVal : -9999.0;
}

void CVRKShipObject::WriteTableHeader(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray* pPeriodNames)
{
    CString rule = strPrefix + CString('-', 145);
    for (int p = 1; p <= nPeriods; ++p)
        rule += CString('-', 7);
    // Starts at 0, one pass more than the loop above, because PURC also has a column for entry 0.
    // For nPeriods = 2 the rule has 145 + 14 + 27 + 54 = 240 dashes after the prefix.
    for (int p = 0; p <= nPeriods; ++p)
        rule += CString('-', 9);
    rule += CString('-', 54) + "\n";
    fputs(rule.GetString(), pFile);
    Put(pFile,
        "%sObject Parent Tag ID              Pri Ship       EarliestETA  ETA          LatestETA    Opt Crude Amount "
        "Group Long EarliestETARelaxWeight   LatestETARelaxWeight   Cost",
        strPrefix.GetString());
    // Names are read from index 1, so the array needs nPeriods + 1 entries; with nPeriods = 0 it
    // is not touched. One-character names give headings of 7 and 9 characters, the widths of the
    // COST and PURC values in the row.
    for (int p = 1; p <= nPeriods; ++p)
        Put(pFile, "  COST%s", pPeriodNames->GetAt(p).GetString());
    fputs("    PURC0", pFile);
    for (int p = 1; p <= nPeriods; ++p)
        Put(pFile, "    PURC%s", pPeriodNames->GetAt(p).GetString());
    fputs("  UnloadingRate CalculatedETA    ChangedETA FixedToRef\n", pFile);
    fputs(rule.GetString(), pFile);
}

void CVRKShipObject::WriteTableRow(FILE* pFile, CString strPrefix, int nPeriods, const CStringArray*, bool bRegions)
{
    const char* I = strPrefix.GetString();
    auto weight = [this](double d, int nNeeded)
    {
        CString text(' ', 22);
        // The blanks set above remain when entry nNeeded is absent or the getter returned its
        // default, so the column keeps its 22 characters.
        if (m_arrVariants.GetSize() > nNeeded && d != -9999.0)
            text.Format("%22.1f", d);
        return text;
    };
    Put(pFile, "%s%6i %6i %-3s %-15s %3i %-10s %s   %s   %s   %3s  %3s  %6.1f %3i    %3s %-22s %-22s %6.1f", I,
        m_nObject, m_nParent, First(m_strTag, 3).GetString(), First(m_strID, 15).GetString(), GetPri(),
        First(m_strShip, 10).GetString(), DateOrBlank(m_dtEarliestETA, "%d.%m.%Y", 10).GetString(),
        DateOrBlank(m_dtETA, "%d.%m.%Y", 10).GetString(), DateOrBlank(m_dtLatestETA, "%d.%m.%Y", 10).GetString(),
        m_bOpt ? " 1 " : "   ", First(m_strCrude, 3).GetString(), m_dAmount, m_nGroup, m_bLong ? " 1 " : "   ",
        weight(GetEarliestETARelaxWeight(), 5).GetString(), weight(GetLatestETARelaxWeight(), 7).GetString(),
        m_adCost.GetAt(0));
    // Entry 0 of m_adCost was written with the fixed columns, so this loop starts at 1. Both
    // arrays need nPeriods + 1 entries.
    for (int p = 1; p <= nPeriods; ++p)
        Put(pFile, " %6.1f", m_adCost.GetAt(p));
    for (int p = 0; p <= nPeriods; ++p)
        Put(pFile, " %8.3f", m_adPurc.GetAt(p));
    // Three states: blank when the list has no entry 6, "1" when it is true, "0" when it is false
    // or not a boolean.
    const char* fixedToRef = m_arrVariants.GetSize() <= 6 ? " " : GetFixedToRef() != 0 ? "1" : "0";
    Put(pFile, "   %12.3f  %s   %s    %s", m_dUnloadingRate, DateOrBlank(m_dtCalculatedETA, "%d.%m.%Y", 10).GetString(),
        DateOrBlank(m_dtChangedETA, "%d.%m.%Y", 10).GetString(), fixedToRef);
    fputs("\n", pFile);

    const CString P = strPrefix + "   ";
    if (bRegions)
        Put(pFile, "?000000225}#region %i, DestinationRefineries\n", strPrefix.GetLength() + 3);
    else
        Put(pFile, "%sDestinationRefineries\n", P.GetString());
    for (int i = 0; i < m_aDestinationRefineries.GetSize(); ++i)
    {
        const CVRKDestinationRefineryObject* r = m_aDestinationRefineries[i];
        if (r->m_pMaterialObject)
            Put(pFile, "%s   Refinery: %s - %s - %7.3f - [%x-%s] - %s", P.GetString(), r->m_strRefinery.GetString(),
                r->m_strText1.GetString(), r->m_dValue, AddressOf(r->m_pMaterialObject),
                r->m_pMaterialObject->m_strName.GetString(), r->m_strText2.GetString());
        else
            Put(pFile, "%s   Refinery: %s - %s - %7.3f - [NULL] - %s", P.GetString(), r->m_strRefinery.GetString(),
                r->m_strText1.GetString(), r->m_dValue, r->m_strText2.GetString());
        // Only the first value is followed by a bar: 1, 2.5 and 3 give "[  1.000 |  2.500
        // 3.000]", and an empty array gives "[]".
        fputs("[", pFile);
        for (int v = 0; v < r->m_adValues.GetSize(); ++v)
        {
            Put(pFile, " %6.3f", r->m_adValues[v]);
            if (v == 0)
                fputs(" |", pFile);
        }
        fputs("]\n", pFile);
    }
    if (bRegions)
        fputs("#endregion\n", pFile);
    if (bRegions)
        Put(pFile, "?000000225}#region %i, DestinationTanks\n", strPrefix.GetLength() + 3);
    else
        Put(pFile, "%sDestinationTanks\n", P.GetString());
    for (int i = 0; i < m_aDestinationTanks.GetSize(); ++i)
        Put(pFile, "%s   %s: %5.1f\n", P.GetString(), m_aDestinationTanks[i]->m_strRow.GetString(),
            m_aDestinationTanks[i]->m_dValue);
    // Written before the region ends, so this line folds away together with the destination tanks.
    Put(pFile, "%s   m_lID: %d\n", I, m_lID);
    if (bRegions)
        fputs("#endregion\n", pFile);
    fputs("\n", pFile);
}

void CVRKLinefillObject::WriteTableHeader(FILE* pFile)
{
    const CString rule = CString(' ', 5) + CString('-', 160) + "\n";
    fputs(rule.GetString(), pFile);
    fputs("     Tag ID                   Crude      Ship            SourceTank   From                 To               "
          "    ETA             Amount       Cost LP DestinationTanks\n",
          pFile);
    fputs(rule.GetString(), pFile);
}

void CVRKLinefillObject::WriteTableRow(FILE* pFile)
{
    // The LP flag is the first variant; a list emptied by a record without
    // variants shows no flag.
    const bool bLP = m_arrVariants.GetSize() > 0 && m_arrVariants[0].vt == VT_BOOL && m_arrVariants[0].boolVal != 0;
    Put(pFile, "     %3s %-20s %-10s %-15s %-10s   %19s  %19s  %10s  %10.3f %10.3f  %s", First(m_strTag, 3).GetString(),
        First(m_strID, 20).GetString(), First(m_strCrude, 10).GetString(), First(m_strShip, 15).GetString(),
        First(m_strSourceTank, 10).GetString(), m_dtFrom.Format("%d.%m.%Y %H:%M:%S").GetString(),
        m_dtTo.Format("%d.%m.%Y %H:%M:%S").GetString(), m_dtETA.Format("%d.%m.%Y").GetString(), m_dAmount, m_dCost,
        bLP ? "1" : " ");
    for (int i = 0; i < m_aDestinationTanks.GetSize(); ++i)
        Put(pFile, " %s: %5.1f", m_aDestinationTanks[i]->m_strRow.GetString(), m_aDestinationTanks[i]->m_dValue);
    fputs("\n", pFile);
}
