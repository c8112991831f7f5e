// The two text files a schedule writes into the model folder: the
// information file SX-Info.TXT (build messages, MIP note, depooling
// penalties, economic summary) and the control listing KONTROLL.TXT, a dump
// of the whole document for the model developer. Both are written whole.
#include "resources/StringIds.h"
#include "schedule/document/SchedDoc.h"
#include "schedule/document/SchedHelpers.h"

#include "appcore/AppSession.h"
#include "util/MessageBoxes.h"

#include "platform/afx/MapStringToOb.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Path.h"

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Ends in a newline, so a title printed with "%s title" starts on the line below the rule, after
// one blank.
const char kRule[] = "==============================================================\n";
const char kDashes[] = "   --------------------------------------------------------------\n";

// Shared by all schedule documents in the process, not held per document. It stays empty until
// SetTextOpener is called, so both menu handlers test it before the call.
std::function<BOOL(const CString&)> g_textOpener;

// Gathers a whole listing in memory, so the file is touched just once, after the last section has
// been formatted.
class CText
{
public:
    // The attribute lets the compiler check the arguments against the format. The hidden object
    // pointer counts as argument 1, so the format is number 2 and the values start at 3.
    void Put(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, pszFormat);
        char buffer[1024];
        const int n = std::vsnprintf(buffer, sizeof buffer, pszFormat, args);
        va_end(args);
        // vsnprintf returns the length without the closing zero: 1023 characters still fit the
        // buffer of 1024, while 1024 take the second path. A negative result means a formatting
        // error and appends nothing.
        if (n < static_cast<int>(sizeof buffer))
            m_text.append(buffer, static_cast<size_t>(std::max(n, 0)));
        else
        {
            std::vector<char> big(static_cast<size_t>(n) + 1);
            // The first vsnprintf has used up the argument list, so it must be started again
            // before the second pass. The vector has one extra byte for the closing zero, which is
            // not appended.
            va_start(args, pszFormat);
            std::vsnprintf(big.data(), big.size(), pszFormat, args);
            va_end(args);
            m_text.append(big.data(), static_cast<size_t>(n));
        }
    }
    // Takes the string as it is, not as a format. Names, descriptions and messages go through here
    // or through "%s", so that a percent sign in them is printed and not read as a conversion.
    void Text(const CString& s) { m_text += s.GetString(); }
    const std::string& Get() const { return m_text; }

private:
    std::string m_text;
};

// Common end of both listings. A failure is shown to the user here, so callers just pass it on as
// an empty path and need no message of their own.
BOOL WriteWhole(const CString& path, const std::string& text)
{
    std::string err;
    if (WriteFileAtomically(PathToUtf8(path), text, err))
        return TRUE;
    ShowWarningFormat1(IDS_CANNOT_OPEN_FILE, path);
    return FALSE;
}
} // namespace

using sched::At;

// Replaces the opener for all documents. An empty function turns opening off, and the files are
// still written.
void CSchedDoc::SetTextOpener(std::function<BOOL(const CString&)> opener)
{
    g_textOpener = std::move(opener);
}

// Returns the path of the written file, or an empty string when writing failed. OnInformationFile
// relies on that to avoid opening a file that is not there or is out of date.
CString CSchedDoc::WriteInformationFile()
{
    const CString path = JoinPath(m_settings.modelFolder, "SX-Info.TXT");
    CText out;
    // GetNext returns the current element and moves the position on, so the loop header has no
    // step. An empty list gives a null position and no pass.
    for (POSITION pos = m_listBuildMessages.GetHeadPosition(); pos;)
    {
        out.Text(m_listBuildMessages.GetNext(pos));
        out.Put("\n");
    }
    CStringArray scratch;
    int count = 0;
    double total = 0.0;
    ReportScheduleInfeasibilities(scratch, count, total);
    // The note appears just when MIP is switched on but the solution at hand did not come from it.
    // With MIP off, or with a MIP solution, nothing is printed.
    if (AppSession().MipActivated() && !m_bMipSolution)
    {
        out.Put("\n");
        out.Text(LoadResourceString(IDS_MIP_ACTIVATED));
        out.Put("\n");
    }
    // The blank lines around this block belong to it, so with no info lines the economic summary
    // follows after the single blank line written below.
    if (m_aInfoLines.GetSize() > 0)
    {
        out.Put("\n");
        for (int i = 0; i < m_aInfoLines.GetSize(); ++i)
        {
            out.Text(m_aInfoLines[i]);
            out.Put("\n");
        }
        out.Put("\n");
    }
    out.Put("\n");
    for (int i = 0; i < m_aEconomicLines.GetSize(); ++i)
    {
        out.Text(m_aEconomicLines[i]);
        out.Put("\n");
    }
    return WriteWhole(path, out.Get()) ? path : CString();
}

void CSchedDoc::OnInformationFile()
{
    const CString path = WriteInformationFile();
    if (path.IsEmpty())
        return;
    if (g_textOpener)
        g_textOpener(path);
}

namespace
{
// KONTROLL.TXT section by section: the periods, the materials (with the row
// of events their intervals end at), the stream ids, the primals, the
// matrix activities, the scales, the screens with their units, and the tank
// relaxation counts.
class CControlListing
{
public:
    // Keeps references, so the document and the text must outlive this object. The period count is
    // copied here and bounds the loops over periods in the sections.
    CControlListing(CSchedDoc& doc, CText& out) : m_doc(doc), m_out(out), m_nPeriods(doc.m_nPeriods) {}

    // WriteMaterials must come before WriteEvents: it resets the row of events and fills it while
    // printing the intervals. In the other order the events section would print a total of 0.
    void Write()
    {
        WritePeriods();
        WriteMaterials();
        WriteEvents();
        WriteStreamIds();
        WritePrimals("PrimalListC:", m_doc.m_mapPrimals);
        WritePrimals("PrimalListR:", m_doc.m_mapAuxPrimals);
        WriteMatrixPrimals();
        WriteScales();
        for (POSITION pos = m_doc.m_listScreens.GetHeadPosition(); pos;)
            WriteScreen(*m_doc.m_listScreens.GetNext(pos));
        WriteTankRelaxCounts();
    }

private:
    // The value of each period, in the format.
    void PerPeriod(const char* pszFormat, const CVRKDoubleArray& a)
    {
        // Period arrays are used from index 1; index 0 is not a period. The format must hold
        // exactly one conversion for a double, which the compiler cannot check here because the
        // format arrives as a variable.
        for (int p = 1; p <= m_nPeriods; ++p)
            m_out.Put(pszFormat, At(a, p));
    }

    // The MIP flag, the periods, the selling days and the rows not sold daily.
    void WritePeriods()
    {
        const int N = m_nPeriods;
        m_out.Put(m_doc.m_bMipSolution ? "Mip Solution = TRUE\n\n" : "Mip Solution = FALSE\n\n");
        for (int p = 1; p <= N; ++p)
        {
            m_out.Put("Period: %2d  Length: %6.3f  Range: %6.3f-%6.3f", p, At(m_doc.m_aPeriodLengths, p),
                      At(m_doc.m_aPeriodStarts, p), At(m_doc.m_aPeriodEnds, p));
            // The two marks are independent tests. With 3 as last scheduled and 5 as first rest
            // period, periods 1 to 3 read Scheduled, 4 has no mark, and 5 onwards read Rest
            // Period.
            if (p <= m_doc.m_nLastScheduledPeriod)
                m_out.Put(" Scheduled");
            if (p >= m_doc.m_nFirstRestPeriod)
                m_out.Put(" Rest Period");
            m_out.Put("\n");
        }
        // Slot 0 of the lengths holds the total of the schedule, which is why the loop over
        // periods starts at 1.
        m_out.Put("Total Schedule Days: %6.3f\n\n", At(m_doc.m_aPeriodLengths, 0));
        m_out.Put("Selling Days: ");
        // The day flags also start at 1, but they run to the end of their own array and not to the
        // number of periods.
        for (int i = 1; i < m_doc.m_aDayFlags.GetSize(); ++i)
            m_out.Put(m_doc.m_aDayFlags[i] ? "1 " : "0 ");
        m_out.Put("\n");
        m_out.Put("Not Daily Sales:\n");
        for (POSITION pos = m_doc.m_listNotDailyRows.GetHeadPosition(); pos;)
        {
            m_out.Put("   ");
            m_out.Text(m_doc.m_listNotDailyRows.GetNext(pos));
            m_out.Put("\n");
        }
        m_out.Put("\n");
    }

    void WriteMaterials()
    {
        // Start and end of the schedule frame the row before any interval is seen. AddEvent only
        // inserts before a later time, so without the end value no interval end could ever enter
        // the row. Assigning afresh also drops the events of an earlier run.
        m_events = {0.0, At(m_doc.m_aPeriodLengths, 0)};
        m_out.Put("%s MaterialList:\n =============\n\n", kRule);
        for (const auto& [key, m] : m_doc.m_mapMaterials)
        {
            m_out.Text(key);
            m_out.Put("\n=======\n");
            WriteMaterialLimits(*m);
            WriteMaterialContents(*m);
            // The tank block is printed for materials marked as tanks, a mark the matrix reading
            // sets from certain columns. Other materials go straight on to their intervals.
            if (m->m_bIsTank)
                WriteTank(*m);
            WriteIntervals(*m);
            for (int i = 0; i < m->m_arrLevels.GetSize(); ++i)
                m_out.Put("          %7.4f: %10.6f\n", m->m_arrLevels[i]->m_dTime, m->m_arrLevels[i]->m_dLevel);
        }
    }

    // The overflows and underflows, their available quantities and the
    // available flows (1e30 is no flow).
    void WriteMaterialLimits(const CVRKMaterialObject& m)
    {
        m_out.Put("Max. Overflow :");
        PerPeriod(" %10.6f", m.m_arrMaxOverflow);
        m_out.Put("\nMax. Underflow:");
        PerPeriod(" %10.6f", m.m_arrMaxUnderflow);
        m_out.Put("\n\nDUNDER -- Available Underflow Quantity:");
        PerPeriod(" %11.5f", m.m_arrAvailableUnderflow);
        m_out.Put("\nDOVER --- Available Overflow  Quantity:");
        PerPeriod(" %11.5f", m.m_arrAvailableOverflow);
        m_out.Put("\n\n");
        WriteFlows("DRUNIN: Available In  Flow Quantity:", m.m_arrAvailableInFlow, " no InFlow ");
        WriteFlows("DRUNOU: Available Out Flow Quantity:", m.m_arrAvailableOutFlow, " no OutFlow");
    }

    // Both "none" texts are 11 characters wide, the same as " %10.6f", so the periods stay in line
    // whichever is printed.
    void WriteFlows(const char* pszTitle, const CVRKDoubleArray& a, const char* pszNone)
    {
        m_out.Put("%s", pszTitle);
        for (int p = 1; p <= m_nPeriods; ++p)
        {
            // A period beyond the end of the array counts as no flow. The exact comparison works
            // because 1e30 is a marker that is stored and compared unchanged, not a computed
            // result.
            const double v = p < a.GetSize() ? a[p] : 1e30;
            if (v == 1e30)
                m_out.Put("%s", pszNone);
            else
                m_out.Put(" %10.6f", v);
        }
        m_out.Put("\n");
    }

    // Each content's coefficients and activities by period.
    void WriteMaterialContents(const CVRKMaterialObject& m)
    {
        for (POSITION pos = m.m_mapContents.GetStartPosition(); pos;)
        {
            CString name;
            CObject* object = nullptr;
            m.m_mapContents.GetNextAssoc(pos, name, object);
            // The map holds general objects, so each is checked for its type; an entry that is not
            // a content, or is null, is passed over without a line.
            const auto* content = dynamic_cast<const CVRKContentObject*>(object);
            if (!content)
                continue;
            m_out.Put("  (");
            PerPeriod("%9.6f ", content->m_arrCoefficients);
            m_out.Put(") *");
            m_out.Text(name);
            m_out.Put("  (");
            PerPeriod("%9.6f ", content->m_arrActivities);
            m_out.Put(")\n");
        }
    }

    // A tank's limits, target, settling, tolerance and closing levels.
    void WriteTank(const CVRKMaterialObject& m)
    {
        const int N = m_nPeriods;
        // Only the target of the last period is printed, and the label carries that period's
        // number: with 4 periods it reads "Target4:".
        m_out.Put("  Min: %9.6f  Max: %9.6f  Open: %9.6f  Target%i: %9.6f Static: %d PrepTime: %9.6f Text: ", m.m_dMin,
                  m.m_dMax, m.m_dOpen, N, At(m.m_arrTarget, N), m.m_bSXStatic ? 1 : 0, m.m_dSXSettle);
        m_out.Text(m.m_strDescription);
        m_out.Put("\n  Tolerance:   %9.6f\n", m.m_dTolerance);
        for (int p = 1; p <= N; ++p)
            m_out.Put("  Close%2d: %9.6f", p, At(m.m_arrClose, p));
        m_out.Put("\n");
    }

    // The intervals with members; each one's end joins the row of events.
    void WriteIntervals(const CVRKMaterialObject& m)
    {
        for (int i = 0; i < m.m_arrIntervals.GetSize(); ++i)
        {
            const CVRKIntervalObject& iv = *m.m_arrIntervals[i];
            // An interval without members is neither printed nor allowed to add its end to the row
            // of events.
            if (iv.m_arrMembers.GetSize() == 0)
                continue;
            AddEvent(iv.m_dEnd);
            m_out.Put(" %7.4f-%7.4f", iv.m_dStart, iv.m_dEnd);
            // Names are cut to 9 characters in the listing, so two long names that differ only
            // later look the same here.
            for (int j = 0; j < iv.m_arrMembers.GetSize(); ++j)
                m_out.Put("  %s=%10.6f", iv.m_arrMembers[j]->m_strName.Left(9).GetString(),
                          iv.m_arrMembers[j]->m_dAmount);
            m_out.Put("\n");
        }
    }

    // The time goes into the row before the first later one, unless the row
    // holds it; a time past the row's last is left out.
    void AddEvent(double t)
    {
        // Keeps the row ascending and free of equal values. From {0, 30}, the ends 10, 5 and 10
        // give {0, 5, 10, 30}; an end of 35 finds no later time and changes nothing.
        for (size_t e = 0; e < m_events.size(); ++e)
        {
            // The comparison is exact. Two ends that differ only in the last bits both stay in the
            // row and may print alike, since the listing shows three decimals.
            if (m_events[e] == t)
                break;
            if (m_events[e] > t)
            {
                // Inserting moves the later elements, so the loop must stop here; going on would
                // meet the same old element again, one place further.
                m_events.insert(m_events.begin() + static_cast<std::ptrdiff_t>(e), t);
                break;
            }
        }
    }

    void WriteEvents()
    {
        m_out.Put("%s Row of events:\n =====================\n\n", kRule);
        // The count includes the two frame values, so a schedule of nonzero length with no
        // interval ends inside it gives 2.
        m_out.Put(" Total = %i\n", static_cast<int>(m_events.size()));
        for (double t : m_events)
            m_out.Put(" %6.3f\n", t);
    }

    void WriteStreamIds()
    {
        m_out.Put("%s StrmIdList:\n ===========\n\n", kRule);
        for (const auto& [tag, id] : m_doc.m_mapStreamIds)
        {
            m_out.Put("  ");
            m_out.Text(id->m_strName);
            m_out.Put(": ");
            m_out.Text(id->m_strDescription);
            m_out.Put("\n");
        }
    }

    // Serves both primal maps, which differ only in the title. The period headings and the numbers
    // below them are each 12 characters wide, so a change to one format needs the same change in
    // the other.
    void WritePrimals(const char* pszTitle, const CRBMap<CVRKPrimalObject*>& map)
    {
        m_out.Put("%s %s\n ===========\n\n", kRule, pszTitle);
        for (const auto& [name, primal] : map)
        {
            m_out.Put("  %s :     ", name.GetString());
            for (int p = 1; p <= m_nPeriods; ++p)
                m_out.Put("   Period %2d", p);
            m_out.Put("\n  Min     :      ");
            PerPeriod("%11.4f ", primal->m_arrMin);
            m_out.Put("\n  Activity:      ");
            PerPeriod("%11.4f ", primal->m_arrActivity);
            m_out.Put("\n  Max     :      ");
            PerPeriod("%11.4f ", primal->m_arrMax);
            m_out.Put("\n\n");
        }
    }

    void WriteMatrixPrimals()
    {
        m_out.Put("%s MpsprobList:\n ============\n\n", kRule);
        // The key is the column stem followed by the row stem, as put together by
        // CMatrixReading::Coefficient, and the activity array holds the matrix coefficient of each
        // period.
        for (const auto& [name, primal] : m_doc.m_mapMatrixPrimals)
        {
            m_out.Put("  %s", name.GetString());
            PerPeriod(" %7.4f", primal->m_arrActivity);
            m_out.Put("\n");
        }
    }

    void WriteScales()
    {
        m_out.Put("%s ScaleList1: (Throughput nPer Unit nPer Mode)\n ===========\n\n", kRule);
        for (const auto& [tag, scale] : m_doc.m_mapScales)
            m_out.Put("%s: %9.6f\n", tag.GetString(), scale->m_dFactor);
        m_out.Put("%s ScaleList2: (Percents for each Tank)\n ===========\n\n", kRule);
        for (const auto& [tag, scale] : m_doc.m_mapScales2)
            m_out.Put("%s: %9.6f\n", tag.GetString(), scale->m_dFactor);
        m_out.Put("%s", kRule);
    }

    // The screen's state, its tanks' graph places and its units.
    void WriteScreen(CVRKScreenObject& screen)
    {
        m_out.Put("************************** SCREEN %s *****************************\n", screen.m_strName.GetString());
        m_out.Put(screen.m_bActive ? "Screen is active\n" : "Screen is not active\n");
        m_out.Put("%i Units\n", screen.m_nUnits);
        // The screen stores the last column and row, counted from 0, so one is added to give the
        // size: a last column of 3 and a last row of 1 print as "4 x 2".
        m_out.Put("Tanks: %i x %i\n", screen.m_nLastColumn + 1, screen.m_nLastRow + 1);
        for (const auto& [name, tank] : screen.m_mapTanks)
        {
            m_out.Put(" %s %3i/%3i  %3i/%3i\n", tank->m_strTank.GetString(), tank->m_rcGraph[0], tank->m_rcGraph[1],
                      tank->m_rcGraph[2], tank->m_rcGraph[3]);
            // A graph with one tank is already named by the line above; only a graph shared by
            // several gets the list.
            if (tank->m_lstTanks.GetCount() > 1)
            {
                m_out.Put("    Multiple tanks in graph: ");
                for (POSITION t = tank->m_lstTanks.GetHeadPosition(); t;)
                    m_out.Put("%s ", tank->m_lstTanks.GetNext(t).GetString());
                m_out.Put("\n");
            }
        }
        for (POSITION u = screen.m_lstUnits.GetHeadPosition(); u;)
            WriteUnit(*screen.m_lstUnits.GetNext(u));
    }

    void WriteUnit(CVRKUnitObject& unit)
    {
        const int N = m_nPeriods;
        // "%*s" with an empty string prints blanks that fill the unit text up to 22 characters: a
        // text of 10 gets 12 blanks. The lower bound of 0 matters, because printf takes a negative
        // width as left alignment and would still pad a text that is too long.
        m_out.Put("=================================================================\n%s / %s%*s Modes: 0..%i    "
                  "Initial Mode Number: %i    Initial Batch Number: %i, Blending Unit: %s\n",
                  unit.m_strTag.GetString(), unit.m_strText.GetString(), std::max(0, 22 - unit.m_strText.GetLength()),
                  "", unit.m_nLastMode, unit.m_nInitialMode, unit.m_nInitialBatch,
                  unit.IsBlendingUnit() ? "Yes" : "No");
        for (int p = 1; p <= N; ++p)
            m_out.Put("        Unit Throughput in Period %i: %7.4f\n", p, At(unit.m_adThroughput, p));
        m_out.Put("\n");
        for (int p = 1; p <= N; ++p)
            m_out.Put("        Unit Shutdown   in Period %i: %7.4f\n", p, At(unit.m_adShutdownDays, p));
        m_out.Put("%s", kDashes);
        for (int i = 0; i < unit.m_aModes.GetSize(); ++i)
            WriteMode(*unit.m_aModes[i]);
        WriteBatches(unit);
        // Must run before WriteTransitions, which reads the unit's transitions and conflicts. When
        // it returns FALSE, the unit ends after its batches with no transitions section.
        if (m_doc.BuildUnitModeTransitions(unit))
            WriteTransitions(unit);
    }

    // A mode's numbers, throughput tags and throughputs, the periods it
    // overlaps and ends a batch in, and the tanks it scales.
    void WriteMode(const CVRKModeObject& mode)
    {
        const int N = m_nPeriods;
        m_out.Put("   Mode: %s   SubMode: %-20s      nMode=%i  nSubmode=%i  m_nSynchronize=%i m_strTimeSlice=%s",
                  mode.m_strMode.GetString(), mode.m_strSubMode.GetString(), mode.m_nMode, mode.m_nSubmode,
                  mode.m_nSynchronize, mode.m_strTimeSlice.GetString());
        // 1e30 marks a minimum batch that is not set, printed as "<>" so that it isn't taken for a
        // quantity.
        if (mode.m_dSubMinBatch == 1e30)
            m_out.Put(" m_dSubMinBatch=<>\n");
        else
            m_out.Put(" m_dSubMinBatch=%7.4f\n", mode.m_dSubMinBatch);
        m_out.Put("%*s", std::max(0, 11 - mode.m_strMode.GetLength()), "");
        for (POSITION t = mode.m_lstThroughputTags.GetHeadPosition(); t;)
            m_out.Put("%s ", mode.m_lstThroughputTags.GetNext(t).GetString());
        m_out.Put("\n      ");
        PerPeriod(" %7.4f", mode.m_adThroughput);
        m_out.Put("\n   Overlapping = ");
        // A flag array may be shorter than the number of periods; the periods it does not reach
        // print as 0. The size test has to come first, as it guards the access after it.
        for (int p = 1; p <= N; ++p)
            m_out.Put(p < mode.m_abOverlapping.GetSize() && mode.m_abOverlapping[p] ? " 1 " : " 0 ");
        m_out.Put("\n   Lastbatch   = ");
        for (int p = 1; p <= N; ++p)
            m_out.Put(p < mode.m_abLastBatch.GetSize() && mode.m_abLastBatch[p] ? " 1 " : " 0 ");
        m_out.Put("\n   Tanks that feed into that mode and are fed by that mode:\n   ");
        for (POSITION s = mode.m_lstScales.GetHeadPosition(); s;)
        {
            const CVRKScaleObject* scale = mode.m_lstScales.GetNext(s);
            m_out.Put("   %9.6f %s", scale->m_dFactor, scale->m_strTag.GetString());
        }
        m_out.Put("\n\n");
    }

    void WriteBatches(const CVRKUnitObject& unit)
    {
        m_out.Put("%s   Batches:\n   ********\n", kDashes);
        // Slot 0 is skipped, so the slot number is the period number. The loop ends at the shorter
        // of the period count and the vector, and each slot it reaches must hold a list.
        for (int p = 1; p <= m_nPeriods && p < static_cast<int>(unit.m_paBatches.size()); ++p)
        {
            const CVRKBatchList& list = *unit.m_paBatches[static_cast<size_t>(p)];
            for (int i = 0; i < list.GetSize(); ++i)
            {
                const CVRKBatchObject& b = *list[i];
                // "move" is the reverse of the fixed flag: a fixed batch prints 0, one that may be
                // moved prints 1.
                m_out.Put("   Per %2i: Mode %2i Submode %2i (Batchnr %2i) / %7.4f - %7.4f   %10.4f t  move=%i\n",
                          b.m_nPeriod, b.m_nMode, b.m_nSubmode, b.m_nBatchNumber, b.m_dStartTime, b.m_dEndTime,
                          b.m_dAmount, b.m_bFixed ? 0 : 1);
            }
            m_out.Put("\n");
        }
        m_out.Put("%s", kDashes);
    }

    // The conflicts by period and each transition between two batches.
    void WriteTransitions(const CVRKUnitObject& unit)
    {
        m_out.Put("   -- Mode Transitions ------------------------------------------\n");
        for (int p = 1; p <= m_nPeriods; ++p)
            m_out.Put("   Transition Conflict in Period %2d:  %10.5f\n", p, At(unit.m_adTransitionConflict, p));
        m_out.Put("\n");
        for (int i = 0; i < unit.m_aTransitions.GetSize(); ++i)
        {
            const CVRKUnitModeTransition& t = *unit.m_aTransitions[i];
            // Both ends of a transition are followed without a test, so a transition in the unit's
            // list must point at two batches that still exist.
            const CVRKBatchObject& f = *t.m_pFromBatch;
            const CVRKBatchObject& b = *t.m_pToBatch;
            m_out.Put("   From Batch: %2d Start: %10.5f End: %10.5f Period:%d  %s\n", f.m_nBatchNumber, f.m_dStartTime,
                      f.m_dEndTime, f.m_nPeriod, f.m_strSubMode.GetString());
            m_out.Put("   To   Batch: %2d Start: %10.5f End: %10.5f Period:%d %s\n", b.m_nBatchNumber, b.m_dStartTime,
                      b.m_dEndTime, b.m_nPeriod, b.m_strSubMode.GetString());
            m_out.Put("   Actual   Transition Days %10.5f\n", t.m_dAvailableTime);
            m_out.Put("   Required Transition Days %10.5f\n", t.m_dRequiredTime);
            // Positive means that days are missing, negative that days are to spare: 3 required
            // with 2 available prints 1, and 1 required with 2 available prints -1.
            m_out.Put("   Conflict/Available  Days %10.5f\n", t.m_dRequiredTime - t.m_dAvailableTime);
            m_out.Put("   Conflict Amount          %10.5f\n", t.m_dShortfallAmount);
            m_out.Put("   Available Amount         %10.5f\n\n", t.m_dSlackAmount);
        }
        m_out.Put("%s", kDashes);
    }

    // The relaxation counts by tank, named by the material in the same place.
    void WriteTankRelaxCounts()
    {
        m_out.Put("\nTank Relaxation Counts\n");
        // Counters carry no material name; the two sequences are walked in step and the walk stops
        // at the shorter. The names are right only while the counters stand in the order of the
        // material map, so adding a material in between shifts every name after it.
        auto material = m_doc.m_mapMaterials.begin();
        for (int i = 0; i < m_doc.m_aTankRelaxCounts.GetSize() && material != m_doc.m_mapMaterials.end();
             ++i, ++material)
        {
            const CTankRelaxCount& counter = *m_doc.m_aTankRelaxCounts[i];
            m_out.Put("%3d %3s ", counter.m_nTank, material->first.GetString());
            for (int j = 0; j < counter.m_aPeriodCounts.GetSize(); ++j)
            {
                const CPeriodMinMaxCount& c = *counter.m_aPeriodCounts[j];
                // These periods are stored from 0, unlike the rest of the listing, so one is added
                // to match the numbers printed elsewhere.
                m_out.Put("[%d Min%3d Max%3d] ", c.m_nPeriod + 1, c.m_nMinCount, c.m_nMaxCount);
            }
            m_out.Put("\n");
        }
    }

    CSchedDoc& m_doc;
    CText& m_out;
    const int m_nPeriods;
    // The times the materials' intervals end at, in order.
    std::vector<double> m_events;
};
} // namespace

// Builds the full text first and then writes it. Returns the path, or an empty string on failure,
// under the same rule as WriteInformationFile.
CString CSchedDoc::WriteControlListing()
{
    const CString path = JoinPath(m_settings.modelFolder, "KONTROLL.TXT");
    CText out;
    CControlListing(*this, out).Write();
    return WriteWhole(path, out.Get()) ? path : CString();
}

void CSchedDoc::OnControlListing()
{
    const CString path = WriteControlListing();
    // The program's own text view stands in for the outside viewer.
    if (!path.IsEmpty() && g_textOpener)
        g_textOpener(path);
}
