// The material's text dump, section by section, optionally wrapped in
// foldable region markers.
#include "schedule/VRKMaterialObject.h"

using namespace vrk;

namespace
{
// Writes one material as text: header, limits, parameters, per-period rows, contents, intervals,
// levels, quality tables and relax counters, in that order. CMaterialDumper holds what the
// sections share, namely the file, the indent, the period count and the region switch, and
// DumpToFile drives it. Head opens a section and EndRegion closes it, so the two must be paired
// for the markers to nest. Nearly all format strings start with the indent, and the period rows
// run over slots 1 to N, which means that the per-period arrays need at least N + 1 slots.
// PeriodRow leaves its line open for the caller to end, while Slot0Row ends its own.
class CMaterialDumper
{
public:
    CMaterialDumper(FILE* pFile, const CString& strIndent, int nPeriods, bool bRegions)
        : m_pFile(pFile), I(strIndent.GetString()), m_nIndent(strIndent.GetLength()), N(nPeriods), m_bRegions(bRegions)
    {
    }

    // A region head with its count, or the plain head in its place.
    void Head(const char* pszTitle, int nCount) const
    {
        if (m_bRegions)
            Put(m_pFile, "?000000225}#region %i, %s [Count=%i]\n", m_nIndent, pszTitle, nCount);
        else
            Put(m_pFile, "%s%s [Count=%i]\n", I, pszTitle, nCount);
    }
    void Head(const char* pszTitle) const
    {
        if (m_bRegions)
            Put(m_pFile, "?000000225}#region %i, %s\n", m_nIndent, pszTitle);
        else
            Put(m_pFile, "%s%s\n", I, pszTitle);
    }
    void EndRegion() const
    {
        if (m_bRegions)
            fputs("#endregion\n", m_pFile);
    }
    // Slots 1 to N of a per-period array.
    template <class ARRAY>
    void PeriodRow(const char* pszLabel, const ARRAY& a, const char* pszValue) const
    {
        Put(m_pFile, pszLabel, I);
        for (int p = 1; p <= N; ++p)
            Put(m_pFile, pszValue, a.GetAt(p));
    }
    // Slot 0 inside the label, then slots 1 to N.
    void Slot0Row(const char* pszLabel, const CVRKDoubleArray& a) const
    {
        Put(m_pFile, pszLabel, I, a.GetAt(0));
        for (int p = 1; p <= N; ++p)
            Put(m_pFile, "%9.6f ", a.GetAt(p));
        fputs("\n", m_pFile);
    }
    void Points(const CAutoDestructList<CPtrList, CVRKLevelObject*>& points) const
    {
        for (POSITION pos = points.GetHeadPosition(); pos;)
        {
            const CVRKLevelObject* p = points.GetNext(pos);
            Put(m_pFile, "%s   %9.6f : %9.6f\n", I, p->m_dTime, p->m_dLevel);
        }
    }

    FILE* m_pFile;
    const char* I;
    int m_nIndent;
    int N;
    bool m_bRegions;
};
} // namespace

// The file is neither opened nor closed here. The three sums are printed as the caller passes
// them, and dSumRunning shows up only when m_bSXStatic is set. arrPeriodNames is read at 1 to
// nPeriods, so it needs an entry at 0 as well.
void CVRKMaterialObject::DumpToFile(FILE* pFile, CString strIndent, int nPeriods, const CStringArray& arrPeriodNames,
                                    bool bRegions, double dSumRunning, double dSumUnderflowAtHarbor,
                                    double dSumMaxBatchSize)
{
    // The dumper keeps a raw pointer into strIndent's buffer. The by-value parameter lives until
    // the end of this function, but changing it below would leave the pointer dangling.
    const CMaterialDumper d(pFile, strIndent, nPeriods, bRegions);
    const char* I = d.I;
    const int N = nPeriods;
    auto nl = [pFile] { fputs("\n", pFile); };

    // Opens the region around the whole material, closed by the very last EndRegion. A region line
    // carries the indent as a number instead of blanks: an indent of four characters gives 4 after
    // #region.
    if (bRegions)
        Put(pFile, "?000000225}#region %i, %s / %s\n", d.m_nIndent, m_strName.GetString(),
            m_strDescription.GetString());
    else
        Put(pFile, "%s%s / %s\n", I, m_strName.GetString(), m_strDescription.GetString());
    // The object ID is printed in hexadecimal: 255 appears as [ff].
    Put(pFile, "%sLocation: %s [%x]\n", I, m_strLocation.GetString(), m_nObjectId);
    nl();
    Put(pFile, "%sMinimum:\n", I);
    d.Points(m_lstMinimum);
    nl();
    Put(pFile, "%sMaximum:\n", I);
    d.Points(m_lstMaximum);
    nl();
    Put(pFile, "%sMin       : %9.6f\n", I, m_dMin);
    // Slot 0 stands before the bar and the periods after it. With N = 2 and slots 1, 2, 3 the
    // values read 1.000000 | 2.000000 3.000000, each padded to nine characters.
    d.Slot0Row("%sMIN       : %9.6f | ", m_arrMin);
    nl();
    Put(pFile, "%sMax       : %9.6f\n", I, m_dMax);
    d.Slot0Row("%sMAX       : %9.6f | ", m_arrMax);
    nl();
    Put(pFile, "%sOPEN      : %9.6f\n", I, m_dOpen);
    nl();
    Put(pFile, "%sQualityConstraints:\n", I);
    for (POSITION pos = m_lstQualityConstraints.GetHeadPosition(); pos;)
    {
        const CVRKTextValueObject* p = m_lstQualityConstraints.GetNext(pos);
        Put(pFile, "%s   %s: %12.6f\n", I, p->m_strRow.GetString(), p->m_dValue);
    }
    nl();
    d.Slot0Row("%sTARGET    : %9.6f | ", m_arrTarget);
    d.Slot0Row("%sCLOSE     : %9.6f | ", m_arrClose);
    d.Slot0Row("%sHCOST     : %9.6f | ", m_arrHCost);
    d.Slot0Row("%sPCOST     : %9.6f | ", m_arrPCost);
    Put(pFile, "%sSettleTime: %9.6f\n", I, m_dSettleTime);
    nl();
    Put(pFile, "%sTolerance : %9.6f", I, m_dTolerance);
    nl();
    // This row runs over the array's own size and not over the periods, so an empty array leaves
    // just the label.
    Put(pFile, "%sEpinCounter           : ", I);
    for (int i = 0; i < m_arrEpinCounter.GetSize(); ++i)
        Put(pFile, "%i ", m_arrEpinCounter[i]);
    fputs("\n\n", pFile);
    // The table refers to the member arrays without copying them. Each label is used as a format
    // string and must hold exactly one %s, for the indent.
    const struct
    {
        const char* label;
        const CVRKDoubleArray& values;
    } rows[] = {
        {"%sMax. Overflow         :", m_arrMaxOverflow},     {"%sMax. Underflow        :", m_arrMaxUnderflow},
        {"%sSumOverflow           :", m_arrSumOverflow},     {"%sSumUnderflow          :", m_arrSumUnderflow},
        {"%sHoldingConflict       :", m_arrHoldingConflict}, {"%sSumHoldingConflict    :", m_arrSumHoldingConflict}};
    for (const auto& row : rows)
    {
        d.PeriodRow(row.label, row.values, " %10.6f");
        nl();
    }
    nl();
    Put(pFile, "%sSXStatic                               :     %d\n", I, m_bSXStatic ? 1 : 0);
    // Each label must take the indent and then one double, in that order. GetSXMult2 is called
    // while the table is built, so its value is fixed before the first of these rows is printed.
    const struct
    {
        const char* label;
        double value;
    } params[] = {{"%sSXSettle                               : %9.3f\n", m_dSXSettle},
                  {"%sSXOverflowUnderflowTolerance           : %9.3f\n", m_dSXOverflowUnderflowTolerance},
                  {"%sSXOverflowUnderflowUpdateTolerance     : %9.3f\n", m_dSXOverflowUnderflowUpdateTolerance},
                  {"%sSXOverflowUnderflowConvergenceTolerance: %9.3f\n", m_dSXOverflowUnderflowConvergenceTolerance},
                  {"%sSXRunningTolerance                     : %9.3f\n", m_dSXRunningTolerance},
                  {"%sSXRunningUpdateTolerance               : %9.3f\n", m_dSXRunningUpdateTolerance},
                  {"%sSXRunningConvergenceTolerance          : %9.3f\n", m_dSXRunningConvergenceTolerance},
                  {"%sSXRunningConflictWeight                : %9.3f\n", m_dSXRunningConflictWeight},
                  {"%sSXMult                                 : %9.3f\n", m_dSXMult},
                  {"%sSXMult2                                : %9.3f\n", GetSXMult2()},
                  {"%sMaximumHoldingDays                     : %9.3f\n", m_dMaximumHoldingDays},
                  {"%sSXFlowReductionFactor                  : %9.3f\n", m_dSXFlowReductionFactor}};
    for (const auto& param : params)
        Put(pFile, param.label, I, param.value);
    Put(pFile, "%sSXRelax                                :     %i [0=Full range, 1=Stepwise reduced, 2=No Relax]\n", I,
        m_nSXRelax);
    Put(pFile, "%sIsHarborTank                           :     %i\n", I, m_bIsHarborTank ? 1 : 0);
    Put(pFile, "%sIsHarborSumTank                        :     %i\n", I, m_bIsHarborSumTank ? 1 : 0);
    // The flag is inverted to fit its label: a real tank prints 0.
    Put(pFile, "%sNotATank                               :     %i\n", I, m_bIsTank ? 0 : 1);
    Put(pFile, "%sContinuous                             :     %i\n", I, m_bContinuous ? 1 : 0);
    nl();
    if (m_bSXStatic)
    {
        // These three rows print the constant 0.0; no field is read for them.
        for (const char* label : {"%sSUM SyncLine          : %10.6f", "%sSUM Tabu1             : %10.6f",
                                  "%sSUM Tabu2             : %10.6f"})
        {
            Put(pFile, label, I, 0.0);
            nl();
        }
        Put(pFile, "%sSUM Running           : %10.6f", I, dSumRunning);
        nl();
        d.PeriodRow("%sMax Running           :", m_arrMaxRunning, " %10.6f");
        nl();
        d.PeriodRow("%sTime Running          :", m_arrTimeRunning, " %10.6f");
        nl();
    }
    Put(pFile, "%sUnderflowAtHarbor     : %10.6f", I, m_dUnderflowAtHarbor);
    nl();
    Put(pFile, "%sSUM UnderflowAtHarbor : %10.6f", I, dSumUnderflowAtHarbor);
    nl();
    Put(pFile, "%sSUM MaxBatchSize      : %10.6f", I, dSumMaxBatchSize);
    nl();
    nl();
    d.PeriodRow("%sDUNDER -- Available Underflow Quantity:", m_arrAvailableUnderflow, " %11.5f");
    nl();
    d.PeriodRow("%sDOVER --- Available Overflow  Quantity:", m_arrAvailableOverflow, " %11.5f");
    fputs("\n\n", pFile);
    Put(pFile, "%sRateMax =%8.2f", I, m_dRateMax);
    nl();
    nl();

    d.Head("Content", m_mapContents.GetCount());
    // Entries come in the map's own order, which is not sorted by name, so two dumps with equal
    // contents may list them differently. GetNextAssoc sets pos to null after the last entry, and
    // that ends the loop.
    for (POSITION pos = m_mapContents.GetStartPosition(); pos;)
    {
        CString key;
        CObject* pObject = nullptr;
        m_mapContents.GetNextAssoc(pos, key, pObject);
        // The map stores plain CObject pointers and the cast is unchecked, so nothing but
        // CVRKContentObject may be put into it.
        const auto* p = static_cast<const CVRKContentObject*>(pObject);
        // With N = 2, coefficients 0.5 and 0.25, name X and activities 10 and 20, the line reads (
        // 0.500000  0.250000 ) * X  (10.000000 20.000000 ).
        Put(pFile, "%s  (", I);
        for (int i = 1; i <= N; ++i)
            Put(pFile, "%9.6f ", p->m_arrCoefficients.GetAt(i));
        fputs(") * ", pFile);
        fputs(p->m_strName.GetString(), pFile);
        fputs("  (", pFile);
        for (int i = 1; i <= N; ++i)
            Put(pFile, "%9.6f ", p->m_arrActivities.GetAt(i));
        fputs(")\n", pFile);
    }
    d.EndRegion();
    nl();

    d.Head("Intervals", m_arrIntervals.GetSize());
    for (int i = 0; i < m_arrIntervals.GetSize(); ++i)
    {
        const CVRKIntervalObject* p = m_arrIntervals.GetAt(i);
        Put(pFile, "%s %8.4f-%8.4f", I, p->m_dStart, p->m_dEnd);
        // Only the first amount of a member is shown; m_dAmount2 does not appear in the dump.
        for (int j = 0; j < p->m_arrMembers.GetSize(); ++j)
            Put(pFile, "  %s=%12.6f", p->m_arrMembers[j]->m_strName.GetString(), p->m_arrMembers[j]->m_dAmount);
        nl();
    }
    d.EndRegion();
    nl();

    d.Head("Levels", m_arrLevels.GetSize());
    Put(pFile, "%s                                | IN | OUT | SETTLE | IN/OUT/SETTLE-IDs\n", I);
    Put(pFile,
        "%s         -----------------------+----+-----+--------+-----------------------------------------------\n", I);
    for (int i = 0; i < m_arrLevels.GetSize(); ++i)
    {
        const CVRKLevelObject* p = m_arrLevels.GetAt(i);
        Put(pFile, "%s         %8.4f: %12.6f | ", I, p->m_dTime, p->m_dLevel);
        // The blanks are as wide as the words they replace, which keeps the bars aligned under the
        // heading. A point can have several flags at once: with in-ID 12 and out-ID 7 it shows In
        // and Out, then 12-In and 7-Out.
        fputs(p->IsInPoint() ? "In" : "  ", pFile);
        fputs(" | ", pFile);
        fputs(p->IsOutPoint() ? "Out" : "   ", pFile);
        fputs(" | ", pFile);
        fputs(p->IsSettlePoint() ? "Settle" : "      ", pFile);
        fputs(" | ", pFile);
        for (int k = 0; k < p->m_arrInIds.GetSize(); ++k)
            Put(pFile, "%6d-In ", p->m_arrInIds[k]);
        for (int k = 0; k < p->m_arrOutIds.GetSize(); ++k)
            Put(pFile, "%6d-Out ", p->m_arrOutIds[k]);
        for (int k = 0; k < p->m_arrSettleIds.GetSize(); ++k)
            Put(pFile, "%6d-Settle ", p->m_arrSettleIds[k]);
        nl();
    }
    d.EndRegion();
    nl();

    d.Head("Quality-Tracking / Recursed", m_arrLevels.GetSize());
    Put(pFile, "%s           ", I);
    for (int k = 0; k < m_arrRecursedNames.GetSize(); ++k)
        Put(pFile, " %10s", m_arrRecursedNames[k].GetString());
    nl();
    for (int i = 0; i < m_arrLevels.GetSize(); ++i)
    {
        const CVRKLevelObject* p = m_arrLevels.GetAt(i);
        Put(pFile, "%s%9.3f: ", I, p->m_dTime);
        // The sum of the row goes out as one more column at the end, which has no name in the
        // heading. Values 0.6 and 0.4 end with 1.0000, and a point without values shows just
        // 0.0000.
        double dSum = 0.0;
        for (int k = 0; k < p->m_arrRecursed.GetSize(); ++k)
        {
            Put(pFile, " %10.4f", p->m_arrRecursed[k]);
            dSum += p->m_arrRecursed[k];
        }
        Put(pFile, " %10.4f", dSum);
        nl();
    }
    d.EndRegion();
    nl();

    // The two sections differ only in title, names and list, so a pointer to member picks the list
    // to read from each level point. Names and values are matched by position alone, and their
    // counts are not compared.
    const struct
    {
        const char* title;
        const char* namesIndent;
        const CStringArray& names;
        CVRKLevelObject::Values CVRKLevelObject::*values;
    } cuts[] = {
        {"Quality-Tracking / Cut", "%s       ", m_arrCutNames, &CVRKLevelObject::m_arrCut},
        {"Quality-Tracking / CutProperty", "%s       ", m_arrCutPropertyNames, &CVRKLevelObject::m_arrCutProperty}};
    for (const auto& cut : cuts)
    {
        d.Head(cut.title, m_arrLevels.GetSize());
        Put(pFile, cut.namesIndent, I);
        for (int k = 0; k < cut.names.GetSize(); ++k)
            Put(pFile, " %13s", cut.names[k].GetString());
        nl();
        for (int i = 0; i < m_arrLevels.GetSize(); ++i)
        {
            const CVRKLevelObject* p = m_arrLevels.GetAt(i);
            Put(pFile, "%9.3f: ", p->m_dTime);
            // Binds by reference to the list that the table entry selects in this point, so
            // nothing is copied per row.
            const CVRKLevelObject::Values& values = p->*cut.values;
            for (int k = 0; k < values.GetSize(); ++k)
                Put(pFile, " %13.4f", values[k]);
            nl();
        }
        d.EndRegion();
        nl();
    }

    // Here the rows are cuts or cut properties and the columns follow m_arrRecursedNames. Each
    // table needs a row name for every row, because the name is fetched by row index without a
    // check.
    const struct
    {
        const char* title;
        const char* namesIndent;
        const std::vector<std::vector<double>>& table;
        const CStringArray& rowNames;
    } crude[] = {{"Quality-Tracking / CutOfCrude", "%s   ", m_arrCutOfCrude, m_arrCutNames},
                 {"Quality-Tracking / CutPropertyOfCrude", "%s      ", m_arrCutPropertyOfCrude, m_arrCutPropertyNames}};
    for (const auto& table : crude)
    {
        d.Head(table.title);
        Put(pFile, table.namesIndent, I);
        for (int k = 0; k < m_arrRecursedNames.GetSize(); ++k)
            Put(pFile, " %10s", m_arrRecursedNames[k].GetString());
        nl();
        for (size_t r = 0; r < table.table.size(); ++r)
        {
            Put(pFile, "%s%3s", I, table.rowNames.GetAt(static_cast<int>(r)).GetString());
            for (double v : table.table[r])
                Put(pFile, " %10.4f", v);
            nl();
        }
        d.EndRegion();
        nl();
    }

    d.Head("RelaxCounter");
    Put(pFile, "%s                   |", I);
    // Each period takes two cells. A one-character name such as 1 gives " MIN1 |", seven
    // characters like the dashes and the counters below; a longer name pushes the heading out of
    // line.
    for (int p = 1; p <= N; ++p)
        Put(pFile, " MIN%s | MAX%s |", arrPeriodNames.GetAt(p).GetString(), arrPeriodNames.GetAt(p).GetString());
    nl();
    Put(pFile, "%s-------------------+", I);
    for (int p = 1; p <= N; ++p)
        fputs("------+------+", pFile);
    nl();
    Put(pFile, "%sTNV                |", I);
    for (int p = 1; p <= N; ++p)
        Put(pFile, " %4i | %4i |", m_arrRelaxTnvMin.GetAt(p), m_arrRelaxTnvMax.GetAt(p));
    nl();
    // FLO and TIM have one counter per period. The value format leaves the MIN cell blank and puts
    // the counter under MAX, so a 3 prints as "      |    3 |".
    d.PeriodRow("%sFLO                |", m_arrRelaxFlo, "      | %4i |");
    nl();
    d.PeriodRow("%sTIM                |", m_arrRelaxTim, "      | %4i |");
    nl();
    d.EndRegion();
    nl();
    nl();
    // Closes the region of the whole material opened at the top; the call before it closed only
    // RelaxCounter.
    d.EndRegion();
}
